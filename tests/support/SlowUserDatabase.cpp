/*
 * Answers the program's user and group lookups from one process-wide state that the test steers.
 * The constructor puts the functions here in place of the system's calls and keeps those calls,
 * for questions about other ids and for the destructor to give back. Each lookup first passes
 * through Answers, which waits on the condition variable while its kind is held and then decides
 * between an answer and an error. The arrays are indexed by Looks, and the mutex guards them
 * between the test's thread and the looking ones.
 */
#include "tests/support/SlowUserDatabase.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel/DatabaseLooks.h"

namespace {

struct Database {
  std::mutex mutex;
  std::condition_variable answered;
  bool held[3] = {false, false, false};
  bool failing[3] = {false, false, false};
  // How many times the held looks were made to fail (FailHeld), and how
  // many looks wait in the hold.
  uint64_t failedHeld[3] = {0, 0, 0};
  size_t waiting[3] = {0, 0, 0};
  std::string home;
  ZkDatabaseCalls system;
};
// Never destroyed: a look the test let go of may still be on its way.
Database& TheDatabase() {
  static Database* const database = new Database;
  return *database;
}

// Waits while looks of `kind` are held; false where this one is to fail.
bool Answers(ZcSlowUserDatabase::Looks kind) {
  Database& database = TheDatabase();
  const auto at = static_cast<size_t>(kind);
  std::unique_lock<std::mutex> hold(database.mutex);
  // The count is read on entry, so a look fails only for a FailHeld that comes while it waits. One
  // that entered at 0 fails once the count is 1; one that enters afterwards reads 1 and stays
  // held.
  const uint64_t failedBefore = database.failedHeld[at];
  // Raised and lowered under the same lock, which only the wait lets go, so a look that is not
  // held is never seen as waiting.
  ++database.waiting[at];
  database.answered.wait(hold, [&] { return !database.held[at] || database.failedHeld[at] != failedBefore; });
  --database.waiting[at];
  // Checked before `failing`, so a look ended by FailHeld leaves a pending FailOnce for a later
  // one.
  if (database.failedHeld[at] != failedBefore) return false;
  if (!database.failing[at]) return true;
  database.failing[at] = false;
  return false;
}

// `text` copied into the caller's buffer at `used`: null where it has no room.
char* Copied(const std::string& text, char* buffer, size_t size, size_t& used) {
  // The ending null needs room too: in 5 bytes "me" takes 3 and "x" the other 2, and even an empty
  // text then gets null.
  if (used + text.size() + 1 > size) return nullptr;
  char* at = buffer + used;
  std::memcpy(at, text.c_str(), text.size() + 1);
  used += text.size() + 1;
  return at;
}

int User(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** found) {
  *found = nullptr;
  // Comes before the uid is compared, so looks at other users are held and fail as well.
  if (!Answers(ZcSlowUserDatabase::Looks::kUsers)) return EIO;
  if (uid != ::geteuid()) return TheDatabase().system.user(uid, entry, buffer, size, found);
  size_t used = 0;
  entry->pw_name = Copied("me", buffer, size, used);
  entry->pw_passwd = Copied("x", buffer, size, used);
  entry->pw_gecos = Copied("", buffer, size, used);
  entry->pw_dir = Copied(TheDatabase().home, buffer, size, used);
  entry->pw_shell = Copied("/bin/sh", buffer, size, used);
  if (entry->pw_shell == nullptr) return ERANGE;
  entry->pw_uid = uid;
  entry->pw_gid = ::getegid();
  *found = entry;
  return 0;
}

// A walk through every user gives "me" alone, as a look at her does.
thread_local bool t_walked = false;

void FirstUser() { t_walked = false; }

int NextUser(passwd* entry, char* buffer, size_t size, passwd** found) {
  *found = nullptr;
  // She was already given on this thread, so the walk ends with ENOENT, or breaks off with EIO
  // where the look past her fails.
  if (t_walked) return Answers(ZcSlowUserDatabase::Looks::kPastHer) ? ENOENT : EIO;
  const int failure = User(::geteuid(), entry, buffer, size, found);
  // Set only on success: after ERANGE or EIO, the next call on this thread asks for her again.
  t_walked = failure == 0;
  return failure;
}

void LastUser() {}

int Group(gid_t gid, group* entry, char* buffer, size_t size, group** found) {
  *found = nullptr;
  if (!Answers(ZcSlowUserDatabase::Looks::kGroups)) return EIO;
  if (gid != ::getegid()) return TheDatabase().system.group(gid, entry, buffer, size, found);
  size_t used = 0;
  entry->gr_name = Copied("me", buffer, size, used);
  entry->gr_passwd = Copied("x", buffer, size, used);
  // No members: the list is its ending null alone, aligned for a pointer.
  used = (used + alignof(char*) - 1) / alignof(char*) * alignof(char*);
  // The two texts take 5 bytes; with 8-byte pointers the list starts at 8, so 16 bytes are needed.
  if (entry->gr_passwd == nullptr || used + sizeof(char*) > size) return ERANGE;
  entry->gr_mem = reinterpret_cast<char**>(buffer + used);
  entry->gr_mem[0] = nullptr;
  entry->gr_gid = gid;
  *found = entry;
  return 0;
}

}  // namespace

ZcSlowUserDatabase::ZcSlowUserDatabase(const std::string& home) {
  Database& database = TheDatabase();
  {
    const std::lock_guard<std::mutex> hold(database.mutex);
    database.home = home;
    // The waiting counts are left alone: a look still leaving the hold lowers its own, and from a
    // count reset to 0 that would wrap around.
    for (size_t kind = 0; kind < 3; ++kind) database.held[kind] = database.failing[kind] = false;
  }
  ZkDatabaseCalls calls;
  calls.user = &User;
  calls.group = &Group;
  calls.firstUser = &FirstUser;
  calls.nextUser = &NextUser;
  calls.lastUser = &LastUser;
  database.system = ZkStandInForDatabaseCalls(calls);
}

ZcSlowUserDatabase::~ZcSlowUserDatabase() {
  // Comes first, or a look still in the hold would go on waiting with nobody left to release it.
  Answer();
  static_cast<void>(ZkStandInForDatabaseCalls(TheDatabase().system));
}

void ZcSlowUserDatabase::Hold(Looks looks) {
  const std::lock_guard<std::mutex> hold(TheDatabase().mutex);
  TheDatabase().held[static_cast<size_t>(looks)] = true;
}

void ZcSlowUserDatabase::FailOnce(Looks looks) {
  const std::lock_guard<std::mutex> hold(TheDatabase().mutex);
  // A flag, not a count: two calls before the next look fail only one.
  TheDatabase().failing[static_cast<size_t>(looks)] = true;
}

void ZcSlowUserDatabase::FailHeld(Looks looks) {
  Database& database = TheDatabase();
  const std::lock_guard<std::mutex> hold(database.mutex);
  ++database.failedHeld[static_cast<size_t>(looks)];
  database.answered.notify_all();
}

size_t ZcSlowUserDatabase::Waiting(Looks looks) const {
  const std::lock_guard<std::mutex> hold(TheDatabase().mutex);
  return TheDatabase().waiting[static_cast<size_t>(looks)];
}

void ZcSlowUserDatabase::Answer() {
  Database& database = TheDatabase();
  const std::lock_guard<std::mutex> hold(database.mutex);
  // `failing` stays set, so after Hold and FailOnce one of the looks released here still fails.
  database.held[0] = database.held[1] = database.held[2] = false;
  database.answered.notify_all();
}
