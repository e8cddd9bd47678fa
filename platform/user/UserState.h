#pragma once
// The window layer's state: window classes, windows, the message queues,
// timers, focus and keyboard state. Internal to platform/user.

#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

struct ZuClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menuName = nullptr;  // as given (an id or a text that the caller keeps)
  std::string menuNameText;
  bool builtin = false;
  int windows = 0;
};

struct ZuScrollState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool set = false;  // given values by SetScrollInfo or SetScrollPos
};

enum class ZuListKind : uint8_t { None, ListBox, ComboBox };

enum class ZuShowState : uint8_t { Normal, Minimized, Maximized };

struct ZuWindow {
  HWND handle = nullptr;
  std::shared_ptr<ZuClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  HWND parent = nullptr;        // child windows
  HWND owner = nullptr;         // owned top-level windows
  std::vector<HWND> children;   // z-order, topmost first
  RECT window{};                // in the parent's client coordinates, or the screen's
  RECT client{};                // same coordinates as `window`
  HMENU menu = nullptr;         // top-level windows: the menu bar
  UINT_PTR id = 0;              // child windows: the control id
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;
  HFONT font = nullptr;
  HICON iconSmall = nullptr;    // WM_SETICON
  HICON iconBig = nullptr;
  ZuShowState showState = ZuShowState::Normal;
  bool shownWithoutActivation = false;  // last shown by SW_SHOWNA, SW_SHOWNOACTIVATE or SWP_NOACTIVATE
  // Made at CW_USEDEFAULT: the display chooses where it goes on the screen,
  // until the program places it or the display tells where it went.
  bool placedByDisplay = false;
  RECT normal{};                // the restored window rectangle
  bool normalSet = false;

  // Painting: the update area (client coordinates, one bounding rectangle),
  // a pending background erase, an internal paint request, a frame to paint.
  RECT update{};
  bool erase = false;
  bool internalPaint = false;
  bool framePending = false;
  bool paintBegun = false;  // BeginPaint ran since the last WM_PAINT was dispatched to it

  ZuScrollState scroll[2];
  bool creating = true;
  bool destroying = false;
  bool destroyed = false;

  std::shared_ptr<ZgPixelBuffer> backing;  // top-level windows
  std::shared_ptr<void> control;           // data of a built-in control
  bool editControl = false;                // `control` is an edit control's: typed text goes to it
  ZuListKind listKind = ZuListKind::None;  // `control` is a list box's or a combo box's
  HWND lastFocus = nullptr;                // top-level windows: the focus they had when last deactivated

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  LONG ClientWidth() const { return client.right - client.left; }
  LONG ClientHeight() const { return client.bottom - client.top; }
};

struct ZuTimer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

// A drag on a window's frame that the layer runs itself, under the mouse
// capture: moving or sizing a child window, pressing its close box, or
// working one of its scroll bars.
enum class ZuTrackKind : uint8_t { None, Move, Size, CloseBox, ScrollBar };

struct ZuTracking {
  ZuTrackKind kind = ZuTrackKind::None;
  HWND hwnd = nullptr;
  LRESULT hit = 0;       // the frame part pressed
  POINT start{0, 0};     // screen coordinates
  POINT last{0, 0};
  RECT startRect{};      // the window rectangle when the drag began
  MINMAXINFO limits{};   // sizing
  bool onCloseBox = false;
  int bar = 0;           // scroll bars: SB_HORZ or SB_VERT
  int part = -1;         // the SB_* code of the part pressed (SB_THUMBTRACK: the thumb)
  LONG grab = 0;         // where the thumb was taken, from its start
};

// A first-in, first-out queue of messages that keeps its storage, so that
// posting does not allocate once it has grown.
class ZuMessageRing {
 public:
  bool Empty() const { return m_Count == 0; }
  size_t Count() const { return m_Count; }
  MSG& At(size_t i) { return m_Items[(m_Head + i) % m_Items.size()]; }
  void Push(const MSG& msg);
  void RemoveAt(size_t i);
  void Clear() { m_Head = m_Count = 0; }

 private:
  std::vector<MSG> m_Items;
  size_t m_Head = 0;
  size_t m_Count = 0;
};

