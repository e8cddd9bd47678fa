#pragma once
// The two frame encoders of the writer: a whole frame as byte runs (the
// first frame of a new file) and the change from one frame to the next as
// words (appended frames and the ring frame back to the first). Frames are
// width x height palette indices, rows top first, nothing between rows.
//
// A body lives in a block sized for the largest body its encoder can
// produce; the block may hold a picture of a decrypted image, so it is wiped
// before it is freed. Without memory, or when the change cannot be put as
// words (a row of more than 16383 packets), the body has no data and its
// size is width + width x height, more than a raw frame, so that the writer
// sends the frame raw.

#include <cstdint>

class FlicPackedBody {
 public:
  FlicPackedBody() = default;
  FlicPackedBody(int64_t capacity, const char* tag);
  ~FlicPackedBody();
  FlicPackedBody(FlicPackedBody&& other) noexcept;
  FlicPackedBody& operator=(FlicPackedBody&& other) noexcept;
  FlicPackedBody(const FlicPackedBody&) = delete;
  FlicPackedBody& operator=(const FlicPackedBody&) = delete;

  // Drops the data and sets the size that sends a frame raw.
  void GiveUp(int32_t width, int32_t height);

  uint8_t* data = nullptr;
  int32_t size = 0;
  int64_t capacity = 0;
};

// Every line: a packet count (modulo 256), then runs of 2 to 127 equal
// pixels and literals of 1 to 126 pixels; no packet crosses a line.
FlicPackedBody EncodeFlicByteRun(const uint8_t* pixels, int32_t width, int32_t height);

// The word-delta body that turns `previous` into `current`: changed rows by
// words (an odd width's last pixel as a last-byte word), unchanged rows as
// line-skip words, and the 10-byte body that changes nothing when no pixel
// differs.
FlicPackedBody EncodeFlicDelta(const uint8_t* previous, const uint8_t* current, int32_t width, int32_t height);

// The packets of one changed row, whose whole words from column 0 to
// `lastChanged` (the column of its last changed word) are walked, into
// `line`; answers the bytes written and the packets through `packets`.
int32_t EncodeFlicDeltaLine(const uint8_t* previous, const uint8_t* current, uint8_t* line, int32_t& packets,
                            int32_t lastChanged);
