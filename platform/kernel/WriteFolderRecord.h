#pragma once
// The record of the folders the program gives a file a private name in
// (PrivateName.h): a write's on its way to its name (a named temporary
// file, where the file system has no unnamed files or /proc is missing, and
// the name a replacing write gives its file before the rename over the old
// one, which the exchange of a save's names then gives the file read), and
// a deletion's moved off its own name (FileDeletion.h), each with what it
// holds there by identity. A run killed there leaves the file, decrypted
// bytes too, until a sweep clears it: the next write into that folder, or
// the program's next start. The names of the last files the program worked
// on reach its settings only when a run ends in order; the record reaches
// the disk before the name is made, as a salt is stored before it is used,
// so the next start finds it whatever ended the run (SIGKILL, a crash, a
// power cut).
//
// The record is a file of the program's (in its settings folder) that
// holds the folders' paths, each ended by a zero byte (a path may hold any
// other byte): the path the kernel gives the open folder (/proc/self/fd),
// or, without /proc, the folder's path resolved. Before a path, ended by a
// zero byte too, its entry says what it was recorded on and by whom: "@",
// the identity of the folder's file system, a space and the process that
// recorded it (its id and start time, ProcessIdentity.h). Before that, one
// line for each private name the process made there, beginning "~"
// (PrivateNameLine: the name, what may be found at it, the name of the
// file it is for). An older program's entries have no such lines, and
// read as ever: its deletions' files are listed as "=" and the files'
// inodes on that file system, comma-separated; the oldest have no "@"
// line either, and are read as entries of a process that has ended, on any
// file system. An older program passes over the "~" lines, which come
// first.
//
// Each process has one entry a folder for as long as it has a private name
// there: a name is put in before it is made (a named temporary file's
// before the file is made, and again with the file's identity before a
// byte is written to it; a replacing write's before the name is given; a
// deletion's before the move), and taken out once its write or deletion
// is done (ForgetWriteFolder, after the folder's flush); the entry goes
// with its last name, so that a run ended in order leaves none. While the
// record holds an entry of a copy, the copy holds a lock only the user can
// take, which a sweep looks at: a living copy's names are never swept. An
// entry a killed run left stays until a sweep of its folder, on the file
// system it was recorded on, finds nothing of the program's left at its
// names; a folder that cannot be looked at now (a stick not plugged in, or
// mounted elsewhere, which leaves another file system or none at the
// path) keeps its entry for a later start. A change replaces the record
// whole, as the settings file is replaced (a new file, flushed, renamed
// over the old one, the folder flushed), so that a power cut at any step
// leaves it as it was or as it was made. Every change holds the record
// locked (flock, through ZkFolderLock, on "<record>.lock" beside it) for
// its look at the record and its write, never while a folder is swept: a
// sweep either finds the new name and its copy alive, or comes before the
// name, and the write puts it back. A wait for that lock is bounded
// (LockWait.h): where another copy keeps it (stopped while it held it), a
// write of plaintext is refused before it makes a name (RecordWriteFolder),
// an entry that should go stays for a later start's sweep, and so does
// every entry the start's sweep would have taken out; what the record holds
// is read without the lock for the rest (a change replaces it whole).
//
// The record is read up to its bound (kZkWriteFolderRecordLimit): the
// program writes it no larger, and what a larger one holds past the bound
// is not read, and goes at its next change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/PrivateName.h"

// Where the record is kept: `recordFile`, made (0600) when first needed.
// Empty, as a process starts, keeps none, and refuses nothing: a private
// name is then made unrecorded, and no sweep ever takes what it holds (the
// tests' state, and a test tool's).
void ZkKeepWriteFolderRecord(const std::string& recordFile);
// Where the program has no settings folder of its own to keep the record
// in (SettingsFolder.h), `why` saying so for the user: no record is kept,
// and a write of plaintext makes no private name, nor does a deletion move
// a file to one (RecordWriteFolder and RecordHasRoom refuse them,
// ERROR_FOLDER_NOT_RECORDED, the reason ending with `why`): no sweep would
// ever take what a killed run left there. ZkKeepWriteFolderRecord ends it.
void ZkKeepNoWriteFolderRecord(const std::string& why);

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
// the record could not be written, why (a full disk said as such); where
// no record is kept for want of a settings folder, why
// (ZkKeepNoWriteFolderRecord).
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

// Another program's file that a sweep found at a private name of the
// program's (PrivateName.h): where it was moved, beside the file the name
// was for ("<name>.found"), or, where it could not be moved, where it
// stays and why (a Win32 code).
struct ZkSetAside {
  std::string keptAs;
  std::string leftAt;
  uint32_t leftBecause = 0;
};

