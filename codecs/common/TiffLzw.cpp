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

// A string of the decoder's table. A code's string is always somewhere in
// the strip's output already: the single bytes are their own value, and an
// added string is the previous code's string, written just before, together
// with the byte that follows it there. So an entry gives where that place
// is, and writing the string copies it from there. The one exception is the
// entry made from the first code of a strip that has no opening Clear code:
// it joins the byte 0, which was never written, to that code's first byte.
struct TiffLzwEntry {
  uint32_t offset;  // where the string stands in the output, or kNotWritten
  uint16_t length;
  uint8_t first;    // its first byte
  uint8_t last;     // its last byte (the byte of a single-byte string)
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

void ResetTable(TiffLzwEntry* table) {
  for (int32_t code = 0; code < kFirstStringCode; ++code) {
    const uint8_t byte = static_cast<uint8_t>(code & 0xFF);
    table[code] = TiffLzwEntry{kNotWritten, 1, byte, byte};
  }
}

TiffStripResult DecodeStrip(const TiffStrip& strip, uint8_t* output, size_t room, TiffLzwState& state) {
  TiffInputBuffer input(strip);
  if (!input.Start()) return TiffStripResult{0, true};
  room = std::min(room, kLargestRoom);
  TiffLzwEntry* const table = state.table.get();
  ResetTable(table);
  int32_t nextFree = kFirstStringCode;
  size_t written = 0;
  uint32_t bits = 0;
  int32_t bitCount = 0;
  bool failed = false;
  bool codesDamaged = false;

  // Most significant bit first; false when the strip ends inside the code.
  const uint8_t* in = nullptr;
  const uint8_t* inEnd = nullptr;
  const auto readCode = [&](int32_t& code) {
    const int32_t width = DecoderWidth(nextFree);
    while (bitCount < width) {
      if (in == inEnd) {
        const size_t count = input.TakeBlock(in);
        if (count == 0) return false;
        inEnd = in + count;
      }
      bits = (bits << 8) | *in++;
      bitCount += 8;
    }
    bitCount -= width;
    code = static_cast<int32_t>((bits >> bitCount) & ((1u << width) - 1));
    return true;
  };
  // False when the string does not fit into the room left.
  const auto writeString = [&](const TiffLzwEntry& entry) {
    const size_t length = entry.length;
    if (length > room - written) return false;
    uint8_t* const out = output + written;
    if (length == 1) {
      *out = entry.last;
    } else if (entry.offset == kNotWritten) {
      out[0] = 0;
      out[1] = entry.last;
    } else {
      std::memcpy(out, output + entry.offset, length);  // the source ends at or before `out`
    }
    written += length;
    return true;
  };
  // The previous code's string, written at `previousAt`, followed by
  // `byte`. False when the table is full.
  const auto add = [&](const TiffLzwEntry& previous, size_t previousAt, uint8_t byte) {
    if (nextFree >= kTableSize) return false;
    // Each entry is one byte longer than an earlier one, so 4,096 entries
    // hold strings of at most 4,096 bytes.
    table[nextFree++] = TiffLzwEntry{static_cast<uint32_t>(previousAt), static_cast<uint16_t>(previous.length + 1),
                                     previous.first, byte};
    return true;
  };

  // A strip opens with a Clear code. One without it is decoded from code 0,
  // never written, as its previous code, but no encoder writes such a strip:
  // its codes are damaged (libtiff reads its table otherwise).
  int32_t previous = 0;
  size_t previousAt = kNotWritten;  // fits: the room is below it
  int32_t code = 0;
  bool opening = true;
  while (readCode(code) && code != kEndCode) {
    codesDamaged = codesDamaged || (opening && code != kClearCode);
    opening = false;
    if (written >= room) {
      failed = true;
      break;
    }
    const size_t at = written;
    if (code == kClearCode) {
      // Clear codes in a row clear the table once: the later ones stand for
      // no byte.
      do {
        ResetTable(table);
        nextFree = kFirstStringCode;
      } while (readCode(code) && code == kClearCode);
      if (code == kClearCode || code == kEndCode) break;
      // Right after a Clear code only the single bytes have strings.
      if (code >= kFirstStringCode || !writeString(table[code])) {
        failed = true;
        break;
      }
    } else if (code < nextFree) {
      if (!writeString(table[code]) || !add(table[previous], previousAt, table[code].first)) {
        failed = true;
        break;
      }
    } else {
      // The encoder used the entry it had only just made: the previous
      // string followed by its own first byte. A code above that entry is
      // taken as that entry, and marks the codes damaged: no encoder wrote
      // it.
      codesDamaged = codesDamaged || code > nextFree;
      if (!add(table[previous], previousAt, table[previous].first)) {
        failed = true;
        break;
      }
      code = nextFree - 1;
      // Its string overlaps its own source by the last byte: the previous
      // string is copied, then the byte is put after it.
      TiffLzwEntry& entry = table[code];
      if (entry.length > room - written) {
        failed = true;
        break;
      }
      if (!writeString(table[previous])) {
        failed = true;
        break;
      }
      output[written++] = entry.last;
    }
    previous = code;
    previousAt = at;
  }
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
    state.table.reset(new (std::nothrow) TiffLzwEntry[kTableSize]);
    if (!state.table) return TiffStripResult{0, true};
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
