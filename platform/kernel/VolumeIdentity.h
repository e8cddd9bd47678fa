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

#include <string>

// The identity a record gives the volume of the folder open at `folder`:
// what the volume keeps; where it keeps nothing that can be read here, a
// mark of the program's own made there now (an empty file, flushed with
// the folder; with `mark` false none is made, and the identity is one of
// its size, for the room an entry takes); where no mark can be made either,
// its type alone, which proves no volume.
std::string ZkVolumeIdentity(int folder, bool mark);
// Removes the mark `identity` names (ZkMarkVolume) from the folder open at
// `folder`, where it names one: a record holds its identity no more.
void ZkRemoveVolumeMark(int folder, const std::string& identity);

// Whether the folder open at `folder` is on the volume `recorded` names.
enum class ZkOnVolume {
  kRecorded,  // it is: what is not at a recorded name is not on that volume either
  kUnproven,  // it may be: an identity that proves none, one not told now, its mark not found
  kOther,     // another volume: another type, or another identity the volume keeps
  kGone,      // the recorded volume is gone for good: held in memory, in an earlier boot
};
ZkOnVolume ZkOnRecordedVolume(int folder, const std::string& recorded);
