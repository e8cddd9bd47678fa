#pragma once
// The TCA reader of the animation loader: a chain of tagged chunks ("ACEF"
// size and flags, "PALE" depth, scaling and palette, optional "RATE" and
// "FADE") and a list of frame records, each an LZW code stream of a whole
// frame or, in delta files, of its XOR difference to the frame before. The
// frames are decoded into one frame buffer, handed out after each record.

#include <cstdint>

#include "codecs/common/anim/AnimLoader.h"

// The reader entry: 0 without a report when "ACEF" or "PALE" is missing or a
// callback answered 0; 0 after a report when the file is damaged (positions
// outside the file, chunks too short for their fields) or memory runs out;
// 1 when the frame list was read to its closing record of length 0.
int32_t fromtca(const uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame,
                void* userData);

// What the "ACEF" and "PALE" chunks say of the frames: the chunks' data,
// the frames' width and height (ACEF's sides scaled down by PALE's shifts)
// and bits a pixel.
struct TcaHeader {
  const uint8_t* acef = nullptr;
  const uint8_t* pale = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 0;
};

// How the chunks read: one of them missing (no TCA file), too short for its
// fields or of a depth past 32 bits (a damaged one), or read.
enum class TcaHeaderRead { kNotTca, kDamaged, kRead };

// Reads the header chunks of the file, the frames' size as the reader
// takes it (the fuzz targets' claims read it so too).
TcaHeaderRead tcareadheader(const uint8_t* data, int32_t size, TcaHeader& header);

// The data of the first chunk with the id, and its length within the file
// (`length`); null when the chain holds none.
const uint8_t* tcafindchunk(const uint8_t* data, int32_t size, const char id[4], int32_t& length);
// A variable-length number (seven bits a byte, lowest group first, bit 7 set
// while more follow) from `position`, which moves past it; no byte at or past
// `end` is read.
uint32_t tcareadnumber(const uint8_t*& position, const uint8_t* end);
// Bytes of the code table a record of `recordLength` bytes needs.
uint32_t tcatablesize(int64_t recordLength);
// Decodes the code stream of the record (`record` to `recordEnd`) into the
// frame buffer of `height` rows of `stride` bytes, of which the last
// `padding` are not used; stores, or XORs when `difference`, from the last
// used byte back. The table holds tcatablesize(record length) bytes.
void tcadecodeframe(const uint8_t* record, const uint8_t* recordEnd, int32_t stride, int32_t padding,
                    int32_t height, uint8_t* buffer, uint32_t* table, bool difference);
