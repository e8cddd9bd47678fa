/*
 * Checks a stream's path and first bytes for the text codecs, without moving its position.
 */
#include "codecs/more/TextFileSupport.h"

#include "foundation/ZcCharClass.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

namespace {

constexpr uint32_t kTextHeadBytes = 40;

}  // namespace

const uint8_t* PeekTextFileHead(ZcStream& stream, const char* extension) {
  const uint8_t* head = stream.Peek(kTextHeadBytes);
  ZcString path;
  stream.GetPath(path);
  if (head == nullptr || !path.EndsWith(ZcString(extension), false)) return nullptr;
  return head;
}

bool StartsWithTwoTextChars(const uint8_t* head) {
  // Reads two bytes unconditionally, so callers must rule out PeekTextFileHead's null first.
  return IsTextChar(static_cast<char>(head[0])) && IsTextChar(static_cast<char>(head[1]));
}
