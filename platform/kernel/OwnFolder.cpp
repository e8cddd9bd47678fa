#include "platform/kernel/OwnFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/AccessList.h"
#include "platform/kernel/DatabaseLooks.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Folders.h"
#include "platform/kernel/GroupUsers.h"

namespace {

// As many links as the system follows in one path.
constexpr int kLinksFollowed = 40;

bool UsersOrRoots(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

// "another user (nobody)", by the password database's name where it gives
// one in time (DatabaseLooks.h), else by the user's number ("uid 1001").
std::string AnotherUser(uid_t uid) {
  const std::optional<std::string> name = ZkAskUserField(uid, ZkUserField::kName);
  return "another user (" + (name && !name->empty() ? *name : "uid " + std::to_string(uid)) + ")";
}

// Why the group `gid`, which may write in a folder, lets another user
// write there ("the group staff, which another user (alice) is in, may
// write in `where`"); empty where it is the user's private group
// (GroupUsers.h). `notSaid` is set where the database did not say in time.
std::string WhyGroupWrites(gid_t gid, const std::string& where, bool& notSaid) {
  const ZkGroupLook look = ZkLookAtGroup(gid);
  const std::string group = "the group " + (look.name.empty() ? std::to_string(gid) : look.name);
  const std::string writes = " may write in " + where;
  switch (look.users) {
    case ZkGroupUsers::kTheUsersOwn:
      return std::string();
    case ZkGroupUsers::kAnotherUser:
      return group + ", which another user (" + look.another + ") is in," + writes;
    case ZkGroupUsers::kNotPrivate:
      return group + ", which is not your private group," + writes;
    case ZkGroupUsers::kNotTheUsers:
      return group + ", which you are not in," + writes;
    case ZkGroupUsers::kNoName:
      return group + ", which has no name," + writes;
    case ZkGroupUsers::kNotSaid:
      break;
  }
  notSaid = true;
  return group + writes + ", and the user database did not say in time who is in it";
}

// Why another user than root may write in the folder `info` at `path` (a
// folder, not a link), said of it as `where` ("other users may write in
// it"); empty where none may. The others' bit lets every user write; the
// group's lets its group, unless it is the user's own. With an access
// list, the group's bits are its mask: the mask lets no one by itself, but
// where it lets write, so may each named user and group, and the owning
// group, whose entry lets them.
std::string WhyOthersWrite(const std::string& path, const struct stat& info, const std::string& where,
                           bool& notSaid) {
  if ((info.st_mode & S_IWOTH) != 0) return "other users may write in " + where;
  if ((info.st_mode & S_IWGRP) == 0) return std::string();
  std::vector<zk_access::Entry> list;
  const zk_access::Found found = zk_access::AccessListAt(path, list);
  // A list that cannot be read may let anyone write whom its mask lets.
  if (found == zk_access::Found::kUnreadable) return "other users may write in " + where;
  if (found == zk_access::Found::kNone) return WhyGroupWrites(info.st_gid, where, notSaid);
  for (const zk_access::Entry& entry : list) {
    if ((entry.permissions & zk_access::kWrite) == 0) continue;
    std::string why;
    if (entry.tag == zk_access::kNamedUser && !UsersOrRoots(entry.id)) {
      why = AnotherUser(entry.id) + " may write in " + where;
    } else if (entry.tag == zk_access::kOwningGroup || entry.tag == zk_access::kNamedGroup) {
      why = WhyGroupWrites(entry.tag == zk_access::kOwningGroup ? info.st_gid : entry.id, where, notSaid);
    }
    if (!why.empty()) return why;
  }
  return std::string();
}

// Why another user may rename, remove or replace the name `entryPath`,
// owned by `entryOwner`, in the folder `holder` at `holderPath`; empty
// where no one but the user and root can.
std::string WhyReplaceable(const std::string& entryPath, uid_t entryOwner, const std::string& holderPath,
                           const struct stat& holder, bool& notSaid) {
  const std::string start = "another user may replace " + entryPath + ": ";
  if (!UsersOrRoots(holder.st_uid)) return start + holderPath + " belongs to " + AnotherUser(holder.st_uid);
  // Sticky, as /tmp is: only the owner of a name may rename or remove it.
  if ((holder.st_mode & S_ISVTX) != 0 && UsersOrRoots(entryOwner)) return std::string();
  const std::string writers = WhyOthersWrite(holderPath, holder, holderPath, notSaid);
  return writers.empty() ? std::string() : start + writers;
}

std::string ParentOf(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

// Puts the names of `path` on `pending`, the first last, to be taken from
// its back.
void PushNames(const std::string& path, std::vector<std::string>& pending) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) names.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  pending.insert(pending.end(), names.rbegin(), names.rend());
}

enum class Walked : uint8_t { kHeld, kMissing, kNotHeld, kFailed };

// Walks `path` from the root, each link followed where it stands, judging
// every name on the way (WhyReplaceable). kHeld with the folder at the end
// in `end`, at `endPath` (no link on the way); kMissing where a name is
// missing (everything before it held); kNotHeld with `why` (and `notSaid`
// set where the database did not say in time who is in a group); kFailed
// with errno set.
Walked Walk(const std::string& path, struct stat& end, std::string& endPath, std::string& why, bool& notSaid) {
  std::vector<std::string> pending;
  PushNames(path, pending);
  std::string current = "/";
  struct stat folder {};
  if (::lstat("/", &folder) != 0) return Walked::kFailed;
  int links = 0;
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      // The folders above the current one were judged on the way to it.
      current = ParentOf(current);
      if (::lstat(current.c_str(), &folder) != 0) return Walked::kFailed;
      continue;
    }
    const std::string entryPath = (current == "/" ? std::string() : current) + "/" + name;
    struct stat entry {};
    if (::lstat(entryPath.c_str(), &entry) != 0) {
      if (errno != ENOENT) return Walked::kFailed;
      // A folder made here would be the user's: one another may replace
      // even so is not made.
      why = WhyReplaceable(entryPath, ::geteuid(), current, folder, notSaid);
      return why.empty() ? Walked::kMissing : Walked::kNotHeld;
    }
    // The folder itself, another user's: said as such, wherever it stands.
    if (pending.empty() && S_ISDIR(entry.st_mode) && entry.st_uid != ::geteuid()) {
      why = "it belongs to " + AnotherUser(entry.st_uid);
      return Walked::kNotHeld;
    }
    why = WhyReplaceable(entryPath, entry.st_uid, current, folder, notSaid);
    if (!why.empty()) return Walked::kNotHeld;
    if (S_ISLNK(entry.st_mode)) {
      if (++links > kLinksFollowed) {
        errno = ELOOP;
        return Walked::kFailed;
      }
      char target[PATH_MAX];
      const ssize_t length = ::readlink(entryPath.c_str(), target, sizeof target - 1);
      if (length <= 0) return Walked::kFailed;
      const std::string to(target, static_cast<size_t>(length));
      PushNames(to, pending);
      if (to[0] == '/') {
        current = "/";
        if (::lstat("/", &folder) != 0) return Walked::kFailed;
      }
      continue;
    }
    if (!S_ISDIR(entry.st_mode)) {
      errno = ENOTDIR;
      return Walked::kFailed;
    }
    current = entryPath;
    folder = entry;
  }
  end = folder;
  endPath = current;
  return Walked::kHeld;
}

