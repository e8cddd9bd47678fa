#include "app/ZcHostPreferences.h"

// The preference store and its file are not part of the program yet: nothing
// is read or written, and no placement is stored.
void LoadHostPreferences() {}

void SaveHostPreferences() {}

bool StoredFramePlacement(ZcRect& /*place*/) { return false; }
