#include "platform/kernel/CopyRecordFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mbedtls/md.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/ProcessIdentity.h"
#include "platform/kernel/Random.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WriteFolderRecordForm.h"
#include "platform/kernel/WritePlace.h"

namespace {

constexpr char kNewEnding[] = ".new";
// The most a record's process line holds (CopyProcessLine), its zero byte
// too.
constexpr size_t kProcessLineMost = 256;
constexpr size_t kIdDigits = 32;

std::mutex g_machineMutex;
std::string g_machine;  // the id: a test's (ZkSetThisMachine), else read once
std::string g_named;    // its digest, as records name it

// The constant this program's digest of the machine id is keyed on, so
// that it tells nothing of the id or of another program's digest.
constexpr unsigned char kAppId[16] = {0x5a, 0x1c, 0x7e, 0x93, 0x0b, 0x64, 0xd2, 0x48,
                                      0xa7, 0x3f, 0xe5, 0x21, 0x9c, 0x86, 0x4d, 0xf0};

// The application-specific digest of the id `machine` (32 hexadecimal
// digits): HMAC-SHA256 keyed by the id's 16 bytes, of kAppId, its first
// 16 bytes.
std::string AppSpecific(const std::string& machine) {
  unsigned char key[16] = {};
  for (size_t at = 0; at < sizeof key && 2 * at + 1 < machine.size(); ++at) {
    key[at] = static_cast<unsigned char>(std::strtoul(machine.substr(2 * at, 2).c_str(), nullptr, 16));
  }
  unsigned char digest[32] = {};
  const mbedtls_md_info_t* sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
  // Empty where no digest can be had (ThisMachine then draws an id of its
  // own for this process, which shows nothing).
  if (sha256 == nullptr || mbedtls_md_hmac(sha256, key, sizeof key, kAppId, sizeof kAppId, digest) != 0) {
    return std::string();
  }
  return ZkHexOf(digest, 16);
}

// The id this machine has (its machine id, else its boot id), with
// g_machineMutex held.
const std::string& Machine();

bool IsId(const std::string& text) {
  return text.size() == kIdDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The hexadecimal digits of the first line of the file at `path`, dashes
// left out (a boot id's): an id where there are 32 of them.
std::string IdIn(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::string();
  char text[128];
  const ssize_t got = ::read(fd, text, sizeof text);
  ::close(fd);
  std::string id;
  for (ssize_t at = 0; at < got && text[at] != '\n'; ++at) {
    if (text[at] != '-') id += text[at];
  }
  return IsId(id) ? id : std::string();
}

// Whether `path` names the file open at `fd`.
bool Names(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// Removes `path` where it names the file open at `fd`.
void RemoveIfNames(const std::string& path, int fd) {
  if (Names(path, fd)) ::unlink(path.c_str());
}

// The names in the folder at `folder`; none where it cannot be listed.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
  ::closedir(listing);
  return names;
}

// Flushes the folder of `path`.
bool FlushFolderOf(const std::string& path) {
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(zk_write::FolderOf(path)));
  return folder.Get() >= 0 && zk_write::FlushFolder(folder.Get());
}

// A new file at `path` (O_EXCL, 0600), locked where `locked`: the
// descriptor, or -1 with errno set (ENOLCK for a file system that keeps no
// locks). Nothing else can hold its lock before this: a sweep that took
// it meanwhile for a dead copy's makes the lock fail (EWOULDBLOCK), or the
// name no longer name it (EAGAIN), and the caller tries another name.
int NewLockedFile(const std::string& path, bool locked) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0 || !locked) return fd;
  if (ZkGetFileCalls().Lock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Held: a sweep took it for a dead copy's, and removes it. Otherwise
    // no lock can be had there, and the file goes again.
    const int cause = errno == EWOULDBLOCK ? EAGAIN : errno;
    if (cause != EAGAIN) RemoveIfNames(path, fd);
    ::close(fd);
    errno = cause == EINVAL || cause == EOPNOTSUPP || cause == ENOSYS ? ENOLCK : cause;
    return -1;
  }
  if (!Names(path, fd)) {
    ::close(fd);
    errno = EAGAIN;
    return -1;
  }
  return fd;
}

// Writes `bytes` into the new file open at `fd` and flushes it; on
// failure the file's name `path` goes again.
bool Filled(int fd, const std::string& path, const std::string& bytes) {
  if (zk_write::WriteAndSync(fd, bytes.data(), bytes.size())) return true;
  const int cause = errno;
  RemoveIfNames(path, fd);
  errno = cause;
  return false;
}

}  // namespace

std::string ZkSetThisMachine(const std::string& machine) {
  const std::lock_guard<std::mutex> hold(g_machineMutex);
  std::string previous = g_machine;
  g_machine = machine;
  g_named.clear();
  return previous;
}

