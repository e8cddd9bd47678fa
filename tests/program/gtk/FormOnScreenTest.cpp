// What the user is handed stays where the user looks, at every screen size
// the program is tested at (the ctest entries tests_program_gtk.<screen>.
// scale<k>), under a window manager: the form the screen shows only part of
// moves no further than the control that takes the keyboard needs ("Edit
// text file" leaves the form where it stood); the status bar comes into
// sight while work runs and shows the bytes done as the work goes; the
// digest asked for comes into sight. Places and pixels are read from the X
// server's screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ZcProcessHandles.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "crypt/ZcxFileEngine.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcTextEventData.h"
#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/program/gtk/ScreenPixels.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcProgressBar.h"

namespace {

constexpr char kFormPassword[] = "Tr0ub4dor&3-Horse!";

// A part of a capture of the part shown (X server pixels), at `scale`
// screen pixels to a client pixel, from a client rectangle with the window
// scrolled to `scrolled`; empty where it does not lie whole in the capture.
struct Patch {
  int left = 0, top = 0, width = 0, height = 0;
};
Patch PatchOf(const ZxProbe::Capture& capture, const RECT& inClient, POINT scrolled, int scale) {
  Patch patch{(inClient.left - scrolled.x) * scale, (inClient.top - scrolled.y) * scale,
              (inClient.right - inClient.left) * scale, (inClient.bottom - inClient.top) * scale};
  if (patch.left < 0 || patch.top < 0 || patch.left + patch.width > capture.width ||
      patch.top + patch.height > capture.height)
    return Patch{};
  return patch;
}

// The row of the part shown (X server pixels) where the screen shows the
// frame's pixels of `line` (client coordinates, as the layer drew them), at
// the column the window scrolled to `across` puts them; -1 where it shows
// them nowhere in that column.
int FirstLineRowOnScreen(const ZxProbe::Capture& capture, const RECT& line, int across, int scale) {
  const int column = (line.left - across) * scale;
  const int height = (line.bottom - line.top) * scale;
  for (int row = 0; row + height <= capture.height; ++row) {
    if (ShowsAsDrawnAt(capture, FrameWindowHandle, line, column, row, scale)) return row;
  }
  return -1;
}

// `text` written to `path` and encrypted as "Encrypt file" does into
// `path`.zcx; false where that failed.
bool WrittenAndEncrypted(const std::string& path, const std::string& text) {
  ZcWriteTestFile(path, text);
  return ZcxEncryptFile(ZcString(path.c_str()), ZcString((path + ".zcx").c_str()), ZcString(kFormPassword), ZcString(),
                        ZcxFlags::Defaults()) == ZcxStatus::kDone;
}

class FormOnScreenTest : public ManagedProgramTest {
 protected:
  // The window scrolled to `to` and the screen showing it so, captured.
  ZxProbe::Capture ScrolledAndCaptured(POINT to) {
    ZxProbe::Capture capture;
    EXPECT_TRUE(ZxProbe::ScrollClientTo(frame, to.x, to.y));
    EXPECT_TRUE(PumpUntil([&] {
      const POINT now = ZxProbe::ClientScrolledTo(frame);
      if (now.x != to.x || now.y != to.y) return false;
      capture = ZxProbe::CapturePartShown(frame);
      return capture.width > 0;
    })) << "not scrolled to " << to.x << "," << to.y << " and shown";
    return capture;
  }
  // The scroll down that shows `rect` (client) from its top, the window at
  // its left edge.
  POINT ShowingFromTheLeft(const RECT& rect) const {
    const SIZE shown = ZxProbe::ClientPartShown(frame);
    return POINT{0, std::max<LONG>(0, rect.bottom + 4 - shown.cy)};
  }
};

// "Edit text file" hands the editor the keyboard, its caret at the note's
// start, and the note's first line comes into sight with the decryption's
// message. The caret comes into sight as the user types, and stays there.
TEST_F(FormOnScreenTest, EditTextFileLeavesTheFormWhereTheUserSawIt) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcTempFolder files;
  const std::string note = files.File("note.txt");
  ASSERT_TRUE(WrittenAndEncrypted(note, "A short note.\nIts second line.\n"));
  SendText("UTpw", kFormPassword);
  SendText("FilB", note + ".zcx");
  const HWND button = NativeOf("UTee");
  const HWND editor = NativeOf("UTte");
  const HWND named = NativeOf("FilB");
  ASSERT_TRUE(button && editor && named);
  // The button clicked where the user reads the form, from its left edge.
  const RECT pressed = PlaceInClient(frame, button);
  ASSERT_GT(ScrolledAndCaptured(ShowingFromTheLeft(PlaceInClient(frame, named))).width, 0);
  // Where the caret will stand, at the note's start: the editor's first
  // line, inside its border.
  const RECT writing = PlaceInClient(frame, editor);
  const RECT firstLine{writing.left, writing.top, writing.left + 60, writing.top + 24};
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, pressed); }));
  ASSERT_TRUE(PumpUntil([&] {
    return GetFocus() == editor && GetWindowTextLengthA(editor) > 0 && ZxProbe::FocusBroughtIntoSight(frame);
  })) << "the editor did not take the keyboard with the note";
  ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
  ZxProbe::Capture after;
  ASSERT_TRUE(PumpUntil([&] {
    after = ZxProbe::CapturePartShown(frame);
    return after.width > 0;
  }));
  // What the step produced is in sight (ResultsOnScreenTest holds how far
  // the form moves): the editor's first line shows on the screen.
  const POINT now = ZxProbe::ClientScrolledTo(frame);
  EXPECT_GE(FirstLineRowOnScreen(after, firstLine, static_cast<int>(now.x), Scale()), 0)
      << "the editor's first line is nowhere on the screen";
  // The caret the keys act at comes into sight as the user types a line
  // longer than the part of the editor the screen shows, and stays there.
  ZuTextInputTarget typing;
  const std::string line = "A line typed at once, longer than the screen is wide at a scale of 2.";
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::HoldsTheKeyboard(frame); }));
  ASSERT_TRUE(ZxProbe::TypeText(frame, line));
  EXPECT_TRUE(PumpUntil([&] {
    return ZuTextInputCaret(typing) && typing.position == line.size() && ZxProbe::InThePartShown(frame, typing.caret);
  })) << "the caret went out of sight as the line was typed";
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// "Edit text file" after "Encrypt file": the note's start with its caret
// comes into sight with the message (else at 800 x 600 the note's first line
// would stand under the menu bar, the editor looking empty), and a Tab then
// moves nothing (rather than scroll the form). A click in the editor moves
// nothing either, where it puts the caret out of sight (below a short note's
// end) or in sight, and nor does a letter typed at a caret in sight (rather
// than take the form to the editor's top edge each time).
TEST_F(FormOnScreenTest, EditTextFileAfterAnEncryptionLeavesTheStatusBarInSight) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcTempFolder files;
  const std::string note = files.File("note.txt");
  ZcWriteTestFile(note, "A short note.\nIts second line.\n");
  // A note of lines enough to fill the part of the editor the screen shows.
  const std::string longer = files.File("longer.txt");
  std::string lines;
  for (int line = 1; line <= 60; ++line) lines += "Line " + std::to_string(line) + " of the note.\n";
  ASSERT_TRUE(WrittenAndEncrypted(longer, lines));
  SendText("UTpw", kFormPassword);
  SendText("FilA", note);
  SendText("FilB", note + ".zcx");
  const HWND encrypt = NativeOf("UTec");
  const HWND edit = NativeOf("UTee");
  const HWND editor = NativeOf("UTte");
  ZcWin* bar = FindWindowByClass(*root, "ZcStatusBar");
  ASSERT_TRUE(encrypt && edit && editor && bar && bar->NativeWindow());
  ASSERT_TRUE(ScrolledAndCaptured(ShowingFromTheLeft(PlaceInClient(frame, encrypt))).width > 0);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, PlaceInClient(frame, encrypt)); }));
  ASSERT_TRUE(PumpUntil([&] {
    return GetProgressMgr()->ReportCount() == 0 && FileExists(ZcString((note + ".zcx").c_str()));
  })) << "the note was not encrypted";
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ASSERT_EQ(MessageHistory().back().title.StdCopy(), "Encryption complete - file saved");

  // "Edit text file" clicked where the screen shows it, the window as the
  // encryption left it.
  const SIZE shown = ZxProbe::ClientPartShown(frame);
  const RECT writing = PlaceInClient(frame, editor);
  const RECT pressed = PlaceInClient(frame, edit);
  if (!ZxProbe::InThePartShown(frame, pressed)) {
    ASSERT_TRUE(ScrolledToShow(frame, pressed));
  }
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, pressed); }));
  ASSERT_TRUE(PumpUntil([&] {
    return GetFocus() == editor && GetWindowTextLengthA(editor) > 0 && GetProgressMgr()->ReportCount() == 0 &&
           ZxProbe::FocusBroughtIntoSight(frame);
  })) << "the editor did not take the keyboard with the note";
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  // The caret at the note's start is in sight (under the menu bar before,
  // the editor looking empty), and a Tab
  // typed there moves nothing (it scrolled the form 54 pixels to the caret).
  ZuTextInputTarget atStart;
  ASSERT_TRUE(ZuTextInputCaret(atStart));
  EXPECT_TRUE(ZxProbe::InThePartShown(frame, atStart.caret)) << "the caret at the note's start is out of sight";
  const POINT beforeTab = ZxProbe::ClientScrolledTo(frame);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::HoldsTheKeyboard(frame); }));
  ASSERT_TRUE(ZxProbe::PressKey(frame, "Tab"));
  ASSERT_TRUE(PumpUntil([&] { return ZuTextInputCaret(atStart) && atStart.position == 1; }))
      << "the Tab did not go in at the caret";
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  const POINT afterTab = ZxProbe::ClientScrolledTo(frame);
  EXPECT_TRUE(afterTab.x == beforeTab.x && afterTab.y == beforeTab.y)
      << "the Tab moved the form from " << beforeTab.x << "," << beforeTab.y << " to " << afterTab.x << ","
      << afterTab.y;
  // The note again as it was, for the clicks below.
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
  const auto editAgain = [&] {
    if (!ZxProbe::InThePartShown(frame, pressed)) {
      ASSERT_TRUE(ScrolledToShow(frame, pressed));
    }
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, pressed); }));
  };
  ASSERT_NO_FATAL_FAILURE(editAgain());
  ASSERT_TRUE(PumpUntil([&] {
    return GetFocus() == editor && GetWindowTextLengthA(editor) > 0 && GetProgressMgr()->ReportCount() == 0;
  }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());

  // Clicks in the editor where the screen shows it, and a letter typed.
  const POINT now = ZxProbe::ClientScrolledTo(frame);
  const auto stood = [&](const char* what) {
    EXPECT_TRUE(ZxDisplayWait::CaughtUp());
    const POINT then = ZxProbe::ClientScrolledTo(frame);
    EXPECT_TRUE(then.x == now.x && then.y == now.y)
        << what << " moved the form from " << now.x << "," << now.y << " to " << then.x << "," << then.y;
  };
  const RECT seen{std::max(writing.left, now.x), std::max(writing.top, now.y),
                  std::min<LONG>(writing.right, now.x + shown.cx), std::min<LONG>(writing.bottom, now.y + shown.cy)};
  ASSERT_TRUE(seen.right > seen.left && seen.bottom > seen.top);
  ZuTextInputTarget typing;
  const auto clickedIn = [&](bool caretInSight) {
    ASSERT_TRUE(ZuTextInputCaret(typing));
    const size_t start = typing.position;
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, seen); }));
    ASSERT_TRUE(PumpUntil([&] { return ZuTextInputCaret(typing) && typing.position != start; }))
        << "the click did not move the caret";
    stood("the click in the editor");
    EXPECT_EQ(ZxProbe::InThePartShown(frame, typing.caret), caretInSight);
  };
  if (!ZxProbe::InThePartShown(frame, RECT{writing.left, writing.top, writing.left + 60, writing.top + 40})) {
    ASSERT_NO_FATAL_FAILURE(clickedIn(false));
  }
  SendText("FilB", longer + ".zcx");
  ASSERT_NO_FATAL_FAILURE(editAgain());
  ASSERT_TRUE(PumpUntil([&] {
    char start[16] = {};
    GetWindowTextA(editor, start, sizeof start);
    return std::string(start).rfind("Line 1 ", 0) == 0 && GetProgressMgr()->ReportCount() == 0;
  })) << "the longer note did not come into the editor";
  stood("the longer note");
  ASSERT_NO_FATAL_FAILURE(clickedIn(true));
  const size_t placed = typing.position;
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::HoldsTheKeyboard(frame); }));
  ASSERT_TRUE(ZxProbe::TypeText(frame, "x"));
  ASSERT_TRUE(PumpUntil([&] { return ZuTextInputCaret(typing) && typing.position == placed + 1; }))
      << "the letter did not go in at the caret";
  stood("the letter typed in the editor");
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// "Encrypt file" of a file of several pieces: once its report runs the
// status bar is in sight (below the screen's edge at 800 x 600 before), and
// the screen shows the bar of the bytes where the bytes done are, at a
// quarter, a half and three quarters of them.
TEST_F(FormOnScreenTest, TheStatusBarShowsTheBytesInSightWhileAFileIsEncrypted) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcTempFolder files;
  const std::string plain = FormForEncryption(files, size_t{4} << 20, kFormPassword);
  ZcWin* outline = FindWindowBySetTextID(*root, ZcFourCC("PGtm"));
  ASSERT_TRUE(outline && outline->NativeWindow());
  ZcProgressBar* bytesBar = nullptr;
  for (const ZcPtr<ZcWin>& child : outline->ChildWindows().List()) {
    if (auto* bar = dynamic_cast<ZcProgressBar*>(child.Get())) bytesBar = bar;  // the last, over the other
  }
  ASSERT_NE(bytesBar, nullptr);
  const RECT area = PlaceInClient(frame, outline->NativeWindow());
  // The bar's dark row (under its highlight, above its rounded edge).
  const int row = area.top + bytesBar->Pos().Value().y + bytesBar->Size().Value().y - 3;
  const int from = area.left + bytesBar->Pos().Value().x;
  const int width = bytesBar->MaxProgressWidth().Value() - bytesBar->MinProgressWidth().Value();
  ASSERT_TRUE(ScrolledAndCaptured(POINT{0, 0}).width > 0);

  // Held at each mark in the bytes' own report, on the program's thread,
  // until the screen shows the bar there.
  struct Seen {
    int wanted = 0;
    int shown = -1;
    bool inSight = false;
  };
  std::vector<Seen> seen;
  int marks = 0;
  bool pointerOff = false;
  HeardEvent watch;
  watch.heard = [&] {
    ZcProgressMgr* manager = GetProgressMgr();
    if (manager->ReportCount() < 2 || marks >= 3) return;
    const double done = manager->ReportAt(1)->Position();
    if (done < 0.25 * (marks + 1)) return;
    // Before the first look: the form has scrolled to the status bar under
    // the pointer, which rests where "Encrypt file" was pressed.
    if (marks == 0) {
      PointerOffTheForm();
      pointerOff = !testing::Test::HasFatalFailure();
    }
    ++marks;
    Seen look;
    look.wanted = static_cast<int>(width * done);
    const int scale = Scale();
    ZxDisplayWait::Until([&] {
      const ZxProbe::Capture capture = ZxProbe::CapturePartShown(frame);
      if (capture.width == 0) return false;
      const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
      const int y = (row - static_cast<int>(scrolled.y)) * scale;
      look.inSight = y >= 0 && y < capture.height && (area.left - scrolled.x) * scale >= 0 &&
                     (area.right - scrolled.x) * scale <= capture.width;
      if (!look.inSight) return false;
      look.shown = 0;
      for (int x = 0; x < width + 8; ++x) {
        const int at = (from + x - static_cast<int>(scrolled.x)) * scale;
        if (at >= capture.width) break;
        if (capture.rgba[(static_cast<size_t>(y) * capture.width + at) * 4 + 2] < 150) look.shown = x + 1;
      }
      return std::abs(look.shown - look.wanted) <= 4;
    });
    seen.push_back(look);
  };
  ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), &watch, 0);
  const HWND encrypt = NativeOf("UTec");
  ASSERT_NE(encrypt, nullptr);
  const RECT pressed = PlaceInClient(frame, encrypt);
  ASSERT_TRUE(ScrolledAndCaptured(ShowingFromTheLeft(pressed)).width > 0);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, pressed); }));
  EXPECT_TRUE(PumpUntil([&] {
    return GetProgressMgr()->ReportCount() == 0 && FileExists(ZcString((plain + ".zcx").c_str()));
  }));
  ZcEventQue::Get()->RemoveRecipient(ZcFourCC("PRGr"), &watch);
  ASSERT_TRUE(pointerOff);
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& look : seen) {
    EXPECT_TRUE(look.inSight) << "the status bar is out of sight while the work runs";
    EXPECT_NEAR(look.shown, look.wanted, 4) << "the screen shows the bytes bar at " << look.shown << " of " << width;
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The main window maximised by the window manager: its client area is what
// the window shows, where that holds the layout (at 1280 x 1024 it was the
// screen's height and ran past it, the status bar's panes losing their
// bottom border), and the status bar shows whole at its bottom, its panes'
// bottom border and all, where the window is scrolled to it.
TEST_F(FormOnScreenTest, AMaximisedMainWindowShowsTheStatusBarWhole) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcWin* bar = FindWindowByClass(*root, "ZcStatusBar");
  ASSERT_TRUE(bar && bar->NativeWindow());
  ASSERT_TRUE(ZxProbe::MaximiseThroughWindowManager(frame));
  ASSERT_TRUE(PumpUntil([this] { return IsZoomed(frame) != FALSE; }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  const RECT place = PlaceInClient(frame, bar->NativeWindow());
  RECT client{};
  GetClientRect(frame, &client);
  EXPECT_EQ(place.bottom, client.bottom) << "the status bar does not end the client area";
  // Where the window shows the layout's least size, it shows its client
  // area whole: nothing to scroll to.
  const SIZE shown = ZxProbe::ClientPartShown(frame);
  const ZcPoint least = root->LeastClientSize();
  if (least.x <= shown.cx && least.y <= shown.cy) {
    EXPECT_TRUE(client.right == shown.cx && client.bottom == shown.cy)
        << "the client area of " << client.right << " x " << client.bottom << " runs past the " << shown.cx << " x "
        << shown.cy << " the maximised window shows";
  }
  ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
  // Scrolled to the client area's end, where the status bar stands.
  const ZxProbe::Capture seen = ScrolledAndCaptured(POINT{0, std::max<LONG>(0, client.bottom - shown.cy)});
  const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
  const RECT inSight{place.left, place.top, std::min<LONG>(place.right, scrolled.x + shown.cx), place.bottom};
  ASSERT_TRUE(ZxProbe::InThePartShown(frame, inSight)) << "the status bar is not whole in sight";
  const int row = FirstLineRowOnScreen(seen, inSight, static_cast<int>(scrolled.x), Scale());
  EXPECT_EQ(row, (place.top - scrolled.y) * Scale()) << "the screen does not show the status bar as it was drawn";
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// "Sha256 hash of text" pressed where the pointer rested on it long enough
// for its help, which stands below the button, over the digest box: the help
// goes with the press, none is on its way for the button, and nothing of the
// program stands over the digest the press brought (else the help would stay
// over it).
TEST_F(FormOnScreenTest, APressTakesTheButtonsHelpFromWhatThePressBrings) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  SendText("UTte", "A note to hash.");
  ZcWin* button = FindWindowByEvent(*root, ZcFourCC("UTht"));
  const HWND digest = NativeOf("UTha", false);
  ZcWin* popup = FindWindowByClass(*root, "ZcPopupHelpWindow");
  ASSERT_TRUE(button && button->NativeWindow() && digest && popup && popup->NativeWindow());
  const HWND help = popup->NativeWindow();
  const RECT pressed = PlaceInClient(frame, button->NativeWindow());
  const RECT box = PlaceInClient(frame, digest);
  ASSERT_TRUE(ScrolledAndCaptured(ShowingFromTheLeft(box)).width > 0);
  // Both in sight, scrolled again where the part shown changed since (the
  // first window after the window manager starts gets its scroll bar across
  // a moment late, which takes the part's bottom).
  ASSERT_TRUE(PumpUntil([&] {
    if (ZxProbe::InThePartShown(frame, pressed) && ZxProbe::InThePartShown(frame, box)) return true;
    const POINT to = ShowingFromTheLeft(box);
    ZxProbe::ScrollClientTo(frame, to.x, to.y);
    return false;
  })) << "the button and the digest box are not in sight";
  const POINT centre{(pressed.left + pressed.right) / 2, (pressed.top + pressed.bottom) / 2};
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(frame, centre.x, centre.y); }));
  // Where the help stands on the screen against the digest box.
  const auto helpOverTheBox = [&] {
    const RECT helpAt = ZxProbe::OnScreen(help, RECT{0, 0, popup->Size().Value().x, popup->Size().Value().y});
    const RECT boxAt = ZxProbe::OnScreen(frame, box);
    return helpAt.left < boxAt.right && boxAt.left < helpAt.right && helpAt.top < boxAt.bottom &&
           boxAt.top < helpAt.bottom;
  };
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MappedOnTheDisplay(help) && helpOverTheBox(); }))
      << "the help does not stand over the digest box";
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(frame, centre.x, centre.y, 1); }));
  ASSERT_TRUE(PumpUntil([&] { return GetWindowTextLengthA(digest) == 66; })) << "no digest";
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_FALSE(button->HoverTimerRunning()) << "the button's help is on its way again";
  EXPECT_FALSE(ZxProbe::IsShown(help) && helpOverTheBox()) << "a help stands over the digest";
  // The note goes unsaved: closed, the window would ask about it.
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// "Sha256 hash of password", the window scrolled to its top: the digest box
// takes the keyboard and comes into sight (half below the screen's edge at
// 800 x 600 before), the screen showing its text there.
TEST_F(FormOnScreenTest, TheDigestComesIntoSight) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  SendText("UTpw", kFormPassword);
  const HWND hash = NativeOf("UTsh");
  const HWND digest = NativeOf("UTha", false);
  ASSERT_TRUE(hash && digest);
  const RECT pressed = PlaceInClient(frame, hash);
  ASSERT_TRUE(ScrolledAndCaptured(ShowingFromTheLeft(pressed)).width > 0);
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, pressed); }));
  ASSERT_TRUE(PumpUntil([&] { return GetWindowTextLengthA(digest) == 66 && GetFocus() == digest; }));
  ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
  const RECT box = PlaceInClient(frame, digest);
  // The screen shows the box whole, and the digest's dark text in it.
  int dark = 0;
  EXPECT_TRUE(PumpUntil([&] {
    const ZxProbe::Capture capture = ZxProbe::CapturePartShown(frame);
    const POINT scrolled = ZxProbe::ClientScrolledTo(frame);
    const Patch patch = PatchOf(capture, box, scrolled, Scale());
    if (patch.width == 0) return false;
    dark = 0;
    for (int y = patch.top; y < patch.top + patch.height; ++y) {
      for (int x = patch.left; x < patch.left + patch.width; ++x) {
        if (capture.rgba[(static_cast<size_t>(y) * capture.width + x) * 4 + 1] < 100) ++dark;
      }
    }
    return dark > 66 * Scale() * Scale();
  })) << "the digest box is not in sight with its digest (" << dark << " dark pixels)";
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