// Files dropped on a window, until the window's DragFinish.
struct ZuDrop {
  std::vector<std::string> files;
  POINT point{0, 0};  // client coordinates of the window that got the drop
  bool inClient = false;
};

struct ZuState {
  std::unordered_map<HWND, std::shared_ptr<ZuWindow>> windows;
  std::vector<HWND> topLevels;  // z-order, topmost first
  std::vector<std::shared_ptr<ZuClass>> classes;
  ATOM nextAtom = 0xC000;

  ZuMessageRing posted;
  // Input in the order it came. An entry without a window is input of a
  // window that went (ZuPurgeMessages): never handed out, it moves the key
  // state once the input before it has been read (ZuApplyInputOfGoneWindows).
  ZuMessageRing input;
  bool quitPending = false;
  int quitCode = 0;
  int quitHiddenFrom = INT_MAX;  // nesting depth from which a taken WM_QUIT stays hidden
  bool sessionEnded = false;     // ZuInputEndSession: the quit is never hidden, boxes are not shown
  int depth = 0;                 // window procedures running (dispatch and send nesting)
  bool maybePaint = false;

  std::vector<ZuTimer> timers;
  UINT_PTR nextThreadTimer = 1;

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND trackLeave = nullptr;
  HWND hover = nullptr;

  BYTE keys[256] = {};       // as the messages read so far left it (GetKeyState)
  BYTE asyncKeys[256] = {};  // as the input left it (GetAsyncKeyState)
  POINT cursor{0, 0};
  HCURSOR currentCursor = nullptr;
  int cursorCount = 0;
  DWORD messageTime = 0;
  POINT messagePos{0, 0};

  // Double-click detection.
  HWND lastDownWindow = nullptr;
  UINT lastDownMessage = 0;
  uint64_t lastDownTime = 0;
  POINT lastDownPoint{0, 0};

  UINT caretBlinkTime = 530;  // INFINITE: the caret does not blink
  ZuTracking tracking;

  std::unordered_map<HDROP, ZuDrop> drops;
};

ZuState& ZuGlobal();
uint64_t ZuNow();

// The live window of a handle, or null (unknown or destroyed).
ZuWindow* ZuGet(HWND hwnd);
std::shared_ptr<ZuWindow> ZuHold(HWND hwnd);
ZuWindow* ZuTopLevelOf(ZuWindow* w);
// Client origin of a window in screen coordinates.
POINT ZuClientScreenOrigin(const ZuWindow& w);
// Window rectangle in screen coordinates.
RECT ZuWindowScreenRect(const ZuWindow& w);
// True when the window and all its ancestors are visible.
bool ZuReallyVisible(const ZuWindow& w);

