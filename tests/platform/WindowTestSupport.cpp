/*
 * Puts each message that reaches a window of the test class into one process-wide record, then
 * lets the test's handler or DefWindowProcA answer it. SetUp empties the record and drops the
 * handler, so neither carries over between tests. It also registers the class, so windows can be
 * created only after it.
 */
#include "tests/platform/WindowTestSupport.h"

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before the handler runs, so a message sent from inside the handler lands after the
  // one that caused it.
  Recorded().push_back(RecordedMessage{hwnd, message, wParam, lParam});
  LRESULT result = 0;
  // The first test matters because calling an empty std::function throws. When the handler returns
  // false, whatever it put in result is dropped.
  if (Handler() && Handler()(hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

void UsePinnedFonts() {
  // The static's initializer runs once per process, so later SetUp calls change nothing.
  static const bool done = [] {
    setenv("FONTCONFIG_FILE", (ZcTestSourceDir() + "/platform/fonts.conf").c_str(), 1);
    const char* home = std::getenv("HOME");
    if (home) setenv("XDG_CACHE_HOME", (std::string(home) + "/.cache").c_str(), 1);
    return true;
  }();
  (void)done;
}

std::vector<RecordedMessage>& Recorded() {
  static std::vector<RecordedMessage> record;
  return record;
}

std::vector<UINT> RecordedMessages(HWND hwnd) {
  std::vector<UINT> list;
  for (const RecordedMessage& m : Recorded())
    if (hwnd == nullptr || m.hwnd == hwnd) list.push_back(m.message);
  return list;
}

int CountOf(UINT message, HWND hwnd) {
  int count = 0;
  for (UINT m : RecordedMessages(hwnd)) count += m == message ? 1 : 0;
  return count;
}

void SetHandler(MessageHandler handler) { Handler() = std::move(handler); }

void WindowTest::SetUp() {
  UsePinnedFonts();
  driver = new ZhDriver();
  Recorded().clear();
  SetHandler(nullptr);
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &RecordingProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kRecordingClass;
  ASSERT_NE(RegisterClassA(&wc), 0);
}

void WindowTest::TearDown() {
  // Dropped before the driver goes, since the handler may hold references to locals of the
  // finished test body.
  SetHandler(nullptr);
  delete driver;
  driver = nullptr;
}

HWND WindowTest::CreateTopLevel(int width, int height, DWORD style) {
  return CreateWindowExA(0, kRecordingClass, "Top", style, 10, 20, width, height, nullptr, nullptr, nullptr, nullptr);
}

HWND WindowTest::CreateChild(HWND parent, int x, int y, int width, int height, DWORD style, int id) {
  return CreateWindowExA(0, kRecordingClass, "Child", style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}
