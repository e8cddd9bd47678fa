#pragma once
// Whole-file reading and writing for code above the platform layer.
//
// A read opens the file once, asks the caller for a buffer of the file's size
// and fills it completely, so a file that changes size meanwhile is an error
// rather than silently short data. A write goes to an unnamed file in the
// target's folder (mode 0600) that receives its name only after every byte
// was written and flushed, so a failure never leaves a half-written file in
// place of a good one, and a process killed meanwhile leaves nothing behind.
// A write that ends without its name overwrites what it wrote with zeros, on
// the disk, before the file goes, as the sweep of a dead writer's file does
// (ZkSweepAbandonedWrites): the freed blocks keep nothing of it, where the
// file system writes in place. Both clear only a file that no name but its
// temporary one reaches: a naming call that answered a failure but took
// effect (over a network file system a lost reply makes the call's retry
// answer EEXIST, or the client EIO) gave the file its name, and the write is
// done.
//
// A write opens its target's folder once, as it begins, and takes every
// later step relative to that handle (the temporary file, the looks at what
// is at the name, the naming, the sweep, the clearing): a folder of the path
// renamed away and replaced meanwhile, by a symbolic link to another folder
// above all, cannot send the file elsewhere. The file lands in the folder
// the path led to when the write began, or nowhere. Once the file has its
// name the folder is flushed too, so that the name is as durable as the
// data; a flush that fails, of the file or of its folder, fails the write.
//
// A write from its folder to its name (the folder opened and swept, the
// file the bytes go into, the naming, or the dropping of a file that gets no
// name) is the write place's part (WritePlace.h); the writers here put the
// bytes in and flush them.
//
// Failures set the last error (GetLastError) to the Win32 code of the cause.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/FileIdentity.h"

namespace zk_write {
struct WritePlace;
class WrittenDigest;
}  // namespace zk_write

// Every result is looked at: a call whose result is dropped does not compile
// quietly.
enum class [[nodiscard]] ZkFileResult : int32_t {
  kOk = 0,
  kNotFound,     // the file (or its folder) does not exist
  kReadError,    // could not open or read, or not a regular file
  kRefused,      // the caller's buffer request declined the size
  kExists,       // the target exists and replacing was not allowed
  kWriteError,   // could not create, write, flush or rename
};

// Asked once with the file's size; returns a buffer of at least that many
// bytes, or null to decline (too large, no memory).
using ZkBufferRequest = std::function<uint8_t*(uint64_t size)>;

// Reads the whole file at `path` into the buffer that `request` supplies.
// `size` receives the file's size (also when the request declines). Only a
// regular file is read: a folder, a FIFO, a device or a socket is refused
// (kReadError) without waiting on it. A file written meanwhile, in place
// and its size kept too, is refused (kReadError, ERROR_FILE_INVALID): what
// was read is no one version of it.
ZkFileResult ZkReadWholeFile(const std::string& path, const ZkBufferRequest& request, uint64_t& size);

// A regular file read in pieces, for files too large to hold whole. Reads go
// through the installed file calls (Files.h), so a test can break them.
class ZkFileReader {
 public:
  ZkFileReader() = default;
  ~ZkFileReader();
  ZkFileReader(const ZkFileReader&) = delete;
  ZkFileReader& operator=(const ZkFileReader&) = delete;

  // Opens `path` as ZkReadWholeFile does (regular files only, never waiting)
  // and gives its size.
  ZkFileResult Open(const std::string& path, uint64_t& size);
  // The identity of the file as it was opened (FileIdentity.h): what an
  // action on the file after the read compares its name with.
  const ZkFileIdentity& Identity() const { return m_Identity; }
  // Reads exactly `size` bytes at the current position; a file that ends
  // first is an error (kReadError), never short data.
  ZkFileResult Read(void* buffer, size_t size);
  // Reads exactly `size` bytes at `offset` without moving the position.
  ZkFileResult ReadAt(uint64_t offset, void* buffer, size_t size);
  // kOk when the position is the end of the file and the file is as it was
  // opened: one that grew, or was written in place with its size kept (its
  // times changed), while it was read was not read whole as one version
  // (kReadError, ERROR_FILE_INVALID).
  ZkFileResult ExpectEnd();

