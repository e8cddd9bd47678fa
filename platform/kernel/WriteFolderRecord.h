#pragma once
// The record of the folders that writes made named temporary files in
// (FileIo.h: where the file system has no unnamed files, or /proc is
// missing). A writer killed there leaves its temporary file with what it
// had written, decrypted bytes too, until a sweep clears it: the next write
// into that folder, or the program's next start for the folders it knows.
// The names of the last files the program worked on reach its settings only
// when a run ends in order; the record reaches the disk before the
// temporary file is made, as a salt is stored before it is used, so the
// next start finds the folder whatever ended the run (SIGKILL, a crash, a
// power cut).
//
// The record is a file of the program's (in its settings folder) that
// holds the folders' paths, each ended by a zero byte (a path may hold any
// other byte): the path the kernel gives the open folder (/proc/self/fd),
// or, without /proc, the folder's path resolved. It is locked (flock,
// through ZkFolderLock) while a write looks at it and makes its temporary
// file, and while a sweep takes folders out of it: a sweep never takes out
// a folder whose file is being made.

#include <optional>
#include <string>

#include "platform/kernel/FolderLock.h"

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

// Held while a write makes a named temporary file in the folder open at
// `folder`, whose path was `path` as the write began: the record locked,
// with the folder in it, flushed to the disk. Where no record is kept it
// does nothing.
class RecordedFolder {
 public:
  RecordedFolder(int folder, const std::string& path);
  RecordedFolder(const RecordedFolder&) = delete;
  RecordedFolder& operator=(const RecordedFolder&) = delete;

  // False, with errno set, where a record is kept but the folder could not
  // be put in it: then no temporary file may be made.
  bool Recorded() const { return m_Recorded; }

 private:
  std::optional<ZkFolderLock> m_Lock;
  bool m_Recorded = true;
};

}  // namespace zk_write
