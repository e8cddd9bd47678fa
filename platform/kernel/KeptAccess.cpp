#include "platform/kernel/KeptAccess.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "platform/kernel/Files.h"
#include "platform/kernel/WritePlace.h"

namespace zk_write {

namespace {

// A call of the getxattr or listxattr family into a buffer of a size.
using SizedCall = std::function<ssize_t(char* buffer, size_t size)>;

// What `call` gives, asked again where it grew between its size and its
// bytes: true with `bytes` filled (empty for an empty value), false with it
// empty where there is nothing or it cannot be read.
bool ReadSized(const SizedCall& call, std::string& bytes) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    bytes.clear();
    if (size <= 0) return size == 0;
    bytes.resize(static_cast<size_t>(size));
    const ssize_t got = call(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<size_t>(got));
      return true;
    }
    bytes.clear();
    if (errno != ERANGE) return false;
  }
}

// A user attribute as read: its name, its value, and whether the value
// could be read (a file this process may not read keeps its values from
// it, not its names).
struct UserAttribute {
  std::string name;
  std::string value;
  bool read = false;
};

// The user's own attributes, in name order, through `list` (listxattr) and
// `get` (getxattr of a name).
std::vector<UserAttribute> UserAttributes(const SizedCall& list,
                                          const std::function<ssize_t(const char*, char*, size_t)>& get) {
  std::vector<UserAttribute> found;
  std::string names;
  if (!ReadSized(list, names)) return found;
  for (size_t at = 0; at < names.size();) {
    const size_t end = std::min(names.find('\0', at), names.size());
    UserAttribute attribute;
    attribute.name = names.substr(at, end - at);
    at = end + 1;
    if (attribute.name.rfind(kUserAttributePrefix, 0) != 0) continue;
    attribute.read = ReadSized([&](char* buffer, size_t size) { return get(attribute.name.c_str(), buffer, size); },
                               attribute.value);
    found.push_back(attribute);
  }
  std::sort(found.begin(), found.end(),
            [](const UserAttribute& one, const UserAttribute& other) { return one.name < other.name; });
  return found;
}

std::vector<UserAttribute> UserAttributesOf(int fd) {
  return UserAttributes([fd](char* buffer, size_t size) { return ::flistxattr(fd, buffer, size); },
                        [fd](const char* name, char* buffer, size_t size) {
                          return ::fgetxattr(fd, name, buffer, size);
                        });
}

// FNV-1a over the names, whether each value was read, and the values.
uint64_t DigestOf(const std::vector<UserAttribute>& attributes) {
  if (attributes.empty()) return 0;
  uint64_t digest = 14695981039346656037u;
  const auto take = [&digest](const std::string& bytes) {
    for (const char byte : bytes) digest = (digest ^ static_cast<uint8_t>(byte)) * 1099511628211u;
    digest = (digest ^ bytes.size()) * 1099511628211u;
  };
  for (const UserAttribute& attribute : attributes) {
    take(attribute.name);
    take(attribute.read ? "1" + attribute.value : "0");
  }
  return digest == 0 ? 1 : digest;
}

bool NoDumpFlag(int folder, const char* path, int flags) {
  struct statx info {};
  if (::statx(folder, path, flags, 0, &info) != 0) return false;
  return (info.stx_attributes & info.stx_attributes_mask & STATX_ATTR_NODUMP) != 0;
}

}  // namespace

bool LookAtAccess(int folder, const std::string& name, KeptAccess& access) {
  const ScopedFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (::fstatat(folder, name.c_str(), &access.status, 0) != 0 || !S_ISREG(access.status.st_mode)) return false;
    access.noDump = NoDumpFlag(folder, name.c_str(), 0);
    return true;
  }
  if (::fstat(fd.Get(), &access.status) != 0 || !S_ISREG(access.status.st_mode)) return false;
  static_cast<void>(ReadSized(
      [&fd](char* buffer, size_t size) { return ::fgetxattr(fd.Get(), kAccessListAttribute, buffer, size); },
      access.accessList));
  for (UserAttribute& attribute : UserAttributesOf(fd.Get())) {
    if (attribute.read) access.userAttributes.emplace_back(std::move(attribute.name), std::move(attribute.value));
  }
  access.noDump = NoDumpOf(fd.Get());
  return true;
}

void KeepAccessOf(int fd, const KeptAccess& old) {
  mode_t mode = old.status.st_mode & 0777;
  std::string list = old.accessList;
  if (::fchown(fd, old.status.st_uid, old.status.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.status.st_gid) != 0) {
    mode &= ~static_cast<mode_t>(S_IRWXG);
    // Each entry's tag and permissions are little-endian (AccessList.h).
    using namespace zk_access;
    for (size_t at = kHeader; at + kEntrySize <= list.size(); at += kEntrySize) {
      if (static_cast<uint8_t>(list[at]) == kOwningGroup && list[at + 1] == 0) list[at + 2] = list[at + 3] = 0;
    }
  }
  // Before the permission bits: the user's attributes are set through the
  // right to write the file, which a read-only note's bits take away.
  for (const ExtendedAttribute& attribute : old.userAttributes) {
    static_cast<void>(
        ::fsetxattr(fd, attribute.first.c_str(), attribute.second.data(), attribute.second.size(), 0));
  }
  if (old.noDump) static_cast<void>(ZkGetFileCalls().SetNoDump(fd));
  static_cast<void>(::fchmod(fd, mode));
  if (!list.empty()) static_cast<void>(::fsetxattr(fd, kAccessListAttribute, list.data(), list.size(), 0));
}

uint64_t UserAttributesDigestOf(int fd) { return DigestOf(UserAttributesOf(fd)); }

uint64_t UserAttributesDigestAt(const std::string& path, bool followLinks) {
  const char* name = path.c_str();
  return DigestOf(UserAttributes(
      [name, followLinks](char* buffer, size_t size) {
        return followLinks ? ::listxattr(name, buffer, size) : ::llistxattr(name, buffer, size);
      },
      [name, followLinks](const char* attribute, char* buffer, size_t size) {
        return followLinks ? ::getxattr(name, attribute, buffer, size) : ::lgetxattr(name, attribute, buffer, size);
      }));
}

bool NoDumpOf(int fd) { return NoDumpFlag(fd, "", AT_EMPTY_PATH); }

bool NoDumpAt(const std::string& path, bool followLinks) {
  return NoDumpFlag(AT_FDCWD, path.c_str(), followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
}

}  // namespace zk_write
