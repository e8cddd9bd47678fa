#pragma once
// The decided forms a file falls in, told by its bytes: the case names the
// table of decided differences (tests/codecs/reference/support/
// DecidedDifferences.cpp) gives them in the field walks ("1 bit" of PCX,
// "alpha" of Utah RLE, ...), so that any file, fuzzed or of the corpus, is
// decided as the walk's file of its form is, and nothing else is. The
// reference check asks them of every file it holds against a reference,
// and each run holds every row that names a walk or corpus case to taking
// that case's file by one of them. A form is the smallest that shows its
// difference: never one a file cut short falls in for being cut (the check's
// canaries see a cut file that a row excuses). A fuzzed file is also "fuzz
// input", the class of differences that hold for every fuzzed file of a
// format.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/common/IcoDirectory.h"
#include "fuzz/codecs/common/FuzzPictureClaims.h"

namespace fuzz_classes {

using fuzz_bytes::Be16;
using fuzz_bytes::Be32;
using fuzz_bytes::Byte;
using fuzz_bytes::Le16;
using fuzz_bytes::Le32;

// The directory entry our reader shows (IcoEntryIsBetter among the first
// ones), or -1.
inline int32_t IcoShownEntry(const std::string& b) {
  const uint32_t count = std::min<uint32_t>(Le16(b, 4), kIcoEntriesCompared);
  int32_t shown = -1;
  IcoDirectoryEntry best;
  for (uint32_t e = 0; e < count && 6 + 16 * (e + 1) <= b.size(); ++e) {
    const size_t at = 6 + 16 * e;
    IcoDirectoryEntry entry;
    entry.width = Byte(b, at) == 0 ? 256 : Byte(b, at);
    entry.colourCount = Byte(b, at + 2) == 0 ? 256 : Byte(b, at + 2);
    entry.planes = static_cast<uint16_t>(Le16(b, at + 4) == 0 ? 1 : Le16(b, at + 4));
    entry.bitCount = static_cast<uint16_t>(Le16(b, at + 6) == 0 ? 8 : Le16(b, at + 6));
    if (shown < 0 || IcoEntryIsBetter(entry, best)) {
      best = entry;
      shown = static_cast<int32_t>(e);
    }
  }
  return shown;
}

// The icon's entries: bit counts, compressions, header sizes and heights;
// several entries, the one ours shows within the file.
inline void IcoClasses(const std::string& b, std::vector<std::string>& classes) {
  const uint32_t count = Le16(b, 4);
  if (count > 1) classes.push_back("several entries");
  const int32_t shown = IcoShownEntry(b);
  if (count > 1 && shown >= 0) {
    const size_t at = 6 + 16 * static_cast<size_t>(shown);
    if (uint64_t{Le32(b, at + 12)} + Le32(b, at + 8) <= b.size()) {
      classes.push_back("several entries, the one shown within the file");
    }
  }
  // The entry shown, an uncompressed bitmap whose size in the directory
  // reaches past the file while its header, colour table, pixels and mask
  // lie within it.
  if (shown >= 0) {
    const size_t entry = 6 + 16 * static_cast<size_t>(shown);
    const uint64_t at = Le32(b, entry + 12);
    const uint64_t header = Le32(b, at);
    const uint64_t width = Le32(b, at + 4);
    const uint64_t height = Le32(b, at + 8) / 2;
    const uint32_t bits = Le16(b, at + 14);
    const uint64_t colours = bits <= 8 ? (Le32(b, at + 32) != 0 ? Le32(b, at + 32) : 1u << bits) : 0;
    const uint64_t rows = ((width * bits + 31) / 32 * 4 + (width + 31) / 32 * 4) * height;
    // Under a full colour table: an index past a short one is damage
    // MagickCore judges too.
    const bool fullTable = bits > 8 || Le32(b, at + 32) == 0 || Le32(b, at + 32) >= (1u << bits);
    if (header == 40 && Le32(b, at + 16) == 0 && width <= 256 && height <= 256 && bits >= 1 && bits <= 32 &&
        fullTable && at + Le32(b, entry + 8) > b.size() && at + header + 4 * colours + rows <= b.size()) {
      classes.push_back("an entry's size past the file, its bitmap within it");
    }
  }
  for (uint32_t e = 0; e < count && e < 10; ++e) {
    const uint32_t at = Le32(b, 6 + 16 * e + 12);
    // An entry the file cuts short is judged as cut, whatever its form.
    if (uint64_t{at} + Le32(b, 6 + 16 * e + 8) > b.size()) continue;
    if (Byte(b, at) == 0x89) continue;  // a PNG entry
    const uint32_t bits = Le16(b, at + 14);
    const uint32_t compression = Le32(b, at + 16);
    if (compression == 1 || compression == 2) {
      classes.push_back("run-length, 8 bits");
      classes.push_back("run-length, 8 bits, flat");
    }
    if (bits == 16) classes.push_back("16 bits");
    if (bits == 32) classes.push_back("32 bits, AND mask set");
    if (Le32(b, at) != 40) classes.push_back("header of 108 bytes");
    if (Le32(b, at + 8) == Le32(b, at + 4)) classes.push_back("height not doubled");
    // A colour table whose fourth bytes are alpha (one of them past the
    // reserved values 0 to 5 and below 255, as the bitmap reader judges).
    const uint32_t colours = bits <= 8 ? (Le32(b, at + 32) != 0 ? Le32(b, at + 32) : 1u << bits) : 0;
    for (uint32_t i = 0; i < colours && i < 256; ++i) {
      const uint32_t fourth = Byte(b, at + Le32(b, at) + 4 * i + 3);
      if (fourth > 5 && fourth < 255) {
        classes.push_back("palette with alpha");
        break;
      }
    }
  }
}

// The reference codes of the first channel or element as our reader takes
// them: codes it cannot use (a low code below 0, a high one past 1023 or
// not above the low one) are the defaults 0 and 1023.
inline bool CineonDefaultReferenceCodes(double low, double high) {
  const bool usable = low >= 0.0 && high <= 1023.0 && high > low;
  return !usable || (low == 0.0 && high == 1023.0);
}

inline float CineonFloat(const std::string& b, size_t at, bool little) {
  const uint32_t bits = little ? Le32(b, at) : Be32(b, at);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The Cineon and DPX layouts MagickCore reads otherwise, and 10-bit codes
// our reader turns into light through the code table of the default
// reference codes (MagickCore shows the codes).
inline void CineonClasses(const std::string& format, const std::string& b, std::vector<std::string>& classes) {
  const bool little = Byte(b, 0) == 0xD7 || Byte(b, 0) == 'X';
  const auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  if (format == "cin") {
    if (little) classes.push_back("RGB, little-endian");
    const uint32_t width = u32(200);
    if (Byte(b, 193) == 1 && width % 3 != 0) classes.push_back("grey 4 wide");
    if (Byte(b, 198) == 10 && CineonDefaultReferenceCodes(CineonFloat(b, 208, little), CineonFloat(b, 216, little))) {
      classes.push_back("10-bit codes, default reference codes");
    }
    return;
  }
  if (little && Byte(b, 800) == 6) classes.push_back("luminance, little-endian");
  const uint32_t dpxWidth = little ? Le32(b, 772) : Be32(b, 772);
  if (Byte(b, 800) == 6 && dpxWidth % 3 == 1) classes.push_back("luminance, one pixel in the last word");
  if (Byte(b, 800) == 51) classes.push_back("RGBA");
  if (Byte(b, 803) == 10 && CineonDefaultReferenceCodes(u32(784), u32(792))) {
    classes.push_back("10-bit codes, default reference codes");
  }
}

// Whether the rectangles (left, top, right, bottom) leave a pixel of the
// width x height screen uncovered: each cell between their edges is tested.
inline bool ScreenUncovered(uint32_t width, uint32_t height, const std::vector<std::array<uint32_t, 4>>& rects) {
  std::vector<uint32_t> xs = {0, width};
  std::vector<uint32_t> ys = {0, height};
  for (const auto& r : rects) {
    xs.insert(xs.end(), {r[0], r[2]});
    ys.insert(ys.end(), {r[1], r[3]});
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    if (ys[j] == ys[j + 1] || ys[j] >= height) continue;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      if (xs[i] == xs[i + 1] || xs[i] >= width) continue;
      const bool covered = std::any_of(rects.begin(), rects.end(), [&](const std::array<uint32_t, 4>& r) {
        return r[0] <= xs[i] && xs[i] < r[2] && r[1] <= ys[j] && ys[j] < r[3];
      });
      if (!covered) return true;
    }
  }
  return false;
}

// What an image's LZW codes (the sub-blocks from `at`, minimum code size
// `codeSize`) give before their end code, a code no decoder can take (one
// past the next free entry) or the end of their data: string lengths are
// followed, not the strings.
struct GifCodesWalk {
  uint64_t given = 0;    // pixels
  bool illegal = false;  // stopped at a code no decoder can take
  bool clearFirst = false;  // the first code is a clear code
};

inline GifCodesWalk WalkGifCodes(const std::string& b, size_t at, uint32_t codeSize) {
  GifCodesWalk walk;
  if (codeSize < 1 || codeSize > 11) return walk;
  std::string data;
  while (at < b.size() && Byte(b, at) != 0) {
    data.append(b, at + 1, Byte(b, at));
    at += Byte(b, at) + 1u;
  }
  const uint32_t clear = 1u << codeSize;
  std::vector<uint32_t> length(4096, 1);  // of each entry's string
  uint32_t width = codeSize + 1;
  uint32_t next = clear + 2;
  bool first = true;  // the code after a clear code: a literal, making no entry
  uint32_t previous = 0;
  for (uint64_t bit = 0; bit + width <= 8 * data.size();) {
    uint32_t code = 0;
    for (uint32_t i = 0; i < width; ++i, ++bit) code |= ((Byte(data, bit / 8) >> (bit % 8)) & 1u) << i;
    if (bit == width) walk.clearFirst = code == clear;
    if (code == clear) {
      width = codeSize + 1;
      next = clear + 2;
      first = true;
      continue;
    }
    if (code == clear + 1) return walk;
    uint32_t current = 0;
    if (first) {
      if (code > clear) {
        walk.illegal = true;
        return walk;
      }
      current = 1;
    } else if (code < next) {
      current = length[code];
    } else if (code == next && next < 4096) {
      current = length[previous] + 1;
    } else {
      walk.illegal = true;
      return walk;
    }
    if (!first && next < 4096) {
      length[next] = length[previous] + 1;
      if (++next == 1u << width && width < 12) ++width;
    }
    walk.given += current;
    previous = code;
    first = false;
  }
  return walk;
}

// What a bitmap's run-length codes (8 bits a pixel, or 4 when `four`)
// hold, followed as the format lays them out.
struct BmpRunLengthWalk {
  bool runPastARow = false;  // a run past its row's end
  bool endCode = false;      // the end-of-bitmap code reached
  bool endCodeLast = false;  // ... as the file's last two bytes
  bool rowsFilled = false;   // the codes reach the last row's last pixel
};

inline BmpRunLengthWalk WalkBmpRunLength(const std::string& b, bool four) {
  BmpRunLengthWalk walk;
  const uint64_t width = Le32(b, 18);
  const uint64_t height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(b, 22)))));
  uint64_t x = 0;
  uint64_t y = 0;
  for (size_t p = Le32(b, 10); p + 2 <= b.size() && y < height;) {
    const uint32_t count = Byte(b, p);
    const uint32_t value = Byte(b, p + 1);
    p += 2;
    if (count > 0) {
      walk.runPastARow = walk.runPastARow || x + count > width;
      x += count;
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      walk.endCode = true;
      walk.endCodeLast = p == b.size();
      break;
    } else if (value == 2) {
      x += Byte(b, p);
      y += Byte(b, p + 1);
      p += 2;
    } else {
      x += value;
      const uint32_t bytes = four ? (value + 1) / 2 : value;
      p += (bytes + 1u) & ~1u;
      if (p > b.size()) break;
    }
    walk.rowsFilled = y >= height || (y + 1 == height && x >= width);
  }
  return walk;
}

