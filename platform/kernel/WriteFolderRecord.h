#pragma once
// The record of the folders that writes made named temporary files in
// (FileIo.h: where the file system has no unnamed files, or /proc is
// missing). A writer killed there leaves its temporary file with what it
// had written, decrypted bytes too, until a sweep clears it: the next write
// into that folder, or the program's next start for the folders it knows.
// The names of the last files the program worked on reach its settings only
// when a run ends in order; the record reaches the disk before the first
// byte reaches the temporary file, as a salt is stored before it is used,
// so the next start finds the folder whatever ended the run (SIGKILL, a
// crash, a power cut).
//
// The record is a file of the program's (in its settings folder) that
// holds the folders' paths, each ended by a zero byte (a path may hold any
// other byte): the path the kernel gives the open folder (/proc/self/fd),
// or, without /proc, the folder's path resolved. A write puts its folder in
// it once its temporary file is made (empty, and locked as its writer's),
// before the first byte goes there; a sweep takes out only the folders
// where no writer's file is left. Both hold the record locked (flock,
// through ZkFolderLock) for their look at it and their change: a sweep
// either finds the new file alive and keeps its folder, or comes before the
// file, and the write puts the folder back.

#include <string>

// Where the record is kept: `recordFile`, made (0600) when first needed.
// Empty, as a process starts, keeps none: a write's temporary file is then
// swept only by the next write into its folder.
void ZkKeepWriteFolderRecord(const std::string& recordFile);

// Sweeps each folder the record holds of dead writers' files
// (ZkSweepAbandonedWrites) and keeps in the record only the folders where
// such a file is left (its writer lives: another copy of the program is
// writing there) or that could not be looked at (a stick not plugged in
// now): those are swept at a later start. Nothing where no record is kept.
void ZkSweepRecordedWriteFolders();

namespace zk_write {

// Puts the folder open at `folder`, whose path was `path` as the write
// began, into the record, flushed to the disk, unless it holds it already.
// True where no record is kept; false, with errno set, where the folder
// could not be put in it: then no byte may be written there.
bool RecordWriteFolder(int folder, const std::string& path);

}  // namespace zk_write
