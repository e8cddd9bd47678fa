#pragma once
// A write of FileIo.h from its folder to its name: the folder opened once as
// the write begins and swept of what killed writers left there, the looks
// at what is at the name, the file the bytes go into (unnamed, or a named
// temporary file whose name is recorded first), the naming calls (a link of the unnamed
// file, a move of the named temporary file, a rename over what a replacing
// write replaces), the flush of the folder, and the dropping of a file that
// gets no name. The writers of FileIo.cpp open their place and file here
// (OpenPlace, OpenWriteFile), write and flush the bytes, and hand the file
// back to be named (NameWritten); ZkRenameNoReplace and ZkNameTaken
// (FileIo.h) are made here too.
//
// Every call takes its names relative to the folder handle of the place,
// never through the folder's path again: see FileIo.h.

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/kernel/FileIdentity.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/SecureZero.h"

struct stat;

namespace zk_write {

struct PrivateName;  // PrivateName.h

// A descriptor closed when it goes, unless handed over.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : m_Fd(fd) {}
  ~ScopedFd() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int Get() const { return m_Fd; }
  // Hands the descriptor over to the caller.
  int Release() {
    const int fd = m_Fd;
    m_Fd = -1;
    return fd;
  }

 private:
  int m_Fd;
};

// Writes the `size` bytes at `data` whole to the file open at `fd`, and
// flushes it, through the installed file calls (Files.h): false with errno
// set.
bool WriteAndSync(int fd, const void* data, uint64_t size);

// `result`, with the last error set from `errnoValue`.
ZkFileResult Fail(ZkFileResult result, int errnoValue);

// The folder of `path` ("." for a bare name, "/" for a name in the root)
// and its last element: the name a write gives its file in that folder.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Where a chain of symbolic links starting at `path` ends: the first name
// that is not a link (it need not exist). False with errno ELOOP when the
// chain is too long or a loop.
bool FollowLinks(const std::string& path, std::string& end);

// The folder a write names its file in, opened once as the write begins.
// Every later step of the write (its temporary file, the looks at what is
// at the name, the naming, the sweep, the clearing) is taken relative to
// this handle, never through the folder's path again: a folder of the path
// renamed away and replaced meanwhile (by a symbolic link to another
// folder, above all) cannot send the file elsewhere. The file lands in the
// folder the path led to when the write began, or nowhere. Opened for
// reading where it may be, for the listing of the sweep and the flush of
// the names; a folder the user may write to but not list, as a bare handle.
// -1 with errno set.
int OpenWriteFolder(const std::string& folder);

// Makes the names the folder open at `folder` was given durable, as the
// data was before them (through the installed file calls, Files.h): true
// once they are on the disk. Where the folder is a bare handle, or its file
// system flushes no folders, the names reach the disk as the file system
// takes them there: true too. False, with errno set, where the flush
// failed: the names may not be on the disk, and whatever relies on them
// has failed (after a failed flush the kernel may have dropped what it
// could not write, and a second flush would not say so).
[[nodiscard]] bool FlushFolder(int folder);
// FlushFolder of the folder at the path `folder`, opened as OpenWriteFolder
// opens it; false with errno set where it cannot be opened either.
[[nodiscard]] bool FlushFolderAt(const std::string& folder);

// How the names begin that writes give their temporary files in the
// target's folder.
inline constexpr char kTemporaryPrefix[] = ".zk-write-";

// A name for a temporary file in a write's folder. Each call gives another,
// not to be guessed beforehand; the caller handles a name that is taken.
std::string TemporaryName();

// What a look at a name tells of whether it holds a given file.
enum class Told : uint8_t {
  kSame,     // it holds the file
  kOther,    // nothing there, or another file
  kUnknown,  // what it holds could not be read whole (it may be the file)
};

// True when `name` in the folder open at `folder`, unfollowed, gives the
// device and number of the file `file` describes: all a look tells where
// the file system's numbers are the truth, and all a caller that judges a
// file by its number alone asks (a call that may have taken effect, a
// file it opened at that name itself).
bool SameNumberAt(int folder, const std::string& name, const struct stat& file);

