#include "platform/kernel/GroupUsers.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::atomic<uint32_t> g_lookupMs{kZkGroupLookupMs};

// A look at a group for a user, under way until `done`. One that a wait
// gave up on (`waitedOut`) is not waited for again: a database that does
// not answer holds back one step of the process, not each.
struct Look {
  bool done = false;
  bool waitedOut = false;
  ZkGroupLook answer;
};

// Every look of the process, by user and group. Made once and never
// destroyed: a look that the database holds for good still runs as the
// process ends, and would write here as it returned.
struct Looks {
  std::mutex mutex;
  std::condition_variable answered;
  std::map<std::pair<uint32_t, uint32_t>, Look> byUserAndGroup;
  // The database's walk through all its users (setpwent, getpwent_r) is
  // one per process: one look walks it at a time.
  std::mutex walk;
};

Looks& TheLooks() {
  static Looks* const looks = new Looks;
  return *looks;
}

// An entry of the database through `call` (getgrgid_r and its family),
// into `buffer`, grown while the call finds it too small.
template <typename Entry, typename Call>
bool Found(Entry& entry, std::vector<char>& buffer, const Call& call) {
  for (;;) {
    Entry* found = nullptr;
    const int failure = call(&entry, buffer.data(), buffer.size(), &found);
    if (failure == ERANGE && buffer.size() < (size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return failure == 0 && found != nullptr;
  }
}

bool UserOrRoot(uid_t uid, uid_t user) { return uid == user || uid == 0; }

// Who other than `user` and root has `gid` for her primary group: false
// where the database's walk through its users failed.
bool OtherWithPrimaryGroup(uid_t user, gid_t gid, std::vector<char>& buffer, std::string& another) {
  const std::lock_guard<std::mutex> one(TheLooks().walk);
  ::setpwent();
  bool walked = true;
  for (;;) {
    passwd person{};
    passwd* found = nullptr;
    const int failure = ::getpwent_r(&person, buffer.data(), buffer.size(), &found);
    if (failure == ERANGE && buffer.size() < (size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (failure != 0 || found == nullptr) {
      walked = failure == 0 || failure == ENOENT;
      break;
    }
    if (person.pw_gid == gid && !UserOrRoot(person.pw_uid, user)) {
      another = person.pw_name != nullptr ? person.pw_name : std::to_string(person.pw_uid);
      break;
    }
  }
  ::endpwent();
  return walked;
}

// The look itself, on its own thread: the group, its members, and the
// users whose primary group it is.
ZkGroupLook LookUp(uid_t user, gid_t gid) {
  ZkGroupLook look;
  group entry{};
  std::vector<char> groupBuffer(16384);
  if (!Found(entry, groupBuffer,
             [gid](group* e, char* b, size_t s, group** f) { return ::getgrgid_r(gid, e, b, s, f); })) {
    look.users = ZkGroupUsers::kNoName;
    return look;
  }
  look.name = entry.gr_name != nullptr ? entry.gr_name : "";
  std::vector<char> buffer(16384);
  passwd person{};
  const bool userKnown = Found(person, buffer, [user](passwd* e, char* b, size_t s, passwd** f) {
    return ::getpwuid_r(user, e, b, s, f);
  });
  bool userIn = userKnown && person.pw_gid == gid;
  for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
    const char* name = *member;
    const bool known = Found(person, buffer, [name](passwd* e, char* b, size_t s, passwd** f) {
      return ::getpwnam_r(name, e, b, s, f);
    });
    // A member the database does not know is nobody's to trust.
    if (known && UserOrRoot(person.pw_uid, user)) {
      userIn = userIn || person.pw_uid == user;
      continue;
    }
    look.users = ZkGroupUsers::kAnotherUser;
    look.another = name;
    return look;
  }
  if (!OtherWithPrimaryGroup(user, gid, buffer, look.another)) {
    look.users = ZkGroupUsers::kNotSaid;
    return look;
  }
  if (!look.another.empty()) {
    look.users = ZkGroupUsers::kAnotherUser;
  } else {
    look.users = userIn ? ZkGroupUsers::kTheUsersOwn : ZkGroupUsers::kNotTheUsers;
  }
  return look;
}

// Starts the look of `key` (user, group) on a thread of its own, which
// answers into `looks`: false where no thread could be had.
bool StartLook(Looks& looks, const std::pair<uint32_t, uint32_t>& key) {
  try {
    std::thread([&looks, key] {
      ZkGroupLook answer = LookUp(key.first, key.second);
      const std::lock_guard<std::mutex> done(looks.mutex);
      Look& look = looks.byUserAndGroup[key];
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

ZkGroupLook ZkLookAtGroup(uint32_t group) {
  const std::pair<uint32_t, uint32_t> key(::geteuid(), group);
  Looks& looks = TheLooks();
  std::unique_lock<std::mutex> hold(looks.mutex);
  auto found = looks.byUserAndGroup.find(key);
  const bool fresh = found == looks.byUserAndGroup.end();
  if (fresh) found = looks.byUserAndGroup.emplace(key, Look()).first;
  Look& look = found->second;
  // A database that failed to answer is asked again; one still looking is
  // waited for again.
  if (fresh || (look.done && look.answer.users == ZkGroupUsers::kNotSaid)) {
    look = Look();
    if (!StartLook(looks, key)) {
      look.done = true;
      return look.answer;
    }
  }
  if (!look.done && look.waitedOut) return ZkGroupLook();
  if (!looks.answered.wait_for(hold, std::chrono::milliseconds(ZkGroupLookupMs()), [&look] { return look.done; })) {
    look.waitedOut = true;
    return ZkGroupLook();
  }
  return look.answer;
}

uint32_t ZkGroupLookupMs() { return g_lookupMs.load(); }

uint32_t ZkSetGroupLookupMs(uint32_t waitMs) { return g_lookupMs.exchange(waitMs); }
