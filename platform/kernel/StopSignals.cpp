#include "platform/kernel/StopSignals.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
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
// Zero-initialised: the empty set.
sigset_t g_ignoredForThisProcess;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free,
              "the signal handler reads them");

void OnStopSignal(int signal);

// The signals a person sends that the watch catches get their own action
// back: the next one ends the process. Those the process ignores stay
// ignored.
void LetTheNextPersonsSignalThrough() {
  struct sigaction own = {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  for (const int signal : kPersonsStopSignals) {
    struct sigaction now = {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == &OnStopSignal) sigaction(signal, &own, nullptr);
  }
}

// The others are blocked while it runs (the action's mask): one that comes
// meanwhile waits, and finds its own action once the first is noted.
void OnStopSignal(int /*signal*/) {
  const int savedErrno = errno;
  if (g_endAtOnce.load()) LetTheNextPersonsSignalThrough();
  g_stopSignalled.store(true);
  if (void (*heard)() = g_heard.load()) heard();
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
