#pragma once
// The GTK backend's state and the functions its files share. Only the files
// of platform/backend/gtk include this (and so GTK).

// The layer's headers come first: GLib defines TRUE and FALSE as macros only
// where they are not defined yet, and the layer's are constants.
#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/GtkOnScreen.h"
#include "platform/win32/User32.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One top-level window of the layer on screen.
struct ZxSurface {
  HWND hwnd = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* box = nullptr;
  GtkWidget* menuBar = nullptr;
  // The drawing area, always the size of the layer's client area, in a
  // scrolled window: a client area larger than the window can hold (its
  // least size past the work area the desktop gives) is scrolled.
  GtkWidget* scroller = nullptr;
  GtkWidget* area = nullptr;

  bool dirty = true;      // the layer changed something since the last sync
  bool menuDirty = true;  // the menu model changed
  std::string title;
  bool decorated = true;
  bool resizable = true;
  HICON icon = nullptr;
  HWND owner = nullptr;
  SIZE minClient{-1, -1};  // the smallest part of the client area the window shows
  SIZE areaSize{-1, -1};   // the drawing area's size, the layer's client size
  // The part of the work area the window holds inside its decorations (0 x 0
  // until asked, and again once the window manager configured the window).
  SIZE workArea{0, 0};
  bool workAreaZoomed = false;  // asked for the window maximised
  // The largest the program lets the window show, its frame and all (0 x 0:
  // the work area's; ZbBackend::HoldShownSize), until the user sizes it or
  // it is maximised.
  SIZE shownMost{0, 0};
  // With it: the work area on the screen, and the decorations' share of the
  // window's size (0 x 0 until the window manager has framed it).
  RECT workPlace{0, 0, 0, 0};
  SIZE decorations{0, 0};
  // The part of the client area the window last showed, and the client size
  // the layer kept for it: a client held larger (at its least size) is
  // scrolled there, and the layer is not asked again.
  SIZE reconciledShown{-1, -1};
  SIZE reconciledClient{-1, -1};
  // The size of the part shown the layer was last told (ClientPartShown):
  // told again once the part has another (ZuInputPartShownChanged).
  SIZE partTold{-1, -1};
  // The control of the window that last took the keyboard and was scrolled
  // into sight: each new one is, once; and where its caret stood then (its
  // place in the text), which the window follows as it moves.
  HWND focusShown = nullptr;
  size_t caretShown = 0;
  // A key came since the last press of a mouse button: the caret is
  // followed where the keys move it, not where a click put it.
  bool keysSincePress = false;
  // A part of the client area to bring into sight once the window shows
  // its client area at the layer's size (ZuBringIntoSight).
  bool sightWanted = false;
  ZbSight sight;
  ZbSightMoves sightMoves;

  // Geometry last agreed with GTK: the window's top-left (layer screen
  // coordinates) and the content size requested (client area plus menu bar).
  POINT position{INT32_MIN, INT32_MIN};
  POINT offset{0, 0};  // added to the layer's position on screen (ZxOwnerOffset)
  // Where GTK was asked to place the window (InsideWorkArea), or where the
  // user last moved it.
  POINT placed{INT32_MIN, INT32_MIN};
  SIZE content{-1, -1};
  uint64_t awaitSizeUntil = 0;  // our own resize is on its way until then
  uint64_t sizeAskedAt = 0;  // when GTK last asked the window manager for `content`
  int configuresAtAsk = 0;   // and how many configure events GTK had handled then
  bool sizeAnswerAwaited = false;  // and a draw at once has waited for its answer
  // The configure events GTK had handled when a wait for the manager's
  // answer ran out: none waited for again until another comes.
  int configuresUnanswered = -1;
  // The layer's own move of the window on its way to the window manager:
  // the serial of its request to the X server (0: none on its way), whether
  // the window manager has answered it (a configure event sent once the
  // server had the request), and whether it was asked again, in another
  // form, where the window manager left the window elsewhere.
  unsigned long moveRequest = 0;
  bool moveAnswered = false;
  bool movedAgain = false;
  bool gtkIconic = false;
  bool gtkMaximized = false;  // maximised or full-screen
  int statesToReport = 0;     // window states GTK reported that the layer has not heard yet
  bool focusOnMap = false;     // takes the keyboard once mapped
  bool focusWanted = false;    // the program activated it: the keyboard comes at the next pump

