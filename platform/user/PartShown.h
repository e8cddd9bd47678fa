#pragma once
// What the display shows of a window. A top-level window's client area may
// be larger than the screen can hold (its layout's least size on a small
// screen, or at a large display scale): the display then shows a part of
// it, which the user scrolls (ZbBackend's ClientPartShown and
// ClientScroll). A window that sizes something to what the user sees of it,
// as a picture fitted to it, asks here; and so does one that keeps a pop-up
// of its own inside the screen.

#include <vector>

#include "platform/win32/WinTypes.h"

// The part of a window's client area (its client coordinates) that the
// display shows, or will show once its top-level window is on the screen:
// the whole client area where the display shows all of it; empty where it
// shows none of it.
RECT ZuClientPartShown(HWND hwnd);
// The same of the window's whole rectangle, in its client coordinates: its
// own scroll bars' room too, where the part shown holds it (a picture
// fitted at no zoom has the room of the bars its zoom had).
RECT ZuWindowPartShown(HWND hwnd);
// The widest client area the display shows whole across of the top-level
// window that holds `hwnd`, at that window's height (the work area's width
// less its frame and a scroll bar down where its height needs one); more
// than any window is wide where the display shows every window whole.
LONG ZuClientWidthShownWhole(HWND hwnd);

// What a window and every window inside it hear once the part the display
// shows of their top-level window has changed its size, the client area
// the same (ZuInputPartShownChanged): a window that placed something by
// the part shown (a picture fitted to it) places it again. The layer's own
// message, in the system's range, where no system message has its value.
constexpr UINT ZU_WM_PARTSHOWNCHANGED = 0x03F0;
// What a top-level window hears once the display shows its frame at
// another place or of another size (ZuInputFrameShownChanged): where it
// stands now is ZuFrameShown's. The layer's own message, as above.
constexpr UINT ZU_WM_FRAMESHOWNCHANGED = 0x03F1;

// What the program's windows are to show reaches the screen now: what is
// still to be painted is painted (WM_PAINT alone, no other message), and
// what they drew is on the screen, not at the display's next frame. A step
// that blocks the program next (the open of a file on a slow share, the
// clearing of a cancelled run's file, a flush) is shown saying what it does
// while it blocks.
void ZuShowDrawnNow();

// Where a window `width` x `height` (its window rectangle) is placed to stand
// centred over what the display shows of `owner`'s top-level window (its
// part shown and the scroll bars beside it), in the screen coordinates
// CreateWindow takes: a dialog opened over a window stands there. Centred
// on the screen without an owner.
POINT ZuCentredOver(HWND owner, int width, int height);

// The window comes into the part its top-level window shows, which scrolls
// as little as that takes: the window whole where the part holds it, else
// its top-left part. A window that shows where work runs (the status bar's
// progress) or a result asks so.
void ZuBringIntoSight(HWND hwnd);
// What a step of the program produced comes into the part its top-level
// window shows as the step ends, by the least move (ZbSightScroll): the
// window it handed its result (`produced`, null for none; of a text, the
// first line its view shows and the caret there) and the step's message in
// one of the windows that show it (`messagePlaces`), each whole where the
// part shown holds them together, else what was produced from its start.
void ZuBringResultIntoSight(HWND produced, const std::vector<HWND>& messagePlaces);
// The work area of the screen (less the desktop's panels) in the
// coordinates a top-level window is placed in (its window rectangle's, as
// SetWindowPos takes them): a pop-up placed inside it stands inside the
// work area on the display, however the display frames and scrolls the
// window that owns it. Empty for a window that is none.
RECT ZuWorkAreaFor(HWND topLevel);
// Where the display frames top-level windows its own way (a window
// manager's decorations, and a menu bar of the display's), true with the
// room that frame takes around the client area of `topLevel` (null: of a
// window about to be made), across and down, as far as the display knows
// it yet: never more than it takes. False where the display shows the
// layer's own frame (the window rectangle less the client area). A stored
// place turned into a window and back counts the display's frame, not the
// layer's, against the screen.
bool ZuDisplayFrame(HWND topLevel, SIZE& room);
// How much more room the layer's own frame (`own`, around the client area,
// across and down) takes than the display's frame of `topLevel` (null: of a
// window about to be made): none where the display shows the layer's own.
SIZE ZuFrameShare(HWND topLevel, SIZE own);
// Where the display shows a top-level window, its frame and all, in the
// coordinates of its window rectangle: true once it shows it there (where
// the display shows the layer's own frame, the window rectangle of a shown
// window). False before it shows it there (a move on its way), or for no
// window: `frame` is then where it will show it as far as the display can
// tell (its frame in the place of the layer's, no larger than the work
// area or the size it holds it to).
bool ZuFrameShown(HWND topLevel, RECT& frame);
// The display shows the top-level window no larger than `most` (its frame
// and all, as ZuFrameShown measures it), its client area scrolled past
// that, until the user sizes it or it is maximised (ZbBackend's
// HoldShownSize); 0 x 0 lets it go.
void ZuHoldShownSize(HWND topLevel, SIZE most);
// How far to move a window's rectangle (as GetWindowRect has it) for a
// pop-up placed there to stand over the window on the display, which
// frames and scrolls each top-level window its own way: (0, 0) where the
// pop-up is placed from the window's own top-level window, or the display
// shows every window as the layer has it.
POINT ZuPlaceShift(HWND popup, HWND window);
