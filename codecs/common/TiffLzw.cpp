#include "codecs/common/TiffLzw.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kClearCode = 256;
constexpr int32_t kEndCode = 257;
constexpr int32_t kFirstStringCode = 258;
constexpr int32_t kTableSize = 4096;
// The encoder clears its table once it has given out the code before this.
constexpr int32_t kEncoderClearAt = 4095;
// A prime over twice the 3,837 strings a table holds before its Clear: the
// table stays under half full, so probe steps of 1, 3, 5, ... always reach
// a free slot, and few are needed.
constexpr int32_t kHashSlots = 9001;

int32_t EncoderWidth(int32_t nextFree) { return nextFree >= 2048 ? 12 : nextFree >= 1024 ? 11 : nextFree >= 512 ? 10 : 9; }

}  // namespace

// A string of the decoder's table, one word an entry, its first byte in the
// lowest 8 bits. A string of at most 7 bytes holds all its bytes itself,
// first to last from the lowest byte up, and its length in the top byte:
// writing it is one store, and the entry made from it is made from the
// word, so the decoder never reads back the bytes it has just written (a
// load that overlaps recent stores waits for them, and most strings of a
// photograph are a few bytes long). A longer string is always somewhere in
// the strip's output already: an added string is the previous code's
// string, written just before, together with the byte that follows it
// there. So its entry gives where that place is (bits 8 to 39) and its
// length (bits 40 to 55), its top byte 0, and writing it copies it from
// there.
struct TiffLzwEntry {
  uint64_t word;
};

// The encoder's open-addressed table: slot k stands for the string of a
// prefix code followed by a byte (`keys`, 0 for an empty slot) and gives its
// code. Keys and codes lie apart so that a probe reads only the keys.
struct TiffLzwHash {
  uint32_t keys[kHashSlots];
  uint16_t codes[kHashSlots];
};

TiffLzwState::TiffLzwState() = default;
TiffLzwState::~TiffLzwState() = default;

namespace {

// The decoding and encoding loops keep their state in locals: every output
// byte is a store through a byte pointer, which the compiler must assume
// may change any member it would otherwise keep in a register.

// Offsets are 32-bit so that an entry is one word and the whole table stays
// in the first-level cache; no strip fills 4 GB (images are far smaller).
constexpr size_t kLargestRoom = 0xFFFFFFFE;

// The longest string an entry holds itself: seven bytes beside its length.
constexpr uint32_t kShortString = 7;

constexpr uint64_t ShortEntry(uint64_t bytes, uint32_t length) { return bytes | uint64_t{length} << 56; }
// A short entry's length; 0 for a long one.
constexpr uint32_t ShortLength(uint64_t entry) { return static_cast<uint32_t>(entry >> 56); }
constexpr uint32_t LongLength(uint64_t entry) { return static_cast<uint32_t>(entry >> 40) & 0xFFFF; }
constexpr uint32_t LongOffset(uint64_t entry) { return static_cast<uint32_t>(entry >> 8); }
constexpr uint32_t FirstByte(uint64_t entry) { return static_cast<uint32_t>(entry) & 0xFF; }

// The entry of the string of `previous`, `length` bytes that stand at
// `offset` in the output, followed by `byte`. A short entry's bytes past its
// string are 0, so the byte goes in beside them and the length up by one.
uint64_t Extended(uint64_t previous, uint32_t length, size_t offset, uint32_t byte) {
  if (length < kShortString) return (previous + (uint64_t{1} << 56)) | uint64_t{byte} << (8 * length);
  return FirstByte(previous) | uint64_t{static_cast<uint32_t>(offset)} << 8 | uint64_t{length + 1} << 40;
}

// A string is copied in blocks of 16 bytes where the room holds the last
// block whole, and a short entry's bytes are stored as one word (its length
// byte and zeros after them) where the room holds 8 bytes: one block is a
// single load and store where a copy of the exact length is a call. The bytes a block or word carries past its
// string's end land where the next strings go; what is left of them when
// the strip ends is cleared.
constexpr size_t kCopyBlock = 16;

// The 8 bytes at `bytes` as one number, the first in the high byte.
uint64_t BigEndian64(const uint8_t* bytes) {
  uint64_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  return value;
}

// Stores the bytes of the short entry `entry`, of `length` bytes, at `out`,
// where `space` bytes of room are left (at least `length`).
void StoreShort(uint8_t* out, uint64_t entry, uint32_t length, size_t space) {
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
  entry = __builtin_bswap64(entry);
#endif
  if (space >= sizeof entry) {
    std::memcpy(out, &entry, sizeof entry);
  } else {
    std::memcpy(out, &entry, length);
  }
}

// Copies `length` bytes (the room holds them, `space` bytes from `out` on)
// from `source`, which ends at or before `out`. A block's load comes before
// its store, and the bytes a block needs lie before the place it is stored
// to, so a block that reaches into its own destination carries only bytes
// past the string.
void CopyString(uint8_t* out, const uint8_t* source, size_t length, size_t space) {
  if (space - length < kCopyBlock - 1) {
    std::memcpy(out, source, length);
    return;
  }
  for (size_t k = 0; k < length; k += kCopyBlock) {
    uint8_t block[kCopyBlock];
    std::memcpy(block, source + k, kCopyBlock);
    std::memcpy(out + k, block, kCopyBlock);
  }
}

// The codes of a strip, most significant bit first. The bits not yet read
// stand at the top of a 64-bit word. Where the input's block holds 8 bytes
// more, they are loaded as one number and as many whole bytes of it as the
// word has room for go in; at a block's end its last bytes go in one by
// one. Nothing past the block's end is read: the input's blocks end at the
// strip's.
class CodeReader {
 public:
  explicit CodeReader(TiffInputBuffer& input) : m_Input(input) {}

