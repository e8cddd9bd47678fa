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

// The width of the next code the decoder reads, by its next free code: one
// code earlier than the encoder switches, since the decoder adds each entry
// one code later than the encoder.
int32_t DecoderWidth(int32_t nextFree) {
  const int32_t size = nextFree + 1;
  return size >= 2048 ? 12 : size >= 1024 ? 11 : size >= 512 ? 10 : 9;
}

int32_t EncoderWidth(int32_t nextFree) { return nextFree >= 2048 ? 12 : nextFree >= 1024 ? 11 : nextFree >= 512 ? 10 : 9; }

}  // namespace

// A string of the decoder's table (the codes from 258 on; the single bytes
// are their own value and need no entry). A code's string is always
// somewhere in the strip's output already: an added string is the previous
// code's string, written just before, together with the byte that follows
// it there. So an entry gives where that place is, and writing the string
// copies it from there. The one exception is the entry made from the first
// code of a strip that has no opening Clear code: it joins the byte 0, which
// was never written, to that code's first byte.
struct TiffLzwEntry {
  uint32_t offset;  // where the string stands in the output, or kNotWritten
  uint16_t length;
  uint8_t first;    // its first byte
  uint8_t last;     // its last byte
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

// Offsets are 32-bit so that the whole table (8 bytes an entry) stays in the
// first-level cache; no strip fills 4 GB (images are far smaller).
constexpr uint32_t kNotWritten = 0xFFFFFFFF;
constexpr size_t kLargestRoom = kNotWritten - 1;

// A string is copied in blocks of 16 bytes where the room holds the last
// block whole: most strings are a few bytes long, and one block is a single
// load and store where a copy of the exact length is a call. The bytes a
// block carries past its string's end land where the next strings go; what
// is left of them when the strip ends is cleared.
constexpr size_t kCopyBlock = 16;

// Every byte value at its own place, and a block's room after the last, for
// the single-byte strings to be copied as the others are.
struct SingleBytes {
  uint8_t of[256 + kCopyBlock];
  constexpr SingleBytes() : of() {
    for (int32_t value = 0; value < 256; ++value) of[value] = static_cast<uint8_t>(value);
  }
};
constexpr SingleBytes kSingleBytes;

// The 8 bytes at `bytes` as one number, the first in the high byte.
uint64_t BigEndian64(const uint8_t* bytes) {
  uint64_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  return value;
}

TiffStripResult DecodeStrip(const TiffStrip& strip, uint8_t* output, size_t room, TiffLzwState& state) {
  TiffInputBuffer input(strip);
  if (!input.Start()) return TiffStripResult{0, true};
  room = std::min(room, kLargestRoom);
  TiffLzwEntry* const table = state.table.get();
  int32_t nextFree = kFirstStringCode;
  int32_t width = DecoderWidth(nextFree);
  size_t written = 0;
  bool failed = false;
  bool codesDamaged = false;

  // Most significant bit first; false when the strip ends inside the code.
  // Where the block holds 8 bytes more, they are taken as one number and
  // as many whole bytes of it as the bits hold room for go in at once; at a
  // block's end its last bytes go in one by one. Nothing past the block's
  // end is read: the input's blocks end at the strip's.
  uint64_t bits = 0;  // only the low bitCount bits are still to be read
  int32_t bitCount = 0;
  const uint8_t* in = nullptr;
  const uint8_t* inEnd = nullptr;
  const auto readCode = [&](int32_t& code) {
    if (bitCount < width) {
      if (inEnd - in >= 8) {
        const int32_t taken = (63 - bitCount) / 8;  // 6 or 7: the code is at most 12 bits
        bits = (bits << (8 * taken)) | (BigEndian64(in) >> (64 - 8 * taken));
        in += taken;
        bitCount += 8 * taken;
      } else {
        while (bitCount < width) {
          if (in == inEnd) {
            const size_t count = input.TakeBlock(in);
            if (count == 0) return false;
            inEnd = in + count;
          }
          bits = (bits << 8) | *in++;
          bitCount += 8;
        }
      }
    }
    bitCount -= width;
    code = static_cast<int32_t>((bits >> bitCount) & ((1u << width) - 1));
    return true;
  };
  // Copies `length` bytes (the room holds them) from `source`, which ends at
  // or before `written` where it lies in the output, to `written`. A
  // block's load comes before its store, and the bytes a block needs lie
  // before the place it is stored to, so a block that reaches into its own
  // destination carries only bytes past the string.
  const auto copyString = [&](const uint8_t* source, size_t length) {
    uint8_t* const out = output + written;
    if (room - written - length < kCopyBlock - 1) {
      std::memcpy(out, source, length);
      return;
    }
    for (size_t k = 0; k < length; k += kCopyBlock) {
      uint8_t block[kCopyBlock];
      std::memcpy(block, source + k, kCopyBlock);
      std::memcpy(out + k, block, kCopyBlock);
    }
  };

  // The previous code's string: its length and its first byte. It stands
  // just before the next code's, from `written` less its length on. A strip
  // opens with a Clear code. One without it is decoded from code 0, never
  // written, as its previous code, but no encoder writes such a strip: its
  // codes are damaged (libtiff reads its table otherwise). By the rule above
  // that code stands at -1, which as an offset is kNotWritten: the room is
  // below it, so no written string has that offset.
  // (Both are whole words: the compiler joins the first byte and the new
  // last one into one store of the entry, and a byte it kept aside and read
  // back joined to its neighbour would wait for the byte's store to land.)
  uint32_t previousLength = 1;
  uint32_t previousFirst = 0;
  // A new entry: the previous code's string, which stood before `at`,
  // followed by `byte`. False when the table is full.
  const auto add = [&](size_t at, uint32_t byte) {
    if (nextFree >= kTableSize) return false;
    // Each entry is one byte longer than an earlier one, so 4,096 entries
    // hold strings of at most 4,096 bytes.
    table[nextFree++] = TiffLzwEntry{static_cast<uint32_t>(at - previousLength),
                                     static_cast<uint16_t>(previousLength + 1), static_cast<uint8_t>(previousFirst),
                                     static_cast<uint8_t>(byte)};
    width = DecoderWidth(nextFree);
    return true;
  };

  int32_t code = 0;
  bool more = readCode(code);
  codesDamaged = more && code != kEndCode && code != kClearCode;
  for (; more && code != kEndCode; more = readCode(code)) {
    if (written >= room) {
      failed = true;
      break;
    }
    const size_t at = written;
    if (code == kClearCode) {
      // Clear codes in a row clear the table once: the later ones stand for
      // no byte.
      do {
        nextFree = kFirstStringCode;
        width = DecoderWidth(nextFree);
      } while ((more = readCode(code)) && code == kClearCode);
      if (!more || code == kEndCode) break;
      // Right after a Clear code only the single bytes have strings.
      if (code >= kFirstStringCode) {
        failed = true;
        break;
      }
      output[written++] = static_cast<uint8_t>(code);
      previousLength = 1;
      previousFirst = static_cast<uint32_t>(code);
    } else if (code < nextFree) {
      // A single byte is copied from the bytes' own list, a string from
      // the output, alike.
      const TiffLzwEntry entry = table[code];
      if (entry.length > room - written) {
        failed = true;
        break;
      }
      if (entry.offset == kNotWritten) {
        // The entry made from the first code of a strip without its
        // opening Clear: the byte 0, then that code's byte.
        output[written] = 0;
        output[written + 1] = entry.last;
      } else {
        copyString(code < kClearCode ? kSingleBytes.of + code : output + entry.offset, entry.length);
      }
      written += entry.length;
      if (!add(at, entry.first)) {
        failed = true;
        break;
      }
      previousLength = entry.length;
      previousFirst = entry.first;
    } else {
      // The encoder used the entry it had only just made: the previous
      // string followed by its own first byte. A code above that entry is
      // taken as that entry, and marks the codes damaged: no encoder wrote
      // it.
      codesDamaged = codesDamaged || code > nextFree;
      if (!add(at, previousFirst)) {
        failed = true;
        break;
      }
      // Its string overlaps its own source by the last byte: the previous
      // string is copied, then the byte is put after it.
      if (previousLength + 1 > room - written) {
        failed = true;
        break;
      }
      if (previousLength == 1) {
        output[written] = static_cast<uint8_t>(previousFirst);
      } else {
        copyString(output + at - previousLength, previousLength);
      }
      output[written + previousLength] = static_cast<uint8_t>(previousFirst);
      written += previousLength + 1;
      previousLength += 1;
    }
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
    for (int32_t code = 0; code < kClearCode; ++code) {
      const uint8_t byte = static_cast<uint8_t>(code);
      state.table[code] = TiffLzwEntry{0, 1, byte, byte};
    }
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
