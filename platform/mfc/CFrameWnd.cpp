/*
 * Creates a frame with its menu, keeps status bars along its bottom edge, offers unhandled
 * commands to the application and carries out closing. Creation and resizing both lead to
 * RecalcLayout. Closing ends in DestroyWindow, and PostNcDestroy then decides whether the object
 * goes too.
 */
#include "platform/mfc/CFrameWnd.h"

#include "platform/mfc/CMenu.h"
#include "platform/mfc/CStatusBar.h"
#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCSTR menuName,
                       DWORD exStyle) {
  HMENU menu = nullptr;
  if (menuName != nullptr) {
    CMenu loaded;
    if (!loaded.LoadMenu(menuName)) return FALSE;
    // Taken out of `loaded`, whose destructor would otherwise destroy the menu at the end of this
    // block.
    menu = loaded.Detach();
  }
  // The left edge alone marks default placement; the zero right and bottom of rectDefault must not
  // be used to work out a size.
  const bool byDefault = rect.left == CW_USEDEFAULT;
  const BOOL created =
      CreateEx(exStyle, className, title, style, rect.left, rect.top, byDefault ? CW_USEDEFAULT : rect.right - rect.left,
               byDefault ? CW_USEDEFAULT : rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, menu);
  // A failed creation may already have destroyed the menu along with its window, hence the IsMenu
  // test.
  if (!created && menu && IsMenu(menu)) DestroyMenu(menu);
  return created;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  RecalcLayout();
  return 0;
}

void CFrameWnd::RecalcLayout() {
  if (m_hWnd == nullptr) return;
  RECT client;
  GetClientRect(&client);
  for (HWND child = GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    auto* bar = dynamic_cast<CStatusBar*>(FromHandlePermanent(child));
    // The bar's own style: the frame itself may not be shown yet.
    if (bar == nullptr || !(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    const int height = bar->CalcHeight();
    bar->MoveWindow(0, client.bottom - height, client.right, height);
    // Further bars stack upwards: with a bottom of 300 and a height of 20, the first bar sits at
    // 280 and the next one ends there.
    client.bottom -= height;
  }
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code) {
  if (CWnd::OnCmdMsg(id, code)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code);
}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // A refusal leaves the frame open and the application showing.
    if (!app->SaveAllModified()) return;
    app->HideApplication();
    app->CloseAllDocuments(FALSE);
  }
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::PostNcDestroy() {
  // While creation is still running its code goes on using the object, so deletion is held back.
  // After the delete no member may be touched.
  if (m_bAutoDelete && !m_bInCreate) delete this;
}
