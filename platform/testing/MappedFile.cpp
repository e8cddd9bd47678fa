/*
 * Map replaces whatever is held with a private read-only mapping of a regular file, and Unmap
 * returns the object to its empty state, in which Data() points at kNoBytes.
 */
#include "platform/testing/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool ZhMappedFile::Map(const std::string& path, uint64_t limit) {
  Unmap();
  // Not blocking: a FIFO opened for reading would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat facts {};
  // The type and size are checked on the open descriptor, so they describe the very file that is
  // mapped.
  const bool regular =
      fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && static_cast<uint64_t>(facts.st_size) <= limit;
  if (!regular) {
    close(fd);
    return false;
  }
  const auto size = static_cast<size_t>(facts.st_size);
  // mmap refuses a length of 0, so an empty file gets no mapping and still succeeds.
  void* mapping = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  close(fd);  // the mapping keeps the file
  if (mapping == MAP_FAILED) return false;
  if (mapping != nullptr) {
    m_Mapping = mapping;
    m_Data = static_cast<const uint8_t*>(mapping);
  }
  m_Size = size;
  return true;
}

void ZhMappedFile::Unmap() {
  if (m_Mapping != nullptr) munmap(m_Mapping, m_Size);
  m_Mapping = nullptr;
  m_Data = &kNoBytes;
  m_Size = 0;
}