  // Menu bar: the structure last built, and the check items by command id.
  std::string menuSignature;
  std::map<UINT, GtkWidget*> items;  // command items by id
  std::set<UINT> everChecked;

  int draws = 0;  // "draw" signals handled (tests wait for the first)
  int configures = 0;  // configure events GTK handled

  // Shown by the program, on the X server, or taken off the screen by
  // another program (which brings it back when it puts it back).
  ZxOnScreen onScreen;

  // The input method that keys go through while an edit control of the
  // window has the focus, and the caret it was last told (GtkTextInput.cpp).
  GtkIMContext* im = nullptr;
  bool imFocused = false;
  HWND imBox = nullptr;  // the edit control it serves while focused
  GdkRectangle imCaret{-1, -1, -1, -1};
};

// An open message box or file chooser.
struct ZxOpenDialog {
  uintptr_t token = 0;
  GtkWidget* dialog = nullptr;
};

// What printing keeps between dialogs and jobs.
struct ZxPrintState {
  // Every printer GTK has listed, by name, a reference each.
  std::map<std::string, GtkPrinter*> printers;
  // The last confirmed print dialog's settings and the last confirmed page
  // setup (a reference each; null before any): later dialogs and the jobs
  // for the same printer start from them, so options the layer's choice
  // does not hold (a printer's own, the file format) stay as chosen.
  GtkPrintSettings* settings = nullptr;
  GtkPageSetup* pageSetup = nullptr;
};

// What a key's press was heard as (GtkKeys.cpp): its virtual key, where it
// has one (`known`; a key of none is released as VK_PROCESSKEY, as one the
// input method took), its extended bit, and whether it was AltGr.
struct ZxKeyDown {
  UINT vk = VK_PROCESSKEY;
  bool known = false;
  bool extended = false;
  bool altGr = false;
};

struct ZxGtkState {
  bool started = false;
  std::map<HWND, std::unique_ptr<ZxSurface>> surfaces;
  // The largest decorations the window manager has framed a window with.
  SIZE largestDecorations{0, 0};
  // Layer windows whose GTK window another program destroyed, still without
  // a new one.
  std::set<HWND> surfacesLost;
  // What GTK's callbacks recorded, for the layer to hear at the next pump.
  std::vector<std::function<void()>> deferred;
  std::vector<ZxOpenDialog> dialogs;  // message boxes and choosers, innermost last
  uintptr_t nextToken = 1;
  bool syncing = false;  // GTK signals caused by our own changes are ignored
  bool signalsWatched = false;  // the stop signals end the session
  bool endRequested = false;    // a stop signal came, or the display went, and the layer has not heard of it yet
  bool endReasonTold = false;   // ZxEndSessionFor told its reason
  bool displayLost = false;     // the connection to the display failed: GTK is left alone
  HCURSOR cursor = nullptr;
  // The pop-up that holds the pointer (HoldPointer), and whether the seat
  // grab is in place: it waits for the pop-up to be on screen.
  HWND pointerHolder = nullptr;
  bool pointerGrabbed = false;
  // The pop-up's owner lost the keyboard while the grab was in place: the
  // layer hears of it once the grab ends, if it still holds.
  HWND heldDeactivation = nullptr;
  std::map<uintptr_t, GdkPixbuf*> icons;  // decoded icon resources, by handle
  // A key press is going through an input method: what it commits meanwhile
  // belongs to that press.
  bool filteringPress = false;
  std::string committedByPress;
  // The keys pressed in a window of ours that the X server has not been
  // seen to let go, by their X key code: a release is heard as its press
  // was, whatever the code maps to by then (GtkKeys.cpp). And the codes
  // whose release the layer heard before it came, the server holding them
  // up already: their own release, when it comes, is not heard again.
  std::map<guint16, ZxKeyDown> keysDown;
  std::set<guint16> releasedAhead;
  ZxPrintState print;
};

