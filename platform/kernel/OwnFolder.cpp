#include "platform/kernel/OwnFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Folders.h"

namespace {

// As many links as the system follows in one path.
constexpr int kLinksFollowed = 40;

bool UsersOrRoots(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

// Whether no one but the user and root can rename, remove or replace the
// name of `entry` in the folder `holder`.
bool NameHeld(const struct stat& holder, const struct stat& entry) {
  if (!UsersOrRoots(holder.st_uid)) return false;
  if ((holder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return (holder.st_mode & S_ISVTX) != 0 && UsersOrRoots(entry.st_uid);
}

// "another user (nobody)", by the password database's name where it has one.
std::string AnotherUser(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  const bool named = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
                     found->pw_name != nullptr && found->pw_name[0] != '\0';
  return "another user (" + (named ? std::string(found->pw_name) : "uid " + std::to_string(uid)) + ")";
}

// Why another user may replace `entry` in the folder `holder` (at
// `holderPath`), which NameHeld refused.
std::string WhyReplaceable(const std::string& entry, const std::string& holderPath, const struct stat& holder) {
  const std::string start = "another user may replace " + entry + ": ";
  if (!UsersOrRoots(holder.st_uid)) return start + holderPath + " belongs to " + AnotherUser(holder.st_uid);
  return start + "other users may write in " + holderPath;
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
// every name on the way (NameHeld). kHeld with the folder at the end in
// `end`; kMissing where a name is missing (everything before it held);
// kNotHeld with `why`; kFailed with errno set.
Walked Walk(const std::string& path, struct stat& end, std::string& why) {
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
      entry.st_uid = ::geteuid();
      if (NameHeld(folder, entry)) return Walked::kMissing;
      why = WhyReplaceable(entryPath, current, folder);
      return Walked::kNotHeld;
    }
    // The folder itself, another user's: said as such, wherever it stands.
    if (pending.empty() && S_ISDIR(entry.st_mode) && entry.st_uid != ::geteuid()) {
      why = "it belongs to " + AnotherUser(entry.st_uid);
      return Walked::kNotHeld;
    }
    if (!NameHeld(folder, entry)) {
      why = WhyReplaceable(entryPath, current, folder);
      return Walked::kNotHeld;
    }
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
  Walked walked = Walk(path, end, why);
  if (walked == Walked::kMissing) {
    // What exists on the way is held: the folders made below it are too.
    if (!ZkCreateFolders(path, mode)) return ZkOwnFolder::kNotMade;
    walked = Walk(path, end, why);
  }
  if (walked == Walked::kNotHeld) return ZkOwnFolder::kNotOwn;
  if (walked != Walked::kHeld) return NotMade(walked == Walked::kMissing ? ENOENT : errno);
  if (end.st_uid != ::geteuid()) {
    why = "it belongs to " + AnotherUser(end.st_uid);
    return ZkOwnFolder::kNotOwn;
  }
  if ((end.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    why = "other users may write in it";
    return ZkOwnFolder::kNotOwn;
  }
  return ZkOwnFolder::kOwn;
}
