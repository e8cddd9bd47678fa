/*
 * Builds a memfd in one pass: pieces are appended, the total is counted, then the pages are mapped
 * and the seals added. That mapping doubles as the mark that writing is over, and closing picks
 * its way of zeroing by it.
 */
#include "platform/kernel/MemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/Errors.h"
#include "platform/kernel/SecureZero.h"

namespace {

bool MemoryFailure(int errnoValue) {
  ZkSetLastErrorFromErrno(errnoValue);
  return false;
}

}  // namespace

ZkMemoryFile::~ZkMemoryFile() { Close(); }

bool ZkMemoryFile::Create(const char* name) {
  Close();
  m_Fd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  return m_Fd >= 0 || MemoryFailure(errno);
}

bool ZkMemoryFile::Write(const void* data, size_t size) {
  if (m_Fd < 0 || m_Pages != nullptr) return MemoryFailure(EBADF);
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(m_Fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return MemoryFailure(put == 0 ? EIO : errno);
    done += static_cast<size_t>(put);
    // Counted per piece, so after a failed write Close still zeroes what got in: 4096 of 10000
    // bytes written leaves 4096 more in m_Size.
    m_Size += static_cast<uint64_t>(put);
  }
  return true;
}

bool ZkMemoryFile::Seal() {
  if (m_Fd < 0 || m_Pages != nullptr) return MemoryFailure(EBADF);
  // A mapping made before the seal stays writable after it (the seal
  // refuses only writes to come): Close clears the pages through it.
  if (m_Size > 0) {
    // Shared, so that zeros written here reach the file itself; an empty file is skipped because
    // mmap refuses length 0.
    void* pages = ::mmap(nullptr, static_cast<size_t>(m_Size), PROT_READ | PROT_WRITE, MAP_SHARED, m_Fd, 0);
    if (pages == MAP_FAILED) return MemoryFailure(errno);
    m_Pages = pages;
  }
  // F_SEAL_WRITE would fail with EBUSY while the writable mapping exists. F_SEAL_SEAL comes along
  // so that no seal can be added later.
  const int seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE | F_SEAL_SEAL;
  if (::fcntl(m_Fd, F_ADD_SEALS, seals) != 0) return MemoryFailure(errno);
  if (::lseek(m_Fd, 0, SEEK_SET) != 0) return MemoryFailure(errno);
  return true;
}

void ZkMemoryFile::Close() {
  if (m_Fd < 0) return;
  if (m_Pages != nullptr) {
    ZkSecureZero(m_Pages, static_cast<size_t>(m_Size));
    ::munmap(m_Pages, static_cast<size_t>(m_Size));
    m_Pages = nullptr;
  } else {
    // Not sealed: the zeros go over the bytes as they came.
    static_cast<void>(ZkZeroFileBytes(m_Fd, 0, m_Size));
  }
  ::close(m_Fd);
  m_Fd = -1;
  m_Size = 0;
}
