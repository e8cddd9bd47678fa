#pragma once
// An anonymous file in memory (memfd_create): bytes that another part of the
// system takes as a file, a print job's document above all, without their
// ever lying on a disk or having a name in a folder.
//
// It is written in pieces, then sealed: from then on neither its size nor its
// bytes can change, and its descriptor reads it whole from the start. Its
// pages can hold decrypted content: Close (and the destructor) overwrites
// them with zeros before the file goes.

#include <cstddef>
#include <cstdint>

class ZkMemoryFile {
 public:
  ZkMemoryFile() = default;
  ~ZkMemoryFile();
  ZkMemoryFile(const ZkMemoryFile&) = delete;
  ZkMemoryFile& operator=(const ZkMemoryFile&) = delete;

  // A new empty file (any open one is closed first); `name` shows only in
  // /proc. False with the last error set when the system gives none.
  bool Create(const char* name);
  // Appends `size` bytes; false with the last error set on failure or once
  // sealed.
  bool Write(const void* data, size_t size);
  // Seals the file against any change and rewinds its descriptor; false
  // with the last error set on failure.
  bool Seal();
  // Overwrites every page with zeros, then closes. Harmless when none is
  // open.
  void Close();

  // The descriptor, -1 when none is open. It stays this file's: whoever
  // reads through it does not close it.
  int Fd() const { return m_Fd; }
  uint64_t Size() const { return m_Size; }

 private:
  int m_Fd = -1;
  uint64_t m_Size = 0;
  // The pages, mapped writable before the seal: the only way left to clear
  // them once sealed.
  void* m_Pages = nullptr;
};
