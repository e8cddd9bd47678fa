// The PCX header walked one field at a time, each file built here from a
// small picture and held against MagickCore by the reference check:
// versions, encodings, bits a plane and planes (1 to 8 bits, 1 to 4
// planes), the colour map in the header (EGA) and at the end (VGA), the
// window's sizes, bytes a line odd, short and long, and data cut short.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/reference/walks/PcxFieldWalk.h"

namespace {

// The fields a case sets; the picture is `width` x `height` pixels of a
// ramp of indices (or samples, at 8 bits a plane).
struct PcxFields {
  int version = 5;
  int encoding = 1;  // 1 run-length, 0 stored
  int bits = 8;      // a plane
  int planes = 1;
  int xMin = 0;
  int yMin = 0;
  int width = 5;
  int height = 3;
  int bytesPerLine = -1;  // -1: the even count the width needs
  int paletteInfo = 1;
  int leadIn = 12;         // the end palette's lead-in byte; -1 for no end palette
  bool endPalette = true;  // only at 8 bits in one plane
  size_t cut = 0;          // bytes taken off the end
};

std::string PcxWalkLe16(int value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The value of plane `p` at (x, y): at 8 bits a sample of its own, else the
// plane's bits of the pixel's index.
int PcxWalkPlaneValue(const PcxFields& f, int x, int y, int p) {
  if (f.bits == 8) return (40 * x + 70 * y + 90 * p + 11) & 0xFF;
  const int index = (3 * x + 5 * y + 1) % (1 << (f.bits * f.planes));
  return (index >> (p * f.bits)) & ((1 << f.bits) - 1);
}

std::string PcxWalkFile(const PcxFields& f) {
  const int needed = (f.width * f.bits + 7) / 8;
  const int bytesPerLine = f.bytesPerLine >= 0 ? f.bytesPerLine : needed + needed % 2;
  std::string file = {10, static_cast<char>(f.version), static_cast<char>(f.encoding), static_cast<char>(f.bits)};
  file += PcxWalkLe16(f.xMin) + PcxWalkLe16(f.yMin) + PcxWalkLe16(f.xMin + f.width - 1) +
          PcxWalkLe16(f.yMin + f.height - 1) + PcxWalkLe16(72) + PcxWalkLe16(72);
  // The header's 16 colours: no two alike.
  for (int i = 0; i < 16; ++i) {
    file += {static_cast<char>(16 * i + 5), static_cast<char>(250 - 15 * i), static_cast<char>((i * 77) & 0xFF)};
  }
  file += {0, static_cast<char>(f.planes)};
  file += PcxWalkLe16(bytesPerLine) + PcxWalkLe16(f.paletteInfo);
  file.resize(128, '\0');
  for (int y = 0; y < f.height; ++y) {
    // A header of no planes still has the data of one behind it.
    for (int p = 0; p < std::max(f.planes, 1); ++p) {
      std::string line(static_cast<size_t>(bytesPerLine), '\0');
      for (int x = 0; x < f.width; ++x) {
        const int bit = x * f.bits;
        if (bit / 8 >= bytesPerLine) break;
        const int shift = 8 - f.bits - bit % 8;
        line[static_cast<size_t>(bit / 8)] =
            static_cast<char>(line[static_cast<size_t>(bit / 8)] | PcxWalkPlaneValue(f, x, y, p) << shift);
      }
      // Run-length: a byte of both top bits set goes as a run of one.
      for (const char byte : line) {
        if (f.encoding == 1 && (static_cast<uint8_t>(byte) & 0xC0) == 0xC0) file += '\xC1';
        file += byte;
      }
    }
  }
  if (f.bits == 8 && f.planes <= 1 && f.endPalette) {
    file += static_cast<char>(f.leadIn);
    for (int i = 0; i < 256; ++i) {
      file += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>((7 * i) & 0xFF)};
    }
  }
  return file.substr(0, file.size() - std::min(f.cut, file.size()));
}

// The picture a case's fields make: at 8 bits a plane the end palette's
// colour of the one plane's index, or the planes' samples as red, green,
// blue (and alpha); at 1 bit a plane the header's colour of the planes'
// index.
DecodedPicture PcxWalkPicture(const PcxFields& f) {
  return WalkPicture(f.width, f.height, [&f](int32_t x, int32_t y) -> std::array<int32_t, 4> {
    if (f.bits == 8 && f.planes == 1) {
      const int i = PcxWalkPlaneValue(f, x, y, 0);
      return {i, 255 - i, (7 * i) & 0xFF, 255};
    }
    if (f.bits == 8) {
      return {PcxWalkPlaneValue(f, x, y, 0), PcxWalkPlaneValue(f, x, y, 1), PcxWalkPlaneValue(f, x, y, 2),
              f.planes == 4 ? PcxWalkPlaneValue(f, x, y, 3) : 255};
    }
    int i = 0;
    for (int p = 0; p < f.planes; ++p) i |= PcxWalkPlaneValue(f, x, y, p) << p;
    return {16 * i + 5, 250 - 15 * i, (i * 77) & 0xFF, 255};
  });
}

template <typename Change>
PcxFields PcxWith(PcxFields f, Change change) {
  change(f);
  return f;
}

constexpr char kPcxShortLines[] = "PCX whose lines are shorter than its width is not supported";

}  // namespace

