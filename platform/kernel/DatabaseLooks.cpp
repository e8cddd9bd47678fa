#include "platform/kernel/DatabaseLooks.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/kernel/Clock.h"

namespace {

std::atomic<uint32_t> g_lookupMs{kZkDatabaseLookupMs};
// This thread's ZkDatabaseWaitCap: none, as a thread starts.
thread_local uint32_t t_waitCapMs = UINT32_MAX;

// The calls every question makes, under their own lock: a test stands in
// for them while the questions of others may be on their way.
std::mutex g_callsMutex;
ZkDatabaseCalls g_calls;
// How many times a test stood in for the calls: each asks its questions
// anew.
std::atomic<uint64_t> g_standIns{0};

// A question, under way until `done`. One that a wait gave up on
// (`waitedOut`) is not waited for again.
struct Look {
  bool done = false;
  bool waitedOut = false;
  std::any answer;
};

// Every question of the process. Made once and never destroyed: a question
// that the database holds for good is still asked as the process ends, and
// would write here as it returned.
struct Looks {
  std::mutex mutex;
  std::condition_variable answered;
  std::map<std::string, Look> byQuestion;
};

Looks& TheLooks() {
  static Looks* const looks = new Looks;
  return *looks;
}

// Asks `question` on a thread of its own, which answers into `looks`:
// false where no thread could be had.
bool StartLook(Looks& looks, const std::string& question, std::function<std::any()> ask) {
  try {
    std::thread([&looks, question, ask = std::move(ask)] {
      std::any answer = ask();
      const std::lock_guard<std::mutex> done(looks.mutex);
      Look& look = looks.byQuestion[question];
      look.answer = std::move(answer);
      look.done = true;
      looks.answered.notify_all();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

std::any ZkAskUserDatabaseAny(const std::string& asked, std::function<std::any()> ask) {
  const std::string question = asked + " #" + std::to_string(g_standIns.load());
  Looks& looks = TheLooks();
  std::unique_lock<std::mutex> hold(looks.mutex);
  auto found = looks.byQuestion.find(question);
  const bool fresh = found == looks.byQuestion.end();
  if (fresh) found = looks.byQuestion.emplace(question, Look()).first;
  Look& look = found->second;
  // A question the database failed to answer is asked again; one still
  // under way is waited for again, unless a wait gave up on it.
  if (fresh || (look.done && !look.answer.has_value())) {
    look = Look();
    if (!StartLook(looks, question, std::move(ask))) {
      look.done = true;
      return std::any();
    }
  }
  if (!look.done && look.waitedOut) return std::any();
  const ZkDeadline limit(std::min(ZkDatabaseLookupMs(), t_waitCapMs));
  if (!looks.answered.wait_until(hold, limit.End(), [&look] { return look.done; })) {
    look.waitedOut = true;
    return std::any();
  }
  return look.answer;
}

ZkDatabaseWaitCap::ZkDatabaseWaitCap(uint32_t waitMs) : m_Replaced(t_waitCapMs) { t_waitCapMs = waitMs; }

ZkDatabaseWaitCap::~ZkDatabaseWaitCap() { t_waitCapMs = m_Replaced; }

ZkDatabaseCalls ZkTheDatabaseCalls() {
  const std::lock_guard<std::mutex> hold(g_callsMutex);
  return g_calls;
}

ZkDatabaseCalls ZkStandInForDatabaseCalls(const ZkDatabaseCalls& calls) {
  const std::lock_guard<std::mutex> hold(g_callsMutex);
  const ZkDatabaseCalls replaced = g_calls;
  g_calls = calls;
  // The answers heard so far stay where they are (a waiter may still read
  // one), under questions no one asks again.
  ++g_standIns;
  return replaced;
}

uint32_t ZkDatabaseLookupMs() { return g_lookupMs.load(); }

uint32_t ZkSetDatabaseLookupMs(uint32_t waitMs) { return g_lookupMs.exchange(waitMs); }

std::optional<ZkUserEntry> ZkAskUserEntry(uint32_t uid) {
  const ZkDatabaseCalls calls = ZkTheDatabaseCalls();
  return ZkAskUserDatabase<ZkUserEntry>("user " + std::to_string(uid), [uid, calls]() -> std::optional<ZkUserEntry> {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    const int failure = ZkDatabaseEntry(entry, buffer, [uid, &calls](passwd* e, char* b, size_t s, passwd** f) {
      return calls.user(static_cast<uid_t>(uid), e, b, s, f);
    });
    ZkUserEntry user;
    if (failure == ENOENT) return user;
    if (failure != 0) return std::nullopt;
    user.known = true;
    user.name = entry.pw_name != nullptr ? entry.pw_name : "";
    user.home = entry.pw_dir != nullptr ? entry.pw_dir : "";
    user.group = entry.pw_gid;
    return user;
  });
}

std::optional<std::string> ZkAskUserField(uint32_t uid, ZkUserField field) {
  const std::optional<ZkUserEntry> user = ZkAskUserEntry(uid);
  if (!user) return std::nullopt;
  return field == ZkUserField::kName ? user->name : user->home;
}
