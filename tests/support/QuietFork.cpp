#include "tests/support/QuietFork.h"

#include <pthread.h>

#include <chrono>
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

void WaitForTheOtherThreadsToRest() {
  const ZhDeadline limit(kRestLimitMs);
  while (!ZhThreadAwake().empty() && !limit.Passed()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

void ZcForkOnlyWhenTheOtherThreadsRest() {
  if (!kWaits) return;
  static const bool installed = ::pthread_atfork(&WaitForTheOtherThreadsToRest, nullptr, nullptr) == 0;
  static_cast<void>(installed);
}

bool ZcForksWaitForTheOtherThreads() { return kWaits; }
