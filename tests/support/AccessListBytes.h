#pragma once
// A POSIX access list as the kernel keeps it in the attribute
// "system.posix_acl_access", for tests that give a file or folder one
// (setfacl's work, without the tool): a version, then (tag, permissions,
// id) entries, in the kernel's order (the owner, named users, the owning
// group, named groups, the mask, the others).

#include <sys/xattr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zc_acl {

struct AclEntry {
  uint16_t tag;
  uint16_t permissions;  // 4 read, 2 write, 1 search
  uint32_t id;           // a named user's or group's, else kAclNoId
};
constexpr uint16_t kAclOwner = 0x01, kAclUser = 0x02, kAclGroup = 0x04, kAclNamedGroup = 0x08, kAclMask = 0x10,
                   kAclOther = 0x20;
constexpr uint32_t kAclNoId = 0xFFFFFFFF;
constexpr char kAccessListName[] = "system.posix_acl_access";

inline std::string AccessList(const std::vector<AclEntry>& entries) {
  const uint32_t version = 2;
  std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
  for (const AclEntry& entry : entries) bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  return bytes;
}

// The access list of the file at `path`; empty for none.
inline std::string AccessListOf(const std::string& path) {
  std::string bytes(4096, '\0');
  const ssize_t size = ::getxattr(path.c_str(), kAccessListName, bytes.data(), bytes.size());
  bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return bytes;
}

}  // namespace zc_acl
