#pragma once
// The encryption tool's module: the component singleton, its four hooks and
// the link through which the shell asks the tool at a quit and before it
// shows the message log in the editor.
//
// ZcVaultrixUnitStartup appends, in this order: VaultrixInstall to hook
// list 2 (called at once when the lists have already run),
// ZcVaultrix::RegisterPrefs to list 3, VaultrixStartStopHook to list 4 and
// RegisterVaultrixClass to list 2. Nothing is set up by a static
// initialiser: the program calls the start-up step from its module table.

#include "crypt/tool/ZcVaultrix.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"

// The one component; empty before the install hook has run and after it
// has been asked with false.
ZcPtr<ZcVaultrix>& VaultrixSingleton();

// Hook of list 2. True: creates the component (releasing a former one),
// subscribes it to its 26 codes and installs the shell's link to it. False:
// releases it. Never vetoes.
bool VaultrixInstall(bool starting);
// Hook of list 2: with true adds "ZcVaultrix" with CreateVaultrix to the
// class registry.
bool RegisterVaultrixClass(bool starting);
// Hook of list 4. True: the late start-up step (banner, salt reminder).
// False: the quit step; true refuses the quit.
bool VaultrixStartStopHook(bool starting);
// A new default component (count 1), or null when memory runs out.
ZcStreamable* CreateVaultrix();

// The encryption tool module's start-up step (see above).
void ZcVaultrixUnitStartup();
