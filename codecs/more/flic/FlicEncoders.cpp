/*
 * Packs palette indices into chunk bodies, either one frame by itself or the difference between
 * two. Both encoders allocate for the worst case first and then write through a bare pointer with
 * no bounds checks, so a change to the packet rules must be matched in the size formulas. The
 * delta encoder finds the changed rows and has each one packed into a scratch row, since the
 * packet count must stand before packets whose number is not yet known. A body's size is set last,
 * from how far the write pointer came.
 */
#include "codecs/more/flic/FlicEncoders.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/ZcMemory.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcSizeGuard.h"

// A refused or failed allocation leaves `data` null and `capacity` 0; the encoders test `data` and
// give up.
FlicPackedBody::FlicPackedBody(int64_t bytes, const char* tag) {
  if (ZcJudgeAllocation(bytes, kZcUnknownInput) != ZcAllocationVerdict::kAllowed) return;
  data = static_cast<uint8_t*>(ZcMemory::AllocWithTag(bytes, tag));
  if (data != nullptr) capacity = bytes;
}

// The whole capacity is wiped, not just `size` bytes, because `size` is set only when an encoder
// finishes and does not describe the block after giving up.
FlicPackedBody::~FlicPackedBody() {
  if (data == nullptr) return;
  ZcSecureZero(data, static_cast<size_t>(capacity));
  ZcMemory::Free(data);
}

FlicPackedBody::FlicPackedBody(FlicPackedBody&& other) noexcept
    : data(std::exchange(other.data, nullptr)), size(other.size), capacity(std::exchange(other.capacity, 0)) {}

FlicPackedBody& FlicPackedBody::operator=(FlicPackedBody&& other) noexcept {
  if (this != &other) {
    // `old` takes the block held so far and wipes and frees it at the end of this scope. Moving
    // onto itself must be kept out, or the block would go with `old`.
    FlicPackedBody old(std::move(*this));
    data = std::exchange(other.data, nullptr);
    size = other.size;
    capacity = std::exchange(other.capacity, 0);
  }
  return *this;
}

void FlicPackedBody::GiveUp(int32_t width, int32_t height) {
  // The block passes to `none`, whose destructor wipes it on return. For 320 x 200 the size
  // becomes 320 + 64000 = 64320, above the 64000 of a raw frame.
  FlicPackedBody none;
  std::swap(data, none.data);
  std::swap(capacity, none.capacity);
  size = static_cast<int32_t>(width + static_cast<int64_t>(width) * height);
}

namespace {

// A literal of `count` bytes (1 to 126).
uint8_t* PutByteRunLiteral(uint8_t* out, const uint8_t* from, int32_t count) {
  *out++ = static_cast<uint8_t>(256 - count);
  std::memcpy(out, from, static_cast<size_t>(count));
  return out + count;
}

}  // namespace

// Within a row, `count` pixels ending at x - 1 are always pending, as a literal or as a run. The
// row 5 6 7 7 becomes 2, 254, 5, 6, 2, 7: two packets, a literal of two (256 - 2), then a run of
// two.
FlicPackedBody EncodeFlicByteRun(const uint8_t* pixels, int32_t width, int32_t height) {
  if (width < 1 || height < 1) return FlicPackedBody();
  // At most a count byte a line and two bytes a pixel (a literal of one).
  FlicPackedBody body(static_cast<int64_t>(height) * (1 + 2 * static_cast<int64_t>(width)), "FLCrll");
  if (body.data == nullptr && height > 0) {
    body.GiveUp(width, height);
    return body;
  }
  uint8_t* out = body.data;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = pixels + static_cast<int64_t>(y) * width;
    uint8_t* countByte = out++;
    int32_t packets = 0;
    bool run = false;
    int32_t count = 1;  // pending literal pixels, or the run's length
    for (int32_t x = 1; x < width; ++x) {
      const bool equal = p[x] == p[x - 1];
      if (!run) {
        if (equal) {
          // The pixel at x - 1 was pending as a literal but belongs to the new run, so the literal
          // is written without it. A single pending pixel leaves nothing to write.
          if (count > 1) {
            out = PutByteRunLiteral(out, p + x - count, count - 1);
            ++packets;
          }
          run = true;
          count = 2;
        } else if (count < 126) {
          ++count;
        } else {
          out = PutByteRunLiteral(out, p + x - 126, 126);
          ++packets;
          count = 1;
        }
      } else if (equal && count < 127) {
        ++count;
      } else {
        *out++ = static_cast<uint8_t>(count);
        *out++ = p[x - 1];
        ++packets;
        run = false;
        count = 1;
      }
    }
    // At least one pixel is still pending here, so a row of width 1 gives a count byte and a
    // literal of one: 3 bytes, just the 1 + 2 x width allocated.
    if (run) {
      *out++ = static_cast<uint8_t>(count);
      *out++ = p[width - 1];
    } else {
      out = PutByteRunLiteral(out, p + width - count, count);
    }
    ++packets;
    *countByte = static_cast<uint8_t>(packets & 0xFF);
  }
  body.size = static_cast<int32_t>(out - body.data);
  return body;
}