// What `name` in the folder open at `folder`, unfollowed, tells of whether
// it holds the file open at `fd` (`file` describes it), as what its file
// system keeps tells: its number, where the file system's numbers are the
// truth (ZkLinksAndNumbersKept), and where `fd` is -1 (the caller judges
// it by its number alone); elsewhere (FUSE, a network's, FAT) its content:
// kSame for a regular file of its size with its bytes, read whole (the
// file through a descriptor of its own opened for reading, where one can
// be had), kUnknown where it could not be read whole.
Told HoldingAt(int folder, const std::string& name, int fd, const struct stat& file);

// The content of a name in a folder, judged piece by piece against what
// the caller knows of a file's: where a file system's numbers are not the
// truth (FUSE, a network's, FAT), whether the name holds that file
// (HoldingAt). Compared with the bytes of the file as the caller reads
// them (through a descriptor of its own), it is told without reading the
// file a second time where the caller reads it whole anyway; judged by
// what the caller knows the file holds without reading it (the text it
// checked, the zeros it wrote over it), the name alone is read. The pieces
// read at the name are cleared: they may hold decrypted text.
class NameContent {
 public:
  // The pieces in which HoldingAt compares.
  static constexpr size_t kPiece = 64 * 1024;
  // Whether the `length` bytes at `offset` of the name, read into `bytes`,
  // are what the file holds there.
  using PieceHeld = std::function<bool(uint64_t offset, const uint8_t* bytes, size_t length)>;

  // Opens `name` in the folder open at `folder`, unfollowed, for the
  // comparison with a file of `size` bytes.
  NameContent(int folder, const std::string& name, uint64_t size);
  ~NameContent();
  NameContent(const NameContent&) = delete;
  NameContent& operator=(const NameContent&) = delete;

  // Compares the `length` bytes at `offset` of the file with the name's,
  // the pieces in order from the file's start.
  void Compare(uint64_t offset, const uint8_t* bytes, size_t length);
  // Reads the name's `length` bytes at `offset` into `into` and judges them
  // by `held`, the pieces in order from the file's start.
  void Judge(uint64_t offset, uint8_t* into, size_t length, const PieceHeld& held);
  // Judges the name's whole content so, in pieces of `piece` bytes read
  // into `into` (the last one shorter), while each is held: the Verdict.
  Told JudgeWhole(size_t piece, uint8_t* into, const PieceHeld& held);
  // Whether every piece so far was alike.
  bool Alike() const { return m_Told == Told::kSame; }
  // What the comparison told: kSame only once every byte was compared.
  Told Verdict() const;

 private:
  // Reads the name's piece at `offset` into `into`: false, kUnknown told,
  // where it could not be read whole (or came out of order).
  bool ReadPiece(uint64_t offset, uint8_t* into, size_t length);

  int m_Fd = -1;
  uint64_t m_Size;
  uint64_t m_Compared = 0;
  Told m_Told = Told::kSame;
  ZkCleared<std::vector<uint8_t>> m_Piece;
};

// What a write put in its file: a digest of its bytes in order, keyed by
// a key of this process's own (SHA-256 of the key and the bytes), which no
// other program knows and so cannot match with a file of its own. Where a file system's numbers
// are not the truth, the check that a write's name holds its file reads
// the name alone against it (WrittenAt): the file is not read a second
// time beside it.
class WrittenDigest {
 public:
  WrittenDigest();
  ~WrittenDigest();
  WrittenDigest(const WrittenDigest&) = delete;
  WrittenDigest& operator=(const WrittenDigest&) = delete;

  // The file's next `size` bytes.
  void Take(const void* bytes, size_t size);
  // The bytes taken so far.
  uint64_t Size() const { return m_Size; }
  // Whether `other` took the same bytes; false where either could not be
  // digested.
  bool SameAs(const WrittenDigest& other) const;

 private:
  void* m_Context = nullptr;  // mbedtls_md_context_t
  bool m_Failed = false;
  uint64_t m_Size = 0;
};

