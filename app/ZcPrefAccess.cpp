/*
 * Reaches settings by key in the global preference store and asks the event table for current
 * values. Calls that may create a preference go through Obtain, plain reads through Find; both
 * give null when another class holds the key, which callers turn into false, a fallback or a zero
 * value. Registrations mark the default as known and bring the stored value and the caller's
 * variable into step. Preference pointers are borrowed from the store and used only within one
 * call.
 */
#include "app/ZcPrefAccess.h"

#include <utility>

#include "app/ZcApp.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProfilePaths.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcValueEventData.h"

namespace {

// The first call may load the preferences file, since GetPrefList fills an empty slot. The result
// can be null, so callers test it.
ZcPrefs* Store() { return GetPrefList().Get(); }

// The preference of `key` as a P, or null; never creates.
template <typename P>
P* Find(const ZcString& key) {
  ZcPrefs* store = Store();
  return store ? ZcPrefCast<P>(store->FindPref(key)) : nullptr;
}

// The preference of `key` from the store (created as a P when absent, given
// `code` unless it is the no-event code) as a P, or null.
template <typename P>
P* Obtain(ZcPrefs* store, const ZcString& key, ZcID code) {
  if (!store) return nullptr;
  // AddPref looks the key up first and gives out the code before this cast, so a null result does
  // not mean that nothing happened.
  return ZcPrefCast<P>(store->AddPref(key, P::StaticClassName(), code));
}

// A registration's default for a bool or int preference: stored when it
// differs, which clears the changed flag.
template <typename P, typename V>
void WriteDefault(P& pref, V defaultValue) {
  // Set before the early return, so that a default equal to the stored one still counts as
  // registered.
  pref.SetDefaultKnown(true);
  if (pref.Default() == defaultValue) return;
  pref.SetDefault(defaultValue);
  pref.SetChanged(false);
}

}  // namespace

// --- Bool -------------------------------------------------------------------

bool SyncBoolPref(ZcPrefs& store, bool& value, const ZcString& key, bool defaultValue, ZcID code) {
  // Must be asked before Obtain, which creates the missing preference and would make every key
  // look as if it had existed.
  const bool existed = ZcPrefCast<ZcBoolPref>(store.FindPref(key)) != nullptr;
  ZcBoolPref* pref = Obtain<ZcBoolPref>(&store, key, code);
  if (!pref) return false;
  WriteDefault(*pref, defaultValue);
  if (existed) {
    value = pref->Value();
  } else {
    // A new key takes the caller's value: with a variable of true and a default of false, true is
    // stored and the variable stays true.
    pref->StoreValue(value);
  }
  return true;
}

bool SyncBoolPref(bool& value, const ZcString& key, bool defaultValue, ZcID code) {
  ZcPrefs* store = Store();
  return store && SyncBoolPref(*store, value, key, defaultValue, code);
}

bool SetBoolPref(bool value, const ZcString& key, bool defaultValue, ZcID code) {
  ZcBoolPref* pref = Obtain<ZcBoolPref>(Store(), key, code);
  if (!pref) return false;
  // The default goes first because WriteDefault may clear the changed flag; after StoreValue it
  // would wipe out the mark of the new value.
  WriteDefault(*pref, defaultValue);
  pref->StoreValue(value);
  return true;
}

bool StoreBoolPref(const bool& value, const ZcString& key, bool defaultValue) {
  return SetBoolPref(value, key, defaultValue, kNilID);
}

bool ReadBoolPref(bool& value, const ZcString& key) {
  const ZcBoolPref* pref = Find<ZcBoolPref>(key);
  if (!pref) return false;
  value = pref->Value();
  return true;
}

// The fallback is only returned, neither stored nor registered as a default.
bool GetBoolPref(const ZcString& key, bool fallback) {
  const ZcBoolPref* pref = Find<ZcBoolPref>(key);
  return pref ? pref->Value() : fallback;
}

// --- Int and ID -------------------------------------------------------------

bool SyncIntPref(ZcPrefs& store, int32_t& value, const ZcString& key, int32_t defaultValue, ZcID code) {
  ZcIntPref* pref = ZcPrefCast<ZcIntPref>(store.FindPref(key));
  if (!pref) {
    pref = Obtain<ZcIntPref>(&store, key, code);
    if (!pref) return false;
    // Stored before the default, so a differing non-zero default clears this value's changed mark;
    // the store's own flag, set by AddPref on creation, still asks for a save.
    pref->StoreValue(value);
  }
  pref->SetDefaultKnown(true);
  // With a stored default of 5, passing 0 leaves 5 and the changed flag alone, while passing 7
  // stores 7 and clears the flag.
  if (defaultValue != 0 && defaultValue != pref->Default()) {
    pref->SetDefault(defaultValue);
    pref->SetChanged(false);
  }
  value = pref->Value();
  return true;
}

bool SyncIntPref(int32_t& value, const ZcString& key, int32_t defaultValue, ZcID code) {
  ZcPrefs* store = Store();
  return store && SyncIntPref(*store, value, key, defaultValue, code);
}

bool SetIntPref(int32_t value, const ZcString& key, int32_t defaultValue) {
  ZcIntPref* pref = Obtain<ZcIntPref>(Store(), key, kNilID);
  if (!pref) return false;
  WriteDefault(*pref, defaultValue);
  pref->StoreValue(value);
  return true;
}

bool ReadIntPref(int32_t& value, const ZcString& key) {
  const ZcIntPref* pref = Find<ZcIntPref>(key);
  if (!pref) return false;
  value = pref->Value();
  return true;
}

