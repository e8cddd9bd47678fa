#pragma once
// The Targa field walk: one 5 x 3 picture in every image type (1, 2, 3, 9,
// 10, 11), every origin, alpha-bit counts, colour maps of 15-, 16-, 24- and
// 32-bit entries with first indices and lengths, maps beside pixels that
// need none, pixel depths 8, 15, 16, 24 and 32, and data cut short.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/common/TgaTestFiles.h"
#include "tests/codecs/reference/walks/FieldWalk.h"

namespace tgawalk {

constexpr int kWidth = 5;
constexpr int kHeight = 3;

// The first two pixels of a row alike, so that run-length packets of both
// kinds occur.
inline int Level(int x, int y) { return ((x < 2 ? 0 : x) * 40 + y * 70 + 15) % 256; }
inline int Index(int x, int y) { return ((x < 2 ? 0 : x) + y * 2) % 7; }

// One pixel's stored bytes.
inline std::string Pixel(int depth, int x, int y, int alphaBits) {
  const int blue = Level(x, y);
  const int green = (Level(x, y) * 3 + 20) % 256;
  const int red = 255 - Level(x, y);
  switch (depth) {
    case 8:
      return TgaBytes({Level(x, y)});
    case 15:
    case 16: {
      // Bit 15 is the attribute bit (a 15-bit pixel has none): clear only
      // at (3, 1) when the descriptor gives alpha bits, of any count.
      const int attribute = alphaBits != 0 && !(x == 3 && y == 1) ? 0x8000 : 0;
      const int value = (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3 | attribute;
      return TgaBytes({value & 0xFF, value >> 8});
    }
    case 24:
      return TgaBytes({blue, green, red});
    default:
      return TgaBytes({blue, green, red, alphaBits == 0 ? 0 : 255 - 30 * x - 20 * y});
  }
}

// The pixels in stored order: rows from the bottom unless descriptor bit 5,
// each from the left unless bit 4.
template <typename PixelBytes>
std::vector<std::string> Stored(int descriptor, PixelBytes pixel) {
  std::vector<std::string> out;
  for (int r = 0; r < kHeight; ++r) {
    const int y = descriptor & 0x20 ? r : kHeight - 1 - r;
    for (int c = 0; c < kWidth; ++c) out.push_back(pixel(descriptor & 0x10 ? kWidth - 1 - c : c, y));
  }
  return out;
}

// Raw bytes, or run-length packets over the whole stored order (a packet may
// run across rows).
inline std::string Encode(const std::vector<std::string>& pixels, bool runLength) {
  std::string out;
  if (!runLength) {
    for (const std::string& p : pixels) out += p;
    return out;
  }
  size_t i = 0;
  while (i < pixels.size()) {
    size_t n = 1;
    while (i + n < pixels.size() && n < 128 && pixels[i + n] == pixels[i]) ++n;
    if (n > 1) {
      out += TgaBytes({static_cast<int>(0x80 | (n - 1))}) + pixels[i];
    } else {
      while (i + n < pixels.size() && n < 128 && pixels[i + n] != pixels[i + n - 1]) ++n;
      out += TgaBytes({static_cast<int>(n - 1)});
      for (size_t k = i; k < i + n; ++k) out += pixels[k];
    }
    i += n;
  }
  return out;
}

// A colour map of `length` entries of `entryBits` bits.
inline std::string Map(int entryBits, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const int blue = (i * 37 + 10) % 256;
    const int green = (i * 71 + 90) % 256;
    const int red = (i * 113 + 200) % 256;
    if (entryBits == 15 || entryBits == 16) {
      const int value = (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3 | (entryBits == 16 ? 0x8000 : 0);
      out += TgaBytes({value & 0xFF, value >> 8});
    } else {
      out += TgaBytes({blue, green, red});
      if (entryBits == 32) out += TgaBytes({255 - i * 20});
    }
  }
  return out;
}

// A 5-bit channel widened to 8 bits as our reader widens it.
inline int Widened5(int eight) { return (eight >> 3) << 3 | (eight >> 3) >> 2; }

// The colour of a true-colour pixel of `depth` bits and `alphaBits`
// attribute bits, as our reader's rules read it (Pixel's bytes): 8 bits a
// grey level, 15 and 16 bits 5-5-5 and opaque, the fourth byte of 32 bits
// alpha where the descriptor counts attribute bits or one is not 0.
inline std::array<int32_t, 4> PixelColour(int depth, int x, int y, int alphaBits) {
  const int blue = Level(x, y);
  const int green = (Level(x, y) * 3 + 20) % 256;
  const int red = 255 - Level(x, y);
  switch (depth) {
    case 8:
      return {blue, blue, blue, 255};
    case 15:
    case 16:
      return {Widened5(red), Widened5(green), Widened5(blue), 255};
    case 24:
      return {red, green, blue, 255};
    default:
      return {red, green, blue, alphaBits == 0 ? 255 : 255 - 30 * x - 20 * y};
  }
}

// Entry i of Map's colour map of `entryBits` bits, as read: 15 and 16 bits
// 5-5-5 and opaque, 24 opaque, 32 with its fourth byte.
inline std::array<int32_t, 4> MapColour(int entryBits, int i) {
  const int blue = (i * 37 + 10) % 256;
  const int green = (i * 71 + 90) % 256;
  const int red = (i * 113 + 200) % 256;
  if (entryBits == 15 || entryBits == 16) return {Widened5(red), Widened5(green), Widened5(blue), 255};
  return {red, green, blue, entryBits == 32 ? 255 - i * 20 : 255};
}

// The picture of kWidth x kHeight pixels whose colour `colour(x, y)` gives.
template <typename Colour>
DecodedPicture Picture(Colour colour) {
  return WalkPicture(kWidth, kHeight, colour);
}

inline std::string OriginName(int descriptor) {
  return std::string(descriptor & 0x20 ? "top" : "bottom") + (descriptor & 0x10 ? " right" : " left");
}

inline std::vector<FieldWalkCase> Cases() {
  std::vector<FieldWalkCase> cases;
  const auto add = [&cases](const std::string& name, const TgaSpec& spec, ReadOutcome ours = ReadOutcome::kWhole,
                            const std::string& reason = "") {
    cases.push_back(FieldWalkCase{name, MakeTga(spec), ours, reason});
  };
  // A case read whole, with the picture its pixels make.
  const auto read = [&cases](const std::string& name, const TgaSpec& spec, const DecodedPicture& picture) {
    cases.push_back(FieldWalkCase{name, MakeTga(spec), ReadOutcome::kWhole, "", picture});
  };
  const auto trueColour = [](int depth, int alphaBits) {
    return Picture([=](int32_t x, int32_t y) { return PixelColour(depth, x, y, alphaBits); });
  };
  // True colour at every depth and alpha-bit count, raw and run-length.
  const struct {
    int depth;
    int alphaBits;
  } colours[] = {{15, 0}, {15, 1}, {16, 0}, {16, 1}, {16, 15}, {24, 0}, {32, 0}, {32, 8}};
  for (const auto& colour : colours) {
    for (const int origin : {0x00, 0x10, 0x20, 0x30}) {
      // Every origin at 24 bits; bottom left and top right at the others.
      if (colour.depth != 24 && (origin == 0x10 || origin == 0x20)) continue;
      for (const bool runLength : {false, true}) {
        TgaSpec spec;
        spec.imageType = runLength ? 10 : 2;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.depth = colour.depth;
        spec.descriptor = origin | colour.alphaBits;
        spec.data = Encode(Stored(origin, [&](int x, int y) { return Pixel(colour.depth, x, y, colour.alphaBits); }),
                           runLength);
        read("type " + std::to_string(spec.imageType) + ", " + std::to_string(colour.depth) + " bits, " +
                 std::to_string(colour.alphaBits) + " alpha bits, " + OriginName(origin),
             spec, trueColour(colour.depth, colour.alphaBits));
      }
    }
  }
  // 32 bits under 8 alpha bits, bottom left, of pixels made as Pixel makes
  // them with `pixelAlphaBits` (0: every alpha 0).
  const auto thirtyTwoUnderEightAlphaBits = [](bool runLength, int pixelAlphaBits) {
    TgaSpec spec;
    spec.imageType = runLength ? 10 : 2;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.depth = 32;
    spec.descriptor = 8;
    spec.data =
        Encode(Stored(0, [pixelAlphaBits](int x, int y) { return Pixel(32, x, y, pixelAlphaBits); }), runLength);
    return spec;
  };
  // Alpha 0 everywhere: a wholly transparent picture, as the descriptor says.
  for (const bool runLength : {false, true}) {
    const TgaSpec spec = thirtyTwoUnderEightAlphaBits(runLength, 0);
    read("type " + std::to_string(spec.imageType) + ", 32 bits, 8 alpha bits, every alpha 0", spec,
         Picture([](int32_t x, int32_t y) {
           std::array<int32_t, 4> colour = PixelColour(24, x, y, 0);
           colour[3] = 0;
           return colour;
         }));
  }
  // An extension area whose attributes type calls the fourth bytes data to
  // keep: opaque.
  for (const bool runLength : {false, true}) {
    const TgaSpec spec = thirtyTwoUnderEightAlphaBits(runLength, 8);
    const std::string file = WithExtensionArea(MakeTga(spec), 0, 0, "TRUEVISION-XFILE.", 2);
    cases.push_back(FieldWalkCase{
        "type " + std::to_string(spec.imageType) + ", 32 bits, 8 alpha bits, attributes type 2", file,
        ReadOutcome::kWhole, "", trueColour(24, 0)});
  }
  // Grey, and 8-bit true colour (grey levels too), at two origins.
  for (const int type : {2, 3, 10, 11}) {
    for (const int origin : {0x00, 0x30}) {
      TgaSpec spec;
      spec.imageType = type;
      spec.width = kWidth;
      spec.height = kHeight;
      spec.depth = 8;
      spec.descriptor = origin;
      spec.data = Encode(Stored(origin, [](int x, int y) { return Pixel(8, x, y, 0); }), type > 8);
      read("type " + std::to_string(type) + ", 8 bits, " + OriginName(origin), spec, trueColour(8, 0));
    }
  }
  // Colour maps of every entry size, from index 0 and from a later first
  // index, raw and run-length.
  for (const int entryBits : {15, 16, 24, 32}) {
    for (const int firstIndex : {0, 3}) {
      for (const int type : {1, 9}) {
        TgaSpec spec;
        spec.colourMapType = 1;
        spec.imageType = type;
        spec.firstIndex = firstIndex;
        spec.mapLength = 7;
        spec.mapEntrySize = entryBits;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.depth = 8;
        spec.descriptor = type == 9 ? 0x20 : 0x00;
        spec.data = Map(entryBits, 7) + Encode(Stored(spec.descriptor, [&](int x, int y) {
                                                 return TgaBytes({Index(x, y) + firstIndex});
                                               }),
                                               type == 9);
        read("type " + std::to_string(type) + ", map of 7 " + std::to_string(entryBits) + "-bit entries from " +
                 std::to_string(firstIndex),
             spec, Picture([=](int32_t x, int32_t y) { return MapColour(entryBits, Index(x, y)); }));
      }
    }
  }
  // A map of 256 32-bit entries that are a grey ramp keeps its fourth bytes
  // as alpha, as a map of other colours does, under attribute bits or none
  // (its fourth bytes 128; 0 gives a wholly transparent picture).
  for (const int fourth : {128, 0}) {
    for (const int alphaBits : {0, 8}) {
      TgaSpec spec;
      spec.colourMapType = 1;
      spec.imageType = 1;
      spec.mapLength = 256;
      spec.mapEntrySize = 32;
      spec.width = kWidth;
      spec.height = kHeight;
      spec.depth = 8;
      spec.descriptor = alphaBits;
      for (int i = 0; i < 256; ++i) spec.data += TgaBytes({i, i, i, fourth});
      spec.data += Encode(Stored(0, [](int x, int y) { return TgaBytes({Level(x, y)}); }), false);
      read("type 1, a grey-ramp map of 256 32-bit entries, fourth bytes " + std::to_string(fourth) + ", " +
               std::to_string(alphaBits) + " alpha bits",
           spec, Picture([=](int32_t x, int32_t y) {
             return std::array<int32_t, 4>{Level(x, y), Level(x, y), Level(x, y), fourth};
           }));
    }
  }
  // Pixel values the map does not reach (past its last entry, or before
  // its first index) name no colour of the file: left out, the picture
  // partial (MagickCore calls a value past the map an invalid colormap
  // index and shows one before it black).
  for (const int offset : {1, -1}) {
    for (const int type : {1, 9}) {
      TgaSpec spec;
      spec.colourMapType = 1;
      spec.imageType = type;
      spec.firstIndex = 3;
      spec.mapLength = 6;
      spec.mapEntrySize = 24;
      spec.width = kWidth;
      spec.height = kHeight;
      spec.depth = 8;
      spec.descriptor = 0x20;
      spec.data = Map(24, 6) + Encode(Stored(spec.descriptor, [&](int x, int y) {
                                         return TgaBytes({Index(x, y) + 3 + offset});
                                       }),
                                       type == 9);
      add("type " + std::to_string(type) + ", values " + (offset > 0 ? "past" : "before") + " a map of 6 from 3", spec,
          ReadOutcome::kPartial);
    }
  }
  // Forms the reader does not decode, and data cut short.
  const struct {
    const char* name;
    int type;
    int depth;
    const char* reason;
  } refused[] = {
      {"type 3, 16 bits", 3, 16, "Targa file has an unsupported image type - 3, 16 bits"},
      {"type 3, 1 bit", 3, 1, "Targa file has an unsupported image type - 3, 1 bits"},
      {"type 2, 12 bits", 2, 12, "Targa file has an unsupported image type - 2, 12 bits"},
      {"type 32", 32, 8, "Targa file has an unsupported image type - 32, 8 bits"},
  };
  for (const auto& r : refused) {
    TgaSpec spec;
    spec.imageType = r.type;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.depth = r.depth;
    spec.data = std::string(60, '\x41');
    add(r.name, spec, ReadOutcome::kRefused, r.reason);
  }
  // Colour-mapped pixels without a map, and interleaved rows.
  {
    TgaSpec spec;
    spec.imageType = 1;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.depth = 8;
    spec.data = Encode(Stored(0, [](int x, int y) { return TgaBytes({Index(x, y)}); }), false);
    add("type 1 without a map", spec, ReadOutcome::kRefused, "Targa file of colour-mapped pixels has no colour map");
    spec.imageType = 3;
    spec.descriptor = 0x80;
    add("type 3, four-way interleaved", spec, ReadOutcome::kRefused,
        "Targa file with interleaved rows is not supported");
  }
  // Colour-map fields beside true colour: under map type 0 the file holds
  // no map, whatever its length and entry size; under type 1 a map of
  // 0-bit entries, or of none, takes no bytes.
  for (const bool runLength : {false, true}) {
    TgaSpec spec;
    spec.imageType = runLength ? 10 : 2;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.mapLength = 1791;
    spec.mapEntrySize = 7;
    spec.data = Encode(Stored(0, [](int x, int y) { return Pixel(24, x, y, 0); }), runLength);
    read(std::string("type ") + (runLength ? "10" : "2") + ", map type 0, its length and entry size set", spec,
         trueColour(24, 0));
    spec.colourMapType = 1;
    spec.mapLength = 0;
    spec.mapEntrySize = 0;
    read(std::string("type ") + (runLength ? "10" : "2") + ", map type 1 of 0-bit entries", spec, trueColour(24, 0));
    spec.mapEntrySize = 24;
    read(std::string("type ") + (runLength ? "10" : "2") + ", map type 1 of no entries", spec, trueColour(24, 0));
  }
  // ... and a map of entries beside true colour and grey, which the reader
  // passes over by its length: the pixels follow it.
  for (const int type : {2, 10, 3, 11}) {
    const bool grey = type == 3 || type == 11;
    TgaSpec spec;
    spec.colourMapType = 1;
    spec.imageType = type;
    spec.mapLength = 10;
    spec.mapEntrySize = 24;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.depth = grey ? 8 : 24;
    spec.data = Map(24, 10) + Encode(Stored(0, [grey](int x, int y) { return Pixel(grey ? 8 : 24, x, y, 0); }),
                                     type > 8);
    read("type " + std::to_string(type) + ", map type 1 of 10 24-bit entries", spec, trueColour(grey ? 8 : 24, 0));
  }
  for (const bool runLength : {false, true}) {
    TgaSpec spec;
    spec.imageType = runLength ? 10 : 2;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.data = Encode(Stored(0, [](int x, int y) { return Pixel(24, x, y, 0); }), runLength);
    spec.data.resize(spec.data.size() * 2 / 3);
    add(std::string("type ") + (runLength ? "10" : "2") + ", cut", spec, ReadOutcome::kPartial);
  }
  return cases;
}

}  // namespace tgawalk
