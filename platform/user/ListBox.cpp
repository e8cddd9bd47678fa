// The system's list box (class "ListBox"): one selection, items drawn one
// line each in the control's font and the system colours, the standard
// vertical scroll bar shown while the items overflow, selection by the
// mouse and the arrow and page keys, and LBN_SELCHANGE and LBN_DBLCLK to
// the parent (LBS_NOTIFY) for every change the user makes.
//
// A combo box's drop-down list is a list box too: a pop-up window that
// reports to its combo, never takes the focus, and picks an item with a
// click or Enter. Nobody shows a pop-up's frame (the display shows the
// client area of a top-level window), so it draws its border and, while the
// items overflow, its scroll bar inside its client area.

#include <algorithm>

#include "platform/gdi/FontEngine.h"
#include "platform/user/ListControls.h"
#include "platform/user/UserState.h"

LRESULT ZuListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr int kTextMargin = 2;
constexpr int kListWheelLines = 3;
// A held scroll arrow or track repeats after the first delay, then at the
// repeat delay, as the frame's bars do.
constexpr UINT_PTR kBarTimerId = 1;
constexpr UINT kBarFirstDelayMs = 200;
constexpr UINT kBarRepeatMs = 50;
constexpr int kNoListPart = -1;

struct ListBox {
  ZuListItems list;
  HFONT font = nullptr;  // null: the system font
  std::shared_ptr<ZgSizedFont> sized;
  int top = 0;           // the first item shown
  bool focused = false;
  bool wantsBar = false;  // made with WS_VSCROLL: the bar comes and goes with the overflow
  HWND combo = nullptr;   // a drop-down list: the combo it belongs to

  // What the scroll bar was last told.
  int barMax = -1;
  UINT barPage = 0;
  int barPos = -1;
  bool barShown = false;

  // A drop-down list's own bar: the part held down and where the pointer
  // grabbed it (the thumb's drag starts from `pressTop`), where it is now.
  int barPressed = kNoListPart;
  int pressTop = 0;
  POINT pressPoint{};
  POINT pointer{};
};

ListBox* ListOf(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || w->listKind != ZuListKind::ListBox || !w->control) return nullptr;
  return static_cast<ListBox*>(w->control.get());
}

ZgSizedFont& FontOf(ListBox& box) {
  if (!box.sized) box.sized = ZuControlFont(box.font);
  return *box.sized;
}

int ItemHeight(ListBox& box) { return std::max(1, FontOf(box).height); }

// A drop-down list draws its own one-pixel border inside its client area.
int Border(const ListBox& box) { return box.combo ? 1 : 0; }

RECT InsideBorder(HWND hwnd, const ListBox& box) {
  RECT client{};
  GetClientRect(hwnd, &client);
  InflateRect(&client, -Border(box), -Border(box));
  return client;
}

// A drop-down list's bar, at the right inside the border; empty while hidden.
RECT DropBarRect(HWND hwnd, const ListBox& box) {
  if (!box.combo || !box.barShown) return RECT{};
  const RECT inside = InsideBorder(hwnd, box);
  return RECT{std::max(inside.left, inside.right - GetSystemMetrics(SM_CXVSCROLL)), inside.top, inside.right,
              inside.bottom};
}

RECT ItemArea(HWND hwnd, const ListBox& box) {
  RECT area = InsideBorder(hwnd, box);
  if (box.combo && box.barShown) area.right = DropBarRect(hwnd, box).left;
  return area;
}

const ZuScrollState& BarState(HWND hwnd) {
  static const ZuScrollState kNone;
  const ZuWindow* w = ZuGet(hwnd);
  return w ? w->scroll[SB_VERT] : kNone;
}

// The items that fit whole in the client area (at least one).
int VisibleItems(HWND hwnd, ListBox& box) {
  const RECT area = ItemArea(hwnd, box);
  return std::max(1, static_cast<int>((area.bottom - area.top) / ItemHeight(box)));
}