ZcID GetIDPref(const ZcString& key) {
  const ZcIDPref* pref = Find<ZcIDPref>(key);
  return pref ? pref->Value() : kNilID;
}

// --- Lookups ----------------------------------------------------------------

namespace {

// The value of `key` as a P, created when absent; what a new P holds when
// another class holds the key or there is no store.
template <typename P>
auto ObtainValue(const ZcString& key) {
  using Value = decltype(std::declval<const P&>().Value());
  // The default is not marked as known here, so a preference read from a file still counts as
  // unregistered after this call.
  const P* pref = Obtain<P>(Store(), key, kNilID);
  return pref ? pref->Value() : Value{};
}

template <typename P>
auto FindValue(const ZcString& key) {
  using Value = decltype(std::declval<const P&>().Value());
  const P* pref = Find<P>(key);
  return pref ? pref->Value() : Value{};
}

}  // namespace

int32_t ObtainIntPref(const ZcString& key) { return ObtainValue<ZcIntPref>(key); }
bool ObtainBoolPref(const ZcString& key) { return ObtainValue<ZcBoolPref>(key); }
float ObtainFloatPref(const ZcString& key) { return ObtainValue<ZcFloatPref>(key); }
int32_t FindIntPref(const ZcString& key) { return FindValue<ZcIntPref>(key); }
bool FindBoolPref(const ZcString& key) { return FindValue<ZcBoolPref>(key); }
float FindFloatPref(const ZcString& key) { return FindValue<ZcFloatPref>(key); }

// --- Text -------------------------------------------------------------------

bool GetStringPref(ZcPrefs& store, ZcString& value, const ZcString& key, const ZcString& defaultValue, ZcID code,
                   bool seedWhenEmpty) {
  ZcStringPref* pref = Obtain<ZcStringPref>(&store, key, code);
  if (!pref) return false;
  pref->SetDefaultKnown(true);
  // The default is read before the variable is written: it may be the variable.
  if (!defaultValue.IsEmpty() && !defaultValue.Equals(pref->Default())) pref->SetDefault(defaultValue);
  // With "abc" in the variable and an empty stored text, seeding stores "abc"; without seeding the
  // variable becomes empty. A newly created preference gets no special treatment, unlike in
  // SyncBoolPref.
  if (seedWhenEmpty && pref->Value().IsEmpty()) {
    pref->StoreValue(value);
  } else {
    value = pref->Value();
  }
  return true;
}

bool SetStringPref(ZcPrefs& store, const ZcString& value, const ZcString& key, const ZcString& defaultValue,
                   ZcID code) {
  ZcStringPref* pref = Obtain<ZcStringPref>(&store, key, code);
  if (!pref) return false;
  pref->SetDefaultKnown(true);
  if (!defaultValue.Equals(pref->Default())) pref->SetDefault(defaultValue);
  pref->StoreValue(value);
  return true;
}

bool GetStringPref(ZcString& value, const ZcString& key, const ZcString& defaultValue, ZcID code,
                   bool seedWhenEmpty) {
  ZcPrefs* store = Store();
  return store && GetStringPref(*store, value, key, defaultValue, code, seedWhenEmpty);
}

bool SetStringPref(const ZcString& value, const ZcString& key, const ZcString& defaultValue, ZcID code) {
  ZcPrefs* store = Store();
  return store && SetStringPref(*store, value, key, defaultValue, code);
}

bool SetStringPrefValue(const ZcString& value, const ZcString& key) {
  ZcStringPref* pref = Obtain<ZcStringPref>(Store(), key, kNilID);
  if (!pref) return false;
  // No default is given, so DefaultKnown stays as it was.
  pref->StoreValue(value);
  return true;
}

// --- Folders and queries ----------------------------------------------------

bool SyncFolderPref(ZcString& path) {
  bool changed = false;
  ZcString folder = ResourcesFolder();
  if (!folder.IsEmpty()) {
    ExpandUserProfile(folder);
    // The folder is tested for emptiness again after expansion, because an empty prefix would
    // match any path.
    if (!folder.IsEmpty() && path.StartsWith(folder, false)) {
      path.Replace(folder, ZcString("."), true, false);
      changed = true;
    }
  }
  // Runs after the replacement: with a resources folder of C:\Res, "C:\Res\Fonts\" becomes
  // ".\Fonts\" and then ".\Fonts". The length test keeps a lone separator.
  if (path.Length() > 1 && IsPathSeparator(path.LastChar())) {
    path.Truncate(path.Length() - 1);
    changed = true;
  }
  return changed;
}

namespace {

// The first answer to a query of `code` sent without payload and sender.
ZcPtr<ZcEventData> Ask(ZcID code) {
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) return ZcPtr<ZcEventData>();
  return table->Send(code, nullptr, ZcPtr<ZcEventData>(), true);
}

}  // namespace

bool QueryInt32Event(int32_t& value, ZcID code) {
  // The reply is held in a local so that the payload outlives the borrowed pointer cast from it.
  const ZcPtr<ZcEventData> reply = Ask(code);
  const auto* number = ZcEventCast<ZcInt32EventData>(reply);
  if (!number) return false;
  value = number->value;
  return true;
}

bool QueryBoolEvent(bool& value, ZcID code) {
  const ZcPtr<ZcEventData> reply = Ask(code);
  const auto* flag = ZcEventCast<ZcBoolEventData>(reply);
  if (!flag) return false;
  value = flag->value;
  return true;
}

// Filling the slot keeps GetPrefList from loading the file. Pointers borrowed from the old store
// must not be used afterwards.
void ForgetPrefs() { PrefStoreSlot() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs()); }
