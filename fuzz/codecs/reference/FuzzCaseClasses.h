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
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "codecs/common/IcoDirectory.h"
#include "fuzz/codecs/common/FuzzPictureClaims.h"
#include "fuzz/codecs/reference/GifCaseClasses.h"

namespace fuzz_classes {

using fuzz_bytes::Be16;
using fuzz_bytes::Be32;
using fuzz_bytes::Byte;
using fuzz_bytes::Le16;
using fuzz_bytes::Le32;

// The directory entry our reader shows (IcoEntryIsBetter among every whole
// entry the file holds), or -1.
inline int32_t IcoShownEntry(const std::string& b) {
  const uint32_t count = Le16(b, 4);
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

// What a bitmap's run-length codes (8 bits a pixel, or 4 when `four`)
// hold, followed as our reader decodes them (BmpPixelDecoding.cpp): an
// 8-bit run drops what passes its row's end, a literal or a 4-bit run goes
// on at the next row's start, and the codes end at the end-of-bitmap code
// or past the last row.
struct BmpRunLengthWalk {
  bool runPastARow = false;  // an 8-bit run or literal past its row's end
  bool movedAfterWrap = false;  // an end of line or a move after a 4-bit code past its row's end
  bool endCode = false;      // the end-of-bitmap code reached
  bool endCodeLast = false;  // ... as the file's last two bytes (or but one byte after them)
  bool rowsFilled = false;   // the codes reach the last row's last pixel
  bool indicesHeld = true;   // every pixel written names an entry of the table
};

// The `size` bytes of codes at `at` of a `width` x `height` picture whose
// colour table holds `colours` entries.
inline BmpRunLengthWalk WalkRunLengthCodes(const std::string& b, uint64_t at, uint64_t size, int64_t width,
                                           int64_t height, bool four, uint64_t colours) {
  BmpRunLengthWalk walk;
  // The pixels no code reaches show entry 0: a table without entries has
  // no colour for them either.
  if (colours == 0) walk.indicesHeld = false;
  const uint64_t end = std::min<uint64_t>(b.size(), at + size);
  int64_t x = 0;
  int64_t row = 0;
  bool lastRowEnded = false;
  bool wrapped = false;
  const auto endOfLine = [&] {
    if (row == height - 1) lastRowEnded = true;
    x = 0;
    ++row;
  };
  const auto put = [&](uint32_t index) {
    if (x >= 0 && x < width && row < height && index >= colours) walk.indicesHeld = false;
    ++x;
    if (row == height - 1 && x >= width) lastRowEnded = true;
  };
  const auto wrapping = [&](uint32_t index) {
    if (x == width) {
      walk.runPastARow = walk.runPastARow || !four;
      wrapped = true;
      endOfLine();
    }
    if (row < height) put(index);
  };
  for (uint64_t p = at; p + 2 <= end && row < height;) {
    const uint32_t count = Byte(b, p);
    const uint32_t value = Byte(b, p + 1);
    p += 2;
    if (count > 0) {
      if (!four && x + count > width) walk.runPastARow = true;
      for (uint32_t i = 0; i < count; ++i) {
        if (four) {
          wrapping(i % 2 == 0 ? value >> 4 : value & 15);
        } else if (x < width) {
          put(value);
        }
      }
    } else if (value == 0) {
      walk.movedAfterWrap = walk.movedAfterWrap || wrapped;
      endOfLine();
    } else if (value == 1) {
      walk.endCode = true;
      walk.endCodeLast = p + 1 >= b.size();
      break;
    } else if (value == 2) {
      if (p + 2 > end) break;
      walk.movedAfterWrap = walk.movedAfterWrap || wrapped;
      x += Byte(b, p);
      row += Byte(b, p + 1);
      p += 2;
    } else {
      const uint64_t held = four ? (value + 1) / 2 : value;
      if (p + held > end) break;
      for (uint32_t i = 0; i < value; ++i) {
        const uint32_t byte = Byte(b, p + (four ? i / 2 : i));
        wrapping(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
      }
      p += four ? (value + 3u) / 4 * 2 : (value + 1u) & ~1u;
    }
  }
  walk.rowsFilled = row >= height || lastRowEnded;
  return walk;
}

// A bitmap file's codes: from the data offset, as many bytes as the image
// size gives (to the end of the file without one).
inline BmpRunLengthWalk WalkBmpRunLength(const std::string& b, bool four, uint64_t colours) {
  const uint64_t imageSize = Le32(b, 34);
  const int64_t height = std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(b, 22))));
  return WalkRunLengthCodes(b, Le32(b, 10), imageSize != 0 ? imageSize : b.size(),
                            static_cast<int32_t>(Le32(b, 18)), height, four, colours);
}

// A bitmap entry of an icon as our reader lays it out (ZcCodecIco.cpp): the
// colour table after the header (and a 40-byte header's masks), the XOR
// bitmap (stored rows, or run-length codes of the header's image size) and
// the AND mask; `end` is where the mask ends.
struct IcoBitmapEntry {
  uint32_t header = 0;
  int64_t width = 0;
  int64_t rows = 0;
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint64_t colours = 0;
  uint64_t codesAt = 0;
  uint64_t codesSize = 0;
  uint64_t end = 0;
  bool RunLength() const { return (bits == 8 && compression == 1) || (bits == 4 && compression == 2); }
};

inline IcoBitmapEntry IcoBitmapAt(const std::string& b, uint64_t at) {
  IcoBitmapEntry e;
  e.header = Le32(b, at);
  e.width = static_cast<int32_t>(Le32(b, at + 4));
  const int64_t height = std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(b, at + 8))));
  e.rows = height == e.width ? height : height / 2;
  e.bits = Le16(b, at + 14);
  e.compression = Le32(b, at + 16);
  const uint32_t used = Le32(b, at + 32);
  e.colours = used != 0 ? used : e.bits < 16 ? uint64_t{1} << e.bits : 0;
  const uint64_t tableAt = e.compression == 3 ? std::max<uint64_t>(at + e.header, at + 52) : at + e.header;
  e.codesAt = tableAt + 4 * e.colours;
  const int64_t width = std::max<int64_t>(e.width, 0);
  const int64_t rows = std::max<int64_t>(e.rows, 0);
  const uint64_t stride = static_cast<uint64_t>((e.bits * width + 31) / 32 * 4);
  e.codesSize = e.RunLength() ? Le32(b, at + 20) : stride * static_cast<uint64_t>(rows);
  e.end = e.codesAt + e.codesSize + static_cast<uint64_t>((width + 31) / 32 * 4 * rows);
  return e;
}

// Whether our reader takes the bitmap entry at `at` whole by its bytes: all
// of it within the file, and its run-length codes (if any) complete with
// every pixel naming an entry of its colour table.
inline bool IcoBitmapWhole(const std::string& b, uint64_t at) {
  const IcoBitmapEntry e = IcoBitmapAt(b, at);
  if (e.end > b.size()) return false;
  if (!e.RunLength()) return true;
  const BmpRunLengthWalk walk = WalkRunLengthCodes(b, e.codesAt, e.codesSize, e.width, e.rows, e.bits == 4, e.colours);
  return walk.indicesHeld && (walk.endCode || walk.rowsFilled);
}