// The GIF's blocks, walked as our reader walks them (a byte that starts no
// block is passed over): images past the screen or of no pixels, a screen
// the images leave uncovered, disposal methods before a later image (and
// before a last image of no transparent colour), LZW
// minimum code sizes, codes past the last pixel that no decoder can take,
// transparent indices past the colour table, stray bytes.
inline void GifClasses(const std::string& b, std::vector<std::string>& classes) {
  const auto add = [&classes](const std::string& name) {
    if (std::find(classes.begin(), classes.end(), name) == classes.end()) classes.push_back(name);
  };
  const uint32_t screenWidth = Le16(b, 6);
  const uint32_t screenHeight = Le16(b, 8);
  const uint32_t globalCount = Byte(b, 10) & 0x80 ? 2u << (Byte(b, 10) & 7) : 0;
  size_t at = 13 + 3 * globalCount;
  std::vector<std::array<uint32_t, 4>> rects;
  uint32_t width = screenWidth;
  uint32_t height = screenHeight;
  int32_t transparent = -1;
  uint32_t disposal = 0;
  bool disposedBefore = false;  // a disposal method asked of an image before this one
  bool disposedUnderOpaque = false;  // ... and the last image with pixels has no transparent colour
  const auto skipChain = [&b](size_t p) {
    while (p < b.size() && Byte(b, p) != 0) p += Byte(b, p) + 1u;
    return p + 1;
  };
  bool trailer = false;
  bool imageCut = false;  // an image whose codes end before its last pixel
  while (at < b.size() && !(trailer = Byte(b, at) == 0x3B)) {
    if (Byte(b, at) == 0x21) {
      if (at + 2 < b.size() && Byte(b, at + 2) == 0) add("an extension of no data");
      if (Byte(b, at + 1) == 0xF9 && Byte(b, at + 2) >= 4) {
        const uint32_t flags = Byte(b, at + 3);
        disposal = (flags >> 2) & 7;
        transparent = flags & 1 ? static_cast<int32_t>(Byte(b, at + 6)) : -1;
      }
      at = skipChain(at + 2);
      continue;
    }
    if (Byte(b, at) != 0x2C) {
      add("a stray byte before the image");
      ++at;
      continue;
    }
    // A descriptor the file cuts off is no image: its missing fields are
    // no form.
    if (at + 10 > b.size()) break;
    const uint32_t left = Le16(b, at + 1);
    const uint32_t top = Le16(b, at + 3);
    const uint32_t w = Le16(b, at + 5);
    const uint32_t h = Le16(b, at + 7);
    const uint32_t flags = Byte(b, at + 9);
    const uint32_t count = flags & 0x80 ? 2u << (flags & 7) : globalCount;
    at += 10 + (flags & 0x80 ? 3 * count : 0);
    const uint32_t codeSize = Byte(b, at);
    if (codeSize == 1 || (codeSize >= 9 && codeSize <= 11)) add("LZW minimum code size " + std::to_string(codeSize));
    // The form the field walk makes twice: behind a string that reaches
    // past the last pixel, and right after a string that ends on it.
    const GifCodesWalk codes = WalkGifCodes(b, at + 1, codeSize);
    if (codes.given < uint64_t{w} * h) imageCut = true;
    // The format asks encoders for a clear code first; decoders start from
    // a fresh table without it.
    if (codes.given > 0 && !codes.clearFirst) add("codes that start without a clear code");
    if (codes.illegal && codes.given >= uint64_t{w} * h) {
      add("an illegal LZW code after the last pixel");
      add("an illegal LZW code right after the last pixel");
    }
    if (transparent >= 0 && static_cast<uint32_t>(transparent) >= count) {
      add("a transparent index past the table in the image");
    }
    if (disposedBefore) add("disposal 2 or 3 before a later image");
    // An image reaching past the screen, with pixels or without (its
    // rectangle is what stb_image judges).
    if (left + w > screenWidth) add("an image past the screen's right edge");
    if (top + h > screenHeight) add("an image across the screen's bottom edge");
    if (w == 0 || h == 0) {
      add("an image of no pixels");
    } else {
      disposedUnderOpaque = disposedBefore && transparent < 0;
      width = std::max(width, left + w);
      height = std::max(height, top + h);
      if (rects.size() < 32) rects.push_back({left, top, left + w, top + h});
    }
    if (disposal >= 4) add("disposal " + std::to_string(disposal));
    if (disposal == 2 || disposal == 3) disposedBefore = true;
    transparent = -1;
    disposal = 0;
    at = skipChain(at + 1);
  }
  if (rects.size() < 32 && ScreenUncovered(width, height, rects)) add("a screen its images do not cover");
  if (disposedUnderOpaque) add("a disposal before a last image of no transparent colour");
  // A file that ends before its trailer, or an image whose codes end before
  // its last pixel, is cut: the forms whose rows excuse what a reference
  // says of the data do not hold for it.
  if (!trailer || imageCut) {
    for (const char* judged : {"a stray byte before the image", "a transparent index past the table in the image",
                               "codes that start without a clear code", "an extension of no data",
                               "an illegal LZW code after the last pixel",
                               "an illegal LZW code right after the last pixel"}) {
      classes.erase(std::remove(classes.begin(), classes.end(), judged), classes.end());
    }
  }
}

