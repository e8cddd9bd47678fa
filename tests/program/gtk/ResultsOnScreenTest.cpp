// What a step of the program produced is in sight as the step ends, at
// every screen size the program is tested at (the ctest entries
// tests_program_gtk.<screen>.scale<k>), under a window manager: the step's
// message whole in one of the places that show it (the alerts box at the
// top of the form, the status line at its bottom), and after "Edit text
// file" or a text of the Help menu the editor's first line from its start,
// with the caret; each reached by the least move, judged by the X server's
// screen: an editor whose first line stands under the menu bar looks
// empty, and the user's first key lands out of sight; a status line cut to
// its first word ("Encryptio") says nothing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "app/ZcUserMessages.h"
#include "crypt/ZcxFileEngine.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcTextEventData.h"
#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/testing/GtkPlaceProbe.h"
#include "platform/backend/gtk/testing/GtkPrintProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/testing/HeadlessDriver.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/program/gtk/ScreenPixels.h"
#include "tests/ui/UiDriver.h"

namespace {

constexpr char kPassword[] = "Tr0ub4dor&3-Horse!";
constexpr UINT kPrintTextCommand = 32126;
constexpr UINT kFirstHowToCommand = 32120;

// The print dialog as a user answers it who presses Print with what it
// proposes, Print to File chosen: what it proposed, and whether it showed
// the file it writes, looked at from a timer in the dialog's loop.
struct PrintAnswered {
  bool looking = false;
  bool answered = false;
  std::string fileOutOfSight;  // why the print dialog did not show the file it writes
  std::string proposed;
};
PrintAnswered s_print;

void CALLBACK PressPrintWithTheFileProposed(HWND, UINT, UINT_PTR, DWORD) {
  PrintAnswered& p = s_print;
  if (!p.looking || p.answered || !ZxPrintProbe::PrintDialogOpen() || !ZxPlaceProbe::OpenDialogOnTheScreen()) return;
  p.answered = true;
  p.fileOutOfSight = ZxDisplayWait::Until([] { return ZxPrintProbe::SelectPrinter("Print to File"); })
                         ? ZxPrintProbe::WhyTheOutputFileIsOutOfSight()
                         : "no printer Print to File in the print dialog";
  if (p.fileOutOfSight.empty() && !ZxDisplayWait::Until(&ZxPrintProbe::CanPrint))
    p.fileOutOfSight = "Print stayed greyed out";
  p.proposed = ZxPrintProbe::OutputFile();
  ZxProbe::PressBoxButton(-5);  // GTK's OK: Print
}

// The question whether to delete the original, answered Yes as a user
// answers it, from a timer in the box's own loop.
bool s_deleteAnswered = false;

void CALLBACK AnswerTheDeleteQuestionYes(HWND, UINT, UINT_PTR, DWORD) {
  if (s_deleteAnswered || ZxProbe::OpenBoxCount() == 0 ||
      ZxProbe::OpenBoxText().rfind("Are you sure you want to delete the original file?", 0) != 0)
    return;
  s_deleteAnswered = ZxProbe::PressBoxButton(IDYES);
}

// A text with each of its line ends a blank, as a box of several lines
// wraps it back.
std::string OnOneLine(std::string text) {
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.replace(at, 2, " ");
  return text;
}

class ResultsOnScreenTest : public ManagedProgramTest {
 protected:
  RECT PartShownNow() const {
    const POINT at = ZxProbe::ClientScrolledTo(frame);
    const SIZE shown = ZxProbe::ClientPartShown(frame);
    return RECT{at.x, at.y, at.x + shown.cx, at.y + shown.cy};
  }
  static bool Holds(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
  }
  // Whether the screen shows `part` (client coordinates) as the layer drew
  // it, in the part shown now.
  bool OnScreenAsDrawn(const RECT& part) {
    const RECT shown = PartShownNow();
    if (!Holds(shown, part)) return false;
    const ZxProbe::Capture capture = ZxProbe::CapturePartShown(frame);
    return capture.width > 0 && ShowsAsDrawnAt(capture, frame, part, (part.left - shown.left) * Scale(),
                                               (part.top - shown.top) * Scale(), Scale());
  }
  // Whether the message place `place` shows the message whole: its words
  // as the step said them (the status line's a sentence of one line, the
  // alerts box's its lines wrapped at its blanks), none given up to fit,
  // its file's name whole (only a path wider than the line may lose its
  // folder's middle), and no line of it scrolled out of the box.
  static bool ShowsWhole(ZcWin& place, const std::string& whole) {
    const std::string shown = OnOneLine(place.Text().Value().StdCopy()), said = OnOneLine(whole);
    if ((GetWindowLongA(place.NativeWindow(), GWL_STYLE) & WS_VSCROLL) != 0) return false;
    if (shown == said) return true;
    const size_t path = said.find(" /"), name = said.rfind('/');
    if (path == std::string::npos) return false;
    const std::string head = said.substr(0, path + 1), tail = said.substr(name);
    return shown.size() > head.size() + tail.size() && shown.compare(0, head.size(), head) == 0 &&
           shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0 &&
           shown.find("\xE2\x80\xA6", head.size()) < shown.size() - tail.size();
  }
  // The first of `parts` the screen shows as the layer drew it, null for
  // none, once the program has caught up with the step: a part the part
  // shown does not hold now is out of sight at once (no wait would bring
  // it in), and one it holds is waited for until the screen shows its
  // pixels.
  const RECT* SeenAsDrawn(const std::vector<RECT>& parts) {
    const RECT shown = PartShownNow();
    std::vector<const RECT*> held;
    for (const RECT& part : parts)
      if (Holds(shown, part)) held.push_back(&part);
    const RECT* seen = nullptr;
    if (!held.empty()) {
      PumpUntil([&] {
        for (const RECT* part : held)
          if (seen == nullptr && OnScreenAsDrawn(*part)) seen = part;
        return seen != nullptr;
      });
    }
    return seen;
  }
};

// Each step of the main window, taken as a user takes it: its button
// clicked where the screen shows it (the form scrolled to it from its left
// edge where the last step left it out of sight), or its menu item chosen.
TEST_F(ResultsOnScreenTest, WhatEachStepProducedIsInSightAsItEnds) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcTempFolder files;
  const std::string note = files.File("note.txt");
  ZcWriteTestFile(note, "A short note.\nIts second line.\n");
  const std::string picture = files.File("picture.png");
  const std::shared_ptr<ZgPixelBuffer> pixels = ZgPixelBuffer::Create(64, 48, 32, true);
  ASSERT_TRUE(ZhWritePng(picture, *pixels));
  ASSERT_EQ(ZcxEncryptFile(ZcString(picture.c_str()), ZcString((picture + ".zcx").c_str()), ZcString(kPassword),
                           ZcString(), ZcxFlags::Defaults()),
            ZcxStatus::kDone);
  SendText("UTpw", kPassword);
  SendText("FilA", note);
  SendText("FilB", note + ".zcx");
  const HWND editor = NativeOf("UTte");
  const HWND alerts = NativeOf("MeTe", false);
  const HWND line = NativeOf("MeTE", false);
  const HWND digest = NativeOf("UTha", false);
  const HWND view = WindowOfControl(*root, ZcFourCC("QVpr"));
  ASSERT_TRUE(editor && alerts && line && digest && view);