void TellScrollBar(HWND hwnd, ListBox& box, int visible) {
  if (!box.wantsBar && !box.combo) return;
  const int count = box.list.Count();
  const auto page = static_cast<UINT>(visible);
  const int max = std::max(0, count - 1);
  if (max == box.barMax && page == box.barPage && box.top == box.barPos) return;
  box.barMax = max;
  box.barPage = page;
  box.barPos = box.top;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMax = max;
  info.nPage = page;
  info.nPos = box.top;
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
  // Showing the bar narrows the client area but leaves its height: the
  // number of items in view stays as it was.
  const bool overflow = count > visible;
  if (box.combo) {
    // Drawn with the items; showing it narrows the items only.
    box.barShown = overflow;
    InvalidateRect(hwnd, nullptr, FALSE);
  } else if (overflow != box.barShown) {
    box.barShown = overflow;
    ShowScrollBar(hwnd, SB_VERT, overflow);
  }
}

// Scrolls to a top item (held within the list); answers the items in view.
int ScrollTo(HWND hwnd, ListBox& box, int top) {
  const int visible = VisibleItems(hwnd, box);
  top = std::clamp(top, 0, std::max(0, box.list.Count() - visible));
  if (top != box.top) {
    box.top = top;
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  TellScrollBar(hwnd, box, visible);
  return visible;
}

void ShowItem(HWND hwnd, ListBox& box, int index) {
  if (!box.list.Valid(index)) return;
  const int visible = VisibleItems(hwnd, box);
  int top = box.top;
  if (index < top) top = index;
  if (index >= top + visible) top = index - visible + 1;
  ScrollTo(hwnd, box, top);
}

// The item under a point of the client area, -1 below the last item or
// outside the items.
int ItemAt(HWND hwnd, ListBox& box, POINT point) {
  const RECT area = ItemArea(hwnd, box);
  if (point.y < area.top || point.y >= area.bottom || point.x < area.left || point.x >= area.right) return -1;
  const int index = box.top + static_cast<int>((point.y - area.top) / ItemHeight(box));
  return box.list.Valid(index) ? index : -1;
}

void Notify(HWND hwnd, const ListBox& box, WORD code) {
  const ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || !(w->style & LBS_NOTIFY)) return;
  const HWND target = box.combo ? box.combo : (w->IsChild() ? w->parent : w->owner);
  if (target == nullptr) return;
  const WORD id = box.combo ? static_cast<WORD>(kDropListId) : static_cast<WORD>(w->id);
  SendMessageA(target, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
}

// Selects an item as the user asked; true when the selection changed.
bool Select(HWND hwnd, ListBox& box, int index) {
  ShowItem(hwnd, box, index);
  if (index == box.list.selection) return false;
  box.list.selection = index;
  InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}

// A drop-down list's choice: the combo hears of a new item, else its list
// just closes.
void Pick(HWND hwnd, ListBox& box, int index) {
  Select(hwnd, box, index);
  const HWND combo = box.combo;
  if (index != static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0))) {
    Notify(hwnd, box, LBN_SELCHANGE);
  } else {
    ZuComboCloseList(combo, false);
  }
}

void OnKeyDown(HWND hwnd, ListBox& box, UINT vk) {
  if (box.combo && (vk == VK_RETURN || vk == VK_F4)) {
    Pick(hwnd, box, box.list.selection);
    return;
  }
  if (box.combo && vk == VK_ESCAPE) {
    ZuComboCloseList(box.combo, true);
    return;
  }
  const int count = box.list.Count();
  if (count == 0) return;
  const int current = box.list.selection;
  const int page = std::max(1, VisibleItems(hwnd, box) - 1);
  int to = current;
  switch (vk) {
    case VK_UP: to = current - 1; break;
    case VK_DOWN: to = current + 1; break;
    case VK_PRIOR: to = current - page; break;
    case VK_NEXT: to = current + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
  }
  to = std::clamp(to, 0, count - 1);
  // A drop-down list moves its highlight only: the combo takes the item
  // when the user picks it.
  if (Select(hwnd, box, to) && !box.combo) Notify(hwnd, box, LBN_SELCHANGE);
}

void OnVScroll(HWND hwnd, ListBox& box, WORD code) {
  int64_t to = 0;
  if (ZuScrollRequest(hwnd, SB_VERT, code, box.top, VisibleItems(hwnd, box), box.list.Count(), to))
    ScrollTo(hwnd, box, static_cast<int>(to));
}

// A press on a drop-down list's bar: the arrows and the track scroll at
// once and again while held; the thumb follows the pointer until released.
void PressBar(HWND hwnd, ListBox& box, POINT point) {
  const int part = ZuScrollBarPart(DropBarRect(hwnd, box), SB_VERT, BarState(hwnd), point);
  if (part == kNoListPart) return;
  box.barPressed = part;
  box.pressTop = box.top;
  box.pressPoint = box.pointer = point;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (part == SB_THUMBTRACK) return;
  OnVScroll(hwnd, box, static_cast<WORD>(part));
  SetTimer(hwnd, kBarTimerId, kBarFirstDelayMs, nullptr);
}