  // The next code of `width` bits; false when the strip ends inside it.
  bool Read(int32_t width, int32_t& code) {
    if (m_Count < width) {
      if (m_End - m_In >= 8) {
        m_Bits |= BigEndian64(m_In) >> m_Count;
        m_In += (63 - m_Count) >> 3;
        m_Count |= 56;
      } else if (!ReadBytes(width)) {
        return false;
      }
    }
    code = static_cast<int32_t>(m_Bits >> (64 - width));
    m_Bits <<= width;
    m_Count -= width;
    return true;
  }

 private:
  bool ReadBytes(int32_t width) {
    while (m_Count < width) {
      if (m_In == m_End) {
        const size_t count = m_Input.TakeBlock(m_In);
        if (count == 0) return false;
        m_End = m_In + count;
      }
      m_Bits |= uint64_t{*m_In++} << (56 - m_Count);
      m_Count += 8;
    }
    return true;
  }

  TiffInputBuffer& m_Input;
  // The top m_Count bits are still to be read. Below them lie either 0 or
  // the bits of the bytes a load of 8 took beyond those it counted, which
  // the next load or byte puts in again where they stand.
  uint64_t m_Bits = 0;
  int32_t m_Count = 0;
  const uint8_t* m_In = nullptr;
  const uint8_t* m_End = nullptr;
};

TiffStripResult DecodeStrip(const TiffStrip& strip, uint8_t* output, size_t room, TiffLzwState& state) {
  TiffInputBuffer input(strip);
  if (!input.Start()) return TiffStripResult{0, true};
  room = std::min(room, kLargestRoom);
  TiffLzwEntry* const table = state.table.get();
  CodeReader codes(input);
  // The width of the next code: one code earlier than the encoder switches,
  // since the decoder adds each entry one code later than the encoder. It
  // grows when the next free code reaches `growsAt`.
  int32_t width = 9;
  int32_t growsAt = 511;
  int32_t nextFree = kFirstStringCode;
  size_t written = 0;
  bool failed = false;
  bool codesDamaged = false;
  // The previous code's string: its entry and its length. It stands just
  // before the next code's, from `written` less its length on. A strip
  // opens with a Clear code. One without it is decoded from the byte 0 as
  // its previous code (never written, but its entry holds it), but no
  // encoder writes such a strip: its codes are damaged (libtiff reads its
  // table otherwise).
  uint64_t previous = ShortEntry(0, 1);
  uint32_t previousLength = 1;

  int32_t code = 0;
  bool more = codes.Read(width, code);
  codesDamaged = more && code != kEndCode && code != kClearCode;
  while (more && code != kEndCode) {
    const size_t space = room - written;
    if (space == 0) {
      failed = true;
      break;
    }
    if (code == kClearCode) {
      // Clear codes in a row clear the table once: the later ones stand for
      // no byte.
      nextFree = kFirstStringCode;
      width = 9;
      growsAt = 511;
      while ((more = codes.Read(width, code)) && code == kClearCode) {
      }
      if (!more || code == kEndCode) break;
      // Right after a Clear code only the single bytes have strings.
      if (code >= kFirstStringCode) {
        failed = true;
        break;
      }
      output[written++] = static_cast<uint8_t>(code);
      previous = table[code].word;
      previousLength = 1;
      more = codes.Read(width, code);
      continue;
    }
    // Every code adds an entry: the previous string followed by the first
    // byte of this code's. Each entry is one byte longer than an earlier
    // one, so 4,096 entries hold strings of at most 4,096 bytes.
    const size_t at = written;
    uint64_t entry = 0;
    uint32_t length = 0;
    if (code < nextFree) {
      entry = table[code].word;
      length = ShortLength(entry);
      if (length != 0) {
        if (length > space) {
          failed = true;
          break;
        }
        StoreShort(output + at, entry, length, space);
      } else {
        length = LongLength(entry);
        if (length > space) {
          failed = true;
          break;
        }
        CopyString(output + at, output + LongOffset(entry), length, space);
      }
      written += length;
      if (nextFree >= kTableSize) {
        failed = true;
        break;
      }
      table[nextFree].word = Extended(previous, previousLength, at - previousLength, FirstByte(entry));
    } else {
      // The encoder used the entry it had only just made: the previous
      // string followed by its own first byte. A code above that entry is
      // taken as that entry, and marks the codes damaged: no encoder wrote
      // it.
      codesDamaged = codesDamaged || code > nextFree;
      if (nextFree >= kTableSize) {
        failed = true;
        break;
      }
      entry = Extended(previous, previousLength, at - previousLength, FirstByte(previous));
      table[nextFree].word = entry;
      length = previousLength + 1;
      if (length > space) {
        ++nextFree;
        failed = true;
        break;
      }
      if (ShortLength(entry) != 0) {
        StoreShort(output + at, entry, length, space);
      } else {
        // Its string overlaps its own source by the last byte: the previous
        // string is copied, then the byte is put after it.
        CopyString(output + at, output + at - previousLength, previousLength, space);
        output[at + previousLength] = static_cast<uint8_t>(FirstByte(previous));
      }
      written += length;
    }
    previous = entry;
    previousLength = length;
    if (++nextFree == growsAt && width < 12) {
      ++width;
      growsAt = 2 * growsAt + 1;
    }
    more = codes.Read(width, code);
  }
  // What the last blocks carried past the strip's bytes.
  if (written < room) std::memset(output + written, 0, std::min(kCopyBlock - 1, room - written));
  state.nextFreeCode = nextFree;
  return TiffStripResult{written, failed, codesDamaged};
}

size_t EncodeStrip(uint8_t* output, const uint8_t* input, size_t count, TiffLzwHash& hash, TiffLzwState& state) {
  size_t position = 0;
  uint32_t bits = 0;  // only the low bitCount bits are still to go
  int32_t bitCount = 0;
  int32_t nextFree = kFirstStringCode;
  const auto writeCode = [&](int32_t code, int32_t width) {
    bits = (bits << width) | static_cast<uint32_t>(code);
    bitCount += width;
    while (bitCount >= 8) {
      bitCount -= 8;
      output[position++] = static_cast<uint8_t>(bits >> bitCount);
    }
  };
  const auto reset = [&]() {
    std::memset(hash.keys, 0, sizeof hash.keys);
    nextFree = kFirstStringCode;
  };

  reset();
  writeCode(kClearCode, EncoderWidth(nextFree));
  int32_t prefix = input[0];
  for (size_t i = 1; i < count; ++i) {
    const uint8_t c = input[i];
    const uint32_t key = ((static_cast<uint32_t>(prefix) << 8) | c) + 1;
    int32_t slot = ((c << 5) ^ prefix) % kHashSlots;
    int32_t step = 1;
    while (hash.keys[slot] != 0 && hash.keys[slot] != key) {
      slot += step;
      while (slot >= kHashSlots) slot -= kHashSlots;
      step += 2;
    }
    if (hash.keys[slot] != 0) {
      prefix = hash.codes[slot];
      continue;
    }
    writeCode(prefix, EncoderWidth(nextFree));
    hash.keys[slot] = key;
    hash.codes[slot] = static_cast<uint16_t>(nextFree);
    if (++nextFree == kEncoderClearAt) {
      writeCode(kClearCode, 12);
      reset();
    }
    prefix = c;
  }
  writeCode(prefix, EncoderWidth(nextFree));
  // The decoder adds the entry for the final code before it reads the next
  // one, so the end codes go out at the width it will then expect.
  const int32_t endWidth = EncoderWidth(nextFree + 1);
  writeCode(kEndCode, endWidth);
  writeCode(kEndCode, endWidth);
  // The partly filled byte, or a whole zero byte on a byte boundary.
  output[position++] = static_cast<uint8_t>(bitCount > 0 ? bits << (8 - bitCount) : 0);
  state.nextFreeCode = nextFree;
  return position;
}

}  // namespace

TiffStripResult TiffLzwDecode(const TiffStrip& strip, uint8_t* output, size_t room, TiffLzwState& state) {
  if (!state.table) {
    state.table.reset(new (std::nothrow) TiffLzwEntry[kTableSize]());
    if (!state.table) return TiffStripResult{0, true};
    // The single bytes, which no Clear code changes.
    for (int32_t code = 0; code < kClearCode; ++code) state.table[code].word = ShortEntry(code, 1);
  }
  return DecodeStrip(strip, output, room, state);
}

size_t TiffLzwEncodedBound(size_t count) {
  const size_t codes = count + count / (kEncoderClearAt - kFirstStringCode) + 4;
  return (codes * 12 + 7) / 8 + 1;
}

size_t TiffLzwEncode(uint8_t* output, const uint8_t* input, size_t count, TiffLzwState& state) {
  if (count == 0) return 0;
  state.hash.reset(new (std::nothrow) TiffLzwHash);
  if (!state.hash) return 0;
  const size_t produced = EncodeStrip(output, input, count, *state.hash, state);
  state.hash.reset();
  return produced;
}

int32_t TiffLzwRelease(TiffLzwState* state) {
  if (state != nullptr) state->table.reset();
  return 0;
}
