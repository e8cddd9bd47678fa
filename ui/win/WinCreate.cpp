// Window creation: the native window of each frame letter, its font, first
// show, registration and scroll bars, then the children; and the drawing
// entry and activation that lead to it.

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/ZcControlRegistry.h"
#include "app/ZcProcessHandles.h"
#include "foundation/ZcShellServices.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/FrameStyleTraits.h"
#include "ui/win/WinControlFont.h"
#include "ui/win/ZcWin.h"

namespace {

// The native window a frame letter asks for on the ordinary path.
struct NativeStyle {
  DWORD exStyle;
  DWORD style;
  bool takesTitle;
};

NativeStyle StyleOf(ZcWindowFrameStyle letter) {
  switch (letter) {
    case ZcWindowFrameStyle::kSunken:
      return {WS_EX_CLIENTEDGE, WS_CHILD, false};
    case ZcWindowFrameStyle::kCaptioned:
      return {WS_EX_DLGMODALFRAME, WS_CHILD | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, true};
    case ZcWindowFrameStyle::kPopup:
      // Its children with windows of their own (an image window) paint
      // themselves; without the clip the pop-up's paint after a resize
      // covers them and they are never asked to paint again.
      return {WS_EX_DLGMODALFRAME,
              WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, true};
    case ZcWindowFrameStyle::kCaptionedSizing:
      return {WS_EX_DLGMODALFRAME, WS_CHILD | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, true};
    case ZcWindowFrameStyle::kTool:
      return {WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_SYSMENU, true};
    case ZcWindowFrameStyle::kToolInactive:
      return {WS_EX_NOACTIVATE | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_SYSMENU, true};
    case ZcWindowFrameStyle::kCaptionSizing:
      return {0, WS_CHILD | WS_CAPTION | WS_THICKFRAME, true};
    case ZcWindowFrameStyle::kBorderlessTool:
      return {WS_EX_TOOLWINDOW, WS_POPUP, true};
    default:
      // No frame, 'M', 'C', 'I' (made with fixed styles) and unknown values.
      return {0, WS_CHILD, false};
  }
}

// The pop-up window a placement preference of this name always becomes.
constexpr char kPopupPreference[] = "XAWin";

// The native window a window of the placement preference `windowPref` and
// the frame letter `letter` is made as.
NativeStyle ChosenStyle(const ZcString& windowPref, ZcWindowFrameStyle letter) {
  return StyleOf(windowPref.Equals(ZcString(kPopupPreference)) ? ZcWindowFrameStyle::kPopup : letter);
}

// The MDI styles are fixed, whatever the letter's row and the scroll keywords.
constexpr DWORD kMdiClientExStyle = WS_EX_CLIENTEDGE;
constexpr DWORD kMdiClientStyle = WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
constexpr DWORD kMdiDocumentExStyle = WS_EX_MDICHILD;
constexpr DWORD kMdiDocumentStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr char kMdiDocumentText[] = "Project";

}  // namespace

ZcString& ZcWin::ActivityText() {
  // Function-local: ended at exit with the other module globals.
  static ZcString text;
  return text;
}

HWND ZcWin::GetParentHwnd() const { return m_Parent ? m_Parent->m_NativeWindow : nullptr; }

ZcPoint ZcWin::GetFrameExtra() const {
  const int32_t frameX = GetSystemMetrics(SM_CXFRAME);
  const int32_t frameY = GetSystemMetrics(SM_CYFRAME);
  switch (m_FrameStyle.Value()) {
    case ZcWindowFrameStyle::kMdiDocument:
      return ZcPoint(2 * frameX + 4, 2 * frameY + GetSystemMetrics(SM_CYCAPTION) + 4);
    case ZcWindowFrameStyle::kTool:
      return ZcPoint(2 * frameX, 2 * frameY + GetSystemMetrics(SM_CYSMCAPTION) + 6);
    case ZcWindowFrameStyle::kCaptionedSizing:
      return ZcPoint(2 * frameX, 2 * frameY + GetSystemMetrics(SM_CYSMCAPTION) + 4);
    case ZcWindowFrameStyle::kCaptioned:
      return ZcPoint(2 * frameX - 10, 2 * frameY + GetSystemMetrics(SM_CYSMCAPTION) - 6);
    default:
      return ZcPoint();
  }
}

