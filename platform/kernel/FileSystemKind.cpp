#include "platform/kernel/FileSystemKind.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The magic numbers statfs gives the file systems named here.
constexpr uint32_t kMsdos = 0x4d44;
constexpr uint32_t kExfat = 0x2011BAB0;
constexpr uint32_t kFuse = 0x65735546;
// Those of a disk of this machine's own, which no other machine mounts at
// the same time: ext2/3/4, XFS, btrfs, tmpfs, ramfs, F2FS, overlayfs (a
// container's), ZFS, ReiserFS, JFS, bcachefs, NILFS, FAT and exFAT, the
// kernel's NTFS, HFS+.
constexpr uint32_t kOwnDisks[] = {0xEF53,     0x58465342, 0x9123683E, 0x01021994, 0x858458F6, 0xF2F52010,
                                  0x794C7630, 0x2FC12FC1, 0x52654973, 0x3153464A, 0xCA451A4E, 0x3434,
                                  kMsdos,     kExfat,     0x7366746E, 0x482B};

// The type /proc/self/mountinfo gives the mount of the device `device`
// ("fuse.fusefat"): the mount a FUSE file system's own name is in. Empty
// where none is found.
std::string MountTypeOf(dev_t device) {
  FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
  if (mounts == nullptr) return std::string();
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string type;
  char line[4096];
  while (type.empty() && std::fgets(line, sizeof line, mounts) != nullptr) {
    // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": the
    // third field the device, the type after the " - ".
    char id[64] = {};
    if (std::sscanf(line, "%*s %*s %63s", id) != 1 || wanted != id) continue;
    const char* dash = std::strstr(line, " - ");
    char found[256] = {};
    if (dash != nullptr && std::sscanf(dash + 3, "%255s", found) == 1) type = found;
  }
  std::fclose(mounts);
  return type;
}

}  // namespace

bool ZkFilesNumberedAfresh(int folder) {
  struct statfs info {};
  if (::fstatfs(folder, &info) != 0) return false;
  const uint32_t type = static_cast<uint32_t>(info.f_type);
  if (type == kMsdos || type == kExfat) return true;
  if (type != kFuse) return false;
  struct stat own {};
  if (::fstat(folder, &own) != 0) return false;
  const std::string mount = MountTypeOf(own.st_dev);
  for (const char* fat : {"fuse.fusefat", "fuseblk.fusefat", "fuse.exfat", "fuseblk.exfat"}) {
    if (mount == fat) return true;
  }
  return false;
}

bool ZkMayBeMountedElsewhere(int folder) {
  struct statfs info {};
  if (::fstatfs(folder, &info) != 0) return true;
  const uint32_t type = static_cast<uint32_t>(info.f_type);
  for (const uint32_t own : kOwnDisks) {
    if (own == type) return false;
  }
  return true;
}

bool ZkLinksAndNumbersKept(int folder) { return !ZkMayBeMountedElsewhere(folder) && !ZkFilesNumberedAfresh(folder); }

bool ZkStatusChangeKept(int fd) {
  struct statfs info {};
  return ::fstatfs(fd, &info) != 0 || static_cast<uint32_t>(info.f_type) != kFuse;
}
