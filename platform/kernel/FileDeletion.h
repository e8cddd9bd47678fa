#pragma once
// The deletion of a user's file with its text ("Delete original" after an
// encryption): see ZkFileDeletion below.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/kernel/FileIdentity.h"
#include "platform/kernel/FileIo.h"

struct stat;

// What a deletion (ZkFileDeletion::Delete) did to the file's bytes, beside
// its result.
struct ZkOverwrite {
  // The bytes from the file's start the overwrite passed: zeros now, where
  // they held data. A deletion refused once it had passed some gives the
  // file its name back so (what the caller made of the text, its encrypted
  // file, holds them); one refused with none passed kept the file whole.
  uint64_t passed = 0;
  // Of a deletion made whole: the bytes of text the overwrite did not reach
  // (from where a disk that filled refused it on; all of them where the disk
  // failed the flush), which stay in the disk's free blocks, and why (a
  // Win32 code; 0 where none was left).
  uint64_t left = 0;
  uint32_t cause = 0;
  // Of a deletion made whole: whether the file still had another name (a
  // hard link) when its own went. With nothing passed it had it before the
  // deletion began, and keeps its text there; otherwise another program
  // made it while the file was overwritten, and it holds what the overwrite
  // left (zeros, and what `left` counts).
  bool otherNames = false;
  // Of a deletion made whole: whether its folder keeps no count of a file's
  // names (ZkLinkCountsKept, FolderProbe.h: sshfs counts one for every
  // file), so that nothing told this name for the file's only one: nothing
  // was overwritten, the name alone went, and another name, where there is
  // one, holds the text whole (`otherNames` tells nothing then).
  bool namesUncounted = false;
};

// The caller's knowledge of the text a deletion takes: whether the `size`
// bytes at `offset` (a piece of ZkFileDeletion::kPiece bytes, the last one
// shorter) are those it checked there (ZkFileDeletion::Reader).
using ZkCheckedText = std::function<bool(uint64_t offset, const uint8_t* bytes, size_t size)>;

