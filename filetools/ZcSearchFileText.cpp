#include "filetools/ZcSearchFileText.h"

#include <memory>

#include "filetools/ZcRtfText.h"
#include "filetools/ZcSearchText.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcSizeGuard.h"
#include "platform/kernel/Files.h"

namespace {

enum class TextRoute { kNone, kPlain, kRtf, kDocument };

TextRoute RouteFor(const ZcString& path) {
  if (IsSearchableTextFile(path, false)) return TextRoute::kPlain;
  if (path.EndsWith(ZcString(".rtf"), false)) return TextRoute::kRtf;
  if (path.EndsWith(ZcString(".doc"), false)) return TextRoute::kDocument;
  return TextRoute::kNone;
}

// The bytes of one file, read whole in one call, with one NUL byte after
// them (so the plain route can take them as a C string).
struct FileBytes {
  std::unique_ptr<char[]> block;
  uint32_t count = 0;      // bytes actually read
  bool readFailed = false;
};

// False when nothing was read: the file cannot be opened, is empty, too large
// or its block refused.
bool ReadWholeFile(const ZcString& path, FileBytes& bytes) {
  if (!IsRegularFile(path)) return false;
  ZcFileStream stream(path);
  if (stream.Open(ZcFileStream::kModeRead, true)) return false;
  const uint32_t size = stream.GetSize();
  if (size == 0 || size > kMaxSearchFileSize) return false;
  if (!ZcCheckAllocation(int64_t{size} + 1, kZcUnknownInput, ZcAllocationKind::kMemory)) return false;
  bytes.block = std::make_unique<char[]>(size + 1);
  bytes.count = size;
  bytes.readFailed = stream.ReadFile(reinterpret_cast<uint8_t*>(bytes.block.get()), bytes.count);
  bytes.block[bytes.count] = '\0';
  return true;
}

}  // namespace

bool LoadSearchFileText(const ZcString& path, ZcString& text, bool keepLineBreaks) {
  const TextRoute route = RouteFor(path);
  if (route == TextRoute::kNone) return true;
  FileBytes bytes;
  if (!ReadWholeFile(path, bytes)) return true;
  const char* block = bytes.block.get();
  switch (route) {
    case TextRoute::kPlain:
      if (keepLineBreaks) {
        text.SetText(block);
      } else {
        NormalizeSearchText(text, block, bytes.count);
      }
      break;
    case TextRoute::kRtf:
      ExtractRtfText(text, block, bytes.count, keepLineBreaks);
      break;
    case TextRoute::kDocument:
      ExtractReadableText(text, block, bytes.count);
      break;
    case TextRoute::kNone:
      break;
  }
  return bytes.readFailed;
}
