#include "tests/program/gtk/ProgramScenario.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/ZcApp.h"
#include "app/ZcFrameClients.h"
#include "app/ZcProcessHandles.h"
#include "crypt/Sha256.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "platform/backend/gtk/testing/GtkPrintProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/User32.h"
#include "program/ProgramStart.h"
#include "tests/program/gtk/GtkDisplayChosen.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcTextBox.h"
#include "ui/win/ZcWin.h"

extern char** environ;

namespace {

// How often a wait for the program's thread looks at the display.
constexpr std::chrono::milliseconds kLookAgain(20);

char g_ProgramName[] = "pellorysafe";

void CALLBACK OnProgramTick(HWND, UINT, UINT_PTR, DWORD) { ScenarioProgram().Tick(); }

}  // namespace

bool ZcProgramThread::Run(const std::function<void()>& call) {
  if (std::this_thread::get_id() == m_ProgramThread) {
    call();
    return true;
  }
  std::unique_lock<std::mutex> lock(m_Mutex);
  if (m_Ended) return false;
  m_Pending = &call;
  m_Done = false;
  const ZhDeadline limit;
  while (!m_Changed.wait_for(lock, kLookAgain, [this] { return m_Done || m_Ended; })) {
    if (limit.Passed()) break;
  }
  // A call that has started is waited for: it uses the caller's objects.
  if (m_Running) m_Changed.wait(lock, [this] { return m_Done; });
  m_Pending = nullptr;
  return m_Done;
}

void ZcProgramThread::Tick() {
  const std::function<void()>* call = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    call = m_Pending;
    if (call == nullptr || m_Running) return;
    m_Running = true;
  }
  (*call)();
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Running = false;
  m_Pending = nullptr;
  m_Done = true;
  m_Changed.notify_all();
}

bool ZcProgramThread::Ended() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Ended;
}

void ZcProgramThread::End() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Ended = true;
  m_Changed.notify_all();
}

ZcProgramThread& ScenarioProgram() {
  static ZcProgramThread thread;
  return thread;
}

bool WaitUntil(const std::function<bool()>& done) {
  return ZxDisplayWait::UntilFromBeside([&] { return Ask<bool>(done); });
}

bool WaitUntilEnded() {
  return ZxDisplayWait::UntilFromBeside([] { return ScenarioProgram().Ended(); });
}

void InputHandled() {
  ScenarioProgram().Run([] { ZxProbe::AskTheServer(); });
  ScenarioProgram().Run([] {});
}

bool CaughtUp() {
  const bool caughtUp = WaitUntil(ZxDisplayWait::CatchingUp());
  if (!caughtUp)
    std::fprintf(stderr, "not caught up: %s\n",
                 Ask<std::string>([] { return ZxDisplayWait::WhyNotCaughtUp(); }).c_str());
  return caughtUp;
}

int RunTool(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  std::vector<std::string> copies = words;
  for (std::string& word : copies) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string Sha256Hex(const std::string& bytes) {
  uint8_t digest[kSha256DigestSize];
  Sha256Digest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
  std::string text;
  char pair[3];
  for (const uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

bool ProgramScenarioTest::s_available = false;

void ProgramScenarioTest::SetUpTestSuite() { s_available = GtkDisplayChosen(g_ProgramName); }

void ProgramScenarioTest::SetUp() {
  ZC_FAIL_WITHOUT_DISPLAY(s_available, "the program is not tested end to end here");
  m_Watchdog = std::make_unique<ZcTestWatchdog>(600, "the end-to-end display test");
}

void ProgramScenarioTest::TearDown() { m_Watchdog.reset(); }

int ProgramScenarioTest::RunProgramWith(const std::vector<Step>& steps) {
  SetCaretBlinkTime(INFINITE);  // the captures do not depend on the blink
  ScenarioProgram();            // made on the program's thread
  const UINT_PTR timer = SetTimer(nullptr, 0, 15, &OnProgramTick);
  std::thread scenario([&] { RunSteps(steps); });
  char* argv[] = {g_ProgramName, nullptr};
  // The GTK display the suite's set-up chose and started.
  PellorySafeStart start;
  start.display = &ZxGtkBackend::Instance();
  const int exitCode = RunPellorySafe(1, argv, start);
  KillTimer(nullptr, timer);
  ScenarioProgram().End();
  scenario.join();
  return exitCode;
}

void ProgramScenarioTest::RunSteps(const std::vector<Step>& steps) {
  // A step that failed leaves its pictures; one that cannot go on ends
  // the scenario.
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].first);
    const int failuresBefore = FailureCount();
    steps[i].second();
    if (FailureCount() > failuresBefore) SaveFailurePictures(i + 1, steps[i].first);
    if (HasFatalFailure()) break;
  }
  CloseFromTheDisplay();
}