namespace {

const std::string& Machine() {
  if (g_machine.empty()) {
    for (const char* source : {"/etc/machine-id", "/var/lib/dbus/machine-id", "/proc/sys/kernel/random/boot_id"}) {
      g_machine = IdIn(source);
      if (!g_machine.empty()) break;
    }
    // No id at all (no /proc either): one of its own for this process,
    // which no other machine's can be taken for.
    if (g_machine.empty()) g_machine = zk_write::NewCopyId();
  }
  return g_machine;
}

// This process's pid namespace, as /proc/self/ns/pid names it; empty
// where it cannot be read, or where this process's /proc shows another
// namespace's processes (a /proc of the parent's, left in a container),
// where no process of its own can be looked at there.
std::string OwnNamespace() {
  char self[64] = {};
  const ssize_t length = ::readlink("/proc/self", self, sizeof self - 1);
  if (length <= 0 || std::string(self, static_cast<size_t>(length)) != std::to_string(::getpid())) {
    return std::string();
  }
  char space[128] = {};
  const ssize_t named = ::readlink("/proc/self/ns/pid", space, sizeof space - 1);
  return named > 0 ? std::string(space, static_cast<size_t>(named)) : std::string();
}

// What this machine's processes show of the copy whose process line is
// `line` (CopyProcessLine).
enum class ProcessSeen {
  kUnknown,  // no process of this boot and process namespace (another machine's, or this one's before a restart)
  kEnded,    // no process of that id and start time in them
  kRuns,
};

ProcessSeen ProcessOf(const std::string& line) {
  zk_write::CopyProcess process;
  if (!zk_write::ReadProcessLine(line, process)) return ProcessSeen::kUnknown;
  const std::string ownSpace = OwnNamespace();
  if (process.boot != IdIn("/proc/sys/kernel/random/boot_id") || ownSpace.empty() || process.space != ownSpace) {
    return ProcessSeen::kUnknown;
  }
  return ZkStartTimeOf(process.pid) != process.started ? ProcessSeen::kEnded : ProcessSeen::kRuns;
}

}  // namespace

namespace zk_write {

std::string ThisMachine() {
  const std::lock_guard<std::mutex> hold(g_machineMutex);
  if (g_named.empty()) {
    g_named = AppSpecific(Machine());
    if (g_named.empty()) g_named = NewCopyId();
  }
  return g_named;
}

bool IsThisMachine(const std::string& machine) {
  if (machine == ThisMachine()) return true;
  const std::lock_guard<std::mutex> hold(g_machineMutex);
  return machine == Machine();
}

std::string CopyProcessLine(bool leased) {
  CopyProcess process;
  process.boot = IdIn("/proc/sys/kernel/random/boot_id");
  process.space = OwnNamespace();
  process.pid = ::getpid();
  process.started = ZkOwnStartTime();
  process.leaseMs = leased ? LeaseToKeep() : 0;
  // Without any of them no end of this copy can be proven from its
  // process: the line says none, but the lease it keeps.
  if (process.boot.empty() || process.space.empty() || process.started.empty()) {
    return UnknownProcessLine(process.leaseMs);
  }
  return ProcessLine(process);
}

bool EndProven(const std::string& line, LeaseSeen lease) {
  if (line == kEndedCopyLine) return true;
  const ProcessSeen process = ProcessOf(line);
  // An older program's copy renews no lease: only its process, where this
  // machine ran it, proves its end.
  if (lease == LeaseSeen::kNone) return process == ProcessSeen::kEnded;
  // A process that ended here proves nothing on its own: a cloned machine
  // may have the same boot id. A process this machine still runs is a
  // copy stopped (Ctrl+Z), whose lease runs out and whose names stay its.
  return lease == LeaseSeen::kRunOut && process != ProcessSeen::kRuns;
}

std::string NewCopyId() {
  unsigned char bytes[kIdDigits / 2] = {};
  static_cast<void>(ZkRandomBytes(bytes, sizeof bytes));
  // A source that fails leaves the process's own numbers: still its own.
  if (std::all_of(std::begin(bytes), std::end(bytes), [](unsigned char b) { return b == 0; })) {
    const uint64_t own = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&own);
    for (size_t at = 0; at < 8; ++at) bytes[at] = static_cast<unsigned char>(own >> (8 * at));
  }
  return ZkHexOf(bytes, sizeof bytes);
}

std::string CopyRecordPath(const std::string& record, const std::string& machine, const std::string& copy) {
  return record + "." + machine + "." + copy;
}

std::string NewCopyOf(const std::string& path) { return path + kNewEnding; }

std::vector<CopyRecordFiles> ListCopyRecords(const std::string& record) {
  const std::string prefix = NameOf(record) + ".";
  std::map<std::pair<std::string, std::string>, CopyRecordFiles> found;
  for (const std::string& name : NamesIn(FolderOf(record))) {
    if (name.rfind(prefix, 0) != 0) continue;
    std::string rest = name.substr(prefix.size());
    const bool newCopy = rest.size() > sizeof kNewEnding - 1 &&
                         rest.compare(rest.size() - (sizeof kNewEnding - 1), sizeof kNewEnding - 1, kNewEnding) == 0;
    if (newCopy) rest.resize(rest.size() - (sizeof kNewEnding - 1));
    const size_t dot = rest.find('.');
    if (dot == std::string::npos || !IsId(rest.substr(0, dot)) || !IsId(rest.substr(dot + 1))) continue;
    CopyRecordFiles& files = found[{rest.substr(0, dot), rest.substr(dot + 1)}];
    files.machine = rest.substr(0, dot);
    files.copy = rest.substr(dot + 1);
    (newCopy ? files.newCopy : files.record) = true;
  }
  std::vector<CopyRecordFiles> all;
  for (const auto& [key, files] : found) all.push_back(files);
  return all;
}

