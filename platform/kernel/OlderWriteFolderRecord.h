#pragma once
// The record of write folders an older program kept: one file for every
// copy, "PellorySafeWriteFolders" itself, changed under that program's lock
// ("<record>.lock"), each entry naming the process that made it (its id
// and start time, with a lock of its own, "<record>.<id>-<start>.lock", or
// none at all in the oldest entries). This program reads it into its own
// form (WriteFolderRecord.h) and writes it no more.

#include <string>

#include "platform/kernel/LockWait.h"

namespace zk_write {

// Where an older program's record is at `record`: under its lock (waited
// for as `wait` says; where another copy keeps it, the record is left for
// a later sweep), the entries of the copies that have ended by that
// program's rule (their lock let go, or, where there is none, their
// process gone) become the record of a copy of this program that has
// ended, which every sweep takes as it takes any such (made before they
// leave the old one: a kill between the two leaves them in both, and
// nothing lost); the old record keeps the rest, and goes once it holds
// none. Those copies' lock files go with them. The lock's own file stays:
// an older copy may still take it. Returns why the disk did not take the
// new record (a Win32 code; the old one then stays as it was, for a later
// sweep), 0 where it did or there was nothing to take.
uint32_t TakeOverOlderRecord(const std::string& record, ZkLockWait wait);

}  // namespace zk_write