// The deletion of a user's file with its text ("Delete original" after an
// encryption). The name goes only while it names the unchanged regular file
// the caller read (ZkNamesUnchanged), and where it is the file's only name
// its bytes are first overwritten with zeros and flushed, as a write that
// gets no name is dropped (WritePlace.h): the blocks the file system frees
// then keep nothing of the text, where it writes in place. Only what holds
// data is overwritten: a hole holds nothing, and zeros there would take
// blocks the disk may not have (a sparse file on a nearly full disk). It
// does not reach what copy-on-write file systems (btrfs, ZFS) and snapshots
// keep of the old blocks, what a flash drive remaps, nor backups. A file
// with other names (hard links) keeps its text under them: nothing is
// overwritten, and only this name goes. So does a file in a folder that
// keeps no count of a file's names (sshfs shows one for every file): any
// other name may hold its text (ZkOverwrite::namesUncounted).
//
// The file is opened once, with its folder, and every later step goes
// through those handles: the caller's look at the bytes (Reader), the
// overwrite (through a second descriptor of the same file), the moves of
// the name and its removal. Once the file is at its private name both are
// opened anew there: a write through a descriptor opened before a move is
// lost on a file system that gives the moved file a new entry (fusefat's),
// and on a FUSE folder whose move is a link and a removal a read through
// it sees the old name's cache. The file stays locked
// (flock) from Open on, as a write's temporary file is for its writer, so
// no sweep takes it while it is deleted (a file another program holds
// locked is in use, and refused). A deletion is refused, nothing done,
// where it could not be made whole: the name cannot be removed (a folder
// without write permission or append-only, a sticky folder of another's
// file, a read-only file system, a file append-only or immutable, a file
// mounted at the name) or the only name's file cannot be overwritten (a
// read-only file: no write permission bit, as DeleteFileA refuses it; one
// this process may not write). Failures set the last error: as
// ZkNamesUnchanged sets it, or ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT (a
// read-only file system), ERROR_SHARING_VIOLATION (a mount, a lock), the
// record's ERROR_FOLDER_NOT_RECORDED or ERROR_WRITE_FOLDER_RECORD_FULL (the
// record full to its bound is a deletion not Possible), or the system's
// reason. A folder this process may not list is refused too
// (ERROR_ACCESS_DENIED): no sweep could finish a deletion killed there.
//
// Durable and whole, in this order (Claim, then Delete): the private name
// goes into the record of write folders (WriteFolderRecord.h) with the file
// by its identity (PrivateName.h), the file moves from its name to that
// one in its folder and the folder is flushed; only
// then is it overwritten there, and its private name removed and the
// folder flushed again before the deletion is done. Where that last flush
// fails, the deletion is done all the same (its name went with the move's
// flush, its text with the zeros'), but the folder stays in the record for
// the next start: a power cut could bring the private name back. A power cut or a kill
// at any step leaves the file whole at its name, or no file there: from the
// move on it is under its private name alone, which the next start's sweep
// clears and removes, never partly zeros at its name. A writer that opens
// the name after the move makes a new file there, which stays; only one
// that held the file open before can still write to it.
//
// Once the overwrite has begun it is the deletion's to finish: a file left
// partly zeros at its name would be no original kept. Each piece is looked
// at just before its zeros (it must still hold the text the caller
// checked), and once they are flushed the file is read back: zeros where
// they went, the text the caller checked where they could not, its size
// as it was. Anything else is another program's write, not in what the
// caller made of the text: the file gets its name back, with what is there,
// and the deletion fails (ERROR_FILE_CHANGED). An overwrite refused by the
// disk (full part-way, or failing the flush) ends there, and the name goes
// all the same; what was not overwritten is said (ZkOverwrite). Refused
// before its first byte, it begins nothing, and the file gets its name back
// whole. Another name made for the file meanwhile is seen just before the
// private one goes (ZkOverwrite::otherNames). A write through a descriptor
// opened before that lands in the instant between a piece's look and its
// zeros, or between the last look and the removal of the name, is not seen.
//
// A file that must get its name back where another file has taken it since
// the move goes beside it, "<name>.kept" (or "<name>.2.kept" and on), and
// says where (KeptAs).
//
// Only the file the deletion holds (its device and inode) is given back, or
// removed, at the private name: another program's file renamed onto that
// name (mv -f) is that program's, neither deleted nor given the file's
// name, and goes beside the file's name as soon as it is seen there,
// "<name>.found" (or "<name>.2.found" and on, zk_write::SetAside), which a
// sweep does not take, and says where (FoundAs; a run killed before it sees
// it leaves it to the next start's sweep, which sets it aside so too, the
// record holding the deletion's file, not it; where it cannot be moved, LeftAtPrivateName
// says where it is left, and so for a file the move took from the name
// that cannot go back there). The file, which lost its private name to it, is
// still the deletion's: its text goes with the zeros, and the deletion is
// made (said as deleted). One that must be kept all the same (changed by
// another program meanwhile, or the caller's Keep) has no name left to be
// given back under: its bytes are written to a new file at its name (or
// beside it), as they are, and so are those of a file the disk refuses
// the rename back from its private name. A file put at the name between
// the look and the move, which the move took, goes back to the name, as
// before.
//
// A file that must be kept is said kept only once its name (or one beside
// it) is seen to hold it: where its folder stopped answering meanwhile,
// nothing can be seen, and FolderLost says so. And it is kept only where
// the disk takes it: where the
// write of its bytes to a new file fails too (a full disk, a failing one,
// no memory for a piece), nothing is left under its name (the new file is
// dropped, cleared, as a failed write is), what is left of the file itself
// is cleared, and NotKept says why; where its folder's flush fails once it
// is back at its name, a power cut may put it under its private name again
// (which a sweep clears), and KeptUnflushed says why.
class ZkFileDeletion {
 public:
  // The pieces in which the overwrite looks at the file (ZkCheckedText).
  static constexpr size_t kPiece = size_t{1} << 20;

  ZkFileDeletion() = default;
  // A file claimed and not deleted gets its name back.
  ~ZkFileDeletion();
  ZkFileDeletion(const ZkFileDeletion&) = delete;
  ZkFileDeletion& operator=(const ZkFileDeletion&) = delete;