ZxGtkState& ZxState();
ZxSurface* ZxFindSurface(HWND hwnd);
// Ends the session in order, as a stop signal does: the layer hears of it
// (ZuInputEndSession) when it next looks for messages, so what is under way
// is cancelled and cleared, nothing asks or waits any more, and the
// settings are saved on the way out. For what takes the display from the
// program while it runs (its connection lost; its main window destroyed by
// another program). `reason` goes to standard error after the program's
// name, once: the first of them ends the session. Safe inside GTK's and
// Xlib's callbacks: it only notes.
void ZxEndSessionFor(const std::string& reason);
// The connection to the display named `name` failed: the session ends
// (ZxEndSessionFor), and the backend no longer asks GTK for events.
void ZxDisplayLost(const std::string& name);
// From the display's start on, the end of the connection to the X server is
// reported to ZxDisplayLost, where it ended the process (GtkDisplayLoss.cpp);
// nothing on another kind of display.
void ZxWatchForLostDisplay();
// From the display's start on, an X error about a window of ours that
// another program destroyed (GDK has not read its DestroyNotify yet) lets
// the process live on, where GDK's handler ended it (GtkGoneWindows.cpp).
void ZxLetPassErrorsOfWindowsGone();
// Reports it now if the X server has gone: before GTK is called.
void ZxLookForLostDisplay();
// Whether GTK may be asked for anything: it has started on a display that
// has not gone since.
bool ZxDisplayUsable();
// The display took the keyboard from a top-level window: false when the
// layer is not to hear of it yet. Without a window manager the keyboard
// follows the pointer, and GDK hands it to the pop-up that takes the pointer
// grab (a drop-down list): that loss is kept until the grab ends, then
// reported only if the window has not had the keyboard back.
bool ZxDeactivationReported(HWND topLevel);
// Another program or the X server broke the pop-up's pointer grab (the
// pop-up was unmapped, say): the pop-up loses the mouse capture, as it does
// when another window takes it.
void ZxPointerGrabBroken(HWND popup);
void ZxDefer(std::function<void()> task);
uint64_t ZxNowMs();

// Dialogs (GtkDialogs.cpp). The GTK window a dialog named for a layer
// window stands over (ZxDialogOwner); null when the layer does not show it
// (a box over it stands on its own).
GtkWindow* ZxOwnerWindow(HWND owner);
// Shows a GTK dialog as the innermost open dialog and runs the layer's
// modal loop until the dialog gives a response: that response;
// GTK_RESPONSE_DELETE_EVENT when the dialog was destroyed without one (its
// window destroyed from outside); empty when a quit ended the loop (the
// quit stays pending for the loops outside). The dialog stays alive, even
// where something destroyed it meanwhile, until the caller has read it and
// closed it with ZxCloseDialog.
// `showAll` shows every child; a dialog that keeps some of its own hidden
// (the print dialog) is shown as it is.
std::optional<gint> ZxRunDialog(GtkWidget* dialog, bool showAll);
// From the first dialog on, every GTK dialog (those GTK opens from one
// too) comes up inside the work area, its content scrolled where it cannot
// shrink that far (GtkDialogPlace.cpp).
void ZxHoldDialogsInsideTheWorkArea();
// Takes a dialog ZxRunDialog ran off the screen, and destroys it and lets
// its reference go once GTK's own timers for it have run; the window that
// was active when it opened takes the keyboard and the activation back.
void ZxCloseDialog(GtkWidget* dialog);

// File choosers (GtkFileChooser.cpp). From now on a box that GTK's
// completion of file names serves (a chooser's name box or location entry,
// those of GTK's own choosers too) is filled in by it only where it
// completes names as the user types (never a save chooser's name box), and
// never while its input method composes a letter; and one whose folder is
// not there completes nothing inline.
void ZxCompleteNamesOnlyInline();

