#include "platform/kernel/GroupUsers.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/DatabaseLooks.h"

namespace {

// The database's walk through all its users (setpwent, getpwent_r) is one
// per process: one look walks it at a time. Never destroyed: a walk the
// database holds for good still holds it as the process ends.
std::mutex& TheWalk() {
  static std::mutex* const walk = new std::mutex;
  return *walk;
}

bool UserOrRoot(uid_t uid, uid_t user) { return uid == user || uid == 0; }

// Who other than `user` and root has `gid` for her primary group: false
// where the database's walk through its users failed.
bool OtherWithPrimaryGroup(uid_t user, gid_t gid, std::vector<char>& buffer, std::string& another) {
  const std::lock_guard<std::mutex> one(TheWalk());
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
  if (ZkDatabaseEntry(entry, groupBuffer, [gid](group* e, char* b, size_t s, group** f) {
        return ::getgrgid_r(gid, e, b, s, f);
      }) != 0) {
    look.users = ZkGroupUsers::kNoName;
    return look;
  }
  look.name = entry.gr_name != nullptr ? entry.gr_name : "";
  std::vector<char> buffer(16384);
  passwd person{};
  const bool userKnown = ZkDatabaseEntry(person, buffer, [user](passwd* e, char* b, size_t s, passwd** f) {
                          return ::getpwuid_r(user, e, b, s, f);
                        }) == 0;
  bool userIn = userKnown && person.pw_gid == gid;
  for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
    const char* name = *member;
    const bool known = ZkDatabaseEntry(person, buffer, [name](passwd* e, char* b, size_t s, passwd** f) {
                         return ::getpwnam_r(name, e, b, s, f);
                       }) == 0;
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

}  // namespace

ZkGroupLook ZkLookAtGroup(uint32_t group) {
  const uid_t user = ::geteuid();
  const std::string question = "group " + std::to_string(group) + " for uid " + std::to_string(user);
  const std::optional<ZkGroupLook> look =
      ZkAskUserDatabase<ZkGroupLook>(question, [user, group]() -> std::optional<ZkGroupLook> {
        ZkGroupLook answer = LookUp(user, group);
        // A walk that failed is no answer: the next look asks again.
        if (answer.users == ZkGroupUsers::kNotSaid) return std::nullopt;
        return answer;
      });
  return look.value_or(ZkGroupLook());
}
