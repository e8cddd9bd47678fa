#pragma once
// How components reach their settings in the preference store: by key, each
// function expecting one class (ZcBoolPref, ZcIntPref, ZcFloatPref, ZcIDPref
// or ZcStringPref).
//
//  - Register-or-sync (SyncBoolPref, SyncIntPref, GetStringPref): a component
//    names a key, its variable, a default and an event code. An absent key is
//    created and takes the variable's value; an existing one copies its stored
//    value into the variable. The code is given to the preference and
//    subscribed (see each function for when).
//  - Store (SetBoolPref, StoreBoolPref, SetIntPref, SetStringPref,
//    SetStringPrefValue): a value, and a default where one is given.
//  - Read (ReadBoolPref, GetBoolPref, ReadIntPref, GetIDPref): never create.
//
// A key held by a preference of another class counts as no preference of
// the function's class: the creating functions return false and change
// neither that preference's value nor the caller's variable (though a code
// other than the no-event code has been given to it by the store). A value
// is stored, and the preference marked changed, only when it differs. No
// function sends an event: a control learns a value by querying its code.
//
// The bool result is true when a preference of the expected class was found
// or created.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcPrefs;

// The first call for a key that the store does not hold makes the
// variable's value the stored one; otherwise the stored value replaces the
// variable's. A default that differs from the stored one is stored and
// clears the changed flag. The code is given to the preference in every case.
bool SyncBoolPref(bool& value, const ZcString& key, bool defaultValue, ZcID code);
// Default (when it differs: stored, changed flag cleared), then the value.
bool SetBoolPref(bool value, const ZcString& key, bool defaultValue, ZcID code);
// As SetBoolPref with the no-event code.
bool StoreBoolPref(const bool& value, const ZcString& key, bool defaultValue);
// Copies the stored value into `value` when a bool preference of the key
// exists; false (value unchanged) otherwise.
bool ReadBoolPref(bool& value, const ZcString& key);
// The stored value, or `fallback`.
bool GetBoolPref(const ZcString& key, bool fallback);

// An int preference that exists keeps its code and is not passed through
// the store; an absent one is created with the code and the variable's
// value. A non-zero default that differs from the stored one is stored and
// clears the changed flag (0 never replaces a default). The variable ends
// with the stored value.
bool SyncIntPref(int32_t& value, const ZcString& key, int32_t defaultValue, ZcID code);
// No event code; the default (0 included) when it differs, then the value.
bool SetIntPref(int32_t value, const ZcString& key, int32_t defaultValue);
bool ReadIntPref(int32_t& value, const ZcString& key);
// The stored code, or 0.
ZcID GetIDPref(const ZcString& key);

// A non-empty default that differs from the stored one is stored (the
// changed flag untouched). With seedWhenEmpty and an empty stored value the
// variable's text is stored and the variable kept; otherwise the variable
// receives the stored text, an empty one included. `defaultValue` may be the
// variable itself.
bool GetStringPref(ZcString& value, const ZcString& key, const ZcString& defaultValue, ZcID code,
                   bool seedWhenEmpty);
// The default when it differs (an empty one included), then the value.
bool SetStringPref(const ZcString& value, const ZcString& key, const ZcString& defaultValue, ZcID code);
// The value only, with the no-event code.
bool SetStringPrefValue(const ZcString& value, const ZcString& key);

// The two lookups of a setting read on every use (the print settings):
//  - Obtain: get-or-create. An absent key is created with the no-event code
//    and the value of a new preference of the class (0, false, 0.0), which
//    marks the store changed; then the stored value.
//  - Find: never creates and never marks; 0 (false, 0.0) for a missing key.
// A key held by a preference of another class reads as 0 (false, 0.0) in
// both, and that preference is left as it is.
int32_t ObtainIntPref(const ZcString& key);
bool ObtainBoolPref(const ZcString& key);
float ObtainFloatPref(const ZcString& key);
int32_t FindIntPref(const ZcString& key);
bool FindBoolPref(const ZcString& key);
float FindFloatPref(const ZcString& key);

// The same on a given store (the save and the default registrations work on
// the store they were given).
bool SyncBoolPref(ZcPrefs& store, bool& value, const ZcString& key, bool defaultValue, ZcID code);
bool SyncIntPref(ZcPrefs& store, int32_t& value, const ZcString& key, int32_t defaultValue, ZcID code);
bool GetStringPref(ZcPrefs& store, ZcString& value, const ZcString& key, const ZcString& defaultValue, ZcID code,
                   bool seedWhenEmpty);
bool SetStringPref(ZcPrefs& store, const ZcString& value, const ZcString& key, const ZcString& defaultValue,
                   ZcID code);

// A folder inside the resources folder becomes "." followed by the rest of
// the path; one trailing separator is dropped (never from a path that is
// only a separator). True when the path was changed.
bool SyncFolderPref(ZcString& path);

// Asks the event table for a 32-bit integer under `code`: true, and `value`
// set, when the first answer is a ZcInt32EventData.
bool QueryInt32Event(int32_t& value, ZcID code);
// The same for a flag: true, and `value` set, when the first answer is a
// ZcBoolEventData (or a payload derived from it, read by its first value).
bool QueryBoolEvent(bool& value, ZcID code);

// Replaces the global store by an empty one that reads no file (for tests).
void ForgetPrefs();
