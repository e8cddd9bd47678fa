#pragma once
// The preference access functions the shell's components use, under the
// names and with the arguments of the preference store's access functions.
//
// The preference store and its file are not part of the program yet, so
// these keep their values in memory for the run: a preference is created by
// the first creating call and read back by later calls, nothing is loaded at
// start-up and nothing is saved at exit. Event codes are accepted and not
// used. An absent preference reads as off, 0 or empty. When the store
// arrives, these functions are the ones that move onto it; their callers
// stay as they are.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

// Register-or-sync: the first call for a key stores `value`; later calls
// copy the stored value into it. Returns true.
bool SyncBoolPref(bool& value, const ZcString& key, bool defaultValue, ZcID code);
// Stores `value` (and the default), creating the preference when absent.
bool StoreBoolPref(const bool& value, const ZcString& key, bool defaultValue);
// Copies the stored value into `value` when the preference exists; false
// (and `value` unchanged) when it does not.
bool ReadBoolPref(bool& value, const ZcString& key);

bool ReadIntPref(int32_t& value, const ZcString& key);
bool SetIntPref(int32_t value, const ZcString& key, int32_t defaultValue);

// Creates the preference when absent; then, with `seedWhenEmpty` and an
// empty stored text, stores `value`; otherwise copies the stored text into
// `value`. Returns true.
bool GetStringPref(ZcString& value, const ZcString& key, const ZcString& defaultValue, ZcID code,
                   bool seedWhenEmpty);
bool SetStringPrefValue(const ZcString& value, const ZcString& key);

// Forgets every preference (for tests).
void ForgetPrefs();
