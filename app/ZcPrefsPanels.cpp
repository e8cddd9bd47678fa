// The store as the model of the file-save options and settings panels,
// whose controls edit preferences directly.

#include <limits>

#include "app/ZcGeometryPrefs.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefTolerance.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"

namespace {

constexpr ZcID kFileSaveShow = ZcFourCC("FSsh");
constexpr ZcID kFileSaveCancel = ZcFourCC("FSca");
constexpr ZcID kFileSaveOk = ZcFourCC("FSok");
constexpr ZcID kSettingsShow = ZcFourCC("SEsh");
constexpr ZcID kSettingsCancel = ZcFourCC("SEca");
constexpr ZcID kSettingsOk = ZcFourCC("SEok");

const ZcString& JpegQualKey() {
  static const ZcString key("JpegQual");
  return key;
}
const ZcString& ShowBackColorKey() {
  static const ZcString key("ShowBackColor");
  return key;
}
const ZcString& BackColorKey() {
  static const ZcString key("BackColor");
  return key;
}
const ZcString& ShowBackImageKey() {
  static const ZcString key("ShowBackImage");
  return key;
}

// A show event closes the panel only with a bool payload holding false; no
// payload, true or a payload of another class (the key binding's number)
// all show it.
bool IsCloseRequest(const ZcPtr<ZcEventData>& payload) {
  const auto* flag = ZcEventCast<ZcBoolEventData>(payload);
  return flag && !flag->value;
}

float NearestFloat(double value) {
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Puts a saved flag back: marked changed only when it differs; broadcast in
// any case, so the panel's controls show the restored value.
void RestoreFlag(ZcBoolPref& pref, bool taken, bool saved) {
  if (taken && pref.Value() != saved) {
    pref.SetValue(saved);
    pref.SetChanged(true);
  }
  pref.SendValue();
}

}  // namespace

ZcPtr<ZcEventData> ZcPrefs::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                        bool query) {
  if (query) return ZcPtr<ZcEventData>();
  // Receivers of the close request and of the restored values may let go of
  // the store; it stays alive until this event is handled.
  const ZcPtr<ZcPrefs> hold(this);
  switch (code) {
    case kFileSaveShow:
      ShowFileSavePanel(payload);
      break;
    case kFileSaveCancel:
      SendCloseRequest(kFileSaveShow);
      RestoreFileSavePanel();
      break;
    case kFileSaveOk:
      SendCloseRequest(kFileSaveShow);
      break;
    case kSettingsShow:
      ShowSettingsPanel(payload);
      break;
    case kSettingsCancel:
      SendCloseRequest(kSettingsShow);
      RestoreSettingsPanel();
      break;
    case kSettingsOk:
      SendCloseRequest(kSettingsShow);
      break;
    default:  // 'SEsp' among them: subscribed, no action
      break;
  }
  return ZcPtr<ZcEventData>();
}

void ZcPrefs::SendCloseRequest(ZcID showCode) {
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) return;
  const ZcPtr<ZcEventData> close = ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false));
  table->Send(showCode, static_cast<ZcEventRecipient*>(this), close, false);
}

void ZcPrefs::ShowFileSavePanel(const ZcPtr<ZcEventData>& payload) {
  if (IsCloseRequest(payload)) return;
  if (auto* quality = ZcPrefCast<ZcFloatPref>(FindPref(JpegQualKey()))) {
    m_Snapshot.jpegQual = static_cast<double>(quality->Value());
  }
}

void ZcPrefs::RestoreFileSavePanel() {
  auto* quality = ZcPrefCast<ZcFloatPref>(FindPref(JpegQualKey()));
  if (!quality) return;
  const float saved = NearestFloat(m_Snapshot.jpegQual);
  if (!PrefFloatWithin(saved, quality->Value())) {
    quality->SetValue(saved);
    quality->SetChanged(true);
  }
  quality->SendValue();
}

void ZcPrefs::ShowSettingsPanel(const ZcPtr<ZcEventData>& payload) {
  if (IsCloseRequest(payload)) return;
  if (auto* showColour = ZcPrefCast<ZcBoolPref>(FindPref(ShowBackColorKey()))) {
    m_Snapshot.showBackColor = showColour->Value();
    m_Snapshot.showBackColorTaken = true;
  }
  if (auto* colour = ZcPrefCast<ZcColorPref>(FindPref(BackColorKey()))) {
    m_Snapshot.backColor = colour->Value();
    m_Snapshot.backColorTaken = true;
  }
  if (auto* showImage = ZcPrefCast<ZcBoolPref>(FindPref(ShowBackImageKey()))) {
    m_Snapshot.showBackImage = showImage->Value();
    m_Snapshot.showBackImageTaken = true;
  }
}

void ZcPrefs::RestoreSettingsPanel() {
  // Each preference is looked up afresh: a broadcast may change the store.
  if (auto* showColour = ZcPrefCast<ZcBoolPref>(FindPref(ShowBackColorKey()))) {
    RestoreFlag(*showColour, m_Snapshot.showBackColorTaken, m_Snapshot.showBackColor);
  }
  if (auto* colour = ZcPrefCast<ZcColorPref>(FindPref(BackColorKey()))) {
    if (m_Snapshot.backColorTaken && PrefColorDiffers(m_Snapshot.backColor, colour->Value())) {
      colour->SetValue(m_Snapshot.backColor);
      colour->SetChanged(true);
    }
    colour->SendValue();
  }
  if (auto* showImage = ZcPrefCast<ZcBoolPref>(FindPref(ShowBackImageKey()))) {
    RestoreFlag(*showImage, m_Snapshot.showBackImageTaken, m_Snapshot.showBackImage);
  }
}
