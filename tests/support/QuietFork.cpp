#include "tests/support/QuietFork.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/testing/Waits.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWaits = true;
#else
constexpr bool kWaits = false;
#endif

// How long a fork waits for the other threads at the most, before the
// environment's scale: a thread that is ending needs far less.
constexpr uint64_t kRestLimitMs = 250;

// The state letter of the task `tid` of this process ('R' running, 'S'
// asleep, 'D' in the disk's wait, 'T' stopped...), or 0 where it has gone.
char TaskState(const char* tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", tid);
  FILE* stat = std::fopen(path, "re");
  if (stat == nullptr) return 0;
  char line[512];
  const size_t read = std::fread(line, 1, sizeof line - 1, stat);
  std::fclose(stat);
  line[read] = '\0';
  // "tid (name) S ...": the name may hold spaces and parentheses, so the
  // state follows the last ')'.
  const char* close = std::strrchr(line, ')');
  return close != nullptr && close[1] == ' ' ? close[2] : 0;
}

// Whether a thread other than the calling one is running or in the disk's
// wait.
bool AnotherThreadRuns() {
  const std::string self = std::to_string(static_cast<long>(::syscall(SYS_gettid)));
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return false;
  bool runs = false;
  while (const dirent* task = ::readdir(tasks)) {
    if (task->d_name[0] == '.' || self == task->d_name) continue;
    const char state = TaskState(task->d_name);
    if (state == 'R' || state == 'D') {
      runs = true;
      break;
    }
  }
  ::closedir(tasks);
  return runs;
}

void WaitForTheOtherThreadsToRest() {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZhScaledMs(kRestLimitMs));
  while (AnotherThreadRuns() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

void ZcForkOnlyWhenTheOtherThreadsRest() {
  if (!kWaits) return;
  static const bool installed = ::pthread_atfork(&WaitForTheOtherThreadsToRest, nullptr, nullptr) == 0;
  static_cast<void>(installed);
}

bool ZcForksWaitForTheOtherThreads() { return kWaits; }