ZcWin* ProgramScenarioTest::Root() {
  ZcApp* app = ZcApp::Installed();
  return app ? dynamic_cast<ZcWin*>(app->MainWindow()) : nullptr;
}

RECT ProgramScenarioTest::RectOnTopLevel(ZcWin& window, HWND& topLevel) const {
  HWND native = window.NativeWindow();
  if (native != nullptr) {
    topLevel = GetAncestor(native, GA_ROOT);
    const ZcPoint size = window.Size().Value();
    if (topLevel == nullptr || topLevel == native) {
      if (topLevel == nullptr) topLevel = m_Frame;
      return RECT{0, 0, size.x, size.y};
    }
    RECT rect{};
    GetWindowRect(native, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(topLevel, &corners[0]);
    ScreenToClient(topLevel, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  ZcWin* parent = window.Parent();
  topLevel = m_Frame;
  const RECT outer = parent ? RectOnTopLevel(*parent, topLevel) : RECT{};
  const ZcPoint at = window.Pos().Value();
  const ZcPoint size = window.Size().Value();
  return RECT{outer.left + at.x, outer.top + at.y, outer.left + at.x + size.x, outer.top + at.y + size.y};
}

Found ProgramScenarioTest::Find(const char* code) {
  Found found;
  ScenarioProgram().Run([&] {
    ZcWin* root = Root();
    if (root == nullptr) return;
    ZcWin* window = FindWindowByEvent(*root, Code(code));
    if (window == nullptr) window = FindWindowBySetTextID(*root, Code(code));
    found = Locate(window);
  });
  return found;
}

Found ProgramScenarioTest::Locate(ZcWin* window) const {
  Found found;
  found.window = window;
  if (window) found.rect = RectOnTopLevel(*window, found.topLevel);
  return found;
}

std::vector<HWND> ProgramScenarioTest::ShownTopLevels() {
  std::vector<HWND> shown;
  ScenarioProgram().Run([&] {
    if (m_Frame) shown.push_back(m_Frame);
    std::vector<ZcWin*> pending;
    if (ZcWin* root = Root()) pending.push_back(root);
    while (!pending.empty()) {
      ZcWin* window = pending.back();
      pending.pop_back();
      HWND native = window->NativeWindow();
      if (native && native != m_Frame && GetAncestor(native, GA_ROOT) == native && ZxProbe::IsShown(native))
        shown.push_back(native);
      for (const ZcPtr<ZcWin>& child : window->ChildWindows().List()) {
        if (child.Get()) pending.push_back(child.Get());
      }
    }
  });
  return shown;
}

std::string ProgramScenarioTest::ShownText(ZcWin* window) {
  if (window == nullptr) return "";
  if (dynamic_cast<ZcTextBox*>(window) && window->NativeWindow()) {
    char text[4096] = {};
    GetWindowTextA(window->NativeWindow(), text, sizeof text);
    return text;
  }
  return window->Text().Value().StdCopy();
}
std::string ProgramScenarioTest::TextOf(const char* code) {
  const Found box = Find(code);
  return Ask<std::string>([&] { return ShownText(box.window); });
}

std::string ProgramScenarioTest::ToolValue(const char* code) {
  return Ask<std::string>([code] {
    ZcPtr<ZcEventData> answer = ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>(), true);
    auto* text = ZcEventCast<ZcStringEventData>(answer);
    return text ? text->text.StdCopy() : std::string("(no answer)");
  });
}

bool ProgramScenarioTest::HasFocus(ZcWin* window) {
  return Ask<bool>([window] { return window && window->NativeWindow() && GetFocus() == window->NativeWindow(); });
}

ZcWin* ProgramScenarioTest::WindowAt(ZcWin& root, POINT point) {
  ZcWin* under = &root;
  ZcPoint at(point.x, point.y);
  for (;;) {
    // The last shown child there, drawn over the others. A hidden one is
    // not there, nor a window of its own (a view beside the frame), whose
    // place is on the screen, not in the frame: the frame's child under it
    // is.
    ZcWin* next = nullptr;
    for (const ZcPtr<ZcWin>& entry : under->ChildWindows().List()) {
      ZcWin* child = entry.Get();
      if (child == nullptr || !child->Shown().Value()) continue;
      HWND native = child->NativeWindow();
      if (native && GetAncestor(native, GA_ROOT) == native) continue;
      const ZcPoint local = under->WindowToChildPoint(at, *child);
      const ZcPoint size = child->Size().Value();
      if (local.x >= 0 && local.y >= 0 && local.x < size.x && local.y < size.y) next = child;
    }
    if (next == nullptr) return under;
    at = under->WindowToChildPoint(at, *next);
    under = next;
  }
}

POINT ProgramScenarioTest::PlainPanelPointNow() {
  ++m_PanelLooks;
  POINT found{-1, -1};
  ZcWin* root = Root();
  RECT client{};
  GetClientRect(m_Frame, &client);
  for (int y = 3; root && found.x < 0 && y < client.bottom; y += 6) {
    for (int x = 3; found.x < 0 && x < client.right; x += 6) {
      ZcWin* w = WindowAt(*root, POINT{x, y});
      if (w != root && w->ClassName() == ZcString("ZcWin") && w->PopupHelp().Value().Std().empty() &&
          ZxProbe::OnTop(m_Frame, x, y))
        found = POINT{x, y};
    }
  }
  return found;
}

POINT ProgramScenarioTest::PlainPanelPoint() {
  // Looked for until the screen shows one: the frame may still be coming
  // up, or another window (a dialog leaving, another program's) stand over
  // it for a while.
  POINT found{-1, -1};
  WaitUntil([&] { return (found = PlainPanelPointNow()).x >= 0; });
  return found;
}

bool ProgramScenarioTest::Click(const Found& target) {
  HWND topLevel = target.topLevel ? target.topLevel : m_Frame;
  return target.window && WaitUntil([&] { return ZxProbe::ClickAtCentre(topLevel, target.rect); });
}

bool ProgramScenarioTest::FocusFrame() {
  if (Ask<HWND>([] { return ZxProbe::KeyboardFocusOnX(); }) == m_Frame) return true;
  // Asked again while the server refuses it (the frame off the screen for
  // a moment, as the window manager takes it into a frame of its own).
  return WaitUntil([&] { return ZxProbe::FocusFromDisplay(m_Frame); }) &&
         WaitUntil([&] { return ZxProbe::KeyboardFocusOnX() == m_Frame; });
}
bool ProgramScenarioTest::TypeToFrame(const std::string& text) {
  return FocusFrame() && Ask<bool>([&] { return ZxProbe::TypeText(m_Frame, text); });
}
bool ProgramScenarioTest::KeyToFrame(const char* key, bool withControl) {
  return FocusFrame() && WaitUntil([&] { return ZxProbe::PressKey(m_Frame, key, withControl); });
}

void ProgramScenarioTest::RestPointerAway() {
  const POINT plain = PlainPanelPoint();
  EXPECT_GE(plain.x, 0) << "no plain panel without help text in the frame";
  if (plain.x >= 0) {
    EXPECT_TRUE(WaitUntil([&] { return ZxProbe::MovePointer(m_Frame, plain.x, plain.y); }));
  }
  ASSERT_TRUE(CaughtUp());
  // Off every shown window: beside the corner of the area they all cover
  // that leaves room on the screen.
  const std::vector<HWND> shown = ShownTopLevels();
  ScenarioProgram().Run([&] {
    RECT all = ZxProbe::GeometryOnX(m_Frame);
    for (HWND window : shown) {
      const RECT one = ZxProbe::GeometryOnX(window);
      all = RECT{std::min(all.left, one.left), std::min(all.top, one.top), std::max(all.right, one.right),
                 std::max(all.bottom, one.bottom)};
    }
    const bool roomAbove = all.left > 4 && all.top > 4;
    ZxProbe::MovePointerOnScreen(roomAbove ? all.left - 4 : all.right + 4, roomAbove ? all.top - 4 : all.bottom + 4);
  });
  ASSERT_TRUE(CaughtUp());
}

ZcPtr<ZcImage> ProgramScenarioTest::CaptureArea(HWND topLevel) {
  if (topLevel == nullptr) topLevel = m_Frame;
  // Once the screen shows all the window drew.
  ZxProbe::Capture capture;
  WaitUntil([&] { return (capture = ZxProbe::CaptureClientArea(topLevel)).width > 0; });
  if (capture.width < 1 || capture.height < 1) return ZcPtr<ZcImage>();
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(capture.width, capture.height));
  const uint8_t* p = capture.rgba.data();
  for (int32_t y = 0; y < capture.height; ++y) {
    for (int32_t x = 0; x < capture.width; ++x, p += 4) {
      ZcRgba32Pixel pixel;
      pixel.red = p[0];
      pixel.green = p[1];
      pixel.blue = p[2];
      pixel.alpha = p[3];
      image->PutPixelRgba32(pixel, x, y);
    }
  }
  return image;
}

ZcPtr<ZcImage> ProgramScenarioTest::Crop(ZcImage& picture, const RECT& rect) {
  const ZcPoint size = picture.GetSizePoint();
  if (rect.left < 0 || rect.top < 0 || rect.right > size.x || rect.bottom > size.y || rect.right <= rect.left ||
      rect.bottom <= rect.top)
    return ZcPtr<ZcImage>();
  ZcPtr<ZcImage> part =
      ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(rect.right - rect.left, rect.bottom - rect.top));
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x)
      part->PutPixelRgba32(picture.GetPixelRgba32(x, y), x - rect.left, y - rect.top);
  }
  return part;
}

