#pragma once
// The program with all its windows (the main window, Program Update and the
// Image View) on the display, and under a window manager as on a desktop:
// the fixtures of the display tests that look at the windows as a user
// works with them.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filetools/ZcProgramUpdate.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcTextEventData.h"
#include "platform/testing/HeadlessDriver.h"
#include "tests/platform/gtk/WindowManagerOn.h"
#include "tests/program/gtk/ProgramOnScreenTest.h"
#include "tests/ui/UiDriver.h"
#include "ui/extra/view/ZcDecryptedImageView.h"
#include "ui/win/ZcWin.h"

namespace {

// The program as it starts: Program Update and the encryption tool hooked
// in beside the host.
class ProgramWindowsTest : public ProgramOnScreenTest {
 protected:
  void SetUp() override {
    ProgramOnScreenTest::SetUp();
    hooks.classRegistration.Add(&ZcProgramUpdate::RegisterClass);
    hooks.startup.Add(&ZcProgramUpdate::Install);
    AddEncryptionTool();
  }
};

// A picture of these pixels, shown in the Image View as the view shows a
// decrypted file: from the bytes of a PNG file. False where it was not
// shown.
bool ShowPixels(const ZgPixelBuffer& pixels) {
  ZcTempFolder folder;
  const std::string path = folder.File("picture.png");
  if (!ZhWritePng(path, pixels)) return false;
  std::string bytes = ZcReadTestFile(path);
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ZcEventRecipient component;
  ZcString depth, reason;
  int32_t shownWidth = 0, shownHeight = 0;
  float xRes = 0, yRes = 0;
  bool recognised = false;
  return !ShowDecryptedImage(stream, [] {}, &component, depth, shownWidth, shownHeight, xRes, yRes, recognised,
                             reason);
}

// A picture of `width` x `height` pixels all of one colour, shown so.
bool ShowPicture(int32_t width, int32_t height, COLORREF colour) {
  const std::shared_ptr<ZgPixelBuffer> pixels = ZgPixelBuffer::Create(width, height, 32, true);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = pixels->Row(y);
    for (int32_t x = 0; x < width; ++x) {
      row[x * 4] = GetBValue(colour);
      row[x * 4 + 1] = GetGValue(colour);
      row[x * 4 + 2] = GetRValue(colour);
    }
  }
  return ShowPixels(*pixels);
}

// A recipient that runs `heard` at each send of the codes it is added to
// (a report's redraw code: on the program's thread, inside the report's
// own pump, where the work is held until `heard` returns).
struct HeardEvent : ZcEventRecipient {
  std::function<void()> heard;
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (!query && heard) heard();
    return ZcPtr<ZcEventData>();
  }
};

// The form set for "Encrypt file" of a file of `bytes` bytes made in
// `files`: the password and both names typed; the original's path.
std::string FormForEncryption(ZcTempFolder& files, size_t bytes, const char* password) {
  const std::string plain = files.File("plain.bin");
  ZcWriteTestFile(plain, std::string(bytes, 'p'));
  for (const auto& [code, text] : {std::pair<ZcID, std::string>{ZcFourCC("UTpw"), password},
                                   {ZcFourCC("FilA"), plain}, {ZcFourCC("FilB"), plain + ".zcx"}})
    ZcEventQue::Get()->Send(code, nullptr, ZcMake<ZcStringEventData>(ZcString(text.c_str())), false);
  return plain;
}

// A window's place in its top-level window's client area.
RECT PlaceInClient(HWND topLevel, HWND window) {
  RECT at{};
  GetWindowRect(window, &at);
  MapWindowPoints(nullptr, topLevel, reinterpret_cast<POINT*>(&at), 2);
  return at;
}

