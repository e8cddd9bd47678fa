#include "platform/kernel/StopSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <system_error>
#include <thread>

namespace {

std::atomic<bool> g_stopSignalled{false};

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The three, less those the process ignores: a blocked signal is kept
// waiting even when ignored, and the watch would take it.
sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kStopSignals) {
    struct sigaction action = {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) sigaddset(&signals, signal);
  }
  return signals;
}

// The watch's thread: takes the first signal, then lets the next one reach
// the process with its own action (this thread is then the only one that
// does not block it), and waits for that. The run is told only once they
// are let through: a second signal that came meanwhile ends the process
// before the run could answer the first as if it were alone.
void WatchForStop(sigset_t signals, bool signalled) {
  for (int signal = 0; !signalled;) signalled = sigwait(&signals, &signal) == 0;
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  g_stopSignalled.store(true);
  for (;;) pause();
}

}  // namespace

void ZkWatchStopSignals() {
  const sigset_t signals = StopSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &signals, &before);
  // A signal already waiting is the first, and the run is told before it
  // begins; a second one waiting too ends the process here, as it would
  // have had it come later.
  const timespec now = {0, 0};
  const bool waiting = sigtimedwait(&signals, nullptr, &now) > 0;
  if (waiting) {
    sigset_t pending;
    sigpending(&pending);
    for (int signal : kStopSignals) {
      if (sigismember(&signals, signal) == 1 && sigismember(&pending, signal) == 1) {
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
      }
    }
    g_stopSignalled.store(true);
  }
  try {
    std::thread(&WatchForStop, signals, waiting).detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
}

bool ZkStopSignalled() { return g_stopSignalled.load(); }
