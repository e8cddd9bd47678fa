// Every window the program opens, on each screen the display tests run
// (1280 x 1024, and the ctest entries tests_program_gtk.<screen>.scale<k>),
// under a window manager: it fits the work area and stands beside what it
// explains. A dialog (a box, a chooser, a print or page-setup dialog, About)
// comes up whole inside the work area, the buttons that answer it on the
// screen, centred on the window it was opened from as far as the work area
// allows; a control's help stands inside the work area beside the control,
// below it or, where the work area ends below, above it. Each expected
// place comes from the X server: the work area the window manager gives,
// the frames it put the windows in, a control's place on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "filetools/ZcProgramUpdate.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "platform/backend/gtk/testing/GtkPlaceProbe.h"
#include "platform/backend/gtk/testing/GtkPrintProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/mfc/AfxIds.h"
#include "platform/win32/CommDlg.h"
#include "tests/platform/gtk/OwnedWindowPlace.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace {

// The printer that writes a file, which every machine has.
constexpr char kPrintToFile[] = "Print to File";

std::string PlaceText(const RECT& r) {
  std::ostringstream text;
  text << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
  return text.str();
}

bool Holds(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Where a dialog stood on the screen, in the X server's pixels: its frame,
// the buttons that answer it, the frame of the window it was opened from
// (which it stood over) and the work area.
struct Standing {
  bool over = false;  // it stood over the window it was opened from
  RECT frame{0, 0, 0, 0};
  RECT buttons{0, 0, 0, 0};
  RECT from{0, 0, 0, 0};
  RECT work{0, 0, 0, 0};
};

// Where the window manager centres a frame of the size of `frame` on
// `over`, as far as the work area holds it.
POINT CentredInside(const RECT& over, const RECT& frame, const RECT& work) {
  const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
  return POINT{
      std::clamp<LONG>((over.left + over.right - width) / 2, work.left, std::max(work.left, work.right - width)),
      std::clamp<LONG>((over.top + over.bottom - height) / 2, work.top, std::max(work.top, work.bottom - height))};
}

// Inside the work area whole, its buttons too, over the window it was
// opened from and centred on it (give or take the title bar), where it was
// opened from one.
bool StandsAsTheUserNeedsIt(const Standing& s, int scale) {
  const POINT centred = CentredInside(s.from, s.frame, s.work);
  const bool fromAWindow = s.from.right > s.from.left;
  const bool centredOnIt =
      std::abs(s.frame.left - centred.x) <= 8 * scale && std::abs(s.frame.top - centred.y) <= 24 * scale;
  return s.over && s.frame.right > s.frame.left && s.buttons.right > s.buttons.left && Holds(s.work, s.frame) &&
         Holds(s.frame, s.buttons) && (!fromAWindow || centredOnIt);
}

std::string Described(const Standing& s) {
  std::ostringstream text;
  text << "its frame at " << PlaceText(s.frame) << ", its buttons at " << PlaceText(s.buttons)
       << (s.over ? ", over" : ", not over") << " the window it was opened from, framed at " << PlaceText(s.from)
       << "; the work area " << PlaceText(s.work);
  return text.str();
}

// A dialog, or the window of the layer the program runs as one (About), as
// the look inside its modal loop found it once it was on the screen; and
// the chooser GTK opens over a print dialog for the file Print to File
// writes, where asked.
struct DialogPlaced {
  bool looking = false;
  int scale = 1;            // the display's
  HWND from = nullptr;      // the window it was opened from; none for one standing on its own
  int answer = 0;           // the button pressed; 0: closed as the window manager closes it
  bool chooserOverIt = false;
  bool seen = false;        // it came on the screen
  bool placed = false;      // as the user needs it
  bool chooserPlaced = false;
  std::string fileOutOfSight;  // the print dialog's, of the file Print to File writes: why
  bool closed = false;
  Standing dialog;
  Standing chooser;
};
DialogPlaced s_placed;

// The place of the OK button of a dialog window of the layer, in the X
// server's pixels.
RECT ButtonOnX(HWND dialog) {
  const HWND button = GetDlgItem(dialog, IDOK);
  if (button == nullptr) return RECT{0, 0, 0, 0};
  RECT at{};
  GetWindowRect(button, &at);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
  const RECT shown = ZxProbe::OnScreen(dialog, at);
  const int scale = std::max(1, ZxProbe::ScaleFactor(dialog));
  return RECT{shown.left * scale, shown.top * scale, shown.right * scale, shown.bottom * scale};
}

// GTK's chooser of the file Print to File writes, opened over the print
// dialog open now: as the user needs it, and closed again. Before, the
// file Print to File writes stands in sight in the dialog (where the work
// area is too small for the dialog, its content scrolls, and a dialog that
// showed only the list of printers and its buttons would have Print write
// a file the user never saw): `outOfSight` says why not, judged once the
// dialog has caught up.
bool ThePrintersChooserStandsAsTheUserNeedsIt(Standing& s, int scale, std::string& outOfSight) {
  using ZxPlaceProbe::Which;
  outOfSight = ZxDisplayWait::Until([] { return ZxPrintProbe::SelectPrinter(kPrintToFile); })
                   ? ZxPrintProbe::WhyTheOutputFileIsOutOfSight()
                   : "no printer Print to File in the print dialog";
  const bool placed = ZxDisplayWait::Until([] { return ZxPrintProbe::OpenOutputFileChooser(); }) &&
                      ZxDisplayWait::Until([&] {
                        s.over = true;  // GTK's own, over the print dialog
                        s.frame = ZxPlaceProbe::OpenDialogFrameOnX(Which::GtksOwnOverIt);
                        s.buttons = ZxPlaceProbe::OpenDialogButtonsOnX(Which::GtksOwnOverIt);
                        s.from = ZxPlaceProbe::OpenDialogFrameOnX();
                        s.work = ZxPlaceProbe::WorkAreaOnX();
                        return ZxPlaceProbe::OpenDialogOnTheScreen(Which::GtksOwnOverIt) &&
                               StandsAsTheUserNeedsIt(s, scale);
                      });
  ZxPlaceProbe::CloseGtksOwnDialog();
  return ZxDisplayWait::Until([] { return !ZxPlaceProbe::OpenDialogOnTheScreen(Which::GtksOwnOverIt); }) && placed;
}

// Runs inside the dialog's modal loop: once a dialog is on the screen, waits
// until it stands as the user needs it, notes where it stood, and answers it.
void CALLBACK LookWhereTheDialogStands(HWND, UINT, UINT_PTR, DWORD) {
  DialogPlaced& d = s_placed;
  if (d.seen || !d.looking) return;
  const bool fromGtk = ZxProbe::OpenBoxCount() > 0;
  const HWND layer = fromGtk ? nullptr : LayerDialogOver(d.from);
  if (!fromGtk && layer == nullptr) return;
  d.seen = true;
  const int scale = d.scale;
  Standing& s = d.dialog;
  d.placed = ZxDisplayWait::Until([&] {
    const bool onScreen = fromGtk ? ZxPlaceProbe::OpenDialogOnTheScreen() : OnTheScreen(layer);
    s.over = (fromGtk ? ZxProbe::OpenDialogOwner() : GetWindow(layer, GW_OWNER)) == d.from;
    s.frame = fromGtk ? ZxPlaceProbe::OpenDialogFrameOnX() : ZxProbe::FrameOnX(layer);
    s.buttons = fromGtk ? ZxPlaceProbe::OpenDialogButtonsOnX() : ButtonOnX(layer);
    s.from = d.from != nullptr ? ZxProbe::FrameOnX(d.from) : RECT{0, 0, 0, 0};
    s.work = ZxPlaceProbe::WorkAreaOnX();
    return onScreen && StandsAsTheUserNeedsIt(s, scale);
  });
  if (d.chooserOverIt)
    d.chooserPlaced = ThePrintersChooserStandsAsTheUserNeedsIt(d.chooser, scale, d.fileOutOfSight);
  if (fromGtk) {
    if (d.answer != 0) ZxProbe::PressBoxButton(d.answer);
    else ZxProbe::CloseBoxFromDisplay();
  } else {
    ZxProbe::CloseFromDisplay(layer);
  }
  d.closed = true;
}

class WindowsInsideTheScreenTest : public ManagedProgramTest {
 protected:
  // From now on the next dialog opened from `from` is looked at where it
  // stands, and answered with `answer` (0: closed as the window manager
  // closes it); the timer that looks, for KillTimer.
  UINT_PTR LookForTheDialog(HWND from, bool chooserOverIt, int answer) {
    s_placed = DialogPlaced{};
    s_placed.looking = true;
    s_placed.scale = std::max(1, ZxProbe::ScaleFactor(frame));
    s_placed.from = from;
    s_placed.chooserOverIt = chooserOverIt;
    s_placed.answer = answer;
    return SetTimer(nullptr, 0, 50, &LookWhereTheDialogStands);
  }

  // Opens a dialog with `open` from `from`, and closes it again once it was
  // seen standing as the user needs it; false where it was not.
  testing::AssertionResult OpensPlaced(HWND from, const std::function<bool()>& open, bool chooserOverIt) {
    const UINT_PTR timer = LookForTheDialog(from, chooserOverIt, 0);
    // A wait that gave up inside the dialog's loop ended it with a quit,
    // taken here: the next dialog would end as it opened.
    bool quit = false;
    const bool opened = ZxDisplayWait::Until(open, &quit);
    const bool closed = opened && ZxDisplayWait::Until([] {
      return s_placed.closed && ZxProbe::OpenBoxCount() == 0 && LayerDialogOver(s_placed.from) == nullptr;
    }, &quit);
    KillTimer(nullptr, timer);
    s_placed.looking = false;
    if (!opened) return testing::AssertionFailure() << "it did not open";
    if (!s_placed.seen || !closed) return testing::AssertionFailure() << "it did not come, or did not go";
    if (!s_placed.placed) return testing::AssertionFailure() << Described(s_placed.dialog);
    if (chooserOverIt && !s_placed.fileOutOfSight.empty())
      return testing::AssertionFailure() << "Print to File: " << s_placed.fileOutOfSight;
    if (chooserOverIt && !s_placed.chooserPlaced)
      return testing::AssertionFailure() << "the chooser of the file it prints to: " << Described(s_placed.chooser);
    return testing::AssertionSuccess();
  }
};

// Program Update, the program's own window opened from the main window's
// menu, opens centred on the main window as About does (rather than at its
// layout's place, below and left of the middle), inside the work area with
// its OK button, the main window where it started and moved across the work
// area.
TEST_F(WindowsInsideTheScreenTest, ProgramUpdateOpensCentredOnTheMainWindow) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  const HWND update = WindowOfControl(*root, kUpdateRunCode);
  ZcWin* ok = FindWindowByEvent(*root, ZcFourCC("PPok"));
  ASSERT_TRUE(update != nullptr && ok && ok->NativeWindow());
  const int scale = std::max(1, ZxProbe::ScaleFactor(frame));
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "the main window moved" : "the main window where it started");
    if (moved) {
      // Across by the room the work area leaves it, where it leaves any: a
      // window as wide as the work area stays where it is.
      const RECT placed = ZxProbe::FrameOnX(frame), work = ZxPlaceProbe::WorkAreaOnX();
      const LONG room = (work.right - work.left) - (placed.right - placed.left);
      if (room < 8 * scale) continue;
      const LONG to = placed.left - work.left > room / 2 ? work.left : work.right - (placed.right - placed.left);
      RECT at{};
      GetWindowRect(frame, &at);
      SetWindowPos(frame, nullptr, at.left + (to - placed.left) / scale, at.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ASSERT_TRUE(PumpUntil([&] { return std::abs(ZxProbe::FrameOnX(frame).left - to) <= scale; }))
          << "the main window stayed at " << placed.left << ", not moved to " << to;
    }
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::ChooseMenuItem(frame, 32150); }));  // Help, "Update program..."
    Standing s;
    EXPECT_TRUE(PumpUntil([&] {
      RECT button{};
      GetWindowRect(ok->NativeWindow(), &button);
      MapWindowPoints(nullptr, update, reinterpret_cast<POINT*>(&button), 2);
      const RECT shown = ZxProbe::OnScreen(update, button);
      s.over = GetWindow(update, GW_OWNER) == frame;
      s.frame = ZxProbe::FrameOnX(update);
      s.buttons = RECT{shown.left * scale, shown.top * scale, shown.right * scale, shown.bottom * scale};
      s.from = ZxProbe::FrameOnX(frame);
      s.work = ZxPlaceProbe::WorkAreaOnX();
      return OnTheScreen(update) && StandsAsTheUserNeedsIt(s, scale);
    })) << Described(s);
    ShowWindow(update, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(update); }));
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// Each dialog the program opens, opened as the user opens it: from the main
// window, the choosers of its "Select file" buttons and of "Sha256 hash of
// file", the print dialog of "Print text..." and the chooser it opens for
// the file Print to File writes (GTK's own), the page-setup dialog and
// About; from Program Update, its folder chooser; from the Image View, its
// print dialog; a chooser that a part of the program without a window
// opens, standing on its own; and the question the main window's close
// asks about the editor's unsaved text.
TEST_F(WindowsInsideTheScreenTest, EachDialogOpensInsideTheWorkAreaCentredOnItsWindow) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ZcEventQue::Get()->Send(ZcFourCC("UTte"), nullptr, ZcMake<ZcStringEventData>(ZcString("notes not saved")), false);
  const HWND update = WindowOfControl(*root, kUpdateRunCode);
  const HWND view = WindowOfControl(*root, ZcFourCC("QVpr"));
  ASSERT_TRUE(update != nullptr && view != nullptr);
  const struct {
    const char* name;
    HWND from;
    std::function<bool()> open;
    bool chooserOverIt;  // the chooser of the file Print to File writes, opened from it
  } cases[] = {
      {"the chooser of the original file", frame, [this] { return ClickControl(*root, ZcFourCC("SFiA")); }, false},
      {"the chooser of the encrypted file", frame, [this] { return ClickControl(*root, ZcFourCC("SFiB")); }, false},
      {"the chooser of the file to hash", frame, [this] { return ClickControl(*root, ZcFourCC("UThf")); }, false},
      {"the print dialog of the text", frame, [this] { return ZxProbe::ChooseMenuItem(frame, 32126); }, true},
      {"the page-setup dialog", frame,
       [] {
         ZcEventQue::Get()->Send(ZcFourCC("PTse"), nullptr, ZcPtr<ZcEventData>(), false);
         return true;
       },
       false},
      {"About", frame, [this] { return ZxProbe::ChooseMenuItem(frame, ID_APP_ABOUT); }, false},
      {"Program Update's folder chooser", update,
       [this, update] {
         return ZxProbe::ChooseMenuItem(frame, 32150) && PumpUntil([update] { return OnTheScreen(update); }) &&
                ClickControl(*root, kUpdateChooseFolderCode);
       },
       false},
      {"the Image View's print dialog", view,
       [this, view] {
         return ShowPicture(320, 240, RGB(40, 160, 40)) && PumpUntil([view] { return OnTheScreen(view); }) &&
                ClickControl(*root, ZcFourCC("QVpr"));
       },
       false},
      {"a chooser standing on its own", nullptr,
       [] {
         // As a part of the program without a window of its own asks.
         char chosen[512] = {};
         OPENFILENAMEA request{};
         request.lStructSize = sizeof request;
         request.lpstrFile = chosen;
         request.nMaxFile = sizeof chosen;
         request.Flags = OFN_FILEMUSTEXIST;
         GetOpenFileNameA(&request);
         return true;
       },
       false},
      {"the question about the unsaved text", frame, [this] { return ZxProbe::CloseFromDisplay(frame); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(OpensPlaced(c.from, c.open, c.chooserOverIt));
    if (c.from != nullptr && c.from != frame) {
      ShowWindow(c.from, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(c.from); }));
    }
  }
  // Closed from the display the question kept the program running.
  ASSERT_TRUE(IsWindow(frame));
  const UINT_PTR timer = LookForTheDialog(frame, false, IDNO);
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
  KillTimer(nullptr, timer);
}

