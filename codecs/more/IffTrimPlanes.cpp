// One plane of a TRIM body: a symbol table, then 16 x 16 tiles of codes,
// each code a difference from the pixel predicted from its left or upper
// neighbour (whichever the gradient through the corner favours). Codes are
// bit fields of up to four escape levels whose widths each block declares.

#include <algorithm>
#include <array>
#include <vector>

#include "codecs/more/ZcCodecIff.h"

namespace {

// Tiles are counted in the same 16 rows as the progress steps LoadTrimBody announces; the two
// constants have to change together.
constexpr int32_t kTrimTile = 16;
constexpr int32_t kTrimFill = 15;
constexpr int32_t kTrimWidest = 8;

// 0, -1, 1, -2, 2, ... as the 256 byte values index them.
int32_t TrimZigzag(int32_t i) { return i % 2 == 0 ? i / 2 : -(i + 1) / 2; }

// Used on differences of two byte values, so the result stays within 0 .. 255.
int32_t TrimAbs16(int32_t difference) { return difference < 0 ? -difference : difference; }

// A prediction plus a difference brought into 0 .. 255 (sums -256 .. 511).
const std::array<uint8_t, 768>& TrimWrapTable() {
  static const std::array<uint8_t, 768> table = [] {
    std::array<uint8_t, 768> t{};
    // Entry i stands for the sum i - 256: a prediction of 250 plus 10 is 260, entry 516, which
    // holds 4.
    for (int32_t i = 0; i < 768; ++i) t[static_cast<size_t>(i)] = static_cast<uint8_t>((i - 256) & 0xFF);
    return t;
  }();
  return table;
}

}  // namespace

uint8_t ZcCodecIff::LoadTrimByte() {
  // Once the body's bytes run out every load gives 0; nothing past its
  // length is read.
  const int32_t at = m_TrimBits.position;
  if (at < m_TrimBits.length) {
    ++m_TrimBits.position;
    return m_TrimBits.body[at];
  }
  // The position stops at length + 1, which marks codes that ran past the body: LoadTrimBody
  // accepts the rows only while position <= length.
  if (m_TrimBits.position < m_TrimBits.length + 1) ++m_TrimBits.position;
  return 0;
}

// Drops the unread bits of the current byte, so that the next block starts on a whole byte.
void ZcCodecIff::ResetTrimBits() {
  m_TrimBits.heldBits = 0;
  m_TrimBits.heldCount = 0;
}

// Takes 0 to 8 bits, highest first. A width of 0 gives 0 and uses up no bits, which the escape
// chain in ReadTrimCodes relies on.
uint8_t ZcCodecIff::ReadTrimBits(int32_t width) {
  if (m_TrimBits.heldCount == 0) {
    m_TrimBits.heldBits = LoadTrimByte();
    m_TrimBits.heldCount = 8;
  }
  const int32_t held = m_TrimBits.heldCount;
  if (held >= width) {
    const int32_t left = held - width;
    const auto value = static_cast<uint8_t>((m_TrimBits.heldBits >> left) & ((1 << width) - 1));
    m_TrimBits.heldCount = static_cast<int16_t>(left);
    // Bits already handed out are cleared, because a code that spans two bytes shifts heldBits up
    // without masking it.
    m_TrimBits.heldBits = static_cast<uint8_t>(m_TrimBits.heldBits & ((1 << left) - 1));
    return value;
  }
  const int32_t more = width - held;
  const uint8_t next = LoadTrimByte();
  // With 101 held and a width of 5, two more bits are needed: a next byte starting with 11 gives
  // 10111, or 23, and leaves 6 bits held.
  const auto value = static_cast<uint8_t>((m_TrimBits.heldBits << more) | (next >> (8 - more)));
  m_TrimBits.heldCount = static_cast<int16_t>(8 - more);
  m_TrimBits.heldBits = static_cast<uint8_t>(next & ((1 << (8 - more)) - 1));
  return value;
}