 private:
  // Reads the file a deletion holds open (FileDeletion.h).
  friend class ZkFileDeletion;

  int m_Fd = -1;
  ZkFileIdentity m_Identity;
};

// What a write's bytes are, for what a writer killed before its file has
// its name leaves under a temporary name (WriteFolderRecord.h): only
// plaintext must have that name recorded for the start's sweep before it
// is made.
enum class ZkWriteHolds : int32_t { kPlaintext, kCiphertext };

// A new file written in pieces: an unnamed file (mode 0600) in the target's
// folder that receives its name only by Commit, after every byte was written
// and flushed. A failure, Abandon, the destructor or a killed process leaves
// nothing at the name and no temporary file (but where the file system has
// no unnamed files and the process is killed: then its named temporary file
// stays until a later write into the folder, or the program's next start,
// sweeps it, as ZkSweepAbandonedWrites says). Every way but the killed
// process clears what was written to the disk first. Unless opened to
// replace, an existing name, a link too, is never replaced (but in the
// window that ZkRenameNoReplace leaves on some file systems). Writes go
// through the installed file calls (Files.h).
//
// A large file is flushed to the disk behind the writer, on a thread of its
// own, as it grows: a disk whose flush costs in proportion to what it holds
// unflushed (a virtual machine's disk above all) would otherwise keep Commit
// waiting for the whole file at the end. A failed flush fails the Commit.
// What a flush made durable leaves the page cache: a file being written
// holds in memory what was written since the last flush, not its whole size.
class ZkNewFile {
 public:
  ZkNewFile();
  ~ZkNewFile();
  ZkNewFile(const ZkNewFile&) = delete;
  ZkNewFile& operator=(const ZkNewFile&) = delete;

  // kExists when something is at `path` already (the folder is swept of dead
  // writers' files all the same). With `replace`, what is at
  // `path` is replaced by Commit, as ZkWriteFileReplacing replaces it
  // (following links, and refusing what is no regular file); until then it
  // stays as it was. `holds` says what the bytes are: decrypted content
  // (plaintext) may be left by a writer killed before the file has its name
  // (at a named temporary file, or at the temporary name on the way of a
  // replacing Commit), so that name is recorded first (WriteFolderRecord.h)
  // for a later start to sweep, or the write fails; ciphertext's names are
  // recorded where the record takes them, and made all the same where it
  // does not.
  ZkFileResult Open(const std::string& path, bool replace = false, ZkWriteHolds holds = ZkWriteHolds::kPlaintext);
  ZkFileResult Write(const void* data, uint64_t size);
  // Flushes what was written to the disk, without naming it yet: the
  // caller may still abandon the file once it is flushed, which a flush
  // that takes long calls for (a stop asked for meanwhile). A failure
  // abandons the file (kWriteError).
  ZkFileResult Flush();
  // Flushes (where Flush has not, since the last write) and names the
  // file; kExists when the name was taken meanwhile (the file is then
  // abandoned). After any result the writer is closed.
  // `written`, when given, receives the identity of the file as named
  // (unknown on failure): what a step that relies on it afterwards (the
  // deletion of what it was made from) compares its name with.
  ZkFileResult Commit(ZkFileIdentity* written = nullptr);
  // Drops what was written, overwritten with zeros and flushed. Harmless
  // when nothing is open. It takes as long as the disk takes to write that
  // many bytes: 1.1-1.2 s a GiB on a virtual machine's disk (the
  // benchmark AbandonedWriteIsCleared), far longer on a slow USB stick.
  void Abandon();