// --- Helps ---------------------------------------------------------------

// The window of the layout below `window` whose help is `help`.
ZcWin* WindowWithHelp(ZcWin& window, const char* help) {
  if (window.PopupHelp().Value().StdCopy() == help) return &window;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (ZcWin* found = child ? WindowWithHelp(*child, help) : nullptr) return found;
  }
  return nullptr;
}

// A window's place in its top-level window's client area.
RECT InItsTopLevel(ZcWin& window) {
  const HWND native = window.NativeWindow();
  RECT at{};
  GetWindowRect(native, &at);
  MapWindowPoints(nullptr, GetAncestor(native, GA_ROOT), reinterpret_cast<POINT*>(&at), 2);
  return at;
}

// The window of the layout below `window` that holds others under the
// heading `text`.
ZcWin* SectionTitled(ZcWin& window, const char* text) {
  if (window.Text().Value().StdCopy() == text && !window.ChildWindows().List().empty()) return &window;
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List()) {
    if (ZcWin* found = child ? SectionTitled(*child, text) : nullptr) return found;
  }
  return nullptr;
}

// A section's heading, in its top-level window's client area: the part of
// the section above its first window.
RECT HeadingOf(ZcWin& section) {
  RECT heading = InItsTopLevel(section);
  LONG first = heading.bottom;
  for (const ZcPtr<ZcWin>& child : section.ChildWindows().List())
    if (child && child->NativeWindow()) first = std::min(first, InItsTopLevel(*child).top);
  heading.bottom = first;
  return heading;
}