ZcPtr<ZcImage> ProgramScenarioTest::CaptureAndSave(const char* name, HWND topLevel) {
  RestPointerAway();
  ZcPtr<ZcImage> image = CaptureArea(topLevel);
  EXPECT_TRUE(image && WritePngFile(*image, ZcTestOutputPath(name))) << "no capture for " << name;
  return image;
}

void ProgramScenarioTest::ChooseInChooser(const std::string& path, const char* title) {
  ASSERT_TRUE(WaitUntil([] { return ZxChooserProbe::IsOpen() && ZxProbe::FocusOpenChooser(); }))
      << "no file chooser opened";
  if (title) {
    EXPECT_EQ(Ask<std::string>([] { return ZxChooserProbe::Title(); }), title);
  }
  EXPECT_EQ(Ask<HWND>([] { return ZxProbe::OpenChooserOwner(); }), m_Frame) << "the chooser is not over the frame";
  const auto keyToChooser = [](const char* key, bool withControl) {
    return WaitUntil([&] { return ZxChooserProbe::Press(key, withControl); });
  };
  // Each is an open chooser of a file that is there, with no name box:
  // once it shows a folder, Ctrl+L opens its location entry, empty, which
  // takes the typing once it holds the keyboard.
  ASSERT_TRUE(WaitUntil([] { return !ZxChooserProbe::CurrentFolder().empty() && ZxChooserProbe::HasKeyboard(); }))
      << "the chooser shows no folder";
  ASSERT_TRUE(keyToChooser("l", true));
  ASSERT_TRUE(WaitUntil([] { return ZxChooserProbe::NameBoxHasKeyboard(); })) << "no location entry took the keyboard";
  ASSERT_TRUE(CaughtUp());
  // Waits until the location entry starts with `text` (or, `whole`, holds
  // it alone). Failed, `seen` says what the wait's own looks found, and how
  // many of them the program's thread answered at all: a look made after
  // the wait tells of a later state.
  std::string seen;
  const auto entryShows = [&seen](const std::string& text, bool whole) {
    int looks = 0;
    int answered = 0;
    std::string last;
    const bool shown = ZxDisplayWait::UntilFromBeside([&] {
      ++looks;
      return ScenarioProgram().Run([&] {
        ++answered;
        last = ZxProbe::ChooserLocationText();
      }) && (whole ? last == text : last.compare(0, text.size(), text) == 0);
    });
    seen = "waiting for \"" + text + "\", the program's thread answered " + std::to_string(answered) + " of " +
           std::to_string(looks) + " looks; the location entry held \"" + last + "\" at the last answered";
    return shown;
  };
  // The folder first, and time for the chooser to list it; then the name
  // a key at a time, each once the entry shows the one before, so that
  // GTK's completion (which fills in the rest of a name, selected, as it
  // can) never lands between two keys.
  const size_t nameAt = path.rfind('/') + 1;
  ASSERT_TRUE(
      WaitUntil([] { return ZxProbe::FocusOpenChooser() && ZxProbe::HoldsTheKeyboard(ZxProbe::OpenDialog()); }));
  ASSERT_TRUE(Ask<bool>([&] { return ZxProbe::TypeText(ZxProbe::OpenDialog(), path.substr(0, nameAt)); }));
  const std::string folder = path.substr(0, nameAt);
  ASSERT_TRUE(entryShows(folder, false)) << seen;
  ASSERT_TRUE(CaughtUp());
  for (size_t typed = nameAt; typed < path.size(); ++typed) {
    // One character goes whole or not at all: waited for as a key.
    ASSERT_TRUE(WaitUntil([&] {
      return ZxChooserProbe::Type(path.substr(typed, 1));
    }));
    const std::string shown = path.substr(0, typed + 1);
    ASSERT_TRUE(entryShows(shown, false)) << seen;
  }
  EXPECT_TRUE(entryShows(path, true)) << seen;
  // Enter; a first one may only close GTK's list of completions, as a
  // user sees, who then presses it again.
  for (int press = 0; press < 2 && Ask<bool>([] { return ZxChooserProbe::IsOpen(); }); ++press) {
    ASSERT_TRUE(keyToChooser("Return", false));
    ASSERT_TRUE(CaughtUp());
  }
  ASSERT_FALSE(Ask<bool>([] { return ZxChooserProbe::IsOpen(); })) << "the chooser stayed open";
  // Its window gone, the X focus fell to the root: back to the frame.
  EXPECT_TRUE(FocusFrame());
}

