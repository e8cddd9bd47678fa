#pragma once
// The start-up step of the skin classes.

#include "foundation/ZcHookList.h"

// Appends the skin classes' registration hooks to `list`, in the order the
// class registry must receive them: ZcUiElement, ZcUiComposite, ZcUIMap,
// ZcUiTiles.
void AddSkinRegistrationHooks(ZcHookList& list);

// The unit's start-up step: the hooks above on the global class-registration
// list, and the skin's interface link installed in the shell (the message
// display's kind icons).
void ZcSkinUnitStartup();