// Printing (GtkPrinting.cpp). A GLib timeout that raises `flag` once `ms`
// have passed, waking a loop that waits on GTK's; g_source_remove it while
// the flag is down.
guint ZxRaiseAfter(guint ms, bool& flag);
// A printer by name: one listed before, else
// one GTK lists now (waiting a bounded time); null when there is none.
GtkPrinter* ZxFindPrinter(const std::string& name);
// New print settings for a job or dialog on `printer`: the kept settings when
// they are for that printer, else fresh ones naming it. The caller unrefs them.
GtkPrintSettings* ZxSettingsFor(const std::string& printer);
// Points the settings at a file (an absolute path), the file format
// following its extension (".svg"; anything else PDF).
void ZxSetOutputFile(GtkPrintSettings* settings, const std::string& path);
// The file a printer that writes files is told to write by `settings`; empty
// for other printers.
std::string ZxOutputFileOf(GtkPrinter* printer, GtkPrintSettings* settings);
// GTK's paper for a sheet given in millimetres (portrait): a named paper of
// that size where GTK knows one, else a custom one. The caller frees it.
GtkPaperSize* ZxPaperOfSize(double widthMm, double heightMm);

// Surfaces (GtkSurfaces.cpp; brought in step with the layer's windows in
// GtkSurfaceSync.cpp).
std::unique_ptr<ZxSurface> ZxCreateSurface(HWND hwnd);
// Whether a window manager tells a minimised window by its state
// (_NET_WM_STATE_HIDDEN). Without one that does (without any), GDK takes
// every unmap of a shown window for a minimise, another program's included.
bool ZxManagerTellsMinimised(GdkWindow* window);
// Whether such a window manager has minimised the window: its unmap was no
// other program's.
bool ZxMinimisedByManager(GdkWindow* window);
void ZxSyncSurface(ZxSurface& surface);
// Whether the window's new size, asked of the window manager by a sync a
// moment ago, is still on its way: GTK has the window at another size.
bool ZxNewSizeOnItsWay(const ZxSurface& surface);
// What GTK reports of a window's place and size, taken back to the layer:
// the window came on the screen, or its place or size there changed; the
// X events of its GTK window (a GDK filter; `hwnd` the layer's window), which
// tell when the window manager has answered the layer's move; the size GTK
// gave the part of the client area shown (the user's resize, where it is
// not the layer's own); and that part laid out anew (ZuInputPartShownChanged
// where its size changed).
void ZxPlacedOnScreen(HWND hwnd);
GdkFilterReturn ZxNoteMoveAnswered(GdkXEvent* native, GdkEvent* event, gpointer hwnd);
void ZxSizedByUser(HWND hwnd, int width, int height);
void ZxTellPartShown(HWND hwnd);
// Whether the X server shows the GTK window now: mapped, in a window
// manager's frame that is mapped too where one holds it. A window manager
// places its frame before it maps it, and lets the window go back to the
// root, where the frame stood, once it leaves the screen: a window's place
// on the server before is not where it comes to stand, nor where the user
// put it.
bool ZxViewableOnTheServer(GtkWidget* window);
// The work area of the monitor a GTK window stands on, or will stand on
// (the primary one before it has a window): the screen less the desktop's
// panels. False where the display has no monitor.
bool ZxWorkAreaOf(GtkWidget* window, RECT& work);
// The size of the part of the client area the window shows: as GTK has
// given it to the window on the screen, and for one not yet there what it
// will be given (what the work area holds of the client area).
SIZE ZxClientSizeShown(ZxSurface& surface);
// Whether the window manager holds the window maximised where the layer
// has it so, and restored where the layer has it restored.
bool ZxFramedAsTheLayerHasIt(const ZxSurface& surface);
// The room the desktop's frame takes around the window's client area
// (ZbBackend::FrameAround): its decorations, as the window manager
// announces them once it has framed the window (the largest it gave a
// window so far before), and the menu bar.
SIZE ZxFrameAround(ZxSurface& surface);
// The widest client area the window shows whole across at its height
// (ZbBackend::ClientWidthShownWhole): what the work area holds across, less
// the bar down that height needs there (a window with no frame has no
// bars); as wide as any where the work area is not known yet.
LONG ZxClientWidthShownWhole(ZxSurface& surface);
// The widget that shows the part of the drawing area in sight: the scrolled
// window's viewport, beside the scroll bars it shows.
GtkWidget* ZxPartShownOf(const ZxSurface& surface);
// The parts of the program's windows the X server has said another window
// uncovered (a dialog that closed, a chooser), whose word GDK has not read
// yet, are marked to be drawn again: drawn at the next frame, or at once by
// what draws now (PresentNow).
void ZxTakeUncovered();
// What the window has yet to draw is drawn now, not at GTK's next frame,
// but where GTK holds the window's drawing (its new size on its way to the
// window manager, whose answer it waits for). ZxDrawHeld then draws what
// GTK still holds of the drawing area without it, as the window stands on
// the X server.
void ZxDrawNow(ZxSurface& surface);
// Whether a configure event of the window (the window manager's answer to
// its new size) waits in the X connection's queue, unread by GDK.
bool ZxConfigureQueued(const ZxSurface& surface);
void ZxDrawHeld(ZxSurface& surface);
// Looks with `look` until it answers true, every 2 ms or so, for at most
// `limitMs` on the clock (a ZkDeadline, never whole milliseconds): true
// where it did. The display's waits for what the window manager does (a
// frame taken away, an answer to a new size), which a held manager never
// does.
bool ZxLookUntil(uint64_t limitMs, const std::function<bool()>& look);
// Returns once the window manager's frame around the program's window
// `xid`, just withdrawn (a dialog that closed), is off the screen, or after
// a plain limit (kZxFrameGoneMs, ZxLookUntil): what it covered is then
// uncovered, the X server's word of it on its way (ZxTakeUncovered). A
// window with no frame returns at once.
void ZxAwaitFrameGone(unsigned long xid);
// A window manager takes its frame off the screen once it has read of the
// withdrawal, a moment later; a few tenths of a second at most, whatever
// the manager does.
constexpr uint64_t kZxFrameGoneMs = 300;
// The control that took the keyboard since the last call, or whose caret
// moved, is scrolled into sight in its window, and so is a part asked for
// (ZuBringIntoSight) (GtkSight.cpp).
void ZxScrollToFocus();
void ZxScrollToSight();
void ZxApplyCursor(ZxSurface& surface, HCURSOR cursor);
// The decoded image of an icon handle (a resource id or name); null when the
// program has no such icon. Owned by the state.
GdkPixbuf* ZxIconPixbuf(HICON icon);