namespace {

// The walk over the words of one row.
class DeltaLineWalk {
 public:
  DeltaLineWalk(const uint8_t* previous, const uint8_t* current, uint8_t* line)
      : m_Previous(previous), m_Current(current), m_Out(line), m_Start(line) {}

  // Reads column x + 1, so `x` must start a whole word; an odd width's last pixel is compared
  // elsewhere.
  bool Changed(int32_t x) const { return m_Current[x] != m_Previous[x] || m_Current[x + 1] != m_Previous[x + 1]; }
  // Needs x of at least 2, which is why the walk starts at the second word.
  bool SameAsLeft(int32_t x) const { return m_Current[x] == m_Current[x - 2] && m_Current[x + 1] == m_Current[x - 1]; }

  void Literal(int32_t first, int32_t words) {
    *m_Out++ = static_cast<uint8_t>(m_Skip);
    *m_Out++ = static_cast<uint8_t>(words);
    std::memcpy(m_Out, m_Current + first, 2 * static_cast<size_t>(words));
    m_Out += 2 * words;
    Packed();
  }
  // `word` may be the column of any word in the repeat, as they are all equal. Three copies are
  // written as 253, which the decoder reads as -3.
  void Repeat(int32_t word, int32_t copies) {
    *m_Out++ = static_cast<uint8_t>(m_Skip);
    *m_Out++ = static_cast<uint8_t>(256 - copies);
    *m_Out++ = m_Current[word];
    *m_Out++ = m_Current[word + 1];
    Packed();
  }
  // Moves on 254 columns (127 words) and writes no pixel, for gaps wider than one skip byte can
  // hold.
  void Empty() {
    *m_Out++ = 254;
    *m_Out++ = 0;
    ++packets;
  }
  void Skip(int32_t columns) { m_Skip = columns; }
  int32_t Written() const { return static_cast<int32_t>(m_Out - m_Start); }

  int32_t packets = 0;

 private:
  // The skip belongs to one packet only; the next starts where this one ended unless a new skip is
  // set.
  void Packed() {
    m_Skip = 0;
    ++packets;
  }

  const uint8_t* m_Previous;
  const uint8_t* m_Current;
  uint8_t* m_Out;
  uint8_t* m_Start;
  int32_t m_Skip = 0;
};

enum class DeltaStretch { kSkip, kLiteral, kRepeat };

void PutWord(uint8_t*& out, uint32_t word) {
  *out++ = static_cast<uint8_t>(word & 0xFF);
  *out++ = static_cast<uint8_t>(word >> 8 & 0xFF);
}

// The top two bits of a line's word tell its kind, which leaves 14 bits for the packet count.
constexpr int32_t kMostDeltaPackets = 0x3FFF;
// 0x10000 - 16384 is 0xC000, the lowest word with both top bits set. One line more would give
// 0xBFFF, which the decoder takes for a last pixel.
constexpr int64_t kMostSkippedLines = 16384;

}  // namespace

// `n` counts the words of the current stretch, those before column x. With a previous row of
// zeros, the row 0 0 3 4 3 4 3 4 gives one packet, 2, 253, 3, 4: skip two columns, then the word 3
// 4 three times.
int32_t EncodeFlicDeltaLine(const uint8_t* previous, const uint8_t* current, uint8_t* line, int32_t& packets,
                            int32_t lastChanged) {
  DeltaLineWalk walk(previous, current, line);
  DeltaStretch state = walk.Changed(0) ? DeltaStretch::kLiteral : DeltaStretch::kSkip;
  int32_t n = 1;
  int32_t start = 0;  // the first word of a literal stretch
  for (int32_t x = 2; x <= lastChanged; x += 2) {
    const bool changed = walk.Changed(x);
    const bool same = walk.SameAsLeft(x);
    switch (state) {
      case DeltaStretch::kSkip:
        if (!changed) {
          if (n < 127) {
            ++n;
          } else {
            walk.Empty();
            n = 1;
          }
        } else {
          walk.Skip(2 * n);
          state = DeltaStretch::kLiteral;
          n = 1;
          start = x;
        }
        break;
      case DeltaStretch::kLiteral:
        // The next word may be unchanged: the packet carries current pixels, so storing it again
        // alters nothing.
        if (n == 1) {
          // A literal of one word always takes in the next.
          state = same ? DeltaStretch::kRepeat : DeltaStretch::kLiteral;
          n = 2;
        } else if (!changed) {
          walk.Literal(start, n);
          state = DeltaStretch::kSkip;
          n = 1;
        } else if (same) {
          // The word at x - 2 opens the repeat, so it is left out of the literal and counted in
          // the repeat's 2.
          walk.Literal(start, n - 1);
          state = DeltaStretch::kRepeat;
          n = 2;
        } else if (n < 127) {
          ++n;
        } else {
          walk.Literal(start, 127);
          n = 1;
          start = x;
        }
        break;
      case DeltaStretch::kRepeat:
        if (!changed || !same) {
          walk.Repeat(x - 2, n);
          state = changed ? DeltaStretch::kLiteral : DeltaStretch::kSkip;
          n = 1;
          start = x;
        } else if (n < 127) {
          ++n;
        } else {
          // The word at x stays in the repeat state by itself. If the next one differs it goes out
          // as a repeat of one, the four bytes a word that the row size allows for.
          walk.Repeat(x - 2, 127);
          n = 1;
        }
        break;
    }
  }
  // The last word walked is a changed one, so the walk never ends in a skip.
  if (state == DeltaStretch::kLiteral) walk.Literal(start, n);
  if (state == DeltaStretch::kRepeat) walk.Repeat(lastChanged, n);
  packets = walk.packets;
  return walk.Written();
}