 private:
  class FlushBehind;
  // Asks for a flush once enough was written since the last one asked.
  void FlushBehindWhenDue();
  // Ends the flushing behind the writer; the errno of a flush that failed,
  // 0 when none did.
  int StopFlushing();

  // Where the file is written, as the write place's calls take it.
  zk_write::WritePlace Place() const;
  // Closes the folder the file is written into, errno kept.
  void CloseFolder();

  int m_Fd = -1;
  int m_Folder = -1;        // the target's folder, open from Open on (see below)
  std::string m_Path;
  std::string m_Name;       // the target's name in that folder
  std::string m_Temporary;  // the named temporary file's name there, where there is one
  uint64_t m_Size = 0;      // the bytes written so far
  uint64_t m_FlushAsked = 0;  // m_Size when the last flush was asked for
  bool m_Replace = false;
  ZkWriteHolds m_Holds = ZkWriteHolds::kPlaintext;
  bool m_Flushed = false;   // Flush made everything written durable
  std::unique_ptr<FlushBehind> m_Flusher;  // started once the file is large
  // What was written, where the folder's numbers are not the truth: what
  // the check of its naming reads the name against.
  std::unique_ptr<zk_write::WrittenDigest> m_Written;
};

// What a replacing write does with a symbolic link at its name.
enum class ZkLinkAtName : int32_t {
  kFollow,   // the link stays; the file at the end of its chain is replaced
             // (created when the chain ends at no file)
  kReplace,  // the link itself is replaced; what it points to is left alone
};

// Writes `size` bytes as the file at `path` through an unnamed file, swept
// folder first (ZkSweepAbandonedWrites), whatever comes of it. With
// `replace` false an existing file at `path` (a link too) is never replaced
// (kExists), even when it appears while the data is being written (but in
// the window that ZkRenameNoReplace leaves on some file systems). A
// replacing write names the finished file with a temporary name and renames
// that over the old file, in the folder of the file it replaces, under the
// lock of the name that every copy of the program of the user takes
// (NameLock.h): one that another copy keeps for as long as a wait lasts
// fails the write (ERROR_LOCK_VIOLATION), which renames nothing. What it
// replaces must be a regular file (or, with ZkLinkAtName::kReplace, a link):
// a FIFO, a socket or a device there is refused (kWriteError,
// ERROR_BAD_FILE_TYPE, "Not a regular file") and stays, looked at before the
// write and again just before the rename; a folder the rename refuses. Where
// the file system has no unnamed files (O_TMPFILE), a named temporary file
// takes its place. What it writes is the program's own data (the settings,
// a script) or an encrypted file: a write killed before its file has its
// name (a named temporary file, or the temporary name on its way over an
// old file) leaves nothing decrypted there, so its name is recorded for the
// sweep where the record takes it, and made all the same where it does
// not (the settings folder read-only, another copy keeping the record's
// lock past a wait), where no sweep takes it. Decrypted content
// goes through ZkNewFile.
ZkFileResult ZkWriteFileReplacing(const std::string& path, const void* data, uint64_t size, bool replace,
                                  ZkLinkAtName links = ZkLinkAtName::kFollow);

// The save over a file the caller read: a write as ZkWriteFileReplacing's
// with links followed, that replaces only the file `expected` describes,
// unchanged (ZkNamesUnchanged, at the end of the chain of links), looked at
// before the write and again just before the rename; another file or
// another state there stays, and the write fails (kWriteError,
// ERROR_FILE_CHANGED). Nothing there any more is nothing lost: the file is
// written anew. With `expected` unknown (nothing was there) nothing may be
// at the name (kExists), as a write that does not replace. The new file
// keeps the replaced file's permission bits and group (its owner too, for
// root): a file shared with a group stays shared; a group the writer is not
// in cannot be kept, and then neither are the group's permissions. Other
// names (hard links) of the replaced file keep it as it was: the caller
// reads them from `expected.links`. `written`, when given, receives the
// identity of the file written, as named (unknown on failure): what the
// next save over it expects. A save whose folder's flush failed after its
// file replaced the old one fails too (ERROR_NAMED_NOT_FLUSHED), but the
// new file is at its name and the old one gone: `written` names it. The
// look just before the rename stands under the lock of the name
// (NameLock.h), and the rename, where the file system can, exchanges the
// two names and looks at what it replaced (WritePlace.h, RenameOver); a
// lock another kept fails the save (ERROR_LOCK_VIOLATION), and so does a
// wait for it cancelled (ERROR_CANCELLED). What it writes is an encrypted
// file, whose names are recorded as ZkWriteFileReplacing says, the file
// read with them as the exchange puts it at the private name.
ZkFileResult ZkWriteFileOver(const std::string& path, const void* data, uint64_t size,
                             const ZkFileIdentity& expected, ZkFileIdentity* written = nullptr);