void ReleaseBar(HWND hwnd, ListBox& box) {
  if (box.barPressed == kNoListPart) return;
  box.barPressed = kNoListPart;
  KillTimer(hwnd, kBarTimerId);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Only while the pointer stays on the part pressed: a page scroll stops
// once the thumb has come under the pointer.
void RepeatBar(HWND hwnd, ListBox& box) {
  if (box.barPressed == kNoListPart || box.barPressed == SB_THUMBTRACK) {
    KillTimer(hwnd, kBarTimerId);
    return;
  }
  SetTimer(hwnd, kBarTimerId, kBarRepeatMs, nullptr);
  if (ZuScrollBarPart(DropBarRect(hwnd, box), SB_VERT, BarState(hwnd), box.pointer) == box.barPressed)
    OnVScroll(hwnd, box, static_cast<WORD>(box.barPressed));
}

void OnButtonDown(HWND hwnd, ListBox& box, LPARAM lParam, bool doubleClick) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (box.combo) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT bar = DropBarRect(hwnd, box);
    if (!PtInRect(&client, point)) {
      ZuComboCloseList(box.combo, true);
    } else if (PtInRect(&bar, point)) {
      PressBar(hwnd, box, point);
    } else if (const int index = ItemAt(hwnd, box, point); index >= 0) {
      Pick(hwnd, box, index);
    }
    return;
  }
  const ZuWindow* w = ZuGet(hwnd);
  if (w && (w->style & WS_TABSTOP) && GetFocus() != hwnd) {
    SetFocus(hwnd);
    if (ListOf(hwnd) != &box) return;  // the focus change destroyed the list
  }
  const int index = ItemAt(hwnd, box, point);
  if (index < 0) return;
  if (Select(hwnd, box, index)) Notify(hwnd, box, LBN_SELCHANGE);
  if (doubleClick && ListOf(hwnd) == &box) Notify(hwnd, box, LBN_DBLCLK);
}

// A drop-down list's highlight follows the pointer, unless its bar is held.
void OnMouseMove(HWND hwnd, ListBox& box, LPARAM lParam) {
  if (!box.combo) return;
  box.pointer = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (box.barPressed == SB_THUMBTRACK) {
    const RECT bar = DropBarRect(hwnd, box);
    ScrollTo(hwnd, box, ZuScrollBarDragged(bar, SB_VERT, BarState(hwnd), box.pressTop, box.pressPoint, box.pointer));
    return;
  }
  if (box.barPressed != kNoListPart) return;
  const int index = ItemAt(hwnd, box, box.pointer);
  if (index >= 0) Select(hwnd, box, index);
}

