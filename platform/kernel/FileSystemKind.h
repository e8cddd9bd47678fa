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


// Whether the link counts and numbers the file system of the folder open at
// `folder` gives its files are the truth: those of a disk of this machine's
// own (ZkMayBeMountedElsewhere false) but FAT's (ZkFilesNumberedAfresh).
// A FUSE file system's kernel node keeps the attributes it cached (for
// about a second a file linked to a second name still counts one link),
// a network file system's client its own, and FAT renumbers: there a
// file's other names are told by its content alone.
bool ZkLinksAndNumbersKept(int folder);

// Whether a file's status change time on the file system of `fd` (a file
// or a folder) is the file's own: not on FUSE, whose library turns the
// removal of a name of a file still open into a move to a hidden name of
// its own (".fuse_hidden…") and removes that once the file is closed, so
// that the time changes after the program's last step on it, and whose
// kernel node of each name keeps the time it cached.
bool ZkStatusChangeKept(int fd);