// What `name` in the folder open at `folder`, unfollowed, tells of whether
// it holds what `written` took, read whole: kSame for a regular file of
// its size with those bytes, kUnknown where it could not be read whole.
// The pieces read are cleared: they may hold decrypted text.
Told WrittenAt(int folder, const std::string& name, const WrittenDigest& written);

// How a step moved a file from one name to another (MovedItsFile).
enum class NamingStep : uint8_t {
  kMoved,      // from its name to the other, free (a rename, a link and a removal, a rename over a placeholder)
  kReplaced,   // from its name over the file the other held, which is gone (a rename over it)
  kExchanged,  // the two names exchanged
};

// The check every step that moves a file's name makes as it ends: whether
// the step `how` that moved the file open at `fd` (`file` describes it)
// from `from` to `to`, both in the folder open at `folder`, put that file
// at `to` (HoldingAt). Only a name seen to hold the file passes,
// whichever call named it: a file with no name left tells that it has
// none, not what `to` holds (another program may have renamed one of its
// own over `from` just before the step, which then moved that one).
// Anything else at `to` is another program's, which took the file away
// from `from` (moved it elsewhere, or renamed one of its own over it) and
// put one of its own there just before the step (a member of a group that
// may write in the folder, a watcher of the folder's changes): the step is
// undone, what it moved going back to `from` (an exchange made again), for
// the caller to judge there, and false with ERROR_NAME_TAKEN_OVER as the
// last error. What `to` holds that cannot be read whole (a folder that
// answers a read with an error, or short) is undone so too, and said as
// what it is: false with ERROR_NAME_NOT_READ_BACK. But not where the step
// replaced a file (kReplaced): that file is gone whatever is done, and an
// undo would leave the name nothing, and the file moved to be dropped
// unseen. What the step put at `to` stays there, and false with
// ERROR_NAMED_NOT_READ_BACK says that it could not be confirmed: nothing
// there is to be cleared (HasNoOtherName keeps a file that name may hold).
bool MovedItsFile(int folder, const std::string& from, const std::string& to, int fd, const struct stat& file,
                  NamingStep how);
// MovedItsFile where the caller has already asked what `to` holds (`told`,
// HoldingAt's verdict): the step undone unless it is the file.
bool MovedItsFileAsTold(Told told, int folder, const std::string& from, const std::string& to,
                        NamingStep how);

// True when the file open at `fd` (`file` describes it) can be reached by
// no name but `temporary` in the folder open at `folder` (by none at all
// for an unnamed file, `temporary` empty, or for a named one whose
// temporary name another removed): what it holds may be cleared. A file
// with another name is a finished one whose naming took effect, by a move
// cut short after its link or by a naming call that answered a failure all
// the same: that is the user's file. The name `forName` the file is for
// (the write's target, as the record gives it; empty where none is known)
// is asked first: where it names that file, or, on a file system whose
// link counts and numbers are not the truth (ZkLinksAndNumbersKept: FUSE,
// a network's, FAT), where it holds the same bytes or cannot be read
// whole, another name may hold the file, and it is not cleared. Nor is a
// file whose names its folder does not count (FreshLinkCount): any other
// name may hold it there.
bool HasNoOtherName(int fd, const struct stat& file, int folder, const std::string& temporary,
                    const std::string& forName);

// The number of names the file open at `fd` (in the folder open at
// `folder`) has, as its file system says it now (statx, made to ask it
// afresh): a FUSE node and a network file system's client keep for about
// a second the count they cached, which a link and a removal (a move
// where the file system has no RENAME_NOREPLACE) or another machine's
// change leave stale. Where no fresh answer can be had, the count kept
// stands on a disk of this machine's own (ZkLinksAndNumbersKept) and
// nowhere else: false, errno set. A folder not seen to keep a count at all
// (ZkLinkCountsKept, FolderProbe.h: sshfs, which counts one for every
// file) gives none: false, errno EOPNOTSUPP.
bool FreshLinkCount(int fd, int folder, uint64_t& links);