std::vector<FieldWalkCase> PcxFieldWalkCases() {
  const PcxFields vga;  // 8 bits, one plane, the end palette
  const PcxFields rgb = PcxWith(vga, [](PcxFields& f) { f.planes = 3; });
  const PcxFields ega = PcxWith(vga, [](PcxFields& f) { f.bits = 1, f.planes = 4; });
  const auto walk = [](const char* name, const PcxFields& f, ReadOutcome ours, const char* reason = "") {
    return FieldWalkCase{name, PcxWalkFile(f), ours, reason,
                         ours == ReadOutcome::kWhole ? PcxWalkPicture(f) : DecodedPicture{}};
  };
  std::vector<FieldWalkCase> cases = {
      // Bits a plane and planes.
      walk("8 bits, VGA palette", vga, ReadOutcome::kWhole),
      walk("8 bits, 3 planes", rgb, ReadOutcome::kWhole),
      walk("8 bits, 4 planes", PcxWith(vga, [](PcxFields& f) { f.planes = 4; }), ReadOutcome::kWhole),
      walk("8 bits, 2 planes", PcxWith(vga, [](PcxFields& f) { f.planes = 2; }), ReadOutcome::kRefused,
           "PCX of 2 planes of 8 bits is not supported"),
      walk("1 bit", PcxWith(vga, [](PcxFields& f) { f.bits = 1; }), ReadOutcome::kWhole),
      walk("1 bit, 2 planes", PcxWith(ega, [](PcxFields& f) { f.planes = 2; }), ReadOutcome::kWhole),
      walk("1 bit, 3 planes", PcxWith(ega, [](PcxFields& f) { f.planes = 3; }), ReadOutcome::kWhole),
      walk("1 bit, 4 planes, EGA palette", ega, ReadOutcome::kWhole),
      walk("no planes", PcxWith(vga, [](PcxFields& f) { f.planes = 0; }), ReadOutcome::kRefused,
           "PCX of 0 planes of 8 bits is not supported"),
      walk("2 bits", PcxWith(vga, [](PcxFields& f) { f.bits = 2; }), ReadOutcome::kRefused,
           "PCX of 1 plane of 2 bits is not supported"),
      walk("4 bits", PcxWith(vga, [](PcxFields& f) { f.bits = 4; }), ReadOutcome::kRefused,
           "PCX of 1 plane of 4 bits is not supported"),
      walk("2 bits, 4 planes", PcxWith(vga, [](PcxFields& f) { f.bits = 2, f.planes = 4; }), ReadOutcome::kRefused,
           "PCX of 4 planes of 2 bits is not supported"),
      // Versions, with the colours of the header and of the end.
      walk("version 0, EGA", PcxWith(ega, [](PcxFields& f) { f.version = 0; }), ReadOutcome::kRefused,
           "PCX version 0 is not supported"),
      walk("version 2, EGA", PcxWith(ega, [](PcxFields& f) { f.version = 2; }), ReadOutcome::kWhole),
      walk("version 3, EGA", PcxWith(ega, [](PcxFields& f) { f.version = 3; }), ReadOutcome::kRefused,
           "PCX version 3 is not supported"),
      walk("version 4, EGA", PcxWith(ega, [](PcxFields& f) { f.version = 4; }), ReadOutcome::kRefused,
           "PCX version 4 is not supported"),
      walk("version 2, VGA", PcxWith(vga, [](PcxFields& f) { f.version = 2; }), ReadOutcome::kRefused,
           "PCX of 256 colours before version 5 is not supported"),
      walk("version 3, 8 bits", PcxWith(vga, [](PcxFields& f) { f.version = 3; }), ReadOutcome::kRefused,
           "PCX version 3 is not supported"),
      // The end palette.
      walk("lead-in not 12", PcxWith(vga, [](PcxFields& f) { f.leadIn = 10; }), ReadOutcome::kWhole),
      walk("no end palette", PcxWith(vga, [](PcxFields& f) { f.endPalette = false; }), ReadOutcome::kPartial),
      walk("greyscale palette info", PcxWith(vga, [](PcxFields& f) { f.paletteInfo = 2; }), ReadOutcome::kWhole),
      // Encoding.
      walk("stored, 8 bits", PcxWith(vga, [](PcxFields& f) { f.encoding = 0; }), ReadOutcome::kRefused,
           "PCX without run-length coding is not supported"),
      walk("stored, 3 planes", PcxWith(rgb, [](PcxFields& f) { f.encoding = 0; }), ReadOutcome::kRefused,
           "PCX without run-length coding is not supported"),
      // Sizes.
      walk("1 x 1", PcxWith(vga, [](PcxFields& f) { f.width = 1, f.height = 1; }), ReadOutcome::kWhole),
      walk("window not at 0", PcxWith(rgb, [](PcxFields& f) { f.xMin = 7, f.yMin = 3; }), ReadOutcome::kWhole),
      // The window's fields are signed (ppmtopcx -xpos=-3 writes FFFD).
      walk("a window left of and above the origin", PcxWith(rgb, [](PcxFields& f) { f.xMin = -3, f.yMin = -1; }),
           ReadOutcome::kWhole),
      walk("width 8, 1 bit", PcxWith(vga, [](PcxFields& f) { f.bits = 1, f.width = 8; }), ReadOutcome::kWhole),
      walk("width 17, 4 planes", PcxWith(ega, [](PcxFields& f) { f.width = 17; }), ReadOutcome::kWhole),
      // Bytes a line.
      walk("bytes a line odd", PcxWith(vga, [](PcxFields& f) { f.bytesPerLine = 5; }), ReadOutcome::kWhole),
      walk("bytes a line odd, 3 planes", PcxWith(rgb, [](PcxFields& f) { f.bytesPerLine = 5; }), ReadOutcome::kWhole),
      walk("bytes a line long", PcxWith(rgb, [](PcxFields& f) { f.bytesPerLine = 8; }), ReadOutcome::kWhole),
      walk("bytes a line short", PcxWith(vga, [](PcxFields& f) { f.bytesPerLine = 4; }), ReadOutcome::kRefused,
           kPcxShortLines),
      walk("bytes a line short, 3 planes", PcxWith(rgb, [](PcxFields& f) { f.bytesPerLine = 2; }),
           ReadOutcome::kRefused, kPcxShortLines),
      walk("bytes a line short, 4 planes", PcxWith(ega, [](PcxFields& f) { f.width = 17, f.bytesPerLine = 2; }),
           ReadOutcome::kRefused, kPcxShortLines),
      walk("bytes a line 0", PcxWith(vga, [](PcxFields& f) { f.bytesPerLine = 0; }), ReadOutcome::kRefused,
           kPcxShortLines),
      // Cut data.
      walk("cut in the rows", PcxWith(rgb, [](PcxFields& f) { f.cut = 4; }), ReadOutcome::kPartial),
      walk("cut in the end palette", PcxWith(vga, [](PcxFields& f) { f.cut = 100; }), ReadOutcome::kPartial),
      walk("cut after the header", PcxWith(ega, [](PcxFields& f) { f.cut = 24; }), ReadOutcome::kPartial),
  };
  return cases;
}

