#pragma once
// Questions to the user and group database (a user's name, her home, who
// is in a group: GroupUsers.h), each asked on a thread of its own and
// waited for a bounded time.
//
// The database is read through the system's own calls (getpwuid_r,
// getgrgid_r and their family), so the users of a network directory (NSS:
// LDAP, sssd, a domain) count too; such a directory may be slow, or not
// answer at all, and a call into it then never returns. So no thread of
// the program makes one: a question waits at most ZkDatabaseLookupMs for
// its answer, and one not answered by then is taken as not answered, which
// each caller says or stands in for (a user's name by her number, a home
// by none). Its answer, when it comes, serves the later askings of the
// same question; while it is still on its way after a wait gave up on it,
// a later asking does not wait again: a database that does not answer
// holds back one step of the process, not each. An answer serves for the
// life of the process (only root, or a directory's administrator, changes
// them); a question the database failed to answer (an error, or no thread
// to ask it on) is asked again.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>

#include <any>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How long a question waits for the database: a local one answers in well
// under a millisecond, a network directory's in milliseconds.
inline constexpr uint32_t kZkDatabaseLookupMs = 2000;

// The limit of the questions: kZkDatabaseLookupMs, unless a test sets
// another, so that a test of a database that does not answer does not wait
// it out. ZkSetDatabaseLookupMs returns the limit it replaces.
uint32_t ZkDatabaseLookupMs();
uint32_t ZkSetDatabaseLookupMs(uint32_t waitMs);

// While it lives, every question this thread asks waits at most `waitMs`
// for its answer (the limit above still holds where it is shorter): for a
// step the database must not hold back, as a start before its window shows
// (a look that should not wait at all gives 0). A question given up on so
// goes on beside the thread, as one whose limit passed: its answer serves
// the askings after it. The innermost of a thread holds.
class ZkDatabaseWaitCap {
 public:
  explicit ZkDatabaseWaitCap(uint32_t waitMs);
  ~ZkDatabaseWaitCap();
  ZkDatabaseWaitCap(const ZkDatabaseWaitCap&) = delete;
  ZkDatabaseWaitCap& operator=(const ZkDatabaseWaitCap&) = delete;

 private:
  uint32_t m_Replaced;
};

// Asks `question` (a text that names it, and only it, for the process:
// "home of uid 1000") through `ask`, on a thread of its own, as above:
// what `ask` answered, or nothing where it failed (returned an empty one)
// or did not answer in time. `ask` runs after the call has returned where
// the database is slow, so it holds nothing of the caller's by reference.
std::any ZkAskUserDatabaseAny(const std::string& question, std::function<std::any()> ask);

// The same, typed: `ask` answers an Answer, or nothing where the database
// failed.
template <typename Answer>
std::optional<Answer> ZkAskUserDatabase(const std::string& question, std::function<std::optional<Answer>()> ask) {
  const std::any answer = ZkAskUserDatabaseAny(question, [ask = std::move(ask)]() -> std::any {
    std::optional<Answer> said = ask();
    return said ? std::any(std::move(*said)) : std::any();
  });
  if (!answer.has_value()) return std::nullopt;
  return std::any_cast<Answer>(answer);
}

// The password database's entry for the user `uid`, asked as above ("user
// 1000"): `known` false where the database has no entry for her; nothing
// where the database failed or did not answer in time.
struct ZkUserEntry {
  bool known = false;
  std::string name;
  std::string home;
  uint32_t group = 0;  // her primary group
};
std::optional<ZkUserEntry> ZkAskUserEntry(uint32_t uid);

// A field of that entry: empty where the database has no entry for her or
// the entry leaves the field empty, nothing where the database failed or
// did not answer in time.
enum class ZkUserField { kName, kHome };
std::optional<std::string> ZkAskUserField(uint32_t uid, ZkUserField field);

// The system's calls that read the database, as every question here makes
// them: getpwuid_r and getgrgid_r for an entry; setpwent, getpwent_r and
// endpwent for a walk through every user (GroupUsers.h).
struct ZkDatabaseCalls {
  int (*user)(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** found) = &::getpwuid_r;
  int (*group)(gid_t gid, group* entry, char* buffer, size_t size, group** found) = &::getgrgid_r;
  void (*firstUser)() = &::setpwent;
  int (*nextUser)(passwd* entry, char* buffer, size_t size, passwd** found) = &::getpwent_r;
  void (*lastUser)() = &::endpwent;
};
ZkDatabaseCalls ZkTheDatabaseCalls();

// For tests: `calls` stand in for the system's from the next question on
// (a directory that answers slowly, or fails), and every answer heard so
// far is forgotten, as in a process just started; returns the calls they
// replace. A question still on its way keeps the calls it was asked with.
ZkDatabaseCalls ZkStandInForDatabaseCalls(const ZkDatabaseCalls& calls);

// An entry of the database through `call` (getpwuid_r, getgrgid_r and
// their family), into `buffer`, grown while the call finds it too small:
// 0 where it was found, ENOENT where the database has none, else the
// call's error.
template <typename Entry, typename Call>
int ZkDatabaseEntry(Entry& entry, std::vector<char>& buffer, const Call& call) {
  for (;;) {
    Entry* found = nullptr;
    const int failure = call(&entry, buffer.data(), buffer.size(), &found);
    if (failure == ERANGE && buffer.size() < (size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (failure != 0) return failure;
    return found != nullptr ? 0 : ENOENT;
  }
}