// Clears the file open at `fd` to the disk: zeros over what its first
// `size` bytes hold (ZkZeroFileBytes: its holes hold nothing), flushed
// (through the installed file calls), so that the blocks the file system
// frees once the file goes keep nothing of it. False with errno set when a
// zero or the flush did not reach it.
bool ClearToTheDisk(int fd, uint64_t size);

// Lets go of a file before a step takes a name of it away (the name's
// removal, or a move that may be made by a link and a removal), where the
// folder open at `folder` is on a file system whose numbers are not the
// truth (ZkLinksAndNumbersKept false): a FUSE file system's library keeps
// the name removed from a file still open through it as a hidden one of
// its own until the file is closed (".fuse_hidden…"; a network's client
// so too, ".nfs…"), a second name that keeps the text from its clearing,
// and keeps it for good where the stick is pulled meanwhile. Each
// descriptor in `fds` is closed there, and set to -1: true where they
// were. A step that needs the file again opens it anew at the name it
// keeps (there a descriptor opened before a move may write where the file
// no longer is, and the file's number could not tell it again). On a disk
// of this machine's own they stay open, for the caller to close: a file
// removed while open keeps its number, which no file made meanwhile takes.
bool LetGoBeforeANameGoes(int folder, std::initializer_list<int*> fds);

// Drops a write that will not be named, and a dead writer's file that a
// sweep found, by one rule: the file open at `fd` is cleared to the disk
// where it has no other name (HasNoOtherName, `forName` the name it is
// for), loses its temporary name in the folder open at `folder` where that
// still names it (let go of first, LetGoBeforeANameGoes), and is closed;
// the name leaves the record once seen gone (ForgetWriteFolder). errno
// stays as it was.
//
// The clearing writes zeros over every byte and flushes them before the file
// goes (ClearToTheDisk): otherwise the file system drops them unwritten and
// the freed blocks keep what they held.
void DropWritten(int fd, int folder, const std::string& temporary, const std::string& forName);

// True once nothing is at `name` in the folder open at `folder` (ENOENT):
// a private name leaves the record only then (ForgetWriteFolder looks).
// False where something is there, or where the folder does not answer (a
// stick pulled, a connection lost: ENOTCONN, EIO), errno then set.
bool SeenGone(int folder, const std::string& name);

// kOk unless something is at `name` in the folder open at `folder` that a
// replacing write must not turn into a regular file: a FIFO, a socket or a
// device is refused (kWriteError, ERROR_BAD_FILE_TYPE, "Not a regular
// file"). A regular file, a link (which is there only where the write
// replaces links) and a folder (which the rename refuses by itself) pass.
// With `expected` (the save over a file the caller read, ZkWriteFileOver)
// only that file, unchanged, or nothing, may be there (kWriteError,
// ERROR_FILE_CHANGED otherwise).
ZkFileResult ReplaceableAt(int folder, const std::string& name, const ZkFileIdentity* expected);

// Where a write puts its file: the name `name` in the folder open at
// `folder` (OpenWriteFolder), which the path `path` named as the write
// began; the path only names the file in errors.
struct WritePlace {
  int folder = -1;
  std::string name;
  std::string path;
  // Whether the file's bytes must be swept where a killed writer leaves
  // them under a private name (decrypted content, ZkWriteHolds::kPlaintext,
  // as ZkNewFile writes it): such a write makes no private name the record
  // of write folders (WriteFolderRecord.h) does not hold first, for a named
  // temporary file (OpenWriteFile) and for the name on a replacing write's
  // way (NameAnonymous). Any other write's names (the program's own data,
  // an encrypted file) are recorded where the record takes them, and made
  // all the same where it does not: what such a name keeps of a killed
  // write is nothing decrypted, and no sweep takes what it did not record.
  bool swept = true;
  // The file the write replaces, as the caller read it (the save over a
  // file read, ZkWriteFileOver), unknown otherwise: what the exchange of
  // the two names puts at the write's private name (RenameOver), recorded
  // there with the write's own file.
  ZkFileIdentity replaces;
  // What the write put in its file, where it digested it (on a file system
  // whose numbers are not the truth): what the check of its naming reads
  // the name against. None: the file is read beside the name (HoldingAt).
  const WrittenDigest* written = nullptr;
};