  const struct {
    const char* name;
    ZcID button;         // the control clicked, or kNilID for a menu item
    UINT menuItem;
    std::function<void()> before;
    const char* said;    // the message's title; null where the step says nothing
    HWND produced;       // the box it hands its result, or null
  } steps[] = {
      {"Encrypt file", ZcFourCC("UTec"), 0, [] {}, "Encryption complete - file saved", nullptr},
      {"Edit text file", ZcFourCC("UTee"), 0, [] {}, "Decryption complete", editor},
      {"Save text file", ZcFourCC("UTes"), 0, [] {}, "Encryption complete - file saved", nullptr},
      {"Decrypt file", ZcFourCC("UTdc"), 0, [&] { ASSERT_EQ(::unlink(note.c_str()), 0); }, "Decryption complete",
       nullptr},
      {"Encrypt file with Delete original", ZcFourCC("UTec"), 0,
       [&] {
         ASSERT_EQ(::unlink((note + ".zcx").c_str()), 0);
         ASSERT_TRUE(ClickControl(*root, ZcFourCC("UTdo")));
         ASSERT_TRUE(ZxDisplayWait::CaughtUp());
         s_deleteAnswered = false;
       },
       "Encryption complete - file saved", nullptr},
      {"Sha256 hash of password", ZcFourCC("UTsh"), 0, [] {}, "Sha256 hash of password", digest},
      {"Print text", kNilID, kPrintTextCommand,
       [&] {
         s_print = PrintAnswered{};
         s_print.looking = true;
       },
       "Text printed", nullptr},
      {"View image file", ZcFourCC("UTei"), 0, [&] { SendText("FilB", picture + ".zcx"); }, "Decryption complete",
       nullptr},
      {"a text of the Help menu", kNilID, kFirstHowToCommand, [] {}, nullptr, editor},
  };
  const UINT_PTR printer = SetTimer(nullptr, 0, 50, &PressPrintWithTheFileProposed);
  const UINT_PTR deleter = SetTimer(nullptr, 0, 50, &AnswerTheDeleteQuestionYes);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_NO_FATAL_FAILURE(step.before());
    const size_t said = MessageHistory().size();
    if (step.button != kNilID) {
      const RECT at = PlaceInClient(frame, NativeOf(step.button));
      if (!ZxProbe::InThePartShown(frame, at)) {
        ASSERT_TRUE(ScrolledToShow(frame, at));
      }
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    }
    const RECT before = PartShownNow();
    if (step.button != kNilID) {
      const HWND button = NativeOf(step.button);
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(frame, PlaceInClient(frame, button)); }));
    } else {
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ChooseMenuItem(frame, step.menuItem); }));
    }
    ASSERT_TRUE(PumpUntil([&] {
      return GetProgressMgr()->ReportCount() == 0 && ZxProbe::OpenBoxCount() == 0 &&
             (step.said == nullptr ||
              (MessageHistory().size() > said && MessageHistory().back().title.StdCopy() == step.said)) &&
             (step.produced == nullptr || GetWindowTextLengthA(step.produced) > 0);
    })) << "the step did not end with its message";
    if (ZxProbe::IsShown(view)) {
      ShowWindow(view, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(view); }));
    }
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    ASSERT_NO_FATAL_FAILURE(PointerOffTheForm());
    const RECT after = PartShownNow();
    std::vector<RECT> needed;
    // What the step handed a box: its first line from its start, as far as
    // the part shown reaches, and the caret there.
    RECT start{0, 0, 0, 0};
    if (step.produced != nullptr) {
      RECT area{};
      SendMessageA(step.produced, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
      POINT origin{0, 0};
      MapWindowPoints(step.produced, frame, &origin, 1);
      ZuTextInputTarget typing;
      const bool typed = GetFocus() == step.produced && ZuTextInputCaret(typing);
      const int height = typed ? typing.caret.bottom - typing.caret.top : 16;
      const RECT first{origin.x + area.left, origin.y + area.top, std::min(origin.x + area.right, after.right),
                       origin.y + area.top + height};
      EXPECT_NE(SeenAsDrawn({first}), nullptr)
          << "its first line is out of sight, the part shown at " << after.left << "," << after.top;
      if (typed && typing.caret.top == first.top) {
        EXPECT_TRUE(ZxProbe::InThePartShown(frame, typing.caret)) << "the caret is out of sight";
      }
      start = RECT{first.left, first.top, first.left + 1, first.bottom};
      // The box itself comes in whole as it takes the keyboard, where none
      // of it was in sight.
      needed.insert(needed.end(), {start, PlaceInClient(frame, step.produced)});
    }
    if (step.said != nullptr) {
      const std::vector<RECT> places{PlaceInClient(frame, alerts), PlaceInClient(frame, line)};
      // The message whole in sight where one of its places can stand whole
      // beside what the step handed a box (at 1024 x 600 at a display
      // scale of 2 no place can stand beside the digest box's start).
      bool room = false;
      for (const RECT& place : places) {
        const RECT both = step.produced == nullptr
                              ? place
                              : RECT{std::min(place.left, start.left), std::min(place.top, start.top),
                                     std::max(place.right, start.right), std::max(place.bottom, start.bottom)};
        room = room || (both.right - both.left <= after.right - after.left &&
                        both.bottom - both.top <= after.bottom - after.top);
      }
      // Only a place that shows the message whole shows it.
      const ZcMessageHistoryEntry& message = MessageHistory().back();
      const std::string wholeIn[] = {MessagePanelText(message.title, message.text, 0).StdCopy(),
                                     MessageStatusLine(message.title, message.text, 0).StdCopy()};
      ZcWin* placeWindows[] = {FindWindowBySetTextID(*root, ZcFourCC("MeTe")),
                               FindWindowBySetTextID(*root, ZcFourCC("MeTE"))};
      std::vector<RECT> whole;
      for (size_t i = 0; i < places.size(); ++i)
        if (placeWindows[i] != nullptr && ShowsWhole(*placeWindows[i], wholeIn[i])) whole.push_back(places[i]);
      const RECT* seen = room && !whole.empty() ? SeenAsDrawn(whole) : nullptr;
      EXPECT_TRUE(!room || seen != nullptr)
          << "the message is whole in sight in neither place, the part shown at " << after.left << "," << after.top
          << "; whole in " << whole.size() << " of them";
      if (seen != nullptr) needed.push_back(*seen);
    }
    // By the least move: where the form moved, something it was to show
    // stands at the edge it came in by (or the form's left edge shows).
    const auto cameInAt = [&](bool across) {
      const LONG from = across ? before.left : before.top, to = across ? after.left : after.top;
      if (from == to || (across && to == 0)) return true;
      for (const RECT& part : needed) {
        if (across && (to > from ? part.right == after.right : part.left == after.left)) return true;
        if (!across && (to > from ? part.bottom == after.bottom : part.top == after.top)) return true;
      }
      return false;
    };
    EXPECT_TRUE(cameInAt(true) && cameInAt(false))
        << "the form moved from " << before.left << "," << before.top << " to " << after.left << "," << after.top
        << ", further than what it shows needed";
  }
  KillTimer(nullptr, printer);
  KillTimer(nullptr, deleter);
  // Printed where the user saw it proposed: beside the note, named so.
  EXPECT_EQ(s_print.fileOutOfSight, "") << "the print dialog did not show the file it writes";
  EXPECT_EQ(s_print.proposed, note + ".pdf");
  EXPECT_FALSE(ZcReadTestFile(note + ".pdf").empty()) << "nothing printed beside the note";
  ZcEventQue::Get()->Send(ZcFourCC("ClTx"), nullptr, ZcPtr<ZcEventData>(), false);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
