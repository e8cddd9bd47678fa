#pragma once
// What tells the volume a folder is on from another mounted at the same
// path (two sticks of one label, plugged in turn; the disk beneath an empty
// mount point): what the volume itself keeps, never its mount path or its
// type. A sweep of private names (WriteFolderRecord.h) counts "nothing at
// the name" as done only on the volume the name was recorded on.
//
// A volume's identity, as a record's "@" line holds it
// (WriteFolderRecordForm.h), begins with its file system's type (statfs's
// magic number, in hexadecimal) and goes on with what the volume keeps:
//   <type>.<a>.<b>       the identity ext2/3/4 and btrfs give themselves
//                        from the volume's UUID (statfs's f_fsid), the form
//                        older programs wrote and read
//   <type>:u<uuid>       the UUID the file system gives (XFS, F2FS and
//                        others, where the kernel tells it)
//   <type>:s<serial>     a FAT volume's serial number (vfat, msdos)
//   <type>:m<id>         a mark of the program's own in the folder, an
//                        empty file ".zk-volume-<id>", where the volume
//                        tells nothing of itself (FUSE, which gives no
//                        identity: fusefat, sshfs; exFAT; XFS on a kernel
//                        that does not tell its UUID)
// and, for a volume held in memory alone (tmpfs, ramfs), which no boot
// outlives, ":b<boot id>" after it. What older programs recorded, "<type>"
// alone (FUSE, tmpfs) or "<type>.<a>.<b>" of a type whose f_fsid comes from
// its block device (FAT and XFS through the kernel: every stick in one port
// shares it), proves no volume.

#include <functional>
#include <optional>
#include <set>
#include <string>

// The identity a record gives the volume of the folder open at `folder`:
// what the volume keeps; where it keeps nothing that can be read here, a
// mark of the program's own made there now (an empty file, flushed with
// the folder; with `mark` false none is made, and the identity is one of
// its size, for the room an entry takes); where no mark can be made either,
// its type alone, which proves no volume. A mark made is held in the
// making (`held`, its descriptor, locked) until the caller's record names
// it or has refused it: the caller closes it then, never after the mark's
// removal (a FUSE library keeps an open file's name, as ".fuse_hidden…").
std::string ZkVolumeIdentity(int folder, bool mark, int* held = nullptr);
// Removes the mark `identity` names (ZkVolumeIdentity) from the folder open at
// `folder`, where it names one: a record holds its identity no more. True
// once the mark is seen gone and the folder flushed (or `identity` names
// none); false where that is not seen.
bool ZkRemoveVolumeMark(int folder, const std::string& identity);
// The name of the mark `identity` names (".zk-volume-<id>"), empty where it
// names none.
std::string ZkVolumeMarkName(const std::string& identity);
// Removes, from the folder open at `folder`, each mark of the program's
// that no record names (a record refused, a run killed between the mark
// and its record, or between its record's removal and its own): a mark of
// this user's (an empty regular file of the marks' name, owned by the
// effective user), not in the making (ZkVolumeIdentity), whose name is not
// in `named()` (asked once those in the making are told apart, so that a
// mark whose record was written since counts as named; none, where the
// records could not be read, leaves every mark). Another user's file of
// that name is never touched; but a mark in `ofRecords`, which one of this
// user's records named until its entry went, is the program's whatever
// owner the folder shows. Only where the volume keeps no identity of
// its own (where marks are made) is the folder listed. True where none
// is left unseen gone.
bool ZkRemoveUnnamedMarks(int folder, const std::function<std::optional<std::set<std::string>>()>& named,
                          const std::set<std::string>& ofRecords = {});

// Whether the folder open at `folder` is on the volume `recorded` names.
enum class ZkOnVolume {
  kRecorded,  // it is: what is not at a recorded name is not on that volume either
  kUnproven,  // it may be: an identity that proves none, one not told now, its mark not found
  kOther,     // another volume: another type, or another identity the volume keeps
  kGone,      // the recorded volume is gone for good: held in memory, in an earlier boot
};
ZkOnVolume ZkOnRecordedVolume(int folder, const std::string& recorded);
