// The layout settings of the photo print: each case keeps one preference of
// the store, fetched on every use with the no-event code (so it sends and
// hears nothing of its own), answers a query with its value and stores a
// notification's value after the case's rule, then lays the photos out again
// where the rule says so. The layout reads the settings each time it runs.

#include <cmath>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefTolerance.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcValueEventData.h"
#include "print/ZcPrint.h"

namespace {

// The preference of `key` as a P, created when the store lacks it; null when
// the store holds the key as a preference of another class.
template <typename P>
P* Setting(const char* key) {
  ZcPtr<ZcPrefs>& store = GetPrefList();
  if (!store) return nullptr;
  return ZcPrefCast<P>(store->AddPref(ZcString(key), P::StaticClassName(), kNilID));
}

struct IntSetting {
  using Pref = ZcIntPref;
  using Payload = ZcInt32EventData;
};
struct BoolSetting {
  using Pref = ZcBoolPref;
  using Payload = ZcBoolEventData;
};

}  // namespace

template <typename Kind>
ZcPtr<ZcEventData> ZcPrint::SettingCase(const char* key, SettingRule rule, ZcPtr<ZcEventData>& payload, bool query) {
  using Pref = typename Kind::Pref;
  using Payload = typename Kind::Payload;
  Pref* pref = Setting<Pref>(key);
  ZcCheck(pref != nullptr);
  // Another class holds the key: it is not this setting, and stays as it is.
  if (pref == nullptr) return ZcPtr<ZcEventData>();
  if (query) return ZcMake<Payload>(pref->Value());
  auto* given = ZcEventCast<Payload>(payload);
  if (given == nullptr && rule != SettingRule::kMissingIsFalse) return ZcPtr<ZcEventData>();
  const auto value = given != nullptr ? given->value : decltype(given->value){};
  const bool changed = pref->StoreValue(value);
  // An immediate setting lays out only what changed.
  if (rule != SettingRule::kImmediate || changed) LayoutAndPrintPhotos(false, false);
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::FloatSettingCase(const char* key, ZcPtr<ZcEventData>& payload, bool query) {
  // Held from the first step to the last, so that what the case sends lays
  // nothing out half-way.
  LayoutSuspended = true;
  ZcFloatPref* pref = Setting<ZcFloatPref>(key);
  ZcCheck(pref != nullptr);
  ZcPtr<ZcEventData> reply;
  bool stored = false;
  if (pref != nullptr && query) {
    reply = ZcMake<ZcFloatEventData>(static_cast<double>(pref->Value()));
  } else if (pref != nullptr) {
    auto* given = ZcEventCast<ZcFloatEventData>(payload);
    // A size that is no number would reach the layout's divisions.
    if (given != nullptr && std::isfinite(given->value) && !PrefFloatWithin(given->value, pref->Value())) {
      const float rounded = static_cast<float>(given->value);
      if (!PrefFloatWithin(rounded, pref->Value())) stored = pref->StoreValue(rounded);
    }
  }
  LayoutSuspended = false;
  // The preview follows every stored change, as the other settings' do.
  if (stored) LayoutAndPrintPhotos(false, false);
  return reply;
}

ZcPtr<ZcEventData> ZcPrint::InterpolationCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  return SettingCase<IntSetting>("PtInterp", SettingRule::kAlwaysLayOut, payload, query);
}

ZcPtr<ZcEventData> ZcPrint::CopiesCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  return SettingCase<IntSetting>("PtCopies", SettingRule::kAlwaysLayOut, payload, query);
}

ZcPtr<ZcEventData> ZcPrint::SwitchCase(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  const char* key = code == ZcFourCC("PTro")   ? "PtRotate"
                    : code == ZcFourCC("PTtu") ? "PtTurn"
                    : code == ZcFourCC("PTla") ? "PtLabel"
                                               : "PtExtn";
  return SettingCase<BoolSetting>(key, SettingRule::kMissingIsFalse, payload, query);
}

ZcPtr<ZcEventData> ZcPrint::CenterCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  return SettingCase<BoolSetting>("PtCenter", SettingRule::kImmediate, payload, query);
}

ZcPtr<ZcEventData> ZcPrint::ColorCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  return SettingCase<IntSetting>("PtColor", SettingRule::kImmediate, payload, query);
}

ZcPtr<ZcEventData> ZcPrint::SeparationCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  return FloatSettingCase("PtSep", payload, query);
}
