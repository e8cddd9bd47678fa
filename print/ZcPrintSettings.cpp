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
#include "foundation/ZcEventQue.h"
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

constexpr ZcID kSizeCode = ZcFourCC("PTsz");
constexpr ZcID kWidthCode = ZcFourCC("PTsX");
constexpr ZcID kHeightCode = ZcFourCC("PTsY");
constexpr ZcID kSeparationCode = ZcFourCC("PTsp");
constexpr ZcID kSizeNamesCode = ZcFourCC("PTzz");
constexpr int32_t kCustom = 0;
constexpr int32_t kFitToPage = 8;

// The seven fixed sizes of each print unit, width by height. The metric ones
// are not conversions of the inch ones.
struct PresetSize {
  float width;
  float height;
};
constexpr PresetSize kPresetSizes[3][7] = {
    {{1, 1.5f}, {2, 2.5f}, {2.5f, 3.5f}, {3, 5}, {4, 6}, {5, 7}, {8, 10}},
    {{20, 30}, {30, 50}, {60, 100}, {100, 130}, {120, 150}, {150, 200}, {200, 250}},
    {{2, 3}, {3, 5}, {6, 10}, {10, 13}, {12, 15}, {15, 20}, {20, 25}},
};

// The factor that turns a length in unit `from` into unit `to`; false for a
// pair that involves an unknown unit (the lengths then stay as they are).
bool UnitFactor(int32_t from, int32_t to, double& factor) {
  constexpr double kFactors[3][3] = {
      {1.0, 25.4, 2.54},
      {0.03937007874015748, 1.0, 0.1},
      {0.3937007874015748, 10.0, 1.0},
  };
  if (from < 0 || from > 2 || to < 0 || to > 2) return false;
  factor = kFactors[from][to];
  return true;
}

bool ValidUnit(int32_t units) { return units >= 0 && units <= 2; }

// A size goes to `target` unless it is already there; a NaN is never there.
// A fixed preset's bounds are the floats nearest the target less and plus the
// tolerance; a computed target's (the page's) are the tolerance either side.
void WriteSize(ZcFloatPref& size, float target, bool fixed) {
  bool there;
  if (fixed) {
    const float low = static_cast<float>(static_cast<double>(target) - static_cast<double>(kPrefTolerance));
    const float high = static_cast<float>(static_cast<double>(target) + static_cast<double>(kPrefTolerance));
    there = low <= size.Value() && size.Value() <= high;
  } else {
    there = PrefFloatWithin(target, size.Value());
  }
  if (there) return;
  size.SetValue(target);
  size.SetChanged(true);
}

