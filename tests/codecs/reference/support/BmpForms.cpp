// The bitmap and icon forms: header fields, bit fields, colour tables and
// the run-length codes MagickCore (the one reference that reads them) takes
// otherwise than ours.

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <string>
#include <vector>

#include "codecs/common/IcoDirectory.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/codecs/reference/support/DecidedForms.h"
#include "tests/codecs/reference/support/FormFacts.h"
#include "tests/codecs/reference/support/ReferenceMends.h"

using form_facts::Byte;
using form_facts::Le16;
using form_facts::Le32;

namespace {

// What a bitmap's run-length codes (8 bits a pixel, or 4 when `four`)
// hold, followed as our reader decodes them (BmpPixelDecoding.cpp): an
// 8-bit run drops what passes its row's end, a literal or a 4-bit run goes
// on at the next row's start, and the codes end at the end-of-bitmap code
// or past the last row.
struct RunLengthWalk {
  bool runPastARow = false;     // an 8-bit run or literal past its row's end
  bool movedAfterWrap = false;  // an end of line or a move after a 4-bit code past its row's end
  bool endCode = false;         // the end-of-bitmap code reached
  bool endCodeLast = false;     // ... as the file's last two bytes (or but one byte after them)
  bool rowsFilled = false;      // the codes reach the last row's last pixel
  bool indicesHeld = true;      // every pixel written names an entry of the table

