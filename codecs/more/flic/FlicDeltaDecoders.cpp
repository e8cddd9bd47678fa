// The two delta chunks, which change only what differs from the previous
// frame: the word delta of FLC files (pixels in pairs, lines addressed one
// by one) and the line delta of FLI files (one band of lines, pixels as
// bytes).

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "codecs/more/flic/FlicDecodeState.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"

// The flag can also silence the alert: the reader's trial walk sets it beforehand and gets the
// same result with no message.
void FlicDecodeState::ReportFlicOverrun(const char* text) {
  if (!overrunReported) ShowMessage(ZcString("FLC overrun"), ZcString(text), kMessageAlert, 0);
  overrunReported = true;
}

// The bound is the buffer's real size, not Width x Height, so a state without a frame buffer can
// walk a whole body and drop its stores. The two pixels are tested apart: a pair that begins on
// the frame's last pixel still stores its first.
void FlicDecodeState::StoreFlicWord(int64_t pos, uint8_t first, uint8_t second) {
  const int64_t pixels = PixelCount();
  if (pos >= 0 && pos < pixels) frame[static_cast<size_t>(pos)] = first;
  if (pos + 1 >= 0 && pos + 1 < pixels) frame[static_cast<size_t>(pos + 1)] = second;
}

int32_t FlicDecodeState::DecodeFlicWordDelta(ZcStream& stream, int32_t size) {
  ZcStreamBlock body;
  if (!ReadFlicBody(stream, size, body)) return 0;
  const uint8_t* bytes = body.Data();
  const size_t length = body.Size();
  size_t p = 0;
  // Every advance of `p` is checked against the bytes left, so `p` never passes `length` and
  // `length - p` cannot wrap around.
  const auto nextWord = [&](uint16_t& word) {
    if (length - p < 2) return false;
    word = FlicWordAt(bytes + p);
    p += 2;
    return true;
  };
  const int64_t width = Width();
  const int64_t height = Height();
  uint16_t lines = 0;
  if (!nextWord(lines)) return 0;
  int64_t line = 0;
  for (uint32_t done = 0; done < lines; ++done) {
    // Met only by a frame of height 0: after any other line the return at the loop's end comes
    // first.
    if (line >= height) {
      char text[64];
      std::snprintf(text, sizeof text, "In height %" PRId64, height);
      ReportFlicOverrun(text);
      return 1;
    }
    uint16_t word = 0;
    for (;;) {
      if (!nextWord(word)) return 0;
      const int32_t kind = word >> 14;
      if (kind == 0) break;             // the packet count
      if (kind == 1) return 0;          // not defined
      if (kind == 3) {                  // lines to skip, as a negative number
        // 0xFFFD skips 0x10000 - 0xFFFD = 3 lines. Skip words do not count towards `lines`, and
        // they may lead below the frame, where stores are dropped by position.
        line += 0x10000 - word;
      } else {                          // the line's last pixel, for odd widths
        const int64_t last = width * (line + 1) - 1;
        if (last >= 0 && last < PixelCount()) frame[static_cast<size_t>(last)] = static_cast<uint8_t>(word);
      }
    }
    const int32_t packets = word & 0x3FFF;
    // `x` is kept beside `pos` because `pos` alone does not show the right edge: the next index is
    // already the following line's first pixel.
    int64_t x = 0;
    int64_t pos = width * line;
    for (int32_t packet = 0; packet < packets; ++packet) {
      if (length - p < 2) return 0;
      x += bytes[p];
      pos += bytes[p];
      const int32_t count = static_cast<int8_t>(bytes[p + 1]);
      p += 2;
      if (count >= 0) {
        if ((length - p) / 2 < static_cast<size_t>(count)) return 0;
        // Words past the right edge are passed over.
        for (int32_t k = 0; k < count; ++k, p += 2) {
          if (x >= width) continue;
          StoreFlicWord(pos, bytes[p], bytes[p + 1]);
          x += 2;
          pos += 2;
        }
      } else {
        if (length - p < 2) return 0;
        // A count byte of 0xFD is -3: the one word that follows is stored three times, so `p`
        // moves on by 2 once, however many copies fit.
        for (int32_t copies = 0; copies < -count && x < width; ++copies) {
          StoreFlicWord(pos, bytes[p], bytes[p + 1]);
          x += 2;
          pos += 2;
        }
        p += 2;
      }
      if (x > width) {
        char text[128];
        std::snprintf(text, sizeof text, "In width %" PRId64 " %" PRId64 " c %" PRId64 " %" PRId64, x, width, pos,
                      PixelCount());
        ReportFlicOverrun(text);
        break;
      }
    }
    ++line;
    if (line >= height) return 1;
  }
  return 1;
}

int32_t FlicDecodeState::DecodeFlicLineDelta(ZcStream& stream, int32_t size) {
  ZcStreamBlock body;
  if (!ReadFlicBody(stream, size, body)) return 0;
  const uint8_t* bytes = body.Data();
  const size_t length = body.Size();
  if (length < 4) return 0;
  const int64_t width = Width();
  const int64_t first = FlicWordAt(bytes);
  // A first line of 10 and a count of 5 change rows 10 to 14. The copies below write straight into
  // the row, so this check and the clipping to the width are what keep them inside the buffer.
  const int64_t end = first + FlicWordAt(bytes + 2);
  if (end > Height()) return 0;
  size_t p = 4;
  // A body that ends between packets counts as applied; the rows not reached keep the previous
  // frame's pixels.
  for (int64_t y = first; y < end && p < length; ++y) {
    const int32_t packets = bytes[p++];
    uint8_t* row = frame.data() + y * width;
    int64_t x = 0;
    for (int32_t packet = 0; packet < packets && p < length; ++packet) {
      x += bytes[p];
      if (x >= width) return 0;
      // A body cut inside a packet fails the chunk.
      if (length - p < 2) return 0;
      const int32_t code = bytes[p + 1];
      p += 2;
      const bool run = code >= 0x80;
      // 0xFE repeats one byte 256 - 254 = 2 times; 0x05 copies five bytes.
      const int64_t count = run ? 256 - code : code;
      if (length - p < (run ? 1u : static_cast<size_t>(count))) return 0;
      // The part that fits is stored before a packet that crosses the right edge fails the chunk.
      const int64_t written = std::min(count, width - x);
      if (run) {
        std::memset(row + x, bytes[p], static_cast<size_t>(written));
        ++p;
      } else {
        std::memcpy(row + x, bytes + p, static_cast<size_t>(written));
        p += static_cast<size_t>(count);
      }
      x += written;
      if (written < count) return 0;
    }
  }
  return 1;
}
