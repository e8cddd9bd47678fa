#pragma once
// The record of the folders the program gives a file a private name in
// (PrivateName.h): a write's on its way to its name (a named temporary
// file, where the file system has no unnamed files or /proc is missing, and
// the name a replacing write gives its file before the rename over the old
// one, which the exchange of a save's names then gives the file read), and
// a deletion's moved off its own name (FileDeletion.h), each with what it
// holds there by identity. A run killed there leaves the file, decrypted
// bytes too, until a sweep clears it: the next write into that folder, or
// the program's next start. The record reaches the disk before the name is
// made, as a salt is stored before it is used, so the next start finds it
// whatever ended the run (SIGKILL, a crash, a power cut).
//
// One rule: each copy of the program (and of zcx-tool) keeps a record of
// its own, which only it writes and holds locked while it runs; a sweep
// takes a record's names only once it has taken that lock (on a share,
// only once its lease has run out by the share's own clock, or an older
// program's process line proves its copy ended: CopyLease.h), so that a
// living copy's names are never swept and a dead copy's are. The record's
// file, its lock and each step of its change: CopyRecordFile.h. Each
// change is on the disk before what it records is made.
//
// A record holds an entry for each folder (WriteFolderRecordForm.h): its
// path as the kernel gives the open folder (/proc/self/fd; without /proc,
// the path resolved), its volume, and each private name made there with
// what may be found at it and the name of the file it is for.
//
// A copy's record holds one entry a folder for as long as it has a private
// name there: a name is put in before it is made (a named temporary file's
// before the file is made, and again with the file's identity before a
// byte is written to it; a replacing write's before the name is given; a
// deletion's before the move), and taken out once its write or deletion is
// done (ForgetWriteFolder, after the folder's flush); the record goes with
// its last name, so that a run ended in order leaves none. A name whose
// folder's last flush failed stays until the copy has ended, for the first
// sweep after it. A dead copy's entry stays until a sweep of its folder, on
// the volume it was recorded on (VolumeIdentity.h: told by what the volume
// keeps), finds nothing of the program's left at its names; a folder that
// cannot be looked at now (a stick not plugged in, or mounted elsewhere,
// which leaves another volume or none at the path) keeps its entry for a
// later start.
//
// An older program kept one record for every copy ("PellorySafeWriteFolders"
// itself), which each sweep takes over (OlderWriteFolderRecord.h).
//
// Each record is read up to its bound (kZkWriteFolderRecordLimit): what a
// larger one holds past the bound is not read, and goes at its next change.
// A copy writes no more than the bound into the records of this machine
// all together.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/PrivateName.h"

// Where the records are kept: beside `recordFile` (each copy's made, 0600,
// when it first needs one: "<recordFile>.<machine>.<copy>"), and an older
// program's at `recordFile` itself. Empty, as a process starts, keeps none,
// and refuses nothing: a private name is then made unrecorded, and no sweep
// ever takes what it holds (the tests' state, and a test tool's). This
// copy's own record, where it has one, goes with the name it was kept
// under: its entries are this copy's no longer.
void ZkKeepWriteFolderRecord(const std::string& recordFile);

// For tests: the machine this copy takes itself to run on (32 hexadecimal
// digits, the id a record's name holds), in place of the system's; empty
// gives the system's back. Returns the one it replaces.
std::string ZkSetThisMachine(const std::string& machine);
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
// the next start to clear what an interrupted write leaves there, and
// where the record could not be written, why (a full disk said as such; a
// settings folder whose file system keeps no locks, which the record's
// liveness needs); where no record is kept for want of a settings folder,
// why (ZkKeepNoWriteFolderRecord).
std::string ZkWriteFolderNotRecordedReason();

// How long a sweep waits for a folder to answer (a share whose server
// stopped answers never): it is then left for a later start. The work
// that follows an answer is not timed.
inline constexpr uint32_t kZkFolderAnswerMs = 5000;
// The time the start's sweep gives its folders (ZkStartSweep): 5 s
// (kZkFolderAnswerMs), unless a test sets another, so that a test of the
// program's start sees a folder left and said without waiting it out.
// ZkSetFolderAnswerMs returns the time it replaces.
uint32_t ZkFolderAnswerMs();
uint32_t ZkSetFolderAnswerMs(uint32_t answerMs);

