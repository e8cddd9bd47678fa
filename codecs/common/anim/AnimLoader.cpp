#include "codecs/common/anim/AnimLoader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codecs/common/anim/AnimGifReader.h"
#include "codecs/common/anim/AnimSpriteReader.h"
#include "codecs/common/anim/AnimTcaReader.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"
#include "image/core/ZcPictureMemory.h"

namespace {

const char* g_Error = nullptr;
char g_ErrorBuffer[256];
// The last error is a refusal of the data's form (AnimRefuseForm).
bool g_Refused = false;
// The tag part after "(" is rewritten in place by each report.
char g_OutOfMemoryText[] = "Out of memory (01234567890123456789)";

void* g_Scratch = nullptr;
uint32_t g_ScratchSize = 0;
int32_t g_ScratchUses = 0;

uint32_t ChannelOf(uint32_t word, int shift) { return (word >> shift) & 0xFF; }

uint32_t Difference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

const char* AnimLastError() { return g_Error; }

const char* AnimLastRefusal() { return g_Refused ? g_Error : nullptr; }

namespace {

// Formats a report into the error buffer and makes it the last error.
void AnimReport(bool refused, const char* format, va_list args) {
  std::vsnprintf(g_ErrorBuffer, sizeof g_ErrorBuffer, format, args);
  g_Error = g_ErrorBuffer;
  g_Refused = refused;
}

}  // namespace

const char* AnimErrorText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AnimReport(false, format, args);
  va_end(args);
  return g_Error;
}

void AnimRefuseForm(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AnimReport(true, format, args);
  va_end(args);
}

void AnimOutOfMemory(const char* tag) {
  g_Refused = false;
  char* open = std::strchr(g_OutOfMemoryText, '(');
  const size_t room = sizeof g_OutOfMemoryText - static_cast<size_t>(open + 1 - g_OutOfMemoryText);
  std::snprintf(open + 1, room, "%.20s)", tag);
  g_Error = g_OutOfMemoryText;
}

void* AnimAlloc(int64_t size) {
  if (size <= 0) return nullptr;
  return ZcClearingAlloc(static_cast<size_t>(size));
}

void* AnimAllocZeroed(int64_t size) {
  if (size <= 0) return nullptr;
  return ZcClearingAllocZeroed(static_cast<size_t>(size));
}

void AnimFreeBlock(void* block) { ZcClearingFree(block, &ClearPictureBytes); }

void AnimFreeWrittenPart(void* block, int64_t offset, int64_t length) {
  if (block == nullptr) return;
  if (length > 0) ClearPictureBytes(static_cast<uint8_t*>(block) + offset, static_cast<size_t>(length));
  ZcClearingFree(block, [](void*, size_t) {});
}

void AnimFreeColourTable(AnimColourTable*& variable) { AnimFree(variable); }

void* AnimScratchGet(uint32_t size) {
  if ((g_ScratchUses == 0 && size != 0) || g_ScratchSize < size) {
    // A new block, what the old one held carried over: the old one is
    // cleared as it goes.
    void* block = AnimAlloc(size);
    if (block == nullptr) return nullptr;
    if (g_Scratch != nullptr) std::memcpy(block, g_Scratch, std::min(g_ScratchSize, size));
    AnimFree(g_Scratch);
    g_Scratch = block;
    g_ScratchSize = size;
  }
  ++g_ScratchUses;
  return g_Scratch;
}

void AnimScratchPut() {
  if (g_ScratchUses <= 0) return;
  if (--g_ScratchUses == 0) {
    AnimFree(g_Scratch);
    g_ScratchSize = 0;
  }
}

uint32_t AnimColourDistance(uint32_t a, uint32_t b) {
  return Difference(ChannelOf(a, 24), ChannelOf(b, 24)) + 10 * Difference(ChannelOf(a, 16), ChannelOf(b, 16)) +
         3 * Difference(ChannelOf(a, 8), ChannelOf(b, 8));
}

uint32_t AnimNearestColour(const AnimColourTable& table, uint32_t colour, int32_t wantIndex) {
  uint32_t best = 0x40000000;
  uint32_t bestIndex = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    const uint32_t d = AnimColourDistance(colour, table.colours[i]);
    if (d >= best) continue;
    bestIndex = i;
    if (d < table.thresholds[i]) break;
    best = d;
  }
  return wantIndex ? bestIndex : table.colours[bestIndex];
}

namespace {

// The dispatch of AnimCheckFormat, with `readSprites` reading a sprite area.
template <typename SpriteRead>
int32_t DispatchFormats(const uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame,
                        void* userData, SpriteRead readSprites) {
  g_Error = nullptr;
  g_Refused = false;
  int32_t result = animfromgif(data, size, start, frame, userData);
  if (result == 0 && g_Error == nullptr) result = fromtca(data, size, start, frame, userData);
  if (result == 0 && g_Error == nullptr) result = readSprites();
  if (result == 0 && g_Error == nullptr) AnimErrorText("File format not recognised");
  return result;
}

}  // namespace

int32_t AnimCheckFormat(uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame,
                        void* userData) {
  return DispatchFormats(data, size, start, frame, userData,
                  [&] { return fromsprite(data, size, start, frame, userData); });
}

int32_t AnimLoadFile(ZcStream& stream, AnimStartCallback start, AnimFrameCallback frame, void* userData) {
  const uint32_t size = stream.GetSize();
  if (size == 0) {
    ZcString name;
    stream.GetName(name);
    AnimErrorText("File %s not found", name.Text());
    return 0;
  }
  // Only the bytes from the position on are the file's (a GIF may follow
  // another program's header), and only what arrived is handed on. They
  // are read where they lie when the stream holds them in memory: the GIF
  // and TCA readers only read them. A sprite area is changed as it is read
  // (its rows realigned), so it alone is read from a copy of its own.
  const uint32_t position = stream.Tell();
  const uint32_t wanted = position < size ? size - position : 0;
  if (wanted > INT32_MAX) {
    AnimOutOfMemory("pdata");
    return 0;
  }
  ZcStreamBlock data;
  if (!data.Take(stream, wanted)) {
    AnimOutOfMemory("pdata");
    return 0;
  }
  const auto length = static_cast<int32_t>(data.Size() - data.Missing());
  const int32_t result = DispatchFormats(data.Data(), length, start, frame, userData, [&] {
    if (!IsSpriteArea(data.Data(), length)) return 0;
    uint8_t* copy = static_cast<uint8_t*>(AnimAlloc(length));
    if (copy == nullptr) {
      AnimOutOfMemory("pdata");
      return 0;
    }
    std::memcpy(copy, data.Data(), static_cast<size_t>(length));
    const int32_t read = fromsprite(copy, length, start, frame, userData);
    AnimFree(copy);
    return read;
  });
  return result;
}
