#pragma once
// The host's three uses of the preferences: the file read during start-up,
// written at exit, and the frame's placement kept in the window preference
// "MWin" (which the main window writes as the frame moves and resizes).

#include "foundation/ZcRect.h"

// Reads the preferences file into the store (an empty store without one).
void LoadHostPreferences();
// Writes the store to the preferences file, when there is a store; false
// when the settings could not be written.
bool SaveHostPreferences();
// The "Pos" rectangle of the window preference "MWin" (right and bottom
// inclusive); false, leaving `place` alone, when there is none.
bool StoredFramePlacement(ZcRect& place);