FlicPackedBody EncodeFlicDelta(const uint8_t* previous, const uint8_t* current, int32_t width, int32_t height) {
  const int64_t words = width / 2;
  // The largest row: four bytes a word (a repeat of one), the empty packets
  // of long gaps, a last-byte word, a line-skip word and the packet count.
  const int64_t rowBytes = 4 * words + 2 * (words / 127 + 1) + 6;
  const int64_t lineSkips = 2 * (height / kMostSkippedLines + 1);
  FlicPackedBody body(2 + static_cast<int64_t>(height) * rowBytes + lineSkips + 10, "FLCDelt");
  FlicPackedBody line(rowBytes, "FLCpack");
  if (body.data == nullptr || line.data == nullptr || width < 1 || height < 1) {
    body.GiveUp(width, height);
    return body;
  }
  uint8_t* out = body.data + 2;
  int32_t changedRows = 0;
  int64_t pendingRows = 0;
  const bool odd = width % 2 != 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* before = previous + static_cast<int64_t>(y) * width;
    const uint8_t* after = current + static_cast<int64_t>(y) * width;
    int32_t lastChanged = -1;
    for (int32_t x = 0; x + 1 < width; x += 2) {
      if (after[x] != before[x] || after[x + 1] != before[x + 1]) lastChanged = x;
    }
    const bool lastPixelChanged = odd && after[width - 1] != before[width - 1];
    if (lastChanged < 0 && !lastPixelChanged) {
      // Skips are written only once a changed row follows, so unchanged rows at the bottom cost
      // nothing.
      ++pendingRows;
      continue;
    }
    // 3 rows give 0xFFFD; 20000 rows give 0xC000 for 16384 and 0xF1E0 for the other 3616.
    for (; pendingRows > 0; pendingRows -= std::min(pendingRows, kMostSkippedLines)) {
      PutWord(out, static_cast<uint32_t>(0x10000 - std::min(pendingRows, kMostSkippedLines)));
    }
    // Must come before the packet count, which ends the line's leading words. If only this pixel
    // changed, a packet count of 0 still follows to close the line.
    if (lastPixelChanged) PutWord(out, 0x8000u | after[width - 1]);
    int32_t packets = 0;
    const int32_t bytes = lastChanged < 0 ? 0 : EncodeFlicDeltaLine(before, after, line.data, packets, lastChanged);
    if (packets > kMostDeltaPackets) {
      body.GiveUp(width, height);
      return body;
    }
    PutWord(out, static_cast<uint32_t>(packets));
    std::memcpy(out, line.data, static_cast<size_t>(bytes));
    out += bytes;
    ++changedRows;
  }
  if (changedRows == 0) {
    // One line of one empty literal; the frame's first two pixels follow
    // unread (0 for a frame of one pixel).
    const uint8_t second = static_cast<int64_t>(width) * height > 1 ? current[1] : 0;
    // After the line count come a packet count of 1, a skip of 1 and a length of 0, so the decoder
    // stores nothing. A skip of 1 stays within even a frame one pixel wide.
    const uint8_t rest[] = {1, 0, 1, 0, 0, 1, current[0], second};
    std::memcpy(out, rest, sizeof rest);
    out += sizeof rest;
    changedRows = 1;
  }
  body.data[0] = static_cast<uint8_t>(changedRows & 0xFF);
  body.data[1] = static_cast<uint8_t>(changedRows >> 8 & 0xFF);
  body.size = static_cast<int32_t>(out - body.data);
  return body;
}
