#include "app/CMyFrame.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/CMainApp.h"
#include "app/ZcApp.h"
#include "app/ZcFrameClients.h"
#include "app/ZcGeometryPrefs.h"
#include "app/ZcHostPreferences.h"
#include "app/ZcKeyState.h"
#include "app/ZcKeys.h"
#include "app/ZcMessagePump.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcPaths.h"
#include "platform/kernel/Files.h"
#include "platform/user/PartShown.h"
#include "platform/win32/Kernel32.h"

IMPLEMENT_DYNCREATE(CMyStatusBar, CStatusBar)
IMPLEMENT_DYNCREATE(CMyFrame, CFrameWnd)

namespace {

constexpr UINT kStatusIndicators[] = {ID_SEPARATOR};

ZcApp* Application() { return ZcApp::Installed(); }

ZcMainWindowClient* MainWindow() {
  ZcApp* app = Application();
  return app ? app->MainWindow() : nullptr;
}

ZcFrameClient* FrameworkStatusBar() {
  ZcApp* app = Application();
  return app ? app->statusBar : nullptr;
}

}  // namespace

bool IsFrameCommand(UINT id) {
  for (const ZcCommandRange& range : kFrameCommandRanges) {
    if (id >= range.first && id <= range.last) return true;
  }
  return false;
}

ZcFrameMessageState& FrameMessageState() {
  static ZcFrameMessageState state;
  return state;
}

void CMyStatusBar::OnPaint() {
  CStatusBar::OnPaint();
  if (ZcFrameClient* bar = FrameworkStatusBar()) bar->Paint(false);
}

CMyFrame::CMyFrame() { Create(nullptr, kFrameCaption, WS_OVERLAPPEDWINDOW, rectDefault, nullptr, nullptr, 0); }

int CMyFrame::OnCreate(LPCREATESTRUCTA create) {
  if (CFrameWnd::OnCreate(create) == -1) return -1;
  SetIcon(LoadIconA(ProgramInstanceHandle, MAKEINTRESOURCEA(kProgramIconId)), FALSE);
  PlaceFromPreference();
  if (!CreateStatusBar()) return -1;
  if (ZcApp* app = Application()) app->statusBarWindow = m_wndStatusBar.GetSafeHwnd();
  return 0;
}

namespace {

// Whether a stored rectangle lies on the screen at least in part; a
// crossed one counts by its corners whichever way they lie.
bool StoredOnScreen(const ZcRect& stored) {
  const int64_t width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const int64_t left = std::min(stored.left, stored.right), right = std::max(stored.left, stored.right);
  const int64_t top = std::min(stored.top, stored.bottom), bottom = std::max(stored.top, stored.bottom);
  return left < width && right >= 0 && top < height && bottom >= 0;
}

}  // namespace