// Bitmaps: the core header's palette, 16-bit colours, the 52- and 64-byte
// headers, a long palette, and fields past the file that the pixels do not
// depend on.
inline void BmpClasses(const std::string& b, std::vector<std::string>& classes) {
  const uint32_t header = Le32(b, 14);
  const uint32_t bits = header == 12 ? Le16(b, 24) : Le16(b, 28);
  const uint32_t compression = header >= 40 ? Le32(b, 30) : 0;
  const uint32_t colours = header >= 40 ? Le32(b, 46) : 0;
  if (header == 12 && (bits == 1 || bits == 4 || bits == 8)) {
    classes.push_back("header 12, " + std::to_string(bits) + " bits");
  }
  if (header == 64 && (bits == 1 || bits == 4 || bits == 8)) {
    classes.push_back("header 64, " + std::to_string(bits) + " bits");
  }
  if (header == 52 && compression == 3) {
    classes.push_back("header 52, 16 bits, bit fields 5-6-5");
    classes.push_back("header 52, 32 bits, bit fields 8-8-8, top-down");
  }
  if (bits == 16 && compression == 0) classes.push_back("header 40, 16 bits");
  if (bits == 16 && compression == 3) classes.push_back("header 40, 16 bits, bit fields 5-6-5");
  if (bits == 16 && compression == 3 && header >= 56 && header != 64 && Le32(b, 14 + 52) != 0) {
    classes.push_back("header 124, 16 bits, bit fields 1-5-5-5");
  }
  // An alpha mask of fewer than 8 bits beside 32-bit pixels, which ours
  // scales to the full range.
  if (bits == 32 && compression == 3 && header >= 56 && header != 64 && Le32(b, 14 + 52) != 0 &&
      std::bitset<32>(Le32(b, 14 + 52)).count() < 8) {
    classes.push_back("header 124, 32 bits, bit fields 8-8-8-2");
  }
  // Fields MagickCore refuses before it reads a pixel, and ours does not
  // read: a colour count past what the bits index or the file holds, the
  // file's size past the file.
  if (header >= 40 && bits <= 8 && colours > (1u << bits)) classes.push_back("a colour count past its entries");
  if (header >= 40 && bits >= 16 && uint64_t{colours} * 4 > b.size()) {
    classes.push_back("a colour count past its entries");
  }
  if (Le32(b, 2) > b.size()) classes.push_back("a file size past the file");
  if (compression == 1 || compression == 2) classes.push_back("run-length codes");
  if ((bits == 8 && compression == 1) || (bits == 4 && compression == 2)) {
    const BmpRunLengthWalk walk = WalkBmpRunLength(b, bits == 4);
    // Runs past a row in codes that go on to the last row (in a file cut
    // short the references judge the cut).
    if (bits == 8 && walk.runPastARow && (walk.endCode || walk.rowsFilled)) {
      classes.push_back("RLE8, a run of 200 past its row's end");
      classes.push_back("RLE8, runs of one pixel past their row's end");
    }
    // Codes that give every pixel and stop without the end code.
    if (walk.rowsFilled && !walk.endCode) classes.push_back(bits == 8 ? "RLE8, no end code" : "RLE4, no end code");
    // The end code before the last row, and nothing after it, under a full
    // colour table (an index past a short one is damage MagickCore judges
    // too).
    if (walk.endCodeLast && !walk.rowsFilled && (colours == 0 || colours >= (1u << bits))) {
      classes.push_back(bits == 8 ? "RLE8, the end code before the last row, at the file's end"
                                  : "RLE4, the end code before the last row, at the file's end");
    }
  }
  // A colour table whose fourth bytes are alpha (one of them past the
  // reserved values 0 to 5 and below 255, as the bitmap reader judges).
  const uint32_t entries =
      bits <= 8 && header != 12 ? std::min<uint32_t>(colours != 0 ? colours : 1u << bits, 1u << bits) : 0;
  for (uint32_t i = 0; i < entries && i < 256; ++i) {
    const uint32_t fourth = Byte(b, 14 + header + 4 * i + 3);
    if (fourth > 5 && fourth < 255) {
      classes.push_back("8 bits, a palette with alpha");
      break;
    }
  }
}

