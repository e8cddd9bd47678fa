#include "app/ZcHostPreferences.h"

#include "app/ZcGeometryPrefs.h"
#include "app/ZcPrefs.h"
#include "app/ZcPrefsFile.h"

void LoadHostPreferences() { LoadPrefs(); }

bool SaveHostPreferences() {
  // A store found disposed is dropped by the handle, and nothing is saved.
  ZcPrefs* prefs = GetPrefList().Get();
  return !prefs || prefs->SavePrefs();
}

bool StoredFramePlacement(ZcRect& place) {
  ZcPrefs* prefs = GetPrefList().Get();
  if (!prefs) return false;
  const auto* stored = dynamic_cast<const ZcWindowPref*>(prefs->FindPref(ZcString("MWin")));
  if (!stored) return false;
  place = stored->GetRect();
  return true;
}
