// The system's drop-down combo box (class "ComboBox", CBS_DROPDOWNLIST): a
// face showing the selected item beside a drop-down arrow, and a list that
// drops below it on a click, F4 or Alt+Down. The list is a pop-up list box
// owned by the combo; it holds the items and the mouse capture while open.
//
// The window is as tall as the face: the height the program gives is the
// height with the list dropped. Every change the user makes comes to the
// combo as LBN_SELCHANGE from its list, which the combo answers by taking
// the item, closing the list and telling its parent CBN_SELCHANGE.

#include <algorithm>

#include "platform/backend/Backend.h"
#include "platform/gdi/FontEngine.h"
#include "platform/user/ListControls.h"
#include "platform/user/UserState.h"

LRESULT ZuComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr int kFacePadding = 3;  // between the face's edge and its text, above and below
constexpr int kArrowSize = 4;    // rows of the arrow

struct Combo {
  HWND list = nullptr;
  HFONT font = nullptr;  // null: the system font
  std::shared_ptr<ZgSizedFont> sized;
  bool focused = false;
  bool dropped = false;
  int committed = -1;  // the selection while the list is open
  int dropHeight = 0;  // the window's height with the list dropped
};

Combo* DataOf(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || w->listKind != ZuListKind::ComboBox || !w->control) return nullptr;
  return static_cast<Combo*>(w->control.get());
}

int FaceHeight(Combo& combo) {
  if (!combo.sized) combo.sized = ZuControlFont(combo.font);
  return std::max(1, combo.sized->height) + 2 * kFacePadding;
}

int ListSelection(const Combo& combo) { return static_cast<int>(SendMessageA(combo.list, LB_GETCURSEL, 0, 0)); }

