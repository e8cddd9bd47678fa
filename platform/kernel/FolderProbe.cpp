#include "platform/kernel/FolderProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/kernel/Files.h"
#include "platform/kernel/FileSystemKind.h"
#include "platform/kernel/PrivateName.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

// statx's mount id that no later mount takes (Linux 6.8 on), which older
// headers do not name.
constexpr unsigned kUniqueMountId = 0x4000;

// What tells apart the mount of the folder open at `folder` from every
// other this process may look at: the kernel's id that no later mount
// takes; where the kernel gives none, the mount's line of
// /proc/self/mountinfo (its id, which a later mount may take, with its
// device, place, type, source and options). Empty where neither is given.
std::string MountOf(int folder) {
  struct statx info {};
  if (::statx(folder, "", AT_EMPTY_PATH, kUniqueMountId, &info) == 0 && (info.stx_mask & kUniqueMountId) != 0) {
    return "unique " + std::to_string(info.stx_mnt_id);
  }
  if (::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) != 0 || (info.stx_mask & STATX_MNT_ID) == 0) {
    return std::string();
  }
  FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
  if (mounts == nullptr) return std::string();
  std::string found;
  char line[4096];
  while (found.empty() && std::fgets(line, sizeof line, mounts) != nullptr) {
    if (std::strtoull(line, nullptr, 10) == info.stx_mnt_id) found = line;
  }
  std::fclose(mounts);
  return found;
}

// What the probe told of the folder open at `folder`: whether a second name
// counts there; nothing where it could not tell.
std::optional<bool> ProbedLinkCounts(int folder) {
  zk_write::ProbeFile probe(folder, std::string(), std::string());
  if (probe.Fd() < 0) return std::nullopt;
  if (!probe.Link()) {
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) return false;
    return std::nullopt;
  }
  uint64_t links = 0;
  if (ZkGetFileCalls().FreshLinks(probe.Fd(), links) != 0) return std::nullopt;
  return links == 2;
}

// What the probes told, by mount (MountOf), for as long as the process
// runs: a few mounts at most.
std::mutex g_probedMutex;
std::vector<std::pair<std::string, bool>> g_probed;
constexpr size_t kProbedMounts = 64;

}  // namespace

namespace zk_write {

ProbeFile::ProbeFile(int folder, const std::string& folderPath, const std::string& forName)
    : m_Folder(folder), m_FolderPath(folderPath), m_ForName(forName) {
  const PrivateName name = PrivateNameFor(TemporaryName(), forName, -1);
  if (!RecordWriteFolder(folder, folderPath, name)) return;
  m_Recorded.push_back(name.name);
  m_Fd = ::openat(folder, name.name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_Fd >= 0) m_Names.push_back(name.name);
}

ProbeFile::~ProbeFile() {
  if (m_Fd >= 0) ::close(m_Fd);
  for (auto name = m_Names.rbegin(); name != m_Names.rend(); ++name) ::unlinkat(m_Folder, name->c_str(), 0);
  if (m_Recorded.empty()) return;
  const bool flushed = FlushFolder(m_Folder);
  for (auto name = m_Recorded.rbegin(); name != m_Recorded.rend(); ++name) ForgetWriteFolder(m_Folder, *name, flushed);
}

bool ProbeFile::Link() {
  if (m_Fd < 0) {
    errno = EBADF;
    return false;
  }
  const PrivateName second = PrivateNameFor(TemporaryName(), m_ForName, -1);
  if (!RecordWriteFolder(m_Folder, m_FolderPath, second)) {
    errno = ENOLCK;
    return false;
  }
  m_Recorded.push_back(second.name);
  if (ZkGetFileCalls().Link(m_Folder, m_Names.front(), second.name) != 0) return false;
  m_Names.push_back(second.name);
  return true;
}

}  // namespace zk_write

bool ZkLinkCountsKept(int folder) {
  if (ZkLinksAndNumbersKept(folder) || ZkFilesNumberedAfresh(folder)) return true;
  const int cause = errno;
  const DWORD why = GetLastError();
  const std::string mount = MountOf(folder);
  std::optional<bool> kept;
  {
    const std::lock_guard<std::mutex> hold(g_probedMutex);
    for (const auto& [probed, counts] : g_probed) {
      if (!mount.empty() && probed == mount) kept = counts;
    }
  }
  if (!kept) {
    kept = ProbedLinkCounts(folder);
    if (kept && !mount.empty()) {
      const std::lock_guard<std::mutex> hold(g_probedMutex);
      if (g_probed.size() >= kProbedMounts) g_probed.clear();
      g_probed.emplace_back(mount, *kept);
    }
  }
  errno = cause;
  SetLastError(why);
  return kept.value_or(false);
}

bool ZkLinkCountsKeptFor(const std::string& path) {
  const zk_write::ScopedFd handle(zk_write::OpenWriteFolder(zk_write::FolderOf(path)));
  return handle.Get() >= 0 && ZkLinkCountsKept(handle.Get());
}