// Targa: the descriptor's alpha bits at 16 and 32 bits, rows stored right
// to left, a colour map from an index past 0.
inline void TgaClasses(const std::string& b, std::vector<std::string>& classes) {
  const uint32_t type = Byte(b, 2);
  const uint32_t bits = Byte(b, 16);
  const uint32_t alphaBits = Byte(b, 17) & 15;
  if (bits == 16 && alphaBits == 1) classes.push_back("type 2, 16 bits, 1 alpha bits, bottom left");
  if (bits == 32 && alphaBits == 0) classes.push_back("type 2, 32 bits, 0 alpha bits, bottom left");
  if ((Byte(b, 17) & 16) != 0) classes.push_back("type 2, 24 bits, 0 alpha bits, bottom right");
  if ((type == 1 || type == 9) && Le16(b, 3) != 0) classes.push_back("type 1, map of 7 24-bit entries from 3");
}

// Whether a PackBits composite starting at `at` (its compression word) has
// a row whose codes give more bytes than the row holds, and none that give
// fewer (that is damage of its own).
inline bool PsdRunsPastARow(const std::string& b, uint64_t at) {
  const uint64_t channels = Be16(b, 12);
  const uint64_t rows = Be32(b, 14);
  const uint64_t rowBytes = uint64_t{Be32(b, 18)} * (Be16(b, 22) / 8);
  if (Be16(b, static_cast<size_t>(at)) != 1 || channels * rows > b.size()) return false;
  uint64_t codes = at + 2 + 2 * channels * rows;
  bool past = false;
  for (uint64_t row = 0; row < channels * rows && codes < b.size(); ++row) {
    const uint64_t end = codes + Be16(b, static_cast<size_t>(at + 2 + 2 * row));
    uint64_t given = 0;
    while (codes < end && codes < b.size()) {
      const uint32_t header = Byte(b, static_cast<size_t>(codes++));
      if (header < 128) {
        given += header + 1;
        codes += header + 1;
      } else if (header > 128) {
        given += 257 - header;
        ++codes;
      }
    }
    if (given < rowBytes) return false;
    past = past || given > rowBytes;
    codes = end;
  }
  return past;
}

