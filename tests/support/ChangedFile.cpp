/*
 * Lets a test alter a file or folder at a chosen moment of the program's own reading or writing.
 * ZcChangeAtFileCall installs itself as the file calls; its reads and writes first pass through
 * Reached, which counts the matching ones and runs the change when the count is met, and then go
 * on to the base class. The free functions make changes such a callback can carry out.
 */
#include "tests/support/ChangedFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <utility>

#include "platform/kernel/FileIdentity.h"
#include "platform/kernel/SettingsFolder.h"

ZcChangeAtFileCall::ZcChangeAtFileCall(At at, int nth, std::function<void()> change)
    : m_At(at), m_Nth(nth), m_Change(std::move(change)) {
  m_Previous = ZkInstallFileCalls(this);
}

// Puts back what the constructor found, so nested objects must end in reverse order.
ZcChangeAtFileCall::~ZcChangeAtFileCall() { ZkInstallFileCalls(m_Previous); }

void ZcChangeAtFileCall::Reached(bool counted) {
  // Calls that do not match leave the count alone. With m_Nth 2, the first match makes m_Seen 1
  // and returns, and the second makes it 2 and goes on.
  if (!counted || !m_Change || ++m_Seen != m_Nth) return;
  // Emptied before it runs: a change that itself reads or writes through these calls comes back
  // here and finds nothing to do.
  const std::function<void()> change = std::move(m_Change);
  m_Change = nullptr;
  change();
}

namespace {

// Whether the file open at `fd` is the record of write folders, which the
// program reads as a write begins (its sweep of the folder) and as it
// records a private name: its own bookkeeping, not a read of a file the
// test changes.
bool IsTheRecord(int fd) {
  char link[4096];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  const std::string named = length > 0 ? std::string(link, static_cast<size_t>(length)) : std::string();
  const std::string record = std::string("/") + kZkWriteFolderRecordName;
  // The slash in `record` makes the whole last name match, and the size check keeps the
  // subtraction from wrapping. A failed readlink leaves `named` empty, so that read counts.
  return named.size() >= record.size() && named.compare(named.size() - record.size(), record.size(), record) == 0;
}

}  // namespace

int64_t ZcChangeAtFileCall::ReadSome(int fd, void* buffer, size_t count) {
  Reached((m_At == At::kRead || (m_At == At::kReadAtEnd && count == 1)) && !IsTheRecord(fd));
  return ZkFileCalls::ReadSome(fd, buffer, count);
}

int64_t ZcChangeAtFileCall::WriteSome(int fd, const void* buffer, size_t count) {
  Reached(m_At == At::kWrite);
  return ZkFileCalls::WriteSome(fd, buffer, count);
}

void ZcWriteInPlace(const std::string& path, const std::string& bytes, uint64_t offset) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

void ZcWriteInPlaceUnseen(const std::string& path, const std::string& bytes, uint64_t offset) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0) << path;
  ZcWriteInPlace(path, bytes, offset);
  // Taken before the write, which moves the modification time, and set after it.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

ZcNoStatusChangeTime::ZcNoStatusChangeTime() : m_Previous(ZkSetStatusChangeTimeKept(false)) {}

ZcNoStatusChangeTime::~ZcNoStatusChangeTime() { static_cast<void>(ZkSetStatusChangeTimeKept(m_Previous)); }

void ZcAgeFile(const std::string& path) {
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void ZcSwapFolderForLink(const std::string& folder, const std::string& movedTo, const std::string& target) {
  // The rename comes first because symlink fails on a name that exists.
  ASSERT_EQ(::rename(folder.c_str(), movedTo.c_str()), 0) << folder;
  ASSERT_EQ(::symlink(target.c_str(), folder.c_str()), 0) << folder;
}
