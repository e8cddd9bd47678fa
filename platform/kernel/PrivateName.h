#pragma once
// What the program leaves at a private name in a folder (".zk-write-" and
// more, TemporaryName in WritePlace.h), and the sweep that takes it once the
// copy of the program that left it has gone:
// - a write's file on its way to its name: a named temporary file (where the
//   file system has no unnamed files), or an unnamed one linked there on its
//   way over the file it replaces;
// - what the exchange of a save's names puts there: the file read, which the
//   save replaces (or, as the save sees just after, another program's file
//   renamed over the name just before, which goes back);
// - a file a deletion moved off its name (FileDeletion.h).
//
// Each such name is put in the record of write folders (WriteFolderRecord.h)
// with what may be found there, by identity, before anything is there: the
// file the write or the deletion holds (its inode and the time it was made,
// where the file system gives it: another file that took its inode number
// once it was removed is not it), and for an exchange the file read as it
// was read (its size and last modification too: the file read written in
// place meanwhile is not it). A named temporary file cannot be known before
// it is made: its name is recorded first, and its identity once it is made,
// before a byte is written to it.
//
// The sweep of a name (SweepPrivateName) takes only what is recorded there
// (zeros over it where no other name holds it, flushed, and the name
// removed, as a write that gets no name is dropped). What it takes is
// judged by what holds on the folder's file system: where its numbers are
// not the truth (ZkLinksAndNumbersKept: FAT, which numbers its files
// afresh at each mount and exchanges no names; FUSE, whose library may
// number the node it keeps for each name; a network's), a file at a
// recorded name is the program's whatever its number now, the program's
// own random private name the proof, unless another user owns it, where
// the file system has owners (not FAT's, which shows every file as the
// mount's) and shows this user's own files as this user's: nothing the
// program makes there is another's, and such a file is that user's,
// renamed over the name (a member of a group that may write in the
// folder). Elsewhere the recorded identity decides, whoever the file
// system says owns the file (a disk mounted with one owner for every
// file; in a shared folder another user's file may be the deletion's).
// Anything else found there (another program's file renamed over the name
// while the program was killed, another user's file there, or one that took the inode
// number of one removed, a copy of the folder restored from a backup,
// whose files have other identities) cannot be told for the program's
// own: the start's sweep moves it beside the file the name was for,
// "<name>.found" (".2.found" and on where that is taken), for the user to
// see, and says what it may hold. Nothing the record does not hold is
// taken, nor moved: a private name of another user's copy, or of a copy of
// the user's with its settings elsewhere, is that copy's; nor is a living
// copy's (WriteFolderRecord.h). An older program's entries, which name no
// private names, are swept as that program swept them
// (SweepOlderProgramsFiles).

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/FileIdentity.h"

struct stat;

namespace zk_write {

// A file recorded at a private name: the file itself, in whatever state (a
// write's own, a deletion's), or the file with what it held (the file read
// that a save's exchange puts there).
struct RecordedFile {
  bool unchanged = false;
  // The inode, the time the file was made (where known), and for a file
  // recorded unchanged its size and last modification. Its device is the
  // folder's, on the volume the entry names.
  ZkFileIdentity identity;
};

// A private name as the record holds it (WriteFolderRecordForm.h).
struct PrivateName {
  std::string name;     // the private name, in its folder
  std::string forName;  // the name of the file it is for there: the write's target, the deletion's original
  // What may be found at it; none for a named temporary file recorded
  // before it is made, which is empty until its identity is recorded.
  std::vector<RecordedFile> files;
  // Where the file system names no file without replacing but through an
  // empty placeholder made at `forName` first (FAT: WritePlace.h,
  // RenameOverPlaceholder), that the write makes one there: recorded before
  // it is made, and with its identity (size 0 and its last modification,
  // unchanged) once it is (its own line: WriteFolderRecordForm.h).
  bool placeholder = false;
  RecordedFile placeholderFile;

