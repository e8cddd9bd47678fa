#pragma once
// The LZW coder of TIFF strips (Compression 5): codes of 9 to 12 bits packed
// from the most significant bit of each byte, Clear code 256,
// End-of-Information code 257, first string code 258, and a code width that
// grows one code early, before the table reaches 512, 1,024 and 2,048
// entries.
//
// The reader and the writer each make one TiffLzwState per image and hand it
// to every strip call in strip order; TiffLzwRelease (or the state's end)
// gives back what it holds.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "codecs/common/TiffInputBuffer.h"

struct TiffLzwEntry;
struct TiffLzwHash;

struct TiffLzwState {
  TiffLzwState();
  ~TiffLzwState();
  TiffLzwState(const TiffLzwState&) = delete;
  TiffLzwState& operator=(const TiffLzwState&) = delete;

  // Decoder: the string table, one entry per code, made by the first decode
  // call and kept for the image's later strips.
  std::unique_ptr<TiffLzwEntry[]> table;
  // Encoder: the open-addressed table of prefix and byte pairs, present
  // only during an encode call.
  std::unique_ptr<TiffLzwHash> hash;
  // The code the next table entry receives: 258 after a reset, at most
  // 4,096.
  int32_t nextFreeCode = 0;
};

// Expands the strip into `output`, which has room for `room` bytes (what is
// left of the caller's buffer). Decoding ends at End-of-Information or at
// the strip's end; it fails when a string would not fit into the room, when
// the table is full and no Clear code came, or when a code follows a Clear
// code that names no string yet. The bytes written before a failure stay.
// The decoder copies strings ahead into the room past them: the 15 bytes of
// the room after the bytes written (or its rest, where shorter) are left
// zero, and nothing further is touched.
TiffStripResult TiffLzwDecode(const TiffStrip& strip, uint8_t* output, size_t room, TiffLzwState& state);

// The room TiffLzwEncode may need for `count` input bytes: 12 bits for every
// code (data codes, the Clear codes, the final code and the two
// End-of-Information codes) and one byte more.
size_t TiffLzwEncodedBound(size_t count);

// Compresses the `count` bytes (at least 1) at `input` into `output`, which
// holds at least TiffLzwEncodedBound(count) bytes; answers the number of
// bytes produced, a complete strip of those bytes alone. The last byte
// carries the final bits followed by zero bits; when the codes end on a byte
// boundary it is a whole zero byte.
size_t TiffLzwEncode(uint8_t* output, const uint8_t* input, size_t count, TiffLzwState& state);

// Frees the decoder's table; a null state is left alone. Always 0.
int32_t TiffLzwRelease(TiffLzwState* state);
