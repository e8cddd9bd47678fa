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
  // Where the codes come from: the current run of bytes, the next data
  // sub-block's length byte (null when no run follows) and the end of the
  // loaded bytes, at or past which nothing is read. One run of bytes is a
  // chain of one.
  const uint8_t* at = nullptr;
  const uint8_t* runEnd = nullptr;
  const uint8_t* next = nullptr;
  const uint8_t* end = nullptr;
  // Bits taken from the runs and not yet given as codes, lowest first.
  uint32_t window = 0;
  int32_t held = 0;
  int32_t width = 0;
  int32_t initialWidth = 0;
  int32_t limit = 0;
  int32_t nextFree = 0;
  bool reset = false;
};

// Moves to the next sub-block of the chain that holds a byte; false at the
// zero length that ends it, or where the loaded bytes end. A sub-block the
// bytes cut short gives what they hold.
bool AnimLzwNextRun(LzwState& s) {
  while (s.next != nullptr && s.next < s.end && *s.next != 0) {
    const uint8_t* run = s.next + 1;
    const int64_t length = *s.next;
    if (length >= s.end - run) {
      s.runEnd = s.end;
      s.next = nullptr;
    } else {
      s.runEnd = run + length;
      s.next = s.runEnd;
    }
    s.at = run;
    if (s.at < s.runEnd) return true;
  }
  s.next = nullptr;
  return false;
}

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
  while (s.held < s.width) {
    if (s.at == s.runEnd && !AnimLzwNextRun(s)) return -1;
    s.window |= static_cast<uint32_t>(*s.at++) << s.held;
    s.held += 8;
  }
  const int32_t code = static_cast<int32_t>(s.window & ((1u << s.width) - 1));
  s.window >>= s.width;
  s.held -= s.width;
  return code;
}

// The decoder's warnings go to the program's message log: a caller reading
// the standard output (a tool printing what it identified) never sees them.
void AnimGifLzwWarning(const std::string& text) { LogMessage(ZcString(text), true, false); }

// Decodes the codes `s` gives, its width and table set up here.
int32_t AnimLzwDecode(LzwState& s, uint8_t* out, int32_t capacity, int32_t w0) {
  // Codes after the last byte are not read, whole or damaged (below): an
  // output of no bytes (an image of no pixels) reads none, as it needs none.
  if (capacity < 1) return 0;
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

}  // namespace

int32_t lzwd(const uint8_t* stream, int32_t length, uint8_t* out, int32_t capacity, int32_t w0) {
  LzwState s;
  s.at = stream;
  s.runEnd = stream + std::max(length, 0);
  s.end = s.runEnd;
  return AnimLzwDecode(s, out, capacity, w0);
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
  // The sub-blocks are read where they lie, one after the other: data of
  // no bytes holds no code, and gives no pixel.
  LzwState s;
  s.next = data + 1;
  s.end = end;
  return AnimLzwDecode(s, out, capacity, minimumCodeSize + 1);
}
