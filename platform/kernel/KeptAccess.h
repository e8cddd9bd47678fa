#pragma once
// What a save over a file the caller read (ZkWriteFileOver, FileIo.h) keeps
// of the file it replaces, given to the new file before it gets its name:
// its permission bits, its owner and group where this process may give
// them, its access list (a POSIX ACL), the user's own extended attributes
// ("user.*": what other programs note on a file, a tag or where it came
// from) and its no-dump flag (chattr +d, which backups that honour it
// skip). What could not be kept the caller tells from the identities
// (FileIdentity.h) of the old file and the new one.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/AccessList.h"

namespace zk_write {

// The attribute in which the kernel keeps a file's access list (its POSIX
// ACL, AccessList.h): only a list beyond the permission bits is kept there.
inline constexpr const char* kAccessListAttribute = zk_access::kAttribute;

// The beginning of the names of the user's own extended attributes.
inline constexpr char kUserAttributePrefix[] = "user.";

// An extended attribute's name and value.
using ExtendedAttribute = std::pair<std::string, std::string>;

// The old file as the save keeps it: its status, its access list as the
// attribute holds it (empty: none, or one that could not be read), the
// user's own attributes whose values could be read, in name order, and its
// no-dump flag.
struct KeptAccess {
  struct stat status {};
  std::string accessList;
  std::vector<ExtendedAttribute> userAttributes;
  bool noDump = false;
};

// The regular file `name` in the folder open at `folder`, links followed,
// as a save over it keeps it: looked at through one descriptor, so that
// what is kept is of the file whose status it is. A file the process may
// not read gives its status and flag alone. False where no regular file is
// there.
bool LookAtAccess(int folder, const std::string& name, KeptAccess& access);

// Gives the new file open at `fd`, once written, what it keeps of the file
// `old` replaces: its permission bits and its access list, its owner where
// this process may give it (root), and its group where the process is in
// it; its user attributes and its no-dump flag. A group that cannot be kept
// takes its rights along, its permission bits and its entry of the list: a
// file shared with one group is never opened to another (the writer's). A
// failure leaves the new file its own (0600), which opens it to no one
// more; whatever could not be given is missing from the file's identity.
void KeepAccessOf(int fd, const KeptAccess& old);

// What the user's own attributes of the file open at `fd` (or at `path`,
// its chain of links followed where `followLinks`) are, as one number: 0
// for none, otherwise a digest of their names and values, in which a value
// that could not be read counts as such. Equal for two files that hold the
// same.
uint64_t UserAttributesDigestOf(int fd);
uint64_t UserAttributesDigestAt(const std::string& path, bool followLinks);

// Whether the file open at `fd` (or at `path`) bears the no-dump flag;
// false where its file system keeps no such flag.
bool NoDumpOf(int fd);
bool NoDumpAt(const std::string& path, bool followLinks);

}  // namespace zk_write