void ProgramScenarioTest::WaitForTheFrame() {
  ASSERT_TRUE(WaitUntil([] {
    return FrameWindowHandle && Root() && ZxProbe::IsShown(FrameWindowHandle) &&
           ZxProbe::DrawCount(FrameWindowHandle) > 0;
  })) << "the frame did not appear";
  m_Frame = Ask<HWND>([] { return static_cast<HWND>(FrameWindowHandle); });
}

void ProgramScenarioTest::TypePassword(const std::string& ascii, const std::vector<std::string>& throughInputMethod) {
  m_Password = Find("UTpw");
  ASSERT_NE(m_Password.window, nullptr) << "no password box";
  ASSERT_TRUE(FocusFrame());
  ASSERT_TRUE(Click(m_Password));
  ASSERT_TRUE(WaitUntil([&] { return HasFocus(m_Password.window); })) << "the click did not focus the box";
  // The input method hears of the focus.
  ASSERT_TRUE(WaitUntil([this] { return ZxProbe::InputMethodSeesAPassword(m_Frame) >= 0; }));
  ASSERT_TRUE(TypeToFrame(ascii));
  ASSERT_TRUE(WaitUntil([&] { return ToolValue("UTpw") == ascii; })) << ToolValue("UTpw");
  std::string whole = ascii;
  for (const std::string& character : throughInputMethod) {
    ASSERT_TRUE(TypeToFrame(character));
    whole += character;
  }
  EXPECT_TRUE(WaitUntil([&] { return ToolValue("UTpw") == whole; })) << ToolValue("UTpw");
}