void CMyFrame::PlaceFromPreference() {
  const HWND frame = GetSafeHwnd();
  m_Place = std::make_unique<ZcCopyPlace>();
  m_Place->Take();
  // The frame's own room around its client area, with the menu it gets
  // once the layout is read (as a stored place holds it), and the
  // display's.
  RECT framed{0, 0, 0, 0};
  ::AdjustWindowRectEx(&framed, static_cast<DWORD>(::GetWindowLongA(frame, GWL_STYLE)), TRUE,
                     static_cast<DWORD>(::GetWindowLongA(frame, GWL_EXSTYLE)));
  const SIZE frameShare = ZuFrameShare(frame, SIZE{framed.right - framed.left, framed.bottom - framed.top});
  const ZcPoint share(frameShare.cx, frameShare.cy);
  ZcRect stored;
  const bool hasStored = StoredFramePlacement(stored);
  const ZcRect place = PlacementOnScreen(hasStored ? stored : kDefaultFramePlacement, share);
  if (!(hasStored && StoredOnScreen(stored)) && m_Place->Others().empty()) {
    // The desktop places the first copy's frame that has no place of its own.
    ::SetWindowPos(frame, nullptr, 0, 0, place.right - place.left + 1, place.bottom - place.top + 1,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Where it will stand as far as the frame can tell (where no window
    // manager places it); the display's move comes as one of the frame's.
    RECT estimate{};
    ZuFrameShown(frame, estimate);
    m_Place->Record(ZcRect(estimate.left, estimate.top, estimate.right - 1, estimate.bottom - 1));
    m_Place->EndChoosing();
    return;
  }
  // Beside the copies open, as the display shows each frame.
  const RECT area = ZuWorkAreaFor(frame);
  const ZcRect work(area.left, area.top, area.right - 1, area.bottom - 1);
  const ZcRect wanted(place.left, place.top, place.right - share.x, place.bottom - share.y);
  // Made smaller to be seen, it stays no smaller than a user can size it,
  // nor than half the work area where that is less (a small screen at a
  // display scale of 2 holds few places of the larger size).
  const ZcPoint least(std::min<int32_t>(kFrameMinWidth, (work.right - work.left + 1) / 2),
                      std::min<int32_t>(kFrameMinHeight, (work.bottom - work.top + 1) / 2));
  const ZcRect shown = PlaceBesideOtherCopies(wanted, m_Place->Others(), work, least);
  MoveWindow(shown.left, shown.top, shown.right - shown.left + 1 + share.x, shown.bottom - shown.top + 1 + share.y,
             FALSE);
  // Beside others, held so (its layout scrolled past, where that grows
  // larger) until the user sizes it: grown past it, it would stand over
  // them again.
  if (!m_Place->Others().empty())
    ZuHoldShownSize(frame, SIZE{shown.right - shown.left + 1, shown.bottom - shown.top + 1});
  m_Place->Record(shown);
  m_Place->EndChoosing();
}

void CMyFrame::RecordPlace() {
  // Where the display shows it, else where it will (a move of the
  // program's or the user's still on its way there).
  RECT frame{};
  ZuFrameShown(GetSafeHwnd(), frame);
  if (m_Place && IsWindowVisible()) m_Place->Record(ZcRect(frame.left, frame.top, frame.right - 1, frame.bottom - 1));
}

bool CMyFrame::CreateStatusBar() {
  if (m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) &&
      m_wndStatusBar.SetIndicators(kStatusIndicators, 1)) {
    return true;
  }
  ZcDebugReport("Failed to create status bar\n", 0);
  return false;
}

void CMyFrame::OnClose() {
  ZcApp* app = Application();
  if (app && !app->ConfirmQuit()) return;
  CFrameWnd::OnClose();
}

BOOL CMyFrame::OnQueryEndSession() {
  ZcApp* app = Application();
  return app == nullptr || app->ConfirmQuit();
}

void CMyFrame::OnEndSession(BOOL ending) {
  if (!ending) return;
  if (ZcApp* app = Application()) app->EndSession();
}

BOOL CMyFrame::OnEraseBkgnd(CDC* dc) {
  if (!FrameMessageState().erasedOnce) {
    RECT client = {};
    GetClientRect(&client);
    dc->SetBkColor(RGB(0, 0, 0));
    dc->FillSolidRect(client, RGB(0, 0, 0));
    FrameMessageState().erasedOnce = true;
  }
  return TRUE;
}

void CMyFrame::OnPaint() {
  if (ZcMainWindowClient* main = MainWindow()) {
    main->Paint(false);
    return;
  }
  CPaintDC dc(this);
  // The first erase shares this context and left its background black; the
  // text keeps the context's default colours so it shows on the black.
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetBkMode(OPAQUE);
  dc.TextOut(kStartupTextX, kStartupTextY, Application() ? kLoadingText : kInitializingText);
}

void CMyFrame::OnSize(UINT type, int cx, int cy) {
  int32_t& adjusted = FrameMessageState().sizesAdjusted;
  if (adjusted < kForcedSizeCount) {
    cx = kForcedWidth;
    cy = kForcedHeight;
    ++adjusted;
  }
  CFrameWnd::OnSize(type, cx, cy);
  RecordPlace();
  if (cx == 0 && cy == 0) return;
  if (ZcMainWindowClient* main = MainWindow()) {
    const ZcPoint size = main->GetSize();
    main->OnSize(type, cx, cy, size.x, size.y);
  }
  if (ZcFrameClient* bar = FrameworkStatusBar()) {
    const ZcPoint size = bar->GetSize();
    bar->OnSize(type, cx, size.y, size.x, size.y);
  }
}

void CMyFrame::OnMove(int x, int y) {
  CFrameWnd::OnMove(x, y);
  RecordPlace();
  ZcMainWindowClient* main = MainWindow();
  if (!main) return;
  RECT outer = {};
  GetWindowRect(&outer);
  main->OnMove(outer.left, outer.top);
}

void CMyFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  CFrameWnd::OnGetMinMaxInfo(info);
  info->ptMinTrackSize.x = kFrameMinWidth;
  info->ptMinTrackSize.y = kFrameMinHeight;
  // Never so small that a control of the layout is cut off or hidden: the
  // layout's least client area, with the frame's borders, caption and menu.
  ZcMainWindowClient* main = MainWindow();
  if (!main) return;
  const ZcPoint least = main->LeastClientSize();
  RECT outer = {};
  RECT client = {};
  GetWindowRect(&outer);
  GetClientRect(&client);
  const LONG frameWidth = (outer.right - outer.left) - client.right;
  const LONG frameHeight = (outer.bottom - outer.top) - client.bottom;
  info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, least.x + frameWidth);
  info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, least.y + frameHeight);
}

