#pragma once
// The window layer's side facing the display: input arriving from a backend
// (or from the headless test driver), and what a backend or a driver reads
// back. Declared here, beside what the layer asks of a display (Backend.h),
// and implemented by the window layer (platform/user), so that a backend
// includes no file of the layer. Everything runs on the UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "platform/win32/User32.h"

enum class ZuMouseButton : uint8_t { Left, Right, Middle };

// Pointer input at a screen position: the message goes to the window with
// the mouse capture, else to the deepest visible, enabled window under it.
void ZuInputMouseMove(POINT screen);
// The pointer left the program's windows for a place that holds none of
// them (another program's window, the desktop, a window manager's frame):
// no window of the layer is under it until it moves over one again, and the
// window that asked to hear its leave (TrackMouseEvent) hears WM_MOUSELEAVE.
// No point comes with it: over no window of the layer, none names a window.
void ZuInputMouseLeave();
void ZuInputMouseButton(ZuMouseButton button, bool down, POINT screen);
// A turn of the wheel (WHEEL_DELTA a notch, positive away from the user),
// or a tilt of it across (`across`, positive to the right): WM_MOUSEWHEEL or
// WM_MOUSEHWHEEL.
void ZuInputMouseWheel(int delta, POINT screen, bool across = false);
// A key going down or up. `virtualKey` may name a side (VK_LSHIFT,
// VK_RCONTROL ...); the message carries the generic code with the key's
// set-1 scan code and extended bit. `extended` forces the extended bit (the
// keypad's Enter). Alt combinations and F10 become system-key messages.
void ZuInputKey(UINT virtualKey, bool down, bool extended = false);
// A press the input method took: the focus window hears WM_KEYDOWN
// VK_PROCESSKEY (its text comes as WM_CHAR of its own), and the key itself
// is held down, as any press holds it, until its release (ZuInputKey):
// VK_PROCESSKEY names no key, and nothing holds it down.
void ZuInputKeyTaken(UINT virtualKey, bool extended = false);
// Text the input method committed (UTF-8): one WM_CHAR per byte, in order,
// to the window with the keyboard focus.
void ZuInputText(const char* utf8, size_t size);
// The user asked to close a top-level window (its close box).
void ZuInputCloseRequest(HWND topLevel);
// The desktop session ends (a logout's SIGTERM, Ctrl+C's SIGINT, a closed
// terminal's SIGHUP): the program is to end at once, in order, whatever it
// is doing. Every top-level window
// hears WM_ENDSESSION (TRUE) at once, which is its last chance to keep what
// it must (it may not ask the user anything), and a WM_QUIT is posted that
// every message loop, modal or not, nested or not, sees from then on, so
// they all end. A message box asked for afterwards is not shown: its text
// goes to standard error and it answers as closing it would. Once only: a
// second request changes nothing.
void ZuInputEndSession();
// What a message box answers when the user does not answer it (its close
// box, or a box never shown): Cancel where it has one, Ok for a box with Ok
// alone, else its last button (No, Ignore).
int ZuUnansweredBoxResult(UINT style);
// The user chose a menu command in a top-level window's menu bar; false when
// the menu has no enabled command item with that id.
bool ZuInputMenuCommand(HWND topLevel, UINT id);
// Another program destroyed a top-level window's window on the display (the
// display makes it a new one only once the layer shows it again),
// while the window was shown or `hiddenFromOutside`: hidden since another program took it off the
// screen (ZuInputSurfaceMapped), which the user sees as the same window gone.
// (One the program holds hidden itself just has its new display window.)
// The window goes as a window manager's close takes it: one with a close box
// is asked to close (WM_SYSCOMMAND SC_CLOSE) and answers as its close box
// does, one without is hidden. When it was the program's last window on the
// screen (no other shown top-level window without an owner), it is hidden
// and the session ends in order instead, as ZuInputEndSession ends it; but
// the display is still there, so every top-level window is asked first
// (WM_QUERYENDSESSION), and may ask the user what it must in a box of its
// own, as at its close: when one refuses, the window is shown again and the
// run goes on. True when the session ended for the window's loss.
bool ZuInputSurfaceDestroyed(HWND topLevel, bool hiddenFromOutside);
// Another program took a shown top-level window off the screen (unmapped
// it), or put back one it had taken off. Taken off, the window is hidden as
// ShowWindow(SW_HIDE) hides it: it takes no input and gives up the keyboard
// and the activation, and the program may show it again; a modal dialog
// (its owner disabled) is asked to close instead, as nobody could answer it
// hidden. Put back, a window still hidden is shown again without being
// activated.
void ZuInputSurfaceMapped(HWND topLevel, bool mapped);
// The user resized a top-level window to a new window size; the window's
// minimum and maximum tracking sizes apply (a maximised one's the minimum
// only), or the window manager gave a maximised window its size.
void ZuInputUserResize(HWND topLevel, int width, int height);
// The part the display shows of a top-level window's client area
// (ZbBackend::ClientPartShown) is no longer of the size the layer was last
// told, the client area's own size unchanged: a scroll bar came or went,
// the window manager held the window to another size, the work area or
// the display's scale changed. The window and every window inside it hear
// ZU_WM_PARTSHOWNCHANGED (PartShown.h).
void ZuInputPartShownChanged(HWND topLevel);
// The display shows a top-level window's frame at another place or of
// another size than before (the window manager framed or moved it, the
// display held it inside the work area): the window hears
// ZU_WM_FRAMESHOWNCHANGED (PartShown.h).
void ZuInputFrameShownChanged(HWND topLevel);
// The user moved a top-level window: its window rectangle's top-left corner
// is now at (x, y) on the screen. (Also where the display put a window whose
// place it chose.)
void ZuInputUserMove(HWND topLevel, int x, int y);
// Whether the display chooses where a top-level window goes on the screen:
// it was made at CW_USEDEFAULT, and neither the program placed it since nor
// the display told where it went (ZuInputUserMove). A display with a window
// manager leaves such a window to it, which keeps a new window from
// covering the others exactly.
bool ZuPlacedByDisplay(HWND topLevel);
// The display changed a top-level window's state: minimised, maximised (a
// full-screen window counts as maximised) or neither. A window the layer has
// hidden, or is destroying, keeps the state it has: a display reports such
// changes also while it takes a window off the screen (a window manager
// takes the maximised state off a window it withdraws).
void ZuInputWindowState(HWND topLevel, bool minimised, bool maximised);
// The display gave the keyboard focus to a top-level window (`active`), or
// took it away to another program. Activating a window that is already
// active, or deactivating one that is not, does nothing.
void ZuInputActivate(HWND topLevel, bool active);