// Text input (GtkTextInput.cpp). A surface's input method is made with the
// surface and freed before its window.
void ZxCreateTextInput(ZxSurface& surface);
void ZxDestroyTextInput(ZxSurface& surface);
// Gives the input methods the focus and the caret as the layer has them now.
void ZxSyncTextInput();
// Ends, unfinished, what the surface's input method holds while it has the
// focus (a dead key, a compose sequence, a candidate list), wherever the
// typing it began is broken off: the layer's focus leaving the box
// (ZxSyncTextInput), a click, the window's losing the keyboard, a key that
// moves the keyboard on (ZxTextInputKey).
void ZxEndTextInput(ZxSurface& surface);
// Hands a key event to the surface's input method while it has the focus.
// True when the event is dealt with (a press the input method took, which
// the layer hears as VK_PROCESSKEY); false when the key goes on to the layer
// as usual (every release does, after any text it committed).
// `key` is what the event's key is heard as (ZxKeyPressed, ZxKeyReleased).
// A key that moves the keyboard on (Tab, a key with Alt) is never taken: it
// ends what the input method holds, unfinished.
bool ZxTextInputKey(ZxSurface& surface, GdkEventKey* event, const ZxKeyDown& key);

// Owned windows (GtkOwned.cpp). An owned window's layer position is taken
// relative to its owner's client area as the layer computes it; `offset` is
// what to add to it on screen so that it keeps that offset from the owner's
// drawing area, whatever the desktop's decorations and menu bar: (0, 0) for
// a window without owner. False, `offset` left alone, while the X server has
// no window for the owner (none yet, or one another program destroyed): the
// owned window then stays where it was placed, and is placed again once the
// owner's new window is on the screen (its map and its moves, ZxOwnerMoved).
bool ZxOwnerOffset(const ZxSurface& surface, POINT& offset);
// The owner's window came on the screen or moved there: the windows it owns
// are placed again.
void ZxOwnerMoved(HWND owner);
// The top-level window a dialog named for `owner` stands over and centres
// on: the window the user works in where the owner owns it (a command of
// the Image View or of Program Update names the main window), else the
// owner's top-level window; null for a dialog without owner.
HWND ZxDialogOwner(HWND owner);
// What kind of window the desktop is told the surface is, and whether it
// takes the keyboard focus when it appears and when clicked.
void ZxSyncRole(ZxSurface& surface, DWORD style, DWORD exStyle);