// Calls a window's procedure, counting the nesting depth.
LRESULT ZuCallProc(ZuWindow& w, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a message (no validity check of the window).
void ZuPost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ZuPostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Keyboard input (a key, a character) that the display hands over for the
// window with the keyboard focus goes to the window that has the focus as
// the program reads it: a key typed right after a click, before the
// program has read the click, goes to what the click gave the keyboard to.
// Such input carries kZuToTheFocusBit (one of the bits of lParam the system
// keeps to itself) in the queue, and ZuAddressKeyboardInput gives it the
// focus window whenever the queue is looked through, where there is one
// then (else it keeps the window it was handed over for: the program that
// lost the activation meanwhile still reads what was typed before); the
// message `taken` from the queue carries the bit no more.
constexpr LPARAM kZuToTheFocusBit = 1 << 26;
void ZuAddressKeyboardInput(MSG& msg, bool taken);
void ZuPurgeMessages(HWND hwnd);
// A control tells its parent of what happened to it (BN_CLICKED,
// CBN_SELCHANGE, EN_CHANGE ...): WM_COMMAND with its id and the code, and
// itself as lParam, sent at once; nothing for a window without a parent.
void ZuTellParent(HWND control, WORD code);
// The key state moved by the input of windows that went which no unread
// input comes before, in order; their entries leave the input.
void ZuApplyInputOfGoneWindows();

// Non-client insets of a window of this style.
RECT ZuFrameInsets(DWORD style, DWORD exStyle, bool hasMenu);

// The rectangle of a window at (x, y), cx by cy (a negative size counts as
// 0): any int may be asked for, so the edges are computed in 64 bits and
// held within +/-2^29, where sizes, frame insets and parent offsets added to
// them later stay within 32 bits.
RECT ZuHeldRect(int x, int y, int cx, int cy);

// Moves the window rectangle and recomputes the client area through
// WM_NCCALCSIZE; keeps a top-level window's backing store in step.
void ZuSetWindowRect(ZuWindow& w, const RECT& rect, bool sendCalcSize);
void ZuSyncBacking(ZuWindow& w);
// A top-level window's backing store is made when first drawn into or asked
// for, at the client area's size.
void ZuEnsureBacking(ZuWindow& w);
// A top-level window that is hidden or ends lets its backing store go,
// cleared first: it may have shown decrypted pixels, and a context or the
// display may still hold it for a moment. Showing the window repaints it
// whole into a new one.
void ZuDropBacking(ZuWindow& w);

// Frames of child windows (NonClient.cpp): drawing, hit-testing (a screen
// point), the default handling of a press on the frame and of SC_MOVE and
// SC_SIZE, and the drag that follows. ZuTrackingTakes is given each message
// before it is dispatched and keeps the mouse messages of a running drag.
void ZuPaintFrame(ZuWindow& w);
// Asks for a child's frame to be drawn again at the next paint.
void ZuRepaintFrame(ZuWindow& w);
LRESULT ZuNcHitTest(const ZuWindow& w, POINT screen);
void ZuNcButtonDown(ZuWindow& w, LRESULT hit, POINT screen);
void ZuBeginMoveSize(ZuWindow& w, WPARAM command, POINT screen);
bool ZuTrackingTakes(const MSG& msg);

// A standard scroll bar drawn inside a window's client area, for a pop-up
// whose frame nobody shows (the display shows a top-level window's client
// area only): the frame bar's looks and parts, in client coordinates.
// `pressedPart` (an SB_ code, or -1) shows as pressed.
void ZuDrawScrollBar(HDC dc, const RECT& rect, int bar, const ZuScrollState& s, int pressedPart);
// The SB_ code of the part under a point (SB_THUMBTRACK: the thumb), -1 off
// the bar or on a track too short for a thumb.
int ZuScrollBarPart(const RECT& rect, int bar, const ZuScrollState& s, POINT p);
// The position a thumb that stood for `fromPos` stands for once the pointer
// that grabbed it at `from` has moved to `to`.
int ZuScrollBarDragged(const RECT& rect, int bar, const ZuScrollState& s, int fromPos, POINT from, POINT to);

// Where a WM_VSCROLL or WM_HSCROLL code asks a control to scroll its
// standard bar `bar` to, from `current`, by steps of one and pages of
// `page`, SB_BOTTOM being `end`; never below 0. False for the codes that ask
// for no scrolling (SB_ENDSCROLL).
bool ZuScrollRequest(HWND hwnd, int bar, WORD code, int64_t current, int64_t page, int64_t end, int64_t& to);
// WM_NCCREATE for a control that keeps its text itself: the default
// handling, without the window text.
BOOL ZuNcCreateWithoutText(HWND hwnd, LPARAM lParam);

// Painting.
void ZuInvalidate(ZuWindow& w, const RECT* rect, bool erase, int childMode);  // -1 none, 0 by style, 1 all
void ZuInvalidateParentArea(ZuWindow& w);
bool ZuTakePaint(HWND filter, MSG& msg);

// Timers.
bool ZuTakeTimer(HWND filter, bool remove, MSG& msg);
void ZuKillWindowTimers(HWND hwnd);

// Focus and activation. An activation the display did not report (the
// program's own) is passed on to it, so that its keyboard follows.
void ZuActivate(HWND hwnd, WORD how, bool byDisplay = false);
void ZuForgetWindow(ZuWindow& w);
void ZuUpdateKeyState(const MSG& msg);

// Menus and built-in classes.
void ZuDestroyMenuTree(HMENU menu);
void ZuResetMenus();
void ZuRegisterBuiltinClasses();
std::shared_ptr<ZuClass> ZuFindClass(LPCSTR name);
void ZuResetClasses();

// Keys.
struct ZuKeyInfo {
  UINT vk;
  BYTE scan;
  bool extended;
};
bool ZuKeyInfoOf(UINT vk, ZuKeyInfo& info);
