// The layout settings of the photo print: each case keeps one preference of
// the store, fetched on every use with the no-event code (so it sends and
// hears nothing of its own), answers a query with its value and stores a
// notification's value after the case's rule, then lays the photos out again
// where the rule says so. The layout reads the settings each time it runs.

#include <cmath>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefTolerance.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcTextEventData.h"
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

// The size choices in each print unit (inches, millimetres, centimetres),
// in the order of the print size setting's values.
constexpr const char* kSizeNames[3][9] = {
    {"Custom...", "1 x 1.5 inches", "2 x 2.5 inches", "2.5 x 3.5 inches", "3 x 5 inches", "4 x 6 inches",
     "5 x 7 inches", "8 x 10 inches", "Fit to Page"},
    {"Custom...", "20 x 30 mm", "30 x 50 mm", "60 x 100 mm", "100 x 130 mm", "120 x 150 mm", "150 x 200 mm",
     "200 x 250 mm", "Fit to Page"},
    {"Custom...", "2 x 3 cm", "3 x 5 cm", "6 x 10 cm", "10 x 13 cm", "12 x 15 cm", "15 x 20 cm", "20 x 25 cm",
     "Fit to Page"},
};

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

ZcStringList ZcPrint::BuildSizePresetNames(int32_t units) {
  ZcStringList names;
  if (units < 0 || units > 2) return names;
  for (const char* name : kSizeNames[units]) names.Append(ZcString(name));
  return names;
}

ZcPtr<ZcEventData> ZcPrint::SizeNamesCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) {
  // The module's own announcement of new names is no question to it.
  if (!query) return ZcPtr<ZcEventData>();
  return ZcMake<ZcStringListEventData>(BuildSizePresetNames(ObtainIntPref(ZcString("PtUnits"))));
}
