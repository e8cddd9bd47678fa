#pragma once
// What the GTK display shows, and the user's actions on it, for tests and
// screenshots: titles, menu bars and check marks as GTK has them, choosing a
// menu item or closing a window as a user would, answering an open box,
// saving the screen as a PNG file. The user's clicks and keys are
// GtkInputProbe.h's, the keyboards of other countries GtkKeyboardProbe.h's.
// No GTK header is needed to use it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/gtk/testing/GtkInputProbe.h"
#include "platform/backend/gtk/testing/GtkKeyboardProbe.h"
#include "platform/win32/User32.h"

namespace ZxProbe {

bool IsShown(HWND topLevel);
// Whether the X server has put the window on the screen (its map has come
// back), as another program sees it; IsShown is GTK's word, given at once.
bool MappedOnTheDisplay(HWND topLevel);
// Whether a window manager's frame holds the window on the X server now: it
// takes a window in as the window comes on the screen, and lets it go
// (back on the root, where the frame stood) some time after it left.
bool InAFrameOnTheDisplay(HWND topLevel);
std::string Title(HWND topLevel);
// The labels of the menu bar's menus as GTK shows them ("_File").
std::vector<std::string> MenuBarLabels(HWND topLevel);
// 1 checked, 0 unchecked, -1 when the item is not a check item (or unknown).
int CheckState(HWND topLevel, UINT id);
// Activates the item of that command id as a click on it would.
bool ChooseMenuItem(HWND topLevel, UINT id);
// The id of the item highlighted in an open menu of the window (as the keys
// move through it); 0 when no menu is open or nothing is highlighted.
UINT SelectedMenuItem(HWND topLevel);
// Asks for the window to close, as the window manager's close button does.
bool CloseFromDisplay(HWND topLevel);
// Resizes the GTK window's content (menu bar and drawing area) as a user
// dragging its border would; GTK holds it within the minimum size.
bool ResizeFromDisplay(HWND topLevel, int width, int height);
// Moves the GTK window as a user dragging its caption would.
bool MoveFromDisplay(HWND topLevel, int x, int y);
// The drawing area's size (the layer's client area, whatever part of it the
// window shows) and the smallest part of it GTK lets the user show.
SIZE ClientSizeShown(HWND topLevel);
SIZE MinimumClientSize(HWND topLevel);
// The part of the client area the window shows (all of it but where the
// work area cannot hold it), and scrolling that part to start at a point of
// the client area, as the window's scroll bars do.
SIZE ClientPartShown(HWND topLevel);
bool ScrollClientTo(HWND topLevel, int x, int y);
// Where the part shown starts in the client area (the window's scroll).
POINT ClientScrolledTo(HWND topLevel);
// Whether a rectangle of the client area lies whole in the part the window
// shows, scrolled as it is; and where the display shows that rectangle on
// the screen now (in its units, which a display scale divides).
bool InThePartShown(HWND topLevel, const RECT& inClient);
RECT OnScreen(HWND topLevel, const RECT& inClient);
// Whether the window has brought the control that has the keyboard into
// sight (it follows the focus once for each control, once it shows its
// client area at the layer's size): a scroll made before would be undone.
bool FocusBroughtIntoSight(HWND topLevel);
// Times the window's content has been drawn.
int DrawCount(HWND topLevel);
// The frames GTK has painted the window in (its frame clock's count): one
// more once a change has reached the screen, where GTK may have drawn the
// content before (a scroll within what its viewport keeps drawn).
int64_t FramesPainted(HWND topLevel);
// The size of the icon GTK shows for the window (0 x 0 without one).
SIZE IconSize(HWND topLevel);
// The text of the desktop's clipboard, as another program would read it;
// and of its primary selection (what a middle click pastes).
std::string ClipboardText();
std::string PrimarySelectionText();
// What the window's input method is told of the text box that has the
// keyboard: 1 a password (the password purpose, no spelling check: nothing
// to learn or suggest), 0 free text; -1 while no box of the window has it.
int InputMethodSeesAPassword(HWND topLevel);
// Puts a text on the desktop's clipboard as another program copying it
// would: another client of the X server owns the clipboard and answers for
// it until something else is copied. False when that client cannot start.
bool SetClipboardTextAsAnotherProgram(const std::string& text);
// The same for the primary selection: another program has selected a text,
// which a middle click pastes.
bool SetPrimarySelectionAsAnotherProgram(const std::string& text);
// Another program reads a selection ("clipboard" or "primary") in a target
// ("UTF8_STRING", "text/plain;charset=utf-8"): xclip -o, as a user runs it.
// Started at once; its answer comes while the program's messages are
// pumped: ReadByXclip is -1 while xclip runs, then 1 with the bytes it
// printed, 0 where it failed (nothing offered) or never started.
bool StartReadingWithXclip(const std::string& selection, const std::string& target);
int ReadByXclip(std::string& bytes);
// A clipboard manager of the desktop, run by another client of the X
// server while it lives (StartClipboardManager to StopClipboardManager):
// it owns the CLIPBOARD_MANAGER selection, and counts the offers to keep
// the clipboard after its owner ends (SAVE_TARGETS), each answered as
// taken. False when it cannot start.
bool StartClipboardManager();
void StopClipboardManager();
int ClipboardManagerKeepOffers();
// What the manager reads of the clipboard, as it reads what it keeps: the
// names of the targets the clipboard's owner offers, and the bytes of
// `target`. Asked at once; answered while the owner's messages are pumped:
// ClipboardReadByManager is false until both answers came.
bool StartReadingClipboardAsManager(const std::string& target);
bool ClipboardReadByManager(std::vector<std::string>& targets, std::string& value);
// What GTK does for the clipboard as its main loop or application ends:
// offers the desktop's clipboard manager to keep it, when its owner said it
// may be kept (gtk_clipboard_store); returns once the manager answered, or
// at once when nothing is offered.
void OfferClipboardToKeep();

// The file GTK keeps the desktop's list of recently used files in for this
// process: recently-used.xbel in the user's data folder as GLib found it
// when first asked (XDG_DATA_HOME, else ~/.local/share).
std::string RecentlyUsedListPath();
// GTK takes the step that would write a change of that list (its
// "changed") a moment after the change: from WatchRecentlyUsedChanges on,
// whether it has taken it for every change it holds (as many files held as
// when it last took it).
void WatchRecentlyUsedChanges();
bool RecentlyUsedChangesTold();

// The local paths the display takes from a dragged "text/uri-list" (lines
// separated by CR LF, '#' lines are comments), in order.
std::vector<std::string> LocalPathsOfUriList(const std::string& text);

// Another program (a client of its own on the X server) drags a
// "text/uri-list" onto the top-level window, to a point of its client area,
// and drops it there if the window says it takes it, else leaves. Answers
// at once; the outcome comes while the window's messages are pumped: -1
// still going, 0 refused (left), 1 dropped and the window finished it
// successfully, 2 dropped and the window reported failure, 3 the window did
// not answer within the waits' limit.
bool StartDragFromAnotherProgram(HWND topLevel, int x, int y, const std::string& uriList);
int DragFromAnotherProgramOutcome();

// A GTK widget that offers a local file to drag, as a file manager's list
// does: a small window of its own (no window of the layer) at a place of the
// screen (root coordinates). The user drags from its centre with real
// pointer input (ButtonOnScreen, MovePointerOnScreen); GTK runs the drag.
// Shown: mapped on screen. Outcome: -1 no drag ended yet, 0 refused (no
// window took the drop), 1 dropped and taken.
bool ShowGtkDragSource(const std::string& path, int x, int y);
bool GtkDragSourceShown();
POINT GtkDragSourceCentre();
int GtkDragSourceOutcome();
void CloseGtkDragSource();

// The innermost open box or dialog: how many are open, its title and text,
// pressing one of its buttons (by the id it answers with), and asking it to
// close as the window manager's close button (or Alt+F4) does.
int OpenBoxCount();
std::string OpenBoxTitle();
std::string OpenBoxText();
bool PressBoxButton(int id);
bool CloseBoxFromDisplay();
// Destroys the innermost open box or dialog's X window through a connection
// of its own to the X server, as another program (or a window manager that
// crashed) can; false while there is none or it has no X window yet.
bool DestroyOpenDialogFromAnotherClient();
// The same, unmapping it: the box is taken off the screen, where nobody can
// answer it.
bool UnmapOpenDialogFromAnotherClient();


// The frame's drawing area as the X server shows it now (whatever covers
// it included): RGBA bytes, row after row. Empty when it is not on screen,
// or until the screen shows all the window has drawn (a part another window
// has just left, drawn again).
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
Capture CaptureClientArea(HWND topLevel);
// Whether the window is on the screen and the screen shows all it drew:
// the X server has done all it was asked, no event waits unread and GTK
// has nothing left to draw in the window (what a capture waits for).
bool ShowsAllItDrew(HWND topLevel);
// What the screen shows of the part of the client area the window shows now
// (ClientPartShown, scrolled as it is), in the X server's own pixels, which
// a display scale multiplies. Empty when it is not on screen, while
// another window (a pop-up's help, one leaving the screen) stands over it,
// or until the screen shows all the window has drawn.
Capture CapturePartShown(HWND topLevel);
// The same whatever the program has yet to draw there: what the user sees
// while the program is busy, looked at from inside a step that blocks.
Capture CapturePartShownAsItIs(HWND topLevel);

// The open file chooser (the innermost open dialog, when it is one, or the
// chooser of the file Print to File writes, which GTK shows over it) given
// the X keyboard focus, as a window manager would once it is on screen;
// false while there is none or it is not mapped yet. And the text of its
// location entry (Ctrl+L shows it); empty when there is none.
bool FocusOpenChooser();
std::string ChooserLocationText();
// The top-level window the open chooser stands over (GTK's transient-for);
// null when none is open or it stands over no window of ours.
HWND OpenChooserOwner();
// The same for the innermost open dialog of any kind (a box, a chooser, a
// print dialog), and that dialog given the X keyboard focus; false while
// there is none or it is not mapped yet.
HWND OpenDialogOwner();
bool FocusOpenDialog();

// Where the X server has a top-level window (root coordinates, the window
// itself without the desktop's decorations), and where it has the window's
// drawing area, which shows the layer's client area.
RECT GeometryOnX(HWND topLevel);
POINT ClientOriginOnX(HWND topLevel);
// Where the X server has the window manager's frame around a top-level
// window (the window itself where none holds it): empty without a window.
RECT FrameOnX(HWND topLevel);
// The same for the innermost open box or dialog.
RECT OpenDialogOnX();
// The top-level window of ours that holds an X window (the window itself or
// one inside it); null where none does, or the window has gone from the
// server meanwhile. And the X window of another program, made and destroyed
// again: gone.
HWND TopLevelHolding(unsigned long xWindow);
unsigned long AnXWindowGone();
// Another client of the X server unmaps the top-level window (as a window
// manager hiding it would), which ends any pointer grab it holds; maps it
// again; destroys its X window; or moves it to a point of the root (in
// the X server's pixels), as a window manager letting a window go puts it
// where its frame stood.
bool UnmapFromAnotherProgram(HWND topLevel);
bool MapFromAnotherProgram(HWND topLevel);
bool DestroyFromAnotherProgram(HWND topLevel);
bool MoveFromAnotherProgram(HWND topLevel, int x, int y);
// Another client tells the top-level window where it stands now, as a
// window manager does when it did not move it (a configure event of its
// own, in root coordinates).
bool TellPlaceFromAnotherProgram(HWND topLevel);
// Whether the display holds a window (a GTK window, shown or not) for a
// top-level window of the layer now: not after another program destroyed
// its window, until the layer shows or changes the window again.
bool HasDisplayWindow(HWND topLevel);
// What GLib, GDK and GTK warn of or call critical from now on (their
// messages, as standard error would show them), until asked again; the
// messages are still written as before.
void CollectToolkitWarnings();
std::vector<std::string> ToolkitWarnings();
// Another program's watch over the screen: from WatchWindowsPutOnScreen on
// (called again, from then on), how many top-level windows the X server has
// put on the screen (mapped), as it told that program. A window the program
// shows again after it was destroyed from outside counts, as a new window.
bool WatchWindowsPutOnScreen();
int WindowsPutOnScreen();
// GTK draws the whole top-level window, or the innermost open dialog, at
// once, as its frame clock would, before anything more is read from the
// display.
bool DrawNow(HWND topLevel);
bool DrawOpenDialogNow();
// Whether GTK holds the top-level window's drawing now, where a draw at
// once leaves what it was asked to draw undrawn: its new size is on its
// way to the window manager, whose answer it waits for.
bool DrawingHeld(HWND topLevel);
// Whether the new size the layer last asked for the top-level window is
// still on its way: GTK has not read the window manager's answer giving it
// (a busy manager's came only after the program's wait for it had given
// up, where it has not by the time the program goes on).
bool NewSizeOnItsWay(HWND topLevel);
// Whether GDK's error handling still hears of an X error that no window
// destroyed from outside explains: the free of a pixmap never made.
bool GdkHearsAnErrorOfItsOwn();
// Whether a pop-up holds the pointer grab on the X server now (it is taken
// once the pop-up is on screen).
bool PointerGrabbed();

// A window manager (openbox) on the test's X server, its files kept under
// `home`: false when it cannot be started or had not taken the screen by
// the waits' limit (ZxDisplayWait). It manages the windows shown from then
// on, and those shown before. Stopping it waits for it to end.
bool StartWindowManager(const std::string& home);
void StopWindowManager();
// The window manager held still (it takes no request until let go again),
// as a busy machine may hold it; false without one.
bool HoldWindowManager(bool held);
// What the window manager's process stands in now, as the kernel has it,
// for a wait that gave up on its answer: "running", "asleep", "stopped",
// "gone", or "none started".
std::string WindowManagerProcessState();
// The window manager held still until the program waits for it: once the
// innermost open dialog has left the screen and the program's thread (the
// caller's) sleeps between its looks at the dialog's frame, it goes on, as
// a busy manager comes to the dialog a moment late; held for good where
// the program does not wait. False where no manager runs or no dialog is
// on the screen. HoldWindowManager(false) and StopWindowManager let it go
// in any case.
bool HoldWindowManagerUntilAwaited();
// Whether the window manager's frame of the dialog HoldWindowManagerUntilAwaited
// was last asked for is still on the screen: once the program's own wait
// for it has ended, it is where a busy manager came to the dialog only
// after that wait had given up.
bool AwaitedFrameShown();
// The window manager held still (or kept so) until the program's thread
// (the caller's) sleeps, as where it waits for the manager's answer; false
// where no manager runs. Let go as above in any case.
bool HoldWindowManagerUntilTheProgramSleeps();
// Whether the manager held by either of the two above was let go, the
// program's thread seen asleep in its wait for it (false where the
// program never waited, the manager held still).
bool ProgramSeenWaitingForTheManager();
// How long the program's wait for a closed dialog's frame to leave the
// screen (ZxAwaitFrameGone) lasts for a frame that never goes, in
// milliseconds on the clock, beside its limit: a window of the probe's own
// inside another, both on the screen and kept from the window manager
// (override-redirect), as a manager's frame holds a dialog. The wait
// begins `intoMs` (0 to 1) into a millisecond of the clock. A wait of -1
// where the windows could not be had.
struct FrameWait {
  double waitedMs = -1;
  double limitMs = 0;
};
FrameWait AwaitAFrameThatStays(double intoMs);
// The calls of Xlib's that open, read and close a connection (XOpenDisplay,
// XPending, XNextEvent, XCloseDisplay) made on a thread other than the
// caller's, counted from here on; how many came since. A probe's thread
// that watches the server while the program's thread works in GDK's
// connection (HoldWindowManagerUntilAwaited's) makes none.
void CountXlibCallsOffThisThread();
int XlibCallsOffTheCountingThread();
// A request the window manager answers once it has handled all that came
// before it (the frame extents of a window of the probe's own): what a
// window shown, moved or taken away made it do, it has done once its answer
// has come. False where no manager runs, or it is held still.
bool AskTheWindowManager();
bool WindowManagerAnswered();
// The top-level window the window manager holds active (its title bar drawn
// active); null when it is none of ours.
HWND ActiveWindowOfManager();
// What the title bar's buttons ask of the window manager for a top-level
// window: to maximise it, and to close it (the manager then asks the window
// to close, as its own close box does).
bool MaximiseThroughWindowManager(HWND topLevel);
bool CloseThroughWindowManager(HWND topLevel);
// Another program (a client of its own on the X server) shows panels along
// the top and the bottom of the screen that leave a work area `height` of
// the screen's pixels high between them, which the window manager keeps
// windows in; until released. Two panels, as a window manager keeps no
// more than half the screen out of the work area for one edge.
bool LeaveWorkAreaOfHeight(int height);
// The same along the left and the right edges, leaving a work area `width`
// of the screen's pixels wide.
bool LeaveWorkAreaOfWidth(int width);
void ReleasePanels();
// The window manager, held still, is made to say that the work area is
// `height` of the screen's pixels high, its top and its width as it said
// them (as it says when a panel comes, here with no panel over any
// window): said as a window manager says it, on the root window, by another
// client. The manager says its own again once panels change; false while
// no manager is held still.
bool SayWorkAreaOfHeight(int height);
// The work area of the screen's monitor, as the display has it (in its
// units, which a display scale divides).
RECT WorkArea();
// The display's scale of a top-level window (GDK_SCALE): display pixels to
// one of its own.
int ScaleFactor(HWND topLevel);
// Another program (a client of its own on the X server) shows a window and
// takes the keyboard with it, until it closes again.
bool FocusAnotherProgram();
void CloseAnotherProgram();
// Another program's window (the same as FocusAnotherProgram's) at a place
// of the screen it asks the window manager for, on the screen there, its
// frame's corner at the place's and at the place's size, once this returns
// true; closed by CloseAnotherProgram.
bool ShowAnotherProgramAt(const RECT& place);

// The X server ends the program's connection, as a server that exits or
// crashes does (its end of the socket closed), where nothing is left to
// send or to hear. For a test in a process of its own: the display is not
// used again.
void EndTheConnection();
// A request that waits for the server's answer (XSync), as GDK makes them
// inside its own calls.
void AskTheServer();
// Whether the display is in use: its loss has not been noted.
bool DisplayInUse();

// The display forgets that a session ended, and that it told why: tests
// that run the program on it several times in one process start each run
// as a fresh one (with ZuForgetSessionEnd).
void ForgetSessionEnd();
// Writes the whole screen as a PNG file.
bool SaveScreenshot(const std::string& path);
// Runs `work` on one of GLib's worker threads, then `done` on the display's
// thread from GTK's main loop, as GLib hands back what its workers did (a
// chooser's look at a folder, a file's details): a test of the waits.
void WorkOnAGLibWorker(std::function<void()> work, std::function<void()> done);
// Holds the next frame of the top-level window's frame clock once it has
// laid out, before it paints, as GDK's freeze of a window's updates does
// between a frame's phases (asked now; FrameHeld once it holds), and lets
// it go: the frame ends, painted, where it was held. One frame at a time:
// false where another is held or the window has no clock.
bool HoldAFrameAfterItsLayout(HWND topLevel);
bool FrameHeld();
void LetTheFrameGo();

}  // namespace ZxProbe
