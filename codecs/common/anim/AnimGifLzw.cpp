#include "codecs/common/anim/AnimGifLzw.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/common/anim/AnimLoader.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"

namespace {

constexpr int32_t kTableEntries = 4096;
// Prefix codes (16 bits each), suffix bytes and the string stack, carved
// from the scratch buffer.
constexpr uint32_t kSuffixOffset = 8192;
constexpr uint32_t kStackOffset = 12288;
constexpr uint32_t kStackBytes = 8000;
constexpr uint32_t kScratchBytes = kStackOffset + kStackBytes;

struct LzwState {
  const uint8_t* stream = nullptr;
  uint32_t length = 0;
  uint32_t bitPosition = 0;
  int32_t width = 0;
  int32_t initialWidth = 0;
  int32_t limit = 0;
  int32_t nextFree = 0;
  bool reset = false;
};

// The next code, least significant bit first, or -1 when fewer bits than
// the width remain. The width grows at the read after the next free code
// passed the limit; at 12 bits the limit is 4096, so growth stops there.
int32_t AnimLzwGetCode(LzwState& s) {
  if (s.nextFree > s.limit) {
    ++s.width;
    s.limit = s.width == 12 ? kTableEntries : (1 << s.width) - 1;
  }
  if (s.reset) {
    s.width = s.initialWidth;
    s.limit = (1 << s.initialWidth) - 1;
    s.reset = false;
  }
  if (static_cast<uint64_t>(s.bitPosition) + static_cast<uint64_t>(s.width) > static_cast<uint64_t>(s.length) * 8) {
    return -1;
  }
  const uint32_t at = s.bitPosition >> 3;
  uint32_t window = s.stream[at];
  if (at + 1 < s.length) window |= static_cast<uint32_t>(s.stream[at + 1]) << 8;
  if (at + 2 < s.length) window |= static_cast<uint32_t>(s.stream[at + 2]) << 16;
  const int32_t code = static_cast<int32_t>((window >> (s.bitPosition & 7)) & ((1u << s.width) - 1));
  s.bitPosition += static_cast<uint32_t>(s.width);
  return code;
}

// The decoder's warnings go to the program's message log: a caller reading
// the standard output (a tool printing what it identified) never sees them.
void AnimGifLzwWarning(const std::string& text) { LogMessage(ZcString(text), true, false); }

}  // namespace

