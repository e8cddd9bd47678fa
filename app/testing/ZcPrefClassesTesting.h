#pragma once
// Registers every class of the preference module for a test program.

// Registers the preference classes once per process (the registry keeps the
// first entry of a name); safe to call from every test's set-up.
void RegisterPrefClassesOnce();
