/*
 * Measures another process's progress from /proc instead of by elapsed time. The key watch is
 * found by its thread name, and its voluntary context switches serve as the count of its waits;
 * the two awaiting functions poll that count until it has grown enough. ZcWaitUntilWellAfter alone
 * goes by the clock.
 */
#include "tests/support/StopRequests.h"

#include <fstream>
#include <thread>

#include "platform/kernel/StopSignals.h"
#include "platform/testing/Waits.h"

namespace fs = std::filesystem;

std::vector<fs::path> ZcThreadsNamed(const std::string& process, const std::string& name) {
  std::vector<fs::path> named;
  std::error_code error;
  const fs::directory_iterator end;
  for (fs::directory_iterator it("/proc/" + process + "/task", error); !error && it != end; it.increment(error)) {
    std::string comm;
    std::getline(std::ifstream(it->path() / "comm"), comm);
    if (comm == name) named.push_back(it->path());
  }
  return named;
}

long ZcKeyWatchWaits(pid_t pid) {
  for (const fs::path& task : ZcThreadsNamed(std::to_string(pid), kZkKeyWatchName)) {
    std::ifstream status(task / "status");
    for (std::string line; std::getline(status, line);) {
      // Matching at position 0 passes over the "nonvoluntary_ctxt_switches:" line; the label is 24
      // characters long, and stol skips the blanks after it.
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    }
  }
  return -1;
}

testing::AssertionResult ZcAwaitKeyWatchWaits(pid_t pid, long more) {
  // Only waits made after this call count towards `more`.
  const long from = ZcKeyWatchWaits(pid);
  if (from < 0) return testing::AssertionFailure() << "process " << pid << " has no key watch";
  long waits = from;
  // A negative count also ends the polling, so a process that ended is reported without running
  // out the limit.
  if (!ZhWaitFor([&] { return (waits = ZcKeyWatchWaits(pid)) < 0 || waits >= from + more; },
                 std::chrono::microseconds(100)))
    return testing::AssertionFailure() << "process " << pid << " stood still, its key watch at " << waits - from
                                       << " of " << more;
  if (waits < 0) return testing::AssertionFailure() << "process " << pid << " ended";
  return testing::AssertionSuccess();
}

testing::AssertionResult ZcAwaitSecondRequestTime(pid_t pid) {
  const testing::AssertionResult handled = ZcAwaitKeyWatchWaits(pid, 1);
  if (!handled) return handled;
  return ZcAwaitKeyWatchWaits(pid, kPersonsSecondRequestMs / kZkKeyRoundMs + 1);
}

// Sleeps to a point in time, not for a span, so it returns at once where that point has passed.
void ZcWaitUntilWellAfter(std::chrono::steady_clock::time_point taken) {
  std::this_thread::sleep_until(taken + std::chrono::milliseconds(kPersonsSecondRequestMs + 300));
}