// Files dragged onto a surface from another program (GtkDrop.cpp): set up
// with the surface. ZxLocalPathsOf turns a URI list (null-terminated, as GTK
// hands it) into the paths of its local files, in order, leaving out other
// schemes and other hosts.
void ZxAcceptDrops(ZxSurface& surface);
std::vector<std::string> ZxLocalPathsOf(gchar** uris);

// Menus (GtkMenus.cpp).
void ZxSyncMenuBar(ZxSurface& surface);

// Keys (GtkKeys.cpp): the virtual key of a GDK key, with the extended bit
// for keys the keyboard sends with an E0 prefix; false for keys the layer
// does not know. ZxVirtualKeyOfKey gives a key event's: its symbol's,
// else its place's on a US keyboard (X key `keycode`), false for a key of
// no place there. ZxInputKeyEvent hands the layer a key event's virtual
// key, the modifiers held before it (the event's state) brought in step
// first; `altGr` for AltGr itself, which is Ctrl and the right Alt there.
bool ZxVirtualKeyOf(guint keyval, UINT& vk, bool& extended);
bool ZxVirtualKeyOfKey(guint keyval, guint16 keycode, UINT& vk, bool& extended);
void ZxInputKeyEvent(UINT vk, bool down, bool extended, bool altGr, guint modifiers);
// A key's press and its release are one key, paired by the X key code: the
// press is heard as what its symbol (or place) gives as it comes, and held
// (a repeat of a held key, or a press of a code mapped afresh while held, is
// heard as the key held); the release as what the press was, whatever the
// code maps to by then, and no longer held. A release of a key pressed
// before the window had the keyboard is heard as its symbol or place gives.
ZxKeyDown ZxKeyPressed(guint keyval, guint16 keycode);
ZxKeyDown ZxKeyReleased(guint keyval, guint16 keycode);
// Whether the layer heard the release of that key code already
// (ZxLetGoKeysTheServerLetGo) and has not heard it pressed since: the
// release that comes now is not heard again.
bool ZxKeyReleasedAhead(guint16 keycode);
// Every key the layer holds whose key the X server no longer holds down is
// let go in the layer: its release went to another program, to a grab of
// another program's, or to an open menu, or never came. Called where the
// keyboard comes back from elsewhere, a menu closes, and at every press of
// a mouse button, so that what a click does is done with the keys held as
// they are.
void ZxLetGoKeysTheServerLetGo();
// Brings the layer's Shift, Ctrl and Alt in step with a GDK modifier mask (a
// key event's state, or the keyboard's). Presses the layer never hears the
// end of (the Alt of an Alt shortcut, released while the menu it opened has
// the keyboard; a key released in another program) would otherwise stay
// down in the layer.
void ZxSyncModifiers(guint state);
// The modifiers the keyboard holds now.
guint ZxKeyboardModifiers();