// Opens the place of a write to `path` as the write begins: the end of the
// chain of links at `path` where `followLinks`, its folder (OpenWriteFolder),
// swept of what killed writers left there whatever becomes of the write
// (SweepWriteFolder), and what is at the name looked at: a write that does not `replace` refuses a name taken
// (kExists), a replacing one what ReplaceableAt refuses (with `expected`).
// kOk with the folder open in `place` (and `expected` as what it replaces),
// which the caller closes; otherwise nothing stays open and the last error
// is set.
ZkFileResult OpenPlace(const std::string& path, bool replace, bool followLinks, const ZkFileIdentity* expected,
                       WritePlace& place);

// The file a write's bytes go into, in the place's folder (mode 0600): an
// unnamed file where the file system and /proc allow one (`temporary` left
// empty), otherwise a named temporary file, locked for its writer, whose
// name `temporary` receives. That name is recorded (WriteFolderRecord.h)
// before the file is made, and again with the file's identity before a
// byte is written to it; where a write whose bytes must be swept
// (WritePlace::swept) cannot record it, the file goes, or is not made. -1
// with the last error set. The file ends named (NameWritten) or dropped
// (DropWriteFile), which also takes the name out of the record again.
int OpenWriteFile(const WritePlace& place, std::string& temporary);

// Drops the file open at `fd` from OpenWriteFile, which will not be named
// (DropWritten), and takes its name out of the record of write folders
// where it had one.
void DropWriteFile(int fd, const std::string& temporary, const WritePlace& place);

// Names the file open at `fd` (from OpenWriteFile, its bytes written and
// flushed) at its place, as NameAnonymous or MoveNamedTemporary name it, and
// flushes the folder. The descriptor is this call's: closed once the file
// is named, dropped (DropWritten) otherwise. `written`, when given,
// receives the identity of the file as named.
//
// A folder whose flush fails fails the write: its name may not be on the
// disk. A file that replaced nothing (nothing was at the name just before)
// then loses its name again and is cleared, as a write that got none
// (kWriteError, the flush's reason); one that replaced a file stays at its
// name, where the file it replaced is no more (kWriteError,
// ERROR_NAMED_NOT_FLUSHED, with `written` the file at the name). The
// private name the write recorded (OpenWriteFile, NameAnonymous) goes out
// of the record after the folder's flush, and stays where that failed.
ZkFileResult NameWritten(int fd, const std::string& temporary, const WritePlace& place, bool replace,
                         const ZkFileIdentity* expected, ZkFileIdentity* written);

// True when the place's name is taken, by anything; an empty name (a path
// that ends in '/') names the folder itself.
bool PlaceTaken(const WritePlace& place);

// Renames the finished file `temp` (open at `fd`, `file` describes it)
// over the place for a replacing write: kOk, or kWriteError with the last
// error set. What is at
// the name is looked at just before (ReplaceableAt, with the file `expected`
// there when given); a rename that answered a failure but took effect named
// the file. The look and the rename stand under the lock of the name
// (ZkNameLock), which every copy of the program of the user takes for them
// and holds no longer: a save another copy makes between them waits, and
// then finds the file changed (ERROR_FILE_CHANGED). A lock another kept
// for as long as a wait lasts fails the write (ERROR_LOCK_VIOLATION,
// ZkLastLockHolder naming the holder), and so does a wait cancelled or
// ended by a stop signal (ERROR_CANCELLED): nothing is renamed unlocked.
// With `expected`, where the file system can, the rename exchanges the two
// names and then looks at what it replaced (ZkSameContent): another file (a
// save of a copy that takes another lock, made between the look and the
// rename; the file read written in place meanwhile) goes back to the name,
// and the write fails (ERROR_FILE_CHANGED). The exchange puts the file read
// at `temp`, as the record holds that name (NameAnonymous, OpenWriteFile):
// a run killed before that look leaves there either the file read, which
// the next sweep takes, or another's, which it sets aside.
//
// Every step that names a write's file from its private name (this one,
// MoveNamedTemporary's) checks, as it ends, that the name holds the file
// written: by its number where the file system's numbers are the truth,
// by its content elsewhere: the name read against what the write wrote
// (WrittenAt, WritePlace::written), or beside the file read through a
// descriptor of its own opened for reading where it digested nothing
// (HoldingAt; MovedItsFile). Another program's file renamed
// over the write's private name as it was written or just before the step
// (a member of a group that may write in the folder, a watcher of the
// folder's changes) would otherwise have the name: it goes back where the
// step took it from (at the private name, which the record keeps, the
// next start sets it aside), the file written is cleared, and the write
// fails (ERROR_NAME_TAKEN_OVER; ERROR_NAME_NOT_READ_BACK where what the
// name holds could not be read). A file written that has no name left
// just before the step (another file renamed over its private name,
// leaving it none) is not named, and fails so. An unnamed file linked to
// its name straight names itself.
ZkFileResult RenameOver(int fd, const struct stat& file, const std::string& temp, const WritePlace& place,
                        const ZkFileIdentity* expected);

