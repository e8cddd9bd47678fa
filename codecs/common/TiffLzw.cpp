#include "codecs/common/TiffLzw.h"

#include <cstring>
#include <new>

namespace {

constexpr int32_t kClearCode = 256;
constexpr int32_t kEndCode = 257;
constexpr int32_t kFirstStringCode = 258;
constexpr int32_t kTableSize = 4096;
// The encoder clears its table once it has given out the code before this.
constexpr int32_t kEncoderClearAt = 4095;
constexpr int32_t kHashSlots = 5003;  // a prime

// The width of the next code the decoder reads, by its next free code: one
// code earlier than the encoder switches, since the decoder adds each entry
// one code later than the encoder.
int32_t DecoderWidth(int32_t nextFree) {
  const int32_t size = nextFree + 1;
  return size >= 2048 ? 12 : size >= 1024 ? 11 : size >= 512 ? 10 : 9;
}

int32_t EncoderWidth(int32_t nextFree) { return nextFree >= 2048 ? 12 : nextFree >= 1024 ? 11 : nextFree >= 512 ? 10 : 9; }

}  // namespace

// A string of the decoder's table: its prefix code followed by one byte.
// The first byte and the length spare a walk along the prefixes.
struct TiffLzwEntry {
  uint16_t prefix;
  uint16_t length;
  uint8_t last;
  uint8_t first;
};

// An encoder slot: the string of `prefix` followed by `byte` has `code`
// (0: the slot is empty).
struct TiffLzwSlot {
  int32_t prefix;
  int32_t code;
  uint8_t byte;
};

TiffLzwState::TiffLzwState() = default;
TiffLzwState::~TiffLzwState() = default;

namespace {

class LzwDecoder {
 public:
  LzwDecoder(const TiffStrip& strip, uint8_t* output, size_t room, TiffLzwState& state)
      : m_Input(strip), m_Output(output), m_Room(room), m_State(state), m_Table(state.table.get()) {}

  TiffStripResult Run() {
    if (!m_Input.Start()) return Fail();
    Reset();
    int32_t previous = 0;  // a strip without an opening Clear code starts from code 0
    int32_t code = 0;
    while (ReadCode(code) && code != kEndCode) {
      if (m_Written >= m_Room) return Fail();
      if (code == kClearCode) {
        Reset();
        if (!ReadCode(code) || code == kEndCode) break;
        // Right after a Clear code only the single bytes (and the two codes
        // that stand for 0 and 1) have strings.
        if (code >= kFirstStringCode || !WriteString(code)) return Fail();
        previous = code;
        continue;
      }
      if (code < m_State.nextFreeCode) {
        if (!WriteString(code) || !Add(previous, m_Table[code].first)) return Fail();
      } else {
        // The encoder used the entry it had only just made: the previous
        // string followed by its own first byte. A code above that entry is
        // taken as that entry.
        const uint8_t first = m_Table[previous].first;
        if (!Add(previous, first)) return Fail();
        code = m_State.nextFreeCode - 1;
        if (!WriteString(code)) return Fail();
      }
      previous = code;
    }
    return TiffStripResult{m_Written, false};
  }

 private:
  TiffStripResult Fail() const { return TiffStripResult{m_Written, true}; }

  void Reset() {
    for (int32_t code = 0; code < kFirstStringCode; ++code) {
      const uint8_t byte = static_cast<uint8_t>(code & 0xFF);
      m_Table[code] = TiffLzwEntry{0, 1, byte, byte};
    }
    m_State.nextFreeCode = kFirstStringCode;
  }

  // Most significant bit first; false when the strip ends inside the code.
  bool ReadCode(int32_t& code) {
    const int32_t width = DecoderWidth(m_State.nextFreeCode);
    while (m_BitCount < width) {
      uint8_t byte = 0;
      if (!m_Input.Take(byte)) return false;
      m_Bits = (m_Bits << 8) | byte;
      m_BitCount += 8;
    }
    m_BitCount -= width;
    code = static_cast<int32_t>((m_Bits >> m_BitCount) & ((1u << width) - 1));
    return true;
  }

  bool WriteString(int32_t code) {
    const TiffLzwEntry* entry = &m_Table[code];
    const size_t length = entry->length;
    if (length > m_Room - m_Written) return false;
    uint8_t* out = m_Output + m_Written + length;
    for (;;) {
      *--out = entry->last;
      if (entry->length == 1) break;
      entry = &m_Table[entry->prefix];
    }
    m_Written += length;
    return true;
  }

