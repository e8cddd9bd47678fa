#include "codecs/common/anim/AnimGifLzw.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/common/anim/AnimLoader.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"

namespace {

constexpr int32_t kTableEntries = 4096;
// Each entry's string is a run of the output already written: where it
// starts (32 bits) and its length (16 bits), carved from the scratch buffer.
constexpr uint32_t kLengthOffset = kTableEntries * 4;
constexpr uint32_t kScratchBytes = kLengthOffset + kTableEntries * 2;

// Where the codes come from: the current run of bytes, the next data
// sub-block's length byte (null when no run follows) and the end of the
// loaded bytes, at or past which nothing is read. One run of bytes is a
// chain of one.
struct LzwSource {
  const uint8_t* at = nullptr;
  const uint8_t* runEnd = nullptr;
  const uint8_t* next = nullptr;
  const uint8_t* end = nullptr;
};

// Moves to the next sub-block of the chain that holds a byte; false at the
// zero length that ends it, or where the loaded bytes end. A sub-block the
// bytes cut short gives what they hold.
bool AnimLzwNextRun(LzwSource& s) {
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

// The variable-width codes of one image, least significant bit first. Its
// state lives in the decoder's frame (only the source is handed on, to move
// between sub-blocks), so that the decoder's loop keeps it in registers.
class LzwCodes {
 public:
  LzwCodes(LzwSource& source, int32_t w0) : m_Source(source), m_InitialWidth(w0) { Restart(); }

  // The code width as at the start, as after a clear code.
  void Restart() {
    m_Width = m_InitialWidth;
    m_Limit = (1 << m_InitialWidth) - 1;
  }

  // The next code, or -1 when fewer bits than the width remain. The width
  // grows at the read after the next free code passed the limit; at 12
  // bits the limit is 4096, so growth stops there.
  int32_t Next(int32_t nextFree) {
    if (nextFree > m_Limit) {
      ++m_Width;
      m_Limit = m_Width == 12 ? kTableEntries : (1 << m_Width) - 1;
    }
    if (m_Held < m_Width) {
      LzwSource& s = m_Source;
      if (s.runEnd - s.at >= 8) {
        // As many whole bytes as the window has room for, in one load.
        uint64_t bytes = 0;
        for (int32_t i = 0; i < 8; ++i) bytes |= static_cast<uint64_t>(s.at[i]) << (8 * i);
        m_Window |= bytes << m_Held;
        s.at += (63 - m_Held) >> 3;
        m_Held |= 56;
      } else {
        while (m_Held < m_Width) {
          if (s.at == s.runEnd && !AnimLzwNextRun(s)) return -1;
          m_Window |= static_cast<uint64_t>(*s.at++) << m_Held;
          m_Held += 8;
        }
      }
    }
    const int32_t code = static_cast<int32_t>(m_Window & ((1u << m_Width) - 1));
    m_Window >>= m_Width;
    m_Held -= m_Width;
    return code;
  }

 private:
  LzwSource& m_Source;
  // Bits taken from the runs and not yet given as codes, lowest first. The
  // bits above `m_Held` may already hold the next byte's first bits (a load
  // of eight bytes takes in only whole ones): taking that byte in again
  // puts the same bits there.
  uint64_t m_Window = 0;
  int32_t m_Held = 0;
  int32_t m_Width = 0;
  const int32_t m_InitialWidth;
  int32_t m_Limit = 0;
};

// Copies `count` bytes, sizeof(Word) to twice that, as two words that may
// overlap: the first bytes and the last.
template <typename Word>
void AnimLzwCopyEnds(uint8_t* to, const uint8_t* from, int32_t count) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
}

// Copies a string of `count` bytes (at least one) that lies before `to`
// (the two never overlap): a string is mostly a few bytes long, too short
// for a call to pay.
inline void AnimLzwCopy(uint8_t* to, const uint8_t* from, int32_t count) {
  if (count > 16) {
    std::memcpy(to, from, static_cast<size_t>(count));
  } else if (count >= 8) {
    AnimLzwCopyEnds<uint64_t>(to, from, count);
  } else if (count >= 4) {
    AnimLzwCopyEnds<uint32_t>(to, from, count);
  } else {
    // One to three bytes: the first, the middle and the last.
    to[0] = from[0];
    to[count >> 1] = from[count >> 1];
    to[count - 1] = from[count - 1];
  }
}

// The decoder's warnings go to the program's message log: a caller reading
// the standard output (a tool printing what it identified) never sees them.
void AnimGifLzwWarning(const std::string& text) { LogMessage(ZcString(text), true, false); }

// Decodes the codes `source` gives, their width and table set up here. Every
// string lies in the output already, written when its code first came (an
// entry is the previous string and the first byte after it, which follow
// each other there): each code's string is copied from there, not walked
// back along its prefixes a byte at a time.
int32_t AnimLzwDecode(LzwSource& source, uint8_t* out, int32_t capacity, int32_t w0) {
  // Codes after the last byte are not read, whole or damaged (below): an
  // output of no bytes (an image of no pixels) reads none, as it needs none.
  if (capacity < 1) return 0;
  uint8_t* scratch = static_cast<uint8_t*>(AnimScratchGet(kScratchBytes));
  if (scratch == nullptr) {
    AnimOutOfMemory("lzwd");
    return -1;
  }
  int32_t* stringStart = reinterpret_cast<int32_t*>(scratch);
  uint16_t* stringLength = reinterpret_cast<uint16_t*>(scratch + kLengthOffset);
  // The table is not cleared: a code names an entry only below the next
  // free code, and every entry there was made since the last clear code,
  // after the output it names was written.

  LzwCodes codes(source, w0);
  const int32_t clear = 1 << (w0 - 1);
  const int32_t endCode = clear + 1;
  const int32_t firstFree = clear + 2;
  // Until the first literal the codes stand as after a clear code, which
  // makes no entry: at a minimum code size of 1 the first free code is past
  // the first width's codes, and only the code after that literal is wider.
  int32_t nextFree = firstFree - 1;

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
  int32_t code = codes.Next(nextFree);
  while (code == clear) code = codes.Next(nextFree);
  if (code == endCode) return finish(0);
  if (code == -1) {
    AnimGifLzwWarning("Warning: last code wasn't EOI");
    return finish(0);
  }
  if (code > clear || code > 255) return fail();
  nextFree = firstFree;
  out[0] = static_cast<uint8_t>(code);
  int32_t produced = 1;
  // Where the previous code's string was written.
  int32_t previousStart = 0;
  int32_t previousLength = 1;
  // Codes after the last byte are not read, whole or damaged, as giflib and
  // MagickCore leave them: a string reaching past the last byte, or one no
  // code can give, is too much data, not damage.
  const auto damaged = [&] { return produced == capacity ? tooMuch(int64_t{capacity} + 1) : fail(); };

  bool sawEnd = false;
  while ((code = codes.Next(nextFree)) != -1) {
    if (code == endCode) {
      sawEnd = true;
      break;
    }
    if (code == clear) {
      // The entry made for the code after the clear lands on the end code's
      // entry, which no string looks up; the next one gets the first free
      // code. Clear codes in a row clear once; an end code after them ends.
      do {
        codes.Restart();
        nextFree = firstFree - 1;
        code = codes.Next(nextFree);
      } while (code == clear);
      if (code == -1) break;
      if (code == endCode) {
        sawEnd = true;
        break;
      }
    }
    // The string: a literal, an entry's run of the output, or (the code
    // of the entry about to be made) the previous string and its own first
    // byte.
    int32_t from;
    int32_t length;
    if (code < clear) {
      if (code > 255) return damaged();
      from = -1;
      length = 1;
    } else if (code < nextFree) {
      from = stringStart[code];
      length = stringLength[code];
    } else if (code == nextFree && code < kTableEntries) {
      from = previousStart;
      length = previousLength + 1;
    } else {
      return damaged();
    }

    uint8_t* to = out + produced;
    if (length > capacity - produced) {
      // Only the part that fits (of a literal, none): the previous string's
      // first bytes where the code is the entry about to be made.
      if (from >= 0 && produced < capacity) AnimLzwCopy(to, out + from, capacity - produced);
      return tooMuch(static_cast<int64_t>(produced) + length);
    }
    if (from < 0) {
      *to = static_cast<uint8_t>(code);
    } else if (code == nextFree) {
      AnimLzwCopy(to, out + from, previousLength);
      to[previousLength] = out[from];
    } else {
      AnimLzwCopy(to, out + from, length);
    }

    if (nextFree < kTableEntries) {
      stringStart[nextFree] = previousStart;
      stringLength[nextFree] = static_cast<uint16_t>(previousLength + 1);
      ++nextFree;
    }
    previousStart = produced;
    previousLength = length;
    produced += length;
  }
  if (!sawEnd) AnimGifLzwWarning("Warning: last code wasn't EOI");
  return finish(produced);
}

}  // namespace

int32_t lzwd(const uint8_t* stream, int32_t length, uint8_t* out, int32_t capacity, int32_t w0) {
  LzwSource s;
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
  LzwSource s;
  s.next = data + 1;
  s.end = end;
  return AnimLzwDecode(s, out, capacity, minimumCodeSize + 1);
}
