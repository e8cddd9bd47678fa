// The edit control's view: where its characters stand, scrolling, the
// scroll bars, and painting in the system's edit colours. Only the lines in
// view that cross the paint's rectangle are drawn (a caret's blink redraws
// its own line); each line's width is measured once and again only after
// it changed, so a long text costs little to show, to type in and to blink.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TabStops.h"
#include "platform/user/EditControl.h"
#include "platform/user/ListControls.h"
#include "platform/user/UserState.h"

namespace {

// Space between the client edges and the text: kMarginX at the sides, and
// above the first line kMarginY where the client area has it to spare (see
// TopMargin).
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;

DWORD EditViewStyleOf(HWND hwnd) {
  const ZuWindow* w = ZuGet(hwnd);
  return w ? w->style : 0;
}

// The margin above the first line in a client area `height` high: kept
// where the whole lines that fit leave a row for it, none where it would
// cost a line (two lines in a box two lines high would need a bar) or cut
// the bottom of the only one.
int TopMargin(int height, int lineHeight) {
  const int lines = std::max(1, height / lineHeight);
  return height - lines * lineHeight >= kMarginY ? kMarginY : 0;
}

RECT TextArea(HWND hwnd, ZuEdit& edit) {
  const ZuWindow* w = ZuGet(hwnd);
  const LONG width = w ? w->ClientWidth() : 0, height = w ? w->ClientHeight() : 0;
  const int top = TopMargin(height, ZuEditLineHeight(edit));
  return RECT{kMarginX, top, std::max<LONG>(kMarginX, width - kMarginX), std::max<LONG>(top, height)};
}

// A password box draws its mask character for each of its own, unless told
// to draw them as they are (a mask character of 0).
bool Masked(HWND hwnd, const ZuEdit& edit) {
  return (EditViewStyleOf(hwnd) & ES_PASSWORD) != 0 && edit.passwordChar != '\0';
}

size_t CharacterCount(const ZuEdit& edit, size_t from, size_t to) {
  size_t count = 0;
  for (size_t at = from; at < to; at = edit.text.NextCharacter(at)) ++count;
  return count;
}

// A column is an average character wide.
int TabWidth(ZuEdit& edit) { return std::max(1, kZgTabStopColumns * ZuEditFont(edit).aveCharWidth); }

// Where the text between two boundaries of one line ends when it starts at
// `x` (from the line's start, before indenting): characters advance by their
// widths, a tab to the next tab stop.
int Span(HWND hwnd, ZuEdit& edit, size_t from, size_t to, int x) {
  ZgSizedFont& font = ZuEditFont(edit);
  if (Masked(hwnd, edit)) {
    const int maskWidth = font.Advance(static_cast<unsigned char>(edit.passwordChar));
    return x + static_cast<int>(CharacterCount(edit, from, to)) * maskWidth;
  }
  const char* text = edit.text.Range(from, to);
  const char* const end = text + (to - from);
  while (text < end) {
    const void* tab = std::memchr(text, '\t', static_cast<size_t>(end - text));
    const char* stop = tab ? static_cast<const char*>(tab) : end;
    x += font.TextWidth(text, static_cast<size_t>(stop - text));
    if (stop == end) break;
    x = (x / TabWidth(edit) + 1) * TabWidth(edit);
    text = stop + 1;
  }
  return x;
}

// Where a line starts across the text area, for centred and right-aligned
// text (text coordinates).
int LineIndent(HWND hwnd, ZuEdit& edit, size_t line) {
  const DWORD style = EditViewStyleOf(hwnd);
  if (!(style & (ES_CENTER | ES_RIGHT))) return 0;
  const RECT area = TextArea(hwnd, edit);
  const int room = area.right - area.left;
  const int width = Span(hwnd, edit, edit.text.LineStart(line), edit.text.LineEnd(line), 0);
  if (width >= room) return 0;
  return (style & ES_CENTER) ? (room - width) / 2 : room - width;
}

int XInLine(HWND hwnd, ZuEdit& edit, size_t line, size_t at) {
  return LineIndent(hwnd, edit, line) + Span(hwnd, edit, edit.text.LineStart(line), at, 0);
}

// The bar's range 0 to `max`, its page and position, told only when they
// changed.
void TellBar(HWND hwnd, ZuEdit& edit, int bar, int max, UINT page, int pos) {
  ZuEdit::BarTold& told = edit.told[bar];
  if (max == told.max && page == told.page && pos == told.pos) return;
  told = ZuEdit::BarTold{max, page, pos};
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = max;
  info.nPage = page;
  info.nPos = pos;
  SetScrollInfo(hwnd, bar, &info, TRUE);
}

int TextRoom(HWND hwnd, ZuEdit& edit) {
  const RECT area = TextArea(hwnd, edit);
  return std::max<int>(1, area.right - area.left);
}

// The furthest the view scrolls across: the caret after the widest line's
// end just inside the text area.
int LastXOffset(HWND hwnd, ZuEdit& edit) { return std::max(0, ZuEditWidestLine(hwnd, edit) + 1 - TextRoom(hwnd, edit)); }

bool HasBar(HWND hwnd, int bar) { return (EditViewStyleOf(hwnd) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0; }

// Which bars the text needs, from the size the client area has without
// bars: the answer does not depend on the bars now shown, so showing them
// settles at once. Each bar takes room from the other's direction. A
// read-only control (a message line) gets no horizontal bar: it would take
// the room of a line, and hide the line it was for; a longer line scrolls
// across with the caret, as a single-line control's does.
struct NeededBars {
  bool vertical = false;
  bool horizontal = false;
};
NeededBars BarsNeeded(HWND hwnd, ZuEdit& edit) {
  const ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return NeededBars{};
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
  const int width = w->ClientWidth() + (HasBar(hwnd, SB_VERT) ? barWidth : 0);
  const int height = w->ClientHeight() + (HasBar(hwnd, SB_HORZ) ? barHeight : 0);
  const int lineHeight = ZuEditLineHeight(edit);
  const int64_t textHeight = static_cast<int64_t>(edit.text.LineCount()) * lineHeight;
  const int textWidth = ZuEditWidestLine(hwnd, edit) + 1;  // the caret after the end
  const auto taller = [&](bool horizontal) {
    const int room = height - (horizontal ? barHeight : 0);
    return textHeight > room - TopMargin(room, lineHeight);
  };
  const auto wider = [&](bool vertical) { return textWidth > width - (vertical ? barWidth : 0) - 2 * kMarginX; };
  NeededBars needed;
  needed.vertical = taller(false);
  needed.horizontal = (w->style & ES_READONLY) == 0 && wider(needed.vertical);
  if (needed.horizontal && !needed.vertical) needed.vertical = taller(true);
  return needed;
}

// One run of a line from `x` (from the line's start), in the colours given:
// its characters as shown, tabs as space. Returns where it ends.
int DrawRun(HDC dc, HWND hwnd, ZuEdit& edit, size_t from, size_t to, int originX, int x, int y, int height,
            bool selected, COLORREF textColor) {
  if (to <= from) return x;
  const int end = Span(hwnd, edit, from, to, x);
  if (selected) {
    const RECT box{originX + x, y, originX + end, y + height};
    FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, textColor);
  }
  if (Masked(hwnd, edit)) {
    const std::string mask(CharacterCount(edit, from, to), edit.passwordChar);
    ExtTextOutA(dc, originX + x, y, 0, nullptr, mask.data(), static_cast<UINT>(mask.size()), nullptr);
    return end;
  }
  // The run's bytes stay where they are while it is drawn: the spans
  // measured on the way lie within it.
  const char* text = edit.text.Range(from, to);
  while (from < to) {
    const void* tab = std::memchr(text, '\t', to - from);
    const size_t stop = tab ? from + static_cast<size_t>(static_cast<const char*>(tab) - text) : to;
    ExtTextOutA(dc, originX + x, y, 0, nullptr, text, static_cast<UINT>(stop - from), nullptr);
    x = Span(hwnd, edit, from, std::min(stop + 1, to), x);
    text += std::min(stop + 1, to) - from;
    from = stop + 1;
  }
  return end;
}

}  // namespace