// The window manager has activated the window, a control of it has the
// keyboard, and that control has been scrolled into sight: nothing the
// activation brings scrolls the window any more.
bool ActiveWithTheKeyboardInSight(HWND window) {
  const HWND focus = GetFocus();
  if (ZxProbe::ActiveWindowOfManager() != window || focus == nullptr || GetAncestor(focus, GA_ROOT) != window)
    return false;
  if (focus == window) return true;
  RECT at = PlaceInClient(window, focus);
  const SIZE shown = ZxProbe::ClientPartShown(window);
  at.right = std::min<LONG>(at.right, at.left + shown.cx);
  at.bottom = std::min<LONG>(at.bottom, at.top + shown.cy);
  return ZxProbe::InThePartShown(window, at);
}

// Every shown control of a top-level window (every shown window inside
// `parent`), with its place in the window's client area, outer windows
// before the windows they hold.
void ShownControls(HWND topLevel, HWND parent, std::vector<std::pair<HWND, RECT>>& found) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    const RECT at = PlaceInClient(topLevel, child);
    if (at.right > at.left && at.bottom > at.top) found.emplace_back(child, at);
    ShownControls(topLevel, child, found);
  }
}

// The value of one scroll bar that shows [lower, upper) whole by the least
// move from `value`, or its start where the part shown is smaller: how
// GTK's scrolled windows follow the focus.
LONG LeastScroll(LONG value, LONG page, LONG lower, LONG upper) {
  if (upper > value + page) value = upper - page;
  return std::min(value, lower);
}

// The window scrolled from its start just far enough to show `at` (client
// coordinates; as much of it as the part shown holds), as a user scrolls to
// it; true once the screen shows it so, with what it shows of it in `seen`.
// Asked again where something else of the display scrolled the window
// meanwhile (the control that took the keyboard as the window was activated,
// brought into sight late on a busy machine), and aimed anew where the part
// shown changed meanwhile (a scroll bar that came as the window was laid out
// again, after a form was filled in, takes its room: the place worked out
// before would never show the control).
bool ScrolledToShow(HWND window, const RECT& at, RECT& seen) {
  return ZxDisplayWait::Until([&] {
    const SIZE shown = ZxProbe::ClientPartShown(window);
    const POINT to{LeastScroll(0, shown.cx, at.left, at.right), LeastScroll(0, shown.cy, at.top, at.bottom)};
    seen = RECT{std::max(at.left, to.x), std::max(at.top, to.y), std::min(at.right, to.x + shown.cx),
                std::min(at.bottom, to.y + shown.cy)};
    const POINT now = ZxProbe::ClientScrolledTo(window);
    if (now.x != to.x || now.y != to.y) ZxProbe::ScrollClientTo(window, to.x, to.y);
    return now.x == to.x && now.y == to.y && ZxProbe::InThePartShown(window, seen);
  });
}
bool ScrolledToShow(HWND window, const RECT& at) {
  RECT seen{};
  return ScrolledToShow(window, at, seen);
}

// The top-level window of the layout window with that event code.
HWND WindowOfControl(ZcWin& root, ZcID code) {
  ZcWin* control = FindWindowByEvent(root, code);
  return control && control->NativeWindow() ? GetAncestor(control->NativeWindow(), GA_ROOT) : nullptr;
}

// A real click on the layout control with that event code.
bool ClickControl(ZcWin& root, ZcID code) {
  ZcWin* control = FindWindowByEvent(root, code);
  if (control == nullptr || control->NativeWindow() == nullptr) return false;
  const HWND window = GetAncestor(control->NativeWindow(), GA_ROOT);
  const RECT at = PlaceInClient(window, control->NativeWindow());
  return ZxProbe::ScrollClientTo(window, at.left, at.top) &&
         ZxDisplayWait::Until([&] { return ZxProbe::InThePartShown(window, at); }) &&
         ZxDisplayWait::Until([&] { return ZxProbe::ClickAtCentre(window, at); });
}