  // The codes hold only pixels of the table and come to their end: a
  // reference's verdict on them is on codes our reader reads whole.
  bool Whole() const { return indicesHeld && (endCode || rowsFilled); }
};

// The `size` bytes of codes at `at` of a `width` x `height` picture whose
// colour table holds `colours` entries.
RunLengthWalk WalkRunLengthCodes(const std::string& b, uint64_t at, uint64_t size, int64_t width, int64_t height,
                                 bool four, uint64_t colours) {
  RunLengthWalk walk;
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

// The same codes as MagickCore reads them (tried against it over hundreds
// of files): its pixels carried on past each row's end, a run or literal
// cut at the picture's last pixel, an end of line to the start of the row
// after those it has counted, a move from its own count of rows and
// columns. It stops at the end code, at its last pixel or once its count
// of rows reaches the height, and reads two bytes more.
struct CarriedRunLength {
  bool fullBeforeTheEndCode = false;  // its last pixel, or its count of rows, reached before an end code
  bool readsPastTheFile = false;      // the file ends before the two bytes after where it stops
  // The highest index its picture holds once the codes are read (of a
  // picture of up to kCarriedMostPixels pixels; 0 past them).
  uint32_t highestIndex = 0;
};

constexpr int64_t kCarriedMostPixels = int64_t{1} << 22;

CarriedRunLength WalkCarriedRunLength(const std::string& b, uint64_t at, int64_t width, int64_t height, bool four) {
  CarriedRunLength walk;
  const int64_t pixels = std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
  const uint64_t size = b.size();
  int64_t p = 0;
  int64_t x = 0;
  int64_t y = 0;
  uint64_t i = at;
  // The indices its picture holds, 0 where no code wrote.
  std::vector<uint8_t> picture(pixels <= kCarriedMostPixels ? static_cast<size_t>(pixels) : 0);
  const auto put = [&picture](int64_t at, uint32_t index) {
    if (at >= 0 && static_cast<size_t>(at) < picture.size()) picture[static_cast<size_t>(at)] = static_cast<uint8_t>(index);
  };
  const auto highest = [&picture] {
    uint32_t top = 0;
    for (const uint8_t index : picture) top = std::max<uint32_t>(top, index);
    return top;
  };
  const auto ranOut = [&] {
    walk.readsPastTheFile = true;
    walk.highestIndex = highest();
    return walk;
  };
  while (y < height && p < pixels) {
    if (i + 2 > size) return ranOut();
    const uint32_t count = Byte(b, i);
    const uint32_t value = Byte(b, i + 1);
    i += 2;
    if (count > 0) {
      const int64_t given = std::min<int64_t>(count, pixels - p);
      for (int64_t k = 0; k < given; ++k) put(p + k, four ? (k % 2 == 0 ? value >> 4 : value & 15u) : value);
      p += given;
      x += given;
      continue;
    }
    if (value == 1) {
      walk.readsPastTheFile = i + 2 > size;
      walk.highestIndex = highest();
      return walk;
    }
    if (value == 0) {
      ++y;
      x = 0;
      p = y * width;
    } else if (value == 2) {
      if (i + 2 > size) return ranOut();
      x += Byte(b, i);
      y += Byte(b, i + 1);
      i += 2;
      p = y * width + x;
    } else {
      // A literal, its bytes padded to a word.
      const int64_t given = std::min<int64_t>(value, pixels - p);
      for (int64_t k = 0; k < given; ++k) {
        const uint32_t byte = Byte(b, i + static_cast<uint64_t>(four ? k / 2 : k));
        put(p + k, four ? (k % 2 == 0 ? byte >> 4 : byte & 15u) : byte);
      }
      i += static_cast<uint64_t>(four ? (given + 3) / 4 * 2 : (given + 1) / 2 * 2);
      if (i > size) return ranOut();
      p += given;
      x += given;
    }
  }
  walk.fullBeforeTheEndCode = true;
  walk.readsPastTheFile = i + 2 > size;
  walk.highestIndex = highest();
  return walk;
}

// A bitmap file's header and its run-length codes, read once.
struct BmpFacts {
  const std::string& b;
  uint32_t header = 0;
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint32_t colours = 0;
  // The entries of the colour table our reader takes: those the header
  // gives (all the bits index where it gives none), at most those before
  // the pixels.
  int64_t tableEntries = 0;
  bool runLength = false;  // RLE8 at 8 bits, RLE4 at 4
  RunLengthWalk codes;
  CarriedRunLength carried;

  explicit BmpFacts(const std::string& bytes) : b(bytes) {
    header = Le32(b, 14);
    bits = header == 12 ? Le16(b, 24) : Le16(b, 28);
    compression = header >= 40 ? Le32(b, 30) : 0;
    colours = header >= 40 ? Le32(b, 46) : 0;
    const int64_t beforePixels = (static_cast<int64_t>(Le32(b, 10)) - 14 - header) / 4;
    if (bits <= 8) {
      tableEntries = std::max<int64_t>(0, std::min<int64_t>(colours != 0 ? colours : 1u << bits, beforePixels));
    }
    runLength = (bits == 8 && compression == 1) || (bits == 4 && compression == 2);
    if (runLength) {
      const uint64_t imageSize = Le32(b, 34);
      const int64_t height = std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(b, 22))));
      codes = WalkRunLengthCodes(b, Le32(b, 10), imageSize != 0 ? imageSize : b.size(),
                                 static_cast<int32_t>(Le32(b, 18)), height, bits == 4,
                                 static_cast<uint64_t>(tableEntries));
      carried = WalkCarriedRunLength(b, Le32(b, 10), static_cast<int32_t>(Le32(b, 18)), height, bits == 4);
    }
  }
  // The end code as the file's last two bytes (or but one byte after
  // them), reached before the rows as MagickCore fills them, its runs
  // carried on past a row's end, are full.
  bool EndCodeAtTheFileEndBeforeTheLastRow() const {
    return runLength && codes.indicesHeld && codes.endCodeLast && !carried.fullBeforeTheEndCode;
  }
  uint32_t AlphaMask() const { return Le32(b, 14 + 52); }
  // 32-bit pixels' fourth bytes not all 0, which our reader then takes as
  // alpha (all 0: opaque).
  bool FourthBytesAlpha() const {
    // (The 12-byte header's width and height are of 16 bits.)
    const uint64_t width = header == 12 ? Le16(b, 18) : Le32(b, 18);
    const uint64_t height =
        header == 12 ? Le16(b, 20) : static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(b, 22)))));
    const uint64_t pixels = width * height;
    const uint64_t from = Le32(b, 10);
    for (uint64_t p = 0; p < pixels && from + 4 * p + 3 < b.size(); ++p) {
      if (Byte(b, from + 4 * p + 3) != 0) return true;
    }
    return false;
  }
  // The narrowest colour mask of bit fields (the masks at byte 54 after
  // every header that has them, OS/2's 64-byte one aside); 32 for none.
  size_t NarrowestColourMask() const {
    if ((bits != 16 && bits != 32) || compression != 3 || header < 40 || header == 64) return 32;
    size_t narrowest = 32;
    for (size_t i = 0; i < 3; ++i) {
      const uint32_t mask = Le32(b, 54 + 4 * i);
      if (mask != 0) narrowest = std::min(narrowest, std::bitset<32>(mask).count());
    }
    return narrowest;
  }
};

