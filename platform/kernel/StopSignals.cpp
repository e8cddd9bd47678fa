#include "platform/kernel/StopSignals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iterator>

namespace {

// The stop signals of fixed numbers; the real-time ones follow them.
constexpr int kFixedStopSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGTERM,
                                     SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR};
// The keys' signals: those a person sends again, pressing the key again,
// to end the process at once.
constexpr int kKeySignals[] = {SIGINT, SIGQUIT};
// Turned into failed writes.
constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

std::atomic<bool> g_stopSignalled{false};
// When a wait first saw the stop signal (ZkStopFirstSeen), in nanoseconds
// of the steady clock; 0 while none has.
std::atomic<int64_t> g_stopSeenAt{0};
std::atomic<bool> g_endAtOnce{false};
std::atomic<void (*)()> g_heard{nullptr};
// The process that began the watch. A copy of it that fork made, and that
// runs on without another program (a test's child, a library's child before
// its exec), inherits the handler and the descriptors `heard` writes to: a
// signal sent to the copy would reach the watcher's loop as its own. The
// copy hears the stop signals as a process without the watch.
std::atomic<pid_t> g_watcher{0};
// When a person's first key signal was taken, on the monotonic clock in
// nanoseconds; 0 while none has been.
std::atomic<int64_t> g_firstKeyAt{0};
// The start of the key watch's last round that ended with no key signal
// taken: a key signal taken after it was sent after it. 0 before the first
// such round after the first key.
std::atomic<int64_t> g_keysQuietSince{0};
// The key watch's round while it counts: short against
// kPersonsSecondRequestMs, which it may shorten by as much.
constexpr long kKeyRoundNs = long{kZkKeyRoundMs} * 1000 * 1000;
// Zero-initialised: the empty set.
sigset_t g_ignoredForThisProcess;
// The faults' actions before the watch, by signal number (all below 32),
// which a fault of the process itself comes to. Set before the handler is.
struct sigaction g_faultActions[32];

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free &&
                  std::atomic<int64_t>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the signal handler reads them");

// Async-signal-safe, as clock_gettime is.
int64_t MonotonicNanoseconds() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Whether `signal` is a person's second request: a key's signal sent well
// after the first key's, as a second key press comes (StopSignals.h). Taken
// by the key watch only, inside its wait: it is timed from the start of the
// watch's last round that no key ended, before which it had not been sent;
// the first is timed from when it was taken, not before it was sent. Those
// that come with the first (or before it was taken, still waiting as the
// watch begins) belong to the same request.
bool SecondRequest(int signal) {
  if (!g_endAtOnce.load() || !ZkSignalAmong(signal, kKeySignals)) return false;
  int64_t first = 0;
  if (g_firstKeyAt.compare_exchange_strong(first, MonotonicNanoseconds())) return false;
  return g_keysQuietSince.load() - first >= int64_t{kPersonsSecondRequestMs} * 1000000;
}

// The key watch: takes the key signals, which every other thread blocks,
// and only while it waits, so that no key is taken between the clock's
// reading and the wait's start. Until the first key it waits for a signal;
// from then on in rounds of kKeyRoundNs, each of which, ended by its time
// and not by a signal, proves that no key had been sent by its start.
void* WatchKeys(void* /*unused*/) {
  // Named by itself: naming another thread writes to a file of /proc, a
  // write that a watcher of the process's writes would count.
  pthread_setname_np(pthread_self(), kZkKeyWatchName);
  sigset_t open;
  sigfillset(&open);
  for (const int signal : kKeySignals) sigdelset(&open, signal);
  for (;;) {
    const int64_t start = MonotonicNanoseconds();
    const timespec round = {0, kKeyRoundNs};
    const bool counting = g_firstKeyAt.load() != 0;
    if (::ppoll(nullptr, 0, counting ? &round : nullptr, &open) == 0) g_keysQuietSince.store(start);
  }
  return nullptr;
}