// Whether the composite starting at `at` (its compression word) lies
// within the file: raw rows, or PackBits rows' byte counts and the codes
// they count.
inline bool PsdCompositeWithinFile(const std::string& b, uint64_t at) {
  const uint64_t channels = Be16(b, 12);
  const uint64_t rows = Be32(b, 14);
  const uint64_t rowBytes = (uint64_t{Be32(b, 18)} * Be16(b, 22) + 7) / 8;
  const uint32_t compression = Be16(b, static_cast<size_t>(at));
  if (at + 2 > b.size() || channels * rows > b.size()) return false;
  if (compression == 0) return at + 2 + channels * rows * rowBytes <= b.size();
  if (compression != 1) return false;
  uint64_t end = at + 2 + 2 * channels * rows;
  for (uint64_t row = 0; row < channels * rows && end <= b.size(); ++row) {
    end += Be16(b, static_cast<size_t>(at + 2 + 2 * row));
  }
  return end <= b.size();
}

// Photoshop: a composite channel after the colours, 16-bit inks and
// PackBits rows, runs past a row in a composite within the file, and a
// layer section whose count below 0 tells the composite's alpha channel.
inline void PsdClasses(const std::string& b, std::vector<std::string>& classes) {
  const uint32_t channels = Be16(b, 12);
  const uint32_t depth = Be16(b, 22);
  const uint32_t mode = Be16(b, 24);
  const uint32_t colourChannels = mode == 3 ? 3 : mode == 4 ? 4 : 1;
  if ((mode == 1 || mode == 3 || mode == 4) && channels > colourChannels) {
    classes.push_back("RGB and alpha, 8 bits, raw");
  }
  if (mode == 2) classes.push_back("indexed, 8 bits, raw");
  if (mode != 3) classes.push_back("a colour mode but RGB");
  if (mode == 4 && depth == 16) classes.push_back("CMYK, 16 bits, raw");
  uint64_t at = 26 + 4 + uint64_t{Be32(b, 26)};
  at += 4 + uint64_t{Be32(b, static_cast<size_t>(at))};
  const uint64_t composite = at + 4 + uint64_t{Be32(b, static_cast<size_t>(at))};
  if (PsdRunsPastARow(b, composite) && PsdCompositeWithinFile(b, composite)) {
    classes.push_back("RGB, 8 bits, PackBits, a run past its row");
  }
  if (depth == 16 && Be16(b, static_cast<size_t>(composite)) == 1) classes.push_back("RGB, 16 bits, PackBits");
  if (at + 10 > b.size() || Be32(b, static_cast<size_t>(at)) == 0) return;
  const auto count = static_cast<int16_t>(Be16(b, static_cast<size_t>(at + 8)));
  if (count < 0) classes.push_back("RGB and alpha, 8 bits, a layer count below 0");
}

