#pragma once
// The records of Photo CD decoding: a sample plane and the reader's error
// codes.

#include <cstdint>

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
  ERR_READ = 1,           // a read delivered no byte
  ERR_GEOMETRY = 2,       // an odd window, a plane too small or without data, a negative skip
  ERR_MEMORY = 3,         // a plane could not be allocated
  ERR_CODE_LENGTH = 4,    // a code longer than 16 bits, or tables past their sector
  ERR_LINE_LENGTH = 6,    // a line's code count differs from its width
  ERR_LINE_NUMBER = 7,    // a line number above the level's height
  ERR_LINE_TAG = 8,       // the plane tag 1
  ERR_SYNC_MISSING = 9,   // a code due after the line's last
  ERR_NO_CODE = 10,       // bits that match no entry of the table
  ERR_NO_START_SYNC = 11, // coded data not starting at a mark, or a code before any line
  ERR_NO_LUMA_PLANE = 12, // a luma line without a luma plane
  ERR_SECTOR_ALIGN = 13,  // the 4Base lines not ending on a sector boundary
  ERR_REGION_SPEC = 16,   // a malformed or out-of-range region text
};
