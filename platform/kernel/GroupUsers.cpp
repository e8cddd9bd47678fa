#include "platform/kernel/GroupUsers.h"

#include <unistd.h>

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
    look.users = ZkGroupUsers::kTheUsersOwn;
  } else {
    look.users = ZkGroupUsers::kNotPrivate;
  }
  return look;
}
