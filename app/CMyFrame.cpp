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

namespace {

// The lock of the `slot`th place a copy's frame takes in the settings
// folder `folder`: the stored place itself (0), then each a step further.
std::unique_ptr<ZkFolderLock> TakePlaceSlot(const std::string& folder, int32_t slot) {
  std::string name = kFramePlaceLockName;
  if (slot > 0) name += "." + std::to_string(slot);
  auto lock = std::make_unique<ZkFolderLock>(folder, name, kZkLockGraceAfterStopMs, ZkLockWait::kNone);
  if (lock->Outcome() != ZkLockOutcome::kHeld) return nullptr;
  return lock;
}

// `first` and `last` (inclusive) moved `by` along a screen of `size`, the
// other way where that would leave the screen; as they were where neither
// way keeps them on it.
std::pair<int32_t, int32_t> StepAlong(int32_t first, int32_t last, int64_t by, int64_t size) {
  if (last + by < size) return {static_cast<int32_t>(first + by), static_cast<int32_t>(last + by)};
  if (first - by >= 0) return {static_cast<int32_t>(first - by), static_cast<int32_t>(last - by)};
  return {first, last};
}

}  // namespace

ZcRect PlaceBesideOtherCopies(const ZcRect& place, int32_t steps) {
  const int64_t by = static_cast<int64_t>(steps) * kFramePlaceStep;
  const auto [left, right] = StepAlong(place.left, place.right, by, GetSystemMetrics(SM_CXSCREEN));
  const auto [top, bottom] = StepAlong(place.top, place.bottom, by, GetSystemMetrics(SM_CYSCREEN));
  return ZcRect(left, top, right, bottom);
}

std::unique_ptr<ZkFolderLock> TakeFramePlace(int32_t& steps) {
  // The settings folder is asked for once: a slow user database is asked
  // no more for it than the start asks.
  ZcString path;
  GetPrefsFilePath(path);
  ZcString folder;
  if (!path.IsEmpty()) PathFolder(folder, path, false);
  const std::string native = folder.IsEmpty() ? std::string() : ZkNativePath(folder.Text());
  for (steps = 0; !native.empty() && steps < kFramePlaceSlots; ++steps) {
    if (auto lock = TakePlaceSlot(native, steps)) return lock;
  }
  // Every place is another copy's, or none can be locked: the stored one.
  steps = 0;
  return nullptr;
}

bool FramePlacement(ZcRect& place, std::unique_ptr<ZkFolderLock>* taken) {
  ZcRect stored;
  if (!StoredFramePlacement(stored)) {
    place = kDefaultFramePlacement;
    return false;
  }
  place = PlacementOnScreen(stored);
  if (taken != nullptr) {
    int32_t steps = 0;
    *taken = TakeFramePlace(steps);
    if (steps > 0) place = PlaceBesideOtherCopies(place, steps);
  }
  const int64_t width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // A crossed rectangle counts by its corners whichever way they lie.
  const int64_t left = std::min(stored.left, stored.right), right = std::max(stored.left, stored.right);
  const int64_t top = std::min(stored.top, stored.bottom), bottom = std::max(stored.top, stored.bottom);
  return left < width && right >= 0 && top < height && bottom >= 0;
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

void CMyFrame::PlaceFromPreference() {
  ZcRect place;
  const bool stored = FramePlacement(place, &m_PlaceLock);
  const int width = place.right - place.left + 1, height = place.bottom - place.top + 1;
  if (stored) {
    MoveWindow(place.left, place.top, width, height, FALSE);
  } else {
    ::SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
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