  bool Add(int32_t prefix, uint8_t byte) {
    if (m_State.nextFreeCode >= kTableSize) return false;
    const TiffLzwEntry& from = m_Table[prefix];
    // A string never outgrows the table: each entry is one byte longer than
    // an earlier one, so 4,096 entries reach at most 4,096 bytes.
    m_Table[m_State.nextFreeCode++] =
        TiffLzwEntry{static_cast<uint16_t>(prefix), static_cast<uint16_t>(from.length + 1), byte, from.first};
    return true;
  }

  TiffInputBuffer m_Input;
  uint8_t* m_Output;
  size_t m_Room;
  size_t m_Written = 0;
  TiffLzwState& m_State;
  TiffLzwEntry* m_Table;
  uint32_t m_Bits = 0;
  int32_t m_BitCount = 0;
};

class LzwEncoder {
 public:
  LzwEncoder(uint8_t* output, TiffLzwSlot* hash, TiffLzwState& state) : m_Output(output), m_Hash(hash), m_State(state) {}

  size_t Run(const uint8_t* input, size_t count) {
    Reset();
    WriteCode(kClearCode, EncoderWidth(m_State.nextFreeCode));
    int32_t prefix = input[0];
    for (size_t i = 1; i < count; ++i) {
      const uint8_t c = input[i];
      int32_t slot = ((c << 5) ^ prefix) % kHashSlots;
      int32_t step = 1;
      while (m_Hash[slot].code != 0 && (m_Hash[slot].prefix != prefix || m_Hash[slot].byte != c)) {
        slot = (slot + step) % kHashSlots;
        step += 2;
      }
      if (m_Hash[slot].code != 0) {
        prefix = m_Hash[slot].code;
        continue;
      }
      WriteCode(prefix, EncoderWidth(m_State.nextFreeCode));
      m_Hash[slot] = TiffLzwSlot{prefix, m_State.nextFreeCode, c};
      if (++m_State.nextFreeCode == kEncoderClearAt) {
        WriteCode(kClearCode, 12);
        Reset();
      }
      prefix = c;
    }
    WriteCode(prefix, EncoderWidth(m_State.nextFreeCode));
    // The decoder adds the entry for the final code before it reads the next
    // one, so the end codes go out at the width it will then expect.
    const int32_t endWidth = EncoderWidth(m_State.nextFreeCode + 1);
    WriteCode(kEndCode, endWidth);
    WriteCode(kEndCode, endWidth);
    // The partly filled byte, or a whole zero byte on a byte boundary.
    m_Output[m_Position++] = static_cast<uint8_t>(m_BitCount > 0 ? m_Bits << (8 - m_BitCount) : 0);
    return m_Position;
  }

 private:
  void Reset() {
    for (int32_t slot = 0; slot < kHashSlots; ++slot) m_Hash[slot].code = 0;
    m_State.nextFreeCode = kFirstStringCode;
  }

  void WriteCode(int32_t code, int32_t width) {
    m_Bits = (m_Bits << width) | static_cast<uint32_t>(code);
    m_BitCount += width;
    while (m_BitCount >= 8) {
      m_BitCount -= 8;
      m_Output[m_Position++] = static_cast<uint8_t>(m_Bits >> m_BitCount);
    }
  }

  uint8_t* m_Output;
  TiffLzwSlot* m_Hash;
  TiffLzwState& m_State;
  size_t m_Position = 0;
  uint32_t m_Bits = 0;  // only the low m_BitCount bits are still to go
  int32_t m_BitCount = 0;
};

}  // namespace

TiffStripResult TiffLzwDecode(const TiffStrip& strip, uint8_t* output, size_t room, TiffLzwState& state) {
  if (!state.table) {
    state.table.reset(new (std::nothrow) TiffLzwEntry[kTableSize]);
    if (!state.table) return TiffStripResult{0, true};
  }
  return LzwDecoder(strip, output, room, state).Run();
}

size_t TiffLzwEncodedBound(size_t count) {
  const size_t codes = count + count / (kEncoderClearAt - kFirstStringCode) + 4;
  return (codes * 12 + 7) / 8 + 1;
}

size_t TiffLzwEncode(uint8_t* output, const uint8_t* input, size_t count, TiffLzwState& state) {
  if (count == 0) return 0;
  state.hash.reset(new (std::nothrow) TiffLzwSlot[kHashSlots]);
  if (!state.hash) return 0;
  const size_t produced = LzwEncoder(output, state.hash.get(), state).Run(input, count);
  state.hash.reset();
  return produced;
}

int32_t TiffLzwRelease(TiffLzwState* state) {
  if (state != nullptr) state->table.reset();
  return 0;
}
