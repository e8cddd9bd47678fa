#pragma once
// What the window layer needs of a real display, behind one interface with
// two implementations: `headless` (tests, and the default without a display)
// and a GTK one (top-level windows on screen).
//
// The window layer (platform/user) owns every window, the message queue and
// each top-level window's backing store (32-bit B, G, R, X rows, the layout of
// a DIB section); a backend only shows top-level windows, runs the clock that
// timers and waits follow, hands the user's input to the layer (through
// DisplayInput.h) and shows the modal system boxes. Everything is
// called on the one UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Sight.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

// The system's file chooser. Paths are native ('/' separates).
struct ZbFileFilter {
  std::string name;      // "All files (*.*)"
  std::string patterns;  // "*.*", or several joined by ';' ("*.jpg;*.jpeg")
};

enum class ZbChooserMode : uint8_t {
  OpenExisting,  // one existing file
  OpenAny,       // an existing file or a typed name that does not exist yet
  Save,          // a name to save under, without an overwrite question
};

// The open chooser as a filter change sees it.
class ZbChooserControl {
 public:
  // The name box's text joined to the folder shown; empty without a name.
  virtual std::string CurrentPath() = 0;
  // Replaces the name box's text (a chooser without a name box ignores it).
  virtual void SetName(const std::string& name) = 0;

 protected:
  ~ZbChooserControl() = default;
};

struct ZbFileChooser {
  std::string title;
  // The folder the chooser opens in; empty, or a folder that does not exist:
  // the chooser's own default.
  std::string folder;
  std::string name;  // the name box's text
  std::vector<ZbFileFilter> filters;
  size_t selectedFilter = 0;  // index into `filters`
  ZbChooserMode mode = ZbChooserMode::OpenExisting;
  uint32_t flags = 0;  // the caller's dialog flags, only recorded
  // Called while the chooser is open, each time the user selects another
  // filter (its index into `filters`).
  std::function<void(size_t filter, ZbChooserControl& chooser)> filterChanged;
};

// Printing. A printer the display offers.
struct ZbPrinter {
  std::string name;
  // The edges it cannot print on, in thousandths of an inch; all 0 when it
  // reports none.
  RECT hardMargins{0, 0, 0, 0};
  SHORT paper = DMPAPER_LETTER;  // its paper and orientation unless told otherwise
  // The sheet in tenths of a millimetre; 0: the size of the paper code.
  SHORT paperWidth = 0;
  SHORT paperLength = 0;
  SHORT orientation = DMORIENT_PORTRAIT;
};

// What a print or page-setup dialog starts from and hands back.
struct ZbPrintChoice {
  std::string printer;
  // Where documents go: for a printer that writes files, the file.
  std::string output;
  SHORT paper = DMPAPER_LETTER;
  // The sheet in tenths of a millimetre; 0: the size of the paper code.
  SHORT paperWidth = 0;
  SHORT paperLength = 0;
  SHORT orientation = DMORIENT_PORTRAIT;
  SHORT copies = 1;
  bool collate = false;
  // The page-setup dialog's margins, in thousandths of an inch.
  RECT margins{0, 0, 0, 0};
};

class ZgPrintDocument;

class ZbBackend {
 public:
  virtual ~ZbBackend() = default;
  virtual const char* Name() const = 0;

  // The clock of timers, message times and GetTickCount, in milliseconds.
  virtual uint64_t NowMs() = 0;
  // Hands pending display input to the window layer; does not block.
  virtual void PumpEvents() = 0;
  // Blocks until input may be pending, or until the clock reaches `deadline`
  // (UINT64_MAX: no deadline). May return early; the caller checks again.
  virtual void WaitForEvents(uint64_t deadline) = 0;

  virtual SIZE ScreenSize() = 0;