// Starts the key watch, once, with every signal blocked (it lets the keys
// through in its wait), and leaves the keys to it: the calling thread blocks
// them from now on, and so do the threads it starts later. False where no
// thread could be started: the keys stay with the caller.
bool StartKeyWatch() {
  static bool started = false;
  if (started) return true;
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pthread_t thread;
  started = pthread_create(&thread, nullptr, &WatchKeys, nullptr) == 0;
  if (started) {
    pthread_detach(thread);
    for (const int signal : kKeySignals) sigaddset(&before, signal);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

// Ends the process by `signal`'s own action: blocked while its handler
// runs, the signal raised again waits, and comes to that action as the
// handler returns (in the key watch, as its wait starts again).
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
  if (getpid() != g_watcher.load()) {
    EndByOwnAction(signal);
  } else if (SecondRequest(signal)) {
    EndByOwnAction(signal);
  } else {
    g_stopSignalled.store(true);
    if (void (*heard)() = g_heard.load()) heard();
  }
  errno = savedErrno;
}

// A fault sent by another process asks to stop, as a stop signal does; one
// of the process itself comes to the action it had before the watch.
void OnFaultSignal(int signal, siginfo_t* info, void* /*context*/) {
  if (info != nullptr && ZkSentByAnotherProcess(*info)) {
    OnStopSignal(signal);
  } else {
    ZkPassSignalOn(signal, info, g_faultActions[signal]);
  }
}

// The action of `signal` now, in `now`; false where the process ignores
// it: one ignored since the process started stays so.
bool Heeded(int signal, struct sigaction& now) {
  return sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN;
}

}  // namespace

bool ZkSentByAnotherProcess(const siginfo_t& info) {
  const bool sent = info.si_code == SI_USER || info.si_code == SI_QUEUE || info.si_code == SI_TKILL;
  return sent && info.si_pid != getpid();
}

void ZkPassSignalOn(int signal, siginfo_t* info, const struct sigaction& action) {
  const int savedErrno = errno;
  sigaction(signal, &action, nullptr);
  // Queued for this thread with what it said (the kernel lets a thread send
  // itself any signal information); raised plainly where that fails.
  if (info == nullptr || syscall(SYS_rt_tgsigqueueinfo, getpid(), gettid(), signal, info) != 0) raise(signal);
  errno = savedErrno;
}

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
  g_watcher.store(getpid());
  struct sigaction action = {};
  action.sa_handler = &OnStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : ZkStopSignals()) sigaddset(&action.sa_mask, signal);
  for (const int signal : kZkFaultSignals) sigaddset(&action.sa_mask, signal);
  // A fault's handler runs on the alternate stack where the thread has one
  // (a sanitizer's): a stack overflow's SIGSEGV reaches the action before.
  struct sigaction fault = action;
  fault.sa_sigaction = &OnFaultSignal;
  fault.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal : ZkStopSignals()) {
    struct sigaction before = {};
    if (!Heeded(signal, before)) continue;
    sigaction(signal, &action, nullptr);
    sigaddset(&watched, signal);
  }
  for (const int signal : kZkFaultSignals) {
    struct sigaction before = {};
    if (!Heeded(signal, before)) continue;
    // A renewed watch keeps the action from before the first.
    if (before.sa_sigaction != &OnFaultSignal) g_faultActions[signal] = before;
    sigaction(signal, &fault, nullptr);
    sigaddset(&watched, signal);
  }
  // The keys go to their watch, which takes them as they come: the calling
  // thread leaves them to it.
  if (later == ZkLaterStops::kEndTheProcess && StartKeyWatch()) {
    for (const int signal : kKeySignals) sigdelset(&watched, signal);
  }
  pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
}

bool ZkStopSignalled() { return g_stopSignalled.load(); }

std::chrono::steady_clock::time_point ZkStopFirstSeen(std::chrono::steady_clock::time_point now) {
  using Clock = std::chrono::steady_clock;
  if (!ZkStopSignalled()) return Clock::time_point();
  int64_t seen = 0;
  const int64_t asked = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  if (g_stopSeenAt.compare_exchange_strong(seen, asked)) return now;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(seen)));
}

void ZkForgetStopSignal() {
  g_stopSignalled.store(false);
  g_stopSeenAt.store(0);
}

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
