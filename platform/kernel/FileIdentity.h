#pragma once
// What tells the file the program read from whatever is at its name later:
// the file itself (its device and inode, and the time it was made where the
// file system gives it) and its state (its size and its last modification
// and status change, to the nanosecond). A file renamed over the name is
// another inode; a file made after another was removed may get that one's
// inode number, but not the time it was made; a write in place changes the
// times even where it keeps the size (within a second, the nanoseconds),
// and a status change (a new link, new permissions, a rename) changes the
// last. An action on a user's file (delete, replace, save over) takes place
// only while the name still names the file with the identity the program
// read. Each identity is asked of the file system afresh (a FUSE node or a
// network client keeps what it cached for a while), and on FUSE, whose
// library changes a file's status change time by moves of its own after
// the program's last step, the last modification stands for it.
// Identities compared are read alike: a file's as named is read through
// its name (ZkIdentityOfNamedFile), as a later look at the name reads it.
//
// Failures set the last error (GetLastError): ERROR_FILE_CHANGED ("The file
// changed after it was read") for another file or another state at the
// name, ERROR_FILE_NOT_FOUND when nothing is there, ERROR_BAD_FILE_TYPE for
// a name that is a link or no regular file.

#include <cstdint>
#include <string>

struct ZkFileIdentity {
  bool known = false;  // false: no file (nothing was there, or nothing was read)
  uint64_t device = 0;
  uint64_t inode = 0;
  // When the file was made (its birth time), where its file system says
  // (ext4, XFS, btrfs, tmpfs; not every FUSE or network one): an inode
  // number another file took once this one was removed comes with another.
  bool bornKnown = false;
  int64_t bornSeconds = 0;
  int64_t bornNanoseconds = 0;
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;
  // The file's names (hard links) then: a deletion of one name where there
  // are more leaves the file, and its content, under the others. A new or
  // removed name changes the status change time, so it takes no part in
  // the comparison.
  uint64_t links = 0;
  // Its group and permission bits then, and whether it had an access list
  // (a POSIX ACL) beyond them: what a save that replaces it keeps of it. A
  // change to any changes the status change time too. (Only the identities
  // of an open file and of a path tell the list.)
  uint32_t group = 0;
  uint32_t permissions = 0;
  bool accessList = false;
  // And what else such a save keeps (KeptAccess.h): the user's own extended
  // attributes ("user.*"), as a digest of their names and values (0: none),
  // and the no-dump flag (chattr +d). A change to the attributes changes
  // the status change time too; the flag, set or cleared, does as well.
  uint64_t userAttributes = 0;
  bool noDump = false;

  // The same file in the same state; two unknown identities are equal.
  bool operator==(const ZkFileIdentity& other) const;
  bool operator!=(const ZkFileIdentity& other) const { return !(*this == other); }
};

// Where a name leads, as a write that follows links puts its file: the
// folder at the end of its chain of symbolic links, by the folder's device
// and inode, and the last name there. Every spelling of one name
// ("data//n.zcx", "data/./n.zcx", "h/../data/n.zcx", through a linked
// folder) leads to one place, whichever file is at it now.
struct ZkFilePlace {
  bool known = false;  // false: the folder could not be looked at
  uint64_t device = 0;
  uint64_t inode = 0;
  std::string name;

  // The same place; two unknown places are not.
  bool operator==(const ZkFilePlace& other) const;
  bool operator!=(const ZkFilePlace& other) const { return !(*this == other); }
};
ZkFilePlace ZkPlaceOf(const std::string& path);

// Whether two identities are of one file (its device and inode, and the
// time it was made where both say), in whatever state.
bool ZkSameFile(const ZkFileIdentity& one, const ZkFileIdentity& other);

// Whether `now` is the file `read` describes with what it held then: the
// same file (ZkSameFile), of the same size and last modification, to the
// nanosecond. Its status change time takes no part: a rename or a new link
// changes it, and leaves the content. The rule of the identity's equality
// but for that time, and of the look at what a save's exchange of names
// took from the name (WritePlace.h) and of the sweep's at what it finds at
// such a name (PrivateName.h).
bool ZkSameContent(const ZkFileIdentity& read, const ZkFileIdentity& now);

