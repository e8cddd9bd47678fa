#pragma once
// The archive a document serialises into: storing or loading, over a byte
// buffer the caller owns.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/WinTypes.h"

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  // Storing appends to `bytes`; loading reads it from the start.
  CArchive(Mode mode, std::vector<uint8_t>& bytes) : m_Mode(mode), m_Bytes(bytes) {}

  BOOL IsStoring() const { return m_Mode == store; }
  BOOL IsLoading() const { return m_Mode == load; }
  // Nothing is written while loading.
  void Write(const void* data, UINT count);
  // Reads up to `count` bytes; returns how many there were.
  UINT Read(void* data, UINT count);
  // Bytes written (storing) or read (loading) through this archive.
  size_t Transferred() const { return m_Transferred; }

 private:
  Mode m_Mode;
  std::vector<uint8_t>& m_Bytes;
  size_t m_Position = 0;
  size_t m_Transferred = 0;
};