// Binary PPM, its header read as our reader reads it: the maxval's range,
// letters after the width or the height (digits right after the first of
// them), a comment right after the maxval, bytes other than whitespace
// delimiting the fields, and a form feed or vertical tab in the whitespace
// before a field.
inline void PnmClasses(const std::string& b, std::vector<std::string>& classes) {
  const auto whitespace = [](uint32_t c) { return c == ' ' || (c >= 9 && c <= 13); };
  const auto token = [](uint32_t c) { return c >= 33 && c <= 127 && c != '#'; };
  size_t at = 2;
  int fields = 0;
  bool otherDelimiters = false;
  bool feedInWhitespace = false;
  while (fields < 3 && at < b.size()) {
    const uint32_t c = Byte(b, at);
    if (c == '#') {
      while (at < b.size() && Byte(b, at) != '\n' && Byte(b, at) != '\r') ++at;
      ++at;
      continue;
    }
    if (!token(c)) {
      otherDelimiters = otherDelimiters || !whitespace(c);
      // Netpbm's whitespace before a field is blanks, tabs, CRs and LFs: a
      // form feed or vertical tab is one only as the delimiter that ends a
      // token.
      if ((c == '\v' || c == '\f') && !token(Byte(b, at - 1))) feedInWhitespace = true;
      ++at;
      continue;
    }
    uint64_t value = 0;
    bool digitsEnded = false;
    bool letters = false;
    bool digitsAfterALetter = false;  // digits right after the first letter
    int letterCount = 0;
    for (; at < b.size() && token(Byte(b, at)); ++at) {
      const uint32_t d = Byte(b, at);
      if (!digitsEnded && d >= '0' && d <= '9') {
        value = std::min<uint64_t>(value * 10 + (d - '0'), 1u << 20);
      } else {
        if (!digitsEnded && at + 1 < b.size() && Byte(b, at + 1) >= '0' && Byte(b, at + 1) <= '9') {
          digitsAfterALetter = true;
        }
        digitsEnded = true;
        letters = true;
        ++letterCount;
      }
    }
    ++fields;
    if (fields == 1 && letters) classes.push_back("letters after the width");
    if (fields == 2 && letters) classes.push_back("letters after the height");
    if (fields == 2 && letterCount > 1) classes.push_back("several letters after the height");
    if (fields < 3 && digitsAfterALetter) classes.push_back("a letter and digits after the width or height");
    if (fields < 3) continue;
    if (value >= 1 && value <= 254) classes.push_back("maxval 100");
    if (value >= 256 && value <= 65535) classes.push_back("maxval 1000");
    if (Byte(b, at) == '#') classes.push_back("a comment right after the maxval");
    if (at < b.size() && Byte(b, at) != '#' && !whitespace(Byte(b, at))) otherDelimiters = true;
  }
  if (otherDelimiters) classes.push_back("control characters between fields");
  if (feedInWhitespace) classes.push_back("a form feed after a field's delimiter");
}

// The first directory's entry of `tag`: its field type, count and the
// value of its first item (for a SHORT or LONG entry); found false when the
// directory has none.
struct TiffEntry {
  bool found = false;
  uint32_t type = 0;
  uint32_t count = 0;
  uint32_t value = 0;
};

inline TiffEntry TiffTagEntry(const std::string& b, uint32_t tag) {
  const bool little = Byte(b, 0) == 'I';
  const auto u16 = [&](size_t at) { return little ? Le16(b, at) : Be16(b, at); };
  const auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  const uint32_t directory = u32(4);
  const uint32_t entries = u16(directory);
  for (uint32_t i = 0; i < entries && directory + 2 + 12 * size_t{i} + 12 <= b.size(); ++i) {
    const size_t at = directory + 2 + 12 * size_t{i};
    if (u16(at) != tag) continue;
    TiffEntry entry;
    entry.found = true;
    entry.type = u16(at + 2);
    entry.count = u32(at + 4);
    const size_t bytes = (entry.type == 3 ? 2 : 4) * size_t{entry.count};
    const size_t value = bytes <= 4 ? at + 8 : u32(at + 8);
    entry.value = entry.type == 3 ? u16(value) : u32(value);
    return entry;
  }
  return TiffEntry();
}