// The identity of the file open at `fd`; unknown when it cannot be had.
ZkFileIdentity ZkIdentityOfOpenFile(int fd);

// The identity of the file open at `fd` that `name` in the folder open at
// `folder` names (the caller has seen that it does), as a later look at
// the name sees it: its status read through the name, which on FUSE is a
// node of its own with numbers and times of its own (a file linked to a
// name gets another node there), and what only a descriptor tells (its
// access list, its user's attributes, its no-dump flag) through `fd`.
// Unknown when either cannot be looked at.
ZkFileIdentity ZkIdentityOfNamedFile(int fd, int folder, const std::string& name);

// The identity of what `name` in the folder open at `folder` names,
// unfollowed (a link is itself), as far as its status tells it: the access
// list, the user's attributes and the no-dump flag are left unknown (they
// take no part in the comparisons). Unknown when nothing is there (or it
// cannot be looked at, errno set).
ZkFileIdentity ZkIdentityIn(int folder, const std::string& name);

// The identity of what `path` names: with `followLinks` the file at the end
// of a chain of links (as an open, a copy or a replacing write that follows
// links reaches it), without it the name's own entry (a link is itself).
// Unknown when nothing is there (or it cannot be looked at).
ZkFileIdentity ZkIdentityAt(const std::string& path, bool followLinks);

// As `stat -L -c '%d %i %s %.9Y %.9Z'` prints it ("2049 1834 512
// 1709629622.000000000 1709629622.250000000"): the form in which a shell
// script compares a file with the identity the program judged.
std::string ZkIdentityText(const ZkFileIdentity& identity);

// True while `path` names, unfollowed, the regular file `read` describes,
// unchanged. False otherwise, with the last error set: ERROR_FILE_NOT_FOUND
// (or ERROR_PATH_NOT_FOUND) when nothing is there any more,
// ERROR_BAD_FILE_TYPE for a link or something other than a regular file,
// ERROR_FILE_CHANGED for another file or another state.
[[nodiscard]] bool ZkNamesUnchanged(const std::string& path, const ZkFileIdentity& read);
// The same for the name `name` in the folder open at `folder` (a write's
// folder, FileIo.h): nothing there is ERROR_FILE_NOT_FOUND.
[[nodiscard]] bool ZkNamesUnchangedIn(int folder, const std::string& name, const ZkFileIdentity& read);

// For tests: false makes every identity take the last modification for the
// status change, as the program sees a file system that keeps no status
// change time (FAT, through the kernel's driver or through FUSE): a write
// in place whose modification time is then set back (utimensat) leaves the
// identity as it was, as such a write does there. Returns the previous
// setting.
bool ZkSetStatusChangeTimeKept(bool kept);

// The last modification a placeholder gets as it is made (Files.h,
// CreatePlaceholder) for a move from the private name `from`: noon of a
// day of the 1990s chosen by a digest of the name, by which a sweep tells
// an empty file at the name the move is to for that placeholder where its
// record holds no identity of it (a run killed as it was made). And
// whether a file last modified at `seconds` and `nanoseconds` bears it, as
// a FAT volume shows it in any time zone (moved by whole quarter hours).
int64_t ZkPlaceholderMark(const std::string& from);
bool ZkBearsPlaceholderMark(int64_t seconds, int64_t nanoseconds, const std::string& from);

// Removes the name `path` only while it names the unchanged file `read`
// describes (ZkNamesUnchanged); false otherwise, the file left as it is,
// with the last error as ZkNamesUnchanged or DeleteFileA sets it (a
// read-only file, one open here without delete sharing, the system's
// reason). The removal goes through the installed file calls (Files.h), and
// is done once the folder is flushed: where that flush fails the name is
// gone all the same, but the disk may not hold its removal (false,
// ERROR_REMOVED_NOT_FLUSHED, which says so to the user). The look and the
// removal are two calls: a change that falls between them, microseconds
// apart, is not seen.
[[nodiscard]] bool ZkRemoveIfUnchanged(const std::string& path, const ZkFileIdentity& read);