ZcPoint ZcWin::NativeFrameSize() const {
  RECT outer{};
  RECT client{};
  if (m_NativeWindow && ::GetWindowRect(m_NativeWindow, &outer) && ::GetClientRect(m_NativeWindow, &client))
    return ZcPoint((outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom);
  const NativeStyle chosen = ChosenStyle(m_WindowPref.Value(), m_FrameStyle.Value());
  RECT framed{0, 0, 0, 0};
  if (!AdjustWindowRectEx(&framed, chosen.style, FALSE, chosen.exStyle)) return ZcPoint();
  return ZcPoint(framed.right - framed.left, framed.bottom - framed.top);
}

void ZcWin::Draw(int32_t /*unused*/) {
  ActivityText() = ZcString("Draw");
  Create(false);
}

void ZcWin::Activate() {
  if (!m_NativeWindow) return;
  // Really made the active window, so that the keyboard comes here (the
  // layer gives it back to the control that had it when the window was last
  // active); when no control of this window's frame has it then, the first
  // one takes it.
  const HWND top = GetAncestor(m_NativeWindow, GA_ROOT);
  if (GetActiveWindow() != top) SetActiveWindow(top);
  // A control activated is the place the user is handed to work in: it
  // takes the keyboard itself.
  if (top != m_NativeWindow && AcceptsFocus() && IsWindowVisible(m_NativeWindow) && IsWindowEnabled(m_NativeWindow)) {
    SetFocus(m_NativeWindow);
    return;
  }
  const HWND focus = GetFocus();
  const std::vector<ZcWin*> order = FocusOrder();
  if (std::any_of(order.begin(), order.end(), [focus](ZcWin* w) { return w->NativeWindow() == focus; })) return;
  // A window inside another (a notice) gives the keyboard back when it hides.
  if (top != m_NativeWindow && focus && focus != m_NativeWindow && !IsChild(m_NativeWindow, focus))
    m_FocusBefore = focus;
  FocusFirstControl();
}

void ZcWin::Create(bool withChildren) {
  if (!m_Created && FrameWindowHandle) {
    if (m_Tiles.Icon.Value() == kNilID) {
      if (m_UI.Value() != kNilID) m_Tiles.LoadForWindow(m_UI.Value());
      if (m_SetBack.Value() != kNilID) QuerySetBack(false);
    }
    HWND parent = GetParentHwnd();
    // Made later, by the parent's own creation, once the parent has a window.
    if (!parent) return;

    const ZcWindowFrameStyle letter = m_FrameStyle.Value();
    ZcPoint pos = m_Pos.Value();
    const ZcPoint size = m_Size.Value();
    if (m_VResize.Value() == ZcViewSizing::kFarEdge && m_Parent) {
      pos.y = m_Parent->m_Size.Value().y - size.y;
      m_Pos.Value() = pos;
    }
    m_Created = true;
    NativeStyle chosen = ChosenStyle(m_WindowPref.Value(), letter);
    // The window is requested where Pos put it; only the stored Pos of a
    // window on the screen of its own is brought back onto the screen. A
    // child's Pos lies in its parent, whatever the screen's size: moved,
    // it would no longer say where the child stands, and the layout's next
    // size step would misplace it (a layout taller than a small screen).
    const ZcPoint requested = pos;
    if ((chosen.style & WS_CHILD) == 0) {
      const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
      const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
      if (pos.x > screenWidth - 4) pos.x = screenWidth - 40;
      if (pos.y > screenHeight - 4) pos.y = screenHeight - 40;
      m_Pos.Value() = pos;
    }

    const ZcString name = chosen.takesTitle ? m_Title.Value() : ZcString();
    if (m_HScroll.Value()) chosen.style |= WS_HSCROLL;
    if (m_VScroll.Value()) chosen.style |= WS_VSCROLL;

    HWND window = nullptr;
    if (letter == ZcWindowFrameStyle::kMdiClient) {
      CLIENTCREATESTRUCT client{};
      client.hWindowMenu = GetSubMenu(GetMenu(parent), 0);
      client.idFirstChild = 0;
      const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWL_HINSTANCE));
      window = CreateWindowExA(kMdiClientExStyle, "MDICLIENT", nullptr, kMdiClientStyle, requested.x, requested.y,
                               size.x, size.y, parent, nullptr, instance, &client);
    } else if (letter == ZcWindowFrameStyle::kMdiDocument) {
      // Read by nothing; the document window's creation record wants one.
      std::array<uint8_t, 48> creationData{};
      const ZcPoint extra = GetFrameExtra();
      const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWL_HINSTANCE));
      window = CreateWindowExA(kMdiDocumentExStyle, kChildWindowClassName, kMdiDocumentText, kMdiDocumentStyle,
                               requested.x, requested.y, size.x + extra.x, size.y + extra.y, parent, nullptr,
                               instance, creationData.data());
    } else {
      window = CreateWindowExA(chosen.exStyle, kChildWindowClassName, name.Text(), chosen.style, requested.x,
                               requested.y, size.x, size.y, parent, nullptr, ProgramInstanceHandle, nullptr);
    }
    m_NativeWindow = window;

    if (!window) {
      if (IsMdiStyle(letter)) MessageBoxA(parent, "Failed To Create The Client Window", "Error", 0);
      m_Created = false;
      ShowMessage(ZcString("Could not open window:"), ActivityText(), kMessageAlert, 0);
    } else {
      // One font per native window, ended with it.
      if (m_NativeFont) DeleteObject(m_NativeFont);
      m_NativeFont = CreateControlFont(*this, ZcControlFontKind::kWindow);
      SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_NativeFont), 0);
      if (letter != ZcWindowFrameStyle::kBorderlessTool) {
        // A stored maximised placement of a hidden window waits for its show.
        const bool waitForShow = m_MaximiseWhenShown && !m_Shown.Value();
        m_MaximiseWhenShown = waitForShow;
        const int command = m_Max.Value() && !waitForShow ? SW_SHOWMAXIMIZED : m_Shown.Value() ? SW_SHOW : SW_HIDE;
        ShowWindow(window, command);
      }
      ControlRegistryAdd(this, window);
      SetCreationScrollInfo();
      StartPendingTimer();
      if (letter == ZcWindowFrameStyle::kCaptionSizing) {
        SetActiveWindow(window);
        SetFocus(window);
      }
    }
  }
  if (withChildren) CreateChildren();
}

void ZcWin::CreateChildren() {
  // The count is read again each time: a child's creation may change the
  // list. The child is held while it is created, and a child that took
  // itself out leaves its place to the next one, which is not passed over.
  std::vector<ZcPtr<ZcWin>>& children = m_ChildWindows.List();
  for (size_t i = 0; i < children.size();) {
    const ZcPtr<ZcWin> child = children[i];
    if (child) child->Create(true);
    if (i < children.size() && children[i] == child) ++i;
  }
}
