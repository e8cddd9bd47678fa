#pragma once
// What a folder's file system keeps, as the sweeps of private names
// (WriteFolderRecord.h) must judge it: whether the numbers it gives its
// files hold from one mount to the next, and whether another machine may
// have it mounted at the same time.

// Whether the file system of the folder open at `folder` numbers its files
// afresh at each mount (FAT: vfat, msdos and exfat through the kernel, and
// fusefat and exFAT's own through FUSE): an identity recorded there
// (FileIdentity.h) says nothing once the disk was unplugged and plugged
// back. Such a file system has no owners (every file shows the mount's) and
// exchanges no names, so that nothing but the program itself writes a file
// at a name it chose at random and recorded.
bool ZkFilesNumberedAfresh(int folder);

// Whether the file system of the folder open at `folder` may be mounted by
// another machine at the same time (a share: NFS, SMB, sshfs and the other
// FUSE file systems, a cluster's): a lock taken there by a copy of the
// program on another machine may not be seen here. False only for the file
// systems of a disk of this machine's own.
bool ZkMayBeMountedElsewhere(int folder);