const FormRow<BmpFacts> kBmpForms[] = {
    // Channels of 5 or 6 bits, widened by a shift (ours) or by repeating
    // their high bits (MagickCore, stb_image); bit fields whose narrowest
    // colour mask is of N bits, likewise (stb_image).
    {"16-bit pixels", [](const BmpFacts& f) { return f.bits == 16 && (f.compression == 0 || f.compression == 3); }},
    {"bit fields, a colour mask of 1 bit", [](const BmpFacts& f) { return f.NarrowestColourMask() == 1; }},
    {"bit fields, a colour mask of 2 bits", [](const BmpFacts& f) { return f.NarrowestColourMask() == 2; }},
    {"bit fields, a colour mask of 3 bits", [](const BmpFacts& f) { return f.NarrowestColourMask() == 3; }},
    {"bit fields, a colour mask of 4 bits", [](const BmpFacts& f) { return f.NarrowestColourMask() == 4; }},
    {"bit fields, a colour mask of 5 bits", [](const BmpFacts& f) { return f.NarrowestColourMask() == 5; }},
    {"bit fields, a colour mask of 6 bits", [](const BmpFacts& f) { return f.NarrowestColourMask() == 6; }},
    // Headers a reference reads otherwise: the 12-byte one's colour table
    // (stb_image), the 64-byte one's palette, the 52-byte one's masks
    // (MagickCore).
    {"a colour table after the 12-byte header", [](const BmpFacts& f) { return f.header == 12 && f.bits <= 8; }},
    {"a palette after the 64-byte header",
     [](const BmpFacts& f) { return f.header == 64 && (f.bits == 1 || f.bits == 4 || f.bits == 8); }},
    {"bit fields after the 52-byte header", [](const BmpFacts& f) { return f.header == 52 && f.compression == 3; }},
    // Alpha ours takes otherwise: a 1-bit alpha mask beside 16-bit bit
    // fields, one of under 8 bits beside 32-bit ones, the fourth bytes of
    // 32-bit pixels after a header other than the 40-byte one.
    {"a 1-bit alpha mask beside 16-bit bit fields",
     [](const BmpFacts& f) {
       return f.bits == 16 && f.compression == 3 && f.header >= 56 && f.header != 64 && f.AlphaMask() != 0;
     }},
    {"an alpha mask of under 8 bits beside 32-bit bit fields",
     [](const BmpFacts& f) {
       return f.bits == 32 && f.compression == 3 && f.header >= 56 && f.header != 64 && f.AlphaMask() != 0 &&
              std::bitset<32>(f.AlphaMask()).count() < 8;
     }},
    {"an alpha mask beside 16-bit pixels without bit fields",
     [](const BmpFacts& f) {
       return f.bits == 16 && f.compression == 0 && (f.header == 108 || f.header == 124) && f.AlphaMask() != 0;
     }},
    {"32-bit pixels without bit fields after a header other than the 40-byte one",
     [](const BmpFacts& f) { return f.bits == 32 && f.compression == 0 && f.header != 40 && f.FourthBytesAlpha(); }},
    // Fields that say nothing of the pixels, which MagickCore refuses: a
    // colour count past the entries the bits index, the pixel data or (at 16
    // bits and more) the file; the file's size past the file.
    {"a colour count past the entries, the pixels or the file",
     [](const BmpFacts& f) {
       const int64_t beforePixels = (static_cast<int64_t>(Le32(f.b, 10)) - 14 - f.header) / 4;
       if (f.header < 40) return false;
       if (f.bits >= 16) return uint64_t{f.colours} * 4 > f.b.size();
       const int64_t given = std::min<int64_t>(f.colours != 0 ? f.colours : 1u << f.bits, 1u << f.bits);
       return f.colours > (1u << f.bits) || (beforePixels > 0 && given > beforePixels);
     }},
    {"a file size past the file", [](const BmpFacts& f) { return Le32(f.b, 2) > f.b.size(); }},
    // Run-length codes: none read by stb_image; MagickCore's readings of
    // codes of pixels of the table that come to their end, and the two bytes
    // it reads after them (WalkCarriedRunLength).
    {"run-length codes", [](const BmpFacts& f) { return f.compression == 1 || f.compression == 2; }},
    {"RLE8 runs or literals past their row's end",
     [](const BmpFacts& f) { return f.runLength && f.bits == 8 && f.codes.Whole() && f.codes.runPastARow; }},
    // ... carrying into its picture an index past its colour count (the
    // count it is given, mended to the entries before the pixels where the
    // header's lies past them, or every index of the bits), which it calls
    // an invalid colormap index; ours drops what passes a row's end.
    {"RLE8 runs past their row's end, MagickCore carrying an index past the colour count into its picture",
     [](const BmpFacts& f) {
       if (!f.runLength || f.bits != 8) return false;
       const uint32_t given = BmpColourCountTaken(f.b);
       const uint32_t magickColours = given != 0 ? given : 256;
       return f.codes.Whole() && f.codes.runPastARow && f.carried.highestIndex >= magickColours;
     }},
    {"RLE4, an end of line or a move after a code past its row's end",
     [](const BmpFacts& f) { return f.runLength && f.bits == 4 && f.codes.Whole() && f.codes.movedAfterWrap; }},
    {"run-length codes that fill the rows without the end code",
     [](const BmpFacts& f) {
       return f.runLength && f.codes.indicesHeld && f.codes.rowsFilled && !f.codes.endCode &&
              f.carried.readsPastTheFile;
     }},
    {"run-length codes ending before the last row at the file's end",
     [](const BmpFacts& f) { return f.EndCodeAtTheFileEndBeforeTheLastRow(); }},
    {"top-down run-length codes ending before the last row at the file's end",
     [](const BmpFacts& f) { return f.EndCodeAtTheFileEndBeforeTheLastRow() && static_cast<int32_t>(Le32(f.b, 22)) < 0; }},
};