  // Whether the deletion of `path`, as the file `read` describes, could be
  // made whole now (the checks of Open, nothing opened): for the question
  // before it, which a deletion that cannot happen does not ask.
  [[nodiscard]] static bool Possible(const std::string& path, const ZkFileIdentity& read);
  // Opens the file `path` names, and its folder, while the deletion is
  // Possible and the file opened is the one `read` describes, and locks it:
  // kOk, or a failure with the last error set.
  ZkFileResult Open(const std::string& path, const ZkFileIdentity& read);
  // The open file from its start, for what the caller checks of its bytes
  // before they go.
  ZkFileReader& Reader() { return m_Reader; }
  // Whether every piece of the open file still holds what the caller
  // checked: one more look at the whole file, for a caller that had to wait
  // between its check and Claim. kOk, or a failure (ERROR_FILE_CHANGED, or
  // why a piece could not be read) that keeps the file as it is, closed.
  ZkFileResult StillHolds(const ZkCheckedText& holdsCheckedText);
  // The step from which the deletion is the deletion's to finish (see
  // above): while the name still names the unchanged file and the deletion
  // is still Possible, its folder recorded, the file moved to its private
  // name and the folder flushed. kOk, or a failure with the last error set
  // and the file at its name, closed.
  ZkFileResult Claim();
  // Gives a claimed file its name back, the folder flushed, for a caller
  // whose own facts no longer hold (its encrypted file changed since):
  // fails with `why` as the last error, the file closed.
  ZkFileResult Keep(uint32_t why);
  // The deletion of the claimed file (claimed first where it is not yet):
  // the bytes overwritten and flushed where its private name is its only
  // one, each piece while `holdsCheckedText` says it holds what the caller
  // checked, then that name removed and the folder flushed (see above).
  // `overwrite` says what became of the bytes. After any result the file is
  // closed.
  ZkFileResult Delete(const ZkCheckedText& holdsCheckedText, ZkOverwrite& overwrite);
  // Where a deletion refused after the move left the file, when not at its
  // own name (the path beside it that it had to take); empty otherwise.
  const std::string& KeptAs() const { return m_KeptAs; }
  // Where another program's file went that was found at the private name
  // the file had left its own for ("<name>.found" beside the file's name),
  // whatever became of the deletion; empty where none was found.
  const std::string& FoundAs() const { return m_FoundAs; }
  // Of a file that had to be kept and has no name of its own left (see
  // above): why its bytes could not be written back under its name (a
  // Win32 code), its text then only in what the caller made of it;
  // ERROR_SUCCESS otherwise.
  uint32_t NotKept() const { return m_NotKept; }
  // Of a claimed file to be kept whose folder stopped answering before it
  // was seen back at its name (a stick pulled, a connection lost): why (a
  // Win32 code). It is then where the step left it, at its private name as
  // far as the deletion knows, whole or partly zeros, which the record
  // keeps for the sweep of the next start that finds the folder (which
  // clears it: its text is in what the caller made of it). ERROR_SUCCESS
  // otherwise.
  uint32_t FolderLost() const { return m_FolderLost; }
  // Of a file given its name back (or one beside it): why the folder's
  // flush failed after it (a Win32 code), which a power cut may undo;
  // ERROR_SUCCESS otherwise.
  uint32_t KeptUnflushed() const { return m_KeptUnflushed; }
  // Of a file given its name back (or one beside it) by a move whose folder
  // would not let the name be read back (ERROR_ORIGINAL_NOT_READ_BACK): it
  // is left at that name, the one the user looks for it at, which nothing
  // could be seen to hold; ERROR_SUCCESS otherwise.
  uint32_t KeptUnread() const { return m_KeptUnread; }
  // Where another program's file is left at the private name, which no
  // sweep takes, because it could not be moved from there (FoundAs, or
  // back to the name it was taken from), and why (a Win32 code); empty
  // where none is.
  const std::string& LeftAtPrivateName() const { return m_LeftAt; }
  uint32_t LeftBecause() const { return m_LeftBecause; }