// A file a sweep found at a private name of the program's that it did not
// take (PrivateName.h). One it could not tell from another program's (an
// identity that does not hold: another file renamed there, a copy of the
// folder restored from a backup, which may hold the program's decrypted
// text): where it was moved, beside the file the name was for
// ("<name>.found"), with ERROR_MOVED_NOT_FLUSHED in `notConfirmed` where
// the disk did not confirm the move; or, where it could not be moved,
// where it stays and why (a Win32 code). Or, `own`, a file the program
// left there that it could not remove (another user's, in a folder the
// user may no longer remove it from; a read-only disk): where it stays and
// why.
struct ZkSetAside {
  std::string keptAs;
  uint32_t notConfirmed = 0;
  std::string leftAt;
  uint32_t leftBecause = 0;
  // True: the file at `leftAt` is the program's own leftover (what a
  // killed run recorded there, decrypted text perhaps), which it could not
  // remove; false: another program's file, or one it could not tell for
  // its own, moved to `keptAs` or left at `leftAt`. The user is told which,
  // for what it may hold.
  bool own = false;
};

// Sweeps the folders the records of copies that have ended hold (their
// locks taken, and held while they are swept) of what those copies left at
// their private names there (PrivateName.h: what each name records is
// taken, anything else set aside and given in `setAside`), and the folders
// of an older program's entries as that program swept them; and takes out
// of each record the names it swept, on the volume they were recorded on,
// the record going once it holds none. The folders are swept side by
// side, each on a thread of its own, and given `answerMs` all together to
// answer (its open returned, its volume told): a folder that has not
// answered by then is left to its thread (which sweeps it once it answers)
// and its entry to a later start. Their answers are timed, not their work:
// a folder that has answered is waited for until its sweep ends, however
// long the clearing of its leftovers takes. Returns the folders left.
// `recordError`, when given, receives why a record could not be
// rewritten without the entries the sweep took out (a Win32 code: its
// write or its flush failed), 0 where it was or had nothing to lose: those
// entries may then stay, and a later start sweeps their folders again.
// `unreached`, when given, receives the folders that could not be opened
// at all (a stick not plugged in, a share away, a mount whose server
// ended: ENOTCONN), whose entries stay for a start that finds them back;
// each is given once, by the first start that finds it out of reach since
// one last reached it (the record keeps that it was said); so are the
// folders on another volume than the one recorded (a stick of the same
// label, proven another by what it keeps). `untold`, when given, receives
// in the same way the folders that are there but whose volume could not be
// told for the recorded one (its mark gone, VolumeIdentity.h: another
// volume there, or the same one whose mark another removed; an older
// program's entry that proves none), with names left whose files may be
// on the recorded volume.
// `othersLeft`, when given, receives the folders where another copy's
// names are, whose end this sweep could not prove (its record on a share,
// CopyRecordFile.h: another machine's, or one with the same machine id or
// none, or this machine's before a reboot, whose lease still runs or
// which keeps none): nothing of them is touched. Each is given once while
// that copy's names stay there, by the first start that finds them (this
// machine's starts remember what they gave, beside the record: "-said."
// and the machine's id). `leaseWaitMs`, when given, asks the sweep to wait
// on this machine's copies whose lease still runs (a copy killed just
// before a restart, a copy of a cloned machine or of another container
// that runs): they are not given in `othersLeft`, and it receives how long
// until the soonest lease would run out (0: none waited on), for a sweep
// then, which gives them where they are still left.
struct ZkOthersLeft {
  std::string folder;
  // The copy renews a lease: the start on the machine that wrote them that
  // finds it run out takes them. Otherwise (an older program's) only its
  // process could prove its end, and after a restart nothing does.
  bool leased = false;
  bool operator==(const ZkOthersLeft& other) const { return folder == other.folder && leased == other.leased; }
};
std::vector<std::string> ZkSweepRecordedWriteFolders(uint32_t answerMs = kZkFolderAnswerMs,
                                                     uint32_t* recordError = nullptr,
                                                     std::vector<ZkSetAside>* setAside = nullptr,
                                                     std::vector<std::string>* unreached = nullptr,
                                                     std::vector<ZkOthersLeft>* othersLeft = nullptr,
                                                     uint32_t* leaseWaitMs = nullptr,
                                                     std::vector<std::string>* untold = nullptr);

