#pragma once
// The system's edit control (class "EDIT"): its state, shared by the window
// procedure (EditControl.cpp) and its view, which lays the text out, scrolls
// and paints it (EditView.cpp). Internal to platform/user.
//
// The control never wraps: a multi-line control scrolls across as a single
// line does. Lines scroll vertically by whole lines. A multi-line control
// shows its standard vertical scroll bar while its lines are more than its
// view holds and, unless it is read-only, its horizontal one while a line
// is wider than the view, and keeps both in step with the caret, the wheel
// and its size.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/user/EditText.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

class ZgSizedFont;

// The caret's blink timer on the control's own window.
constexpr UINT_PTR kEditCaretTimer = 0xCA7E;

struct ZuEdit {
  explicit ZuEdit(bool multiLine) : text(multiLine) {}

  ZuEditText text;
  HFONT font = nullptr;  // null: the system font
  std::shared_ptr<ZgSizedFont> sized;

  size_t firstLine = 0;  // the top line shown
  int viewHeight = 0;    // the client height at the last WM_SIZE
  int xOffset = 0;       // pixels scrolled to the left
  bool focused = false;
  bool caretOn = true;   // the blink phase
  bool dragging = false;
  bool modified = false;  // EM_GETMODIFY: an edit since the text was set or the flag cleared
  bool changeToTell = false;  // the text changed: the parent hears EN_CHANGE once the message is handled
  int goalX = -1;        // the column Up and Down keep, -1 when none
  // What a password box draws for each character (EM_SETPASSWORDCHAR); 0:
  // the characters themselves.
  char passwordChar = '*';

  // The bytes of a UTF-8 sequence whose WM_CHAR messages are still arriving.
  char pending[4] = {};
  int pendingCount = 0;
  int pendingNeed = 0;

  // What each scroll bar was last told (SB_HORZ, SB_VERT); a max of -1
  // tells it again.
  struct BarTold {
    int max = -1;
    UINT page = 0;
    int pos = -1;
  };
  BarTold told[2];
  bool updatingBars = false;

  // The drawn width of each line, -1 where not measured since it changed;
  // empty when the lines are to be measured anew. The widest of them, -1
  // while it is to be found among all lines again; while it is known, the
  // lines an edit made (`unmeasured`, from `unmeasuredFirst`) are the only
  // ones not measured, so a key measures the lines it changed alone. With
  // `widestReplaced` the edit replaced a line as wide as the widest: the
  // widest stays known only if one of the new lines is as wide again.
  std::vector<int32_t> lineWidths;
  int widest = -1;
  size_t unmeasuredFirst = 0;
  size_t unmeasured = 0;
  bool widestReplaced = false;
};

// The edit control state of a window, null for other windows.
ZuEdit* ZuEditOf(HWND hwnd);

// View (EditView.cpp).
ZgSizedFont& ZuEditFont(ZuEdit& edit);
int ZuEditLineHeight(ZuEdit& edit);
// The lines that fit in the client area (at least one), and in a client
// area of that height.
size_t ZuEditVisibleLines(HWND hwnd, ZuEdit& edit);
size_t ZuEditLinesIn(ZuEdit& edit, int clientHeight);
// The caret's rectangle in client coordinates.
RECT ZuEditCaretRect(HWND hwnd, ZuEdit& edit);
// The formatting rectangle: the client area less the margins the text keeps
// (two pixels at the sides; one above the first line where the client area
// has it to spare after the whole lines it holds).
RECT ZuEditTextArea(HWND hwnd, ZuEdit& edit);
// The character boundary nearest a point of the client area.
size_t ZuEditPositionAt(HWND hwnd, ZuEdit& edit, POINT point);
// The boundary on line `line` nearest to `x` (text coordinates, before
// scrolling).
size_t ZuEditPositionInLine(HWND hwnd, ZuEdit& edit, size_t line, int x);
// The caret's x in text coordinates.
int ZuEditCaretX(HWND hwnd, ZuEdit& edit);
// Scrolls so the caret is in view, tells the scroll bar and repaints;
// without `down` only across, the top line kept.
void ZuEditShowCaret(HWND hwnd, ZuEdit& edit, bool down = true);
// Scrolls to a top line (held within the text) and updates the scroll bars.
void ZuEditScrollTo(HWND hwnd, ZuEdit& edit, size_t firstLine);
// Scrolls across to `x` pixels (held within the widest line) and updates the
// scroll bars.
void ZuEditScrollAcross(HWND hwnd, ZuEdit& edit, int x);
// The widest line's drawn width.
int ZuEditWidestLine(HWND hwnd, ZuEdit& edit);
// Shows or hides the scroll bars of a multi-line control as its text and
// size need, holds the view within the text and tells both bars.
void ZuEditUpdateBars(HWND hwnd, ZuEdit& edit);
// The lines from `first` on, `removed` of them, were replaced by `added`
// lines: their widths are measured again when needed.
void ZuEditLinesReplaced(ZuEdit& edit, size_t first, size_t removed, size_t added);
// Every line is measured again when needed (a new text or font).
void ZuEditForgetWidths(ZuEdit& edit);
void ZuEditPaint(HWND hwnd, ZuEdit& edit);
