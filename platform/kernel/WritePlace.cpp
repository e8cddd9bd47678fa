#include "platform/kernel/WritePlace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mbedtls/md.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileSystemKind.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderProbe.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/PrivateName.h"
#include "platform/kernel/Random.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/win32/Kernel32.h"

namespace {

// True when `name` in the folder open at `folder` is taken, by anything.
bool TakenIn(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// A descriptor of its own, opened for reading, of the file open at `fd`
// (`file` describes it); -1 where none can be had (no /proc, a file with
// no name left where its file system opens by name). The caller's may be
// open for writing alone, and so may what a file system's server holds
// behind it: a FUSE server that opens the files it creates write-only
// answers a read through the writer's descriptor short past what the
// kernel kept of it.
int OpenedForReading(int fd, const struct stat& file) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int reader = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (reader < 0) return -1;
  struct stat opened {};
  if (::fstat(reader, &opened) != 0 || opened.st_dev != file.st_dev || opened.st_ino != file.st_ino) {
    ::close(reader);
    return -1;
  }
  return reader;
}

// What the content of `name` in the folder open at `folder` tells of
// whether it is the file open at `fd` (`file` describes it): the two read
// side by side, a piece at a time, the file through a descriptor of its
// own opened for reading where one can be had (OpenedForReading).
zk_write::Told ContentAt(int folder, const std::string& name, int fd, const struct stat& file) {
  const uint64_t size = static_cast<uint64_t>(file.st_size);
  zk_write::NameContent at(folder, name, size);
  if (!at.Alike()) return at.Verdict();
  const zk_write::ScopedFd reader(OpenedForReading(fd, file));
  const int from = reader.Get() >= 0 ? reader.Get() : fd;
  // Cleared once compared: it may hold decrypted text.
  ZkCleared<std::vector<uint8_t>> piece(zk_write::NameContent::kPiece);
  std::vector<uint8_t>& mine = piece.Get();
  for (uint64_t offset = 0; at.Alike() && offset < size;) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(mine.size(), size - offset));
    if (::pread(from, mine.data(), length, static_cast<off_t>(offset)) != static_cast<ssize_t>(length)) {
      return zk_write::Told::kUnknown;
    }
    at.Compare(offset, mine.data(), length);
    offset += length;
  }
  return at.Verdict();
}

// A call that gives a file its name can take effect and still answer a
// failure: over a network file system a reply that was lost makes the client
// send the call again, and the second answers EEXIST (or the client EIO) for
// what the first did. Such a call is done when `to` names the file `file`
// describes (as it was before the call); a name `from` that still names it
// goes then, as the move would have taken it. Both names are in the folder
// open at `folder`. False with errno kept otherwise.
bool TookEffect(const struct stat& file, int folder, const std::string& from, const std::string& to) {
  const int cause = errno;
  if (!zk_write::SameNumberAt(folder, to, file)) {
    errno = cause;
    return false;
  }
  if (!from.empty() && zk_write::SameNumberAt(folder, from, file)) ::unlinkat(folder, from.c_str(), 0);
  return true;
}

// Gives the anonymous file open at `fd` (`file` describes it) the name
// `name` in the folder open at `folder`; fails with EEXIST when the name is
// taken, whatever is there, but by this file (TookEffect).
bool LinkAnonymous(int fd, const struct stat& file, int folder, const std::string& name) {
  return ZkGetFileCalls().LinkUnnamed(fd, folder, name) == 0 || TookEffect(file, folder, std::string(), name);
}

// Puts the private name `name` that a write to `place` is to make, which a
// killed writer leaves behind, into the record of write folders
// (WriteFolderRecord.h) before that name is made, or in again with what it
// holds now. False with the record's reason set where the name must not be
// made: a write whose bytes must be swept that could not record it, or a
// wait for the record's lock that was cancelled. Any other write goes on
// where the record did not take the name (what it leaves there is nothing
// decrypted, and no sweep takes it), `recorded` false.
bool RecordBeforeNaming(const zk_write::WritePlace& place, const zk_write::PrivateName& name, bool& recorded) {
  const DWORD before = GetLastError();
  recorded = zk_write::RecordWriteFolder(place.folder, zk_write::FolderOf(place.path), name);
  if (recorded) return true;
  if (place.swept || GetLastError() == ERROR_CANCELLED) return false;
  SetLastError(before);
  return true;
}

// True when `name` in the folder open at `folder` names, unfollowed, the
// empty file `placeholder` was.
bool StillPlaceholder(int folder, const std::string& name, const struct stat& placeholder) {
  struct stat now {};
  return ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == placeholder.st_dev &&
         now.st_ino == placeholder.st_ino && S_ISREG(now.st_mode) && now.st_size == 0;
}

