#include "platform/mfc/CDialog.h"

#include "platform/mfc/AfxIds.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/PartShown.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/Kernel32.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

constexpr const char* kDialogClass = "#32770";
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Dialog units to pixels. The classic 8-point font's character cell is 6 x 13
// pixels, which is 4 x 8 dialog units; other sizes scale with the point size.
struct DialogUnits {
  int fontSize;
  int X(int units) const { return (units * 3 * fontSize + 8) / 16; }
  int Y(int units) const { return (units * 13 * fontSize + 32) / 64; }
};

struct ControlOf {
  const char* className;
  DWORD style;
};

ControlOf ControlFor(AfxDialogItemKind kind) {
  switch (kind) {
    case AfxDialogItemKind::CentredText: return {"STATIC", SS_CENTER};
    case AfxDialogItemKind::RightText: return {"STATIC", SS_RIGHT};
    case AfxDialogItemKind::Icon: return {"STATIC", SS_ICON};
    case AfxDialogItemKind::Rule: return {"STATIC", SS_ETCHEDHORZ};
    case AfxDialogItemKind::PushButton: return {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
    case AfxDialogItemKind::DefPushButton: return {"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP};
    case AfxDialogItemKind::LeftText: break;
  }
  return {"STATIC", SS_LEFT};
}

// The first child of `dialog` that is a default push button, or null.
HWND DefaultButton(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = {};
    GetClassNameA(child, name, sizeof name);
    const auto style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
    if (lstrcmpiA(name, "BUTTON") == 0 && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && IsWindowEnabled(child))
      return child;
  }
  return nullptr;
}

}  // namespace

LPCSTR AfxDialogWindowClass() {
  WNDCLASSA existing{};
  if (!GetClassInfoA(nullptr, kDialogClass, &existing)) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kDialogClass;
    RegisterClassA(&wc);
  }
  return kDialogClass;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

bool CDialog::CreateFromResource(const AfxDialogResource& resource, HWND owner) {
  const DialogUnits units{resource.fontSize > 0 ? resource.fontSize : 8};
  RECT frame{0, 0, units.X(resource.cx), units.Y(resource.cy)};
  AdjustWindowRectEx(&frame, kDialogStyle, FALSE, WS_EX_DLGMODALFRAME);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Centred over what the display shows of the owner, else on the screen.
  const POINT at = ZuCentredOver(owner, width, height);
  if (!CreateEx(WS_EX_DLGMODALFRAME, AfxDialogWindowClass(), resource.caption ? resource.caption : "", kDialogStyle,
                at.x, at.y, width, height, owner, nullptr))
    return false;
  // Points to pixels at 96 per inch.
  m_hFont = CreateFontA(-(resource.fontSize * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, 0, 0, 0, 0, resource.font ? resource.font : "MS Shell Dlg");
  for (size_t i = 0; i < resource.count; ++i) {
    const AfxDialogItem& item = resource.items[i];
    const ControlOf control = ControlFor(item.kind);
    const HWND child = CreateWindowExA(
        0, control.className, item.text ? item.text : "", WS_CHILD | WS_VISIBLE | control.style, units.X(item.x),
        units.Y(item.y), units.X(item.cx), units.Y(item.cy), m_hWnd,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
    if (child == nullptr) return false;
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    if (item.kind == AfxDialogItemKind::Icon)
      ::SendMessageA(child, STM_SETICON,
                     reinterpret_cast<WPARAM>(LoadIconA(nullptr, MAKEINTRESOURCEA(item.resourceId))), 0);
  }
  return true;
}

bool CDialog::HandleDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.hwnd != m_hWnd && !::IsChild(m_hWnd, msg.hwnd))) return false;
  if (msg.wParam == VK_ESCAPE) {
    ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return true;
  }
  if (msg.wParam == VK_RETURN) {
    if (HWND button = DefaultButton(m_hWnd)) ::SendMessageA(button, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

INT_PTR CDialog::DoModal() {
  const AfxDialogResource* resource = AfxFindDialogResource(m_nIDTemplate);
  if (resource == nullptr) return -1;
  // The owner is the parent given, else the application's main window.
  CWnd* ownerWindow = m_pParentWnd;
  if (ownerWindow == nullptr && AfxGetApp()) ownerWindow = AfxGetApp()->m_pMainWnd;
  const HWND owner = ownerWindow ? ownerWindow->m_hWnd : nullptr;

  m_bEnded = false;
  m_nModalResult = -1;
  m_hDisabledOwner = nullptr;
  const bool created = CreateFromResource(*resource, owner);
  if (created) OnInitDialog();
  if (created && !m_bEnded) {
    if (owner && ::IsWindowEnabled(owner)) {
      ::EnableWindow(owner, FALSE);
      m_hDisabledOwner = owner;
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetActiveWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    RunModalLoop();
    EnableOwner();
    if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  }
  if (m_hWnd) DestroyWindow();
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = nullptr;
  return created ? m_nModalResult : -1;
}

void CDialog::RunModalLoop() {
  while (!m_bEnded) {
    MSG msg;
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Looking for messages hands the display's input over, which may have
      // ended the dialog (its window destroyed by another program closes
      // it): it never waits for more once it has.
      if (m_bEnded) break;
      ::WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // The quit belongs to the loops outside: post it again for them.
      PostQuitMessage(static_cast<int>(msg.wParam));
      m_nModalResult = IDCANCEL;
      break;
    }
    if (HandleDialogKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void CDialog::EnableOwner() {
  const HWND owner = m_hDisabledOwner;
  m_hDisabledOwner = nullptr;
  if (owner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_bEnded = true;
  // Off the screen at once: nothing that runs before the loop has ended
  // shows the ended dialog again (a display whose window for it another
  // program destroyed would make it a new one). The owner is enabled first,
  // so that it is the window that becomes active.
  if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd)) return;
  EnableOwner();
  ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange;
  exchange.m_bSaveAndValidate = saveAndValidate;
  DoDataExchange(&exchange);
  return TRUE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_bEnded) return TRUE;  // a second press before the loop ends changes nothing
  return CWnd::OnCommand(wParam, lParam);
}

void CDialog::OnClose() { ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

BOOL CDialog::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED && id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return CWnd::OnCmdMsg(id, code);
}