  // Equal as the record holds them.
  bool operator==(const PrivateName& other) const;
  bool operator!=(const PrivateName& other) const { return !(*this == other); }
};

// A name for a write's file (or a deletion's) in its folder, `forName` the
// name it is for there, with the file open at `fd` recorded as the file
// itself where `fd` is an open file (-1: none yet).
PrivateName PrivateNameFor(const std::string& name, const std::string& forName, int fd);
// Records `file` at `name` too: the file as it is, or with `unchanged`
// what it holds now.
void AddRecordedFile(PrivateName& name, const ZkFileIdentity& file, bool unchanged);

// Whether `found` (what is at a private name, on the folder's device) is a
// file `name` records there. An empty file at a name recorded before its
// own file was made (a named temporary file's, made and not yet
// identified) is one: nothing of anyone's is in it.
bool IsRecordedAt(const PrivateName& name, const ZkFileIdentity& found);

// The names beside a file's name `name` that a file takes where it cannot
// have that one: "<name><ending>", "<name>.2<ending>" and on, the attempt
// numbered from 1 up to kBesideNames.
inline constexpr int kBesideNames = 100;
std::string BesideName(const std::string& name, int attempt, const char* ending);

// What came of a move of another program's file beside the file it was
// found for (SetAside).
enum class Aside : uint8_t {
  kMoved,      // it is beside the file, at a name of its own
  kTakenOver,  // another file came to the private name just before the move: it is back there
  kRefused,    // it could not be moved: errno says why (EEXIST: every such name taken)
};

// Moves another program's file found at the private name `at` in the folder
// open at `folder` (the file open at `fd` that `judged` describes, as the
// caller judged it there; `fd` -1 where the file system's numbers are the
// truth and the caller judged it by its number) beside the file of
// `forName` there, to the first free "<forName>.found" (BesideName, never
// over an earlier one), and flushes the folder: kMoved with that name in
// `as`, `confirmed` false where the folder's flush failed (a power cut may
// bring the file back at `at`). The move checks as it ends that it moved
// the file judged (MovedItsFile): another program that renamed a file of
// its own over `at` just before it (the program's own file, put back
// there) does not see that one set aside and said as another's, for it
// goes back to `at`, for the caller to judge again (kTakenOver). So does
// one whose new name the folder would not let be read back, the last
// error then ERROR_NAME_NOT_READ_BACK: what kept it at `at` is no other
// program's act, and the caller says so. An empty `forName` takes the
// private name without its first dot.
Aside SetAside(int folder, const std::string& at, int fd, const struct stat& judged, const std::string& forName,
               std::string& as, bool& confirmed);

// What the sweep of a private name came to.
struct SweptName {
  // Nothing of the program's stays at the name: what was recorded there was
  // taken, or nothing was there, or something else was (set aside, left, or
  // no regular file: nothing the program made). The name is the record's no
  // longer.
  bool done = false;
  // A file found there that is not told for the program's own: where it
  // was moved ("<name>.found"), ERROR_MOVED_NOT_FLUSHED in `notConfirmed`
  // where the disk did not confirm it (the name then stays the record's,
  // for a power cut may bring the file back); or, where it could not be
  // moved, where it stays and why (a Win32 code). Or, `own`, the program's
  // own file there that could not be removed: where it stays and why. All
  // empty where none was found.
  std::string foundAs;
  uint32_t notConfirmed = 0;
  std::string leftAt;
  uint32_t leftBecause = 0;
  bool own = false;
};

// Sweeps the recorded private name `name` in the folder open at `folder`
// (`folderPath` names it in what is said) of a copy that has ended: what
// it records there is cleared and removed, and the placeholder its write
// made at the name it is for (PrivateName::placeholder) with it, while
// that is still empty and still the one made (its recorded identity; where
// `numbersNotKept`, its size and modification alone) and the write's file
// still at its private name (once that file was renamed over it, the name
// holds the finished file); anything else there is moved aside (SetAside)
// where `setAside`, and otherwise left as it is for the start's sweep,
// which says what it does (a write's sweep cannot say it). On a file
// system whose numbers are not the truth (`numbersNotKept`,
// ZkLinksAndNumbersKept false: FAT, where a recorded identity says nothing
// once the disk was plugged back; FUSE, whose library may give a file
// linked to the sweep's own name another number; a network's), any regular
// file there is what it records: nothing else writes a file at that name
// but another user (see above), whose file is set aside.
// A file of the program's that cannot be removed is said where `setAside`
// (its name leaves the record where no later sweep could do better: the
// user may not remove it), and left for the start's sweep otherwise. The
// file read that a save's exchange of names put there (another user's
// note, say, which the user may not write) is ciphertext the save
// replaced: its name goes without its bytes being cleared.
SweptName SweepPrivateName(int folder, const std::string& folderPath, const PrivateName& name, bool setAside,
                           bool numbersNotKept);

// The sweep of a folder that an older program's entry names, as that
// program swept it: every file at a private name there of this user's, or
// whose inode is in `moved` (a deletion's), whose lock can be taken, is
// cleared and removed (one that is a finished file's second name loses
// that name alone), but those at the names in `recorded`, which entries of
// this program's hold. True while such a file is left there, not taken:
// its writer lives, it is another user's, it cannot be opened for what its
// clearing needs or its name could not be removed; or where the folder
// could not be listed. In a folder another machine may mount (a share,
// FileSystemKind.h), whose locks are not carried between machines,
// nothing proves such a file's writer ended: every one stays (true).
bool SweepOlderProgramsFiles(int folder, const std::vector<uint64_t>& moved, const std::set<std::string>& recorded);

}  // namespace zk_write
