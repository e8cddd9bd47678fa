// The branches of HandleEvent after the appearance codes: showing and
// hiding, sizing, a full redraw, the layout timer, zoom, reporting the window
// itself, and the child-list codes (SetChild, Replace, SetTitle, Unreg),
// whose list work is in WinChildren.cpp.
//
// A query changes nothing; only ShowEvent (from the stored placement),
// SizeEvent and ReportID answer one.

#include <cmath>

#include "app/ZcGeometryPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"
#include "ui/win/ZcWinEventData.h"
#include "ui/win/ZcWin.h"

namespace {

// Zoom values that stand for a setting rather than a factor.
constexpr double kZoomAsFitted = -99.0;
constexpr double kZoomActualSize = -88.0;
constexpr double kZoomMarkerTolerance = 1e-7;
// The picture size the actual-size marker assumes without a displayed image.
constexpr int32_t kNoImageSide = 100;
// ShowMessage's alert kind.
constexpr int32_t kAlertKind = 1;

bool IsZoomMarker(double value, double marker) {
  return value >= marker - kZoomMarkerTolerance && value <= marker + kZoomMarkerTolerance;
}

}  // namespace

ZcPtr<ZcEventData> ZcWin::StoredShownAnswer() const {
  const ZcPtr<ZcPrefs>& prefs = GetPrefList();
  if (m_WindowPref.Value().IsEmpty() || !prefs) return ZcPtr<ZcEventData>();
  const auto* placement = dynamic_cast<ZcWindowPref*>(prefs->FindPref(m_WindowPref.Value()));
  if (!placement) return ZcPtr<ZcEventData>();
  return ZcMake<ZcBoolEventData>(placement->IsShown());
}

void ZcWin::HandleShowEvent(EventCall& call) {
  // The stored value, never Shown: a window's own state is no setting.
  if (call.query) {
    call.reply = StoredShownAnswer();
    return;
  }
  const auto* flag = ZcEventCast<ZcBoolEventData>(call.payload);
  if (!flag) {
    SetShown(true);
    return;
  }
  const bool shown = flag->value;
  const auto* pair = ZcEventCast<ZcBoolPairEventData>(call.payload);
  const bool activate = shown && pair && pair->activate;
  if (shown != m_Shown.Value() && !m_WindowPref.Value().IsEmpty()) {
    if (const ZcPtr<ZcPrefs>& prefs = GetPrefList()) {
      ZcPreferenceObj* stored = prefs->AddPref(m_WindowPref.Value(), ZcWindowPref::StaticClassName(), kNilID);
      if (auto* placement = dynamic_cast<ZcWindowPref*>(stored)) placement->SetShown(shown);
    }
  }
  SetShown(shown);
  if (activate && m_NativeWindow) Activate();
}

void ZcWin::HandleSizeEvent(EventCall& call) {
  // The size the user sees: of the fit area, all of the window where the
  // display shows it whole.
  if (call.query) {
    call.reply = ZcMake<ZcPointEventData>(FitArea().Size());
    return;
  }
  const auto* value = ZcEventCast<ZcInt32EventData>(call.payload);
  if (!value || !m_Parent) return;
  const auto letter = static_cast<ZcViewSizing>(static_cast<uint8_t>(value->value));
  m_HResize.SetValue(letter);
  if (letter == ZcViewSizing::kMatch) {
    m_Pos.Value().x = 0;
  } else if (letter == ZcViewSizing::kSecondHalf) {
    const ZcRect client = m_Parent->GetClientRect();
    m_Pos.Value().x = (client.right - client.left) / 2 + 1;
  }
  // Old and new parent size alike: the letters apply against the parent as
  // it stands.
  const ZcPoint parent = m_Parent->m_Size.Value();
  FollowParentResize(parent.x, parent.y, parent.x, parent.y);
  SetShown(true);
}

void ZcWin::HandleDrawEvent(EventCall& call) {
  if (call.query) return;
  // Made afresh, at the window's size, by the next rendering.
  m_TransparentCanvas = nullptr;
  m_OpaqueCanvas = nullptr;
  if (!m_Shown.Value()) return;
  SetShown(true);
  RedrawWithChildren(false);
}

void ZcWin::HandleStartTimer(EventCall& call) {
  const auto* period = ZcEventCast<ZcInt32EventData>(call.payload);
  if (call.query || !period) return;
  if (period->value <= 0) {
    KillWindowTimer(kWindowTimerId);
  } else {
    SetWindowTimer(kWindowTimerId, static_cast<uint32_t>(period->value), m_StartTimer.Value());
  }
}

void ZcWin::HandleZoomEvent(EventCall& call) {
  if (call.query) return;
  if (const auto* step = ZcEventCast<ZcBoolEventData>(call.payload)) {
    if (step->value) {
      ZoomToRect(kEmptyRect, true);
    } else {
      UpdateZoom(true);
    }
    return;
  }
  const auto* zoom = ZcEventCast<ZcFloatEventData>(call.payload);
  if (!zoom) return;
  const double value = zoom->value;
  const bool redraw = zoom->isFinal;
  if (IsZoomMarker(value, kZoomAsFitted)) {
    // To the part of the window the user sees now.
    MeasureFitArea();
    SetZoom(1.0, redraw);
    return;
  }
  if (IsZoomMarker(value, kZoomActualSize)) {
    const ZcPoint image = m_DisplayImage ? m_DisplayImage->GetDisplaySize() : ZcPoint(kNoImageSide, kNoImageSide);
    ZcPoint fitted = image;
    fitted.FitSizeInto(FitArea().Size());
    // A window without width fits nothing: the picture stays as placed
    // rather than at an endless factor.
    const double factor = fitted.x > 0 ? static_cast<double>(image.x) / static_cast<double>(fitted.x) : 1.0;
    SetZoom(factor, redraw);
    return;
  }
  SetZoom(4.0 * value * 0.01 + 1.0, redraw);
}

void ZcWin::HandleReportID(EventCall& call) {
  if (call.query) call.reply = ZcMake<ZcWinEventData>(ZcPtr<ZcWin>(this));
}

void ZcWin::HandleSetChild(EventCall& call) {
  if (call.query) return;
  const auto* offered = ZcEventCast<ZcWinEventData>(call.payload);
  SetOnlyChild(offered ? offered->window : ZcPtr<ZcWin>());
}

void ZcWin::HandleReplace(EventCall& call) {
  if (call.query) return;
  const auto* offered = ZcEventCast<ZcWinEventData>(call.payload);
  if (!offered || !offered->window) {
    ShowMessage(ZcString("Window replacement missing window"), ZcString(), kAlertKind);
    call.endNow = true;
    return;
  }
  // The window this event has just put in place hears it too, once it has
  // subscribed: it must not hand its place on again.
  if (offered->window.Get() == this && IsInstalledBy(call.payload.Get())) return;
  // The parent may hold the last reference; the call's common end still
  // runs on this window.
  call.keepAlive = ZcPtr<ZcWin>(this);
  HandOverPlace(call.code, call.payload, offered->window);
}

void ZcWin::HandleSetTitle(EventCall& call) {
  const auto* title = ZcEventCast<ZcStringEventData>(call.payload);
  if (call.query || !title) return;
  m_Title.SetValue(title->text);
  if (m_NativeWindow) SetWindowTextA(m_NativeWindow, m_Title.Value().Text());
}

void ZcWin::HandleUnreg(EventCall& call) {
  if (!call.query) DisconnectDescendants();
}
