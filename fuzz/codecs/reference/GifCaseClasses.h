#pragma once
// The decided forms of a GIF, told by its bytes (FuzzCaseClasses.h holds the
// other formats' and says what a form is): its blocks walked as our reader
// walks them, its codes followed string by string, and what a reference
// reads otherwise among its blocks.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/codecs/common/FuzzPictureClaims.h"

namespace fuzz_classes {

using fuzz_bytes::Byte;
using fuzz_bytes::Le16;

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
// followed, not the strings, and of each string whether it holds an index
// past the image's colour table of `tableCount` entries other than the
// `transparent` one (-1: none), among the image's first `pixels`; where
// `placeTransparent`, the strings too, for which of those pixels hold the
// transparent index.
struct GifCodesWalk {
  uint64_t given = 0;    // pixels
  bool illegal = false;  // stopped at a code no decoder can take
  bool clearFirst = false;  // the first code is a clear code
  bool pastTable = false;   // an index past the colour table among the image's pixels
  bool transparentPixel = false;  // the transparent index among them
  // Where the sub-block after the one that holds the last pixel's code
  // starts (its length byte), and where the data's terminator lies; both
  // 0 when the codes do not reach the last pixel.
  size_t afterLastPixel = 0;
  size_t terminator = 0;
  // Of the pixels given (up to the image's), whether each holds the
  // transparent index; empty unless asked.
  std::vector<uint8_t> transparentAt;
};

inline GifCodesWalk WalkGifCodes(const std::string& b, size_t at, uint32_t codeSize, uint32_t tableCount,
                                 int32_t transparent, uint64_t pixels, bool placeTransparent = false) {
  GifCodesWalk walk;
  if (codeSize < 1 || codeSize > 11) return walk;
  std::string data;
  std::vector<size_t> blockEnds;  // in the data, and in the file
  std::vector<size_t> blockNext;
  while (at < b.size() && Byte(b, at) != 0) {
    data.append(b, at + 1, Byte(b, at));
    at += Byte(b, at) + 1u;
    blockEnds.push_back(data.size());
    blockNext.push_back(at);
  }
  const size_t terminator = at;
  const uint32_t clear = 1u << codeSize;
  std::vector<uint32_t> length(4096, 1);  // of each entry's string
  std::vector<uint32_t> first(4096);       // ... its first index
  std::vector<uint8_t> beyond(4096);       // ... whether it holds an index past the table
  std::vector<uint8_t> clearPixel(4096);   // ... whether it holds the transparent index
  std::vector<uint32_t> prefix;            // ... the entry it extends (where placeTransparent)
  std::vector<uint32_t> last;              // ... its last index
  std::vector<uint32_t> indices;           // a string's, last first
  if (placeTransparent) {
    prefix.resize(4096);
    last.resize(4096);
    for (uint32_t c = 0; c < clear; ++c) last[c] = c;
  }
  const auto literalBeyond = [&](uint32_t index) {
    return index >= tableCount && static_cast<int32_t>(index) != transparent;
  };
  for (uint32_t c = 0; c < clear; ++c) {
    first[c] = c;
    beyond[c] = literalBeyond(c) ? 1 : 0;
    clearPixel[c] = static_cast<int32_t>(c) == transparent ? 1 : 0;
  }
  uint32_t width = codeSize + 1;
  uint32_t next = clear + 2;
  bool startOfTable = true;  // the code after a clear code: a literal, making no entry
  uint32_t previous = 0;
  for (uint64_t bit = 0; bit + width <= 8 * data.size();) {
    uint32_t code = 0;
    for (uint32_t i = 0; i < width; ++i, ++bit) code |= ((Byte(data, bit / 8) >> (bit % 8)) & 1u) << i;
    if (bit == width) walk.clearFirst = code == clear;
    if (code == clear) {
      width = codeSize + 1;
      next = clear + 2;
      startOfTable = true;
      continue;
    }
    if (code == clear + 1) return walk;
    uint32_t current = 0;
    uint32_t currentFirst = 0;  // the string's first index
    bool currentBeyond = false;
    bool currentClear = false;
    if (startOfTable) {
      if (code > clear) {
        walk.illegal = true;
        return walk;
      }
      current = 1;
      currentFirst = code;
      currentBeyond = beyond[code] != 0;
      currentClear = clearPixel[code] != 0;
    } else if (code < next) {
      current = length[code];
      currentFirst = first[code];
      currentBeyond = beyond[code] != 0;
      currentClear = clearPixel[code] != 0;
    } else if (code == next && next < 4096) {
      current = length[previous] + 1;
      currentFirst = first[previous];
      currentBeyond = beyond[previous] != 0 || literalBeyond(first[previous]);
      currentClear = clearPixel[previous] != 0 || static_cast<int32_t>(first[previous]) == transparent;
    } else {
      walk.illegal = true;
      return walk;
    }
    if (placeTransparent && walk.given < pixels) {
      indices.clear();
      uint32_t entry = code;
      if (!startOfTable && code == next) {  // the previous string and its own first index
        indices.push_back(first[previous]);
        entry = previous;
      }
      for (; entry > clear; entry = prefix[entry]) indices.push_back(last[entry]);
      indices.push_back(entry);
      for (auto i = indices.rbegin(); i != indices.rend() && walk.transparentAt.size() < pixels; ++i) {
        walk.transparentAt.push_back(static_cast<int32_t>(*i) == transparent ? 1 : 0);
      }
    }
    if (!startOfTable && next < 4096) {
      if (placeTransparent) {
        prefix[next] = previous;
        last[next] = currentFirst;
      }
      length[next] = length[previous] + 1;
      first[next] = first[previous];
      beyond[next] = beyond[previous] != 0 || literalBeyond(currentFirst) ? 1 : 0;
      clearPixel[next] = clearPixel[previous] != 0 || static_cast<int32_t>(currentFirst) == transparent ? 1 : 0;
      ++next;
    }
    // The codes widen once the next free entry needs another bit: at a
    // minimum code size of 1 already after the first literal, which makes
    // no entry (its first free entry, 4, is past the 2-bit codes).
    if (next == 1u << width && width < 12) ++width;
    if (currentBeyond && walk.given < pixels) walk.pastTable = true;
    if (currentClear && walk.given < pixels) walk.transparentPixel = true;
    if (walk.given < pixels && walk.given + current >= pixels) {
      const size_t block = static_cast<size_t>(
          std::upper_bound(blockEnds.begin(), blockEnds.end(), (bit - 1) / 8) - blockEnds.begin());
      walk.afterLastPixel = block < blockNext.size() ? blockNext[block] : terminator;
      walk.terminator = terminator;
    }
    walk.given += current;
    previous = code;
    startOfTable = false;
  }
  return walk;
}

// The GIF's blocks, walked as our reader walks them (a byte that starts no
// block is passed over): images past the screen or of no pixels, a screen
// the images (or the first) leave uncovered, disposal methods before a later
// image over a picture drawn before or after another disposal, LZW minimum
// code sizes, codes past the last pixel that no
// decoder can take, transparent indices past the colour table, stray
// bytes, controls of other sub-blocks than one of 4 bytes or overridden
// by another before the same image, images without a control after a
// control's disposal, extensions labelled as images, application
// extensions of no data.
inline void GifClasses(const std::string& b, std::vector<std::string>& classes) {
  const auto add = [&classes](const std::string& name) {
    if (std::find(classes.begin(), classes.end(), name) == classes.end()) classes.push_back(name);
  };
  // Ours refuses a version other than 87a and 89a, and the codec choice
  // goes on to the other readers: a FLIC's magic at byte 4 makes the bytes
  // a FLIC file.
  const std::string version = b.substr(std::min<size_t>(b.size(), 3), 3);
  if (version != "87a" && version != "89a" && (Le16(b, 4) == 0xAF11 || Le16(b, 4) == 0xAF12)) {
    add("a FLIC file under the GIF signature");
  }
  const uint32_t screenWidth = Le16(b, 6);
  const uint32_t screenHeight = Le16(b, 8);
  const uint32_t globalCount = Byte(b, 10) & 0x80 ? 2u << (Byte(b, 10) & 7) : 0;
  std::vector<std::array<uint32_t, 4>> rects;
  // ... and those of the images none of whose pixels is transparent.
  std::vector<std::array<uint32_t, 4>> opaqueRects;
  bool firstTransparent = false;  // the first image with pixels has transparent ones
  // ... asks for the picture before it back (disposal 3) and has no
  // transparent colour.
  bool firstRestoredOpaque = false;
  // Which pixels of ours' canvas (the screen grown to hold every image of
  // pixels) an image drew: each image's pixels but its transparent ones,
  // its disposal applied before the next image (2 clears its rectangle, 3
  // puts back what was under it). Not followed on a screen of more than
  // 2^24 pixels.
  uint32_t grownWidth = screenWidth;
  uint32_t grownHeight = screenHeight;
  fuzz_bytes::ForEachGifBlock(b, [&](const fuzz_bytes::GifBlock& block) {
    if (block.kind != fuzz_bytes::GifBlock::Kind::kImage || Le16(b, block.start + 5) == 0 ||
        Le16(b, block.start + 7) == 0) {
      return;
    }
    grownWidth = std::max(grownWidth, Le16(b, block.start + 1) + Le16(b, block.start + 5));
    grownHeight = std::max(grownHeight, Le16(b, block.start + 3) + Le16(b, block.start + 7));
  });
  const bool drawing = uint64_t{grownWidth} * grownHeight <= (uint64_t{1} << 24);
  std::vector<uint8_t> drawn(drawing ? size_t{grownWidth} * grownHeight : 0);
  std::vector<uint8_t> under;  // the last image's rectangle of `drawn` before it, where it asks for it back
  int32_t images = 0;  // of pixels, or of none after one of pixels, so far
  // The last of them: its rectangle, its disposal, whether it was drawn over
  // pixels an image drew before it; and the disposal of the one before it.
  std::array<uint32_t, 4> lastRect = {};
  uint32_t lastDisposal = 0;
  bool lastOverDrawn = false;
  uint32_t disposalBeforeLast = 0;
  uint32_t width = screenWidth;
  uint32_t height = screenHeight;
  int32_t transparent = -1;
  uint32_t disposal = 0;
  // MagickCore keeps a control's disposal until the next control, and
  // whether the image has a control of its own.
  uint32_t carriedDisposal = 0;
  bool ownControl = false;
  // stb_image keeps a control's transparent colour until the next control.
  int32_t carriedTransparent = -1;
  // A control before this image, overridden by a later one before it, asks
  // for a transparent colour (MagickCore keeps it where the later one asks
  // for none).
  bool overriddenTransparent = false;
  bool controlTransparent = false;  // ... the latest control does
  // An image whose codes end before its last pixel, or that ours calls
  // damaged otherwise.
  bool imageDamaged = false;
  using fuzz_bytes::GifBlock;
  const bool trailer = fuzz_bytes::ForEachGifBlock(b, [&](const GifBlock& block) {
    const size_t at = block.start;
    if (block.kind == GifBlock::Kind::kStray) {
      add("a stray byte before the image");
      return;
    }
    if (block.kind == GifBlock::Kind::kExtension) {
      if (at + 2 < b.size() && Byte(b, at + 2) == 0) add("an extension of no data");
      // MagickCore reads on past the terminator of an application
      // extension of no data, taking the blocks behind for its data.
      if (at + 2 < b.size() && Byte(b, at + 1) == 0xFF && Byte(b, at + 2) == 0) {
        add("an application extension of no data");
      }
      // MagickCore takes the label for the block's first byte once it has
      // passed the sub-blocks, and reads an image from the bytes behind an
      // extension whose label is an image's.
      if (Byte(b, at + 1) == 0x2C) add("an extension labelled as an image");
      // The control nearest the image is its own; ours takes one of the
      // format's 4 bytes only.
      if (Byte(b, at + 1) == 0xF9) {
        disposal = 0;
        transparent = -1;
        ownControl = true;
        carriedDisposal = (Byte(b, at + 3) >> 2) & 7;
        carriedTransparent = Byte(b, at + 3) & 1 ? static_cast<int32_t>(Byte(b, at + 6)) : -1;
        overriddenTransparent = overriddenTransparent || controlTransparent;
        controlTransparent = false;
      }
      // MagickCore takes a control's fields from the last sub-block of its
      // data, of any size.
      if (Byte(b, at + 1) == 0xF9 && (Byte(b, at + 2) != 4 || Byte(b, at + 7) != 0)) {
        add("a control block of other sub-blocks than one of 4 bytes");
      }
      // stb_image passes over the first sub-block of a control of another
      // size than 4 and takes the byte after it for the next block's first.
      if (Byte(b, at + 1) == 0xF9 && Byte(b, at + 2) != 4 && Byte(b, at + 2) != 0) {
        add("a control block whose first sub-block is not of 4 bytes");
      }
      if (Byte(b, at + 1) == 0xF9 && Byte(b, at + 2) == 4) {
        const uint32_t flags = Byte(b, at + 3);
        disposal = (flags >> 2) & 7;
        transparent = flags & 1 ? static_cast<int32_t>(Byte(b, at + 6)) : -1;
        controlTransparent = (flags & 1) != 0;
      }
      return;
    }
    const uint32_t left = Le16(b, at + 1);
    const uint32_t top = Le16(b, at + 3);
    const uint32_t w = Le16(b, at + 5);
    const uint32_t h = Le16(b, at + 7);
    const uint32_t flags = Byte(b, at + 9);
    const uint32_t count = flags & 0x80 ? 2u << (flags & 7) : globalCount;
    const uint32_t codeSize = Byte(b, block.codeSize);
    if (codeSize == 1 || (codeSize >= 9 && codeSize <= 11)) add("LZW minimum code size " + std::to_string(codeSize));
    // The form the field walk makes twice: behind a string that reaches
    // past the last pixel, and right after a string that ends on it.
    const uint64_t pixels = uint64_t{w} * h;
    const GifCodesWalk codes = WalkGifCodes(b, block.codeSize + 1, codeSize, count, transparent, pixels, drawing);
    // Ours gives no picture of an image of no pixels before any of pixels.
    if (pixels > 0 || images > 0) {
      const std::array<uint32_t, 4> rect = {left, top, w == 0 ? left : left + w, h == 0 ? top : top + h};
      // Calls visit(index in `drawn`, count of pixels visited before) for
      // each pixel of the rectangle `r` (which the grown screen holds).
      const auto forRect = [&](const std::array<uint32_t, 4>& r, auto visit) {
        size_t k = 0;
        for (uint32_t y = r[1]; y < r[3] && y < grownHeight; ++y) {
          for (uint32_t x = r[0]; x < r[2] && x < grownWidth; ++x) visit(size_t{y} * grownWidth + x, k++);
        }
      };
      if (images > 0) {
        // stb_image restores a disposal to the background as one to the
        // picture before, and brings back for a disposal to the picture
        // before the one shown before the image before it was disposed of.
        if (lastDisposal == 2 && lastOverDrawn) add("disposal 2 over a picture drawn before");
        if (lastDisposal == 3 && (disposalBeforeLast == 2 || disposalBeforeLast == 3)) {
          add("disposal 3 after another image's disposal");
        }
        if (drawing && lastDisposal == 2) forRect(lastRect, [&](size_t p, size_t) { drawn[p] = 0; });
        if (drawing && lastDisposal == 3) forRect(lastRect, [&](size_t p, size_t k) { drawn[p] = under[k]; });
      }
      // Without the canvas followed, any image after the first may lie over
      // pixels drawn before.
      bool overDrawn = !drawing && images > 0;
      if (drawing) forRect(rect, [&](size_t p, size_t) { overDrawn = overDrawn || drawn[p] != 0; });
      if (drawing && disposal == 3) {
        under.clear();
        forRect(rect, [&](size_t p, size_t) { under.push_back(drawn[p]); });
      }
      if (drawing) {
        // Interlaced rows come in four passes.
        std::vector<uint32_t> rows;
        for (const auto& pass : {std::array<uint32_t, 2>{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
          for (uint32_t y = (flags & 0x40) ? pass[0] : 0; y < h; y += (flags & 0x40) ? pass[1] : 1) rows.push_back(y);
          if ((flags & 0x40) == 0) break;
        }
        for (size_t p = 0; p < codes.transparentAt.size(); ++p) {
          if (codes.transparentAt[p] == 0) drawn[size_t{top + rows[p / w]} * grownWidth + left + p % w] = 1;
        }
      }
      disposalBeforeLast = lastDisposal;
      lastDisposal = disposal;
      lastRect = rect;
      lastOverDrawn = overDrawn;
      ++images;
    }
    // Ours stops at a minimum code size no decoder takes (of an image of no
    // pixels too), and calls an index past the colour table damage.
    if (codes.given < pixels || codeSize < 1 || codeSize > 11 || codes.pastTable) imageDamaged = true;
    // The format asks encoders for a clear code first; decoders start from
    // a fresh table without it.
    if (codes.given > 0 && !codes.clearFirst) add("codes that start without a clear code");
    if (codes.illegal && codes.given >= pixels) {
      add("an illegal LZW code after the last pixel");
      add("an illegal LZW code right after the last pixel");
    }
    // MagickCore goes on from the sub-block after the one of the last
    // pixel as from the next block: a block's first byte there starts one
    // to it (an image, an extension, the trailer).
    for (size_t p = codes.afterLastPixel; p != 0 && p < codes.terminator; ++p) {
      if (Byte(b, p) == 0x21 || Byte(b, p) == 0x2C || Byte(b, p) == 0x3B) {
        add("a block's first byte in the sub-blocks after the last pixel's");
        break;
      }
    }
    if (transparent >= 0 && static_cast<uint32_t>(transparent) >= count) {
      add("a transparent index past the table in the image");
    }
    if (overriddenTransparent && !controlTransparent) add("a control's transparent colour overridden by one without");
    // An image reaching past the screen, with pixels or without (its
    // rectangle is what stb_image judges).
    if (left + w > screenWidth) add("an image past the screen's right edge");
    if (top + h > screenHeight) add("an image across the screen's bottom edge");
    if (w == 0 || h == 0) {
      add("an image of no pixels");
    } else {
      width = std::max(width, left + w);
      height = std::max(height, top + h);
      const std::array<uint32_t, 4> rect = {left, top, left + w, top + h};
      if (rects.empty()) firstTransparent = codes.transparentPixel;
      if (rects.empty()) firstRestoredOpaque = disposal == 3 && transparent < 0;
      if (rects.size() < 32) rects.push_back(rect);
      if (opaqueRects.size() < 32 && !codes.transparentPixel) opaqueRects.push_back(rect);
    }
    if (!ownControl && (carriedDisposal == 2 || carriedDisposal == 3)) {
      add("an image without a control after a control's disposal");
    }
    if (!ownControl && carriedTransparent >= 0 &&
        WalkGifCodes(b, block.codeSize + 1, codeSize, count, carriedTransparent, pixels).transparentPixel) {
      add("an image without a control over pixels of an earlier control's transparent colour");
    }
    ownControl = false;
    overriddenTransparent = false;
    controlTransparent = false;
    if (disposal >= 4) add("disposal " + std::to_string(disposal));
    transparent = -1;
    disposal = 0;
  });
  const bool covered = rects.size() < 32 && !ScreenUncovered(width, height, rects);
  if (rects.size() < 32 && !covered) add("a screen its images do not cover");
  // The images cover the screen, but over part of it lie only a later
  // image's transparent pixels (the first image has none): that part shows
  // the bare screen.
  if (rects.size() >= 2 && covered && !firstTransparent && ScreenUncovered(width, height, opaqueRects)) {
    add("a screen shown through a later image's transparent colour");
  }
  // stb_image fills what the first image does not cover with the
  // background colour, opaque, where the background index is above 0.
  if (!rects.empty() && Byte(b, 11) > 0 && ScreenUncovered(width, height, {rects.front()})) {
    add("a screen the first image does not cover, background index above 0");
  }
  if (firstRestoredOpaque && rects.size() >= 2) add("disposal 3 on a first image without a transparent colour");
  // A file that ends before its trailer, or an image whose codes end before
  // its last pixel, is cut, and one of an index past its colour table or a
  // minimum code size out of range damaged: the forms whose rows excuse
  // what a reference says of the data do not hold for it. (An extension
  // of no data is taken out of the file giflib is given, which then judges
  // the data: its form holds for a cut file too.)
  if (!trailer || imageDamaged) {
    for (const char* judged : {"a stray byte before the image", "a transparent index past the table in the image",
                               "codes that start without a clear code",
                               "an illegal LZW code after the last pixel",
                               "an illegal LZW code right after the last pixel",
                               "a block's first byte in the sub-blocks after the last pixel's"}) {
      classes.erase(std::remove(classes.begin(), classes.end(), judged), classes.end());
    }
  }
}

// What a reference reads otherwise than ours among a GIF's blocks, each as
// the run of bytes [first, second): the bytes between blocks that start
// none (an image, an extension, the trailer); the extensions of no data
// (their terminator right after the label), after which giflib takes the
// next byte for the length of a further sub-block (of them, the controls,
// which leave the image after them no control, also apart); the images of
// no pixels
// (width or height 0), at which giflib stops; the extensions labelled as an
// image (0x2C), behind which MagickCore reads an image; the application
// extensions of no data, past whose terminator MagickCore reads on; and
// the controls a later control before the same image overrides, whose
// transparent colour MagickCore keeps; and the controls whose first
// sub-block is of other than 4 bytes (and not empty), of which stb_image
// passes over that sub-block alone and reads on from the byte after it as
// from a block's first.
struct GifBetweenBlocks {
  using Run = std::pair<size_t, size_t>;
  std::vector<Run> strayBytes;
  std::vector<Run> emptyExtensions;
  std::vector<Run> emptyControls;
  std::vector<Run> emptyApplicationExtensions;
  std::vector<Run> imagesOfNoPixels;
  std::vector<Run> extensionsLabelledAsImages;
  std::vector<Run> overriddenControls;
  std::vector<Run> oddControls;
};

inline GifBetweenBlocks WalkGifBetweenBlocks(const std::string& b) {
  using fuzz_bytes::GifBlock;
  GifBetweenBlocks between;
  size_t control = 0;  // where the latest control since the last image starts, + 1
  size_t controlEnd = 0;
  fuzz_bytes::ForEachGifBlock(b, [&](const GifBlock& block) {
    const GifBetweenBlocks::Run run(block.start, block.end);
    if (block.kind == GifBlock::Kind::kStray) between.strayBytes.push_back(run);
    if (block.kind == GifBlock::Kind::kImage) {
      control = 0;
      if (Le16(b, block.start + 5) == 0 || Le16(b, block.start + 7) == 0) between.imagesOfNoPixels.push_back(run);
    }
    if (block.kind != GifBlock::Kind::kExtension) return;
    if (block.start + 2 < b.size() && Byte(b, block.start + 2) == 0) {
      between.emptyExtensions.emplace_back(block.start, block.start + 3);
      if (Byte(b, block.start + 1) == 0xF9) between.emptyControls.emplace_back(block.start, block.start + 3);
      if (Byte(b, block.start + 1) == 0xFF) {
        between.emptyApplicationExtensions.emplace_back(block.start, block.start + 3);
      }
    }
    if (Byte(b, block.start + 1) == 0x2C) between.extensionsLabelledAsImages.push_back(run);
    if (Byte(b, block.start + 1) == 0xF9 && Byte(b, block.start + 2) != 4 && Byte(b, block.start + 2) != 0) {
      between.oddControls.push_back(run);
    }
    if (Byte(b, block.start + 1) == 0xF9) {
      if (control != 0) between.overriddenControls.emplace_back(control - 1, controlEnd);
      control = block.start + 1;
      controlEnd = block.end;
    }
  });
  return between;
}

}  // namespace fuzz_classes
