#include "platform/mfc/CWnd.h"

#include <unordered_map>

#include "platform/mfc/CMenu.h"
#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

std::unordered_map<HWND, CWnd*>& HandleMap() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}

// The object whose CreateEx runs: it takes the first message of a window
// that no object has yet.
CWnd* g_creating = nullptr;

// The message each running WindowProc handles, innermost last, for Default().
struct CurrentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
CurrentMessage g_current{nullptr, 0, 0, 0};

constexpr const char* kFrameClass = "AfxFrameOrView";

}  // namespace

LPCSTR AfxFrameWindowClass() {
  WNDCLASSA existing{};
  if (!GetClassInfoA(nullptr, kFrameClass, &existing)) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = kFrameClass;
    RegisterClassA(&wc);
  }
  return kFrameClass;
}

CWnd::~CWnd() {
  if (m_hWnd == nullptr) return;
  const HWND hwnd = Detach();
  if (IsWindow(hwnd)) ::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  const auto found = HandleMap().find(hwnd);
  return found == HandleMap().end() ? nullptr : found->second;
}

BOOL CWnd::Attach(HWND hwnd) {
  if (hwnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hwnd) != nullptr) return FALSE;
  m_hWnd = hwnd;
  HandleMap()[hwnd] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND hwnd = m_hWnd;
  if (hwnd) HandleMap().erase(hwnd);
  m_hWnd = nullptr;
  return hwnd;
}

LRESULT CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* window = FromHandlePermanent(hwnd);
  if (window == nullptr && g_creating != nullptr) {
    window = g_creating;
    g_creating = nullptr;
    window->Attach(hwnd);
  }
  if (window == nullptr) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  const CurrentMessage outer = g_current;
  g_current = CurrentMessage{hwnd, message, wParam, lParam};
  // The object may be deleted by its handler (PostNcDestroy): not touched after.
  const LRESULT result = window->WindowProc(message, wParam, lParam);
  g_current = outer;
  return result;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param) {
  if (m_hWnd != nullptr) return FALSE;
  if (className == nullptr) className = AfxFrameWindowClass();
  CWnd* const outer = g_creating;
  g_creating = this;
  m_bInCreate = true;
  const HWND hwnd =
      CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId, nullptr, param);
  m_bInCreate = false;
  if (g_creating == this) g_creating = outer;  // the window never reached a procedure of ours
  if (hwnd == nullptr) {
    if (m_hWnd) Detach();
    return FALSE;
  }
  if (m_hWnd == nullptr) Attach(hwnd);  // a class whose procedure is not ours
  return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)));
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::ShowWindow(int command) const { return ::ShowWindow(m_hWnd, command); }
void CWnd::UpdateWindow() const { ::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL erase) const { ::InvalidateRect(m_hWnd, nullptr, erase); }
BOOL CWnd::SetMenu(CMenu* menu) const { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
HMENU CWnd::GetMenuHandle() const { return ::GetMenu(m_hWnd); }
HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) const {
  return reinterpret_cast<HICON>(
      ::SendMessageA(m_hWnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) const {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT& rect, BOOL repaint) const {
  ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::SetWindowText(LPCSTR text) const { ::SetWindowTextA(m_hWnd, text); }
std::string CWnd::GetWindowText() const {
  const int length = ::GetWindowTextLengthA(m_hWnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowTextA(m_hWnd, text.data(), length + 1)));
  return text;
}
BOOL CWnd::EnableWindow(BOOL enable) const { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) const { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) const { return ::KillTimer(m_hWnd, id); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(g_current.message, g_current.wParam, g_current.lParam); }

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const UINT flags = static_cast<UINT>(wParam);
  const UINT keyRepeat = LOWORD(static_cast<uintptr_t>(lParam));
  const UINT keyFlags = HIWORD(static_cast<uintptr_t>(lParam));
  result = 0;
  switch (message) {
    case WM_CREATE: result = OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam)); return true;
    case WM_DESTROY: OnDestroy(); return true;
    case WM_NCDESTROY: OnNcDestroy(); return true;
    case WM_CLOSE: OnClose(); return true;
    case WM_QUERYENDSESSION: result = OnQueryEndSession(); return true;
    case WM_ENDSESSION: OnEndSession(static_cast<BOOL>(wParam)); return true;
    case WM_PAINT: OnPaint(); return true;
    case WM_ERASEBKGND: {
      CDC dc(reinterpret_cast<HDC>(wParam));
      result = OnEraseBkgnd(&dc);
      return true;
    }
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
      return true;
    case WM_MOVE: OnMove(point.x, point.y); return true;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return true;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return true;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), keyRepeat, keyFlags); return true;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), keyRepeat, keyFlags); return true;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), keyRepeat, keyFlags); return true;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return true;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return true;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return true;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return true;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); return true;
    case WM_MOUSEMOVE: OnMouseMove(flags, point); return true;
    case WM_MOUSELEAVE: OnMouseLeave(); return true;
    case WM_MOUSEWHEEL:
      result = OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point);
      return true;
    case WM_SETFOCUS: OnSetFocus(FromHandlePermanent(reinterpret_cast<HWND>(wParam))); return true;
    case WM_KILLFOCUS: OnKillFocus(FromHandlePermanent(reinterpret_cast<HWND>(wParam))); return true;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandlePermanent(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0);
      return true;
    case WM_COMMAND: return OnCommand(wParam, lParam) != FALSE;
    default: return false;
  }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

int CWnd::OnCreate(LPCREATESTRUCTA) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    PostQuitMessage(0);
    app->m_pMainWnd = nullptr;
  }
  Default();
  Detach();
  PostNcDestroy();
}

void CWnd::OnClose() { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