// How far a help stands from what it explains, and how far from a resting
// pointer a window is explained whole: a taller one (a panel, a text of
// several lines) is explained where the pointer rests on it.
constexpr LONG kHelpGap = 12;
constexpr LONG kPointerReach = 32;
// How far short of the edge of what a window shows a control is scrolled
// (a scroll bar's breadth), and how far off at a display scale of 2 a place
// in the display's units may be (WithinRounding).
constexpr LONG kBarBreadth = 16;
constexpr LONG kRoundingAllowed = 1;

// Where the window shows a help once the pointer rests on a control at
// `rest` (in the top-level window's client area), as the screen has them.
struct HelpPlaced {
  RECT help{0, 0, 0, 0};       // the help
  RECT explained{0, 0, 0, 0};  // what it explains: the control, or its part at the pointer
  RECT work{0, 0, 0, 0};
};

// Whether `at` is `wanted`, or half a pixel of the display's before it: at
// a display scale of 2 a window whose origin falls on an odd pixel of the
// screen's is measured in the display's units that much off.
bool WithinRounding(LONG at, LONG wanted) { return at <= wanted && at >= wanted - kRoundingAllowed; }

// The help stands inside the work area, 12 below what it explains, or 12
// above it where the work area ends below; across from the middle of what
// it explains, or back from the work area's right edge where it would pass
// it.
bool HelpStandsBeside(const HelpPlaced& h) {
  const LONG height = h.help.bottom - h.help.top, width = h.help.right - h.help.left;
  const bool roomBelow = h.explained.bottom + kHelpGap + height <= h.work.bottom;
  const LONG middle = h.explained.left + (h.explained.right - h.explained.left) / 2;
  const bool across = middle + width <= h.work.right ? WithinRounding(h.help.left, middle)
                                                     : h.help.right == h.work.right;
  const bool down = roomBelow ? WithinRounding(h.help.top, h.explained.bottom + kHelpGap)
                              : WithinRounding(h.help.bottom, h.explained.top - kHelpGap);
  return width > 0 && Holds(h.work, h.help) && across && down;
}

