#pragma once
// The layout of depth map files and its run coding, shared by the writer and
// the reader of ZcCodecDmf.
//
// Header (19 bytes as written):
//   0  8  signature "DMFLPLRD"
//   8  1  byte-order byte: non-zero little-endian, 0 big-endian integers
//   9  1  header length; above 19, that many bytes minus 19 follow the height
//  10  1  version (1), not interpreted
//  11  4  width, signed, 1 to 1,000,000
//  15  4  height, signed, 1 to 1,000,000
// then run records up to the end of the data: a kind byte, a 16-bit count
// of pixels (0 to 65,535) and the kind's value part. Pixels go in scan order,
// row 0 first, each row left to right; a run goes on across a row's end.
// Integers follow the byte-order byte; the depth values are 32-bit IEEE
// floats stored least significant byte first whatever that byte says.

#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcDepthMap.h"

class ZcStream;

constexpr uint8_t kDmfSignature[8] = {'D', 'M', 'F', 'L', 'P', 'L', 'R', 'D'};
constexpr uint8_t kDmfHeaderLength = 19;
constexpr uint8_t kDmfVersion = 1;
constexpr int64_t kDmfLargestSide = 1000000;
constexpr uint32_t kDmfLongestRun = 65535;
// Kind byte and count.
constexpr uint32_t kDmfRecordHeadBytes = 3;

// The running value V starts at 0.0 and, once a record has placed a pixel,
// is the value of the last pixel placed. The value above is the pixel one
// row up in the same column, 0.0 in row 0. Sums are single-precision.
enum DmfRunKind : uint8_t {
  kDmfFill = 0,            // 0.0 (V := 0.0 as the record begins)
  kDmfRepeat = 1,          // one value F (V := F as the record begins)
  kDmfCopyAbove = 2,       // the value above
  kDmfHorizontalStep = 3,  // one value D: V + D
  kDmfVerticalStep = 4,    // one value D: the value above + D
  kDmfLiteral = 5,         // one value per pixel, in order
  kDmfKindCount = 6,       // kinds from here on make a file unreadable
};

// How many floats follow a record's count.
enum class DmfValuePart : uint8_t { kNone, kOne, kEachPixel };

struct DmfRunKindInfo {
  DmfRunKind kind;
  DmfValuePart values;
};

// The one table of run kinds that the writer and the reader follow.
constexpr DmfRunKindInfo kDmfRunKinds[kDmfKindCount] = {
    {kDmfFill, DmfValuePart::kNone},           {kDmfRepeat, DmfValuePart::kOne},
    {kDmfCopyAbove, DmfValuePart::kNone},      {kDmfHorizontalStep, DmfValuePart::kOne},
    {kDmfVerticalStep, DmfValuePart::kOne},    {kDmfLiteral, DmfValuePart::kEachPixel},
};

// Writes `map` (which has its pixels) as a whole depth map file: the header
// with the machine's byte order, which the stream is set to, then the run
// records. Pixels that run coding would not give back exactly are written
// as literal values, so every depth comes back bit for bit, except -0.0,
// which is a fill pixel and comes back as 0.0. False as soon as the stream
// takes fewer bytes than given or reports an error; nothing further is
// written then.
bool WriteDmfFile(ZcStream& stream, const ZcDepthMap& map);

// Why a depth map file was not read.
enum class DmfReadFailure : uint8_t {
  kNone,
  kUnreadable,      // the data end where a field or a needed value should be, or a kind above 5
  kWrongSignature,  // the first eight bytes are no depth map signature
  kWrongSize,       // width or height outside 1 to 1,000,000
  kTooLarge,        // the map is beyond the program's allocation cap: the size guard's alert is shown
  kNoMemory,        // the map's memory was refused
};

// Reads a depth map file from the stream's position into a new map (pixels
// no record reaches stay 0.0), leaving the stream in the byte order its
// byte-order byte gives. Stops at the head of the record after the one that
// completes the map. `map` is set only when the answer is kNone.
DmfReadFailure ReadDmfFile(ZcStream& stream, ZcPtr<ZcDepthMap>& map);
