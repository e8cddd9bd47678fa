#pragma once
// The deletion of a user's file with its text ("Delete original" after an
// encryption): see ZkFileDeletion below.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/FileIdentity.h"
#include "platform/kernel/FileIo.h"

struct stat;

// What a deletion (ZkFileDeletion::Delete) did to the file's bytes, beside
// its result.
struct ZkOverwrite {
  // The bytes from the file's start the overwrite passed: zeros now, where
  // they held data. A deletion refused once it had passed some leaves the
  // file at its name so (what the caller made of the text, its encrypted
  // file, holds them); one refused with none passed kept the file whole.
  uint64_t passed = 0;
  // Of a deletion made whole: the bytes of text the overwrite did not reach
  // (from where a disk that filled refused it on; all of them where the disk
  // failed the flush), which stay in the disk's free blocks, and why (a
  // Win32 code; 0 where none was left).
  uint64_t left = 0;
  uint32_t cause = 0;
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
// overwritten, and only this name goes.
//
// The file is opened once, with its folder, and every later step goes
// through those handles: the caller's look at the bytes (Reader), the
// overwrite (through a second descriptor of the same file, opened with
// the first), the removal of the name. A deletion is refused, nothing done,
// where it could not be made whole: the name cannot be removed (a folder
// without write permission or append-only, a sticky folder of another's
// file, a read-only file system, a file append-only or immutable, a file
// mounted at the name) or the only name's file cannot be overwritten (a
// read-only file: no write permission bit, as DeleteFileA refuses it; one
// this process may not write). Failures set the last error: as
// ZkNamesUnchanged sets it, or ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT (a
// read-only file system), ERROR_SHARING_VIOLATION (a mount) or the
// system's reason.
//
// Once the overwrite has begun it is the deletion's to finish: a file left
// partly zeros at its name would be no original kept. Each piece is looked
// at just before its zeros (it must still hold the text the caller
// checked), and once they are flushed the file is read back: zeros where
// they went, the text the caller checked where they could not, its size
// as it was, and its name still its own. Anything else is another
// program's write, not in what the caller made of the text: the name
// stays, with what is there, and the deletion fails (ERROR_FILE_CHANGED).
// An overwrite refused by the disk (full part-way, or failing the flush)
// ends there, and the name goes all the same; what was not overwritten is
// said (ZkOverwrite). Refused before its first byte, it begins nothing. A
// write that lands in the instant between a piece's look and its zeros,
// or between the last look and the removal of the name, is not seen.
class ZkFileDeletion {
 public:
  // The pieces in which the overwrite looks at the file (ZkCheckedText).
  static constexpr size_t kPiece = size_t{1} << 20;

  ZkFileDeletion() = default;
  ~ZkFileDeletion() { Close(); }
  ZkFileDeletion(const ZkFileDeletion&) = delete;
  ZkFileDeletion& operator=(const ZkFileDeletion&) = delete;

  // Whether the deletion of `path`, as the file `read` describes, could be
  // made whole now (the checks of Open, nothing opened): for the question
  // before it, which a deletion that cannot happen does not ask.
  [[nodiscard]] static bool Possible(const std::string& path, const ZkFileIdentity& read);
  // Opens the file `path` names, and its folder, while the deletion is
  // Possible and the file opened is the one `read` describes: kOk, or a
  // failure with the last error set.
  ZkFileResult Open(const std::string& path, const ZkFileIdentity& read);
  // The open file from its start, for what the caller checks of its bytes
  // before they go.
  ZkFileReader& Reader() { return m_Reader; }
  // The deletion, while the name still names the unchanged file and the
  // deletion is still Possible: the bytes overwritten and flushed where the
  // name is the file's only one, each piece while `holdsCheckedText`
  // says it holds what the caller checked, then the name removed (see above). `overwrite` says what became
  // of the bytes. After any result the file is closed.
  ZkFileResult Delete(const ZkCheckedText& holdsCheckedText, ZkOverwrite& overwrite);

 private:
  // Opens the folder of `path` and looks at the name there: the file's
  // status in `file` while the deletion is Possible; kOk or a failure with
  // the last error set (the folder stays open either way).
  ZkFileResult Look(const std::string& path, const ZkFileIdentity& read, struct stat& file);
  // The overwrite of the only name's file of `size` bytes, flushed and read
  // back (see above): ERROR_SUCCESS, with what it could not overwrite in
  // `overwrite`, or why the name must stay.
  uint32_t Overwrite(uint64_t size, const ZkCheckedText& holdsCheckedText, ZkOverwrite& overwrite);
  ZkFileResult Refuse(uint32_t error);
  void Close();

  ZkFileReader m_Reader;  // holds the file's descriptor for reading
  int m_Writer = -1;      // and, where the name is its only one, for the overwrite
  int m_Folder = -1;
  std::string m_Name;
  ZkFileIdentity m_Read;
};
