#pragma once
// The netpbm field walk: one 5 x 3 picture in every form of the family (P1
// to P7, PAM in each tuple type), binary PPM at maxvals 1 to 65535 and the
// values outside them, comments in every place the header allows one,
// whitespace forms, several pictures in one file, and data cut at every
// stage of the file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

namespace pnmwalk {

constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Channel `c` of (x, y) on a scale of 0 to 16, the top-left pixel black and
// the bottom-right one white, taken to 0 .. maxval. At maxval 65535 the two
// bytes of a sample differ, so a reader that takes them in the wrong order
// shows.
inline int Level(int x, int y, int c) {
  if (x == 0 && y == 0) return 0;
  if (x == kWidth - 1 && y == kHeight - 1) return 16;
  return (x * 7 + y * 11 + c * 5 + 3) % 17;
}
inline int Sample(int x, int y, int c, int maxval) { return (Level(x, y, c) * maxval + 8) / 16; }

// One sample as stored: one byte up to maxval 255, else two, high first.
inline std::string Stored(int value, int maxval) {
  if (maxval < 256) return std::string(1, static_cast<char>(value));
  return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// The binary raster of `channels` samples a pixel (grey is channel 0's
// level; alpha, the fourth or second, a level of its own).
inline std::string Raster(int channels, int maxval) {
  std::string out;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) out += Stored(Sample(x, y, c, maxval), maxval);
    }
  }
  return out;
}

// The plain raster: decimal samples, a row a line.
inline std::string PlainRaster(int channels, int maxval) {
  std::string out;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) out += std::to_string(Sample(x, y, c, maxval)) + " ";
    }
    out += "\n";
  }
  return out;
}

// A bit a pixel, 1 black: packed from the high bit, each row whole bytes
// (P4), or one digit a pixel (P1).
inline bool Black(int x, int y) { return Level(x, y, 0) < 8; }
inline std::string BitRaster(bool plain) {
  std::string out;
  for (int y = 0; y < kHeight; ++y) {
    int byte = 0;
    for (int x = 0; x < kWidth; ++x) {
      if (plain) out += Black(x, y) ? "1 " : "0 ";
      byte |= (Black(x, y) ? 1 : 0) << (7 - x % 8);
    }
    out += plain ? std::string("\n") : std::string(1, static_cast<char>(byte));
  }
  return out;
}

inline std::string Ppm(const std::string& header, int maxval = 255) { return header + Raster(3, maxval); }

inline std::string Pam(int depth, int maxval, const std::string& tupleType) {
  return "P7\nWIDTH 5\nHEIGHT 3\nDEPTH " + std::to_string(depth) + "\nMAXVAL " + std::to_string(maxval) +
         "\nTUPLTYPE " + tupleType + "\nENDHDR\n" + Raster(depth, maxval);
}

// The picture of the binary PPM of `maxval` (its last sample `last`
// where not -1): each sample scaled to the nearest 8-bit value up to
// maxval 255, to 16 bits above it, a sample past the maxval full.
inline DecodedPicture Picture(int maxval, int last = -1) {
  const bool wide = maxval > 255;
  const int full = wide ? 65535 : 255;
  return WalkPicture(
      kWidth, kHeight,
      [=](int32_t x, int32_t y) -> std::array<int32_t, 4> {
        std::array<int32_t, 4> rgba = {0, 0, 0, full};
        for (int c = 0; c < 3; ++c) {
          int value = Sample(x, y, c, maxval);
          if (last >= 0 && x == kWidth - 1 && y == kHeight - 1 && c == 2) value = last;
          rgba[static_cast<size_t>(c)] =
              value >= maxval ? full : static_cast<int32_t>((int64_t{value} * full * 2 + maxval) / (2 * maxval));
        }
        return rgba;
      },
      wide ? 16 : 8);
}