// The first directory's value of `tag`, or `absent`.
inline uint32_t TiffTagValue(const std::string& b, uint32_t tag, uint32_t absent) {
  const TiffEntry entry = TiffTagEntry(b, tag);
  return entry.found ? entry.value : absent;
}

// Whether the first directory holds an entry of a field type TIFF does
// not define (above 12).
inline bool TiffUndefinedType(const std::string& b) {
  const bool little = Byte(b, 0) == 'I';
  const auto u16 = [&](size_t at) { return little ? Le16(b, at) : Be16(b, at); };
  const uint32_t directory = little ? Le32(b, 4) : Be32(b, 4);
  const uint32_t entries = u16(directory);
  for (uint32_t i = 0; i < entries && directory + 2 + 12 * size_t{i} + 12 <= b.size(); ++i) {
    if (u16(directory + 2 + 12 * size_t{i} + 2) > 12) return true;
  }
  return false;
}

// Three or four 8-bit samples without PhotometricInterpretation, which
// ours reads as RGB and libtiff as grey, and one sample without it, which
// MagickCore refuses; 2- and 4-bit WhiteIsZero grey, which MagickCore reads
// as BlackIsZero; a sample after the colours that no ExtraSamples names,
// which ours takes as unassociated alpha, and extra samples libtiff takes
// otherwise; strips without StripByteCounts, which libtiff refuses
// (several) or gives up guessing (beside an entry of an undefined type);
// inks of 8 or 16 bits a sample, with extra samples or without: the colour
// model ours and the references convert otherwise; three uncompressed
// 8-bit samples under Separated, which ours reads as RGB.
inline void TiffClasses(const std::string& b, std::vector<std::string>& classes) {
  constexpr uint32_t kAbsent = 0xFFFFFFFFu;
  const uint32_t photometric = TiffTagValue(b, 262, kAbsent);
  const uint32_t samples = TiffTagValue(b, 277, 1);
  const uint32_t bits = TiffTagValue(b, 258, 1);
  const auto grey = [](uint32_t depth) {
    return depth == 1 ? std::string("bilevel") : std::to_string(depth) + "-bit grey";
  };
  if (photometric == kAbsent && samples == 3 && bits == 8) classes.push_back("Photometric absent, 8-bit RGB");
  if (photometric == kAbsent && samples == 4 && bits == 8) {
    classes.push_back("Photometric absent, 8-bit RGB and a fourth sample");
  }
  if (photometric == kAbsent && samples == 1) classes.push_back("Photometric absent, " + grey(bits));
  if (photometric == 0 && samples == 1 && (bits == 2 || bits == 4)) classes.push_back("Photometric 0, " + grey(bits));
  if (!TiffTagEntry(b, 279).found) {
    if (TiffTagEntry(b, 273).count > 1) classes.push_back("8-bit RGB, StripByteCounts missing");
    if (TiffUndefinedType(b)) classes.push_back("an entry of an undefined type, StripByteCounts missing");
  }
  if (photometric == 5 && bits == 16) classes.push_back("Photometric 5, 16-bit CMYK");
  // An extra sample beside grey named unassociated alpha (libtiff leaves
  // the grey unmultiplied), beside RGB named unspecified (no alpha to ours);
  // one no ExtraSamples names (alpha to ours, not to libtiff).
  const TiffEntry extraSamples = TiffTagEntry(b, 338);
  if (extraSamples.found && photometric <= 1 && extraSamples.value == 2) {
    classes.push_back("8-bit grey, ExtraSamples 2");
  }
  if (extraSamples.found && photometric == 2 && extraSamples.value == 0) {
    classes.push_back("8-bit RGB, ExtraSamples 0");
  }
  if (!extraSamples.found) {
    if (photometric == 2 && samples == 4 && (bits == 8 || bits == 16)) {
      classes.push_back(std::to_string(bits) + "-bit RGB, ExtraSamples absent");
    }
    if (photometric <= 1 && samples == 2 && bits == 8) classes.push_back("8-bit grey, ExtraSamples absent");
    if (photometric == 5 && samples == 5 && bits == 8) classes.push_back("8-bit CMYK, ExtraSamples absent");
  }
  if (TiffTagValue(b, 262, 0) != 5 || TiffTagValue(b, 258, 1) != 8) return;
  if (TiffTagValue(b, 277, 1) == 3 && TiffTagValue(b, 259, 1) == 1) {
    classes.push_back("Photometric 5, three uncompressed 8-bit samples");
  }
  classes.push_back("Photometric 5, 8-bit CMYK");
  const uint32_t extra = TiffTagValue(b, 338, 3);
  if (TiffTagValue(b, 277, 1) > 4 && extra <= 2) classes.push_back("8-bit CMYK, ExtraSamples " + std::to_string(extra));
}

