#pragma once
// A person's requests to stop a process, as tests send them: a key of the
// terminal (SIGINT, SIGQUIT) is a second request only when it was sent
// kPersonsSecondRequestMs or more after the first (StopSignals.h), which the
// process judges by its key watch's rounds. A test sends the second on the
// state that makes it one, never after a time of its own.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The folders under /proc (`process`/task/TID) of the threads of `process`
// ("self", or a process id) that bear `name`.
std::vector<std::filesystem::path> ZcThreadsNamed(const std::string& process, const std::string& name);

// How many times the key watch of process `pid` (the thread that takes a
// person's key signals) has waited; -1 where it is not found.
long ZcKeyWatchWaits(pid_t pid);

// Waits until the key watch of process `pid` has waited `more` times
// again: its own progress, whatever processor time a busy machine leaves
// it. Fails where it stood still for the waits' limit or the process ended.
testing::AssertionResult ZcAwaitKeyWatchWaits(pid_t pid, long more);

// Waits until a key signal sent now to process `pid`, which has taken a
// person's first key, comes as a second request. A key is timed from the
// start of the last round of the key watch that ended with none; the rounds
// follow each other from the first key's handling on, each kZkKeyRoundMs
// long at least. So once the watch has waited once after taking the first
// (it was handled), then once for each round of kPersonsSecondRequestMs,
// and once more (the round before ended, quiet), its last quiet round began
// that long after the first key at least, however late the watch had a
// processor: its state, not a time.
testing::AssertionResult ZcAwaitSecondRequestTime(pid_t pid);

// For a process whose key watch counts nothing while the test waits (it
// stands still, stopped; or its first signal was no key, which starts no
// count): waits until the clock on which it times a person's keys (the
// monotonic one) has passed `taken`, when its first signal was seen taken,
// by a second request's time and 300 ms more. A key sent after that is sent
// well after the first, as a person's second press is; one sent before and
// taken after is not.
void ZcWaitUntilWellAfter(std::chrono::steady_clock::time_point taken);