  // Top-level windows. `SurfaceChanged` covers position, size, visibility
  // and title; `SurfacePresent` says that pixels of the backing store within
  // `dirty` (client coordinates) changed.
  virtual void SurfaceCreated(HWND) {}
  virtual void SurfaceDestroyed(HWND) {}
  virtual void SurfaceChanged(HWND) {}
  virtual void SurfacePresent(HWND, const RECT&) {}
  // What the windows' backing stores hold (every SurfacePresent so far) is
  // on the screen when this returns, not at the display's next frame.
  virtual void PresentNow() {}
  // The program made a top-level window the active one (the display did not
  // report it): a display with a keyboard focus of its own gives the window
  // the keyboard, once it is on screen.
  virtual void SurfaceActivated(HWND) {}
  // How far the display has scrolled a top-level window's client area (one
  // larger than the window can show): the part shown starts there, and a
  // control stands on the screen that much above and left of its place.
  // A window not on the screen comes there at its layout's left and top,
  // and answers so.
  virtual POINT ClientScroll(HWND /*topLevel*/) { return POINT{0, 0}; }
  // The part of a top-level window's client area the display shows (client
  // coordinates), or will show once the window is on the screen: smaller
  // than the client area where the screen cannot hold it whole, and moved
  // by the scroll. A display that shows every window whole answers one
  // larger than any window (whose edges the layer holds within 2^29).
  virtual RECT ClientPartShown(HWND /*topLevel*/) { return RECT{0, 0, LONG{1} << 29, LONG{1} << 29}; }
  // What the user sees of a top-level window's client area (client
  // coordinates): the part shown and the scroll bars the display shows
  // beside it, a window opened over it centred there. The part shown where
  // the display has no bars of its own.
  virtual RECT ClientViewShown(HWND topLevel) { return ClientPartShown(topLevel); }
  // The widest client area the display shows of a top-level window whole
  // across, at the height it has: the work area's width less the window's
  // frame, and less a scroll bar down where that height needs one. A layout
  // that can be as narrow as that is laid out so (a text pane of fewer
  // columns) rather than scrolled across. A display that shows every window
  // whole answers more than any window is wide (2^29).
  virtual LONG ClientWidthShownWhole(HWND /*topLevel*/) { return LONG{1} << 29; }
  // The part shown moves as little as brings `sight` (client coordinates)
  // into it (ZbSightScroll). A display that shows every window whole has
  // nothing to move.
  virtual void BringIntoSight(HWND /*topLevel*/, const ZbSight& /*sight*/) {}
  // The work area of the screen (the screen less the desktop's panels) in
  // the coordinates the layer places a top-level window in: a window placed
  // inside it stands inside the work area on the display, however the
  // display frames and scrolls the window's owner. A display without panels
  // or frames answers the screen.
  virtual RECT WorkAreaFor(HWND /*topLevel*/) {
    const SIZE screen = ScreenSize();
    return RECT{0, 0, screen.cx, screen.cy};
  }
  // The room the display's frame takes around a top-level window's client
  // area (null: a window about to be made), across and down together (a
  // window manager's decorations, and a menu bar the display draws itself),
  // where the display frames windows its own way: true with that room as
  // far as the display knows it now (before the window manager has framed
  // the window, what it gave windows so far, nothing before it framed any:
  // never more than the frame will take). False where the display shows
  // the layer's own frame.
  virtual bool FrameAround(HWND /*topLevel*/, SIZE& /*room*/) { return false; }
  // Where the display shows a top-level window, its frame and all, in the
  // layer's screen coordinates: true once it shows it there. False where
  // it shows no frame of its own, or does not show the window there yet
  // (it is not on the screen, a move of the layer's is on its way), with
  // `frame` where it will show it as far as it can tell, where it can
  // (else left as it was handed: the window rectangle).
  virtual bool FrameShown(HWND /*topLevel*/, RECT& /*frame*/) { return false; }
  // The display shows the top-level window, its frame and all, no larger
  // than `most` (the layer's pixels), its client area scrolled past that,
  // until the user sizes it or it is maximised: a window the program
  // placed smaller than its layout (a copy of the program stepped beside
  // another on a small screen) shows that much. 0 x 0 lets it go. A
  // display that shows every window whole ignores it.
  virtual void HoldShownSize(HWND /*topLevel*/, SIZE /*most*/) {}
  // How far a rectangle of a top-level window (in the layer's screen
  // coordinates, as its window rectangles are) stands on the display from
  // where a pop-up placed at it stands: each window is framed and scrolled
  // by the display its own way, and the pop-up placed by its owner's. A
  // pop-up placed at a window's rectangle moved by this stands over it.
  virtual POINT PlaceShift(HWND /*popup*/, HWND /*topLevel*/) { return POINT{0, 0}; }
  // A wheel no window took scrolls that part `onwards` (WHEEL_DELTA a notch;
  // positive towards the client area's end), across or down.
  virtual void WheelScroll(HWND /*topLevel*/, int /*onwards*/, bool /*across*/) {}
  virtual void MenuChanged(HWND) {}
  virtual void CursorChanged(HCURSOR) {}
  // An open pop-up (a drop-down list) holds the pointer: a display with
  // other programs' windows sends it the clicks made on them, so that a
  // click anywhere outside closes it. Null gives the pointer back.
  virtual void HoldPointer(HWND /*popup*/) {}