// Whether a four-channel SGI file ends before its fourth channel's rows do
// (a run-length row's start and length past the file, or verbatim rows the
// file is too short to hold), its first three channels' rows not.
inline bool SgiFourthChannelPastTheFile(const std::string& b) {
  const uint64_t width = Be16(b, 6);
  const uint64_t height = Be16(b, 8);
  const uint64_t size = b.size();
  if (Byte(b, 2) == 0) {
    const uint64_t plane = width * height * std::max<uint32_t>(Byte(b, 3), 1);
    return size >= 512 + 3 * plane && size < 512 + 4 * plane;
  }
  const auto past = [&](uint64_t row) {
    const uint64_t start = Be32(b, static_cast<size_t>(512 + 4 * row));
    const uint64_t length = Be32(b, static_cast<size_t>(512 + 4 * (4 * height + row)));
    return start + length > size;
  };
  bool fourth = false;
  for (uint64_t row = 0; row < 4 * height; ++row) {
    if (row < 3 * height && past(row)) return false;
    if (row >= 3 * height) fourth = fourth || past(row);
  }
  return fourth;
}

// Whether a Utah RLE file whose header declares no alpha sets channel 255
// (alpha) in its operations.
inline bool RleAlphaLineWithoutTheFlag(const std::string& b) {
  const uint32_t flags = Byte(b, 10);
  if ((flags & 4) != 0) return false;
  const uint32_t colours = Byte(b, 11);
  size_t at = 15 + ((flags & 2) != 0 ? 1 : colours + (colours % 2 == 0 ? 1 : 0));
  at += size_t{Byte(b, 13)} * (size_t{1} << std::min<uint32_t>(Byte(b, 14), 16)) * 2;
  if ((flags & 8) != 0) {
    const uint32_t length = Le16(b, at);
    at += 2 + length + (length & 1);
  }
  while (at + 2 <= b.size()) {
    const uint32_t op = Byte(b, at) & 0x3F;
    const bool wide = (Byte(b, at) & 0x40) != 0;
    const uint32_t operand = wide ? Le16(b, at + 2) : Byte(b, at + 1);
    at += wide ? 4 : 2;
    if (op == 2 && operand == 255) return true;
    if (op == 5) at += (operand + 2) & ~1u;
    if (op == 6) at += 2;
    if (op == 7) break;
  }
  return false;
}

// Whether a PNG chunk claims more bytes than the file holds after it.
inline bool PngChunkPastTheFile(const std::string& b) {
  for (size_t at = 8; at + 8 <= b.size();) {
    const uint64_t length = Be32(b, at);
    if (at + 12 + length > b.size()) return true;
    at += static_cast<size_t>(12 + length);
  }
  return false;
}

}  // namespace fuzz_classes

// "fuzz input" and the classes of the file's form, for `format` ("pcx",
// "rle", ...).
inline std::vector<std::string> FuzzCaseClasses(const std::string& format, const std::string& bytes) {
  using namespace fuzz_classes;
  std::vector<std::string> classes = {"fuzz input"};
  if (format == "pcx" && Byte(bytes, 3) == 1 && Byte(bytes, 65) <= 1) classes.push_back("1 bit");
  if (format == "rle" && (Byte(bytes, 10) & 4) != 0) classes.push_back("alpha");
  if (format == "rle" && Le16(bytes, 6) == 1 && Le16(bytes, 8) == 1) classes.push_back("one pixel");
  if (format == "sgi" && Be16(bytes, 10) == 4) classes.push_back("four channels");
  if (format == "sgi" && Be16(bytes, 10) == 4 && SgiFourthChannelPastTheFile(bytes)) {
    classes.push_back("four channels, the fourth cut off");
  }
  if (format == "sgi" && Byte(bytes, 2) > 1) classes.push_back("storage 2");
  if (format == "rle" && RleAlphaLineWithoutTheFlag(bytes)) classes.push_back("alpha line without the flag");
  if (format == "png" && PngChunkPastTheFile(bytes)) classes.push_back("a chunk past the file");
  // Every Photo CD pack goes through the colour conversion.
  if (format == "pcd") classes.push_back("an image pack");
  // Data behind another program's header, which ours finds.
  const bool signatureFirst = (format == "gif" && Byte(bytes, 0) == 'G') ||
                              (format == "jpeg" && Byte(bytes, 0) == 0xFF) ||
                              (format == "tiff" && (Byte(bytes, 0) == 'I' || Byte(bytes, 0) == 'M'));
  if ((format == "gif" || format == "jpeg" || format == "tiff") && !signatureFirst) {
    classes.push_back("behind another program's header");
  }
  if (format == "ico") IcoClasses(bytes, classes);
  if (format == "gif") GifClasses(bytes, classes);
  if (format == "cin" || format == "dpx") CineonClasses(format, bytes, classes);
  if (format == "bmp") BmpClasses(bytes, classes);
  if (format == "tga") TgaClasses(bytes, classes);
  if (format == "psd") PsdClasses(bytes, classes);
  if (format == "ppm") PnmClasses(bytes, classes);
  if (format == "tiff") TiffClasses(bytes, classes);
  return classes;
}
