// The SGI header walked one field at a time, each file built here from a
// small picture and held against MagickCore by the reference check: storage,
// bytes a sample, dimension, channel count, colour map kind, sizes given and
// 0, and data cut short.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/walks/SgiFieldWalk.h"

namespace {

std::string SgiWalkBig(uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The fields a case sets; the picture is a 3 x 2 ramp per channel.
struct SgiFields {
  int storage = 0;  // 0 verbatim, 1 run-length
  int bytesPerSample = 1;
  int dimension = 3;
  int width = 3;
  int height = 2;
  int channels = 3;
  uint32_t colourMap = 0;  // 0 normal, 1 dithered, 2 screen, 3 colour map
  size_t cut = 0;          // bytes taken off the end
  size_t rowPadding = 0;   // run-length: bytes after each row's end packet, within its length
  int longRow = -1;        // run-length: the row (in file order) whose packet gives two pixels past the width
  int shortRow = -1;       // run-length: the row whose packet gives one pixel short of it
  int packetAfterRow = -1;  // run-length: the row whose width a literal of two pixels follows before its end
};

uint8_t SgiWalkSample(int x, int y, int c) { return static_cast<uint8_t>(40 * x + 90 * y + 60 * c + 7); }

std::string SgiWalkFile(const SgiFields& f) {
  std::string header = "\x01\xDA" + SgiWalkBig(static_cast<uint32_t>(f.storage), 1) +
                       SgiWalkBig(static_cast<uint32_t>(f.bytesPerSample), 1) +
                       SgiWalkBig(static_cast<uint32_t>(f.dimension), 2) + SgiWalkBig(static_cast<uint32_t>(f.width), 2) +
                       SgiWalkBig(static_cast<uint32_t>(f.height), 2) + SgiWalkBig(static_cast<uint32_t>(f.channels), 2) +
                       SgiWalkBig(0, 4) + SgiWalkBig(255, 4);  // PIXMIN, PIXMAX
  header.resize(104, '\0');
  header += SgiWalkBig(f.colourMap, 4);
  header.resize(512, '\0');
  // Rows bottom first, a channel's rows together; samples of two bytes big
  // end first.
  std::vector<std::string> rows;
  for (int c = 0; c < std::max(f.channels, 1); ++c) {
    for (int y = 0; y < f.height; ++y) {
      std::string row;
      for (int x = 0; x < f.width; ++x) {
        const uint8_t sample = SgiWalkSample(x, f.height - 1 - y, c);
        if (f.bytesPerSample == 2) row += static_cast<char>(sample);
        row += static_cast<char>(sample);
      }
      rows.push_back(row);
    }
  }
  std::string file = header;
  if (f.storage == 0) {
    for (const std::string& row : rows) file += row;
  } else {
    // One literal packet a row (count with the high bit set), then the
    // packet of count 0 that ends it.
    std::string offsets, lengths, data;
    uint32_t at = static_cast<uint32_t>(512 + 8 * rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      std::string packed;
      const int step = f.bytesPerSample;
      const int pixels = f.width + (static_cast<int>(r) == f.longRow ? 2 : 0) - (static_cast<int>(r) == f.shortRow ? 1 : 0);
      const std::string row = pixels < f.width ? rows[r].substr(0, static_cast<size_t>(pixels * step))
                                               : rows[r] + std::string(static_cast<size_t>((pixels - f.width) * step), '\x55');
      const std::string count = f.bytesPerSample == 2 ? std::string("\0", 1) + static_cast<char>(0x80 | pixels)
                                                      : std::string(1, static_cast<char>(0x80 | pixels));
      const std::string after = static_cast<int>(r) == f.packetAfterRow
                                    ? std::string(static_cast<size_t>(step - 1), '\0') + '\x82' +
                                          std::string(static_cast<size_t>(2 * step), '\x55')
                                    : std::string();
      packed = count + row + after + std::string(static_cast<size_t>(step), '\0') + std::string(f.rowPadding, '\0');
      offsets += SgiWalkBig(at, 4);
      lengths += SgiWalkBig(static_cast<uint32_t>(packed.size()), 4);
      data += packed;
      at += static_cast<uint32_t>(packed.size());
    }
    file += offsets + lengths + data;
  }
  return file.substr(0, file.size() - std::min(f.cut, file.size()));
}

struct SgiWalkCase {
  const char* name;
  SgiFields fields;
  ReadOutcome ours;       // what our reader must answer
  const char* reason;     // the alert it shows when it refuses, or ""
};

}  // namespace

std::vector<FieldWalkCase> SgiFieldWalkCases() {
  SgiFields verbatim;
  SgiFields runLength;
  runLength.storage = 1;
  const auto with = [](SgiFields f, auto change) {
    change(f);
    return f;
  };
  const SgiWalkCase cases[] = {
      {"verbatim RGB", verbatim, ReadOutcome::kWhole, ""},
      {"run-length RGB", runLength, ReadOutcome::kWhole, ""},
      {"verbatim grey", with(verbatim, [](SgiFields& f) { f.channels = 1; }), ReadOutcome::kWhole, ""},
      {"run-length grey", with(runLength, [](SgiFields& f) { f.channels = 1; }), ReadOutcome::kWhole, ""},
      {"dimension 2", with(verbatim, [](SgiFields& f) { f.dimension = 2, f.channels = 1; }), ReadOutcome::kWhole, ""},
      {"dimension 4", with(verbatim, [](SgiFields& f) { f.dimension = 4; }), ReadOutcome::kRefused,
       "SGI with dimension 4 is not supported"},
      {"two channels", with(verbatim, [](SgiFields& f) { f.channels = 2; }), ReadOutcome::kWhole, ""},
      {"four channels", with(runLength, [](SgiFields& f) { f.channels = 4; }), ReadOutcome::kWhole, ""},
      // The fourth channel's rows (the last in the file) cut off: the
      // colours are all there.
      {"four channels, the fourth cut off", with(runLength, [](SgiFields& f) { f.channels = 4, f.cut = 10; }),
       ReadOutcome::kWhole, ""},
      // A channel the reader does not read (alpha beside grey or colours)
      // broken: a row giving more pixels than the width, or cut off; or a
      // row short of the width, its end packet in it.
      {"four channels, a row of the fourth past the width",
       with(runLength, [](SgiFields& f) { f.channels = 4, f.longRow = 3 * f.height; }), ReadOutcome::kWhole, ""},
      {"four channels, a row of the fourth short of the width",
       with(runLength, [](SgiFields& f) { f.channels = 4, f.shortRow = 3 * f.height; }), ReadOutcome::kWhole, ""},
      {"two channels, a row of the second past the width",
       with(runLength, [](SgiFields& f) { f.channels = 2, f.longRow = f.height + 1; }), ReadOutcome::kWhole, ""},
      {"two channels, the second cut off", with(verbatim, [](SgiFields& f) { f.channels = 2, f.cut = 2; }),
       ReadOutcome::kWhole, ""},
      // A row of a channel the reader reads giving more pixels than the
      // width is damage.
      {"a row of the first channel past the width", with(runLength, [](SgiFields& f) { f.longRow = 0; }),
       ReadOutcome::kPartial, ""},
      {"259 channels", with(verbatim, [](SgiFields& f) { f.channels = 259; }), ReadOutcome::kRefused,
       "SGI with 259 channels is not supported"},
      {"no channels", with(verbatim, [](SgiFields& f) { f.channels = 0; }), ReadOutcome::kRefused,
       "SGI with 0 channels is not supported"},
      {"run-length, no channels", with(runLength, [](SgiFields& f) { f.channels = 0; }), ReadOutcome::kRefused,
       "SGI with 0 channels is not supported"},
      // Rows whose lengths run 40 bytes past their end packets, and 10: the
      // packets give every pixel (MagickCore refuses a row longer than 4
      // bytes a pixel and 10 bytes, which 10 bytes more leave within).
      {"run-length rows padded past their packets", with(runLength, [](SgiFields& f) { f.rowPadding = 40; }),
       ReadOutcome::kWhole, ""},
      {"run-length rows padded 10 bytes past their packets", with(runLength, [](SgiFields& f) { f.rowPadding = 10; }),
       ReadOutcome::kWhole, ""},
      // ... beside a second channel, which the reader does not read, whose
      // row goes on past the width (where MagickCore stops).
      {"two channels, rows padded past their packets, a row of the second going on past the width",
       with(runLength, [](SgiFields& f) { f.channels = 2, f.rowPadding = 40, f.packetAfterRow = f.height; }),
       ReadOutcome::kWhole, ""},
      {"two bytes a sample", with(verbatim, [](SgiFields& f) { f.bytesPerSample = 2; }), ReadOutcome::kRefused,
       "SGI with 16 bits a sample is not supported"},
      {"width 0", with(verbatim, [](SgiFields& f) { f.width = 0; }), ReadOutcome::kRefused,
       "Image allocation failure"},
      {"height 0", with(verbatim, [](SgiFields& f) { f.height = 0; }), ReadOutcome::kRefused,
       "Image allocation failure"},
      {"dithered", with(verbatim, [](SgiFields& f) { f.colourMap = 1, f.channels = 1; }), ReadOutcome::kRefused,
       "SGI with colour map type 1 is not supported"},
      {"screen", with(verbatim, [](SgiFields& f) { f.colourMap = 2, f.channels = 1; }), ReadOutcome::kRefused,
       "SGI with colour map type 2 is not supported"},
      {"colour map", with(verbatim, [](SgiFields& f) { f.colourMap = 3, f.channels = 3; }), ReadOutcome::kRefused,
       "SGI with colour map type 3 is not supported"},
      {"storage 2", with(runLength, [](SgiFields& f) { f.storage = 2; }), ReadOutcome::kWhole, ""},
      {"verbatim cut by a row", with(verbatim, [](SgiFields& f) { f.cut = 3; }), ReadOutcome::kPartial, ""},
      {"run-length cut in the last row", with(runLength, [](SgiFields& f) { f.cut = 2; }), ReadOutcome::kPartial, ""},
  };
  std::vector<FieldWalkCase> walked;
  for (const SgiWalkCase& c : cases) walked.push_back({c.name, SgiWalkFile(c.fields), c.ours, c.reason});
  return walked;
}

