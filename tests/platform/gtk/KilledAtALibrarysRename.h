#pragma once
// A run killed (SIGKILL: a crash, a power cut, a logout) at the rename a
// library makes of its own temporary file onto a name (GIO's replacing
// stream renames ".goutputstream-XXXXXX" over the file it replaces): the
// process's rename() stands in for the C library's, for every library of
// the process, and ends the process at a rename onto the name armed.

#include <string>

// From now on a rename() onto `path` (as the caller spells it) kills the
// process; empty disarms it.
void ZcKillAtALibrarysRenameOnto(const std::string& path);
