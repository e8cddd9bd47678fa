/*
 * Moves raw bytes between callers and the buffer the archive refers to; a call that does not match
 * the archive's mode transfers nothing.
 */
#include "platform/mfc/CArchive.h"

#include <algorithm>
#include <cstring>

void CArchive::Write(const void* data, UINT count) {
  if (!IsStoring() || data == nullptr || count == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_Bytes.insert(m_Bytes.end(), bytes, bytes + count);
  m_Transferred += count;
}

UINT CArchive::Read(void* data, UINT count) {
  if (!IsLoading() || data == nullptr || m_Position >= m_Bytes.size()) return 0;
  // Clamped to what is left: with 10 bytes buffered and the position at 8, a request for 4 copies
  // 2.
  const size_t available = std::min<size_t>(count, m_Bytes.size() - m_Position);
  std::memcpy(data, m_Bytes.data() + m_Position, available);
  m_Position += available;
  m_Transferred += available;
  return static_cast<UINT>(available);
}
