#include "platform/kernel/VolumeIdentity.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kernel/ProcessIdentity.h"
#include "platform/kernel/Random.h"
#include "platform/kernel/WritePlace.h"

namespace {

// The magic numbers statfs gives the file systems named here.
constexpr uint32_t kExt = 0xEF53;  // ext2, ext3, ext4
constexpr uint32_t kBtrfs = 0x9123683E;
constexpr uint32_t kMsdos = 0x4d44;  // vfat, msdos
constexpr uint32_t kFuse = 0x65735546;
constexpr uint32_t kTmpfs = 0x01021994;
constexpr uint32_t kRamfs = 0x858458F6;

constexpr char kMarkPrefix[] = ".zk-volume-";
constexpr size_t kIdDigits = 32;

// The kernel's answer to FS_IOC_GETFSUUID (linux/fs.h, from Linux 6.10): the
// UUID of the file system, as its super block holds it.
struct FileSystemUuid {
  uint8_t length;
  uint8_t uuid[16];
};
static_assert(sizeof(FileSystemUuid) == 17, "the kernel's struct fsuuid2");
const unsigned long kGetFileSystemUuid = _IOR(0x15, 0, FileSystemUuid);

std::string TypeOf(const struct statfs& info) {
  char text[24];
  std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(info.f_type));
  return text;
}

// The identity older programs recorded: the type, and f_fsid where it is
// not 0 ("<type>.<a>.<b>").
std::string TypeAndFsid(const struct statfs& info) {
  unsigned fsid[2];
  static_assert(sizeof fsid == sizeof info.f_fsid, "the identity a file system gives itself");
  std::memcpy(fsid, &info.f_fsid, sizeof fsid);
  if (fsid[0] == 0 && fsid[1] == 0) return TypeOf(info);
  char text[24];
  std::snprintf(text, sizeof text, ".%x.%x", fsid[0], fsid[1]);
  return TypeOf(info) + text;
}

bool InMemory(uint32_t type) { return type == kTmpfs || type == kRamfs; }

// What the volume of the folder open at `folder` keeps of itself after its
// type: its f_fsid where its file system makes that of its UUID (the form
// older programs wrote), ":u" and the UUID its file system gives the kernel
// (never one a FUSE server would answer, nor one of zeros), ":s" and a FAT
// volume's serial number; empty where it keeps none that can be read.
std::string Kept(int folder, const struct statfs& info) {
  const uint32_t type = static_cast<uint32_t>(info.f_type);
  const std::string legacy = TypeAndFsid(info);
  if ((type == kExt || type == kBtrfs) && legacy.find('.') != std::string::npos) return legacy;
  if (type == kMsdos) {
    uint32_t serial = 0;
    // A serial of 0 tells no stick from another.
    if (::ioctl(folder, FAT_IOCTL_GET_VOLUME_ID, &serial) == 0 && serial != 0) {
      char text[16];
      std::snprintf(text, sizeof text, ":s%08x", serial);
      return TypeOf(info) + text;
    }
  }
  FileSystemUuid uuid {};
  if (type != kFuse && ::ioctl(folder, kGetFileSystemUuid, &uuid) == 0 && uuid.length > 0 &&
      uuid.length <= sizeof uuid.uuid) {
    const std::vector<uint8_t> zeros(uuid.length, 0);
    if (std::memcmp(uuid.uuid, zeros.data(), uuid.length) != 0) {
      return TypeOf(info) + ":u" + ZkHexOf(uuid.uuid, uuid.length);
    }
  }
  return std::string();
}

// ":b" and this boot's id, for a volume held in memory alone; empty
// elsewhere, and where the boot cannot be told (which leaves such a volume
// with no identity of a boot, as any other).
std::string BootOf(uint32_t type) {
  const std::string boot = InMemory(type) ? ZkBootId() : std::string();
  return boot.empty() ? std::string() : ":b" + boot;
}

// The parts of an identity of this form after its type, each a letter and
// its value: "u…", "s…", "m…", "b…".
std::vector<std::string> Facts(const std::string& identity) {
  std::vector<std::string> facts;
  for (size_t at = identity.find(':'); at != std::string::npos;) {
    const size_t next = identity.find(':', at + 1);
    facts.push_back(identity.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  return facts;
}

}  // namespace

std::string ZkVolumeIdentity(int folder, bool mark, int* held) {
  if (held != nullptr) *held = -1;
  struct statfs info {};
  if (::fstatfs(folder, &info) != 0) return std::string();
  const std::string boot = BootOf(static_cast<uint32_t>(info.f_type));
  const std::string kept = Kept(folder, info);
  if (!kept.empty()) return kept + boot;
  uint8_t id[kIdDigits / 2] = {};
  // A mark is locked from the moment it is made until its record names it
  // (or refused it): a sweep takes no mark it finds locked, and one that
  // took this mark's lock first (to remove it, as no record named it yet)
  // leaves it to that sweep, and another mark is made.
  for (int attempt = 0; mark && attempt < 3 && ZkRandomBytes(id, sizeof id); ++attempt) {
    const std::string name = kMarkPrefix + ZkHexOf(id, sizeof id);
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) break;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) {
      ::close(fd);
      continue;
    }
    const bool flushed = zk_write::FlushFolder(folder);
    struct stat there {};
    const bool stays = ::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (flushed && stays && held != nullptr) {
      *held = fd;
    } else {
      ::close(fd);
    }
    if (flushed && stays) return TypeOf(info) + ":m" + ZkHexOf(id, sizeof id) + boot;
    if (stays) ::unlinkat(folder, name.c_str(), 0);
    break;
  }
  return mark ? TypeOf(info) : TypeOf(info) + ":m" + ZkHexOf(id, sizeof id) + boot;
}