// The last way to name the regular file `from` (`source` describes it) as
// `to`, both in the folder open at `folder`, without replacing, where the
// file system has neither RENAME_NOREPLACE nor hard links: an empty file
// created at `to` with O_EXCL holds the name, and a plain rename moves
// `from` over it once it is found unchanged. Something else at `to`, or a
// placeholder changed meanwhile, is refused (EEXIST) and left alone. A file
// system that refuses the rename too, or a `from` that is no regular file,
// fails with EOPNOTSUPP: no way is left.
bool RenameOverPlaceholder(const struct stat& source, int folder, const std::string& from, const std::string& to,
                           const zk_write::PlaceholderRecord& record) {
  if (!S_ISREG(source.st_mode)) {
    errno = EOPNOTSUPP;
    return false;
  }
  // A kill between the placeholder and the rename leaves it at the name:
  // recorded first, for the sweep.
  if (record && !record(nullptr)) {
    errno = ENOLCK;
    return false;
  }
  ZkFileCalls& calls = ZkGetFileCalls();
  struct stat placeholder {};
  {
    zk_write::ScopedFd fd(calls.CreatePlaceholder(folder, to, ZkPlaceholderMark(from)));
    if (fd.Get() < 0) return false;
    if (::fstat(fd.Get(), &placeholder) != 0) {
      const int cause = errno;
      ::unlinkat(folder, to.c_str(), 0);
      errno = cause;
      return false;
    }
    if (record) record(&placeholder);
  }
  // Just before the move: another file at the name now is not replaced. The
  // look and the move stand alone among the copies of the program, whose
  // renames over the name take the same lock (RenameOver).
  int cause = 0;
  {
    const bool paths = folder == AT_FDCWD;
    const zk_write::ScopedFd opened(paths ? zk_write::OpenWriteFolder(zk_write::FolderOf(to)) : -1);
    const ZkNameLock alone(paths ? opened.Get() : folder, paths ? zk_write::NameOf(to) : to);
    const uint32_t refusal = ZkLockRefusal(alone.Outcome());
    if (refusal == 0 && !StillPlaceholder(folder, to, placeholder)) {
      errno = EEXIST;
      return false;
    }
    if (refusal == 0 && (calls.Rename(folder, from, to) == 0 || TookEffect(source, folder, from, to))) return true;
    cause = refusal == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : refusal == ERROR_CANCELLED ? ECANCELED : errno;
  }
  if (StillPlaceholder(folder, to, placeholder)) ::unlinkat(folder, to.c_str(), 0);
  const bool refused = cause == EINVAL || cause == EPERM || cause == ENOSYS || cause == EOPNOTSUPP;
  errno = refused ? EOPNOTSUPP : cause;
  return false;
}

// True when `name` in the folder open at `folder` names the file `read`
// describes with what it held as it was read (ZkSameContent: a rename
// changes its status change time, so that takes no part).
bool NamesTheFileRead(int folder, const std::string& name, const ZkFileIdentity& read) {
  return ZkSameContent(read, ZkIdentityIn(folder, name));
}

// Whether the write's file open at `fd`, in the folder open at `folder`,
// has no name left just before the step that names it from its private
// name: another program renamed a file of its own over that name (as the
// file was written, or as it was linked there). The step would name that
// one (which the check after it, NamedOwnFile, would undo); nothing is
// named, the last error set.
bool LostItsName(int fd, int folder) {
  uint64_t links = 1;
  if (!zk_write::FreshLinkCount(fd, folder, links) || links != 0) return false;
  SetLastError(ERROR_NAME_TAKEN_OVER);
  return true;
}

// Whether the step `how` that gave the write's file open at `fd` (`file`
// describes it) the place's name, from its private name `temp`, named that
// file as it ended (zk_write::MovedItsFile: the name is seen to hold it).
// Where it named another program's file, renamed over `temp` as the file
// was written or just before the step, or where what the name holds could
// not be read, that file goes back there, for the sweep to judge (the
// record keeps `temp`, as it is not seen gone), the file written is
// cleared (but on FAT, where a write through a descriptor opened before a
// move is lost), and the write fails (MovedItsFile's reason). Where the
// step replaced a file and the name could not be read back, the file
// written stays at the name, uncleared, and the write fails unconfirmed
// (ERROR_NAMED_NOT_READ_BACK). The caller holds the name's lock where the
// step replaced a file.
ZkFileResult NamedOwnFile(int fd, const struct stat& file, const std::string& temp, const zk_write::WritePlace& place,
                          zk_write::NamingStep how) {
  // The reason MovedItsFile set stands: the clearing sets none. A file left
  // at the name it replaced, unconfirmed, is not cleared. What the write
  // digested is read at the name alone, where it did.
  const zk_write::Told told = place.written != nullptr
                                  ? zk_write::WrittenAt(place.folder, place.name, *place.written)
                                  : zk_write::HoldingAt(place.folder, place.name, fd, file);
  if (zk_write::MovedItsFileAsTold(told, place.folder, temp, place.name, how)) return ZkFileResult::kOk;
  if (GetLastError() == ERROR_NAMED_NOT_READ_BACK) return ZkFileResult::kWriteError;
  struct stat now {};
  const bool away = ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && !zk_write::SameNumberAt(place.folder, temp, now);
  if (away && !ZkFilesNumberedAfresh(place.folder) && (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY) {
    static_cast<void>(zk_write::ClearToTheDisk(fd, static_cast<uint64_t>(now.st_size)));
  }
  return ZkFileResult::kWriteError;
}

// How the exchange of a save's names ended (ExchangeOver).
enum class Exchanged : uint8_t {
  kNotMade,   // the file system exchanges no names, or nothing is at the name any more: the caller renames
  kReplaced,  // the new file has the name, and the file read is gone
  kChanged,   // another file was at the name: it has it again, and the new file its temporary name
  kTakenOver,  // another file was at the temporary name: undone, the last error set (NamedOwnFile)
  kFailed,    // errno set; the exchange may not have been undone
};

// The save over the file read (`expected`) through an exchange of the two
// names (RENAME_EXCHANGE) where the file system can: what the save
// replaced is then seen after the fact, not only looked at just before. A
// copy that takes another lock of the name (NameLock.h: another user's, or
// one that keeps its settings elsewhere) may rename its own save over the
// name between this one's look and its rename; that save then comes out at
// the temporary name, and goes back to the name. Only the file read loses
// its name.
Exchanged ExchangeOver(int fd, const struct stat& file, const std::string& temp, const zk_write::WritePlace& place,
                       const ZkFileIdentity& expected) {
  ZkFileCalls& calls = ZkGetFileCalls();
  if (calls.Exchange(place.folder, temp, place.name) != 0) {
    const bool none = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOENT;
    return none ? Exchanged::kNotMade : Exchanged::kFailed;
  }
  // The new file at the name first: what the exchange put at the temporary
  // name is the file read only where it took the new file from there.
  if (NamedOwnFile(fd, file, temp, place, zk_write::NamingStep::kExchanged) != ZkFileResult::kOk) {
    return Exchanged::kTakenOver;
  }
  if (NamesTheFileRead(place.folder, temp, expected)) {
    ::unlinkat(place.folder, temp.c_str(), 0);
    return Exchanged::kReplaced;
  }
  // Another's: back to its name, by a second exchange, or else by a rename
  // over the new file (which its writer drops).
  if (calls.Exchange(place.folder, temp, place.name) == 0 || calls.Rename(place.folder, temp, place.name) == 0) {
    return Exchanged::kChanged;
  }
  return Exchanged::kFailed;
}

}  // namespace

