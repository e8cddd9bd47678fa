#include "platform/kernel/StopSignals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> g_stopSignalled{false};
std::atomic<bool> g_endAtOnce{false};
std::atomic<void (*)()> g_heard{nullptr};
bool g_fileSizeSignalTakenOver = false;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free,
              "the signal handler reads them");

void OnStopSignal(int signal);

// Every stop signal the watch catches gets its own action back: the next
// one ends the process. Those the process ignores stay ignored.
void LetTheNextStopSignalThrough() {
  struct sigaction own = {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  for (const int signal : kZkStopSignals) {
    struct sigaction now = {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == &OnStopSignal) sigaction(signal, &own, nullptr);
  }
}

// The others are blocked while it runs (the action's mask): one that comes
// meanwhile waits, and finds their own action once the first is noted.
void OnStopSignal(int /*signal*/) {
  const int savedErrno = errno;
  if (g_endAtOnce.load()) LetTheNextStopSignalThrough();
  g_stopSignalled.store(true);
  if (void (*heard)() = g_heard.load()) heard();
  errno = savedErrno;
}

}  // namespace

void ZkWatchStopSignals(ZkLaterStops later, void (*heard)()) {
  g_endAtOnce.store(later == ZkLaterStops::kEndTheProcess);
  g_heard.store(heard);
  struct sigaction action = {};
  action.sa_handler = &OnStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kZkStopSignals) sigaddset(&action.sa_mask, signal);
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal : kZkStopSignals) {
    // Looked at first: one ignored since the process started stays so.
    struct sigaction before = {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
    sigaddset(&watched, signal);
  }
  pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
}

bool ZkStopSignalled() { return g_stopSignalled.load(); }

void ZkFailWritesPastTheFileSizeLimit() {
  struct sigaction before = {};
  if (sigaction(SIGXFSZ, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGXFSZ, &ignore, nullptr) == 0) g_fileSizeSignalTakenOver = true;
}

bool ZkFileSizeSignalTakenOver() { return g_fileSizeSignalTakenOver; }