// An icon's directory and the bitmaps of its entries, read once.
struct IcoFacts {
  const std::string& b;
  uint32_t count = 0;
  int32_t shown = -1;
  form_facts::IcoBitmapEntry shownBitmap;
  uint64_t shownAt = 0;
  // Each whole bitmap entry (of the first ten): its layout and where it
  // lies. An entry the file cuts short (or whose codes end early or name no
  // colour of the table) is judged as damaged, whatever its form.
  std::vector<std::pair<uint64_t, form_facts::IcoBitmapEntry>> whole;

  explicit IcoFacts(const std::string& bytes) : b(bytes) {
    count = Le16(b, 4);
    shown = form_facts::IcoShownEntry(b);
    if (shown >= 0) {
      shownBitmap = form_facts::IcoBitmapAt(b, 6 + 16 * static_cast<size_t>(shown));
      shownAt = shownBitmap.at;
    }
    for (uint32_t e = 0; e < count && e < 10; ++e) {
      const form_facts::IcoBitmapEntry bitmap = form_facts::IcoBitmapAt(b, 6 + 16 * e);
      if (Byte(b, bitmap.at) != 0x89 && Whole(bitmap)) whole.emplace_back(bitmap.at, bitmap);
    }
  }
  // Whether our reader takes the bitmap entry `e` whole by its bytes: all
  // of it within the file, and every pixel of its stored rows or of its
  // run-length codes (complete) naming an entry of its colour table.
  bool Whole(const form_facts::IcoBitmapEntry& e) const {
    if (e.end > b.size()) return false;
    if (e.RunLength()) return WalkRunLengthCodes(b, e.codesAt, e.codesSize, e.width, e.rows, e.bits == 4, e.colours).Whole();
    const bool indexed = e.bits == 1 || e.bits == 2 || e.bits == 4 || e.bits == 8;
    return !indexed || e.colours >= (uint64_t{1} << e.bits) || StoredIndicesHeld(e);
  }
  // Whether every pixel of the stored rows of `e` (of 1, 2, 4 or 8 bits, its
  // table shorter than its bits index) names an entry of its table.
  bool StoredIndicesHeld(const form_facts::IcoBitmapEntry& e) const {
    const uint64_t stride = static_cast<uint64_t>((e.bits * e.width + 31) / 32 * 4);
    for (int64_t row = 0; row < e.rows; ++row) {
      for (int64_t x = 0; x < e.width; ++x) {
        const uint64_t bit = static_cast<uint64_t>(x) * e.bits;
        const uint32_t byte = Byte(b, static_cast<size_t>(e.codesAt + stride * static_cast<uint64_t>(row) + bit / 8));
        const uint32_t index = byte >> (8 - e.bits - bit % 8) & ((1u << e.bits) - 1);
        if (index >= e.colours) return false;
      }
    }
    return true;
  }
  bool ShownIsBitmap() const { return shown >= 0 && Byte(b, static_cast<size_t>(shownAt)) != 0x89; }
  // The entry shown a whole 16-bit bitmap of stored rows whose header gives
  // a colour count.
  bool SixteenBitsBesideAColourCount() const {
    const form_facts::IcoBitmapEntry& e = shownBitmap;
    return ShownIsBitmap() && e.bits == 16 && Le32(b, shownAt + 32) != 0 && (e.compression == 0 || e.compression == 3) &&
           Whole(e);
  }
  // The size the directory gives the entry shown.
  uint64_t ShownSize() const { return Le32(b, 6 + 16 * static_cast<size_t>(shown) + 8); }
  template <typename Test>
  bool AnyWhole(Test test) const {
    return std::any_of(whole.begin(), whole.end(), [&](const auto& entry) { return test(entry.first, entry.second); });
  }
};

