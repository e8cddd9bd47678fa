#include "app/ZcPrefAccess.h"

#include <map>
#include <string>

namespace {

template <typename T>
struct Pref {
  T value{};
  T defaultValue{};
};

template <typename T>
std::map<std::string, Pref<T>>& Prefs() {
  static std::map<std::string, Pref<T>> prefs;
  return prefs;
}

template <typename T>
Pref<T>* FindPref(const ZcString& key) {
  auto& prefs = Prefs<T>();
  const auto at = prefs.find(key.Std());
  return at == prefs.end() ? nullptr : &at->second;
}

}  // namespace

bool SyncBoolPref(bool& value, const ZcString& key, bool defaultValue, ZcID /*code*/) {
  if (Pref<bool>* pref = FindPref<bool>(key)) {
    pref->defaultValue = defaultValue;
    value = pref->value;
    return true;
  }
  Prefs<bool>()[key.Std()] = Pref<bool>{value, defaultValue};
  return true;
}

bool StoreBoolPref(const bool& value, const ZcString& key, bool defaultValue) {
  Prefs<bool>()[key.Std()] = Pref<bool>{value, defaultValue};
  return true;
}

bool ReadBoolPref(bool& value, const ZcString& key) {
  const Pref<bool>* pref = FindPref<bool>(key);
  if (!pref) return false;
  value = pref->value;
  return true;
}

bool ReadIntPref(int32_t& value, const ZcString& key) {
  const Pref<int32_t>* pref = FindPref<int32_t>(key);
  if (!pref) return false;
  value = pref->value;
  return true;
}

bool SetIntPref(int32_t value, const ZcString& key, int32_t defaultValue) {
  Prefs<int32_t>()[key.Std()] = Pref<int32_t>{value, defaultValue};
  return true;
}

bool GetStringPref(ZcString& value, const ZcString& key, const ZcString& defaultValue, ZcID /*code*/,
                   bool seedWhenEmpty) {
  Pref<ZcString>& pref = Prefs<ZcString>()[key.Std()];
  if (!defaultValue.IsEmpty()) pref.defaultValue = defaultValue;
  if (seedWhenEmpty && pref.value.IsEmpty()) {
    pref.value = value;
  } else {
    value = pref.value;
  }
  return true;
}

bool SetStringPrefValue(const ZcString& value, const ZcString& key) {
  Prefs<ZcString>()[key.Std()].value = value;
  return true;
}

void ForgetPrefs() {
  Prefs<bool>().clear();
  Prefs<int32_t>().clear();
  Prefs<ZcString>().clear();
}