void Paint(HWND hwnd, ListBox& box) {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(hwnd, &paint);
  if (dc == nullptr) {
    EndPaint(hwnd, &paint);
    return;
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  if (box.combo) FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  const RECT area = ItemArea(hwnd, box);
  const HGDIOBJ previousFont = SelectObject(dc, box.font ? box.font : GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  const int height = ItemHeight(box);
  const int count = box.list.Count();
  for (int index = box.top; index < count; ++index) {
    const int y = area.top + (index - box.top) * height;
    if (y >= area.bottom || y >= paint.rcPaint.bottom) break;
    if (y + height <= paint.rcPaint.top) continue;
    const RECT row{area.left, y, area.right, std::min<LONG>(y + height, area.bottom)};
    const bool selected = index == box.list.selection;
    if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::string& text = box.list.items[static_cast<size_t>(index)];
    RECT clip = row;
    ExtTextOutA(dc, row.left + kTextMargin, y, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
  }
  // The focus rectangle marks the selected item, else the first one shown.
  if (box.focused && !box.combo) {
    const int index = box.list.Valid(box.list.selection) ? box.list.selection : box.top;
    const int y = area.top + (index - box.top) * height;
    const RECT focus{area.left, y, area.right, y + height};
    if (y < area.bottom && index >= box.top) DrawFocusRect(dc, &focus);
  }
  if (box.combo && box.barShown) {
    const bool arrowHeld = box.barPressed == SB_LINEUP || box.barPressed == SB_LINEDOWN;
    ZuDrawScrollBar(dc, DropBarRect(hwnd, box), SB_VERT, BarState(hwnd), arrowHeld ? box.barPressed : kNoListPart);
  }
  SelectObject(dc, previousFont);
  EndPaint(hwnd, &paint);
}

LRESULT OnListCreate(HWND hwnd, LPARAM lParam) {
  if (!DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam)) return FALSE;
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return FALSE;
  auto box = std::make_shared<ListBox>();
  box->wantsBar = (w->style & WS_VSCROLL) != 0;
  w->control = box;
  w->listKind = ZuListKind::ListBox;
  // The bar shows once the items overflow.
  if (box->wantsBar) w->style &= ~WS_VSCROLL;
  return TRUE;
}

// After the program changed the items from `from` on: the top item and the
// bar follow, and the items in view are drawn again if any of them changed
// (adding below the view, as filling a long list does, draws nothing).
void ItemsChanged(HWND hwnd, ListBox& box, int from) {
  if (from <= box.top + ScrollTo(hwnd, box, box.top)) InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

LRESULT ZuListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return OnListCreate(hwnd, lParam);
  ListBox* box = ListOf(hwnd);
  if (box == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (ZuListItemMessage(box->list, message, wParam, lParam, result)) {
    if (message == LB_SETCURSEL) {
      ShowItem(hwnd, *box, box->list.selection);
      InvalidateRect(hwnd, nullptr, FALSE);
    } else if (message != LB_GETCURSEL && message != LB_GETTEXT && message != LB_GETTEXTLEN &&
               message != LB_GETCOUNT) {
      ItemsChanged(hwnd, *box, message == LB_ADDSTRING ? static_cast<int>(result) : 0);
    }
    return result;
  }
  switch (message) {
    case WM_NCDESTROY:
      if (ZuWindow* w = ZuGet(hwnd)) {
        w->listKind = ZuListKind::None;
        w->control.reset();
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case LB_GETTOPINDEX: return box->top;
    case WM_SETFONT:
      box->font = reinterpret_cast<HFONT>(wParam);
      box->sized.reset();
      DefWindowProcA(hwnd, message, wParam, lParam);
      box->barMax = -1;
      ScrollTo(hwnd, *box, box->top);
      if (LOWORD(static_cast<WPARAM>(lParam))) {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
      }
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(box->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      box->focused = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, *box, static_cast<UINT>(wParam)); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, *box, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: OnButtonDown(hwnd, *box, lParam, true); return 0;
    case WM_MOUSEMOVE: OnMouseMove(hwnd, *box, lParam); return 0;
    case WM_LBUTTONUP: ReleaseBar(hwnd, *box); return 0;
    case WM_TIMER:
      if (!box->combo || wParam != kBarTimerId) return DefWindowProcA(hwnd, message, wParam, lParam);
      RepeatBar(hwnd, *box);
      return 0;
    case WM_CAPTURECHANGED:
      ReleaseBar(hwnd, *box);
      // A drop-down list that loses the mouse closes, as a menu does.
      if (box->combo && reinterpret_cast<HWND>(lParam) != hwnd) ZuComboCloseList(box->combo, true);
      return 0;
    case WM_MOUSEWHEEL: {
      const int lines = -GET_WHEEL_DELTA_WPARAM(wParam) * kListWheelLines / WHEEL_DELTA;
      ScrollTo(hwnd, *box, box->top + lines);
      return 0;
    }
    case WM_VSCROLL: OnVScroll(hwnd, *box, LOWORD(wParam)); return 0;
    case WM_SIZE:
      box->barMax = -1;
      ScrollTo(hwnd, *box, box->top);
      return 0;
    case WM_MOUSEACTIVATE: return box->combo ? MA_NOACTIVATE : DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: return 1;  // painting fills the whole client area
    case WM_PAINT: Paint(hwnd, *box); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

HWND ZuCreateDropList(HWND combo) {
  const HWND list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "ListBox", "", WS_POPUP | LBS_NOTIFY, 0, 0,
                                    1, 1, combo, nullptr, nullptr, nullptr);
  if (ListBox* box = ListOf(list)) box->combo = combo;
  return list;
}

int ZuListItemHeight(HWND list) {
  ListBox* box = ListOf(list);
  return box ? ItemHeight(*box) : 1;
}