const FormRow<IcoFacts> kIcoForms[] = {
    {"an OS/2 bitmap array", [](const IcoFacts& f) { return f.b.compare(0, 2, "BA") == 0; }},
    // Ours reads the entry it shows alone, by its bitmap's header;
    // MagickCore reads every entry, each by the directory's size.
    {"several entries or a directory size other than the bitmap's",
     [](const IcoFacts& f) {
       if (f.count > 1) return true;
       if (!f.ShownIsBitmap()) return false;
       const size_t entry = 6 + 16 * static_cast<size_t>(f.shown);
       const uint32_t width = Byte(f.b, entry) == 0 ? 256 : Byte(f.b, entry);
       const uint32_t height = Byte(f.b, entry + 1) == 0 ? 256 : Byte(f.b, entry + 1);
       return width != f.shownBitmap.width || height != f.shownBitmap.rows;
     }},
    // The entry shown: its size in the directory larger than the whole
    // file, its bitmap (a header of any length, stored rows under a colour
    // table of any count, or run-length codes) within it, every pixel
    // naming an entry of its table; a PNG picture whose size
    // runs past the file, which MagickCore is given to the file's end and
    // judges itself.
    {"an entry's size larger than the file, its bitmap within it",
     [](const IcoFacts& f) {
       if (!f.ShownIsBitmap() || f.ShownSize() <= f.b.size()) return false;
       const form_facts::IcoBitmapEntry& e = f.shownBitmap;
       const bool form = e.compression == 0 || e.RunLength();
       return form && e.width <= 256 && e.rows <= 256 && e.bits >= 1 && e.bits <= 32 && f.Whole(f.shownBitmap);
     }},
    // A PNG entry is read by its chunks: a size the directory gives past the
    // file, or one that ends before the chunks, says nothing of it.
    {"a PNG entry of a size past the file or short of its chunks",
     [](const IcoFacts& f) {
       if (f.shown < 0 || f.ShownIsBitmap() || f.shownAt >= f.b.size()) return false;
       return f.shownAt + f.ShownSize() > f.b.size() ||
              f.shownAt + f.ShownSize() < form_facts::PngChunksEnd(f.b, f.shownAt);
     }},
    // The entry shown a PNG picture of a chunk that claims more than the file
    // holds (MagickCore's PNG coder asks for all of it).
    {"a PNG entry of a chunk past the file",
     [](const IcoFacts& f) {
       return f.shown >= 0 && !f.ShownIsBitmap() && form_facts::PngChunkPastTheFile(f.b, f.shownAt);
     }},
    {"a bitmap of more than 256 pixels a side",
     [](const IcoFacts& f) { return f.ShownIsBitmap() && (f.shownBitmap.width > 256 || f.shownBitmap.rows > 256); }},
    {"16-bit colours beside a colour count",
     [](const IcoFacts& f) { return f.SixteenBitsBesideAColourCount(); }},
    // ... of more than 256 colours, or one a pixel reaches as MagickCore
    // reads the pixels: two bytes each, after a table of the count's
    // entries from byte 40 of the header, in rows of half the header's
    // height.
    {"16-bit colours beside a colour count above 256 or one of them reaches",
     [](const IcoFacts& f) {
       if (!f.SixteenBitsBesideAColourCount()) return false;
       const uint64_t count = Le32(f.b, f.shownAt + 32);
       if (count > 256) return true;
       const uint64_t width = static_cast<uint64_t>(std::max<int64_t>(f.shownBitmap.width, 0));
       const uint64_t stride = (16 * width + 31) / 32 * 4;
       const uint64_t pixels = f.shownAt + 40 + 4 * count;
       for (uint64_t row = 0; row < Le32(f.b, f.shownAt + 8) / 2; ++row) {
         for (uint64_t x = 0; x < width; ++x) {
           if (Le16(f.b, static_cast<size_t>(pixels + stride * row + 2 * x)) >= count) return true;
         }
       }
       return false;
     }},
    // Whole bitmap entries of a form MagickCore reads otherwise: run-length
    // codes, which it reads as stored rows of half the header's height, and
    // their AND mask after them; of the entry shown (the one it is given),
    // such rows and mask past the file's end.
    {"a run-length entry",
     [](const IcoFacts& f) { return f.AnyWhole([](uint64_t, const auto& e) { return e.compression == 1 || e.compression == 2; }); }},
    {"a run-length entry shown whose codes, read as stored rows, and mask pass the file's end",
     [](const IcoFacts& f) {
       const form_facts::IcoBitmapEntry& e = f.shownBitmap;
       if (!f.ShownIsBitmap() || !e.RunLength() || !f.Whole(e) || e.width <= 0) return false;
       const uint64_t width = static_cast<uint64_t>(e.width);
       const uint64_t rows = Le32(f.b, f.shownAt + 8) / 2;
       return e.codesAt + ((e.bits * width + 31) / 32 * 4 + (width + 31) / 32 * 4) * rows > f.b.size();
     }},
    // ... such rows, as far as the file holds them, holding a pixel at or
    // past a colour count the header gives below the depth's own (each
    // byte, or half byte, an index into the table from byte 40 of the
    // header), which MagickCore calls an invalid colormap index.
    {"a run-length entry shown whose codes, read as stored rows, name an index past its colour count",
     [](const IcoFacts& f) {
       const form_facts::IcoBitmapEntry& e = f.shownBitmap;
       if (!f.ShownIsBitmap() || !e.RunLength() || !f.Whole(e) || e.width <= 0) return false;
       const uint64_t count = Le32(f.b, f.shownAt + 32);
       if (count == 0 || count >= (uint64_t{1} << e.bits)) return false;
       const uint64_t width = static_cast<uint64_t>(e.width);
       const uint64_t stride = (e.bits * width + 31) / 32 * 4;
       const uint64_t pixels = f.shownAt + 40 + 4 * count;
       for (uint64_t row = 0; row < Le32(f.b, f.shownAt + 8) / 2; ++row) {
         for (uint64_t x = 0; x < width; ++x) {
           const uint64_t at = pixels + stride * row + x * e.bits / 8;
           if (at >= f.b.size()) return false;
           const uint32_t byte = Byte(f.b, static_cast<size_t>(at));
           const uint32_t index = e.bits == 8 ? byte : x % 2 == 0 ? byte >> 4 : byte & 15;
           if (index >= count) return true;
         }
       }
       return false;
     }},
    {"a colour table past 256 entries",
     [](const IcoFacts& f) {
       return f.AnyWhole([&f](uint64_t at, const auto& e) { return e.bits <= 8 && Le32(f.b, at + 32) > 256; });
     }},
    // The entry shown a 16-bit bitmap without a colour count, which
    // MagickCore calls short (beside a count it takes the pixels as indices,
    // and a 16-bit entry not shown it is not given).
    {"a 16-bit entry shown without a colour count",
     [](const IcoFacts& f) {
       return f.ShownIsBitmap() && f.shownBitmap.bits == 16 && Le32(f.b, f.shownAt + 32) == 0 && f.Whole(f.shownBitmap);
     }},
    {"a 32-bit entry of bit fields after a 40-byte header",
     [](const IcoFacts& f) {
       return f.AnyWhole([](uint64_t, const auto& e) { return e.bits == 32 && e.compression == 3 && e.header == 40; });
     }},
    {"a header longer than 40 bytes",
     [](const IcoFacts& f) { return f.AnyWhole([](uint64_t, const auto& e) { return e.header != 40; }); }},
    // A header height our reader counts as the rows alone (the directory's
    // height, or the width where the directory's width is another),
    // which MagickCore halves.
    {"a height not doubled",
     [](const IcoFacts& f) {
       return f.AnyWhole([&f](uint64_t at, const auto& e) {
         return e.rows != 0 && e.rows == std::llabs(int64_t{static_cast<int32_t>(Le32(f.b, at + 8))});
       });
     }},
    // The entry shown a PNG picture whose chunks after its image data hold
    // one of an unknown type marked critical (its first letter upper-case),
    // which ours (and MagickCore's PNG coder) passes over.
    {"a PNG entry of an unknown critical chunk after its image data",
     [](const IcoFacts& f) {
       if (f.shown < 0 || Byte(f.b, static_cast<size_t>(f.shownAt)) != 0x89) return false;
       bool afterData = false;
       for (uint64_t at = f.shownAt + 8; at + 8 <= f.b.size();) {
         const std::string type = f.b.substr(static_cast<size_t>(at + 4), 4);
         if (type == "IEND") return false;
         if (type == "IDAT") afterData = true;
         if (afterData && type != "IDAT" && type[0] >= 'A' && type[0] <= 'Z') return true;
         at += 12 + uint64_t{form_facts::Be32(f.b, static_cast<size_t>(at))};
       }
       return false;
     }},
};

}  // namespace