ZgSizedFont& ZuEditFont(ZuEdit& edit) {
  if (!edit.sized) edit.sized = ZuControlFont(edit.font);
  return *edit.sized;
}

int ZuEditLineHeight(ZuEdit& edit) { return std::max(1, ZuEditFont(edit).height); }

size_t ZuEditLinesIn(ZuEdit& edit, int clientHeight) {
  const int lineHeight = ZuEditLineHeight(edit);
  const int room = std::max(0, clientHeight - TopMargin(clientHeight, lineHeight));
  return std::max<size_t>(1, static_cast<size_t>(room) / static_cast<size_t>(lineHeight));
}

size_t ZuEditVisibleLines(HWND hwnd, ZuEdit& edit) {
  const ZuWindow* w = ZuGet(hwnd);
  return ZuEditLinesIn(edit, w ? w->ClientHeight() : 0);
}

int ZuEditCaretX(HWND hwnd, ZuEdit& edit) {
  const size_t caret = edit.text.Caret();
  return XInLine(hwnd, edit, edit.text.LineOf(caret), caret);
}

RECT ZuEditCaretRect(HWND hwnd, ZuEdit& edit) {
  const RECT area = TextArea(hwnd, edit);
  const size_t line = edit.text.LineOf(edit.text.Caret());
  const int height = ZuEditLineHeight(edit);
  const int x = area.left + ZuEditCaretX(hwnd, edit) - edit.xOffset;
  const int y = area.top + (static_cast<int>(line) - static_cast<int>(edit.firstLine)) * height;
  return RECT{x, y, x + 1, y + height};
}