// Where the file system has no unnamed files (or /proc is missing), a write
// goes through a named temporary file, ".zk-write-" and more, which a killed
// writer leaves with what it had written; a replacing write gives its file
// such a name on its way over the old one, and a deletion moves the file it
// deletes to one. Each such name is recorded with what it holds, by
// identity, before it is made (WriteFolderRecord.h, PrivateName.h). Every
// write into a folder first sweeps it: what the record holds at each name
// there of a copy of the program that has ended is overwritten with zeros,
// flushed and removed (a finished file's second name loses that name
// alone); anything else is left for the program's next start, which sweeps
// every folder the record holds and sets aside, at a name the user sees,
// what another program put there. True while something of the program's
// is left there, not taken: its copy runs, it cannot be opened for what
// its clearing needs or its name could not be removed.
bool ZkSweepAbandonedWrites(const std::string& folder);

// For tests: false makes writes take the named temporary file, as on a file
// system without unnamed files. Returns the previous setting.
bool ZkSetAnonymousWrites(bool on);

// True when something exists at `path`, after the folder of `path` was
// swept of what killed writers left (ZkSweepAbandonedWrites): a write refused because its name is taken
// still sweeps, as every write does.
[[nodiscard]] bool ZkNameTaken(const std::string& path);

// Renames `from` to `to` without replacing an existing `to`: renameat2 with
// RENAME_NOREPLACE; on file systems without it a hard link (which fails on
// an existing name just the same) and the old name removed; on file systems
// without hard links either (FAT, several FUSE and network file systems),
// for a regular file, an empty placeholder created at `to` (O_EXCL), which a
// plain rename replaces once it is found unchanged. A process killed
// between the two leaves that empty file at `to`: a write (ZkNewFile)
// records it before it is made, and the sweep removes it while it is still
// empty and the one made (PrivateName.h); this call records nothing. That last way leaves a
// window two system calls wide (the look at the placeholder, the rename): a
// file another program puts at `to` just then is replaced, where it does
// not create it with O_EXCL (which the placeholder refuses) but renames it
// there or first removes the placeholder. A call that answered a failure but
// took effect (`to` names what `from` named) counts as done. False with
// errno set on failure (EEXIST when `to` exists or the placeholder changed,
// EXDEV across file systems, EOPNOTSUPP when the file system refuses every
// way, EWOULDBLOCK when another kept the lock of the look and the rename
// over the placeholder, ECANCELED when its wait was cancelled: NameLock.h).
// The calls go through the installed file calls (Files.h).
[[nodiscard]] bool ZkRenameNoReplace(const std::string& from, const std::string& to);

// The Win32 code for the errno of a failed ZkRenameNoReplace to `path`:
// ERROR_CANNOT_MAKE ("The file system cannot give the file its name without
// replacing") when every way was refused, ERROR_LOCK_VIOLATION when the
// lock was kept, as ZkPathError says otherwise.
uint32_t ZkNamingError(int errnoValue, const std::string& path);

// True when something (a file, a folder) exists at `path`.
[[nodiscard]] bool ZkPathExists(const std::string& path);