namespace form_facts {

// The directory entry at `at` as the reader reads it.
IcoDirectoryEntry IcoEntryAt(const std::string& b, size_t at) {
  std::string entry = at + 16 <= b.size() ? b.substr(at, 16) : std::string(16, '\0');
  ZcMemoryStream stream(entry.data(), 16, false);
  stream.SetLittleEndian(true);
  return ReadIcoDirectoryEntry(stream);
}

int32_t IcoShownEntry(const std::string& b) {
  const uint32_t count = Le16(b, 4);
  int32_t shown = -1;
  IcoDirectoryEntry best;
  for (uint32_t e = 0; e < count && 6 + 16 * (e + 1) <= b.size(); ++e) {
    const IcoDirectoryEntry entry = IcoEntryAt(b, 6 + 16 * e);
    if (shown < 0 || IcoEntryIsBetter(entry, best)) {
      best = entry;
      shown = static_cast<int32_t>(e);
    }
  }
  return shown;
}

IcoBitmapEntry IcoBitmapAt(const std::string& b, size_t entryAt) {
  IcoBitmapEntry e;
  const IcoDirectoryEntry entry = IcoEntryAt(b, entryAt);
  const uint64_t at = entry.imageOffset;
  e.at = at;
  e.header = Le32(b, at);
  e.width = static_cast<int32_t>(Le32(b, at + 4));
  // The rows as the reader counts them, by the directory's height.
  e.rows = IcoBitmapRows(e.width, static_cast<int32_t>(Le32(b, at + 8)), entry);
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

}  // namespace form_facts

std::vector<std::string> BmpFormNames() { return FormNamesOf(kBmpForms); }
std::vector<std::string> BmpForms(const std::string& bytes) { return FormsFallenIn(kBmpForms, BmpFacts(bytes)); }
std::vector<std::string> IcoFormNames() { return FormNamesOf(kIcoForms); }
std::vector<std::string> IcoForms(const std::string& bytes) { return FormsFallenIn(kIcoForms, IcoFacts(bytes)); }