int32_t lzwd(const uint8_t* stream, int32_t length, uint8_t* out, int32_t capacity, int32_t w0) {
  uint8_t* scratch = static_cast<uint8_t*>(AnimScratchGet(kScratchBytes));
  if (scratch == nullptr) {
    AnimOutOfMemory("lzwd");
    return -1;
  }
  uint16_t* prefix = reinterpret_cast<uint16_t*>(scratch);
  uint8_t* suffix = scratch + kSuffixOffset;
  uint8_t* stack = scratch + kStackOffset;
  // Entries are written before a valid stream looks them up; clearing them
  // keeps a damaged stream from ever reading leftovers of an earlier image.
  std::memset(scratch, 0, kStackOffset);

  LzwState s;
  s.stream = stream;
  s.length = length > 0 ? static_cast<uint32_t>(length) : 0;
  s.width = w0;
  s.initialWidth = w0;
  s.limit = (1 << w0) - 1;
  const int32_t clear = 1 << (w0 - 1);
  const int32_t endCode = clear + 1;
  const int32_t firstFree = clear + 2;
  for (int32_t c = 0; c < clear; ++c) suffix[c] = static_cast<uint8_t>(c);
  // Until the first literal the codes stand as after a clear code, which
  // makes no entry: at a minimum code size of 1 the first free code is past
  // the first width's codes, and only the code after that literal is wider.
  s.nextFree = firstFree - 1;

  const auto finish = [](int32_t produced) {
    AnimScratchPut();
    return produced;
  };
  const auto fail = [] {
    AnimErrorText("Bad compressed data");
    AnimScratchPut();
    return -1;
  };
  const auto tooMuch = [&](int64_t wanted) {
    AnimGifLzwWarning("Warning: too much compressed data (" + std::to_string(wanted) + ">" +
                      std::to_string(capacity) + ")");
    return finish(capacity);
  };

  // The first string is a literal; clear codes before it find the table as
  // it starts, and an end code there ends an image of no pixels. A literal
  // is a palette index: above 255 (minimum code sizes 9 to 11 have such
  // codes) it is damage.
  int32_t previous = AnimLzwGetCode(s);
  while (previous == clear) previous = AnimLzwGetCode(s);
  if (previous == endCode) return finish(0);
  if (previous == -1) {
    AnimGifLzwWarning("Warning: last code wasn't EOI");
    return finish(0);
  }
  if (previous > clear || previous > 255) return fail();
  s.nextFree = firstFree;
  int32_t firstByte = previous;
  if (capacity < 1) return tooMuch(1);
  int32_t produced = 0;
  out[produced++] = static_cast<uint8_t>(firstByte);
  // Codes after the last byte are not read, whole or damaged, as giflib and
  // MagickCore leave them: a string reaching past the last byte, or one no
  // code can give, is too much data, not damage.
  const auto damaged = [&] { return produced == capacity ? tooMuch(int64_t{capacity} + 1) : fail(); };

  bool sawEnd = false;
  int32_t code;
  while ((code = AnimLzwGetCode(s)) != -1) {
    if (code == endCode) {
      sawEnd = true;
      break;
    }
    if (code == clear) {
      for (int32_t c = 0; c < clear; ++c) prefix[c] = 0;
      // The entry made for the code after the clear lands on the end code's
      // entry, which no string looks up; the next one gets the first free
      // code. Clear codes in a row clear once; an end code after them ends.
      do {
        s.reset = true;
        s.nextFree = firstFree - 1;
        code = AnimLzwGetCode(s);
      } while (code == clear);
      if (code == -1) break;
      if (code == endCode) {
        sawEnd = true;
        break;
      }
    }
    uint32_t top = kStackBytes;
    int32_t walk;
    if (code < s.nextFree) {
      walk = code;
    } else if (code == s.nextFree && code < kTableEntries) {
      stack[--top] = static_cast<uint8_t>(firstByte);
      walk = previous;
    } else {
      return damaged();
    }
    while (walk > clear) {
      stack[--top] = suffix[walk];
      if (prefix[walk] >= walk) return damaged();
      walk = prefix[walk];
    }
    if (walk > 255) return damaged();
    firstByte = suffix[walk];
    stack[--top] = static_cast<uint8_t>(firstByte);

    const int32_t stringLength = static_cast<int32_t>(kStackBytes - top);
    if (static_cast<int64_t>(produced) + stringLength > capacity) {
      std::memcpy(out + produced, stack + top, static_cast<size_t>(capacity - produced));
      return tooMuch(static_cast<int64_t>(produced) + stringLength);
    }
    std::memcpy(out + produced, stack + top, static_cast<size_t>(stringLength));
    produced += stringLength;

    if (s.nextFree < kTableEntries) {
      prefix[s.nextFree] = static_cast<uint16_t>(previous);
      suffix[s.nextFree] = static_cast<uint8_t>(firstByte);
      ++s.nextFree;
    }
    previous = code;
  }
  if (!sawEnd) AnimGifLzwWarning("Warning: last code wasn't EOI");
  return finish(produced);
}

int32_t gifdecodeframe(const uint8_t* data, const uint8_t* end, uint8_t* out, int32_t capacity) {
  if (data >= end) {
    AnimErrorText("Bad compressed data");
    return -1;
  }
  const int32_t minimumCodeSize = data[0];
  if (minimumCodeSize < 1 || minimumCodeSize > 11) {
    AnimErrorText("Bad compressed data");
    return -1;
  }
  int64_t total = 0;
  for (const uint8_t* p = data + 1; p < end && *p != 0; p += *p + 1) {
    total += std::min<int64_t>(*p, end - p - 1);
  }
  // Data of no bytes holds no code: no pixel, and no block to join it in.
  if (total == 0) return lzwd(data, 0, out, capacity, minimumCodeSize + 1);
  uint8_t* joined = static_cast<uint8_t*>(AnimAlloc(total));
  if (joined == nullptr) {
    AnimOutOfMemory("gifdecodeframe");
    return -1;
  }
  uint8_t* to = joined;
  for (const uint8_t* p = data + 1; p < end && *p != 0; p += *p + 1) {
    const int64_t take = std::min<int64_t>(*p, end - p - 1);
    std::memcpy(to, p + 1, static_cast<size_t>(take));
    to += take;
  }
  const int32_t result = lzwd(joined, static_cast<int32_t>(total), out, capacity, minimumCodeSize + 1);
  AnimFree(joined);
  return result;
}