// Files dragged from the desktop (absolute paths): the window that takes a
// drop at a screen point is the window under it, or its nearest ancestor,
// that accepts files (DragAcceptFiles); null where none does.
HWND ZuDropTargetAt(POINT screen);
// Files dropped at a screen point: posted to the window that takes them as
// WM_DROPFILES. False, with nothing posted, when no window there takes files
// or the list is empty.
bool ZuInputDropFiles(POINT screen, const std::vector<std::string>& files);

// The layer's modal loop, which a display runs while its own box is open:
// dispatches messages, waiting when there are none, until `done` answers
// true (asked before each message). Returns false when a WM_QUIT ended the
// loop first; the quit is then left pending for the loops outside.
bool ZuRunModalLoop(const std::function<bool()>& done);

// State for drivers and backends.
bool ZuQuitPending(int* exitCode);
// True when GetMessage would return at once (without the clock moving).
bool ZuHasReadyMessage();
// When the earliest timer falls due (UINT64_MAX: no timer).
uint64_t ZuNextTimerDue();
// The backing store of a top-level window (null for other windows, or while
// its client area is empty).
std::shared_ptr<ZgPixelBuffer> ZuSurfaceOf(HWND topLevel);
// Top-level windows, topmost first.
std::vector<HWND> ZuTopLevelWindows();
// The icon a top-level window shows: its big icon, else its small one, else
// its class's; null when it has none.
HICON ZuWindowIcon(HWND topLevel);
// Whether typed text goes to an input method now: true when the window with
// the keyboard focus is an edit control that takes typing, with its
// top-level window, the caret's rectangle in that window's backing store, and
// whether it is a password box (an input method must not learn or suggest
// from what is typed there).
struct ZuTextInputTarget {
  HWND topLevel = nullptr;
  RECT caret{};
  bool password = false;
  size_t position = 0;  // the caret's place in the text, in bytes from its start
  HWND box = nullptr;    // the edit control itself
};
bool ZuTextInputCaret(ZuTextInputTarget& target);
// True when a top-level window was last shown without being activated
// (SW_SHOWNA, SW_SHOWNOACTIVATE, SWP_NOACTIVATE): the display maps it without
// giving it the keyboard focus.
bool ZuShownWithoutActivation(HWND topLevel);
// Where a window's client origin lies in its top-level window's backing store.
bool ZuClientOriginInSurface(HWND hwnd, POINT& origin, HWND& topLevel);