int ProgramScenarioTest::FailureCount() {
  return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

void ProgramScenarioTest::SaveFailurePictures(size_t number, const char* step) {
  const std::string prefix = m_PicturePrefix + "-failed-step-" + std::to_string(number);
  const std::string screen = ZcTestOutputPath((prefix + "-screen.png").c_str());
  const std::string area = ZcTestOutputPath((prefix + "-area.png").c_str());
  ScenarioProgram().Run([&] { ZxProbe::SaveScreenshot(screen); });
  ZcPtr<ZcImage> captured = m_Frame ? CaptureArea() : ZcPtr<ZcImage>();
  if (captured) WritePngFile(*captured, area);
  // Every other window shown beside the frame, numbered from 2.
  std::string others;
  int count = 1;
  for (HWND window : ShownTopLevels()) {
    if (window == m_Frame) continue;
    const std::string path = ZcTestOutputPath((prefix + "-area-" + std::to_string(++count) + ".png").c_str());
    ZcPtr<ZcImage> picture = CaptureArea(window);
    if (picture && WritePngFile(*picture, path)) others += ", " + path;
  }
  ADD_FAILURE() << "failed at: " << step << "; the screen and the area as they were: " << screen << ", " << area
                << others;
}

void ProgramScenarioTest::CloseFromTheDisplay() {
  for (int attempt = 0; attempt < 5 && !ScenarioProgram().Ended(); ++attempt) {
    ScenarioProgram().Run([] {
      if (ZxChooserProbe::IsOpen()) ZxChooserProbe::Press("Escape");
    });
    ScenarioProgram().Run([] {
      if (ZxPrintProbe::PrintDialogOpen() || ZxPrintProbe::PageSetupOpen()) {
        if (ZxProbe::FocusOpenDialog()) ZxProbe::PressKey(ZxProbe::OpenDialog(), "Escape");
      }
    });
    ScenarioProgram().Run([] {
      if (ZxProbe::OpenBoxCount() > 0) ZxProbe::PressBoxButton(IDOK);
    });
    ScenarioProgram().Run([&] {
      if (m_Frame && IsWindow(m_Frame)) ZxProbe::CloseFromDisplay(m_Frame);
    });
    WaitUntilEnded();
  }
}