inline std::vector<FieldWalkCase> Cases() {
  std::vector<FieldWalkCase> cases;
  const auto add = [&cases](const std::string& name, const std::string& bytes, ReadOutcome ours = ReadOutcome::kWhole,
                            const std::string& reason = "") {
    cases.push_back(FieldWalkCase{name, bytes, ours, reason});
  };
  // A binary PPM read whole, with the picture of its maxval.
  const auto read = [&cases](const std::string& name, const std::string& bytes, int maxval = 255, int last = -1) {
    cases.push_back(FieldWalkCase{name, bytes, ReadOutcome::kWhole, "", Picture(maxval, last)});
  };
  const ReadOutcome kRefused = ReadOutcome::kRefused;
  const ReadOutcome kPartial = ReadOutcome::kPartial;

  // Every magic number: the reader unpacks binary PPM and names the others.
  add("P1", "P1\n5 3\n" + BitRaster(true), kRefused, "Plain PBM (P1) is not supported");
  add("P2", "P2\n5 3\n255\n" + PlainRaster(1, 255), kRefused, "Plain PGM (P2) is not supported");
  add("P3", "P3\n5 3\n255\n" + PlainRaster(3, 255), kRefused, "Plain PPM (P3) is not supported");
  add("P4", "P4\n5 3\n" + BitRaster(false), kRefused, "PBM (P4) is not supported");
  add("P5", "P5\n5 3\n255\n" + Raster(1, 255), kRefused, "PGM (P5) is not supported");
  add("P5, maxval 65535", "P5\n5 3\n65535\n" + Raster(1, 65535), kRefused, "PGM (P5) is not supported");
  read("P6", Ppm("P6\n5 3\n255\n"));
  const struct {
    const char* tupleType;
    int depth;
    int maxval;
  } tuples[] = {{"BLACKANDWHITE", 1, 1},       {"GRAYSCALE", 1, 255}, {"GRAYSCALE", 1, 65535},
                {"RGB", 3, 255},               {"RGB", 3, 65535},     {"BLACKANDWHITE_ALPHA", 2, 1},
                {"GRAYSCALE_ALPHA", 2, 255},   {"RGB_ALPHA", 4, 255}, {"RGB_ALPHA", 4, 65535}};
  for (const auto& t : tuples) {
    add(std::string("P7, ") + t.tupleType + ", maxval " + std::to_string(t.maxval), Pam(t.depth, t.maxval, t.tupleType),
        kRefused, "PAM (P7) is not supported");
  }

  // Maxvals: samples scaled to the picture's 8 bits, two bytes a sample
  // above 255; 0 and past 65535 are not maxvals.
  for (const int maxval : {1, 2, 100, 245, 254, 255, 256, 1000, 40000, 65535}) {
    read("maxval " + std::to_string(maxval), Ppm("P6\n5 3\n" + std::to_string(maxval) + "\n", maxval), maxval);
  }
  add("maxval 0", Ppm("P6\n5 3\n0\n", 255), kRefused, "PPM with a maxval of 0 is not supported");
  add("maxval 65536", Ppm("P6\n5 3\n65536\n", 65535), kRefused, "PPM with a maxval of 65536 is not supported");
  {
    std::string above = Ppm("P6\n5 3\n100\n", 100);
    above[above.size() - 1] = static_cast<char>(200);
    read("maxval 100, a sample above it", above, 100, 200);
    std::string wideAbove = Ppm("P6\n5 3\n1000\n", 1000);
    wideAbove.replace(wideAbove.size() - 2, 2, Stored(2000, 1000));
    read("maxval 1000, a sample above it", wideAbove, 1000, 2000);
  }

  // Comments wherever the header has whitespace, right after a token, and
  // between the maxval and the one delimiter before the raster.
  const struct {
    const char* name;
    const char* header;
  } commented[] = {
      {"a comment line before the width", "P6\n# written by hand\n5 3\n255\n"},
      {"comments between every field", "P6 #a\n5 #b\n3\n#c\n255\n"},
      {"comment lines in a row, one empty", "P6\n#\n# two\n#three\n5 3\n255\n"},
      {"a comment right after the width", "P6\n5# no blank before it\n3\n255\n"},
      {"a comment right after the maxval", "P6\n5 3\n255# the line end after it is the delimiter\n"},
      {"a comment ended by a carriage return", "P6\n#c\r5 3\n255\n"},
      {"a comment holding a header", "P6\n# P6 9 9 255\n5 3\n255\n"},
  };
  for (const auto& c : commented) read(c.name, Ppm(c.header));
  // Directly after the magic number: a comment, as netpbm reads it.
  read("a comment right after the magic number", Ppm("P6# no blank before it\n5 3\n255\n"));

  // Whitespace: blanks, tabs, carriage returns, vertical tabs and form feeds
  // between fields, several at once; one delimiter after the maxval, so
  // that a second one is the raster's first byte.
  read("single blanks", Ppm("P6 5 3 255 "));
  read("tabs, CR LF and blanks between fields", Ppm("P6\n\t5\r\n\r\n3 \t 255\n"));
  read("vertical tab and form feed between fields", Ppm("P6\n5\v3\f255\n"));
  read("a form feed after a field's delimiter", Ppm("P6\n5 3\n\f255\n"));
  add("CR LF after the maxval", "P6\n5 3\n255\r\n" + Raster(3, 255).substr(1));
  // After the magic number, whitespace as netpbm takes it (blank, TAB, CR,
  // LF); a vertical tab there makes no netpbm file, and no reader's.
  read("a tab after the magic number", Ppm("P6\t5 3 255\n"));
  read("CR LF after the magic number", Ppm("P6\r\n5 3 255\n"));
  add("a vertical tab after the magic number", Ppm("P6\v5 3 255\n"), kRefused);

  // Several pictures in one file: the first is shown.
  read("two pictures", Ppm("P6\n5 3\n255\n") + Ppm("P6\n5 3\n255\n"));
  read("two pictures of other sizes and maxvals", Ppm("P6\n5 3\n255\n") + "P6\n2 1\n1000\n" + std::string(12, 'x'));

  // Fields that are not numbers, and sizes of nothing.
  add("width 0", Ppm("P6\n0 3\n255\n"), kRefused, "Problem reading file");
  add("height 0", Ppm("P6\n5 0\n255\n"), kRefused, "Problem reading file");
  add("negative width", Ppm("P6\n-5 3\n255\n"), kRefused, "Problem reading file");
  read("a plus sign before the width", Ppm("P6\n+5 3\n255\n"));
  read("a plus sign before the maxval", Ppm("P6\n5 3\n+255\n"));
  // A number is all its digits: split after 20 characters, the second
  // width read 1 x 5 of maxval 3 from the rest, whole.
  add("a width of 21 digits", Ppm("P6\n000000000000000000005 3\n255\n"));
  add("a width of 21 digits, 15", Ppm("P6\n000000000000000000015 3\n255\n"), kPartial);
  read("letters after the width", Ppm("P6\n5x 3\n255\n"));
  read("letters after the width, then a form feed", Ppm("P6\n5CMYK\f3\n255\n"));
  read("letters after the height", Ppm("P6\n5 3x\n255\n"));
  read("several letters after the height", Ppm("P6\n5 3tif\n255\n"));
  // MagickCore's one delimiter after the height is the letter, so that the
  // vertical tab lies in the whitespace before the maxval.
  read("a letter after the height, then a vertical tab", Ppm("P6\n5 3,\v255\n"));
  read("a letter and digits after the width", Ppm("P6\n5x3 3\n255\n"));
  read("a letter and digits after the height", Ppm("P6\n5 3x9\n255\n"));
  // ... which MagickCore reads as a height of 12, past the file.
  read("a letter and two digits after the width", Ppm("P6\n5x12 3\n255\n"));
  add("letters for the maxval", Ppm("P6\n5 3\nff\n"), kRefused, "Problem reading file");
  // Where the raster starts is not sure: after the letter (MagickCore) or
  // after the delimiter that ends the token.
  add("letters after the maxval", Ppm("P6\n5 3\n255x\n"), kRefused,
      "PPM with other characters after the maxval is not supported");
  // Control characters and bytes past 127 delimit the header's tokens as
  // whitespace does.
  read("control characters between fields", Ppm(std::string("P6\n5\x01\x02" "3\n\0\x80" "255\n", 14)));

  // Cut at every stage: in the magic number, after it, in each field, at
  // the raster's start, in a row, in a two-byte sample, a byte short.
  const std::string whole = Ppm("P6\n5 3\n255\n");
  const std::string wide = Ppm("P6\n5 3\n65535\n", 65535);
  const struct {
    const char* name;
    std::string bytes;
    ReadOutcome ours;
  } cuts[] = {
      {"cut after P", "P", kRefused},
      {"cut after the magic number", "P6\n", kRefused},
      {"cut in the width", "P6\n5", kRefused},
      {"cut after the height", "P6\n5 3", kRefused},
      {"cut in the maxval", "P6\n5 3\n25", kRefused},
      {"cut before the raster", "P6\n5 3\n255\n", kRefused},
      {"cut in the first row", whole.substr(0, 11 + 7), kPartial},
      {"cut in the last row", whole.substr(0, whole.size() - 8), kPartial},
      {"one byte short", whole.substr(0, whole.size() - 1), kPartial},
      {"maxval 65535, cut in a sample", wide.substr(0, wide.size() - 15), kPartial},
  };
  for (const auto& c : cuts) add(c.name, c.bytes, c.ours);
  return cases;
}

}  // namespace pnmwalk