void CMyFrame::OnTimer(UINT_PTR id) {
  CFrameWnd::OnTimer(id);
  if (id == kWaitTimerId) OnWaitTimer(id);
  if (id == kSettingsFolderTimerId && LookAgainAtHeldSettingsFolder()) ::KillTimer(GetSafeHwnd(), id);
}

bool CMyFrame::OfferKey(UINT key, UINT repeatCount, UINT flags, bool up) {
  ZcKeys* keys = GetKeys();
  return keys && keys->HandleFrameKey(key, repeatCount, flags, up);
}

void CMyFrame::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (OfferKey(key, repeatCount, flags, false)) return;
  // With the keyboard on the frame (at start, or after a click on a bare
  // panel) Tab leads into the window's controls.
  ZcMainWindowClient* main = MainWindow();
  if (key == VK_TAB && main) {
    main->MoveFocus(!IsShiftDown());
    return;
  }
  Default();
}

void CMyFrame::OnKeyUp(UINT key, UINT repeatCount, UINT flags) {
  if (!OfferKey(key, repeatCount, flags, true)) Default();
}

void CMyFrame::OnLButtonDown(UINT flags, CPoint point) {
  CFrameWnd::OnLButtonDown(flags, point);
  if (ZcMainWindowClient* main = MainWindow()) main->OnLeftDown(point.x, point.y, flags);
}

void CMyFrame::OnLButtonUp(UINT flags, CPoint point) {
  CFrameWnd::OnLButtonUp(flags, point);
  if (ZcMainWindowClient* main = MainWindow()) main->OnLeftUp(point.x, point.y, flags);
}

void CMyFrame::OnRButtonDown(UINT flags, CPoint point) {
  CFrameWnd::OnRButtonDown(flags, point);
  if (ZcMainWindowClient* main = MainWindow()) main->OnRightDown(point.x, point.y, flags);
}

void CMyFrame::OnMouseMove(UINT flags, CPoint point) {
  CFrameWnd::OnMouseMove(flags, point);
  if (ZcMainWindowClient* main = MainWindow()) main->OnMouseMove(flags, ZcPoint(point.x, point.y));
}

void CMyFrame::OnMouseLeave() {
  CFrameWnd::OnMouseLeave();
  if (ZcMainWindowClient* main = MainWindow()) main->OnPointerLeft();
}

void CMyFrame::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CFrameWnd::OnActivate(state, other, minimized);
  if (ZcMainWindowClient* main = MainWindow(); main && state == WA_INACTIVE) main->OnDeactivated();
}

bool CMyFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message != ZU_WM_FRAMESHOWNCHANGED) return CFrameWnd::OnWndMsg(message, wParam, lParam, result);
  RecordPlace();
  result = 0;
  return true;
}

BOOL CMyFrame::OnCmdMsg(UINT id, int code) {
  if (code == CN_COMMAND && IsFrameCommand(id)) {
    OnCommandRange(id);
    return TRUE;
  }
  return CFrameWnd::OnCmdMsg(id, code);
}

void CMyFrame::OnCommandRange(UINT id) {
  if (ZcMainWindowClient* main = MainWindow()) main->DoMenuCommand(id);
  if (id != kAboutCommand) return;
  ZcApp* app = Application();
  if (app && app->host) app->host->ShowAboutBox();
}
