#include "platform/kernel/GroupUsers.h"

#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/DatabaseLooks.h"

namespace {

// A group's entry: `known` false where the database has no such group.
struct GroupEntry {
  bool known = false;
  std::string name;
  std::vector<std::string> members;
};

// The group's entry, asked of the database ("group 1001"): nothing where it
// failed or did not answer in time.
std::optional<GroupEntry> AskGroupEntry(gid_t gid) {
  const ZkDatabaseCalls calls = ZkTheDatabaseCalls();
  return ZkAskUserDatabase<GroupEntry>("group " + std::to_string(gid), [gid, calls]() -> std::optional<GroupEntry> {
    group entry{};
    std::vector<char> buffer(16384);
    const int failure = ZkDatabaseEntry(entry, buffer, [gid, &calls](group* e, char* b, size_t s, group** f) {
      return calls.group(gid, e, b, s, f);
    });
    GroupEntry found;
    if (failure == ENOENT) return found;
    if (failure != 0) return std::nullopt;
    found.known = true;
    found.name = entry.gr_name != nullptr ? entry.gr_name : "";
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
      found.members.emplace_back(*member);
    }
    return found;
  });
}

// The first user other than `uid` whose primary group is `gid`, asked of
// the database by a walk through every user it gives ("users of group
// 1001"): her name (or "uid 1002" where she has none), empty where there is
// none; nothing where the walk failed or did not end in time.
std::optional<std::string> AskAnotherWithPrimary(gid_t gid, uid_t uid) {
  const ZkDatabaseCalls calls = ZkTheDatabaseCalls();
  const std::string question = "users of group " + std::to_string(gid) + " but " + std::to_string(uid);
  return ZkAskUserDatabase<std::string>(question, [gid, uid, calls]() -> std::optional<std::string> {
    // The walk's place is the process's own, one for all: one walk at a
    // time. One held by a directory that never answers holds the later
    // ones, each on its own thread, for as long.
    static std::mutex walking;
    const std::lock_guard<std::mutex> alone(walking);
    calls.firstUser();
    std::vector<char> buffer(16384);
    std::optional<std::string> another = std::string();
    for (;;) {
      passwd entry{};
      const int failure = ZkDatabaseEntry(entry, buffer, [&calls](passwd* e, char* b, size_t s, passwd** f) {
        return calls.nextUser(e, b, s, f);
      });
      if (failure == ENOENT) break;
      if (failure != 0) {
        another = std::nullopt;
        break;
      }
      if (entry.pw_gid != gid || entry.pw_uid == uid) continue;
      another = entry.pw_name != nullptr && entry.pw_name[0] != '\0' ? std::string(entry.pw_name)
                                                                     : "uid " + std::to_string(entry.pw_uid);
      break;
    }
    calls.lastUser();
    return another;
  });
}

}  // namespace

ZkGroupLook ZkLookAtGroup(uint32_t gid) {
  ZkGroupLook look;
  const std::optional<GroupEntry> group = AskGroupEntry(static_cast<gid_t>(gid));
  if (!group) return look;
  if (!group->known) {
    look.users = ZkGroupUsers::kNoName;
    return look;
  }
  look.name = group->name;
  const std::optional<ZkUserEntry> user = ZkAskUserEntry(::geteuid());
  if (!user) return look;
  // Any member but she is another user: root, one the database has no
  // entry for (a user removed), one of her name where she has none.
  for (const std::string& member : group->members) {
    if (user->known && member == user->name) continue;
    look.users = ZkGroupUsers::kAnotherUser;
    look.another = member;
    return look;
  }
  const bool primary = user->known && user->group == gid;
  if (!primary && group->members.empty()) {
    look.users = ZkGroupUsers::kNotTheUsers;
  } else if (primary && group->name == user->name) {
    // Her private group by its entry and hers; another user may still have
    // it as primary (an account made into it: useradd -g), whom its list
    // of members does not name.
    const std::optional<std::string> another = AskAnotherWithPrimary(static_cast<gid_t>(gid), ::geteuid());
    if (!another) return look;
    look.users = another->empty() ? ZkGroupUsers::kTheUsersOwn : ZkGroupUsers::kAnotherUser;
    look.another = *another;
  } else {
    look.users = ZkGroupUsers::kNotPrivate;
  }
  return look;
}