 private:
  // Opens the folder of `path` and looks at the name there: the file's
  // status in `file` while the deletion is Possible; kOk or a failure with
  // the last error set (the folder stays open either way).
  ZkFileResult Look(const std::string& path, const ZkFileIdentity& read, struct stat& file);
  // The overwrite of the only name's file of `size` bytes, flushed and read
  // back (see above): ERROR_SUCCESS, with what it could not overwrite in
  // `overwrite`, or why the file must be kept.
  uint32_t Overwrite(uint64_t size, const ZkCheckedText& holdsCheckedText, ZkOverwrite& overwrite);
  // Whether the private name is seen to hold the file of `size` bytes as
  // the name alone tells, read piece by piece (in the pieces of kPiece,
  // into `piece`) and each judged by `held` against what the deletion knows
  // the file holds there (the text the caller checked, the zeros written
  // over it): where numbers are not the truth, the one reading a look at
  // that name takes, the file's own descriptor read for nothing. False
  // where it holds anything else or could not be read: the look at it
  // then reads it beside the file, to tell why (LookAtPrivateName).
  bool PrivateNameSeenHolding(uint64_t size, const ZkCheckedText& held, uint8_t* piece);
  // Moves a claimed file back to its name, or beside it, the folder
  // flushed (KeptUnflushed where that fails): the record's entry for it
  // goes once it is out of its private name. The move checks as it ends
  // that the name holds that file (zk_write::MovedItsFile): another
  // program's file renamed over the private name just before, the file
  // taken away, goes back there and is set aside (FoundAs). One not seen
  // back at a name has no name of its own left (another program's file
  // took its private one, or took the file from it, or the disk refused
  // the rename back) and is written back (WriteBack); where the folder
  // does not answer, nothing can be written or seen there: FolderLost.
  void GiveBack();
  // Where the private name no longer holds the file `open` describes: the
  // deletion no longer holds it, and another program's file found there
  // goes beside the file's name (FoundAs). Where the deletion's own file
  // is put back there as that one is moved, the move is undone
  // (zk_write::SetAside) and the private name is the deletion's again;
  // yet another file there is left, and said (LeftAtPrivateName). A
  // private name whose content could not be read back tells nothing of
  // what it holds: what the deletion moved there is taken to be there
  // still, and kept (m_PrivateUnread).
  void LookAtPrivateName(const struct stat& open);
  // Notes another program's file that `file` describes as left at `name`
  // in the folder (LeftAtPrivateName), `why` (a Win32 code) saying why,
  // where that name still names it.
  void LeftAt(const std::string& name, const struct stat& file, uint32_t why);
  // Writes the `size` bytes of the open file, which has no name of its own
  // left (`stuck`: the private name the disk would not let it leave, or
  // none), to a new file at its name (or beside it, KeptAs), or says why
  // not (NotKept); then clears its old blocks where no other name holds
  // them, and takes the private name it was stuck at.
  void WriteBack(uint64_t size, const std::string& stuck);
  // The write of those bytes to the new file: ERROR_SUCCESS, or why not.
  uint32_t CopyToItsName(uint64_t size);
  // Opens the file anew at the private name it was moved to (Claim), `how`
  // (O_RDONLY, O_WRONLY), into `fd` (a descriptor there before is closed,
  // but the reader's, which keeps the lock as m_Locked): false with errno
  // set.
  bool OpenAtPrivateName(int& fd, int how);
  // Closes the file's descriptors.
  void CloseFile();
  // Closes everything, a claimed file given back first; sets `error` as the
  // last error.
  ZkFileResult Refuse(uint32_t error);
  void Close();

  ZkFileReader m_Reader;  // holds the file's descriptor for reading
  int m_Writer = -1;      // and, where the name is its only one, for the overwrite (opened at the private name)
  int m_Locked = -1;      // the descriptor first opened, which holds the lock once the others are opened anew
  int m_Folder = -1;
  std::string m_Path;     // the file's path as the caller named it
  std::string m_Name;     // its name in its folder
  std::string m_Private;  // the name it was moved to, while it names it (Claim)
  std::string m_KeptAs;
  std::string m_FoundAs;
  bool m_FoundUnconfirmed = false;  // the disk did not confirm that move
  std::string m_LeftAt;
  uint32_t m_LeftBecause = 0;  // ERROR_SUCCESS
  bool m_Claimed = false;         // moved off its name, neither deleted nor given back yet
  bool m_PrivateFromName = false;  // the move took another file put at the name meanwhile
  // Whether the private name held the file as the overwrite read it back,
  // where its content tells (Overwrite) and could be read, for the look
  // just after.
  std::optional<bool> m_PrivateHeld;
  // The private name could not be read back (LookAtPrivateName): the file
  // there is taken to be the deletion's, which does not delete it.
  bool m_PrivateUnread = false;
  std::string m_Recorded;  // the private name the record holds for it (Claim)
  // false: the record's entry stays for the next start's sweep (the
  // folder's flush after the removal failed, or a private name is left)
  bool m_EntryMayGo = true;
  uint32_t m_NotKept = 0;        // ERROR_SUCCESS
  uint32_t m_KeptUnflushed = 0;  // ERROR_SUCCESS
  uint32_t m_KeptUnread = 0;     // ERROR_SUCCESS
  uint32_t m_FolderLost = 0;     // ERROR_SUCCESS
  ZkFileIdentity m_Read;
};