// The start's sweep (ZkSweepRecordedWriteFolders) on a thread of its own,
// so that no folder holds the start: Finished tells when it has ended, and
// which folders did not answer. Letting the object go before that leaves
// the sweep to its thread.
class ZkStartSweep {
 public:
  // `waitOnLeases`: this machine's copies whose lease still runs are waited
  // on (LeaseWaitMs), not given as left.
  explicit ZkStartSweep(uint32_t answerMs = ZkFolderAnswerMs(), bool waitOnLeases = false);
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
  // Once it has ended: the folders it could not reach, to be said
  // (ZkSweepRecordedWriteFolders).
  std::vector<std::string> Unreached() const;
  // Once it has ended: the folders there whose volume it could not tell
  // for the recorded one, to be said (ZkSweepRecordedWriteFolders).
  std::vector<std::string> Untold() const;
  // Once it has ended: the folders that hold another copy's names whose
  // end it could not prove (ZkSweepRecordedWriteFolders).
  std::vector<ZkOthersLeft> OthersLeft() const;
  // Once it has ended, where it waits on leases: how long until the
  // soonest of those it waits on would run out (0: none).
  uint32_t LeaseWaitMs() const;

 private:
  struct State;
  // A field of the state, read under its lock.
  template <typename Field>
  Field Read(Field State::*field) const;
  std::shared_ptr<State> m_State;
};

namespace zk_write {

// Puts the private name `name` (PrivateName.h) of the folder open at
// `folder`, whose path was `path` as the write or deletion began, into this
// copy's entry of the folder in its record (in place of what it held of
// that name), flushed to the disk with its folder. True where no record is
// kept (but for want of a settings folder, ZkKeepNoWriteFolderRecord);
// false, with the last error set (ERROR_FOLDER_NOT_RECORDED;
// ERROR_WRITE_FOLDER_RECORD_FULL where this machine's records hold as much
// as their bound), where it could not be put in: then a write of
// plaintext makes no name, a deletion moves no file, and the mark of the
// volume made for the entry (VolumeIdentity.h) goes once no record is seen
// to name it. Each name put in is taken out, once its write or deletion is
// done, by ForgetWriteFolder, which removes the entry's mark with its last
// name, where no record is seen to name it any more.
bool RecordWriteFolder(int folder, const std::string& path, const PrivateName& name);

// Whether RecordWriteFolder of the same folder, path and name would find
// room for its entry in the record (nothing else of it looked at): false,
// with ERROR_WRITE_FOLDER_RECORD_FULL as the last error, where the record
// holds as much as its bound, and with ERROR_FOLDER_NOT_RECORDED where no
// record can be kept (ZkKeepNoWriteFolderRecord). For the refusal of a
// deletion before it is asked about.
bool RecordHasRoom(int folder, const std::string& path, const PrivateName& name);

// The write or deletion that made the private name `name` in the folder
// open at `folder` has ended (committed, or its file dropped or given
// back): the name goes from this copy's entry once it is seen to hold
// nothing (SeenGone, WritePlace.h: looked at here, for every caller), and
// `durable`, the folder's flush since the name's last change having
// reached the disk (a power cut may bring back a name whose flush failed);
// the record goes with its last name, once no other name of this copy there
// is in use. A name still holding a file (one that could not be removed,
// another's renamed there, a folder that stopped answering) stays, for the
// first sweep after this copy has ended. errno stays as it was.
void ForgetWriteFolder(int folder, const std::string& name, bool durable);

// The sweep a write makes of its folder, open at `folder` (whose path was
// `path`) as it begins: the names the records of copies that have ended
// hold there (PrivateName.h), taking what each records; anything else is
// left for the start's sweep, which says what it does with it, and so are
// the records themselves. The marks of volumes no record names
// (ZkRemoveUnnamedMarks) go from the folder, as they go from each folder
// the start's sweep looks at. True while something of the program's is
// left there, not taken.
bool SweepWriteFolder(int folder, const std::string& path);

}  // namespace zk_write
