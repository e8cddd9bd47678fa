/*
 * Reads a path's access list attribute in one call and decodes it into entries, once its length
 * and version have been checked.
 */
#include "platform/kernel/AccessList.h"

#include <linux/limits.h>
#include <sys/xattr.h>

#include <cerrno>

namespace zk_access {

namespace {

uint32_t LittleEndian(const std::string& bytes, size_t at, size_t size) {
  uint32_t value = 0;
  // Goes from the last byte down, so the first ends up lowest: 02 00 00 00 gives 2.
  for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

Found AccessListAt(const std::string& path, std::vector<Entry>& entries) {
  entries.clear();
  // As large as any attribute's value may be: read in one call.
  std::string bytes(XATTR_SIZE_MAX, '\0');
  const ssize_t size = ::lgetxattr(path.c_str(), kAttribute, bytes.data(), bytes.size());
  if (size < 0) return errno == ENODATA || errno == ENOTSUP ? Found::kNone : Found::kUnreadable;
  bytes.resize(static_cast<size_t>(size));
  // The first test keeps the subtraction from wrapping, the second keeps the loop below inside the
  // value: 28 bytes hold three entries, 30 are refused.
  if (bytes.size() < kHeader || (bytes.size() - kHeader) % kEntrySize != 0 ||
      LittleEndian(bytes, 0, 4) != kVersion) {
    return Found::kUnreadable;
  }
  for (size_t at = kHeader; at < bytes.size(); at += kEntrySize) {
    Entry entry;
    entry.tag = static_cast<uint16_t>(LittleEndian(bytes, at, 2));
    entry.permissions = static_cast<uint16_t>(LittleEndian(bytes, at + 2, 2));
    entry.id = LittleEndian(bytes, at + 4, 4);
    entries.push_back(entry);
  }
  return Found::kList;
}

}  // namespace zk_access
