#pragma once
// The records of Photo CD decoding: a sample plane, the window to decode,
// the code tables of the coded levels, the reader's error codes, and the
// decoder's settings.

#include <cstdint>
#include <string>

// One plane of 8-bit samples, grown in place level by level: allocated once
// at the largest size it reaches, every level written into the same block
// with the same stride. Sample (x, y) lies at data + y * stride + x.
struct PcdPlane {
  int32_t stride = 0;        // bytes from one row to the next; the widest the plane may grow
  int32_t capacityRows = 0;  // rows the block holds
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t* data = nullptr;
  uint8_t* block = nullptr;  // the block the plane owns
};

// The reader's error codes; each non-zero one is shown as "Problem reading
// PCD file %d" and ends the decoding.
enum ERRORS : uint8_t {
  ERR_NONE = 0,
  ERR_READ = 1,            // a read delivered no byte
  ERR_GEOMETRY = 2,        // an odd window, a plane too small or without data, a negative skip
  ERR_MEMORY = 3,          // a plane could not be allocated
  ERR_CODE_LENGTH = 4,     // a code longer than 16 bits, or tables past their sector
  ERR_LINE_LENGTH = 6,     // a line's code count differs from its width
  ERR_LINE_NUMBER = 7,     // a line number above the level's height
  ERR_LINE_TAG = 8,        // the plane tag 1
  ERR_SYNC_MISSING = 9,    // a code due after the line's last
  ERR_NO_CODE = 10,        // bits that match no entry of the table
  ERR_NO_START_SYNC = 11,  // coded data not starting at a mark, or a code before any line
  ERR_NO_LUMA_PLANE = 12,  // a luma line without a luma plane
  ERR_SECTOR_ALIGN = 13,   // the 4Base lines not ending on a sector boundary
  ERR_REGION_SPEC = 16,    // a malformed or out-of-range region text
};

// A window field at a level's scale: divided by -scale for a negative scale
// (unsigned, rounding down), multiplied otherwise.
inline uint32_t PcdScaled(int32_t value, int32_t scale) {
  const auto unsignedValue = static_cast<uint32_t>(value);
  return scale < 0 ? unsignedValue / static_cast<uint32_t>(-scale) : unsignedValue * static_cast<uint32_t>(scale);
}

// The window of a picture to decode, given at the reference size (3072 x
// 2048 for an image pack, 192 x 128 for a thumbnail). Without region texts
// it is the whole picture. The last four fields come from region texts only
// and nothing reads them.
struct PcdRegion {
  int32_t fullWidth = 0;
  int32_t fullHeight = 0;
  int32_t left = 0;
  int32_t width = 0;
  int32_t top = 0;
  int32_t height = 0;
  int32_t leftRemainder = 0;
  int32_t requestedWidth = 0;
  int32_t topRemainder = 0;
  int32_t requestedHeight = 0;
};

// One entry of a code table: the code's bits at the top of `code`, `mask`
// the top `length` bits, `value` the difference the code stands for.
struct PcdHuffEntry {
  uint32_t code = 0;
  uint32_t mask = 0;
  uint32_t length = 0;
  int8_t value = 0;
};

constexpr int32_t kPcdSectorBytes = 2048;
constexpr int32_t kPcdMostCodes = 256;

// The code tables (luma, chroma 1, chroma 2) and the sector buffer of one
// decoding: a table read fills the buffer with its sector, the residual
// reader then refills it with each sector of coded lines.
struct PcdCodeTables {
  PcdHuffEntry entries[3][kPcdMostCodes];
  int32_t counts[3] = {};
  uint8_t sector[kPcdSectorBytes] = {};
};

// Fills the plane's whole block (stride x capacityRows bytes) with `value`.
void FillPlane(PcdPlane* plane, int32_t value);

// The decoder's settings: nothing in the program sets them, so they stay
// off and empty; tests reach them. They are settings, not decoding state,
// and live once in the process.
struct PcdSwitches {
  bool neutralFill = false;  // overwrite the planes with neutral values before the 16Base stage
  bool offsetTrace = false;  // print the 16Base stage's file position to standard error
  bool tolerance = false;    // trace and recover from damaged coded lines instead of failing
  // The plain level a pack of at most 800,000 bytes is read at: Base (1), or
  // in its place Base/4 (4: 384 x 256 at byte 47104) or Base/16 (16:
  // 192 x 128 at byte 8192), the same conversion, histogram and tone pass
  // over a quarter or a sixteenth of the pixels, for a fuzz target to read
  // many. At 16 a larger pack's histogram comes from Base/16 too.
  int32_t plainLevel = 1;
  // The window of a full-level read, whose picture it then is: "number+number"
  // or "number-number"; empty for the whole width. The rows are required
  // with a column text.
  std::string columnRegion;
  std::string rowRegion;
};
PcdSwitches& PcdDecoderSwitches();