std::string Described(const HelpPlaced& h) {
  return "the help at " + PlaceText(h.help) + ", what it explains at " + PlaceText(h.explained) + ", the work area " +
         PlaceText(h.work);
}

// Each control's help where the screen ends beside it, in each of the
// program's windows: a control at the right edge of what the window shows
// ("View image file" in the main window, the picture's resolution in the
// Image View), one at its bottom edge ("Sha256 hash of text", Program
// Update's OK), and windows larger than the pointer's reach, explained
// where the pointer rests on them: the panel of the program's messages
// (whose help 12 below its bottom edge covered the "Keys" heading) and its
// message icon.
TEST_F(WindowsInsideTheScreenTest, EachHelpStandsInsideTheWorkAreaBesideWhatItExplains) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  ProgramWindows windows;
  ASSERT_TRUE(FoundProgramWindows(*root, windows));
  const HWND help = windows.help, update = windows.update, view = windows.view;
  enum class Edge { None, Right, Bottom };
  const struct {
    const char* name;
    HWND window;
    std::function<bool()> show;
    const char* help;
    Edge edge;          // the edge of the part shown the control is scrolled to
    POINT rest;         // where the pointer rests on it, from its top-left; -1: its middle
    const char* clear;  // the window whose heading the help leaves in sight
  } cases[] = {
      {"the messages panel", frame, [] { return true; }, "Messages of the program", Edge::None, {62, 8}, "Keys"},
      {"View image file", frame, [] { return true; }, "Decrypt an image file and view it", Edge::Right, {-1, -1},
       nullptr},
      {"Sha256 hash of text", frame, [] { return true; }, "Sha256 hash of the text in the editor", Edge::Bottom,
       {-1, -1}, nullptr},
      {"the message icon", frame, [] { return true; }, "Click to clear the message", Edge::None, {-1, -1}, nullptr},
      {"Program Update's OK", update, [this] { return ZxProbe::ChooseMenuItem(frame, 32150); }, "Close this window",
       Edge::Bottom, {-1, -1}, nullptr},
      {"the Image View's Close", view, [] { return ShowPicture(320, 240, RGB(40, 160, 40)); },
       "Close the Image View", Edge::Bottom, {-1, -1}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PumpUntil(c.show));
    ASSERT_TRUE(PumpUntil([&] { return OnTheScreen(c.window) && ActiveWithTheKeyboardInSight(c.window); }));
    ZcWin* control = WindowWithHelp(*root, c.help);
    ASSERT_TRUE(control && control->NativeWindow());
    const RECT at = InItsTopLevel(*control);
    const SIZE shown = ZxProbe::ClientPartShown(c.window);
    // Short of the edge by a scroll bar's breadth, which GTK lays over the
    // part shown as the pointer comes near it.
    const POINT scroll = c.edge == Edge::Right    ? POINT{at.right + kBarBreadth - shown.cx, at.top}
                         : c.edge == Edge::Bottom ? POINT{at.left, at.bottom + kBarBreadth - shown.cy}
                                                  : POINT{0, 0};
    ASSERT_TRUE(ZxProbe::ScrollClientTo(c.window, std::max<LONG>(0, scroll.x), std::max<LONG>(0, scroll.y)));
    const POINT rest{c.rest.x < 0 ? (at.left + at.right) / 2 : at.left + c.rest.x,
                     c.rest.y < 0 ? (at.top + at.bottom) / 2 : at.top + c.rest.y};
    const RECT under{rest.x, rest.y, rest.x + 1, rest.y + 1};
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::InThePartShown(c.window, under); }));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::MovePointer(c.window, rest.x, rest.y); }));
    ASSERT_TRUE(PumpUntil([&] { return ZcWin::HoveredWindow() == control && ZxProbe::IsShown(help); }))
        << "the help did not come; the pointer is over "
        << (ZcWin::HoveredWindow() ? ZcWin::HoveredWindow()->PopupHelp().Value().StdCopy() : std::string("nothing"));
    HelpPlaced placed;
    EXPECT_TRUE(PumpUntil([&] {
      const int scale = std::max(1, ZxProbe::ScaleFactor(help));
      const RECT onX = ZxProbe::GeometryOnX(help);
      placed.help = RECT{onX.left / scale, onX.top / scale, onX.right / scale, onX.bottom / scale};
      placed.work = ZxProbe::WorkArea();
      placed.explained = ZxProbe::OnScreen(c.window, at);
      const RECT pointer = ZxProbe::OnScreen(c.window, RECT{rest.x, rest.y, rest.x, rest.y});
      if (placed.explained.bottom - placed.explained.top > kPointerReach) {
        RECT& e = placed.explained;
        e = RECT{std::max(e.left, pointer.left - kPointerReach / 2), std::max(e.top, pointer.top - kPointerReach / 2),
                 std::min(e.right, pointer.left + kPointerReach / 2),
                 std::min(e.bottom, pointer.top + kPointerReach / 2)};
      }
      return HelpStandsBeside(placed);
    })) << Described(placed);
    if (c.clear != nullptr) {
      ZcWin* section = SectionTitled(*root, c.clear);
      ASSERT_TRUE(section && section->NativeWindow());
      const RECT heading = ZxProbe::OnScreen(c.window, HeadingOf(*section));
      const bool apart = heading.right <= placed.help.left || placed.help.right <= heading.left ||
                         heading.bottom <= placed.help.top || placed.help.bottom <= heading.top;
      EXPECT_TRUE(apart)
          << "the help at " << PlaceText(placed.help) << " covers the heading \"" << c.clear << "\" at "
          << PlaceText(heading);
    }
    ASSERT_TRUE(RestPointerOnTitleBar(c.window));
    ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::IsShown(help); }));
    ASSERT_TRUE(ZxProbe::ScrollClientTo(c.window, 0, 0));
    if (c.window != frame) {
      ShowWindow(c.window, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !ZxProbe::MappedOnTheDisplay(c.window); }));
    }
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
