#pragma once
// The record of the folders that writes of decrypted content gave a file a
// temporary name in (WritePlace.h: a named temporary file, where the file
// system has no unnamed files or /proc is missing, and the name a replacing
// write gives its file before the rename over the old one), and that
// deletions moved a file to a private name in (FileDeletion.h). A writer
// killed there leaves its temporary file with what it had written,
// decrypted bytes too, until a sweep clears it: the
// next write into that folder, or the program's next start for the folders
// it knows. The names of the last files the program worked on reach its
// settings only when a run ends in order; the record reaches the disk
// before the first byte reaches the temporary file, as a salt is stored
// before it is used, so the next start finds the folder whatever ended the
// run (SIGKILL, a crash, a power cut). A write of ciphertext needs none: a
// killed one leaves nothing that is not encrypted.
//
// The record is a file of the program's (in its settings folder) that
// holds the folders' paths, each ended by a zero byte (a path may hold any
// other byte): the path the kernel gives the open folder (/proc/self/fd),
// or, without /proc, the folder's path resolved. Before a path, ended by a
// zero byte too, its entry says what it was recorded on and by whom: "@",
// the identity of the folder's file system, a space and the process that
// recorded it (its id and start time, ProcessIdentity.h). Before that, an
// entry in whose folder a deletion moved a file to a private name says
// which: "=" and the files' inodes on that file system, comma-separated,
// ended by a zero byte (an older program passes over the line, and reads
// the rest of the entry as ever). An older program's entries have no such
// lines, and are read as entries of a process that has ended, on any file
// system.
//
// Each write has the entry of its process for its folder for as long as it
// runs: put in before its temporary name holds a byte (a named temporary
// file's while it is empty and locked as its writer's, a replacing write's
// before the name is made), and taken out again once it is committed or abandoned (ForgetWriteFolder,
// after the folder's flush), so that a run ended in order leaves none. An entry a killed run left stays until a sweep of its
// folder, on the file system it was recorded on, finds no writer's file
// left there; a folder that cannot be looked at now (a stick not plugged
// in, or mounted elsewhere, which leaves another file system or none at
// the path) keeps its entry for a later start. A change replaces the
// record whole, as the settings file is replaced (a new file, flushed,
// renamed over the old one, the folder flushed), so that a power cut at any
// step leaves it as it was or as it was made. Every change holds the
// record locked (flock, through ZkFolderLock, on "<record>.lock" beside it)
// for its look at the record and its write, never while a folder is swept: a sweep either finds the
// new file alive and keeps its folder, or comes before the file, and the
// write puts the folder back; an entry of a process that lives is never a
// sweep's to take out. A wait for that lock is bounded (LockWait.h): where
// another copy keeps it (stopped while it held it), a write is refused
// before it makes a name (RecordWriteFolder), an entry that should go stays
// for a later start's sweep, and so does every entry the start's sweep
// would have taken out; what the record holds is read without the lock for
// the rest (a change replaces it whole).
//
// The record is read up to its bound (kZkWriteFolderRecordLimit): the
// program writes it no larger, and what a larger one holds past the bound
// is not read, and goes at its next change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where the record is kept: `recordFile`, made (0600) when first needed.
// Empty, as a process starts, keeps none: a write's temporary file is then
// swept only by the next write into its folder.
void ZkKeepWriteFolderRecord(const std::string& recordFile);

// The bytes of the record that are read, and the most it is written.
inline constexpr size_t kZkWriteFolderRecordLimit = size_t{1} << 20;

// Why a write of plaintext or a deletion is refused where the record is
// full to its bound (ERROR_WRITE_FOLDER_RECORD_FULL): what keeps it full,
// the folders it holds, which the starts could not look at or clear since
// they were recorded (how many, the first two named), for the user to
// reach them again. Read from the record as it is.
std::string ZkWriteFolderRecordFullReason();

// Why the last write of a folder into the record failed
// (ERROR_FOLDER_NOT_RECORDED): that the folder could not be recorded, for
// the next start to clear what an interrupted write leaves there, and,
// where another copy of the program kept the record's lock, who; where
// the record could not be written, why (a full disk said as such).
std::string ZkWriteFolderNotRecordedReason();

