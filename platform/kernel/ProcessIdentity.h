#pragma once
// What tells this process from a later one that the system gives the same
// id once this one has ended: the id together with the time the process
// started, in clock ticks after the system's boot, as /proc/<id>/stat gives
// it (its 22nd field). A program that waits for this one to end (the update
// script) compares both, so a reused id does not keep it waiting, nor a
// process that ended look alive.

#include <string>

// This process's start time as /proc/self/stat gives it (decimal digits);
// empty when it cannot be read.
std::string ZkOwnStartTime();
// The same of the process `pid` (0: this one); empty where it has ended or
// the time cannot be read.
std::string ZkStartTimeOf(int pid);

// The kernel's id of this boot (/proc/sys/kernel/random/boot_id, its dashes
// left out): what tells this boot from the next; empty where it cannot be
// read.
std::string ZkBootId();