int MakeRecord(const std::string& path, const std::string& bytes, bool locked) {
  const int fd = NewLockedFile(path, locked);
  if (fd < 0) return -1;
  if (!Filled(fd, path, bytes) || !FlushFolderOf(path)) {
    const int cause = errno;
    RemoveIfNames(path, fd);
    ::close(fd);
    errno = cause;
    return -1;
  }
  return fd;
}

int ReplaceRecord(const std::string& path, int fd, const std::string& bytes, bool& flushed) {
  flushed = false;
  const std::string next = NewCopyOf(path);
  // One an earlier change left (its rename refused) is this record's.
  ::unlink(next.c_str());
  const int made = NewLockedFile(next, true);
  if (made < 0) return -1;
  const ScopedFd folder(OpenWriteFolder(FolderOf(path)));
  int cause = folder.Get() < 0 ? errno : 0;
  if (cause == 0 && !Filled(made, next, bytes)) cause = errno;
  if (cause == 0 && ZkGetFileCalls().Rename(folder.Get(), NameOf(next), NameOf(path)) != 0) {
    cause = errno;
    RemoveIfNames(next, made);
  }
  if (cause != 0) {
    ::close(made);
    errno = cause;
    return -1;
  }
  // The new file has the name: the old one's lock may go.
  flushed = FlushFolder(folder.Get());
  cause = errno;
  ::close(fd);
  errno = cause;
  return made;
}

bool RemoveRecord(const std::string& path, int fd) {
  // Its new copy first: a record never leaves one without itself.
  const std::string next = NewCopyOf(path);
  ::unlink(next.c_str());
  RemoveIfNames(path, fd);
  const bool flushed = FlushFolderOf(path);
  const int cause = errno;
  ::close(fd);
  errno = cause;
  return flushed;
}

CopyJudged JudgeCopy(const std::string& record, const CopyRecordFiles& files, bool shared, ShareClock& clock,
                     std::string& path, int& fd, uint64_t& leaseLeftMs) {
  fd = -1;
  leaseLeftMs = 0;
  path = CopyRecordPath(record, files.machine, files.copy);
  if (shared && !IsThisMachine(files.machine)) return CopyJudged::kUnseen;
  // A change's rename lets the old file's lock go once the new one has the
  // name: a lock had on a file the name no longer names is looked at again.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const std::string next = NewCopyOf(path);
    std::string at = path;
    int opened = ::open(at.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT) {
      // A new copy without its record: of a copy killed as it removed its
      // record, or of a power cut between two of its steps.
      at = next;
      opened = ::open(at.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    }
    if (opened < 0) return errno == ENOENT ? CopyJudged::kGone : CopyJudged::kLiving;
    if (ZkGetFileCalls().Lock(opened, LOCK_EX | LOCK_NB) != 0) {
      ::close(opened);
      return CopyJudged::kLiving;
    }
    if (!Names(at, opened)) {
      ::close(opened);
      continue;
    }
    // On a share the lock had proves nothing: its lease, or its process
    // line, must.
    std::string bytes;
    if (shared) {
      const bool read = ReadRecordBytes(opened, bytes);
      const std::string line = ProcessLineIn(bytes);
      const LeaseSeen lease = LeaseOf(opened, LeaseIn(line), clock, &leaseLeftMs);
      if (!read || !EndProven(line, lease) || ::lseek(opened, 0, SEEK_SET) != 0) {
        ::close(opened);
        return CopyJudged::kUnseen;
      }
    }
    // The new copy left alone is the record from now on.
    if (at != path && ::rename(at.c_str(), path.c_str()) != 0) {
      ::close(opened);
      return CopyJudged::kLiving;
    }
    fd = opened;
    return CopyJudged::kEnded;
  }
  return CopyJudged::kLiving;
}

bool ReadRecordBytes(int fd, std::string& bytes) {
  // The bound is the entries': the process line comes on top.
  bytes.assign(kZkWriteFolderRecordLimit + kProcessLineMost, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const int64_t read = ZkGetFileCalls().ReadSome(fd, bytes.data() + got, bytes.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  const std::string line = ProcessLineIn(bytes.substr(0, got));
  bytes.resize(std::min(got, (line.empty() ? 0 : line.size() + 1) + kZkWriteFolderRecordLimit));
  return true;
}

std::string RecordBytesAt(const std::string& path) {
  const ScopedFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  std::string bytes;
  if (fd.Get() < 0 || !ReadRecordBytes(fd.Get(), bytes)) return std::string();
  return bytes;
}

}  // namespace zk_write