std::string ZkVolumeMarkName(const std::string& identity) {
  for (const std::string& fact : Facts(identity)) {
    if (fact.size() == 1 + kIdDigits && fact[0] == 'm') return kMarkPrefix + fact.substr(1);
  }
  return std::string();
}

bool ZkRemoveVolumeMark(int folder, const std::string& identity) {
  const std::string name = ZkVolumeMarkName(identity);
  if (name.empty()) return true;
  if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return false;
  return zk_write::SeenGone(folder, name) && zk_write::FlushFolder(folder);
}

bool ZkRemoveUnnamedMarks(int folder, const std::function<std::optional<std::set<std::string>>()>& named,
                          const std::set<std::string>& ofRecords) {
  // A volume that keeps an identity of its own bears no marks.
  struct statfs info {};
  if (::fstatfs(folder, &info) != 0) return false;
  if (!Kept(folder, info).empty()) return true;
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
  if (listing == nullptr) {
    if (listed >= 0) ::close(listed);
    return false;
  }
  std::vector<std::string> marks;
  while (const struct dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() == sizeof kMarkPrefix - 1 + kIdDigits && name.compare(0, sizeof kMarkPrefix - 1, kMarkPrefix) == 0 &&
        name.find_first_not_of("0123456789abcdef", sizeof kMarkPrefix - 1) == std::string::npos) {
      marks.push_back(name);
    }
  }
  ::closedir(listing);
  if (marks.empty()) return true;
  // Each is held locked while the records are read: one in the making is
  // locked by its maker, and one whose maker let go is named by now, or
  // never will be.
  std::vector<std::pair<std::string, int>> held;
  for (const std::string& name : marks) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    // A folder that shows every file as another's (sshfs without its
    // mapping of users) shows the program's own marks so too: one a record
    // of this user's named is the program's by that record.
    const bool ours = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0 &&
                      (info.st_uid == ::geteuid() || ofRecords.count(name) != 0);
    // A file system without locks (ENOLCK, EINVAL) holds no mark in the
    // making either way.
    const bool free = ours && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
    if (free) {
      held.emplace_back(name, fd);
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  const std::optional<std::set<std::string>> recorded =
      held.empty() ? std::optional<std::set<std::string>>() : named();
  bool gone = true, removed = false;
  for (const auto& [name, fd] : held) {
    // Closed before it goes: a FUSE library would keep an open file's name.
    ::close(fd);
    if (!recorded || recorded->count(name) != 0) {
      gone = gone && recorded.has_value();
      continue;
    }
    removed = true;
    if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) gone = false;
    gone = gone && zk_write::SeenGone(folder, name);
  }
  return gone && (!removed || zk_write::FlushFolder(folder));
}

ZkOnVolume ZkOnRecordedVolume(int folder, const std::string& recorded) {
  // An older program's first entries name none: judged as it judged them.
  if (recorded.empty()) return ZkOnVolume::kRecorded;
  const std::vector<std::string> facts = Facts(recorded);
  for (const std::string& fact : facts) {
    if (fact.empty() || fact[0] != 'b') continue;
    // A volume held in memory does not outlive its boot.
    const std::string boot = ZkBootId();
    if (boot.empty()) return ZkOnVolume::kUnproven;
    if (fact.substr(1) != boot) return ZkOnVolume::kGone;
  }
  struct statfs info {};
  if (::fstatfs(folder, &info) != 0) return ZkOnVolume::kUnproven;
  const uint32_t type = static_cast<uint32_t>(info.f_type);
  const std::string legacy = TypeAndFsid(info);
  // Another type is another volume (the disk beneath a mount point).
  if (recorded.substr(0, recorded.find_first_of(".:")) != TypeOf(info)) return ZkOnVolume::kOther;
  if (recorded.find(':') == std::string::npos) {
    // An older program's form proves a volume only where the file system
    // makes its f_fsid of the volume's UUID: elsewhere another f_fsid is
    // another port, not another stick.
    const bool proves = (type == kExt || type == kBtrfs) && legacy.find('.') != std::string::npos;
    if (!proves) return ZkOnVolume::kUnproven;
    return recorded == legacy ? ZkOnVolume::kRecorded : ZkOnVolume::kOther;
  }
  const std::vector<std::string> now = Facts(Kept(folder, info));
  ZkOnVolume verdict = ZkOnVolume::kRecorded;
  for (const std::string& fact : facts) {
    if (fact.empty()) return ZkOnVolume::kUnproven;
    if (fact[0] == 'b') continue;
    if (fact[0] == 'm') {
      // No mark: another volume, or one whose mark another removed.
      struct stat mark {};
      const std::string name = kMarkPrefix + fact.substr(1);
      if (fact.size() != 1 + kIdDigits || ::fstatat(folder, name.c_str(), &mark, AT_SYMLINK_NOFOLLOW) != 0) {
        verdict = ZkOnVolume::kUnproven;
      }
    } else if (now.empty()) {
      verdict = ZkOnVolume::kUnproven;  // not told now
    } else if (std::find(now.begin(), now.end(), fact) == now.end()) {
      return ZkOnVolume::kOther;
    }
  }
  return verdict;
}
