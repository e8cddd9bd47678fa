#pragma once
// Keeping what the process holds (keys, passwords, decrypted text and
// pictures) out of core files, as programs that hold keys do.

#include <cstdint>

// Asks the system not to dump this process when it crashes, aborts or gets
// SIGQUIT: its core-file limit becomes 0 (the soft limit: the hard one
// stays, so that the programs it starts can be given theirs back) and the
// process is marked not dumpable (PR_SET_DUMPABLE 0), which also keeps
// other processes of the user from reading its memory. A core handler that
// runs as root (a core_pattern pipe) may still be handed a dump; it then
// decides. Called once, at the start.
void ZkRefuseCoreDumps();

// Gives the program just started as process `pid` the core-file limit this
// process had before it refused core dumps: the limit passes on through
// exec, and what the process starts for the user (an update script, the
// program that opens a file) holds none of its secrets. Nothing when core
// dumps were never refused, or when the program has gone.
void ZkGiveCoreLimitBack(int32_t pid);
