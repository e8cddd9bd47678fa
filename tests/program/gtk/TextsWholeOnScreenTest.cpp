// What the program says stands whole on the screen, at every screen the
// program is tested at (the ctest entries tests_program_gtk.<screen>.
// scale<k>), under a window manager: the welcome text and the Help menu's
// texts inside the editor pane as the screen shows it, the status bar's
// titles while a step waits for the settings and while a file is encrypted,
// and an alert of several sentences in the alerts line. Each is judged by
// what the X server shows: the part of the window that holds the text
// stands on the screen as the program drew it, and the text inside that
// part as the window's font lays it out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/program/gtk/ScreenPixels.h"
#include "tests/support/LockingChild.h"
#include "tests/support/TestSupport.h"
#include "ui/controls/ZcTextBox.h"

namespace {

constexpr char kTextsPassword[] = "Tr0ub4dor&3-Horse!";
// The width the main window's layout is drawn for: a screen that wide
// shows it whole across.
constexpr LONG kLayoutWidth = 800;

// Where a text box shows its text (its text area), in its top-level
// window's client area.
RECT TextAreaIn(HWND topLevel, HWND box) {
  RECT area{};
  SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  MapWindowPoints(box, topLevel, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

// The widest of `lines` in the font of the text box `box`, and the height
// of one of them.
struct LinesMeasured {
  LONG widest = 0;
  LONG lineHeight = 0;
};
LinesMeasured Measure(HWND box, const std::vector<std::string>& lines) {
  LinesMeasured measured;
  const HDC dc = GetDC(box);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)));
  for (const std::string& line : lines) {
    SIZE size{};
    GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
    measured.widest = std::max(measured.widest, size.cx);
  }
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  measured.lineHeight = metrics.tmHeight;
  SelectObject(dc, previous);
  ReleaseDC(box, dc);
  return measured;
}