ZkOwnFolder NotMade(int errnoValue) {
  ZkSetLastErrorFromErrno(errnoValue);
  return ZkOwnFolder::kNotMade;
}

}  // namespace

ZkOwnFolder ZkMakeOwnFolder(const std::string& path, uint32_t mode, std::string& why) {
  why.clear();
  if (path.empty() || path[0] != '/') return NotMade(ENOENT);
  struct stat end {};
  std::string endPath;
  bool notSaid = false;
  Walked walked = Walk(path, end, endPath, why, notSaid);
  if (walked == Walked::kMissing) {
    // What exists on the way is held: the folders made below it are too.
    if (!ZkCreateFolders(path, mode)) return ZkOwnFolder::kNotMade;
    walked = Walk(path, end, endPath, why, notSaid);
  }
  const ZkOwnFolder refused = notSaid ? ZkOwnFolder::kNotSaid : ZkOwnFolder::kNotOwn;
  if (walked == Walked::kNotHeld) return refused;
  if (walked != Walked::kHeld) return NotMade(walked == Walked::kMissing ? ENOENT : errno);
  if (end.st_uid != ::geteuid()) {
    why = "it belongs to " + AnotherUser(end.st_uid);
    return ZkOwnFolder::kNotOwn;
  }
  why = WhyOthersWrite(endPath, end, "it", notSaid);
  if (why.empty()) return ZkOwnFolder::kOwn;
  return notSaid ? ZkOwnFolder::kNotSaid : ZkOwnFolder::kNotOwn;
}