  // A modal system box (MessageBoxA): returns the button pressed (IDOK ...),
  // 0 when the box cannot be shown. A backend with a real dialog keeps
  // dispatching the layer's messages while it is open.
  virtual int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) = 0;

  // The image of an icon handle (a resource id or name) at `size`, over
  // `background`, as 32-bit top-down rows; null when the display cannot
  // decode it (the headless display decodes no image).
  virtual std::shared_ptr<ZgPixelBuffer> IconImage(HICON, SIZE, COLORREF) { return nullptr; }

  // The clipboard closed after a change: its CF_TEXT text up to the NUL, or
  // null when it holds no text. A display with a desktop clipboard puts it
  // there for other programs, in the desktop's form (ZkDesktopText).
  virtual void ClipboardChanged(const std::string* /*text*/) {}
  // The text on the desktop's clipboard, which another program may have put
  // there since; false when the display has no such clipboard or it holds no
  // text (the layer's own clipboard then stands).
  virtual bool DesktopClipboardText(std::string& /*text*/) { return false; }
  // The text of the desktop's primary selection, what another program has
  // selected (a middle click pastes it); false when the display has none or
  // it holds no text. The program offers none of its own.
  virtual bool DesktopPrimaryText(std::string& /*text*/) { return false; }

  // From now on the stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT: Ctrl+C,
  // a desktop logout, a closed terminal, Ctrl+\; and every other signal from
  // outside that would end the process: see StopSignals.h) end the session
  // (ZuInputEndSession) the next time the layer looks for messages,
  // whatever windows there are, instead of ending the process at once. One
  // the process ignored from its start stays ignored. The program calls it
  // once its display is chosen.
  virtual void EndOnTerminationSignals() = 0;

  // The system's modal file and folder choosers. True with `chosen` set to
  // the absolute path picked (no final '/' except for the root); false when
  // the user cancelled or no chooser could be shown. A folder chooser offers
  // folders only; `folder` is where it opens, as for ZbFileChooser. A backend
  // with a real chooser keeps dispatching the layer's messages while it is
  // open.
  virtual bool ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) = 0;
  virtual bool ChooseFolder(HWND owner, const std::string& title, const std::string& folder,
                            std::string& chosen) = 0;

  // Opens the document at the absolute path `path` with the desktop's default
  // program for it, without waiting. False when nothing could be started.
  virtual bool OpenWithDefaultProgram(const std::string& path) = 0;

  // The print service; a display without one offers no printer and cancels
  // its dialogs. The printer documents go to by default, and a printer by
  // name: false when there is none.
  virtual bool DefaultPrinter(ZbPrinter& /*printer*/) { return false; }
  virtual bool FindPrinter(const std::string& /*name*/, ZbPrinter& /*printer*/) { return false; }
  // The system's modal print and page-setup dialogs, starting from `choice`
  // and changing it to what the user chose: true when confirmed. `flags`
  // (PD_* or PSD_*) are the caller's, only recorded. A backend with real
  // dialogs keeps dispatching the layer's messages while they are open.
  virtual bool ShowPrintDialog(HWND /*owner*/, uint32_t /*flags*/, ZbPrintChoice& /*choice*/) { return false; }
  virtual bool ShowPageSetupDialog(HWND /*owner*/, uint32_t /*flags*/, ZbPrintChoice& /*choice*/) { return false; }
  // Prints a finished document on `printer` to `output`: 0, or the Win32 code
  // of the failure (ERROR_DISK_FULL for a full disk, the system's code where
  // the output file could not be written, ERROR_GEN_FAILURE else).
  virtual DWORD PrintDocument(const ZgPrintDocument& /*document*/, const std::string& /*printer*/,
                              const std::string& /*output*/) {
    return ERROR_GEN_FAILURE;
  }
};

// The backend in use: the headless one unless another was installed (the
// program installs the one it chooses).
ZbBackend& ZbCurrent();
// Installs a backend (null: back to the headless one); returns the previous
// one, or null when it was the headless default.
ZbBackend* ZbInstall(ZbBackend* backend);
