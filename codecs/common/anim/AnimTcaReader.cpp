/*
 * Turns a chunked animation file into callbacks, one for each frame record. The chunk search
 * supplies size, palette and timing; the frame loop then follows the record lengths while
 * tcadecodeframe expands each LZW stream into one zeroed frame buffer. That buffer carries over
 * between frames, since difference records XOR onto it and short records leave part of it as it
 * was, so records must be decoded in file order. The code table is scratch memory, filled afresh
 * for each record.
 */
#include "codecs/common/anim/AnimTcaReader.h"

#include <algorithm>
#include <cstring>

#include "codecs/common/ZcCodecReading.h"

namespace {

constexpr int32_t kTcaDefaultDelay = 8;
constexpr uint32_t kTcaEndCode = 256;
constexpr uint32_t kFirstCodeBit = 9;
// Entries keep the code before them in 16 bits.
constexpr int64_t kMostEntries = 65536;

// "ACEF" fields.
constexpr int32_t kFrameListOffset = 16;
constexpr int32_t kWidth = 20;
constexpr int32_t kHeight = 24;
constexpr int32_t kFlags = 36;
constexpr int32_t kAcefLength = 37;
// "PALE" fields.
constexpr int32_t kTransparentColour = 4;
constexpr int32_t kDepth = 12;
constexpr int32_t kXShift = 20;
constexpr int32_t kYShift = 24;
constexpr int32_t kPalette = 28;
constexpr int32_t kPaleLength = kPalette + 256 * 4;
constexpr int32_t kRateLength = 12;

uint32_t TcaWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

int32_t SignedWord(const uint8_t* p) { return static_cast<int32_t>(TcaWord(p)); }

int32_t Clamped(double value) {
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int32_t Damaged() {
  AnimErrorText("TCA file damaged");
  return 0;
}

// The frame delay the "RATE" chunk gives; a rate of 0 frames a second, or
// a period over 0, has none and gets the default.
int32_t RateDelay(const uint8_t* rate) {
  // rate[0] selects the form: 0 takes a as the delay itself, 1 divides 100 by a, 2 takes a / b as
  // the period. With a = 1 and b = 25 the last gives 4. Fractions are cut off.
  const int32_t a = SignedWord(rate + 4);
  const int32_t b = SignedWord(rate + 8);
  switch (rate[0]) {
    case 0: return a;
    case 1: return a != 0 ? Clamped(100.0 / a) : kTcaDefaultDelay;
    case 2: return b != 0 ? Clamped(a * 100.0 / b) : kTcaDefaultDelay;
    default: return kTcaDefaultDelay;
  }
}

uint32_t ReadCode(const uint8_t* codes, int64_t bit, int32_t width) {
  uint32_t value = 0;
  for (int32_t i = 0; i < width; ++i, ++bit) {
    value |= static_cast<uint32_t>((codes[bit >> 3] >> (bit & 7)) & 1) << i;
  }
  return value;
}

}  // namespace

// The stored length counts the chunk's own 8-byte header, so a chunk of 45 yields 37 bytes of
// data. A length running past the file is cut to what is there, so callers must compare `length`
// with the fields they read.
const uint8_t* tcafindchunk(const uint8_t* data, int32_t size, const char id[4], int32_t& length) {
  int64_t position = 0;
  while (position + 8 <= size) {
    const uint32_t chunkLength = TcaWord(data + position + 4);
    if (std::memcmp(data + position, id, 4) == 0) {
      const int64_t inside = std::min<int64_t>(chunkLength, size - position) - 8;
      length = static_cast<int32_t>(std::max<int64_t>(inside, 0));
      return data + position + 8;
    }
    // A length of 8 or less ends the chain; following a 0 would keep the search in place forever.
    if (chunkLength <= 8) return nullptr;
    position += chunkLength;
  }
  return nullptr;
}

// The bytes AC 02 read as 0x2C + (2 << 7) = 300. Bits past 31 are consumed but dropped, and an
// empty range gives 0.
uint32_t tcareadnumber(const uint8_t*& position, const uint8_t* end) {
  uint32_t value = 0;
  int32_t shift = 0;
  while (position < end) {
    const uint8_t byte = *position++;
    if (shift < 32) value |= static_cast<uint32_t>(byte & 0x7F) << shift;
    shift += 7;
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

// No code is shorter than nine bits, so 576 bytes hold at most 512 codes, one entry apiece. A
// 100-byte record gets 257 + 512 = 769 entries, 3076 bytes. tcadecodeframe takes its entry limit
// from here too, so limit and allocation agree.
uint32_t tcatablesize(int64_t recordLength) {
  const int64_t entries = recordLength <= 0 ? 257 : 257 + 512 * ((recordLength + 575) / 576);
  return static_cast<uint32_t>(std::min(entries, kMostEntries) * 4);
}

void tcadecodeframe(const uint8_t* record, const uint8_t* recordEnd, int32_t stride, int32_t padding,
                    int32_t height, uint8_t* buffer, uint32_t* table, bool difference) {
  // Reading pass: entry 256 + k holds the code before the k-th in its upper
  // half and the first byte of the k-th code's string below. The record's
  // end, a code naming no entry yet and a full table all end the data as the
  // end code does.
  const uint8_t* codes = record + 4;
  const int64_t bits = (recordEnd - codes) * 8;
  const int64_t entries = tcatablesize(recordEnd - record) / 4;
  for (uint32_t k = 0; k < 256; ++k) table[k] = (kTcaEndCode << 16) | k;
  int64_t bit = kFirstCodeBit;
  uint32_t next = 257;
  int32_t width = 9;
  uint32_t previous = kTcaEndCode;
  while (true) {
    uint32_t code = kTcaEndCode;
    if (bit + width <= bits && next < entries) {
      code = ReadCode(codes, bit, width);
      bit += width;
      // The highest code allowed is next - 1, whose entry is completed just below: the LZW case of
      // a string used while it is being defined. After code 65, code 257 is such a one and stands
      // for two bytes of 65.
      if (code > next - 1) code = kTcaEndCode;
    }
    // Widens for the following code, after the current one was read: when next is 512, the code
    // just taken had 9 bits and the one after it has 10.
    if (next == (1u << width)) ++width;
    // The string of a code past 256 starts with the string of the code its entry names, and the
    // entry one below holds that string's first byte.
    const uint32_t first = code < 256 ? code : code == kTcaEndCode ? 0 : table[code - 1] & 0xFF;
    table[next - 1] = (previous << 16) | first;
    if (code == kTcaEndCode) break;
    previous = code;
    ++next;
  }

  // Writing pass, last byte first: each string comes out backwards by
  // following the entries' codes, and stepping back through the entries
  // walks the codes in reverse order. Entry 256 holds no string.
  uint32_t cursor = next;
  uint32_t current = kTcaEndCode << 16;
  const int32_t used = stride - padding;
  for (int32_t y = height - 1; y >= 0; --y) {
    uint8_t* row = buffer + static_cast<int64_t>(y) * stride;
    for (int32_t x = used - 1; x >= 0; --x) {
      // An upper half of 256 means the string is finished, and the next entry down names the code
      // before it. For the codes 65, 257 and end, entry 258 leads through 257 to 65, then entry
      // 257 leads to 65: three bytes in all. If the codes give more than the frame holds, the
      // surplus at the stream's start is never written.
      if ((current >> 16) == kTcaEndCode) {
        if (cursor <= 257) return;  // shorter than the frame: the rest stays
        current = table[--cursor];
      }
      current = table[current >> 16];
      const uint8_t byte = static_cast<uint8_t>(current);
      row[x] = difference ? static_cast<uint8_t>(row[x] ^ byte) : byte;
    }
  }
}

TcaHeaderRead tcareadheader(const uint8_t* data, int32_t size, TcaHeader& header) {
  int32_t acefLength = 0;
  int32_t paleLength = 0;
  header.acef = tcafindchunk(data, size, "ACEF", acefLength);
  header.pale = tcafindchunk(data, size, "PALE", paleLength);
  if (header.acef == nullptr || header.pale == nullptr) return TcaHeaderRead::kNotTca;
  if (acefLength < kAcefLength || paleLength < kPaleLength) return TcaHeaderRead::kDamaged;
  const uint32_t depth = TcaWord(header.pale + kDepth) & 31;
  if (depth > 5) return TcaHeaderRead::kDamaged;
  header.bpp = 1 << depth;
  // Masking the shift to 0..31 keeps it defined. A side of 1280 shifted by 1 becomes 640; a side
  // that ends up zero or negative is left for the caller to refuse.
  header.width = SignedWord(header.acef + kWidth) >> (TcaWord(header.pale + kXShift) & 31);
  header.height = SignedWord(header.acef + kHeight) >> (TcaWord(header.pale + kYShift) & 31);
  return TcaHeaderRead::kRead;
}

int32_t fromtca(const uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame,
                void* userData) {
  TcaHeader header;
  const TcaHeaderRead read = tcareadheader(data, size, header);
  if (read == TcaHeaderRead::kNotTca) return 0;
  if (read == TcaHeaderRead::kDamaged) return Damaged();
  const uint8_t* acef = header.acef;
  const uint8_t* pale = header.pale;
  const int32_t bpp = header.bpp;
  const int32_t width = header.width;
  const int32_t height = header.height;
  const uint8_t flags = acef[kFlags];
  const int64_t used = (int64_t{width} * bpp + 7) / 8;
  const int64_t stride = (used + 3) / 4 * 4;
  if (width < 1 || height < 1 || !ImageSizeAllowed(width, height, bpp)) {
    AnimOutOfMemory("fromtca");
    return 0;
  }
  if (start != nullptr && start(userData, width, height, (flags & 4) ? 0 : 1) == 0) return 0;

  uint32_t palette[256];
  for (int32_t k = 0; k < 256; ++k) palette[k] = TcaWord(pale + kPalette + 4 * k);
  const int32_t colour = SignedWord(pale + kTransparentColour);
  int32_t transparent = colour & 0xFF;
  if (bpp >= 8) transparent = colour >= 0 && colour < 256 ? static_cast<int32_t>(palette[colour]) : -1;

  int32_t rateLength = 0;
  const uint8_t* rate = tcafindchunk(data, size, "RATE", rateLength);
  if (rate != nullptr && rateLength < kRateLength) return Damaged();
  const int32_t baseDelay = rate != nullptr ? RateDelay(rate) : kTcaDefaultDelay;
  int32_t fadeLength = 0;
  const uint8_t* fade = tcafindchunk(data, size, "FADE", fadeLength);
  const uint8_t* fadeEnd = fade != nullptr ? fade + fadeLength : nullptr;

  uint8_t* buffer = static_cast<uint8_t*>(AnimAllocZeroed(stride * height));
  if (buffer == nullptr) {
    AnimOutOfMemory("fromtca");
    return 0;
  }
  (void)AnimScratchGet(0);  // one use for the whole file: frames only reuse it
  int32_t result = 0;
  int32_t run = 0;
  int64_t extra = 0;
  // The offset counts from the data of "ACEF", not from the file's start. In 64 bits a negative or
  // huge one reaches the range test unwrapped.
  int64_t position = (acef - data) + int64_t{SignedWord(acef + kFrameListOffset)};
  for (int32_t number = 0;; ++number) {
    if (position < 0 || position + 4 > size) {
      Damaged();
      break;
    }
    const int32_t length = SignedWord(data + position);
    if (length == 0) {
      result = 1;
      break;
    }
    // The length includes its own four bytes, so 4 is an empty record that leaves the buffer
    // unchanged. The minimum also guarantees that the position advances.
    if (length < 4 || position + length > size) {
      Damaged();
      break;
    }
    uint32_t* table = static_cast<uint32_t*>(AnimScratchGet(tcatablesize(length)));
    if (table == nullptr) {
      AnimOutOfMemory("fromtca(2)");
      break;
    }
    tcadecodeframe(data + position, data + position + length, static_cast<int32_t>(stride),
                   static_cast<int32_t>(stride - used), height, buffer, table, number > 0 && (flags & 1) != 0);
    AnimScratchPut();

    // A run is a frame count and two numbers, the second skipped. Count 3 and number 12 give the
    // next three frames 12 - 2 = 10 more delay. Once the chunk is used up, run stays 0 and the
    // base delay applies.
    if (fade != nullptr && run == 0) {
      run = fade < fadeEnd ? *fade++ : 0;
      if (run != 0) {
        extra = std::max<int64_t>(int64_t{tcareadnumber(fade, fadeEnd)} - 2, 0);
        (void)tcareadnumber(fade, fadeEnd);
      }
    }
    AnimImage image;
    image.width = width;
    image.height = height;
    image.stride = static_cast<int32_t>(stride);
    image.bpp = bpp;
    image.pixels = buffer;
    image.duration = run != 0 ? Clamped(int64_t{baseDelay} + extra) : baseDelay;
    if (run != 0) --run;
    // The pixels are this function's working buffer: the next record is decoded over them and they
    // are freed before the return, so a callback that keeps a frame has to copy it.
    if (frame(userData, &image, transparent, nullptr, bpp <= 8 ? palette : nullptr, -1) == 0) break;
    position += length;
  }
  AnimScratchPut();
  AnimFree(buffer);
  return result;
}