namespace zk_write {

ZkFileResult Fail(ZkFileResult result, int errnoValue) {
  ZkSetLastErrorFromErrno(errnoValue);
  return result;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FollowLinks(const std::string& path, std::string& end) {
  end = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(end.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlink(end.c_str(), target.data(), target.size());
    if (length < 0) return true;  // gone meanwhile: the write reports what it finds
    if (static_cast<size_t>(length) >= target.size()) continue;  // grew meanwhile: read it again
    const std::string next(target.data(), static_cast<size_t>(length));
    end = !next.empty() && next[0] == '/' ? next : FolderOf(end) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

int OpenWriteFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool FlushFolder(int folder) {
  if (ZkGetFileCalls().Sync(folder) == 0) return true;
  // A bare handle (O_PATH) cannot be flushed, and some file systems flush
  // no folders: nothing failed there.
  return errno == EBADF || errno == EINVAL;
}

bool FlushFolderAt(const std::string& folder) {
  const ScopedFd handle(OpenWriteFolder(folder));
  return handle.Get() >= 0 && FlushFolder(handle.Get());
}

std::string TemporaryName() {
  static std::atomic<uint64_t> counter{0};
  uint32_t noise = 0;
  // A source that fails leaves zeros: the count still makes the name new.
  static_cast<void>(ZkRandomBytes(&noise, sizeof noise));
  char text[80];
  std::snprintf(text, sizeof text, "%s%ld-%llu-%08x", kTemporaryPrefix, static_cast<long>(::getpid()),
                static_cast<unsigned long long>(++counter), noise);
  return text;
}

bool SameNumberAt(int folder, const std::string& name, const struct stat& file) {
  struct stat named {};
  return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == file.st_dev &&
         named.st_ino == file.st_ino;
}

Told HoldingAt(int folder, const std::string& name, int fd, const struct stat& file) {
  if (fd >= 0 && !ZkLinksAndNumbersKept(folder)) return ContentAt(folder, name, fd, file);
  return SameNumberAt(folder, name, file) ? Told::kSame : Told::kOther;
}

namespace {

// The key of this process's digests of what its writes wrote, put before
// the bytes of each.
const unsigned char* WrittenKey() {
  static unsigned char key[32];
  static const bool made = ZkRandomBytes(key, sizeof key);
  static_cast<void>(made);
  return key;
}

}  // namespace

WrittenDigest::WrittenDigest() {
  auto* context = new mbedtls_md_context_t;
  mbedtls_md_init(context);
  m_Context = context;
  const mbedtls_md_info_t* sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
  m_Failed = sha256 == nullptr || mbedtls_md_setup(context, sha256, 0) != 0 || mbedtls_md_starts(context) != 0 ||
             mbedtls_md_update(context, WrittenKey(), 32) != 0;
}

WrittenDigest::~WrittenDigest() {
  auto* context = static_cast<mbedtls_md_context_t*>(m_Context);
  mbedtls_md_free(context);
  delete context;
}

void WrittenDigest::Take(const void* bytes, size_t size) {
  m_Size += size;
  if (m_Failed || size == 0) return;
  auto* context = static_cast<mbedtls_md_context_t*>(m_Context);
  m_Failed = mbedtls_md_update(context, static_cast<const unsigned char*>(bytes), size) != 0;
}

bool WrittenDigest::SameAs(const WrittenDigest& other) const {
  if (m_Failed || other.m_Failed || m_Size != other.m_Size) return false;
  // Each finished on a copy: both may take more, or be compared again.
  unsigned char digests[2][32];
  const WrittenDigest* both[2] = {this, &other};
  for (int at = 0; at < 2; ++at) {
    mbedtls_md_context_t copy;
    mbedtls_md_init(&copy);
    const auto* from = static_cast<const mbedtls_md_context_t*>(both[at]->m_Context);
    const bool finished = mbedtls_md_setup(&copy, mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), 0) == 0 &&
                          mbedtls_md_clone(&copy, from) == 0 && mbedtls_md_finish(&copy, digests[at]) == 0;
    mbedtls_md_free(&copy);
    if (!finished) return false;
  }
  return std::memcmp(digests[0], digests[1], sizeof digests[0]) == 0;
}

Told WrittenAt(int folder, const std::string& name, const WrittenDigest& written) {
  const uint64_t size = written.Size();
  NameContent at(folder, name, size);
  WrittenDigest read;
  ZkCleared<std::vector<uint8_t>> piece(NameContent::kPiece);
  const NameContent::PieceHeld take = [&read](uint64_t, const uint8_t* bytes, size_t length) {
    read.Take(bytes, length);
    return true;
  };
  const Told told = at.JudgeWhole(NameContent::kPiece, piece.Get().data(), take);
  if (told != Told::kSame) return told;
  return read.SameAs(written) ? Told::kSame : Told::kOther;
}

NameContent::NameContent(int folder, const std::string& name, uint64_t size) : m_Size(size) {
  struct stat other {};
  if (::fstatat(folder, name.c_str(), &other, AT_SYMLINK_NOFOLLOW) != 0) {
    m_Told = errno == ENOENT ? Told::kOther : Told::kUnknown;
    return;
  }
  if (!S_ISREG(other.st_mode) || static_cast<uint64_t>(other.st_size) != size) {
    m_Told = Told::kOther;
    return;
  }
  m_Fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (m_Fd < 0) m_Told = errno == ENOENT ? Told::kOther : Told::kUnknown;
}

NameContent::~NameContent() {
  if (m_Fd >= 0) ::close(m_Fd);
}

bool NameContent::ReadPiece(uint64_t offset, uint8_t* into, size_t length) {
  if (!Alike()) return false;
  if (offset != m_Compared ||
      ::pread(m_Fd, into, length, static_cast<off_t>(offset)) != static_cast<ssize_t>(length)) {
    m_Told = Told::kUnknown;
    return false;
  }
  m_Compared += length;
  return true;
}

void NameContent::Compare(uint64_t offset, const uint8_t* bytes, size_t length) {
  std::vector<uint8_t>& theirs = m_Piece.Get();
  if (theirs.size() < length) theirs.resize(length);
  if (ReadPiece(offset, theirs.data(), length) && std::memcmp(theirs.data(), bytes, length) != 0) {
    m_Told = Told::kOther;
  }
}

void NameContent::Judge(uint64_t offset, uint8_t* into, size_t length, const PieceHeld& held) {
  if (ReadPiece(offset, into, length) && !held(offset, into, length)) m_Told = Told::kOther;
}

Told NameContent::JudgeWhole(size_t piece, uint8_t* into, const PieceHeld& held) {
  for (uint64_t offset = 0; Alike() && offset < m_Size; offset += piece) {
    Judge(offset, into, static_cast<size_t>(std::min<uint64_t>(piece, m_Size - offset)), held);
  }
  return Verdict();
}

Told NameContent::Verdict() const {
  return Alike() && m_Compared != m_Size ? Told::kUnknown : m_Told;
}

bool MovedItsFile(int folder, const std::string& from, const std::string& to, int fd, const struct stat& file,
                  NamingStep how) {
  return MovedItsFileAsTold(HoldingAt(folder, to, fd, file), folder, from, to, how);
}

bool MovedItsFileAsTold(Told told, int folder, const std::string& from, const std::string& to, NamingStep how) {
  if (told == Told::kSame) return true;
  if (told == Told::kUnknown && how == NamingStep::kReplaced) {
    SetLastError(ERROR_NAMED_NOT_READ_BACK);
    return false;
  }
  if (how == NamingStep::kExchanged) {
    static_cast<void>(ZkGetFileCalls().Exchange(folder, from, to));
  } else {
    static_cast<void>(RenameNoReplaceIn(folder, to, from));
  }
  SetLastError(told == Told::kUnknown ? ERROR_NAME_NOT_READ_BACK : ERROR_NAME_TAKEN_OVER);
  return false;
}

bool HasNoOtherName(int fd, const struct stat& file, int folder, const std::string& temporary,
                    const std::string& forName) {
  if (!forName.empty() && forName != temporary &&
      (SameNumberAt(folder, forName, file) ||
       (!ZkLinksAndNumbersKept(folder) && HoldingAt(folder, forName, fd, file) != Told::kOther))) {
    return false;
  }
  uint64_t links = 0;
  if (!FreshLinkCount(fd, folder, links)) return false;
  if (links == 0) return true;
  return !temporary.empty() && links == 1 && SameNumberAt(folder, temporary, file);
}

bool FreshLinkCount(int fd, int folder, uint64_t& links) {
  // A folder that keeps no count makes one up (sshfs: one for every file).
  if (!ZkLinkCountsKept(folder)) {
    errno = EOPNOTSUPP;
    return false;
  }
  if (ZkGetFileCalls().FreshLinks(fd, links) == 0) return true;
  // No fresh answer: the count kept is the truth on a disk of this
  // machine's own alone.
  const int cause = errno;
  struct stat kept {};
  if (!ZkLinksAndNumbersKept(folder)) {
    errno = cause;
    return false;
  }
  if (::fstat(fd, &kept) != 0) return false;
  links = static_cast<uint64_t>(kept.st_nlink);
  return true;
}

bool LetGoBeforeANameGoes(int folder, std::initializer_list<int*> fds) {
  if (ZkLinksAndNumbersKept(folder)) return false;
  for (int* fd : fds) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  return true;
}

bool SeenGone(int folder, const std::string& name) {
  struct stat now {};
  return ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool ClearToTheDisk(int fd, uint64_t size) {
  const bool zeroed = ZkZeroFileBytes(fd, 0, size) == size;
  const int cause = errno;
  // What was zeroed reaches the disk even where a later write was refused.
  const bool flushed = ZkGetFileCalls().FlushData(fd) == 0;
  if (!zeroed) errno = cause;
  return zeroed && flushed;
}

void DropWritten(int fd, int folder, const std::string& temporary, const std::string& forName) {
  const int cause = errno;
  struct stat info {};
  bool named = false;
  if (::fstat(fd, &info) == 0) {
    if (info.st_size > 0 && HasNoOtherName(fd, info, folder, temporary, forName)) {
      static_cast<void>(ClearToTheDisk(fd, static_cast<uint64_t>(info.st_size)));
    }
    named = !temporary.empty() && SameNumberAt(folder, temporary, info);
  }
  static_cast<void>(LetGoBeforeANameGoes(folder, {&fd}));
  if (named) ::unlinkat(folder, temporary.c_str(), 0);
  if (fd >= 0) ::close(fd);
  errno = cause;
}

ZkFileResult ReplaceableAt(int folder, const std::string& name, const ZkFileIdentity* expected) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return ZkFileResult::kOk;
  if (expected != nullptr) {
    if (ZkNamesUnchangedIn(folder, name, *expected)) return ZkFileResult::kOk;
    return ZkFileResult::kWriteError;
  }
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) return ZkFileResult::kOk;
  SetLastError(ERROR_BAD_FILE_TYPE);
  return ZkFileResult::kWriteError;
}

bool PlaceTaken(const WritePlace& place) { return place.name.empty() || TakenIn(place.folder, place.name); }

ZkFileResult RenameOver(int fd, const struct stat& file, const std::string& temp, const WritePlace& place,
                        const ZkFileIdentity* expected) {
  // The look at what is at the name and the rename that replaces it stand
  // alone: every copy of the program takes this lock for them, so another's
  // save cannot land between them and be replaced unseen. Held no longer.
  const ZkNameLock alone(place.folder, place.name);
  const uint32_t refusal = ZkLockRefusal(alone.Outcome());
  if (refusal != 0) {
    SetLastError(refusal);
    return ZkFileResult::kWriteError;
  }
  const ZkFileResult replaceable = ReplaceableAt(place.folder, place.name, expected);
  if (replaceable != ZkFileResult::kOk) return replaceable;
  // A file written that lost its private name (named or unnamed before it
  // was linked there) replaces nothing: the other file stays there.
  if (LostItsName(fd, place.folder)) return ZkFileResult::kWriteError;
  if (expected != nullptr) {
    switch (ExchangeOver(fd, file, temp, place, *expected)) {
      case Exchanged::kReplaced: return ZkFileResult::kOk;
      case Exchanged::kTakenOver: return ZkFileResult::kWriteError;
      case Exchanged::kChanged: SetLastError(ERROR_FILE_CHANGED); return ZkFileResult::kWriteError;
      case Exchanged::kFailed: SetLastError(ZkPathError(errno, place.path)); return ZkFileResult::kWriteError;
      case Exchanged::kNotMade: break;
    }
  }
  // What the rename replaces, if anything is there, is gone once it is made.
  const NamingStep how = PlaceTaken(place) ? NamingStep::kReplaced : NamingStep::kMoved;
  if (ZkGetFileCalls().Rename(place.folder, temp, place.name) == 0 ||
      TookEffect(file, place.folder, temp, place.name)) {
    return NamedOwnFile(fd, file, temp, place, how);
  }
  SetLastError(ZkPathError(errno, place.path));
  return ZkFileResult::kWriteError;
}

ZkFileResult MoveNamedTemporary(int fd, const std::string& temp, const WritePlace& place, bool replace,
                                const ZkFileIdentity* expected, ZkFileIdentity* written) {
  ScopedFd held(::dup(fd));
  if (held.Get() < 0) {
    const int cause = errno;
    DropWritten(fd, place.folder, temp, place.name);
    return Fail(ZkFileResult::kWriteError, cause);
  }
  struct stat file {};
  if (::close(fd) != 0 || ::fstat(held.Get(), &file) != 0) {
    const int cause = errno;
    DropWritten(held.Release(), place.folder, temp, place.name);
    return Fail(ZkFileResult::kWriteError, cause);
  }
  if (replace) {
    const ZkFileResult replaced = RenameOver(held.Get(), file, temp, place, expected);
    if (replaced != ZkFileResult::kOk) DropWritten(held.Release(), place.folder, temp, place.name);
    if (replaced == ZkFileResult::kOk && written != nullptr) {
      *written = ZkIdentityOfNamedFile(held.Get(), place.folder, place.name);
    }
    return replaced;
  }
  // The placeholder a file system without RENAME_NOREPLACE and links takes
  // (FAT) is recorded with the temporary name, as OpenNamedTemporary
  // recorded that, before it is made and with its identity once it is.
  PrivateName recorded = PrivateNameFor(temp, place.name, -1);
  AddRecordedFile(recorded, place.replaces, true);
  AddRecordedFile(recorded, ZkIdentityOfOpenFile(held.Get()), false);
  bool notRecorded = false;
  const PlaceholderRecord record = PlaceholderRecorded(place.folder, recorded, [&](const PrivateName& name) {
    bool inRecord = false;
    const bool taken = RecordBeforeNaming(place, name, inRecord);
    if (!name.placeholderFile.identity.known) notRecorded = !taken;
    return taken;
  });
  // A file written that lost its private name is not named: it is
  // cleared, and the other file stays at the private name, which the
  // record keeps for the next start to set aside.
  if (LostItsName(held.Get(), place.folder)) {
    DropWritten(held.Release(), place.folder, temp, place.name);
    return ZkFileResult::kWriteError;
  }
  if (RenameNoReplaceIn(place.folder, temp, place.name, nullptr, record)) {
    const ZkFileResult named = NamedOwnFile(held.Get(), file, temp, place, NamingStep::kMoved);
    if (named != ZkFileResult::kOk) {
      DropWritten(held.Release(), place.folder, temp, place.name);
      return named;
    }
    if (written != nullptr) *written = ZkIdentityOfNamedFile(held.Get(), place.folder, place.name);
    return ZkFileResult::kOk;
  }
  const int cause = errno;
  DropWritten(held.Release(), place.folder, temp, place.name);
  if (notRecorded) return ZkFileResult::kWriteError;  // the record's reason is set
  SetLastError(ZkNamingError(cause, place.path));
  return cause == EEXIST ? ZkFileResult::kExists : ZkFileResult::kWriteError;
}

ZkFileResult NameAnonymous(int fd, const WritePlace& place, bool replace, const ZkFileIdentity* expected,
                           std::string& recorded) {
  recorded.clear();
  struct stat file {};
  if (::fstat(fd, &file) != 0) return Fail(ZkFileResult::kWriteError, errno);
  if (!replace) {
    if (LinkAnonymous(fd, file, place.folder, place.name)) return ZkFileResult::kOk;
    return Fail(errno == EEXIST ? ZkFileResult::kExists : ZkFileResult::kWriteError, errno);
  }
  // Nothing to replace: the file takes the free name straight, as a new
  // file does, with no name of its own on the way. One taken meanwhile is
  // replaced as any other.
  if (!PlaceTaken(place)) {
    if (LinkAnonymous(fd, file, place.folder, place.name)) return ZkFileResult::kOk;
    if (errno != EEXIST) return Fail(ZkFileResult::kWriteError, errno);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A writer killed between the two names below leaves the file at the
    // first, which only a sweep clears, and so does one killed just after
    // the exchange of names there (the file read, or another's): the name
    // is recorded first, with both.
    PrivateName name = PrivateNameFor(TemporaryName(), place.name, fd);
    if (expected != nullptr) AddRecordedFile(name, *expected, true);
    bool inRecord = false;
    if (!RecordBeforeNaming(place, name, inRecord)) return ZkFileResult::kWriteError;
    const std::string& temp = name.name;
    if (!LinkAnonymous(fd, file, place.folder, temp)) {
      const int cause = errno;
      // The name stays recorded while it holds a file (another's that took
      // it first, or this one's, made by a folder that does not answer).
      ForgetWriteFolder(place.folder, temp, true);
      if (cause == EEXIST) continue;
      return Fail(ZkFileResult::kWriteError, cause);
    }
    recorded = temp;
    const ZkFileResult replaced = RenameOver(fd, file, temp, place, expected);
    if (replaced != ZkFileResult::kOk && SameNumberAt(place.folder, temp, file)) {
      ::unlinkat(place.folder, temp.c_str(), 0);
    }
    return replaced;
  }
  return Fail(ZkFileResult::kWriteError, EEXIST);
}

PlaceholderRecord PlaceholderRecorded(int folder, PrivateName& recorded,
                                      const std::function<bool(const PrivateName&)>& record) {
  recorded.placeholder = true;
  return [folder, &recorded, record](const struct stat* made) {
    // Made: its identity is for a sweep to be sure; without it, the sweep
    // takes any empty file there.
    if (made != nullptr) recorded.placeholderFile = RecordedFile{true, ZkIdentityIn(folder, recorded.forName)};
    return record(recorded);
  };
}

bool RenameNoReplaceIn(int folder, const std::string& from, const std::string& to, struct stat* took,
                       const PlaceholderRecord& placeholder) {
  // What `from` is, for a call that answers a failure but takes effect
  // (TookEffect). A `to` that names it already, as a second name, is taken,
  // as RENAME_NOREPLACE says.
  struct stat moved {};
  if (::fstatat(folder, from.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (took != nullptr) *took = moved;
  if (SameNumberAt(folder, to, moved)) {
    errno = EEXIST;
    return false;
  }
  ZkFileCalls& calls = ZkGetFileCalls();
  if (calls.RenameExclusive(folder, from, to) == 0 || TookEffect(moved, folder, from, to)) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  if (calls.Link(folder, from, to) == 0) {
    ::unlinkat(folder, from.c_str(), 0);
    return true;
  }
  if (TookEffect(moved, folder, from, to)) return true;
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  return RenameOverPlaceholder(moved, folder, from, to, placeholder);
}

}  // namespace zk_write

namespace {

std::atomic<bool> g_anonymousWrites{true};

// Locks the temporary file open at `fd` for its writer, as long as the file
// is open: a sweep takes only the files it can lock, those whose writer
// died. False when a sweep holds the lock (it took the new file for a dead
// writer's and removes it). Where the file system has no locks, the sweep
// can lock nothing either, so that is no failure of the write.
bool LockForWriter(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

// A new named temporary file in the place's folder (mode 0600), locked for
// its writer; `name` receives its name there. A killed writer leaves it: its
// name goes into the record of write folders (WriteFolderRecord.h) before
// the file is made, and again with the file's identity (and, for the save
// over a file read, that file's, which the exchange of the names puts
// there) before a byte is written; a write whose bytes must be swept
// (WritePlace::swept) that cannot record it makes no file, or drops it. -1
// with the last error set on failure.
int OpenNamedTemporary(const zk_write::WritePlace& place, std::string& name) {
  const int folder = place.folder;
  const std::string& path = place.path;
  int cause = EEXIST;  // every name tried was taken
  for (int attempt = 0; attempt < 100; ++attempt) {
    zk_write::PrivateName chosen = zk_write::PrivateNameFor(zk_write::TemporaryName(), place.name, -1);
    zk_write::AddRecordedFile(chosen, place.replaces, true);
    bool inRecord = false;
    if (!RecordBeforeNaming(place, chosen, inRecord)) return -1;
    zk_write::ScopedFd fd(::openat(folder, chosen.name.c_str(),
                                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    // A sweep of an older program's that opened the new file before the
    // lock takes it for a dead writer's: another name then, and so where it
    // has swept it already.
    struct stat info {};
    const bool made = fd.Get() >= 0 && LockForWriter(fd.Get()) && ::fstat(fd.Get(), &info) == 0 && info.st_nlink > 0;
    if (!made) {
      const int failed = fd.Get() < 0 ? errno : EEXIST;
      // The name stays recorded while it holds a file (another's that took
      // it first, or this one's, which the drop could not see go).
      if (fd.Get() >= 0) zk_write::DropWritten(fd.Release(), folder, chosen.name, place.name);
      zk_write::ForgetWriteFolder(folder, chosen.name, true);
      if (failed == EEXIST) continue;
      cause = failed;
      break;
    }
    zk_write::AddRecordedFile(chosen, ZkIdentityOfOpenFile(fd.Get()), false);
    bool identified = false;
    if (inRecord && !RecordBeforeNaming(place, chosen, identified)) {
      zk_write::DropWritten(fd.Release(), folder, chosen.name, place.name);
      zk_write::ForgetWriteFolder(folder, chosen.name, true);
      return -1;
    }
    name = chosen.name;
    return fd.Release();
  }
  SetLastError(ZkPathError(cause, path));
  return -1;
}

// An unnamed file in the folder open at `folder` (mode 0600) that vanishes
// if the process dies before it is named; -1 where the file system or the
// kernel has none, or where /proc, through which it is named, is missing.
int OpenAnonymous(int folder) {
  if (!g_anonymousWrites || ::access("/proc/self/fd", X_OK) != 0) return -1;
  const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  // Locked before it can have a name (a replacing write links it to a
  // temporary one on its way); nothing else can hold it yet.
  if (fd >= 0) static_cast<void>(LockForWriter(fd));
  return fd;
}

// Takes the name of a new file open at `fd` back from its place, where it
// still names it, and drops the file (DropWritten): its bytes cleared where
// no other name reaches it. errno stays as it was.
void TakeNameBack(int fd, const zk_write::WritePlace& place) {
  const int cause = errno;
  struct stat file {};
  const bool known = ::fstat(fd, &file) == 0;
  if (known && !ZkLinksAndNumbersKept(place.folder)) {
    // The file was moved to its name since `fd` was opened: it is cleared
    // through a descriptor opened at the name, before the name goes (a
    // FUSE library turns the removal of a name of a file held open into a
    // move), as a sweep clears a file it moved (PrivateName.cpp).
    int fresh = ::openat(place.folder, place.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fresh >= 0 && zk_write::HoldingAt(place.folder, place.name, fd, file) != zk_write::Told::kSame) {
      ::close(fresh);
      fresh = -1;
    }
    if (fresh >= 0) static_cast<void>(zk_write::DropWritten(fresh, place.folder, place.name, std::string()));
    static_cast<void>(zk_write::FlushFolder(place.folder));
    ::close(fd);
    errno = cause;
    return;
  }
  if (known && zk_write::SameNumberAt(place.folder, place.name, file)) {
    ::unlinkat(place.folder, place.name.c_str(), 0);
    static_cast<void>(zk_write::FlushFolder(place.folder));
  }
  static_cast<void>(zk_write::DropWritten(fd, place.folder, std::string(), place.name));
  errno = cause;
}

// A new file for `path` that could not be made: a missing folder is named
// as such (ERROR_PATH_NOT_FOUND), not as a missing file.
ZkFileResult CreateFailure(int errnoValue, const std::string& path) {
  SetLastError(ZkPathError(errnoValue, path));
  return ZkFileResult::kWriteError;
}

}  // namespace

namespace zk_write {

ZkFileResult OpenPlace(const std::string& path, bool replace, bool followLinks, const ZkFileIdentity* expected,
                       WritePlace& place) {
  place.path = path;
  if (followLinks && !FollowLinks(path, place.path)) return Fail(ZkFileResult::kWriteError, errno);
  ScopedFd folder(OpenWriteFolder(FolderOf(place.path)));
  if (folder.Get() < 0) return CreateFailure(errno, place.path);
  place.folder = folder.Get();
  place.name = NameOf(place.path);
  place.replaces = expected != nullptr ? *expected : ZkFileIdentity();
  // Whatever becomes of this write, what a killed writer left beside it
  // goes.
  static_cast<void>(SweepWriteFolder(place.folder, FolderOf(place.path)));
  if (!replace && PlaceTaken(place)) return Fail(ZkFileResult::kExists, EEXIST);
  if (replace && ReplaceableAt(place.folder, place.name, expected) != ZkFileResult::kOk) {
    return ZkFileResult::kWriteError;
  }
  place.folder = folder.Release();
  return ZkFileResult::kOk;
}

int OpenWriteFile(const WritePlace& place, std::string& temporary) {
  temporary.clear();
  const int fd = OpenAnonymous(place.folder);
  return fd >= 0 ? fd : OpenNamedTemporary(place, temporary);
}

void DropWriteFile(int fd, const std::string& temporary, const WritePlace& place) {
  DropWritten(fd, place.folder, temporary, place.name);
  // Its removal on the disk first: a name a power cut or a folder that
  // stopped answering may bring back stays for the first sweep after this
  // copy. errno stays as the drop's caller set it.
  const int cause = errno;
  if (!temporary.empty()) ForgetWriteFolder(place.folder, temporary, FlushFolder(place.folder));
  errno = cause;
}

ZkFileResult NameWritten(int fd, const std::string& temporary, const WritePlace& place, bool replace,
                         const ZkFileIdentity* expected, ZkFileIdentity* written) {
  // A file that nothing is replaced by is held until its name is known to
  // be on the disk: one that may not be goes again.
  ScopedFd held(replace && PlaceTaken(place) ? -1 : ::dup(fd));
  // The private name the write recorded (its named temporary file, or the
  // name on the way of its rename) goes out of the record once the file
  // has its name on the disk or is dropped: a private name that a power cut
  // could bring back is the sweep's to find until then, and after a failed
  // flush of the folder.
  std::string recorded = temporary;
  ZkFileResult named = ZkFileResult::kOk;
  if (temporary.empty()) {
    // The file stays open until it has its name: closed unnamed, it is gone.
    named = NameAnonymous(fd, place, replace, expected, recorded);
    if (named != ZkFileResult::kOk) {
      DropWritten(fd, place.folder, temporary, place.name);
    } else {
      if (written != nullptr) *written = ZkIdentityOfNamedFile(fd, place.folder, place.name);
      ::close(fd);
    }
  } else {
    // Moved, or its temporary name removed.
    named = MoveNamedTemporary(fd, temporary, place, replace, expected, written);
  }
  if (named != ZkFileResult::kOk) {
    // Dropped: its private name leaves the record once it is seen gone, on
    // the disk. A folder that stopped answering keeps it for the first
    // sweep after this copy.
    if (!recorded.empty()) {
      const DWORD why = GetLastError();
      ForgetWriteFolder(place.folder, recorded, FlushFolder(place.folder));
      SetLastError(why);
    }
    return named;
  }
  const bool flushed = FlushFolder(place.folder);
  const int cause = errno;
  if (!recorded.empty()) ForgetWriteFolder(place.folder, recorded, flushed);
  if (flushed) return named;
  if (held.Get() < 0) {
    // It replaced a file, which is no more: it stays the file at its name
    // (`written` says which), and the failure says what the disk may do.
    SetLastError(ERROR_NAMED_NOT_FLUSHED);
    return ZkFileResult::kWriteError;
  }
  if (written != nullptr) *written = ZkFileIdentity();
  TakeNameBack(held.Release(), place);
  return Fail(ZkFileResult::kWriteError, cause);
}

}  // namespace zk_write

bool ZkSetAnonymousWrites(bool on) {
  return g_anonymousWrites.exchange(on);
}

bool ZkNameTaken(const std::string& path) {
  ZkSweepAbandonedWrites(zk_write::FolderOf(path));
  return ZkPathExists(path);
}

bool ZkPathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool ZkRenameNoReplace(const std::string& from, const std::string& to) {
  return zk_write::RenameNoReplaceIn(AT_FDCWD, from, to);
}

uint32_t ZkNamingError(int errnoValue, const std::string& path) {
  if (errnoValue == EOPNOTSUPP) return ERROR_CANNOT_MAKE;
  // The lock of the rename over a placeholder, kept by another.
  if (errnoValue == EWOULDBLOCK) return ERROR_LOCK_VIOLATION;
  return ZkPathError(errnoValue, path);
}