// The icon's entries: bit counts, compressions, header sizes and heights,
// colour tables past 256 entries; several entries; the entry shown with a
// size past the file or a directory size other than its bitmap's. And an
// OS/2 bitmap array ("BA"), which the icon reader reads too.
inline void IcoClasses(const std::string& b, std::vector<std::string>& classes) {
  if (b.compare(0, 2, "BA") == 0) classes.push_back("an OS/2 bitmap array");
  const uint32_t count = Le16(b, 4);
  if (count > 1) classes.push_back("several entries");
  const int32_t shown = IcoShownEntry(b);
  // The entry shown, a bitmap whose size in the directory reaches past the
  // file while its header, colour table, pixels (or complete run-length
  // codes) and mask lie within it.
  if (shown >= 0) {
    const size_t entry = 6 + 16 * static_cast<size_t>(shown);
    const uint64_t at = Le32(b, entry + 12);
    const IcoBitmapEntry bitmap = IcoBitmapAt(b, at);
    // Under a full colour table: an index past a short one is damage
    // MagickCore judges too.
    const uint32_t used = Le32(b, at + 32);
    const bool fullTable = bitmap.bits > 8 || used == 0 || used >= (1u << bitmap.bits);
    const bool form = bitmap.compression == 0 ? fullTable : bitmap.RunLength();
    if (Byte(b, at) != 0x89 && bitmap.header == 40 && form && bitmap.width <= 256 && bitmap.rows <= 256 &&
        bitmap.bits >= 1 && bitmap.bits <= 32 && at + Le32(b, entry + 8) > b.size() && IcoBitmapWhole(b, at)) {
      classes.push_back("an entry's size past the file, its bitmap within it");
    }
    // A directory that gives the bitmap another size than its header does.
    const uint32_t directoryWidth = Byte(b, entry) == 0 ? 256 : Byte(b, entry);
    const uint32_t directoryHeight = Byte(b, entry + 1) == 0 ? 256 : Byte(b, entry + 1);
    if (Byte(b, at) != 0x89 && (directoryWidth != bitmap.width || directoryHeight != bitmap.rows)) {
      classes.push_back("a directory size other than the bitmap's");
    }
    // A bitmap of more than the 256 pixels a side a directory can give.
    if (Byte(b, at) != 0x89 && (bitmap.width > 256 || bitmap.rows > 256)) classes.push_back("side 300");
    // 16-bit colours (stored or placed by masks) beside a colour table of
    // their own, the whole entry within the file: a colour count given.
    if (Byte(b, at) != 0x89 && bitmap.bits == 16 && used != 0 &&
        (bitmap.compression == 0 || bitmap.compression == 3) && IcoBitmapWhole(b, at)) {
      classes.push_back("16 bits, a colour count given");
    }
  }
  for (uint32_t e = 0; e < count && e < 10; ++e) {
    const uint32_t at = Le32(b, 6 + 16 * e + 12);
    // An entry the file cuts short (or whose codes end early or name no
    // colour of the table) is judged as damaged, whatever its form.
    if (Byte(b, at) == 0x89) continue;  // a PNG entry
    if (!IcoBitmapWhole(b, at)) continue;
    const uint32_t bits = Le16(b, at + 14);
    const uint32_t compression = Le32(b, at + 16);
    if (compression == 1 || compression == 2) {
      classes.push_back("run-length, 8 bits");
      classes.push_back("run-length, 8 bits, flat");
    }
    if (bits <= 8 && Le32(b, at + 32) > 256) classes.push_back("300 colours used");
    if (bits == 16) classes.push_back("16 bits");
    if (bits == 32) classes.push_back("32 bits, AND mask set");
    // Bit fields at 32 bits, whose masks follow a 40-byte header.
    if (bits == 32 && compression == 3 && Le32(b, at) == 40) classes.push_back("32 bits, bit fields 8-8-8");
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

// Whether the reference codes of the first channel or element make, as
// our reader takes them, the default table or one within its band: codes
// it cannot use (a low code below 0, a high one past 1023, or a white
// point, 350 codes below the high one, not above the black point, 220
// above the low one) are the defaults 0 and 1023. Below the black point
// every table is 0, from the white point on 65535, and between them the
// curve is stretched over the points the codes give. MagickCore shows a
// DPX file's codes as they are: a code c lies c x 255 / 1023 steps of 8
// bits from them (255 less that at white), and a low code up to 133 and a
// high one from 1020 keep every table within the default's 88 steps. It
// shows a Cineon file's codes through a log curve of its own (black near 95,
// white at 685, whatever the header says), which lies nearer our tables:
// against it a low code up to 95 and a high one from 920 keep them within
// 88 steps at every code, under any reference quantities of the band
// below (87.3 at worst, at 95 and 1023).
inline bool CineonDefaultReferenceCodes(double low, double high, bool cineon) {
  const bool usable = low >= 0.0 && high <= 1023.0 && high - 350.0 > low + 220.0;
  if (!usable) return true;
  return cineon ? low <= 95.0 && high >= 920.0 : low <= 133.0 && high >= 1020.0;
}

// Whether every 10-bit code lies where every table is black or white,
// whatever its reference codes and quantities: at or below the default
// black point (code 220, to which every black point is raised) or at or
// above the default white point (673, past every white point). The codes
// are read as our reader takes them, three to a 32-bit word at bits 31-22,
// 21-12 and 11-2, from the image data offset to the file's end (filler
// bits and alpha codes too, which can only keep a file out).
inline bool CineonCodesBlackOrWhite(const std::string& b, bool little) {
  const uint64_t start = little ? Le32(b, 4) : Be32(b, 4);
  for (uint64_t at = start; at + 4 <= b.size(); at += 4) {
    const uint32_t word = little ? Le32(b, static_cast<size_t>(at)) : Be32(b, static_cast<size_t>(at));
    for (const uint32_t shift : {22u, 12u, 2u}) {
      const uint32_t code = (word >> shift) & 1023u;
      if (code > 220 && code < 673) return false;
    }
  }
  return true;
}

// Whether the reference quantities (the densities of the low and high
// codes, which shape the curve between the black and white points), as our
// reader takes them, keep the table within the default's band of 88 steps
// at the reference codes that do: a low quantity from -1 to 0, a high one
// from 0 to 4 (the default pair 0 and 2.046 among them). The reader takes a
// quantity that would not make the curve's power positive as its default,
// and a pair whose power rises more than e^2 times its start as the
// defaults.
inline bool CineonQuantitiesInTheDefaultBand(double low, double high) {
  const auto rises = [](double q) { return std::isfinite(q) && q * 0.75 + 1.0 > 0.0; };
  if (!rises(low)) low = 0.0;
  if (!rises(high)) high = 2.046;
  const double start = low * 0.75 + 1.0;
  const double rise = (high - low) * 0.75;
  if (rise > 0.0 && start * std::exp(2.0) < rise) return true;
  return low >= -1.0 && low <= 0.0 && high >= 0.0 && high <= 4.0;
}

// The 10-bit forms of a Cineon or DPX file of reference codes `low` and
// `high` and reference quantities `lowQuantity` and `highQuantity`.
inline void CineonCodeClasses(const std::string& b, bool little, bool cineon, double low, double high,
                              double lowQuantity, double highQuantity, std::vector<std::string>& classes) {
  const bool blackOrWhite = CineonCodesBlackOrWhite(b, little);
  const bool defaultCodes = CineonDefaultReferenceCodes(low, high, cineon);
  const bool quantitiesInBand = CineonQuantitiesInTheDefaultBand(lowQuantity, highQuantity);
  if ((defaultCodes && quantitiesInBand) || blackOrWhite) classes.push_back("10-bit codes on the default table");
  if (defaultCodes && !quantitiesInBand && !blackOrWhite) {
    classes.push_back("10-bit codes, reference quantities of their own");
  }
  if (!defaultCodes && !blackOrWhite) classes.push_back("10-bit codes, reference codes of their own");
}

inline float CineonFloat(const std::string& b, size_t at, bool little) {
  const uint32_t bits = little ? Le32(b, at) : Be32(b, at);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Whether a DPX file's user-defined data, after its generic and industry
// headers, run past where its image data start.
inline bool DpxUserDataPastTheImageData(const std::string& b) {
  const bool little = Byte(b, 0) == 'X';
  const auto u32 = [&](size_t at) { return uint64_t{little ? Le32(b, at) : Be32(b, at)}; };
  return u32(24) + u32(28) + u32(32) > u32(4);
}

// The Cineon and DPX layouts MagickCore reads otherwise, and 10-bit codes
// our reader turns into light through the code table of the default
// reference codes and quantities (or any table, at codes where every table
// is black or white), or of quantities of the file's own (MagickCore shows
// the codes).
inline void CineonClasses(const std::string& format, const std::string& b, std::vector<std::string>& classes) {
  const bool little = Byte(b, 0) == 0xD7 || Byte(b, 0) == 'X';
  const auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  if (format == "cin") {
    if (little) classes.push_back("RGB, little-endian");
    const uint32_t width = u32(200);
    if (Byte(b, 193) == 1 && width % 3 != 0) classes.push_back("grey 4 wide");
    if (Byte(b, 198) == 10) {
      CineonCodeClasses(b, little, true, CineonFloat(b, 208, little), CineonFloat(b, 216, little),
                        CineonFloat(b, 212, little), CineonFloat(b, 220, little), classes);
    }
    return;
  }
  if (little && Byte(b, 800) == 6) classes.push_back("luminance, little-endian");
  const uint32_t dpxWidth = little ? Le32(b, 772) : Be32(b, 772);
  if (Byte(b, 800) == 6 && dpxWidth % 3 == 1) classes.push_back("luminance, one pixel in the last word");
  if (Byte(b, 800) == 51) classes.push_back("RGBA");
  if (DpxUserDataPastTheImageData(b)) classes.push_back("user data past the image data");
  if (Byte(b, 803) == 10) {
    CineonCodeClasses(b, little, false, u32(784), u32(792), CineonFloat(b, 788, little), CineonFloat(b, 796, little),
                      classes);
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
  // An alpha mask in a 108- or 124-byte header beside 16-bit pixels without
  // bit fields, where it counts for nothing.
  if (bits == 16 && compression == 0 && (header == 108 || header == 124) && Le32(b, 14 + 52) != 0) {
    classes.push_back("header 124, 16 bits, an alpha mask without bit fields");
  }
  // Bit fields whose narrowest colour mask has fewer than 8 bits (the masks
  // lie at byte 54 after every header that has them), which ours widens by
  // a shift.
  if ((bits == 16 || bits == 32) && compression == 3 && header >= 40 && header != 64) {
    size_t narrowest = 32;
    for (size_t i = 0; i < 3; ++i) {
      const uint32_t mask = Le32(b, 54 + 4 * i);
      if (mask != 0) narrowest = std::min(narrowest, std::bitset<32>(mask).count());
    }
    if (narrowest <= 7) {
      const std::string unit = narrowest == 1 ? " bit" : " bits";
      classes.push_back("bit fields, a colour mask of " + std::to_string(narrowest) + unit);
    }
  }
  // 32-bit pixels without bit fields after a header longer than 40 bytes,
  // whose fourth bytes ours takes as alpha where one is not 0, as after
  // every header.
  if (bits == 32 && compression == 0 && header > 40) {
    classes.push_back("header 124, 32 bits, alpha in the fourth bytes without bit fields");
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
  // A colour count (or the full table a count of 0 gives) whose entries
  // reach past where the pixel data start: the table ends there.
  const int64_t entriesBeforePixels = (static_cast<int64_t>(Le32(b, 10)) - 14 - header) / 4;
  if (header >= 40 && bits <= 8 && entriesBeforePixels > 0 &&
      std::min<int64_t>(colours != 0 ? colours : 1u << bits, 1u << bits) > entriesBeforePixels) {
    classes.push_back("a colour count past the pixel data");
  }
  if (header >= 40 && bits >= 16 && uint64_t{colours} * 4 > b.size()) {
    classes.push_back("a colour count past its entries");
  }
  if (Le32(b, 2) > b.size()) classes.push_back("a file size past the file");
  if (compression == 1 || compression == 2) classes.push_back("run-length codes");
  if ((bits == 8 && compression == 1) || (bits == 4 && compression == 2)) {
    // Every form of the codes holds only codes whose pixels name entries of
    // the colour table (as our reader counts them: the entries the header
    // gives that lie before the pixels): an index past it is damage both
    // readers judge.
    const int64_t beforePixels = (static_cast<int64_t>(Le32(b, 10)) - 14 - header) / 4;
    const int64_t table = std::max<int64_t>(0, std::min<int64_t>(colours != 0 ? colours : 1u << bits, beforePixels));
    const BmpRunLengthWalk walk = WalkBmpRunLength(b, bits == 4, static_cast<uint64_t>(table));
    // Runs past a row in codes that go on to the last row (in a file cut
    // short the references judge the cut).
    if (bits == 8 && walk.indicesHeld && walk.runPastARow && (walk.endCode || walk.rowsFilled)) {
      classes.push_back("RLE8, a run of 200 past its row's end");
      classes.push_back("RLE8, runs of one pixel past their row's end");
    }
    // A 4-bit run or literal past its row's end goes on at the next row's
    // start in both readers, but an end of line or a move after it counts
    // from that row in ours and from the row the code began in in
    // MagickCore's: the pixels after it land rows apart (in MagickCore's
    // picture, also where ours has ended at its last row).
    if (bits == 4 && walk.indicesHeld && walk.movedAfterWrap && (walk.endCode || walk.rowsFilled)) {
      classes.push_back("RLE4, an end of line after a run past its row's end");
    }
    // Codes that give every pixel and stop without the end code.
    if (walk.indicesHeld && walk.rowsFilled && !walk.endCode) {
      classes.push_back(bits == 8 ? "RLE8, no end code" : "RLE4, no end code");
    }
    // The end code before the last row, and nothing after it.
    if (walk.indicesHeld && walk.endCodeLast && !walk.rowsFilled) {
      classes.push_back(bits == 8 ? "RLE8, the end code before the last row, at the file's end"
                                  : "RLE4, the end code before the last row, at the file's end");
      // ... of rows stored from the top down, which MagickCore leaves in
      // their stored order when it stops at that end.
      if (static_cast<int32_t>(Le32(b, 22)) < 0) {
        classes.push_back(bits == 8 ? "RLE8, top-down, the end code before the last row, at the file's end"
                                    : "RLE4, top-down, the end code before the last row, at the file's end");
      }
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

// Whether a Targa file holds a colour map (type 1) beside pixels that need
// none: true colour or grey.
inline bool TgaUnusedMap(const std::string& b) {
  const uint32_t type = Byte(b, 2);
  return Byte(b, 1) == 1 && (type == 2 || type == 3 || type == 10 || type == 11);
}

// Targa: the descriptor's alpha bits at 16 and 32 bits, rows stored right
// to left, a colour map from an index past 0, a map beside pixels that
// need none.
inline void TgaClasses(const std::string& b, std::vector<std::string>& classes) {
  const uint32_t type = Byte(b, 2);
  const uint32_t bits = Byte(b, 16);
  const uint32_t alphaBits = Byte(b, 17) & 15;
  if (bits == 16 && alphaBits == 1) classes.push_back("type 2, 16 bits, 1 alpha bits, bottom left");
  // More alpha bits than a 16-bit pixel's one: MagickCore takes any count as
  // the attribute bit's being alpha.
  if (bits == 16 && alphaBits > 1) classes.push_back("type 2, 16 bits, 15 alpha bits, bottom left");
  // A 15-bit pixel has no attribute bit, but MagickCore takes bit 15 as alpha
  // whenever the descriptor gives alpha bits, as at 16 bits.
  if (bits == 15 && alphaBits != 0) classes.push_back("type 2, 15 bits, 1 alpha bits, bottom left");
  if (bits == 32 && alphaBits == 0) classes.push_back("type 2, 32 bits, 0 alpha bits, bottom left");
  // Alpha bits the extension area's attributes type calls undefined data
  // (1 or 2), which ours shows opaque.
  if (bits == 32 && alphaBits != 0 && b.size() >= 26 && b.compare(b.size() - 18, 16, "TRUEVISION-XFILE") == 0) {
    const uint64_t area = Le32(b, b.size() - 26);
    const uint32_t attributes = area != 0 && area + 495 <= b.size() ? Byte(b, static_cast<size_t>(area + 494)) : 0;
    if (attributes == 1 || attributes == 2) {
      classes.push_back("type 2, 32 bits, 8 alpha bits, attributes type 2");
    }
  }
  if ((Byte(b, 17) & 16) != 0) classes.push_back("type 2, 24 bits, 0 alpha bits, bottom right");
  if ((type == 1 || type == 9) && Le16(b, 3) != 0) classes.push_back("type 1, map of 7 24-bit entries from 3");
  // A colour map of type 1 beside pixels that need no map: entries of 0
  // bits, none at all, or entries that take bytes (beside true colour, or
  // grey).
  if (TgaUnusedMap(b) && Byte(b, 7) == 0) classes.push_back("type 2, map type 1 of 0-bit entries");
  if (TgaUnusedMap(b) && Le16(b, 5) == 0) classes.push_back("type 2, map type 1 of no entries");
  if (TgaUnusedMap(b) && Byte(b, 7) != 0 && Le16(b, 5) != 0) {
    classes.push_back(type == 3 || type == 11 ? "type 3, map type 1 of 10 24-bit entries"
                                              : "type 2, map type 1 of 10 24-bit entries");
  }
}

// A PackBits composite starting at `at` (its compression word) as the PSD
// reader unpacks it: whole when every row's codes lie within the file and
// the row's length (at most four bytes a pixel) and give at least the row's
// bytes, none cut short (that is damage of its own); and whether a row's
// codes give more bytes than the row holds, or claim more than its length
// (a literal cut by it, a run's value byte past it). Only the rows of the
// first `channelsDecoded` channels are unpacked, where it is given.
struct PsdPackedComposite {
  bool whole = false;
  bool runPastARow = false;
};

inline PsdPackedComposite PsdPackedRows(const std::string& b, uint64_t at,
                                        uint64_t channelsDecoded = UINT64_MAX) {
  const uint64_t channels = Be16(b, 12);
  const uint64_t rows = Be32(b, 14);
  const uint64_t width = Be32(b, 18);
  const uint64_t rowBytes = width * (Be16(b, 22) / 8);
  PsdPackedComposite composite;
  if (Be16(b, static_cast<size_t>(at)) != 1 || channels * rows > b.size()) return composite;
  uint64_t codes = at + 2 + 2 * channels * rows;
  for (uint64_t row = 0; row < std::min(channels, channelsDecoded) * rows; ++row) {
    const uint64_t length = Be16(b, static_cast<size_t>(at + 2 + 2 * row));
    const uint64_t end = codes + length;
    if (length > 4 * width || end > b.size()) return PsdPackedComposite();
    uint64_t given = 0;
    while (codes < end) {
      const uint32_t header = Byte(b, static_cast<size_t>(codes++));
      if (header < 128) {
        // A literal cut by the row's length (or a run whose value byte is
        // past it) runs past the row in the channel's stream of codes.
        const uint64_t count = std::min<uint64_t>(header + 1, end - codes);
        composite.runPastARow = composite.runPastARow || count < header + 1;
        given += count;
        codes += count;
      } else if (header > 128 && codes < end) {
        given += 257 - header;
        ++codes;
      } else if (header > 128) {
        composite.runPastARow = true;  // its value byte in the next row
      }
    }
    if (given < rowBytes) return PsdPackedComposite();
    composite.runPastARow = composite.runPastARow || given > rowBytes;
  }
  composite.whole = true;
  return composite;
}

// Whether a composite starting at `at` (its compression word) holds the
// rows of its first four channels, all the reader reads, but not those of
// every channel: raw, or PackBits whose row lengths all lie within the file
// and whose first four channels' rows unpack whole, where a later channel's
// rows are cut off or do not unpack whole.
inline bool PsdChannelsPastTheFourthNotWhole(const std::string& b, uint64_t at) {
  const uint64_t channels = Be16(b, 12);
  const uint64_t rows = Be32(b, 14);
  const uint64_t rowBytes = (uint64_t{Be32(b, 18)} * Be16(b, 22) + 7) / 8;
  if (channels <= 4 || at + 2 > b.size()) return false;
  uint64_t start = at + 2;
  uint64_t firstFour = 4 * rows * rowBytes;
  uint64_t all = channels * rows * rowBytes;
  if (Be16(b, static_cast<size_t>(at)) == 1) {
    start += 2 * channels * rows;
    if (start > b.size() || !PsdPackedRows(b, at, 4).whole) return false;
    firstFour = 0;
    all = 0;
    for (uint64_t row = 0; row < channels * rows; ++row) {
      const uint64_t length = Be16(b, static_cast<size_t>(at + 2 + 2 * row));
      if (row < 4 * rows) firstFour += length;
      all += length;
    }
  } else if (Be16(b, static_cast<size_t>(at)) != 0) {
    return false;
  }
  return start + firstFour <= b.size() &&
         (start + all > b.size() || (Be16(b, static_cast<size_t>(at)) == 1 && !PsdPackedRows(b, at).whole));
}

// A Photoshop document's image resources section: where it starts (after
// its length field) and ends, and where the whole resource blocks from its
// start end (a block: "8BIM", a 16-bit id, a name padded to an even size, a
// 32-bit length and the data padded likewise, within the section), and
// those whole blocks of a name and no data, [start, end) each.
struct PsdResourceSection {
  uint64_t start = 0;
  uint64_t end = 0;
  uint64_t wholeBlocksEnd = 0;
  std::vector<std::pair<size_t, size_t>> namedBlocksOfNoData;
};

inline PsdResourceSection PsdResources(const std::string& b) {
  PsdResourceSection section;
  const uint64_t lengthAt = 26 + 4 + uint64_t{Be32(b, 26)};
  section.start = lengthAt + 4;
  section.end = section.start + Be32(b, static_cast<size_t>(lengthAt));
  uint64_t at = section.start;
  while (at + 12 <= section.end && b.compare(static_cast<size_t>(std::min<uint64_t>(at, b.size())), 4, "8BIM") == 0) {
    const uint64_t name = (uint64_t{Byte(b, static_cast<size_t>(at + 6))} + 2) & ~uint64_t{1};
    const uint64_t length = Be32(b, static_cast<size_t>(at + 6 + name));
    const uint64_t next = at + 6 + name + 4 + length + (length & 1);
    if (next > section.end) break;
    if (Byte(b, static_cast<size_t>(at + 6)) != 0 && length == 0) {
      section.namedBlocksOfNoData.emplace_back(static_cast<size_t>(at), static_cast<size_t>(next));
    }
    at = next;
  }
  section.wholeBlocksEnd = at;
  return section;
}

// A Photoshop document's layer and mask section: where it starts (after
// its length field) and ends; both 0 where it is empty or runs past the
// file.
struct PsdLayerSection {
  uint64_t start = 0;
  uint64_t end = 0;
};

inline PsdLayerSection PsdLayers(const std::string& b) {
  // The section's length follows the image resources.
  const uint64_t at = PsdResources(b).end;
  const uint64_t length = Be32(b, static_cast<size_t>(at));
  if (length == 0 || at + 4 + length > b.size()) return PsdLayerSection();
  return PsdLayerSection{at + 4, at + 4 + length};
}

// Photoshop: colour-mode data beside a mode that has none, resource blocks
// that do not fill their section, a composite channel after the colours
// (or a duotone's ink), 16-bit inks and PackBits rows, runs past a row in a
// composite within the file, and a layer section whose count below 0
// tells the composite's alpha channel.
inline void PsdClasses(const std::string& b, std::vector<std::string>& classes) {
  const uint32_t channels = Be16(b, 12);
  const uint32_t depth = Be16(b, 22);
  const uint32_t mode = Be16(b, 24);
  const uint32_t colourChannels = mode == 3 ? 3 : mode == 4 ? 4 : 1;
  const PsdResourceSection resources = PsdResources(b);
  if (resources.end <= b.size() && resources.wholeBlocksEnd != resources.end) {
    classes.push_back("a resource block past its section");
  }
  if (resources.end <= b.size() && !resources.namedBlocksOfNoData.empty()) {
    classes.push_back("a resource block of a name and no data");
  }
  if (PsdLayers(b).end != 0) classes.push_back("a layer and mask section");
  if ((mode == 1 || mode == 3 || mode == 4) && channels > colourChannels) {
    classes.push_back("RGB and alpha, 8 bits, raw");
  }
  // A duotone's channel after its one ink, which ours shows as alpha, as a
  // grey document's.
  if (mode == 8 && channels > 1) classes.push_back("duotone and alpha, 8 bits, raw");
  if (mode == 2) classes.push_back("indexed, 8 bits, raw");
  if (mode != 3) classes.push_back("a colour mode but RGB");
  // Colour-mode data beside a mode that has none (only indexed colour's
  // table and a duotone's inks are defined), which the reader passes over.
  if (mode != 2 && mode != 8 && Be32(b, 26) != 0) classes.push_back("RGB, colour-mode data of 254 bytes");
  if (mode == 4 && depth == 16) classes.push_back("CMYK, 16 bits, raw");
  const uint64_t at = resources.end;  // the layer and mask section's length
  const uint64_t composite = at + 4 + uint64_t{Be32(b, static_cast<size_t>(at))};
  // The readers unpack the first four channels' rows (the colours and
  // alpha they show); a later channel's are none of theirs.
  const PsdPackedComposite packed = PsdPackedRows(b, composite, 4);
  if (PsdChannelsPastTheFourthNotWhole(b, composite)) classes.push_back("channels past the fourth cut off or short");
  if (packed.whole && packed.runPastARow) classes.push_back("RGB, 8 bits, PackBits, a run past its row");
  if (depth == 16 && packed.whole) classes.push_back("RGB, 16 bits, PackBits");
  if (at + 10 > b.size() || Be32(b, static_cast<size_t>(at)) == 0) return;
  const auto count = static_cast<int16_t>(Be16(b, static_cast<size_t>(at + 8)));
  if (count < 0) classes.push_back("RGB and alpha, 8 bits, a layer count below 0");
}

// Binary PPM, its header read as our reader reads it: the maxval's range,
// letters after the width or the height (digits right after the first of
// them), a comment right after the maxval, bytes other than whitespace
// delimiting the fields, and a form feed or vertical tab in the whitespace
// before a field (anywhere but right after a field's digits).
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
      // form feed or vertical tab is one only as the one delimiter right
      // after a field's digits (MagickCore's delimiter is that one byte,
      // whatever it is, so one after a letter there lies in the whitespace
      // before the next field).
      const uint32_t before = Byte(b, at - 1);
      if ((c == '\v' || c == '\f') && !(before >= '0' && before <= '9')) feedInWhitespace = true;
      ++at;
      continue;
    }
    // The reader takes a sign before a field's digits (a minus makes no
    // size or maxval); netpbm takes none.
    if (c == '+') classes.push_back("a plus sign before a field");
    if (c == '+' || c == '-') ++at;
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
    // Maxvals that need every bit of their sample's byte or bytes.
    if (value >= 128 && value <= 254) classes.push_back("maxval 245");
    if (value >= 32768 && value <= 65534) classes.push_back("maxval 40000");
    if (Byte(b, at) == '#') classes.push_back("a comment right after the maxval");
    if (at < b.size() && Byte(b, at) != '#' && !whitespace(Byte(b, at))) otherDelimiters = true;
  }
  if (otherDelimiters) classes.push_back("control characters between fields");
  if (feedInWhitespace) classes.push_back("a form feed after a field's delimiter");
}

// An entry of a TIFF's first directory as it stands: where it lies, its
// tag, field type and count, and its value field read as one 4-byte number
// (where its values lie when they do not fit the field).
struct TiffRawEntry {
  size_t at = 0;
  uint32_t tag = 0;
  uint32_t type = 0;
  uint32_t count = 0;
  uint32_t field = 0;
};

// A TIFF's 16- and 32-bit numbers, in the byte order its header names.
inline uint32_t TiffU16(const std::string& b, size_t at) { return Byte(b, 0) == 'I' ? Le16(b, at) : Be16(b, at); }
inline uint32_t TiffU32(const std::string& b, size_t at) { return Byte(b, 0) == 'I' ? Le32(b, at) : Be32(b, at); }

// Each entry of the first directory that lies whole in the bytes, in
// order, given to `visit` until it returns false.
template <typename Visit>
inline void ForEachTiffEntry(const std::string& b, Visit visit) {
  const uint32_t directory = TiffU32(b, 4);
  const uint32_t entries = TiffU16(b, directory);
  for (uint32_t i = 0; i < entries && directory + 2 + 12 * size_t{i} + 12 <= b.size(); ++i) {
    const size_t at = directory + 2 + 12 * size_t{i};
    const TiffRawEntry entry{at, TiffU16(b, at), TiffU16(b, at + 2), TiffU32(b, at + 4), TiffU32(b, at + 8)};
    if (!visit(entry)) return;
  }
}

// The first directory's entry of `tag`: its field type, count, where its
// values lie (in the entry or where it points) and the value of its first
// item; found false when the directory has none.
struct TiffEntry {
  bool found = false;
  uint32_t type = 0;
  uint32_t count = 0;
  size_t valuesAt = 0;
  uint32_t value = 0;
};

inline TiffEntry TiffTagEntry(const std::string& b, uint32_t tag) {
  TiffEntry entry;
  ForEachTiffEntry(b, [&](const TiffRawEntry& raw) {
    if (raw.tag != tag) return true;
    entry.found = true;
    entry.type = raw.type;
    entry.count = raw.count;
    // The first value, of its type's size: a BYTE (or SBYTE, UNDEFINED or
    // ASCII) value is its entry's first byte, as libtiff and ours read it,
    // whatever the bytes beside it hold.
    const bool oneByte = raw.type == 1 || raw.type == 2 || raw.type == 6 || raw.type == 7;
    const bool twoBytes = raw.type == 3 || raw.type == 8;
    const size_t bytes = (oneByte ? 1 : twoBytes ? 2 : 4) * size_t{raw.count};
    entry.valuesAt = bytes <= 4 ? raw.at + 8 : raw.field;
    const size_t at = entry.valuesAt;
    entry.value = oneByte ? Byte(b, at) : twoBytes ? TiffU16(b, at) : TiffU32(b, at);
    return false;
  });
  return entry;
}

// The first directory's value of `tag`, or `absent`.
inline uint32_t TiffTagValue(const std::string& b, uint32_t tag, uint32_t absent) {
  const TiffEntry entry = TiffTagEntry(b, tag);
  return entry.found ? entry.value : absent;
}

// The SHORT or LONG values of the first directory's entry of `tag` (at
// most 4096 of them), and where each lies in the file; none for an entry of
// another type or past the file.
struct TiffValues {
  uint32_t type = 0;
  std::vector<uint32_t> values;
  std::vector<size_t> at;
};

inline TiffValues TiffTagValues(const std::string& b, uint32_t tag) {
  const TiffEntry entry = TiffTagEntry(b, tag);
  TiffValues found;
  if (!entry.found || (entry.type != 3 && entry.type != 4) || entry.count > 4096) return found;
  const size_t size = entry.type == 3 ? 2 : 4;
  const size_t start = entry.valuesAt;
  if (start + size * entry.count > b.size()) return found;
  found.type = entry.type;
  for (uint32_t k = 0; k < entry.count; ++k) {
    const size_t at = start + size * k;
    found.at.push_back(at);
    found.values.push_back(size == 2 ? TiffU16(b, at) : TiffU32(b, at));
  }
  return found;
}

// Uncompressed chunky strips, three or more, whose first two byte counts
// differ: libtiff then takes every count for wrong and reads each strip as
// height / strips rows (one short of RowsPerStrip where it does not divide
// the height), calling rows it did not take missing. StripOffsets may name
// more offsets than the strips (both readers take the first). `needed`
// gives each strip's bytes (its rows' at the directory's width and depth); empty when
// the file is not of the form, or a strip's count or rows lie past the file
// (then it is cut, and libtiff's verdict stands).
inline std::vector<uint32_t> TiffStripsLibtiffRecounts(const std::string& b) {
  if (TiffTagValue(b, 259, 1) != 1 || TiffTagValue(b, 284, 1) != 1) return {};
  const TiffValues offsets = TiffTagValues(b, 273);
  const TiffValues counts = TiffTagValues(b, 279);
  const size_t strips = counts.values.size();
  if (strips < 3 || offsets.values.size() < strips || counts.values[0] == counts.values[1] || counts.values[0] == 0 ||
      counts.values[1] == 0) {
    return {};
  }
  const uint64_t width = TiffTagValue(b, 256, 0);
  const uint64_t height = TiffTagValue(b, 257, 0);
  const uint64_t rowsPerStrip = std::min<uint64_t>(TiffTagValue(b, 278, 0xFFFFFFFFu), height);
  const uint64_t rowBytes = (width * TiffTagValue(b, 277, 1) * TiffTagValue(b, 258, 1) + 7) / 8;
  if (rowsPerStrip == 0 || (height + rowsPerStrip - 1) / rowsPerStrip != strips) return {};
  std::vector<uint32_t> needed;
  for (size_t k = 0; k < strips; ++k) {
    const uint64_t rows = std::min<uint64_t>(rowsPerStrip, height - k * rowsPerStrip);
    const uint64_t bytes = rows * rowBytes;
    if (bytes > counts.values[k] || offsets.values[k] + bytes > b.size()) return {};
    needed.push_back(static_cast<uint32_t>(bytes));
  }
  return needed;
}

// The strips the picture has: RowsPerStrip's share of the height (all of it
// without the tag), in each plane of separate planes; 0 without a height.
inline uint64_t TiffStripsOfThePicture(const std::string& b) {
  const uint64_t height = TiffTagValue(b, 257, 0);
  const uint64_t rowsPerStrip = std::min<uint64_t>(TiffTagValue(b, 278, 0xFFFFFFFFu), height);
  if (rowsPerStrip == 0) return 0;
  const uint64_t planes = TiffTagValue(b, 284, 1) == 2 ? TiffTagValue(b, 277, 1) : 1;
  return (height + rowsPerStrip - 1) / rowsPerStrip * planes;
}

// Every strip's byte count as ours takes it where StripByteCounts gives
// fewer than the picture has strips that StripOffsets names (but one at
// least): the counts given, then each strip to the file's end (ours reads
// a strip without a count so far at most, and where its rows or codes
// end). libtiff ignores
// a StripByteCounts of the wrong count and guesses every count, short of
// the data; MagickCore through it takes the missing ones for 0. Empty when
// the file is not of the form.
inline std::vector<uint32_t> TiffStripByteCountsCompleted(const std::string& b) {
  const TiffValues offsets = TiffTagValues(b, 273);
  const TiffValues counts = TiffTagValues(b, 279);
  const uint64_t strips = std::min<uint64_t>(offsets.values.size(), TiffStripsOfThePicture(b));
  if (counts.values.empty() || counts.values.size() >= strips) return {};
  std::vector<uint32_t> completed = counts.values;
  for (size_t k = counts.values.size(); k < strips; ++k) {
    completed.push_back(offsets.values[k] < b.size() ? static_cast<uint32_t>(b.size() - offsets.values[k]) : 0);
  }
  return completed;
}

// Every strip's offset as ours takes it where StripOffsets names fewer
// strips than the picture has (one at least): the offsets named, then each
// strip following on from the last named one, as if the strips between lay
// there whole. libtiff ignores a StripOffsets of the wrong count and reads
// no strip. Empty when the file is not of the form.
inline std::vector<uint32_t> TiffStripOffsetsCompleted(const std::string& b) {
  const TiffValues offsets = TiffTagValues(b, 273);
  const uint64_t width = TiffTagValue(b, 256, 0);
  const uint64_t height = TiffTagValue(b, 257, 0);
  const uint64_t samples = TiffTagValue(b, 277, 1);
  const uint64_t bits = TiffTagValue(b, 258, 1);
  const bool planes = TiffTagValue(b, 284, 1) == 2;
  const uint64_t rowsPerStrip = std::min<uint64_t>(TiffTagValue(b, 278, 0xFFFFFFFFu), height);
  const uint64_t strips = TiffStripsOfThePicture(b);
  if (offsets.values.empty() || width == 0 || strips == 0 || offsets.values.size() >= strips || strips > 4096) {
    return {};
  }
  const uint64_t stripsPerPlane = strips / (planes ? samples : 1);
  const uint64_t rowBytes = (width * (planes ? 1 : samples) * bits + 7) / 8;
  const uint64_t lastStripRows = height - (stripsPerPlane - 1) * rowsPerStrip;
  const uint64_t last = offsets.values.size() - 1;
  std::vector<uint32_t> completed = offsets.values;
  for (uint64_t k = offsets.values.size(); k < strips; ++k) {
    const uint64_t planeEnds = k / stripsPerPlane - last / stripsPerPlane;
    const uint64_t rows = (k - last) * rowsPerStrip - planeEnds * (rowsPerStrip - lastStripRows);
    completed.push_back(static_cast<uint32_t>(std::min<uint64_t>(offsets.values[last] + rows * rowBytes, UINT32_MAX)));
  }
  return completed;
}

// Where the tag of each entry of no values lies in the first directory,
// of a type but ASCII and a tag outside the baseline's (below 254 or past
// 532): libtiff keeps such a field as it stands and refuses to set one of
// no values ("Null count"), which stops MagickCore's reading. Ours passes
// over them.
inline std::vector<size_t> TiffEmptyEntriesPastTheBaseline(const std::string& b) {
  std::vector<size_t> found;
  ForEachTiffEntry(b, [&found](const TiffRawEntry& e) {
    if (e.count == 0 && e.type != 2 && (e.tag < 254 || e.tag > 532)) found.push_back(e.at);
    return true;
  });
  return found;
}

// Whether the first directory holds an entry of a field type libtiff
// cannot size: 14, 15 or above 18 (it knows IFD, 13, and BigTIFF's LONG8,
// SLONG8 and IFD8, 16 to 18, in a classic file too).
inline bool TiffUndefinedType(const std::string& b) {
  bool found = false;
  ForEachTiffEntry(b, [&found](const TiffRawEntry& e) {
    found = e.type == 14 || e.type == 15 || e.type > 18;
    return !found;
  });
  return found;
}

// Where the tag of each entry of MinSampleValue, MaxSampleValue,
// SMinSampleValue or SMaxSampleValue (the samples' bounds, which neither
// reader applies to the picture) lies in the first directory, where one of
// them is of a form libtiff's directory reader refuses the whole directory
// for: of the unsigned bounds (16-bit to libtiff) a type but BYTE, SHORT
// and LONG, a count but 1 or one a sample, or a LONG past 16 bits; of the
// signed ones (read as numbers of any type) a type of no numbers or a count
// but one a sample; values past the file.
// None when no bound is of such a form.
inline std::vector<size_t> TiffSampleBoundsLibtiffRefuses(const std::string& b) {
  const uint32_t samples = TiffTagValue(b, 277, 1);
  std::vector<size_t> bounds;
  bool refused = false;
  ForEachTiffEntry(b, [&](const TiffRawEntry& e) {
    if (e.tag != 280 && e.tag != 281 && e.tag != 340 && e.tag != 341) return true;
    bounds.push_back(e.at);
    const uint64_t count = e.count;
    const bool wide = e.type == 5 || e.type == 10 || e.type == 12;  // the rationals and DOUBLE
    const uint64_t size = e.type == 1 || e.type == 6 ? 1 : e.type == 3 || e.type == 8 ? 2 : wide ? 8 : 4;
    const uint64_t bytes = count * size;
    const bool pastTheFile = bytes > 4 && e.field + bytes > b.size();
    if (e.tag == 280 || e.tag == 281) {
      const bool integer = e.type == 1 || e.type == 3 || e.type == 4;
      if (!integer || (count != 1 && count != samples) || pastTheFile) refused = true;
      const size_t values = count == 1 ? e.at + 8 : e.field;
      for (uint64_t k = 0; e.type == 4 && !refused && k < count; ++k) {
        const size_t at = values + 4 * k;
        if (at + 4 > b.size() || TiffU32(b, at) > 0xFFFF) refused = true;
      }
    } else {
      // BYTE to DOUBLE but ASCII and UNDEFINED, and IFD.
      const bool numbers = e.type != 2 && e.type != 7 && e.type >= 1 && e.type <= 13;
      if (!numbers || count != samples || pastTheFile) refused = true;
    }
    return true;
  });
  return refused ? bounds : std::vector<size_t>();
}

// Where the tag of each TileByteCounts entry lies in the first directory
// of a file of strips (no TileWidth, TileLength or TileOffsets, which ours
// refuses): ours passes over it, libtiff keeps it as the strips' byte
// counts in place of a StripByteCounts before it. None in any other file.
inline std::vector<size_t> TiffTileByteCountsInStrips(const std::string& b) {
  std::vector<size_t> counts;
  bool tiles = false;
  ForEachTiffEntry(b, [&](const TiffRawEntry& e) {
    tiles = e.tag >= 322 && e.tag <= 324;
    if (e.tag == 325) counts.push_back(e.at);
    return !tiles;
  });
  return tiles ? std::vector<size_t>() : counts;
}

// Where the tag of each DataType entry (32996, the tag that gave the
// samples' format before SampleFormat) lies in the first directory: ours
// passes over it, as over any private tag; libtiff takes it for
// SampleFormat, and refuses the directory where it is of a type, count or
// value it does not read there.
inline std::vector<size_t> TiffDataTypeEntries(const std::string& b) {
  std::vector<size_t> found;
  ForEachTiffEntry(b, [&found](const TiffRawEntry& e) {
    if (e.tag == 32996) found.push_back(e.at);
    return true;
  });
  return found;
}

// Three or four 8- or 16-bit samples without PhotometricInterpretation,
// which ours reads as RGB and libtiff as grey, and any file without it,
// which MagickCore refuses; 2- and 4-bit WhiteIsZero grey, which MagickCore
// reads as BlackIsZero, and WhiteIsZero beside a second sample, which it
// leaves uncomplemented (libtiff misreads it under associated alpha, and
// in separate planes of two samples or more leaves it uncomplemented); a
// sample after the colours that no ExtraSamples names, which ours takes as
// unassociated alpha, and extra samples libtiff or MagickCore take
// otherwise; strips StripOffsets names fewer of than the picture has,
// which libtiff does not read at all; strips StripByteCounts gives fewer
// counts than, whose counts libtiff guesses (MagickCore takes the missing
// ones for 0); strips without StripByteCounts, which libtiff refuses
// (several, or beside an entry of a type it cannot size) or guesses short
// of the data (one compressed strip); inks of 8 or 16 bits a sample, with
// extra samples or without: the colour model ours and the references
// convert otherwise; compressed inks without RowsPerStrip, or uncompressed
// without their count too, which MagickCore reads as RGB kept as inks, and
// grey beside a second sample so, whose second it shows as nothing;
// grey of three samples or more, which MagickCore shows as colours; bounds
// of the samples' values in a form libtiff refuses the directory for; a
// DataType, which libtiff reads as the samples' format;
// entries of no values past the baseline's, at which MagickCore stops; a
// TileByteCounts in a file of strips, which libtiff takes for their counts.
inline void TiffClasses(const std::string& b, std::vector<std::string>& classes) {
  constexpr uint32_t kAbsent = 0xFFFFFFFFu;
  const uint32_t photometric = TiffTagValue(b, 262, kAbsent);
  const uint32_t samples = TiffTagValue(b, 277, 1);
  const uint32_t bits = TiffTagValue(b, 258, 1);
  const auto grey = [](uint32_t depth) {
    return depth == 1 ? std::string("bilevel") : std::to_string(depth) + "-bit grey";
  };
  if (photometric == kAbsent && (bits == 8 || bits == 16) && (samples == 3 || samples == 4)) {
    classes.push_back("Photometric absent, " + std::to_string(bits) + "-bit RGB" +
                      (samples == 4 ? " and a fourth sample" : ""));
  }
  if (photometric == kAbsent && samples == 1) classes.push_back("Photometric absent, " + grey(bits));
  if (photometric == kAbsent) classes.push_back("Photometric absent");
  if (!TiffStripsLibtiffRecounts(b).empty()) {
    classes.push_back("uncompressed strips whose first two byte counts differ");
  }
  if (!TiffStripByteCountsCompleted(b).empty()) classes.push_back("StripByteCounts short of the strips");
  if (!TiffStripOffsetsCompleted(b).empty()) classes.push_back("StripOffsets short of the strips");
  if (photometric == 0 && samples == 1 && (bits == 2 || bits == 4)) classes.push_back("Photometric 0, " + grey(bits));
  // Grey of three samples or more (the first grey, the others extra),
  // which MagickCore shows as red, green and blue.
  if ((photometric == 0 || photometric == 1) && samples >= 3) classes.push_back("grey of three samples or more");
  if (!TiffTagEntry(b, 279).found) {
    if (TiffTagEntry(b, 273).count > 1) classes.push_back("8-bit RGB, StripByteCounts missing");
    if (TiffUndefinedType(b)) classes.push_back("an entry of an undefined type, StripByteCounts missing");
    // One compressed strip, which ours reads on to the file's end at most
    // and libtiff to its guess: the file less its directory and every
    // value outside it, short where a value lies inside the strip.
    if (TiffTagEntry(b, 273).count == 1 && TiffTagValue(b, 259, 1) != 1 && !TiffUndefinedType(b)) {
      classes.push_back("one compressed strip, StripByteCounts missing");
    }
    // ... and one a plane of separate planes, each guessed at that share
    // of the file less its directory and values.
    if (TiffTagValue(b, 284, 1) == 2 && samples > 1 && TiffTagEntry(b, 273).count == samples &&
        TiffTagValue(b, 259, 1) != 1 && !TiffUndefinedType(b)) {
      classes.push_back("one compressed strip a plane, StripByteCounts missing");
    }
  }
  if (photometric == 5 && bits == 16) classes.push_back("Photometric 5, 16-bit CMYK");
  if (!TiffSampleBoundsLibtiffRefuses(b).empty()) classes.push_back("a sample value bound libtiff refuses");
  if (!TiffDataTypeEntries(b).empty()) classes.push_back("a DataType entry");
  if (!TiffEmptyEntriesPastTheBaseline(b).empty()) {
    classes.push_back("an entry of no values of a tag past the baseline's");
  }
  // An extra sample beside grey (BlackIsZero where PhotometricInterpretation
  // is absent, to both readers) named unassociated alpha (libtiff leaves
  // the grey unmultiplied) or unspecified (alpha to MagickCore), beside RGB
  // named unspecified (no alpha to ours);
  // one no ExtraSamples names (alpha to ours, not to libtiff).
  // An ExtraSamples entry of no values names none: to ours it is absent.
  TiffEntry extraSamples = TiffTagEntry(b, 338);
  if (extraSamples.count == 0) extraSamples = TiffEntry();
  if (extraSamples.found && (photometric <= 1 || photometric == kAbsent) && extraSamples.value == 2) {
    classes.push_back("8-bit grey, ExtraSamples 2");
  }
  if (extraSamples.found && (photometric <= 1 || photometric == kAbsent) && samples == 2 && bits == 8 &&
      extraSamples.value == 0) {
    classes.push_back("8-bit grey, ExtraSamples 0");
  }
  // WhiteIsZero and a second sample, which MagickCore shows as grey of
  // BlackIsZero; under associated alpha, which libtiff complements before
  // it divides by the alpha (ours divides the stored level first).
  if (photometric == 0 && samples == 2) classes.push_back("WhiteIsZero and a second sample");
  if (extraSamples.found && photometric == 0 && samples >= 2 && extraSamples.value == 1) {
    classes.push_back("WhiteIsZero under associated alpha");
  }
  // ... in separate planes, which libtiff's RGBA interface takes as the
  // planes of red, green and blue, the grey three times, uncomplemented
  // (of one sample the plane is the chunky rows, which it complements).
  if (photometric == 0 && samples >= 2 && TiffTagValue(b, 284, 1) == 2) {
    classes.push_back("WhiteIsZero in separate planes");
  }
  // BlackIsZero grey and extra samples in separate planes, whose planes
  // MagickCore takes as colour channels.
  if (photometric == 1 && samples >= 2 && TiffTagValue(b, 284, 1) == 2) {
    classes.push_back("grey and extra samples in separate planes");
  }
  if (extraSamples.found && photometric == 2 && extraSamples.value == 0) {
    classes.push_back("8-bit RGB, ExtraSamples 0");
  }
  if (!extraSamples.found) {
    if (photometric == 2 && samples == 4 && (bits == 8 || bits == 16)) {
      classes.push_back(std::to_string(bits) + "-bit RGB, ExtraSamples absent");
    }
    if ((photometric <= 1 || photometric == kAbsent) && samples == 2 && bits == 8) {
      classes.push_back("8-bit grey, ExtraSamples absent");
    }
    // ... of BlackIsZero in one uncompressed strip without its count or
    // RowsPerStrip, whose second sample MagickCore shows as nothing.
    if (photometric == 1 && samples == 2 && bits == 8 && TiffTagValue(b, 259, 1) == 1 &&
        TiffTagEntry(b, 273).count == 1 && !TiffTagEntry(b, 279).found && !TiffTagEntry(b, 278).found) {
      classes.push_back(
          "8-bit grey and a second sample in one uncompressed strip, ExtraSamples, StripByteCounts and RowsPerStrip "
          "absent");
    }
    if (photometric == 5 && samples == 5 && bits == 8) classes.push_back("8-bit CMYK, ExtraSamples absent");
    // Two or more after 8-bit colours or inks: none is alpha to ours;
    // libtiff names them unspecified and takes the first after RGB as
    // associated alpha; MagickCore takes the first as alpha after either.
    if (bits == 8 && ((photometric == 2 && samples >= 5) || (photometric == 5 && samples >= 6))) {
      classes.push_back("two extra samples or more, ExtraSamples absent");
    }
    // ... after RGB, where libtiff takes the first as associated alpha.
    if (bits == 8 && photometric == 2 && samples >= 5) {
      classes.push_back("8-bit RGB and two extra samples, ExtraSamples absent");
    }
  }
  // Compressed inks (of any depth, with extra samples or without) in the
  // one strip a missing RowsPerStrip makes, which MagickCore reads through
  // libtiff's RGBA interface and keeps as inks.
  if (photometric == 5 && samples >= 4 && TiffTagValue(b, 259, 1) != 1 && !TiffTagEntry(b, 278).found) {
    classes.push_back("compressed CMYK, RowsPerStrip absent");
  }
  // ... and uncompressed ones in one strip without its count, which it
  // reads so too (8 bits), or refuses (16 bits).
  if (photometric == 5 && samples >= 4 && (bits == 8 || bits == 16) && TiffTagValue(b, 259, 1) == 1 &&
      TiffTagEntry(b, 273).count == 1 && !TiffTagEntry(b, 279).found && !TiffTagEntry(b, 278).found) {
    classes.push_back(std::to_string(bits) +
                      "-bit CMYK in one uncompressed strip, StripByteCounts and RowsPerStrip absent");
  }
  if (!TiffTileByteCountsInStrips(b).empty()) classes.push_back("TileByteCounts in a file of strips");
  if (TiffTagValue(b, 262, 0) != 5 || TiffTagValue(b, 258, 1) != 8) return;
  classes.push_back("Photometric 5, 8-bit CMYK");
  const uint32_t extra = TiffTagValue(b, 338, 3);
  if (TiffTagValue(b, 277, 1) > 4 && extra <= 2) classes.push_back("8-bit CMYK, ExtraSamples " + std::to_string(extra));
}

// Whether the run-length row of `length` bytes at `start` gives `width`
// pixels exactly, as the SGI reader judges a row whole: packets that end at
// a count of 0 or at the row's length, none cut by it, none past the width.
inline bool SgiRunLengthRowWhole(const std::string& b, uint64_t start, uint64_t length, uint64_t width) {
  if (start + length > b.size()) return false;
  uint64_t x = 0;
  for (uint64_t at = start; at < start + length;) {
    const uint32_t packet = Byte(b, static_cast<size_t>(at++));
    const uint32_t count = packet & 0x7F;
    if (count == 0) return x == width;
    const uint64_t bytes = (packet & 0x80) != 0 ? count : 1;
    if (bytes > start + length - at || x + count > width) return false;
    at += bytes;
    x += count;
  }
  return x == width;
}

// Whether an SGI file's channels our reader reads (the first of two, the
// first three of four) are whole and a channel it does not read (the second
// of two, grey's alpha; the fourth of four) is not: verbatim rows the file
// is too short to hold, or a run-length row past the file, cut by its
// length or not giving the width exactly.
inline bool SgiUnreadChannelNotWhole(const std::string& b) {
  const uint64_t width = Be16(b, 6);
  const uint64_t height = Be16(b, 8);
  const uint64_t channels = Be16(b, 10);
  if (channels != 2 && channels != 4) return false;
  const uint64_t read = channels == 2 ? 1 : 3;
  const uint64_t size = b.size();
  if (Byte(b, 2) == 0) {
    const uint64_t plane = width * height * std::max<uint32_t>(Byte(b, 3), 1);
    return size >= 512 + read * plane && size < 512 + channels * plane;
  }
  const auto whole = [&](uint64_t row) {
    return SgiRunLengthRowWhole(b, Be32(b, static_cast<size_t>(512 + 4 * row)),
                                Be32(b, static_cast<size_t>(512 + 4 * (channels * height + row))), width);
  };
  bool unreadBroken = false;
  for (uint64_t row = 0; row < channels * height; ++row) {
    if (row < read * height && !whole(row)) return false;
    if (row >= read * height) unreadBroken = unreadBroken || !whole(row);
  }
  return unreadBroken;
}

// Whether a run-length SGI file's rows of the channels our reader reads
// (the first three, or the first of a grey file) are whole, and one of its
// rows is longer than any row of its width needs (a packet a pixel and the
// end packet, 2 x width + 2 bytes with a filler byte).
inline bool SgiRowsPaddedPastTheirPackets(const std::string& b) {
  const uint64_t width = Be16(b, 6);
  const uint64_t height = Be16(b, 8);
  const uint64_t channels = Be16(b, 10);
  if (Byte(b, 2) == 0 || channels == 0 || channels > 4 || height * channels * 8 + 512 > b.size()) return false;
  const auto start = [&](uint64_t row) { return Be32(b, static_cast<size_t>(512 + 4 * row)); };
  const auto length = [&](uint64_t row) { return Be32(b, static_cast<size_t>(512 + 4 * (channels * height + row))); };
  bool padded = false;
  for (uint64_t row = 0; row < channels * height; ++row) {
    if (row < std::min<uint64_t>(channels, 3) * height && !SgiRunLengthRowWhole(b, start(row), length(row), width)) {
      return false;
    }
    padded = padded || length(row) > 2 * width + 2;
  }
  return padded;
}

// Where a Utah RLE file's comment length lies (after the background and
// the colour map), whether or not the flags give a comment.
inline size_t RleCommentAt(const std::string& b) {
  const uint32_t flags = Byte(b, 10);
  const uint32_t colours = Byte(b, 11);
  const size_t at = 15 + ((flags & 2) != 0 ? 1 : colours + (colours % 2 == 0 ? 1 : 0));
  return at + size_t{Byte(b, 13)} * (size_t{1} << std::min<uint32_t>(Byte(b, 14), 16)) * 2;
}

// Where the filler byte after a Utah RLE comment of odd length lies; 0
// where the file has none.
inline size_t RleCommentFillerAt(const std::string& b) {
  if ((Byte(b, 10) & 8) == 0) return 0;
  const size_t at = RleCommentAt(b);
  const uint32_t length = Le16(b, at);
  return length % 2 != 0 && at + 2 + length < b.size() ? at + 2 + length : 0;
}

// Whether a Utah RLE comment of odd length ends in a byte other than 0 or
// its filler byte is not 0: MagickCore reads one byte less of such a
// comment and no filler, and takes those two bytes for an instruction.
inline bool RleOddCommentEndNotZero(const std::string& b) {
  const size_t filler = RleCommentFillerAt(b);
  return filler != 0 && (Byte(b, filler - 1) != 0 || Byte(b, filler) != 0);
}

// Whether a Utah RLE file's colour-map length exponent is 22 or more while
// it has no colour map (MagickCore calls the header improper; without a
// map the exponent says nothing).
inline bool RleMapExponentWithoutAMap(const std::string& b) { return Byte(b, 13) == 0 && Byte(b, 14) >= 22; }

// Whether a Utah RLE picture holds 255 samples (colour channels and alpha)
// or more for each byte of its file, which MagickCore refuses before it
// reads an instruction.
inline bool RleSamplesPastTheFileBytes(const std::string& b) {
  const auto width = static_cast<int16_t>(Le16(b, 6));
  const auto height = static_cast<int16_t>(Le16(b, 8));
  const uint64_t planes = Byte(b, 11) + ((Byte(b, 10) & 4) != 0 ? 1 : 0);
  return width > 0 && height > 0 &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * planes >= 255 * uint64_t{b.size()};
}

// Where a Utah RLE file's scan-line instructions start, after the comment.
inline size_t RleInstructionsAt(const std::string& b) {
  size_t at = RleCommentAt(b);
  if ((Byte(b, 10) & 8) != 0) {
    const uint32_t length = Le16(b, at);
    at += 2 + length + (length & 1);
  }
  return at;
}

// Whether a Utah RLE file's first instruction is the end of the image
// (which MagickCore passes over, reading on to what follows or to the
// file's end).
inline bool RleEndInstructionFirst(const std::string& b) {
  const size_t at = RleInstructionsAt(b);
  return at + 2 <= b.size() && (Byte(b, at) & 0xBF) == 7;
}

// Each scan-line instruction of a Utah RLE file, in order, given to
// `visit` as (operation, operand, where its data start) until it returns
// false or our reader stops: at the end instruction, an operation the
// format does not define, a set-channel instruction with the long-form bit
// (the format gives it no long form), or the end of the bytes.
template <typename Visit>
inline void ForEachRleInstruction(const std::string& b, Visit visit) {
  size_t at = RleInstructionsAt(b);
  while (at + 2 <= b.size()) {
    const uint32_t op = Byte(b, at) & 0xBF;
    const bool wide = (Byte(b, at) & 0x40) != 0;
    const uint32_t operand = wide ? Le16(b, at + 2) : Byte(b, at + 1);
    at += wide ? 4 : 2;
    if (op == 0 || op == 4 || op >= 7 || (op == 2 && wide) || !visit(op, operand, at)) break;
    if (op == 5) at += (operand + 2) & ~1u;
    if (op == 6) at += 2;
  }
}

// Whether a Utah RLE file whose header declares no alpha sets channel 255
// (alpha) in its operations.
inline bool RleAlphaLineWithoutTheFlag(const std::string& b) {
  if ((Byte(b, 10) & 4) != 0) return false;
  bool found = false;
  ForEachRleInstruction(b, [&found](uint32_t op, uint32_t operand, size_t) {
    found = op == 2 && operand == 255;
    return !found;
  });
  return found;
}

// Whether a Utah RLE comment holds "display_gamma=1" with a byte after it,
// which switches our reader's gamma table on for the instructions'
// samples; MagickCore reads no gamma from the comment.
inline bool RleDisplayGammaComment(const std::string& b) {
  if ((Byte(b, 10) & 8) == 0) return false;
  const size_t at = RleCommentAt(b);
  if (at + 2 > b.size()) return false;
  const std::string comment = b.substr(at + 2, Le16(b, at));
  const size_t text = comment.find("display_gamma=1");
  return text != std::string::npos && text + 15 < comment.size();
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
  // The window's minimum fields are signed; a reader that takes them as
  // unsigned finds the window inside out.
  if (format == "pcx" && ((Byte(bytes, 5) & 0x80) != 0 || (Byte(bytes, 7) & 0x80) != 0)) {
    classes.push_back("a window left of or above the origin");
  }
  if (format == "rle" && (Byte(bytes, 10) & 4) != 0) classes.push_back("alpha");
  if (format == "rle" && Le16(bytes, 6) == 1 && Le16(bytes, 8) == 1) classes.push_back("one pixel");
  if (format == "sgi" && Be16(bytes, 10) == 4) classes.push_back("four channels");
  if (format == "sgi" && SgiUnreadChannelNotWhole(bytes)) classes.push_back("a channel not read, not whole");
  if (format == "sgi" && Byte(bytes, 2) > 1) classes.push_back("storage 2");
  if (format == "sgi" && SgiRowsPaddedPastTheirPackets(bytes)) {
    classes.push_back("run-length rows padded past their packets");
  }
  if (format == "rle" && RleAlphaLineWithoutTheFlag(bytes)) classes.push_back("alpha line without the flag");
  if (format == "rle" && RleSamplesPastTheFileBytes(bytes)) classes.push_back("255 samples a byte of the file or more");
  if (format == "rle" && RleEndInstructionFirst(bytes)) classes.push_back("the end instruction first");
  if (format == "rle" && RleOddCommentEndNotZero(bytes)) {
    classes.push_back("an odd comment's last byte or filler not 0");
  }
  if (format == "rle" && RleMapExponentWithoutAMap(bytes)) {
    classes.push_back("a colour-map length exponent of 22 or more without a map");
  }
  if (format == "rle" && RleDisplayGammaComment(bytes)) classes.push_back("the display gamma comment");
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
