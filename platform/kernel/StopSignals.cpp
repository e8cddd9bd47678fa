#include "platform/kernel/StopSignals.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iterator>

namespace {

// The stop signals of fixed numbers; the real-time ones follow them.
constexpr int kFixedStopSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGTERM,
                                     SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR};
// Those a person sends, and sends again to end the process at once.
constexpr int kPersonsStopSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
// Turned into failed writes.
constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

std::atomic<bool> g_stopSignalled{false};
std::atomic<bool> g_endAtOnce{false};
std::atomic<void (*)()> g_heard{nullptr};
// When the first of a person's stop signals came, on the monotonic clock in
// nanoseconds; 0 while none has.
std::atomic<int64_t> g_firstPersonsAt{0};
// Zero-initialised: the empty set.
sigset_t g_ignoredForThisProcess;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free &&
                  std::atomic<int64_t>::is_always_lock_free,
              "the signal handler reads them");

bool IsPersons(int signal) {
  for (const int persons : kPersonsStopSignals) {
    if (signal == persons) return true;
  }
  return false;
}

// Async-signal-safe, as clock_gettime is.
int64_t MonotonicNanoseconds() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Whether `signal` is a person's second request: one of theirs that comes
// well after the first of theirs, as a second key press does. Those that
// come with the first (or before it was taken, still waiting as the watch
// begins) belong to the same request: two senders of one event are not a
// person sending again. The first starts the count.
bool SecondRequest(int signal) {
  if (!g_endAtOnce.load() || !IsPersons(signal)) return false;
  const int64_t now = MonotonicNanoseconds();
  int64_t first = 0;
  if (g_firstPersonsAt.compare_exchange_strong(first, now)) return false;
  return now - first >= int64_t{kPersonsSecondRequestMs} * 1000000;
}

// Ends the process by `signal`'s own action: blocked while its handler
// runs, the signal raised again waits, and comes to that action as the
// handler returns.
void EndByOwnAction(int signal) {
  struct sigaction own = {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  sigaction(signal, &own, nullptr);
  raise(signal);
}

// The others are blocked while it runs (the action's mask): one that comes
// meanwhile waits, and is taken once the first is noted. Threads may run it
// side by side: the count and the flag are atomic.
void OnStopSignal(int signal) {
  const int savedErrno = errno;
  if (SecondRequest(signal)) {
    EndByOwnAction(signal);
  } else {
    g_stopSignalled.store(true);
    if (void (*heard)() = g_heard.load()) heard();
  }
  errno = savedErrno;
}

}  // namespace

const std::vector<int>& ZkStopSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> all(std::begin(kFixedStopSignals), std::end(kFixedStopSignals));
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) all.push_back(signal);
    return all;
  }();
  return signals;
}

void ZkWatchStopSignals(ZkLaterStops later, void (*heard)()) {
  g_endAtOnce.store(later == ZkLaterStops::kEndTheProcess);
  g_heard.store(heard);
  struct sigaction action = {};
  action.sa_handler = &OnStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : ZkStopSignals()) sigaddset(&action.sa_mask, signal);
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal : ZkStopSignals()) {
    // Looked at first: one ignored since the process started stays so.
    struct sigaction before = {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
    sigaddset(&watched, signal);
  }
  pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
}

bool ZkStopSignalled() { return g_stopSignalled.load(); }

void ZkFailWritesInsteadOfEnding() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signal : kWriteSignals) {
    struct sigaction before = {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    if (sigaction(signal, &ignore, nullptr) == 0) sigaddset(&g_ignoredForThisProcess, signal);
  }
}

sigset_t ZkSignalsIgnoredForThisProcess() { return g_ignoredForThisProcess; }