std::string TextOf(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

class TextsWholeOnScreenTest : public ManagedProgramTest {
 protected:
  // Whether the screen shows the frame's client rectangle `inClient` as
  // the program drew it, where the window is scrolled now; waits for the
  // screen to catch up with the drawing.
  bool ShownAsDrawn(const RECT& inClient) {
    return PumpUntil([&] {
      const ZxProbe::Capture capture = ZxProbe::CapturePartShown(frame);
      const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
      const int scale = Scale();
      return capture.width > 0 && ShowsAsDrawnAt(capture, frame, inClient, (inClient.left - scrolled.x) * scale,
                                                 (inClient.top - scrolled.y) * scale, scale);
    });
  }

  // The layer window's text inside its client area, as its font lays it
  // out, and the window whole on the screen as drawn: scrolled into the
  // part shown as little as that takes.
  void ExpectTextWholeOnScreen(ZcWin& window) {
    const HWND native = window.NativeWindow();
    ASSERT_NE(native, nullptr);
    const std::string text = window.Text().Value().StdCopy();
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    const ZcRect box = window.TextBox();
    const ZcPoint inside = window.GetClientSize();
    EXPECT_TRUE(box.left >= 0 && box.right < inside.x)
        << "the text stands from " << box.left << " to " << box.right << " in a window " << inside.x << " wide";
    const RECT at = PlaceInClient(frame, native);
    ASSERT_TRUE(ScrolledToShow(frame, at));
    EXPECT_TRUE(ShownAsDrawn(at)) << "the screen does not show the window whole as it was drawn";
  }

  // Every line of the text box `box` within its text area, as its font
  // lays them out, all of them in sight (no bar to scroll to the others,
  // where `all` is asked: a box that shows a message), and the screen
  // showing them whole across, `rows` of them from the top, as drawn.
  void ExpectLinesWholeOnScreen(HWND box, bool all, LONG rows) {
    const std::vector<std::string> lines = ZcBoxTextLines(TextOf(box));
    SCOPED_TRACE(lines.front());
    RECT area{};
    SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const LinesMeasured measured = Measure(box, lines);
    EXPECT_LE(measured.widest, area.right - area.left) << "a line runs past the box";
    if (all) {
      EXPECT_LE(static_cast<LONG>(lines.size()) * measured.lineHeight, area.bottom - area.top)
          << lines.size() << " lines of " << measured.lineHeight << " pixels";
      EXPECT_EQ(GetWindowLongPtrA(box, GWL_STYLE) & WS_VSCROLL, 0) << "the box scrolls to lines out of sight";
    }
    RECT at = LinesIn(box, measured.widest);
    at.bottom = std::min(at.bottom, at.top + rows);
    ASSERT_TRUE(ScrolledToShow(frame, at));
    const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
    const SIZE shown = ZxProbe::ClientPartShown(frame);
    ASSERT_TRUE(at.left >= scrolled.x && at.right <= scrolled.x + shown.cx)
        << "the text stands from " << at.left << " to " << at.right << " across, the screen shows " << scrolled.x
        << " to " << scrolled.x + shown.cx;
    EXPECT_TRUE(ShownAsDrawn(at)) << "the screen does not show the text whole across as it was drawn";
  }

  // Where the box `box` shows lines up to `widest` pixels wide, in the
  // frame's client area: from the left of its text area in a box of lines
  // at its left, the whole text area across in one that centres them.
  RECT LinesIn(HWND box, LONG widest) const {
    RECT at = TextAreaIn(frame, box);
    const bool atTheLeft = (GetWindowLongPtrA(box, GWL_STYLE) & (ES_CENTER | ES_RIGHT)) == 0;
    if (atTheLeft) at.right = std::min(at.right, at.left + widest);
    return at;
  }

  // The pointer rests off the window's controls, and no help comes.
  void PointerOffTheForm() {
    ASSERT_TRUE(RestPointerOnTitleBar(frame));
    ASSERT_TRUE(PumpUntil(&NoHelpToComeUnderThePointer));
  }
};

// The welcome text and each text of the Help menu stand whole in the
// editor pane: every line inside the pane, and the pane whole across on the
// screen. On a screen as wide as the layout (800 x 600 and up) it is so
// with the window as it opens, at its left: at 800 x 600 the pane ran past
// the screen's edge (the editor's 40 columns made the window 844 pixels
// wide), every line cut there. A screen narrower still (1024 x 600 at a
// display scale of 2) shows the pane whole once scrolled to it.
TEST_F(TextsWholeOnScreenTest, TheEditorsTextsStandWholeInThePaneOnTheScreen) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcWin* editor = FindWindowByEvent(*root, ZcFourCC("UTte"));
  ASSERT_TRUE(editor && editor->NativeWindow());
  const HWND pane = editor->NativeWindow();
  ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
  const RECT work = ZxProbe::WorkArea();
  const bool wideEnough = (work.right - work.left) / Scale() >= kLayoutWidth;
  // The welcome text of the start, then each text of the Help menu.
  for (const UINT item : {0u, 32120u, 32121u, 32122u, 32123u}) {
    SCOPED_TRACE(item);
    if (item != 0) {
      ASSERT_TRUE(ZxProbe::ScrollClientTo(frame, 0, 0));
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientScrolledTo(frame).x == 0; }));
      ASSERT_TRUE(ZxProbe::ChooseMenuItem(frame, item));
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    }
    if (wideEnough) {
      const RECT at = LinesIn(pane, Measure(pane, ZcBoxTextLines(TextOf(pane))).widest);
      EXPECT_LE(at.right, ZxProbe::ClientPartShown(frame).cx)
          << "the window as it opens shows the pane's lines to " << ZxProbe::ClientPartShown(frame).cx
          << " of their " << at.right;
    }
    // What the screen shows of the pane from its top: as much as the part
    // shown holds.
    ASSERT_NO_FATAL_FAILURE(ExpectLinesWholeOnScreen(pane, false, ZxProbe::ClientPartShown(frame).cy / 2));
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// "Copy salt" while another copy of the program keeps the settings lock
// (stopped by Ctrl+Z in the middle of its settings save): the status bar's
// title says "Waiting for the settings" whole (not "Waiting for the se"), and
// once the wait is over the alert says every sentence of what became of the
// salt in the alerts line, whole ("Held by ... The salt was not copied: it
// could not be read again from the settings." not cut in its middle, where it
// says what was kept).
TEST_F(TextsWholeOnScreenTest, TheWaitForTheSettingsAndItsAlertStandWhole) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcWin* title = FindWindowBySetTextID(*root, ZcFourCC("PGti"));
  ZcWin* alerts = FindWindowBySetTextID(*root, ZcFourCC("MeTe"));
  ASSERT_TRUE(title && alerts && alerts->NativeWindow());
  ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
  // Long enough for the looks at the screen while it waits.
  const ZcLockWaitLimit waits(static_cast<uint32_t>(1000 * ZhTimeScale()));
  bool looked = false;
  HeardEvent watch;
  watch.heard = [&] {
    ZcProgressMgr* manager = GetProgressMgr();
    if (looked || manager->ReportCount() == 0) return;
    looked = true;
    EXPECT_EQ(manager->ReportAt(0)->Text().StdCopy(), "Waiting for the settings");
    ASSERT_TRUE(PumpUntil([&] { return title->Text().Value().StdCopy() == "Waiting for the settings"; }));
    ExpectTextWholeOnScreen(*title);
  };
  ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), &watch, 0);
  {
    const ZcStoppedLockHolder copy([](const ZcStoppedLockHolder::Stop& stop) {
      const ZcPrefsFileLock lock;
      stop();
    });
    ASSERT_TRUE(copy.Stopped());
    ZcEventQue::Get()->Send(ZcFourCC("UTcs"), nullptr, ZcPtr<ZcEventData>(), false);
  }
  ZcEventQue::Get()->RemoveRecipient(ZcFourCC("PRGr"), &watch);
  EXPECT_TRUE(looked) << "no report was shown while the step waited";
  ASSERT_FALSE(MessageHistory().empty());
  EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Another copy of the program is using the settings.");
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ASSERT_NO_FATAL_FAILURE(ExpectLinesWholeOnScreen(alerts->NativeWindow(), true, LONG{1} << 20));
  std::string said;
  for (const std::string& line : ZcBoxTextLines(TextOf(alerts->NativeWindow()))) said += line + " ";
  EXPECT_NE(said.find(" The salt was not copied: it could not be read again from the settings. "), std::string::npos)
      << said;
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// While a file is encrypted the status bar's two titles each say what they
// are about, whole: the operation, and what the inner bar counts (both
// said "Encryption").
TEST_F(TextsWholeOnScreenTest, TheStatusBarsTitlesDuringAnEncryptionSayEachTheirOwn) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcTempFolder files;
  FormForEncryption(files, size_t{8} << 20, kTextsPassword);
  ZcWin* title = FindWindowBySetTextID(*root, ZcFourCC("PGti"));
  ZcWin* inner = FindWindowBySetTextID(*root, ZcFourCC("PGts"));
  ASSERT_TRUE(title && inner);
  ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
  bool looked = false;
  HeardEvent watch;
  watch.heard = [&] {
    ZcProgressMgr* manager = GetProgressMgr();
    if (looked || manager->ReportCount() < 2 || manager->ReportAt(1)->Position() <= 0.0) return;
    looked = true;
    EXPECT_EQ(title->Text().Value().StdCopy(), "Encryption");
    EXPECT_EQ(inner->Text().Value().StdCopy(), "Bytes encrypted");
    ExpectTextWholeOnScreen(*title);
    ExpectTextWholeOnScreen(*inner);
  };
  ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), &watch, 0);
  ZcEventQue::Get()->Send(ZcFourCC("UTec"), nullptr, ZcPtr<ZcEventData>(), false);
  ZcEventQue::Get()->RemoveRecipient(ZcFourCC("PRGr"), &watch);
  EXPECT_TRUE(looked) << "the encryption ended before its bytes were shown";
  ASSERT_FALSE(MessageHistory().empty());
  EXPECT_EQ(MessageHistory().back().title.StdCopy(), "Encryption complete - file saved");
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
