#pragma once
// A regular file's bytes mapped into memory, read only, for a test tool that
// hands a file on as bytes held in memory, as the program holds a file it has
// decrypted, without reading it into memory of its own: the bytes are the
// system's cached pages of the file, so holding them costs no new memory
// and no copy (a whole file read into fresh memory costs more processor
// time than some of the tools the tool is timed against take for all their
// work). A write into them ends the process, as does a read of the file's
// pages while another program cuts the file: for tools over files their
// caller owns.

#include <cstddef>
#include <cstdint>
#include <string>

class ZhMappedFile {
 public:
  ZhMappedFile() = default;
  ~ZhMappedFile() { Unmap(); }
  ZhMappedFile(const ZhMappedFile&) = delete;
  ZhMappedFile& operator=(const ZhMappedFile&) = delete;

  // Maps the file at `path` (any mapping held is let go first). False, with
  // nothing mapped, when it is no regular file (a FIFO or a device is not
  // waited on), cannot be opened or mapped, or holds more than `limit`
  // bytes. An empty file maps as no bytes.
  [[nodiscard]] bool Map(const std::string& path, uint64_t limit);
  // Lets the mapping go; harmless when none is held.
  void Unmap();

  // The bytes, never null (an empty file's point at none); Size() of them.
  const uint8_t* Data() const { return m_Data; }
  size_t Size() const { return m_Size; }

 private:
  const uint8_t* m_Data = &kNoBytes;
  size_t m_Size = 0;
  void* m_Mapping = nullptr;
  static constexpr uint8_t kNoBytes = 0;
};