void ZcCodecIff::ReadTrimCodes(uint8_t* codes, int32_t count) {
  ResetTrimBits();
  const uint8_t header = LoadTrimByte();
  const int32_t w1 = header >> 4;
  const int32_t w2 = header & 0x0F;
  int32_t w3 = 0;
  int32_t w4 = 0;
  // The second width byte is present only when the second level can escape. It is taken before the
  // fill test, so a fill block with such a w2 has its value after both bytes.
  if (w2 != 0 && w2 != 8) {
    const uint8_t second = LoadTrimByte();
    w3 = second >> 4;
    w4 = second & 0x0F;
  }
  if (w1 == kTrimFill) {
    std::fill(codes, codes + count, LoadTrimByte());
    ResetTrimBits();
    return;
  }
  // The codes are left unwritten here, so callers must test damaged before using them.
  if (w1 > kTrimWidest || w2 > kTrimWidest || w3 > kTrimWidest || w4 > kTrimWidest) {
    m_TrimBits.damaged = true;
    return;
  }
  const int32_t all1 = (1 << w1) - 1;
  const int32_t all2 = (1 << w2) - 1;
  const int32_t all3 = (1 << w3) - 1;
  const int32_t base1 = all1;
  const int32_t base2 = std::min(256, base1 + all2);
  // With w1, w2 and w3 all 7 the sum is 381 and is capped at 256, so a fourth-level 5 becomes 261
  // and is masked back to 5.
  const int32_t base3 = std::min(256, base2 + all3);
  for (int32_t i = 0; i < count; ++i) {
    int32_t code = ReadTrimBits(w1);
    // All ones escapes to the next level, except at width 8, where each value stands for itself.
    // With widths 2 and 3, first codes 0 .. 2 are final, and 3 leads to second codes 0 .. 6 that
    // mean 3 .. 9. With w2 at 0 the further levels read 0 and add up to base1, so an all-ones 7 of
    // width 3 stays 7.
    if (w1 != kTrimWidest && code == all1) {
      code = ReadTrimBits(w2);
      if (w2 == kTrimWidest || code != all2) {
        code += base1;
      } else {
        code = ReadTrimBits(w3);
        code = (w3 == kTrimWidest || code != all3) ? code + base2 : ReadTrimBits(w4) + base3;
      }
    }
    codes[i] = static_cast<uint8_t>(code & 0xFF);
  }
  ResetTrimBits();
}

void ZcCodecIff::DecodeTrimPlane(uint8_t* plane, int32_t width, int32_t height, bool progress) {
  // Each plane starts at an even offset in the body; an odd position means one padding byte to
  // skip.
  if (m_TrimBits.position % 2 != 0) LoadTrimByte();
  uint8_t table[256];
  ReadTrimCodes(table, 256);
  if (m_TrimBits.damaged) return;
  int32_t delta[256];
  int32_t map = 0;
  for (int32_t s = 0; s < 256; ++s) {
    // The table holds differences between successive entries. Codes 2 then 1 move map to 1 and
    // back to 0, giving deltas -1 and 0; a map of -1 wraps to 255, a delta of -128.
    map = (map + TrimZigzag(table[s])) & 0xFF;
    delta[s] = TrimZigzag(map);
  }
  const std::array<uint8_t, 768>& wrap = TrimWrapTable();
  uint8_t codes[kTrimTile * kTrimTile];
  for (int32_t y0 = 0; y0 < height; y0 += kTrimTile) {
    const int32_t y1 = std::min(y0 + kTrimTile, height);
    if (progress) StepTrimProgress();
    for (int32_t x0 = 0; x0 < width; x0 += kTrimTile) {
      const int32_t x1 = std::min(x0 + kTrimTile, width);
      // Tiles at the right and bottom edges carry codes only for the pixels they cover: at width
      // 20 the second tile of a full row has 4 x 16 = 64.
      ReadTrimCodes(codes, (x1 - x0) * (y1 - y0));
      if (m_TrimBits.damaged) return;
      const uint8_t* code = codes;
      for (int32_t y = y0; y < y1; ++y) {
        uint8_t* row = plane + int64_t{y} * width;
        const uint8_t* above = y > 0 ? row - width : row;
        for (int32_t x = x0; x < x1; ++x) {
          int32_t predicted = 0;
          if (x == 0) {
            predicted = y == 0 ? 0 : above[0];
          } else if (y == 0) {
            predicted = row[x - 1];
          } else {
            const int32_t left = row[x - 1];
            const int32_t up = above[x];
            const int32_t corner = above[x - 1];
            // The corner is above the left pixel, so a small left - corner means little change
            // downwards and favours up. With corner 10, left 12 and up 50, 2 < 40 predicts 50; a
            // tie takes left. Neighbours may lie in earlier tiles, so the tile order matters.
            predicted = TrimAbs16(left - corner) < TrimAbs16(up - corner) ? up : left;
          }
          // Deltas run from -128 to 127, which keeps the index within 128 .. 638.
          row[x] = wrap[static_cast<size_t>(predicted + delta[*code++] + 256)];
        }
      }
    }
  }
}

// Decodes a single block from its own bytes. It replaces and then clears m_TrimBits, so it must
// not run while a plane is being decoded. A damaged block returns zeros, and used is length + 1
// when the bytes ran out.
std::vector<uint8_t> ZcCodecIff::ReadTrimCodeBlock(const uint8_t* body, int32_t length, int32_t count, bool& damaged,
                                                  int32_t& used) {
  m_TrimBits = TrimBitReader();
  m_TrimBits.body = body;
  m_TrimBits.length = length;
  std::vector<uint8_t> codes(static_cast<size_t>(count));
  ReadTrimCodes(codes.data(), count);
  damaged = m_TrimBits.damaged;
  used = m_TrimBits.position;
  m_TrimBits = TrimBitReader();
  return codes;
}
