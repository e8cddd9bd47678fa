#pragma once
// A file's or folder's access list (a POSIX ACL) as the kernel keeps it in
// its attribute "system.posix_acl_access": a version, then entries of a
// tag, permissions and an id, each field little-endian. Only a list beyond
// the permission bits is kept there: without one the bits say all, and
// with one the group's bits are its mask, which bounds what each named
// user and group and the owning group may do.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zk_access {

inline constexpr char kAttribute[] = "system.posix_acl_access";

inline constexpr size_t kHeader = 4;
inline constexpr size_t kEntrySize = 8;
inline constexpr uint32_t kVersion = 2;

// An entry's tag.
inline constexpr uint16_t kOwner = 0x01;
inline constexpr uint16_t kNamedUser = 0x02;
inline constexpr uint16_t kOwningGroup = 0x04;
inline constexpr uint16_t kNamedGroup = 0x08;
inline constexpr uint16_t kMask = 0x10;
inline constexpr uint16_t kOthers = 0x20;

// The permission to write, of an entry's.
inline constexpr uint16_t kWrite = 0x02;

struct Entry {
  uint16_t tag = 0;
  uint16_t permissions = 0;
  uint32_t id = 0;  // a named user's or group's
};

enum class Found : uint8_t {
  kList,        // a list beyond the bits, in `entries`
  kNone,        // none: the bits say all (or the file system keeps none)
  kUnreadable,  // one that could not be read, or is of no layout known here
};

// The access list of the file or folder at `path`, its last name not
// followed.
Found AccessListAt(const std::string& path, std::vector<Entry>& entries);

}  // namespace zk_access