// The window text follows the selected item, as the face does.
void ShowSelection(HWND hwnd, const Combo& combo) {
  std::string text;
  const int selection = ListSelection(combo);
  const LRESULT length = SendMessageA(combo.list, LB_GETTEXTLEN, static_cast<WPARAM>(selection), 0);
  if (length != LB_ERR) {
    text.resize(static_cast<size_t>(length) + 1);
    SendMessageA(combo.list, LB_GETTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
  }
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Below the face, as wide as it, as tall as the items up to the window's
// dropped height; above the face where the screen ends below it. Where the
// screen ends is judged from the face's place on the screen now, its window
// scrolled as the display has it; the list is placed, as every window, by
// the unscrolled place, which the display shows as scrolled with its owner.
RECT DropRect(HWND hwnd, Combo& combo) {
  RECT face{};
  GetWindowRect(hwnd, &face);
  const int itemHeight = ZuListItemHeight(combo.list);
  const int count = static_cast<int>(SendMessageA(combo.list, LB_GETCOUNT, 0, 0));
  const int room = std::max(itemHeight, combo.dropHeight - (face.bottom - face.top) - 2);
  const int height = std::min(std::max(1, count) * itemHeight, room / itemHeight * itemHeight) + 2;
  const int scrolled = ZbCurrent().ClientScroll(GetAncestor(hwnd, GA_ROOT)).y;
  RECT drop{face.left, face.bottom, face.right, face.bottom + height};
  if (drop.bottom - scrolled > GetSystemMetrics(SM_CYSCREEN) && face.top - scrolled - height >= 0)
    drop = RECT{face.left, face.top - height, face.right, face.top};
  return drop;
}

void Open(HWND hwnd, Combo& combo) {
  if (combo.dropped || combo.list == nullptr) return;
  combo.committed = ListSelection(combo);
  const RECT drop = DropRect(hwnd, combo);
  SetWindowPos(combo.list, HWND_TOPMOST, drop.left, drop.top, drop.right - drop.left, drop.bottom - drop.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SendMessageA(combo.list, LB_SETCURSEL, static_cast<WPARAM>(combo.committed), 0);
  combo.dropped = true;
  SetCapture(combo.list);
  ZbCurrent().HoldPointer(combo.list);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Close(HWND hwnd, Combo& combo, bool restore) {
  if (!combo.dropped) return;
  combo.dropped = false;
  if (restore) SendMessageA(combo.list, LB_SETCURSEL, static_cast<WPARAM>(combo.committed), 0);
  ZbCurrent().HoldPointer(nullptr);
  ShowWindow(combo.list, SW_HIDE);
  if (GetCapture() == combo.list) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The closed face: Up and Down and the like move the selection as the list
// would, and report it the way the list reports a pick.
void Step(HWND hwnd, Combo& combo, UINT vk) {
  const int count = static_cast<int>(SendMessageA(combo.list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  const int current = ListSelection(combo);
  int to = current;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
    case VK_PRIOR: to = current - 1; break;
    case VK_DOWN:
    case VK_RIGHT:
    case VK_NEXT: to = current + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
  }
  to = std::clamp(to, 0, count - 1);
  if (to == current) return;
  SendMessageA(combo.list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(kDropListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.list));
}

void OnKeyDown(HWND hwnd, Combo& combo, UINT vk, LPARAM lParam, bool alt) {
  const bool toggles = vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP));
  if (combo.dropped) {
    SendMessageA(combo.list, WM_KEYDOWN, toggles ? VK_RETURN : vk, lParam);
  } else if (toggles) {
    Open(hwnd, combo);
  } else if (!alt) {
    Step(hwnd, combo, vk);
  }
}

void Paint(HWND hwnd, Combo& combo) {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(hwnd, &paint);
  const ZuWindow* w = ZuGet(hwnd);
  if (dc == nullptr || w == nullptr) {
    EndPaint(hwnd, &paint);
    return;
  }
  const bool enabled = !(w->style & WS_DISABLED);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
  // The drop-down arrow, in a button at the right.
  const int arrowWidth = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), client.right / 2);
  const RECT button{client.right - 1 - arrowWidth, client.top + 1, client.right - 1, client.bottom - 1};
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  const RECT divider{button.left - 1, button.top, button.left, button.bottom};
  FillRect(dc, &divider, GetSysColorBrush(COLOR_BTNSHADOW));
  const int centreX = (button.left + button.right) / 2, top = (button.top + button.bottom - kArrowSize) / 2;
  for (int row = 0; row < kArrowSize; ++row) {
    const int half = kArrowSize - 1 - row;
    const RECT line{centreX - half, top + row, centreX + half + 1, top + row + 1};
    FillRect(dc, &line, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  // The selected item's text, highlighted while the face has the focus.
  const RECT field{client.left + 2, client.top + 2, divider.left - 1, client.bottom - 2};
  const bool highlighted = combo.focused && !combo.dropped;
  if (highlighted) FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
  const HGDIOBJ previousFont = SelectObject(dc, combo.font ? combo.font : GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const int textHeight = FaceHeight(combo) - 2 * kFacePadding;
  RECT clip = field;
  ExtTextOutA(dc, field.left + 1, (client.bottom - textHeight) / 2, ETO_CLIPPED, &clip, w->text.data(),
              static_cast<UINT>(w->text.size()), nullptr);
  if (highlighted) DrawFocusRect(dc, &field);
  SelectObject(dc, previousFont);
  EndPaint(hwnd, &paint);
}

LRESULT OnCreate(HWND hwnd, LPARAM lParam) {
  // The face shows the selected item, never a text of its own.
  if (!ZuNcCreateWithoutText(hwnd, lParam)) return FALSE;
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return FALSE;
  w->control = std::make_shared<Combo>();
  w->listKind = ZuListKind::ComboBox;
  return TRUE;
}

// CB_ messages on the items are the list's own LB_ messages.
UINT ListMessageOf(UINT message) {
  switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETCOUNT: return LB_GETCOUNT;
    default: return 0;
  }
}

LRESULT OnListMessage(HWND hwnd, Combo& combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CB_GETCURSEL && combo.dropped) return combo.committed;
  const bool changesItems = message == CB_ADDSTRING || message == CB_INSERTSTRING || message == CB_DELETESTRING ||
                            message == CB_RESETCONTENT || message == CB_SETCURSEL;
  // The program changing the items while the user chooses among them ends
  // the choice.
  if (changesItems && message != CB_ADDSTRING) Close(hwnd, combo, true);
  const LRESULT result = SendMessageA(combo.list, ListMessageOf(message), wParam, lParam);
  if (changesItems && message != CB_ADDSTRING) ShowSelection(hwnd, combo);
  return result;
}

}  // namespace

void ZuComboCloseList(HWND combo, bool restore) {
  if (Combo* data = DataOf(combo)) Close(combo, *data, restore);
}

LRESULT ZuComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return OnCreate(hwnd, lParam);
  Combo* combo = DataOf(hwnd);
  if (combo == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (ListMessageOf(message) != 0) {
    if (combo->list == nullptr) return CB_ERR;
    return OnListMessage(hwnd, *combo, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE: {
      combo->list = ZuCreateDropList(hwnd);
      if (combo->list == nullptr) return -1;
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      SetWindowPos(hwnd, nullptr, 0, 0, create->cx, create->cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!(pos->flags & SWP_NOSIZE)) {
        combo->dropHeight = pos->cy;
        pos->cy = FaceHeight(*combo);
      }
      return 0;
    }
    case WM_DESTROY:
      Close(hwnd, *combo, true);
      if (combo->list) DestroyWindow(combo->list);
      if (Combo* again = DataOf(hwnd)) again->list = nullptr;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      if (ZuWindow* w = ZuGet(hwnd)) {
        w->listKind = ZuListKind::None;
        w->control.reset();
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFONT: {
      combo->font = reinterpret_cast<HFONT>(wParam);
      combo->sized.reset();
      DefWindowProcA(hwnd, message, wParam, lParam);
      SendMessageA(combo->list, WM_SETFONT, wParam, FALSE);
      RECT r{};
      GetWindowRect(hwnd, &r);
      SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, combo->dropHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      if (LOWORD(static_cast<WPARAM>(lParam))) {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
      }
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(combo->font);
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == combo->list && combo->list != nullptr && HIWORD(wParam) == LBN_SELCHANGE) {
        Close(hwnd, *combo, false);
        ShowSelection(hwnd, *combo);
        ZuTellParent(hwnd, CBN_SELCHANGE);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
      combo->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      combo->focused = false;
      Close(hwnd, *combo, true);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, *combo, static_cast<UINT>(wParam), lParam, false); return 0;
    case WM_SYSKEYDOWN:
      if (wParam != VK_DOWN && wParam != VK_UP) return DefWindowProcA(hwnd, message, wParam, lParam);
      OnKeyDown(hwnd, *combo, static_cast<UINT>(wParam), lParam, true);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const ZuWindow* w = ZuGet(hwnd);
      if (w && (w->style & WS_TABSTOP) && GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (DataOf(hwnd) != combo) return 0;  // the focus change destroyed the combo
      }
      if (combo->dropped) Close(hwnd, *combo, true);
      else Open(hwnd, *combo);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;  // painting fills the whole client area
    case WM_PAINT: Paint(hwnd, *combo); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