// The windows of the program besides the main window that the display
// tests look at: the pop-up help window, Program Update and the Image View;
// false where the layout lacks one.
struct ProgramWindows {
  HWND help = nullptr;
  HWND update = nullptr;
  HWND view = nullptr;
};
bool FoundProgramWindows(ZcWin& root, ProgramWindows& found) {
  ZcWin* popup = FindWindowByClass(root, "ZcPopupHelpWindow");
  found.help = popup ? popup->NativeWindow() : nullptr;
  found.update = WindowOfControl(root, kUpdateRunCode);
  found.view = WindowOfControl(root, ZcFourCC("QVpr"));
  return found.help != nullptr && found.update != nullptr && found.view != nullptr;
}

// The dialog window of the layer open over `from` (About): the active
// window it owns, which no layout holds.
HWND LayerDialogOver(HWND from) {
  const HWND active = GetActiveWindow();
  char title[64] = {};
  if (from == nullptr || active == nullptr || active == from || GetWindow(active, GW_OWNER) != from) return nullptr;
  GetWindowTextA(active, title, sizeof title);
  return std::string(title).rfind("About", 0) == 0 ? active : nullptr;
}

// The same under a window manager, which runs for the whole test.
class ManagedProgramTest : public ProgramWindowsTest {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    m_Manager = std::make_unique<WindowManagerOn>();
    ASSERT_TRUE(m_Manager->Started());
  }
  void TearDown() override {
    m_Manager.reset();
    ProgramWindowsTest::TearDown();
  }

  // The program started, its frame (`frame`, its layout `root`) active with
  // the window manager and the control that has the keyboard in sight, and
  // the window at the size it keeps: what it asked of the manager as it
  // opened (held to the work area) answered and taken in. On a busy
  // machine the window could still stand 2 pixels wider than a screen of
  // 1024 x 600 at a scale of 2 here, and a look scrolled to a part at its
  // right edge found that part cut by a pixel once the window had shrunk.
  // False where it did not come so far.
  bool Started(CMainApp& app) {
    frame = Start(app);
    root = dynamic_cast<ZcWin*>(app.App().mainWindow.Get());
    return frame != nullptr && root != nullptr && PumpUntil([this] { return ActiveWithTheKeyboardInSight(frame); }) &&
           ZxDisplayWait::CaughtUp();
  }

  // `text` sent on `code`, as a box sends what it holds.
  static void SendText(const char (&code)[5], const std::string& text) {
    ZcEventQue::Get()->Send(ZcFourCC(code), nullptr, ZcMake<ZcStringEventData>(ZcString(text.c_str())), false);
  }
  // The native window of the layout window with that event code (or, not
  // `byEvent`, that text code); null where the layout has none.
  HWND NativeOf(ZcID code, bool byEvent = true) {
    ZcWin* found = byEvent ? FindWindowByEvent(*root, code) : FindWindowBySetTextID(*root, code);
    return found ? found->NativeWindow() : nullptr;
  }
  HWND NativeOf(const char (&code)[5], bool byEvent = true) { return NativeOf(ZcFourCC(code), byEvent); }
  // Screen pixels to a client pixel.
  int Scale() const { return std::max(1, ZxProbe::ScaleFactor(frame)); }
  // The pointer leaves the form for the title bar, and no help of a control
  // stands over the part shown or is on its way (a capture comes only then).
  // The form may have moved under the resting pointer since the press
  // (scrolled to what the press brought into sight): a control with help that
  // came under it shows that help after the help's delay, which a busy
  // machine lets pass before a look at the screen (else a look at the status
  // bar could wait the whole limit under the help of a control the form has
  // scrolled under the pointer).
  void PointerOffTheForm() {
    ZcWin* popup = FindWindowByClass(*root, "ZcPopupHelpWindow");
    ASSERT_TRUE(popup && popup->NativeWindow());
    const HWND help = popup->NativeWindow();
    ASSERT_TRUE(RestPointerOnTitleBar(frame));
    ASSERT_TRUE(PumpUntil([&] { return NoHelpToComeUnderThePointer() && !ZxProbe::IsShown(help); }))
        << "a help stayed over the form";
  }

  HWND frame = nullptr;
  ZcWin* root = nullptr;

 private:
  std::unique_ptr<WindowManagerOn> m_Manager;
};

}  // namespace