// How long a sweep waits for a folder to answer (a share whose server
// stopped answers never): it is then left for a later start.
inline constexpr uint32_t kZkFolderAnswerMs = 5000;
// The time the start's sweep gives its folders (ZkStartSweep): 5 s
// (kZkFolderAnswerMs), unless a test sets another, so that a test of the
// program's start sees a folder left and said without waiting it out.
// ZkSetFolderAnswerMs returns the time it replaces.
uint32_t ZkFolderAnswerMs();
uint32_t ZkSetFolderAnswerMs(uint32_t answerMs);

// Sweeps each of the folders `known` and each folder the record holds of
// dead writers' files (ZkSweepAbandonedWrites) and takes out of the record
// the entries whose folder it swept on the file system they were recorded
// on, with no writer's file left there, and whose process has ended. The
// folders are swept side by side, each on a thread of its own, and given
// `answerMs` all together: a folder that has not answered by then is left
// to its thread (which sweeps it once it answers) and its entry to a later
// start. Returns those folders. The folders are those the record holds as
// the sweep begins, read without its lock; it is locked only to be read
// again and written once the folders are swept. A lock another copy keeps
// for as long as a wait lasts leaves the record as it is, for a later
// start to sweep those folders again (nothing is lost, and nothing said).
// `recordError`, when given, receives why the record could not be
// rewritten without the entries the sweep took out (a Win32 code: its
// write or its flush failed), 0 where it was or had nothing to lose: those
// entries may then stay, and a later start sweeps their folders again.
std::vector<std::string> ZkSweepRecordedWriteFolders(const std::vector<std::string>& known = {},
                                                     uint32_t answerMs = kZkFolderAnswerMs,
                                                     uint32_t* recordError = nullptr);

// The start's sweep (ZkSweepRecordedWriteFolders) on a thread of its own,
// so that no folder holds the start: Finished tells when it has ended, and
// which folders did not answer. Letting the object go before that leaves
// the sweep to its thread.
class ZkStartSweep {
 public:
  explicit ZkStartSweep(std::vector<std::string> known, uint32_t answerMs = ZkFolderAnswerMs());
  ~ZkStartSweep();
  ZkStartSweep(const ZkStartSweep&) = delete;
  ZkStartSweep& operator=(const ZkStartSweep&) = delete;

  // True once the sweep has ended, `unanswered` then the folders that did
  // not answer in time; false while it runs.
  bool Finished(std::vector<std::string>& unanswered) const;
  // Once it has ended: why the record could not be rewritten
  // (ZkSweepRecordedWriteFolders), 0 where it was.
  uint32_t RecordError() const;

 private:
  struct State;
  std::shared_ptr<State> m_State;
};

namespace zk_write {

// Puts the folder open at `folder`, whose path was `path` as the write
// began, into the record, flushed to the disk, unless a write of this
// process there has it in already. A deletion that moves a file to a
// private name there gives the file's inode, `moving`, which the entry
// lists from then on: the sweep takes that file whoever owns it (another
// user's file the user may delete), where it takes only the user's own
// otherwise. True where no record is kept; false, with the last error set
// (ERROR_FOLDER_NOT_RECORDED, also where another copy kept the record's
// lock for as long as a wait lasts; ERROR_WRITE_FOLDER_RECORD_FULL where
// the record holds as much as its bound; ERROR_CANCELLED where the wait
// for the lock was cancelled or ended by a stop signal), where the folder
// could not be put in it: then no byte may be written there, no file moved. Each call that
// answered true is followed, once its write is committed or abandoned, by
// one ForgetWriteFolder of the folder.
bool RecordWriteFolder(int folder, const std::string& path, uint64_t moving = 0);

// Whether RecordWriteFolder of the same folder, path and file would find
// room for its entry in the record (nothing else of it looked at): false,
// with ERROR_WRITE_FOLDER_RECORD_FULL as the last error, where the record
// holds as much as its bound. For the refusal of a deletion before it is
// asked about.
bool RecordHasRoom(int folder, const std::string& path, uint64_t moving = 0);

// The write into the folder open at `folder` that RecordWriteFolder
// recorded has ended (committed, or its file dropped): the folder's entry
// goes once no write of this process there needs it. `flushed` false says
// that the folder's last flush failed, so that a power cut may still bring
// back a temporary name the write made there: the entry then stays, for
// the first start after this process has ended to sweep the folder.
void ForgetWriteFolder(int folder, bool flushed = true);

}  // namespace zk_write