// Sweeps each folder the record holds of what the program left at its
// private names there (PrivateName.h: what each name records is taken,
// anything else set aside and given in `setAside`), and an older program's
// entries' folders as that program swept them, and takes out of the
// record the names it swept of their copy's leftovers (the copy ended), on
// the file system they were recorded on, and the entries with none left.
// The folders are swept side by side, each on a thread of its own, and
// given `answerMs` all together: a folder that has not answered by then is
// left to its thread (which sweeps it once it answers) and its entry to a
// later start. Returns those folders. The folders are those the record
// holds as the sweep begins, read without its lock; it is locked only to
// be read again and written once the folders are swept. A lock another
// copy keeps for as long as a wait lasts leaves the record as it is, for a
// later start to sweep those folders again (nothing is lost, and nothing
// said). `recordError`, when given, receives why the record could not be
// rewritten without the entries the sweep took out (a Win32 code: its
// write or its flush failed), 0 where it was or had nothing to lose: those
// entries may then stay, and a later start sweeps their folders again.
std::vector<std::string> ZkSweepRecordedWriteFolders(uint32_t answerMs = kZkFolderAnswerMs,
                                                     uint32_t* recordError = nullptr,
                                                     std::vector<ZkSetAside>* setAside = nullptr);

// The start's sweep (ZkSweepRecordedWriteFolders) on a thread of its own,
// so that no folder holds the start: Finished tells when it has ended, and
// which folders did not answer. Letting the object go before that leaves
// the sweep to its thread.
class ZkStartSweep {
 public:
  explicit ZkStartSweep(uint32_t answerMs = ZkFolderAnswerMs());
  ~ZkStartSweep();
  ZkStartSweep(const ZkStartSweep&) = delete;
  ZkStartSweep& operator=(const ZkStartSweep&) = delete;

  // True once the sweep has ended, `unanswered` then the folders that did
  // not answer in time; false while it runs.
  bool Finished(std::vector<std::string>& unanswered) const;
  // Once it has ended: why the record could not be rewritten
  // (ZkSweepRecordedWriteFolders), 0 where it was.
  uint32_t RecordError() const;
  // Once it has ended: the files of other programs it found at private
  // names, and where each went (ZkSweepRecordedWriteFolders).
  std::vector<ZkSetAside> SetAside() const;

 private:
  struct State;
  std::shared_ptr<State> m_State;
};

namespace zk_write {

// Puts the private name `name` (PrivateName.h) of the folder open at
// `folder`, whose path was `path` as the write or deletion began, into this
// process's entry of the folder in the record (in place of what it held of
// that name), flushed to the disk. True where no record is kept (but for
// want of a settings folder, ZkKeepNoWriteFolderRecord), and for the
// record's own write; false, with the last error set
// (ERROR_FOLDER_NOT_RECORDED, also where another copy kept the record's
// lock for as long as a wait lasts; ERROR_WRITE_FOLDER_RECORD_FULL where
// the record holds as much as its bound; ERROR_CANCELLED where the wait for
// the lock was cancelled or ended by a stop signal), where it could not be
// put in: then a write of plaintext makes no name, a deletion moves no
// file. Each name put in is taken out, once its write or deletion is done,
// by ForgetWriteFolder.
bool RecordWriteFolder(int folder, const std::string& path, const PrivateName& name);

// Whether RecordWriteFolder of the same folder, path and name would find
// room for its entry in the record (nothing else of it looked at): false,
// with ERROR_WRITE_FOLDER_RECORD_FULL as the last error, where the record
// holds as much as its bound, and with ERROR_FOLDER_NOT_RECORDED where no
// record can be kept (ZkKeepNoWriteFolderRecord). For the refusal of a
// deletion before it is asked about.
bool RecordHasRoom(int folder, const std::string& path, const PrivateName& name);

// The write or deletion that made the private name `name` in the folder open
// at `folder` has ended (committed, or its file dropped or given back): the
// name goes from this process's entry, and the entry from the record once
// no name of this process there is in use. `flushed` false says that the
// folder's last flush failed, so that a power cut may still bring back the
// file at that name: the name then stays, for the first start after this
// process has ended to sweep.
void ForgetWriteFolder(int folder, const std::string& name, bool flushed = true);

// The sweep a write makes of its folder, open at `folder` (whose path was
// `path`) as it begins: the names the record holds there of copies that
// have ended (PrivateName.h), taking what each records; anything else is
// left for the start's sweep, which says what it does with it. True while
// something of the program's is left there, not taken.
bool SweepWriteFolder(int folder, const std::string& path);

}  // namespace zk_write