void Announce(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData> payload) {
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(code, sender, payload);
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

ZcPtr<ZcEventData> ZcPrint::FloatSettingCase(const char* key, ZcPtr<ZcEventData>& payload, bool query,
                                             ZcEventRecipient* sender, bool toCustom) {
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
      const double value = given->value;
      // A typed size is no preset's: the choice becomes custom, and the
      // module's own size case lays out the old size meanwhile.
      ZcIntPref* choice = toCustom ? Setting<ZcIntPref>("PtSize") : nullptr;
      if (choice != nullptr && choice->Value() != kCustom)
        Announce(kSizeCode, sender, ZcMake<ZcInt32EventData>(kCustom));
      const float rounded = static_cast<float>(value);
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

ZcPtr<ZcEventData> ZcPrint::TypedSizeCase(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                          bool query) {
  return FloatSettingCase(code == kWidthCode ? "PtSizeX" : "PtSizeY", payload, query, sender, true);
}

double ZcPrint::UnitsPerInch(int32_t units) {
  double factor = 0.0;
  UnitFactor(0, units, factor);
  return factor;
}

ZcPtr<ZcEventData> ZcPrint::UnitsCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  ZcIntPref* units = Setting<ZcIntPref>("PtUnits");
  ZcCheck(units != nullptr);
  if (units == nullptr) return ZcPtr<ZcEventData>();
  if (query) return ZcMake<ZcInt32EventData>(units->Value());
  auto* given = ZcEventCast<ZcInt32EventData>(payload);
  if (given == nullptr) return ZcPtr<ZcEventData>();
  const int32_t old = units->Value();
  const int32_t now = given->value;
  if (old == now) {
    UpdatePageInfo();
    return ZcPtr<ZcEventData>();
  }
  ZcFloatPref* lengths[3] = {Setting<ZcFloatPref>("PtSizeX"), Setting<ZcFloatPref>("PtSizeY"),
                             Setting<ZcFloatPref>("PtSep")};
  // A length held by another class is no length of this unit: nothing is
  // converted, and the unit stays with the lengths.
  for (ZcFloatPref* length : lengths) {
    ZcCheck(length != nullptr);
    if (length == nullptr) return ZcPtr<ZcEventData>();
  }
  units->StoreValue(now);
  UpdatePageInfo();

  double factor = 1.0;
  const bool converts = UnitFactor(old, now, factor);
  double converted[3];
  for (int32_t i = 0; i < 3; ++i) {
    converted[i] = static_cast<double>(lengths[i]->Value());
    if (converts) converted[i] *= factor;
    const float rounded = static_cast<float>(converted[i]);
    if (!PrefFloatWithin(rounded, lengths[i]->Value())) {
      lengths[i]->SetValue(rounded);
      lengths[i]->SetChanged(true);
    }
  }
  // The module's own cases do not hear these: the values are stored already.
  const ZcID lengthCodes[3] = {kWidthCode, kHeightCode, kSeparationCode};
  for (int32_t i = 0; i < 3; ++i) Announce(lengthCodes[i], AsRecipient(), ZcMake<ZcFloatEventData>(converted[i]));
  Announce(kSizeNamesCode, AsRecipient(), ZcMake<ZcStringListEventData>(BuildSizePresetNames(units->Value())));
  return ZcPtr<ZcEventData>();
}

void ZcPrint::ChooseFitToPage() {
  if (ZcIntPref* choice = Setting<ZcIntPref>("PtSize")) choice->StoreValue(kFitToPage);
  // No sender: the module hears it too, and lays the new list out.
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(kSizeCode, nullptr, ZcMake<ZcInt32EventData>(kFitToPage));
  FitPrintSizeToPage();
}

void ZcPrint::FitPrintSizeToPage() {
  ZcIntPref* units = Setting<ZcIntPref>("PtUnits");
  ZcCheck(units != nullptr);
  ZcFloatPref* width = Setting<ZcFloatPref>("PtSizeX");
  ZcFloatPref* height = Setting<ZcFloatPref>("PtSizeY");
  if (units == nullptr || width == nullptr || height == nullptr || !ValidUnit(units->Value())) return;
  const double factor = UnitsPerInch(units->Value());
  WriteSize(*width, static_cast<float>(PageInches.x * factor), false);
  WriteSize(*height, static_cast<float>(PageInches.y * factor), false);
}

ZcPtr<ZcEventData> ZcPrint::SizeCase(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) {
  ZcIntPref* choice = Setting<ZcIntPref>("PtSize");
  ZcCheck(choice != nullptr);
  if (choice == nullptr) return ZcPtr<ZcEventData>();
  if (query) return ZcMake<ZcInt32EventData>(choice->Value());
  auto* given = ZcEventCast<ZcInt32EventData>(payload);
  if (given == nullptr || given->value == choice->Value()) {
    LayoutAndPrintPhotos(false, false);
    return ZcPtr<ZcEventData>();
  }
  ZcIntPref* units = Setting<ZcIntPref>("PtUnits");
  ZcCheck(units != nullptr);
  ZcFloatPref* width = Setting<ZcFloatPref>("PtSizeX");
  ZcFloatPref* height = Setting<ZcFloatPref>("PtSizeY");
  // Sizes held by another class are not this choice's to write.
  if (units == nullptr || width == nullptr || height == nullptr) return ZcPtr<ZcEventData>();
  const int32_t index = given->value;
  choice->StoreValue(index);
  LayoutSuspended = true;
  if (ValidUnit(units->Value())) {
    if (index == kFitToPage) {
      FitPrintSizeToPage();
    } else if (index > kCustom && index < kFitToPage) {
      const PresetSize& preset = kPresetSizes[units->Value()][index - 1];
      WriteSize(*width, preset.width, true);
      WriteSize(*height, preset.height, true);
    }
  }
  // Every other control showing a size learns it; the one that chose does not
  // need it back.
  Announce(kWidthCode, sender, ZcMake<ZcFloatEventData>(static_cast<double>(width->Value())));
  Announce(kHeightCode, sender, ZcMake<ZcFloatEventData>(static_cast<double>(height->Value())));
  LayoutSuspended = false;
  LayoutAndPrintPhotos(false, false);
  return ZcPtr<ZcEventData>();
}
