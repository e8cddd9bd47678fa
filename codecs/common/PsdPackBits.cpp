/*
 * Walks the input once with separate read and write cursors; each pass consumes at least the
 * header byte, so the loop ends on any input.
 */
#include "codecs/common/PsdPackBits.h"

#include <algorithm>
#include <cstring>

int32_t PsdUnpackBits(uint8_t* out, const uint8_t* in, int32_t outLimit, int32_t inLength) {
  int32_t read = 0;
  int32_t written = 0;
  while (read < inLength && written < outLimit) {
    const int32_t header = in[read++];
    if (header < 128) {
      const int32_t count = std::min({header + 1, inLength - read, outLimit - written});
      std::memcpy(out + written, in + read, static_cast<size_t>(count));
      read += count;
      written += count;
    } else if (header > 128) {
      // A repeat header in the last input byte has no value to repeat.
      if (read >= inLength) break;
      const int32_t count = std::min(257 - header, outLimit - written);
      std::memset(out + written, in[read++], static_cast<size_t>(count));
      written += count;
    }
  }
  return written;
}