// Moves the finished named temporary file open at `fd` (and closes it) to
// its place, replacing only the file `expected` describes when given. The
// descriptor is closed first, where a deferred write error shows, while a
// second one keeps the lock until the file has its name; `written`, when
// given, receives the identity of the file as named. A failure drops the
// file (DropWritten).
ZkFileResult MoveNamedTemporary(int fd, const std::string& temp, const WritePlace& place, bool replace,
                                const ZkFileIdentity* expected, ZkFileIdentity* written);

// Names the finished anonymous file open at `fd`: a new file links straight
// to its name, which refuses an existing one, and so does a replacing write
// that finds nothing to replace. One that replaces a file links to a
// private name and renames that over the old file (RenameOver, replacing
// only the file `expected` describes when given): a writer killed between
// the two leaves the file at its private name, so that name is recorded
// before it is made (WriteFolderRecord.h), with the file and, for the save
// over a file read, that file as the exchange puts it there; where the
// name of a write whose bytes must be swept (WritePlace::swept) cannot be
// recorded, the write fails (ERROR_FOLDER_NOT_RECORDED). `recorded` receives
// the name: the caller takes it out of the record (ForgetWriteFolder) once
// the file's name is on the disk, or the file dropped.
ZkFileResult NameAnonymous(int fd, const WritePlace& place, bool replace, const ZkFileIdentity* expected,
                           std::string& recorded);

// Called by RenameNoReplaceIn on its last way, the empty placeholder made
// at `to`: just before it is made (`made` null), and once it is (`made` its
// status), so that a write records it (PrivateName::placeholder) for the
// sweep a kill between its making and the rename leaves it to. False just
// before refuses the placeholder: nothing is made (errno ENOLCK). Once it
// is made the answer is not asked: the intent recorded is enough for the
// sweep.
using PlaceholderRecord = std::function<bool(const struct stat* made)>;

// The PlaceholderRecord of a move of the file at the private name
// `recorded` records (in the folder open at `folder`) to the name it is
// for, `recorded.forName`: `recorded` is marked as making a placeholder
// there (PrivateName::placeholder) and given to `record` (to be put in
// the record of write folders) just before the placeholder is made, and
// again with its identity once it is; `record`'s answer just before is
// the hook's. `recorded` must outlive the move.
PlaceholderRecord PlaceholderRecorded(int folder, PrivateName& recorded,
                                      const std::function<bool(const PrivateName&)>& record);

// ZkRenameNoReplace for two names in the folder open at `folder` (AT_FDCWD:
// two paths). `moved`, when given, receives the status of what `from` named
// just before the rename: the file the rename took. `placeholder`, when
// given, is told of the placeholder on the last way.
bool RenameNoReplaceIn(int folder, const std::string& from, const std::string& to, struct stat* moved = nullptr,
                       const PlaceholderRecord& placeholder = nullptr);

}  // namespace zk_write