size_t ZuEditPositionInLine(HWND hwnd, ZuEdit& edit, size_t line, int x) {
  const size_t end = edit.text.LineEnd(line);
  size_t at = edit.text.LineStart(line);
  const int indent = LineIndent(hwnd, edit, line);
  int left = 0;
  while (at < end) {
    const size_t next = edit.text.NextCharacter(at);
    const int right = Span(hwnd, edit, at, next, left);
    if (x < indent + left + (right - left + 1) / 2) return at;
    left = right;
    at = next;
  }
  return end;
}

size_t ZuEditPositionAt(HWND hwnd, ZuEdit& edit, POINT point) {
  const RECT area = TextArea(hwnd, edit);
  const int height = ZuEditLineHeight(edit);
  const long row = point.y < area.top ? -1 : (point.y - area.top) / height;
  const long line = std::clamp<long>(static_cast<long>(edit.firstLine) + row, 0,
                                     static_cast<long>(edit.text.LineCount()) - 1);
  return ZuEditPositionInLine(hwnd, edit, static_cast<size_t>(line), point.x - area.left + edit.xOffset);
}

RECT ZuEditTextArea(HWND hwnd, ZuEdit& edit) { return TextArea(hwnd, edit); }

void ZuEditScrollTo(HWND hwnd, ZuEdit& edit, size_t firstLine) {
  const size_t lines = edit.text.LineCount(), visible = ZuEditVisibleLines(hwnd, edit);
  const size_t last = lines > visible ? lines - visible : 0;
  firstLine = std::min(firstLine, last);
  if (firstLine != edit.firstLine) {
    edit.firstLine = firstLine;
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  ZuEditUpdateBars(hwnd, edit);
}

void ZuEditScrollAcross(HWND hwnd, ZuEdit& edit, int x) {
  x = std::clamp(x, 0, LastXOffset(hwnd, edit));
  if (x != edit.xOffset) {
    edit.xOffset = x;
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  ZuEditUpdateBars(hwnd, edit);
}

int ZuEditWidestLine(HWND hwnd, ZuEdit& edit) {
  const size_t lines = edit.text.LineCount();
  const auto measured = [hwnd, &edit](size_t line) {
    int32_t& width = edit.lineWidths[line];
    if (width < 0) width = Span(hwnd, edit, edit.text.LineStart(line), edit.text.LineEnd(line), 0);
    return width;
  };
  if (edit.widest >= 0 && edit.lineWidths.size() == lines) {
    const size_t end = std::min(lines, edit.unmeasuredFirst + edit.unmeasured);
    int widestNew = 0;
    for (size_t line = edit.unmeasuredFirst; line < end; ++line) widestNew = std::max(widestNew, measured(line));
    const bool known = !edit.widestReplaced || widestNew >= edit.widest;
    edit.unmeasured = 0;
    edit.widestReplaced = false;
    if (known) {
      edit.widest = std::max(edit.widest, widestNew);
      return edit.widest;
    }
  }
  if (edit.lineWidths.size() != lines) edit.lineWidths.assign(lines, -1);
  int widest = 0;
  for (size_t line = 0; line < lines; ++line) widest = std::max(widest, measured(line));
  edit.widest = widest;
  edit.unmeasured = 0;
  edit.widestReplaced = false;
  return widest;
}

void ZuEditLinesReplaced(ZuEdit& edit, size_t first, size_t removed, size_t added) {
  std::vector<int32_t>& widths = edit.lineWidths;
  if (first + removed > widths.size()) {
    ZuEditForgetWidths(edit);
    return;
  }
  const auto at = widths.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = at + static_cast<std::ptrdiff_t>(removed);
  // The widest width stays known while every line the edit replaced was
  // measured and no other edit's lines wait to be measured.
  const bool widestGoes = edit.widest < 0 || edit.unmeasured > 0 ||
                          std::any_of(at, end, [](int32_t width) { return width < 0; });
  edit.widestReplaced = std::any_of(at, end, [&edit](int32_t width) { return width >= edit.widest; });
  if (removed == added) {
    std::fill(at, at + static_cast<std::ptrdiff_t>(added), -1);
  } else {
    widths.erase(at, at + static_cast<std::ptrdiff_t>(removed));
    widths.insert(widths.begin() + static_cast<std::ptrdiff_t>(first), added, -1);
  }
  if (widestGoes) edit.widest = -1;
  edit.unmeasuredFirst = first;
  edit.unmeasured = added;
}

void ZuEditForgetWidths(ZuEdit& edit) {
  edit.lineWidths.clear();
  edit.widest = -1;
  edit.unmeasured = 0;
  edit.widestReplaced = false;
}

void ZuEditUpdateBars(HWND hwnd, ZuEdit& edit) {
  if (!edit.text.MultiLine() || edit.updatingBars) return;
  // Showing a bar resizes the client area, and the resize comes back here.
  edit.updatingBars = true;
  const NeededBars needed = BarsNeeded(hwnd, edit);
  if (needed.vertical != HasBar(hwnd, SB_VERT)) ShowScrollBar(hwnd, SB_VERT, needed.vertical);
  if (needed.horizontal != HasBar(hwnd, SB_HORZ)) ShowScrollBar(hwnd, SB_HORZ, needed.horizontal);
  edit.updatingBars = false;
  if (!IsWindow(hwnd)) return;

  // The view within the text at the size the bars left.
  const size_t lines = edit.text.LineCount(), visible = ZuEditVisibleLines(hwnd, edit);
  const size_t firstLine = std::min(edit.firstLine, lines > visible ? lines - visible : 0);
  const int xOffset = std::min(edit.xOffset, LastXOffset(hwnd, edit));
  if (firstLine != edit.firstLine || xOffset != edit.xOffset) {
    edit.firstLine = firstLine;
    edit.xOffset = xOffset;
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  TellBar(hwnd, edit, SB_VERT, static_cast<int>(std::min<size_t>(lines - 1, INT32_MAX)), static_cast<UINT>(visible),
          static_cast<int>(std::min<size_t>(edit.firstLine, INT32_MAX)));
  TellBar(hwnd, edit, SB_HORZ, ZuEditWidestLine(hwnd, edit), static_cast<UINT>(TextRoom(hwnd, edit)), edit.xOffset);
}

void ZuEditShowCaret(HWND hwnd, ZuEdit& edit, bool down) {
  // The bars first: the view's size depends on them.
  ZuEditUpdateBars(hwnd, edit);
  const size_t line = edit.text.LineOf(edit.text.Caret());
  const size_t visible = ZuEditVisibleLines(hwnd, edit);
  size_t first = edit.firstLine;
  if (down && line < first) first = line;
  if (down && line >= first + visible) first = line - visible + 1;
  // Across by a quarter of the width at a time, as the system's control does.
  const RECT area = TextArea(hwnd, edit);
  const int room = std::max<int>(1, area.right - area.left);
  const int x = ZuEditCaretX(hwnd, edit);
  if (x < edit.xOffset) edit.xOffset = std::max(0, x - room / 4);
  if (x >= edit.xOffset + room) edit.xOffset = x - room + room / 4;
  edit.firstLine = first;
  ZuEditScrollTo(hwnd, edit, first);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void ZuEditPaint(HWND hwnd, ZuEdit& edit) {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(hwnd, &paint);
  const ZuWindow* w = ZuGet(hwnd);
  if (dc == nullptr || w == nullptr) {
    EndPaint(hwnd, &paint);
    return;
  }
  const bool enabled = !(w->style & WS_DISABLED);
  const bool readOnly = (w->style & ES_READONLY) != 0;
  // The parent may choose the colours; read-only and disabled controls ask
  // as static text does, and so show the dialog face by default.
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(readOnly || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
  const UINT ask = (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  HBRUSH brush = nullptr;
  if (w->IsChild() && w->parent)
    brush = reinterpret_cast<HBRUSH>(SendMessageA(w->parent, ask, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (brush == nullptr) brush = GetSysColorBrush(readOnly || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
  if (!IsWindow(hwnd)) {
    EndPaint(hwnd, &paint);
    return;
  }
  const COLORREF textColor = GetTextColor(dc);
  RECT client{};
  GetClientRect(hwnd, &client);
  // The context is clipped to the paint's rectangle: only what crosses it
  // is filled and drawn (a caret's blink asks for one column of a line).
  const RECT dirty = paint.rcPaint;
  FillRect(dc, &dirty, brush);

  const HGDIOBJ previousFont = SelectObject(dc, edit.font ? edit.font : GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  const RECT area = TextArea(hwnd, edit);
  const int height = ZuEditLineHeight(edit);
  const size_t lines = edit.text.LineCount();
  const size_t last = std::min(lines, edit.firstLine + ZuEditVisibleLines(hwnd, edit) + 1);
  const bool showSelection = edit.focused && edit.text.HasSelection();
  const size_t selStart = edit.text.SelectionStart(), selEnd = edit.text.SelectionEnd();
  // The rows that cross the rectangle, and one more on each side: a glyph
  // of another font standing in for a missing character may reach past its
  // line's row into the next.
  const size_t firstRow = static_cast<size_t>(std::max(0, (dirty.top - area.top) / height - 1));
  const size_t lastRow = static_cast<size_t>(std::max(0, (dirty.bottom - 1 - area.top) / height + 2));
  for (size_t line = edit.firstLine + firstRow; line < std::min(last, edit.firstLine + lastRow); ++line) {
    const int y = area.top + static_cast<int>(line - edit.firstLine) * height;
    if (y >= client.bottom) break;
    const size_t start = edit.text.LineStart(line), end = edit.text.LineEnd(line);
    const int origin = area.left + LineIndent(hwnd, edit, line) - edit.xOffset;
    if (!showSelection || selEnd <= start || selStart >= end) {
      DrawRun(dc, hwnd, edit, start, end, origin, 0, y, height, false, textColor);
      continue;
    }
    const size_t a = std::max(start, selStart), b = std::min(end, selEnd);
    int x = DrawRun(dc, hwnd, edit, start, a, origin, 0, y, height, false, textColor);
    x = DrawRun(dc, hwnd, edit, a, b, origin, x, y, height, true, textColor);
    DrawRun(dc, hwnd, edit, b, end, origin, x, y, height, false, textColor);
  }
  if (edit.focused && edit.caretOn) {
    const RECT caret = ZuEditCaretRect(hwnd, edit);
    const HBRUSH caretBrush = CreateSolidBrush(textColor);
    FillRect(dc, &caret, caretBrush);
    DeleteObject(caretBrush);
  }
  SelectObject(dc, previousFont);
  EndPaint(hwnd, &paint);
}
