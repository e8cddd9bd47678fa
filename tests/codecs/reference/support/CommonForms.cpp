// The forms of GIF, Targa, Photoshop, PNG and JPEG files, and where the
// runs the mends take out of them lie.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/codecs/reference/support/DecidedForms.h"
#include "tests/codecs/reference/support/FormFacts.h"

using form_facts::Be16;
using form_facts::Be32;
using form_facts::Byte;
using form_facts::Le16;
using form_facts::Le32;

namespace form_facts {

GifBetweenBlocks WalkGifBetweenBlocks(const std::string& b) {
  using fuzz_bytes::GifBlock;
  GifBetweenBlocks between;
  fuzz_bytes::ForEachGifBlock(b, [&](const GifBlock& block) {
    const Run run(block.start, block.end);
    if (block.kind == GifBlock::Kind::kStray) between.strayBytes.push_back(run);
    if (block.kind == GifBlock::Kind::kImage && (Le16(b, block.start + 5) == 0 || Le16(b, block.start + 7) == 0)) {
      between.imagesOfNoPixels.push_back(run);
    }
    if (block.kind != GifBlock::Kind::kExtension || block.start + 2 >= b.size() || Byte(b, block.start + 2) != 0) {
      return;
    }
    between.emptyExtensions.emplace_back(block.start, block.start + 3);
    if (Byte(b, block.start + 1) == 0xF9) between.emptyControls.emplace_back(block.start, block.start + 3);
    if (Byte(b, block.start + 1) == 0xFF) between.emptyApplications.emplace_back(block.start, block.start + 3);
  });
  return between;
}

namespace {

struct GifRect {
  uint32_t left, top, right, bottom;
};

// Whether the rectangles leave a pixel of the width x height screen bare:
// slab by slab between their left and right edges, the rows they cover.
// More rectangles than a quick look takes are taken to leave one.
bool LeavesAPixelBare(const std::vector<GifRect>& rects, uint32_t width, uint32_t height) {
  constexpr size_t kMostLookedAt = 64;
  if (width == 0 || height == 0) return false;
  for (const GifRect& r : rects) {
    if (r.left == 0 && r.top == 0 && r.right >= width && r.bottom >= height) return false;
  }
  if (rects.empty() || rects.size() > kMostLookedAt) return true;
  std::vector<uint32_t> edges{0, width};
  for (const GifRect& r : rects) {
    edges.push_back(std::min(r.left, width));
    edges.push_back(std::min(r.right, width));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    std::vector<std::pair<uint32_t, uint32_t>> rows;
    for (const GifRect& r : rects) {
      if (r.left <= edges[e] && r.right >= edges[e + 1]) rows.emplace_back(r.top, r.bottom);
    }
    std::sort(rows.begin(), rows.end());
    uint32_t covered = 0;
    for (const auto& row : rows) {
      if (row.first > covered) break;
      covered = std::max(covered, row.second);
    }
    if (covered < height) return true;
  }
  return false;
}

// Whether the rectangles leave a pixel of `area` bare.
bool LeaveBare(const std::vector<GifRect>& rects, const GifRect& area) {
  std::vector<GifRect> within;
  for (const GifRect& r : rects) {
    const uint32_t left = std::max(r.left, area.left);
    const uint32_t top = std::max(r.top, area.top);
    const uint32_t right = std::min(r.right, area.right);
    const uint32_t bottom = std::min(r.bottom, area.bottom);
    if (left < right && top < bottom) within.push_back({left - area.left, top - area.top, right - area.left, bottom - area.top});
  }
  return LeavesAPixelBare(within, area.right - area.left, area.bottom - area.top);
}

}  // namespace

GifComposition GifCompositionOf(const std::string& b) {
  using fuzz_bytes::GifBlock;
  GifComposition composition;
  const uint32_t screenWidth = Le16(b, 6);
  const uint32_t screenHeight = Le16(b, 8);
  uint32_t width = screenWidth;
  uint32_t height = screenHeight;
  // The size an image may not pass: the screen's, but a side of 0 the
  // first image's (MagickCore takes that side for the screen's, and of a
  // screen of 0 x 0 puts the image at its origin; ours grows the screen to
  // hold every image where it stands).
  uint32_t passedWidth = screenWidth;
  uint32_t passedHeight = screenHeight;
  std::vector<GifRect> rects;
  int32_t images = 0;
  // The controls since the last image: how many, whether the nearest is of
  // no data, whether it names a transparent colour.
  int32_t controls = 0;
  int32_t emptyControls = 0;
  bool nearestEmpty = false;
  bool nearestTransparent = false;
  // An earlier control named a transparent colour, or asked for its
  // image's disposal; an image without a control followed such a disposal.
  bool transparencyNamed = false;
  bool disposalAsked = false;
  bool withoutControlAfterDisposal = false;
  // The disposal the nearest control asks for, and the last two images'.
  uint32_t nearestDisposal = 0;
  uint32_t disposals[2] = {0, 0};
  // Each image's transparent colour as ours takes it (the nearest
  // control's, from the 4 bytes of its first sub-block), and the next
  // one's as MagickCore does: from the last control since the image before
  // whose last sub-block, of any size, names one (its first byte's flag,
  // its fourth byte; of a sub-block shorter than 4 bytes a byte left from
  // another, kUnknown). -1: none.
  const std::map<size_t, int32_t> oursTransparent = GifTransparentIndices(b);
  constexpr int32_t kUnknown = -2;
  int32_t magickTransparent = -1;
  // The last image's area held a pixel no image before it drew.
  bool lastBare = false;
  // The disposal MagickCore takes from the last control: its last
  // sub-block's first byte, of any size (none from a control of no data);
  // and whether the last image's own controls give it another than ours.
  uint32_t magickDisposal = 0;
  bool lastDisposalTakenOtherwise = false;
  const auto disposalKind = [](uint32_t disposal) { return disposal == 2 || disposal == 3 ? disposal : 0; };
  fuzz_bytes::ForEachGifBlock(b, [&](const GifBlock& block) {
    const size_t at = block.start;
    if (block.kind == GifBlock::Kind::kExtension && Byte(b, at + 1) == 0xF9) {
      ++controls;
      nearestEmpty = Byte(b, at + 2) == 0;
      if (nearestEmpty) ++emptyControls;
      const bool whole = Byte(b, at + 2) == 4;
      nearestTransparent = whole && (Byte(b, at + 3) & 1) != 0;
      transparencyNamed = transparencyNamed || nearestTransparent;
      composition.transparencyNamed = transparencyNamed;
      const uint32_t disposal = Byte(b, at + 3) >> 2 & 7;
      composition.backgroundDisposal = composition.backgroundDisposal || (whole && disposal == 2);
      disposalAsked = disposalAsked || (whole && (disposal == 2 || disposal == 3));
      nearestDisposal = whole ? disposal : 0;
      magickDisposal = 0;
      size_t last = 0;
      for (size_t p = at + 2; p < block.end && Byte(b, p) != 0; p += Byte(b, p) + 1u) {
        last = p;
        magickDisposal = Byte(b, p + 1) >> 2 & 7;
      }
      if (last != 0 && (Byte(b, last + 1) & 1) != 0) {
        magickTransparent = Byte(b, last) >= 4 ? static_cast<int32_t>(Byte(b, last + 4)) : kUnknown;
      }
    }
    if (block.kind != GifBlock::Kind::kImage) return;
    const GifRect r{Le16(b, at + 1), Le16(b, at + 3), Le16(b, at + 1) + Le16(b, at + 5),
                    Le16(b, at + 3) + Le16(b, at + 7)};
    if (images == 0 && screenWidth == 0) passedWidth = r.right - r.left;
    if (images == 0 && screenHeight == 0) passedHeight = r.bottom - r.top;
    if (images == 0) {
      const bool covers = r.left == 0 && r.top == 0 && r.right >= screenWidth && r.bottom >= screenHeight;
      composition.firstImageLeavesBare = Byte(b, 11) > 0 && (!covers || nearestTransparent);
    }
    composition.emptyControlAfterAnother = composition.emptyControlAfterAnother || (controls >= 2 && nearestEmpty);
    // (A colour ours alone takes for transparent shows where the image
    // lies over one drawn before it: over the bare screen a pixel ours
    // leaves transparent is composed otherwise by a row of its own.)
    const bool overAnImage = std::any_of(rects.begin(), rects.end(), [&r](const GifRect& e) {
      return e.left < r.right && r.left < e.right && e.top < r.bottom && r.top < e.bottom;
    });
    composition.transparencyTakenOtherwise =
        composition.transparencyTakenOtherwise ||
        (oursTransparent.at(at) != magickTransparent && (magickTransparent != -1 || overAnImage));
    magickTransparent = -1;
    // (Its own controls are of no data: a transparent colour named is an
    // earlier image's.)
    composition.emptyControlsAfterATransparentColour = composition.emptyControlsAfterATransparentColour ||
                                                       (controls > 0 && emptyControls == controls && transparencyNamed);
    composition.imageWithoutControlAfterAnother = composition.imageWithoutControlAfterAnother ||
                                                  withoutControlAfterDisposal || (controls == 0 && transparencyNamed);
    composition.imageWithoutControlAfterDisposal =
        composition.imageWithoutControlAfterDisposal || withoutControlAfterDisposal;
    withoutControlAfterDisposal = withoutControlAfterDisposal || (controls == 0 && disposalAsked);
    // This image follows one disposed of to the picture before it, right
    // after one disposed of itself.
    // The image before this one, disposed of to the picture before it,
    // brings back the pixels no image drew under it.
    composition.previousPictureBare = composition.previousPictureBare || (images >= 1 && disposals[1] == 3 && lastBare);
    const bool afterDisposal = disposals[0] == 2 || disposals[0] == 3;
    composition.restoredAfterDisposal =
        composition.restoredAfterDisposal || (images >= 2 && disposals[1] == 3 && afterDisposal);
    composition.clearedOverAnImage = composition.clearedOverAnImage || (images >= 2 && disposals[1] == 2);
    disposals[0] = disposals[1];
    disposals[1] = controls > 0 ? nearestDisposal : 0;
    // An image after one whose own controls gave MagickCore another
    // disposal than ours (an image without a control of its own takes an
    // earlier one's: a form of its own).
    composition.disposalOutsideTheControl = composition.disposalOutsideTheControl || lastDisposalTakenOtherwise;
    lastDisposalTakenOtherwise = controls > 0 && disposalKind(magickDisposal) != disposalKind(disposals[1]);
    nearestDisposal = 0;
    ++images;
    controls = 0;
    emptyControls = 0;
    nearestTransparent = false;
    lastBare = r.right > r.left && r.bottom > r.top && LeaveBare(rects, r);
    if (r.right == r.left || r.bottom == r.top) return;
    composition.imagePastTheScreen =
        composition.imagePastTheScreen || r.right > passedWidth || r.bottom > passedHeight;
    width = std::max(width, r.right);
    height = std::max(height, r.bottom);
    rects.push_back(r);
  });
  composition.screenBare = LeavesAPixelBare(rects, width, height);
  return composition;
}

namespace {

// Whose rules an image's codes are read by: the format's, as ours and
// MagickCore read them (LZW minimum code sizes 1 to 11; no facts of other
// sizes), or stb_image's, which takes sizes 0 to 12: its codes start at
// the size and a bit, 13 bits at 12, and widen once the next entry is a
// multiple of what they hold (at 0, after the entry 4 is made; at the
// other sizes where the format's rule widens them), never past 12 bits;
// and it makes entries past the format's 4,096, unnamed by any code, until
// it would make its 8,192nd ("too many codes").
enum class GifCodeRules { kFormat, kStb };

// The most entries a code table holds by each rule.
constexpr uint32_t kGifFormatEntries = 4096;
constexpr uint32_t kGifStbEntries = 8192;

// The code table of an image's LZW codes, kept from image to image: each
// entry's length (a literal's is 1, never looked up), its string's first
// index, and whether the string holds an index of no colour (past the
// image's colour table, and not the transparent index its control names).
struct GifCodeTable {
  std::vector<uint64_t> lengths = std::vector<uint64_t>(kGifStbEntries, 1);
  std::vector<uint32_t> firsts = std::vector<uint32_t>(kGifStbEntries);
  std::vector<bool> noColour = std::vector<bool>(kGifStbEntries);
};

// What one image's codes hold, walked by the format's rules (the strings'
// lengths alone) up to the end code or the end of its data.
struct GifCodesOfAnImage {
  // The codes give every pixel, each naming an entry of the image's colour
  // table (of the screen's where it has none), as our reader reads them.
  bool whole = false;
  // The first code is neither a clear code nor the end code.
  bool noClearFirst = false;
  // A code names no entry of the code table (past the next free one, or
  // that one right after a clear code), and whether it comes after the
  // last pixel.
  bool noEntryNamed = false;
  bool noEntryNamedPastTheLastPixel = false;
  // Data sub-blocks after the one the last pixel's code ends in, holding
  // more than the end code; where that sub-block ends in the file (the
  // next one's length byte).
  bool subBlocksPastTheLastPixel = false;
  size_t lastPixelSubBlockEnd = 0;
};

// An image's data, its sub-blocks joined, and where each sub-block ends in
// them and in the file; `cutSubBlockDropped`: a data sub-block the bytes
// end inside gives none of its data (MagickCore reads a sub-block whole or
// not at all), where otherwise it gives those the bytes hold.
struct GifImageData {
  std::string data;
  std::vector<std::pair<size_t, size_t>> subBlockEnds;
};

GifImageData GifImageDataOf(const std::string& b, const fuzz_bytes::GifBlock& image, bool cutSubBlockDropped) {
  GifImageData found;
  for (size_t p = image.codeSize + 1; p < image.end && Byte(b, p) != 0; p += Byte(b, p) + 1u) {
    if (cutSubBlockDropped && p + 1 + Byte(b, p) > b.size()) break;
    found.data += b.substr(std::min(p + 1, b.size()), Byte(b, p));
    found.subBlockEnds.emplace_back(found.data.size(), p + 1 + Byte(b, p));
  }
  return found;
}

// `transparent` is the index the image's control names transparent, which
// our reader takes for the file's word for no colour, inside the colour
// table or past it (-1: none, or a reader that knows no such index).
// `cutSubBlockDropped` as GifImageDataOf takes it.
GifCodesOfAnImage GifCodesOf(const std::string& b, const fuzz_bytes::GifBlock& image, GifCodeTable& table,
                             int32_t transparent = -1, bool cutSubBlockDropped = false,
                             GifCodeRules rules = GifCodeRules::kFormat) {
  GifCodesOfAnImage found;
  const uint64_t pixels = uint64_t{Le16(b, image.start + 5)} * Le16(b, image.start + 7);
  const uint32_t minimum = Byte(b, image.codeSize);
  found.lastPixelSubBlockEnd = image.codeSize + 1;
  const bool stb = rules == GifCodeRules::kStb;
  if (stb ? minimum > 12 : minimum < 1 || minimum > 11) return found;
  const uint32_t mostEntries = stb ? kGifStbEntries : kGifFormatEntries;
  // The data, and where each sub-block ends in them and in the file.
  const GifImageData joined = GifImageDataOf(b, image, cutSubBlockDropped);
  const std::string& data = joined.data;
  const std::vector<std::pair<size_t, size_t>>& subBlockEnds = joined.subBlockEnds;
  // A pixel names an entry of the image's colour table, or of the
  // screen's where it has none.
  const uint32_t flags = Byte(b, image.start + 9);
  const uint32_t tableFlags = flags & 0x80 ? flags : Byte(b, 10);
  const uint32_t entries = tableFlags & 0x80 ? 2u << (tableFlags & 7) : 0;
  const uint32_t clear = 1u << minimum;
  for (uint32_t i = 0; i < clear; ++i) {
    table.firsts[i] = i;
    table.noColour[i] = i >= entries && static_cast<int32_t>(i) != transparent;
  }
  uint32_t width = minimum + 1;
  uint32_t nextFree = clear + 2;
  // The bits read as codes so far, and those taken from the bytes but not
  // yet given, lowest first.
  uint64_t bit = 0;
  uint32_t window = 0;
  uint32_t held = 0;
  size_t at = 0;
  const auto next = [&]() -> int64_t {
    for (; held < width; held += 8) {
      if (at == data.size()) return -1;
      window |= uint32_t{static_cast<uint8_t>(data[at++])} << held;
    }
    const uint32_t code = window & ((1u << width) - 1);
    window >>= width;
    held -= width;
    bit += width;
    return code;
  };
  uint64_t produced = 0;
  uint64_t previous = 0;  // the previous string's length; 0 after a clear code
  uint32_t previousCode = 0;
  // Our reader still takes the codes as pixels; they lie past the last
  // pixel (all of an image of no pixels' do), and the first of them is
  // still to come; the bytes up to the last pixel's code and to the end
  // code right after it.
  bool reading = true;
  bool past = pixels == 0;
  bool firstPast = true;
  uint64_t lastPixelEnd = 0;
  uint64_t endCodeEnd = 0;
  bool first = true;
  for (int64_t code = 0; (code = next()) >= 0;) {
    if (first) found.noClearFirst = code != clear && code != clear + 1;
    first = false;
    if (code == clear) {
      width = minimum + 1;
      nextFree = clear + 2;
      previous = 0;
      continue;
    }
    // The end code right after the last pixel's (clear codes passed over).
    if (past && firstPast && code == clear + 1) endCodeEnd = (bit + 7) / 8;
    if (past) firstPast = false;
    if (code == clear + 1) break;
    if (code > clear + 1 && (previous == 0 || code > nextFree)) {
      found.noEntryNamed = true;
      found.noEntryNamedPastTheLastPixel = past;
      break;
    }
    // Our reader stops at a literal past 255 (a minimum code size past 8).
    if (!past && code < clear && code > 255) reading = false;
    const uint64_t length = code > clear ? (code == nextFree ? previous + 1 : table.lengths[code]) : 1;
    const uint32_t head = code == nextFree ? table.firsts[previousCode] : table.firsts[code];
    // (stb_image stops where it would make an entry past its table's, "too
    // many codes": a limit of its own, which says nothing of damage.)
    if (previous > 0 && stb && nextFree == mostEntries) break;
    if (previous > 0 && nextFree < mostEntries) {
      table.lengths[nextFree] = previous + 1;
      table.firsts[nextFree] = table.firsts[previousCode];
      table.noColour[nextFree] = table.noColour[previousCode] || table.noColour[head];
      ++nextFree;
    }
    // ... and at a pixel of no entry of the colour table (past the last
    // pixel too, where its string runs on).
    if (!past && table.noColour[code]) reading = false;
    // (Where the next entry starts past what the codes hold, at a minimum
    // code size of 0, a multiple of it widens them.)
    if ((nextFree & ((1u << width) - 1)) == 0 && width < 12) ++width;
    previous = length;
    previousCode = static_cast<uint32_t>(code);
    if (past || !reading) continue;
    produced += length;
    if (produced >= pixels) {
      past = true;
      lastPixelEnd = (bit + 7) / 8;
    }
  }
  found.whole = past && reading;
  if (!found.whole) return found;
  // The sub-block the last pixel's code ends in.
  uint64_t holding = data.size();
  for (const auto& [end, endInFile] : subBlockEnds) {
    if (end >= lastPixelEnd) {
      holding = end;
      found.lastPixelSubBlockEnd = endInFile;
      break;
    }
  }
  found.subBlocksPastTheLastPixel = pixels > 0 && data.size() > std::max(holding, std::max(lastPixelEnd, endCodeEnd));
  return found;
}

}  // namespace

std::map<size_t, int32_t> GifTransparentIndices(const std::string& b) {
  using fuzz_bytes::GifBlock;
  std::map<size_t, int32_t> indices;
  // The transparent index of the control our reader gives the next image:
  // the nearest before it, of a first sub-block of 4 bytes.
  int32_t transparent = -1;
  fuzz_bytes::ForEachGifBlock(b, [&](const GifBlock& block) {
    const size_t at = block.start;
    if (block.kind == GifBlock::Kind::kExtension && Byte(b, at + 1) == 0xF9) {
      const bool control = Byte(b, at + 2) == 4 && at + 8 <= b.size();
      transparent = control && (Byte(b, at + 3) & 1) != 0 ? static_cast<int32_t>(Byte(b, at + 6)) : -1;
    }
    if (block.kind != GifBlock::Kind::kImage) return;
    indices[at] = transparent;
    transparent = -1;
  });
  return indices;
}

GifImageCodes GifImageCodesOf(const std::string& b) {
  using fuzz_bytes::GifBlock;
  GifImageCodes found;
  // Every image's codes give all its pixels.
  bool whole = true;
  GifCodeTable table;
  const std::map<size_t, int32_t> transparent = GifTransparentIndices(b);
  const bool toTheTrailer = fuzz_bytes::ForEachGifBlock(b, [&](const GifBlock& block) {
    if (block.kind != GifBlock::Kind::kImage) return;
    const GifCodesOfAnImage codes = GifCodesOf(b, block, table, transparent.at(block.start));
    whole = whole && codes.whole;
    found.subBlocksPastTheLastPixel = found.subBlocksPastTheLastPixel || codes.subBlocksPastTheLastPixel;
  });
  // Only a file whose blocks run to the trailer and whose codes give every
  // pixel: a reference's verdict of damage on a file cut short or damaged
  // stays its own.
  found.whole = toTheTrailer && whole;
  return found.whole ? found : GifImageCodes();
}

PsdResourceSection PsdResources(const std::string& b) {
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

Run PsdLayers(const std::string& b) {
  // The section's length follows the image resources.
  const uint64_t at = PsdResources(b).end;
  const uint64_t length = Be32(b, static_cast<size_t>(at));
  if (length == 0 || at + 4 + length > b.size()) return Run();
  return Run(static_cast<size_t>(at + 4), static_cast<size_t>(at + 4 + length));
}

bool TgaUnusedMap(const std::string& b) {
  const uint32_t type = Byte(b, 2);
  return Byte(b, 1) == 1 && (type == 2 || type == 3 || type == 10 || type == 11);
}

bool PngChunkPastTheFile(const std::string& b, uint64_t start) {
  for (uint64_t at = start + 8; at + 8 <= b.size();) {
    const uint64_t length = Be32(b, static_cast<size_t>(at));
    if (at + 12 + length > b.size()) return true;
    at += 12 + length;
  }
  return false;
}

uint64_t PngChunksEnd(const std::string& b, uint64_t start) {
  for (uint64_t at = start + 8; at + 8 <= b.size();) {
    const uint64_t length = Be32(b, static_cast<size_t>(at));
    if (at + 12 + length > b.size()) break;
    at += 12 + length;
    if (b.compare(static_cast<size_t>(at - 8 - length), 4, "IEND") == 0) return at;
  }
  return b.size();
}

}  // namespace form_facts

namespace {

// --- GIF -------------------------------------------------------------------

using fuzz_bytes::GifBlock;

// Where our reader finds a GIF's images.
std::set<size_t> GifImageStarts(const std::string& b) {
  std::set<size_t> starts;
  fuzz_bytes::ForEachGifBlock(b, [&](const GifBlock& block) {
    if (block.kind == GifBlock::Kind::kImage) starts.insert(block.start);
  });
  return starts;
}

// The blocks as a reference reads them: the one walk, from the first block,
// each visited by `visit` until it answers false; where it leaves the place
// to read on from (`restart`), the walk goes on from there, out of step
// with ours.
template <typename Visit>
void ForEachGifBlockAsRead(const std::string& b, Visit visit) {
  for (size_t at = fuzz_bytes::GifFirstBlockAt(b); at != std::string::npos;) {
    size_t restart = std::string::npos;
    fuzz_bytes::ForEachGifBlockFrom(b, at, [&](const GifBlock& block) { return visit(block, restart); });
    at = restart;
  }
}

// Where stb_image first calls a GIF's image damaged, reading its blocks as
// ours does but for a control whose data are neither empty nor 4 bytes,
// which it ends after that first sub-block, reading the bytes after it as
// blocks; it stops at a byte that starts no block ("unknown code"), an image
// past the header's screen ("bad Image Descriptor"), without a colour table
// or of a minimum code size past 12, and reads an image's codes by its own
// rules (GifCodeRules::kStb, sizes 0 to 12) on to the end code, calling them
// damaged where they do not open with a clear code ("no clear code") or
// name no entry ("illegal code in raster"). Of an image ours reads too,
// codes ours reads whole up to its last pixel.
enum class StbGifDamage { kNone, kNoClearFirst, kNoEntryPastTheLastPixel, kOutOfStep };

StbGifDamage StbGifDamageOf(const std::string& b) {
  const std::set<size_t> ours = GifImageStarts(b);
  form_facts::GifCodeTable table;
  StbGifDamage damage = StbGifDamage::kNone;
  ForEachGifBlockAsRead(b, [&](const GifBlock& block, size_t& restart) {
    const size_t at = block.start;
    if (block.kind == GifBlock::Kind::kStray) return false;
    if (block.kind == GifBlock::Kind::kExtension) {
      const uint32_t size = Byte(b, at + 2);
      if (Byte(b, at + 1) != 0xF9 || size == 0 || size == 4) return true;
      restart = at + 3 + size;
      return false;
    }
    if (Le16(b, at + 1) + Le16(b, at + 5) > Le16(b, 6) || Le16(b, at + 3) + Le16(b, at + 7) > Le16(b, 8) ||
        ((Byte(b, at + 9) | Byte(b, 10)) & 0x80) == 0 || Byte(b, block.codeSize) > 12) {
      return false;
    }
    const form_facts::GifCodesOfAnImage codes =
        form_facts::GifCodesOf(b, block, table, -1, false, form_facts::GifCodeRules::kStb);
    if (ours.count(at) == 0) {
      if (codes.noClearFirst || codes.noEntryNamed) damage = StbGifDamage::kOutOfStep;
    } else if (codes.noClearFirst) {
      damage = StbGifDamage::kNoClearFirst;
    } else if (codes.noEntryNamedPastTheLastPixel) {
      damage = StbGifDamage::kNoEntryPastTheLastPixel;
    }
    return damage == StbGifDamage::kNone;
  });
  return damage;
}

// MagickCore's reading of an image's codes at an LZW minimum code size of
// 1, by its own rule (tried against it over 750 images of random codes,
// every verdict foreseen): after a clear code the first code, clear codes
// passed over, is a pixel as it stands (the end code too); the codes stay
// at 2 bits until its table's first entry after the clear code's two, 4, is
// made (one code later than ours widens them); a code at or past the
// table's next entry gives the last string and its first index; an entry
// it never made is of index 0. Whole where the codes give every pixel
// before the end code or the end of the data, each an entry of the colour
// table; where the sub-block of the last code read ends in the file (the
// next one's length byte). A data sub-block the file ends inside gives
// nothing.
struct MagickOneBitCodes {
  bool whole = false;
  size_t lastCodeSubBlockEnd = 0;
};

MagickOneBitCodes MagickOneBitCodesOf(const std::string& b, const GifBlock& image) {
  constexpr uint32_t kClear = 2;
  constexpr uint32_t kEnd = 3;
  constexpr uint32_t kMostEntries = 4096;
  MagickOneBitCodes found;
  const uint64_t pixels = uint64_t{Le16(b, image.start + 5)} * Le16(b, image.start + 7);
  const uint32_t flags = Byte(b, image.start + 9);
  const uint32_t tableFlags = flags & 0x80 ? flags : Byte(b, 10);
  const uint32_t entries = tableFlags & 0x80 ? 2u << (tableFlags & 7) : 0;
  const form_facts::GifImageData joined = form_facts::GifImageDataOf(b, image, true);
  const std::string& data = joined.data;
  uint64_t bit = 0;
  const auto next = [&](uint32_t width) -> int64_t {
    if (bit + width > uint64_t{8} * data.size()) return -1;
    uint32_t code = 0;
    for (uint32_t k = 0; k < width; ++k, ++bit) {
      code |= ((static_cast<uint8_t>(data[bit / 8]) >> (bit % 8)) & 1u) << k;
    }
    return code;
  };
  std::vector<uint32_t> prefix(kMostEntries, 0);
  std::vector<uint32_t> suffix(kMostEntries, 0);
  suffix[1] = 1;
  uint32_t width = 2;
  uint32_t widenAt = 4;
  uint32_t slot = 4;
  bool genesis = true;
  uint32_t first = 0;
  uint32_t last = 0;
  std::vector<uint32_t> stack;
  uint64_t produced = 0;
  const auto pixel = [&](uint32_t index) {
    ++produced;
    return index < entries;
  };
  while (produced < pixels) {
    if (!stack.empty()) {
      const uint32_t index = stack.back();
      stack.pop_back();
      if (!pixel(index)) return found;
      continue;
    }
    int64_t code = 0;
    if (genesis) {
      genesis = false;
      do {
        code = next(width);
      } while (code == kClear);
      if (code < 0) return found;
      first = last = static_cast<uint32_t>(code);
      if (!pixel(first)) return found;
      continue;
    }
    code = next(width);
    if (code < 0 || code == kEnd) return found;
    if (code == kClear) {
      width = 2, widenAt = 4, slot = 4, genesis = true;
      continue;
    }
    uint32_t value = static_cast<uint32_t>(code);
    if (value >= slot) {
      stack.push_back(first);
      value = last;
    }
    // (A chain of entries longer than the table loops: no picture is
    // foreseen of it.)
    for (; value > 1; value = prefix[value]) {
      if (value >= kMostEntries || stack.size() > kMostEntries) return found;
      stack.push_back(suffix[value]);
    }
    first = suffix[value];
    stack.push_back(first);
    if (slot < kMostEntries) {
      prefix[slot] = last;
      suffix[slot] = first;
      ++slot;
      if (slot >= widenAt && width < 12) widenAt = 1u << ++width;
    }
    last = static_cast<uint32_t>(code);
  }
  found.whole = true;
  const uint64_t lastByte = bit == 0 ? 0 : (bit - 1) / 8;
  for (const auto& [end, endInFile] : joined.subBlockEnds) {
    if (end > lastByte) {
      found.lastCodeSubBlockEnd = endInFile;
      break;
    }
  }
  return found;
}

// Whether MagickCore calls an image of a GIF damaged that it reads out of
// step with ours: it reads the blocks as ours does but ends an image's data
// after the sub-block its last pixel's code ends in, reading the bytes after
// it as blocks (a byte that starts none passed over, as ours passes one
// over), and takes an extension labelled 0x2C, the image separator's byte,
// for one an image follows, whose descriptor it reads right after the
// extension's sub-blocks; it stops at an image of no pixels ("negative or
// zero image size"), and calls an image damaged whose codes do not give
// every pixel, each of an entry of its colour table ("corrupt image",
// "invalid colormap index"), taking nothing of a data sub-block the file
// ends inside (an image out of step may run to the file's end); the codes
// of an image of LZW minimum code size 1 it reads by its own rule
// (MagickOneBitCodesOf). Whether such an extension came before the image
// it calls damaged; and whether the image it calls damaged is one ours
// reads, of minimum code size 1, whose codes it reads otherwise.
struct MagickGifOutOfStep {
  bool damaged = false;
  bool afterASeparatorLabel = false;
  bool oneBitCodesReadOtherwise = false;
};

MagickGifOutOfStep MagickGifDamagedOutOfStep(const std::string& b) {
  const std::set<size_t> ours = GifImageStarts(b);
  // (An image ours reads takes the transparent index ours gives it, which
  // MagickCore reads as no colour too, inside the table or past it.)
  const std::map<size_t, int32_t> transparent = form_facts::GifTransparentIndices(b);
  form_facts::GifCodeTable table;
  MagickGifOutOfStep found;
  // The bytes as MagickCore reads them: the terminator of such an
  // extension read as an image's separator.
  std::string read = b;
  bool labelled = false;
  for (size_t at = fuzz_bytes::GifFirstBlockAt(read); at != std::string::npos;) {
    size_t restart = std::string::npos;
    fuzz_bytes::ForEachGifBlockFrom(read, at, [&](const GifBlock& block) {
      if (block.kind == GifBlock::Kind::kExtension) {
        if (Byte(read, block.start + 1) != 0x2C || block.end < block.start + 3 || Byte(read, block.end - 1) != 0) {
          return true;
        }
        restart = block.end - 1;
        read[restart] = 0x2C;
        labelled = true;
        return false;
      }
      if (block.kind != GifBlock::Kind::kImage) return true;
      if (Le16(read, block.start + 5) == 0 || Le16(read, block.start + 7) == 0) return false;
      const auto own = transparent.find(block.start);
      const bool inStep = ours.count(block.start) != 0 && own != transparent.end();
      if (Byte(read, block.codeSize) == 1) {
        const MagickOneBitCodes oneBit = MagickOneBitCodesOf(read, block);
        if (!oneBit.whole) {
          found.damaged = !inStep;
          found.oneBitCodesReadOtherwise = inStep;
          found.afterASeparatorLabel = labelled;
          return false;
        }
        restart = oneBit.lastCodeSubBlockEnd;
        return false;
      }
      const form_facts::GifCodesOfAnImage codes =
          form_facts::GifCodesOf(read, block, table, inStep ? own->second : -1, true);
      if (!codes.whole) {
        found.damaged = !inStep;
        found.afterASeparatorLabel = labelled;
        return false;
      }
      restart = codes.lastPixelSubBlockEnd;
      return false;
    });
    at = restart;
  }
  return found;
}

// Whether an extension of ours' walk is labelled 0x2C, its sub-blocks
// ending in the file.
bool GifExtensionLabelledAsASeparator(const std::string& b) {
  bool found = false;
  fuzz_bytes::ForEachGifBlock(b, [&](const GifBlock& block) {
    found = found || (block.kind == GifBlock::Kind::kExtension && Byte(b, block.start + 1) == 0x2C &&
                      block.end >= block.start + 3 && Byte(b, block.end - 1) == 0);
  });
  return found;
}

struct GifFacts {
  const std::string& b;
  form_facts::GifBetweenBlocks between;
  form_facts::GifComposition composition;
  form_facts::GifImageCodes codes;
  // Only of a file ours reads whole (codes.whole).
  StbGifDamage stbDamage = StbGifDamage::kNone;
  MagickGifOutOfStep magickOutOfStep;
  explicit GifFacts(const std::string& bytes)
      : b(bytes),
        between(form_facts::WalkGifBetweenBlocks(bytes)),
        composition(form_facts::GifCompositionOf(bytes)),
        codes(form_facts::GifImageCodesOf(bytes)) {
    if (!codes.whole) return;
    stbDamage = StbGifDamageOf(bytes);
    magickOutOfStep = MagickGifDamagedOutOfStep(bytes);
  }
  // A control whose data (its first sub-block) are neither empty nor 4
  // bytes, in a file whose blocks and codes are whole.
  bool ControlOfAnotherSize() const {
    bool found = false;
    fuzz_bytes::ForEachGifBlock(b, [&](const fuzz_bytes::GifBlock& block) {
      const size_t size = Byte(b, block.start + 2);
      found = found || (block.kind == fuzz_bytes::GifBlock::Kind::kExtension && Byte(b, block.start + 1) == 0xF9 &&
                        size != 0 && size != 4);
    });
    return found && codes.whole;
  }
};

const FormRow<GifFacts> kGifForms[] = {
    // Found by ours behind another program's header; no reference looks
    // there.
    {"behind another program's header", [](const GifFacts& f) { return Byte(f.b, 0) != 'G'; }},
    // A version ours refuses whose byte 4 holds a FLIC's magic: the codec
    // choice then reads the bytes as the FLIC file they are too.
    {"a FLIC file under the GIF signature",
     [](const GifFacts& f) {
       const std::string version = f.b.substr(std::min<size_t>(f.b.size(), 3), 3);
       return version != "87a" && version != "89a" && (Le16(f.b, 4) == 0xAF11 || Le16(f.b, 4) == 0xAF12);
     }},
    // Runs between the blocks giflib reads out of step or stops at: a byte
    // that starts no block, an extension of no data, an image of no pixels
    // (given to it mended, so that it judges the rest, cut data too).
    {"a stray byte between blocks", [](const GifFacts& f) { return !f.between.strayBytes.empty(); }},
    {"an extension of no data", [](const GifFacts& f) { return !f.between.emptyExtensions.empty(); }},
    // ... of an application extension, after whose terminator MagickCore
    // reads on.
    {"an application extension of no data", [](const GifFacts& f) { return !f.between.emptyApplications.empty(); }},
    {"an image of no pixels", [](const GifFacts& f) { return !f.between.imagesOfNoPixels.empty(); }},
    // Where the rules by which the images are composed decide the picture,
    // which stb_image and MagickCore compose otherwise than ours.
    {"an image past the screen", [](const GifFacts& f) { return f.composition.imagePastTheScreen; }},
    {"pixels no image draws",
     [](const GifFacts& f) {
       const form_facts::GifComposition& c = f.composition;
       return c.screenBare || c.transparencyNamed || c.backgroundDisposal || c.previousPictureBare;
     }},
    {"a screen the first image leaves bare, background index above 0",
     [](const GifFacts& f) { return f.composition.firstImageLeavesBare; }},
    {"a control of no data nearest an image, after another",
     [](const GifFacts& f) { return f.composition.emptyControlAfterAnother; }},
    {"an image without a control after a control of a transparent colour or a disposal",
     [](const GifFacts& f) { return f.composition.imageWithoutControlAfterAnother; }},
    {"an image without a control after a control of a disposal, an image after it",
     [](const GifFacts& f) { return f.composition.imageWithoutControlAfterDisposal; }},
    {"an image whose only controls are of no data, after a control of a transparent colour",
     [](const GifFacts& f) { return f.composition.emptyControlsAfterATransparentColour; }},
    {"a disposal to the picture before right after another disposal, and an image after it",
     [](const GifFacts& f) { return f.composition.restoredAfterDisposal; }},
    {"a disposal to the background of an image after the first, and an image after it",
     [](const GifFacts& f) { return f.composition.clearedOverAnImage; }},
    {"a transparent colour MagickCore takes otherwise than from an image's control's 4 bytes",
     [](const GifFacts& f) { return f.composition.transparencyTakenOtherwise; }},
    {"a disposal named before an image outside its control's 4 bytes, another image after it",
     [](const GifFacts& f) { return f.composition.disposalOutsideTheControl; }},
    // Blocks stb_image reads out of step: a control of another size than
    // 0 or 4 bytes, whose other sub-blocks and terminator it takes for
    // blocks; the first image it calls damaged one it reads there.
    {"a control of data neither empty nor 4 bytes", [](const GifFacts& f) { return f.ControlOfAnotherSize(); }},
    {"an image of codes stb_image calls damaged in a control's later sub-blocks",
     [](const GifFacts& f) { return f.stbDamage == StbGifDamage::kOutOfStep; }},
    // Codes and data past what the pixels need, which the readers stop at
    // or read on from otherwise (an end code or a clear code a reference
    // asks for first): stb_image reads every code up to the end code, and
    // the first image it calls damaged is one ours reads whole whose codes
    // do not open with a clear code, or name no entry after its last pixel;
    // MagickCore reads on from the sub-block of the last pixel's code.
    {"codes that do not open with a clear code",
     [](const GifFacts& f) { return f.stbDamage == StbGifDamage::kNoClearFirst; }},
    {"a code after an image's last pixel that names no entry",
     [](const GifFacts& f) { return f.stbDamage == StbGifDamage::kNoEntryPastTheLastPixel; }},
    {"data sub-blocks after the one of an image's last pixel",
     [](const GifFacts& f) { return f.codes.subBlocksPastTheLastPixel; }},
    {"an image short of its pixels or its colour table after the sub-block of an image's last pixel",
     [](const GifFacts& f) { return f.magickOutOfStep.damaged && !f.magickOutOfStep.afterASeparatorLabel; }},
    // An extension labelled as an image separator, which MagickCore takes
    // for one an image follows: what it reads there, and the image it calls
    // damaged after it.
    {"an extension labelled as an image separator",
     [](const GifFacts& f) { return f.codes.whole && GifExtensionLabelledAsASeparator(f.b); }},
    {"an image short of its pixels or its colour table after an extension labelled as an image separator",
     [](const GifFacts& f) { return f.magickOutOfStep.damaged && f.magickOutOfStep.afterASeparatorLabel; }},
    // ... and an image of codes of 1 bit a pixel ours reads whole that
    // MagickCore, reading them by its own rule (below), calls damaged.
    {"an image of LZW minimum code size 1 whose codes MagickCore reads short or past its colour table",
     [](const GifFacts& f) { return f.magickOutOfStep.oneBitCodesReadOtherwise; }},
    // Codes of 1 bit a pixel, which MagickCore keeps at 2 bits past the
    // first after a clear code, where ours widens them: an image of more
    // pixels than its first code gives before them.
    {"an image of LZW minimum code size 1 and more than two pixels",
     [](const GifFacts& f) {
       bool found = false;
       fuzz_bytes::ForEachGifBlock(f.b, [&](const fuzz_bytes::GifBlock& block) {
         found = found || (block.kind == fuzz_bytes::GifBlock::Kind::kImage && Byte(f.b, block.codeSize) == 1 &&
                           int64_t{Le16(f.b, block.start + 5)} * Le16(f.b, block.start + 7) > 2);
       });
       return found;
     }},
};

// --- Targa -----------------------------------------------------------------

struct TgaFacts {
  const std::string& b;
  uint32_t bits;
  uint32_t alphaBits;
  explicit TgaFacts(const std::string& bytes) : b(bytes), bits(Byte(bytes, 16)), alphaBits(Byte(bytes, 17) & 15) {}
};

const FormRow<TgaFacts> kTgaForms[] = {
    // Alpha bits ours does not take: the attribute bit of 16-bit pixels (and
    // bit 15 of 15-bit ones, which have none), and none given beside 32
    // bits, whose fourth bytes are then not alpha.
    {"16-bit pixels of alpha bits", [](const TgaFacts& f) { return f.bits == 16 && f.alphaBits != 0; }},
    {"15-bit pixels of alpha bits", [](const TgaFacts& f) { return f.bits == 15 && f.alphaBits != 0; }},
    {"32-bit pixels of no alpha bits", [](const TgaFacts& f) { return f.bits == 32 && f.alphaBits == 0; }},
    // The extension area's attributes type calls the fourth bytes undefined
    // data (1 or 2), whatever the descriptor's alpha bits.
    {"32-bit pixels the attributes type gives no alpha",
     [](const TgaFacts& f) {
       const std::string& b = f.b;
       if (f.bits != 32 || f.alphaBits == 0 || b.size() < 26 || b.compare(b.size() - 18, 16, "TRUEVISION-XFILE") != 0) {
         return false;
       }
       const uint64_t area = Le32(b, b.size() - 26);
       const uint32_t attributes = area != 0 && area + 495 <= b.size() ? Byte(b, static_cast<size_t>(area + 494)) : 0;
       return attributes == 1 || attributes == 2;
     }},
    {"rows stored right to left", [](const TgaFacts& f) { return (Byte(f.b, 17) & 16) != 0; }},
    // Colour-mapped pixels of a map whose stored entries start past index
    // 0, which stb_image numbers from 0.
    {"mapped pixels, the map's first entry index above 0",
     [](const TgaFacts& f) {
       const uint32_t type = Byte(f.b, 2);
       return Byte(f.b, 1) == 1 && (type == 1 || type == 9) && Le16(f.b, 3) > 0;
     }},
    // A colour map beside true colour or grey, which ours passes over by its
    // length; of entries of 0 bits, which stb_image does not read.
    {"a colour map beside pixels that need none", [](const TgaFacts& f) { return form_facts::TgaUnusedMap(f.b); }},
    {"a map of 0-bit entries beside pixels that need none",
     [](const TgaFacts& f) { return form_facts::TgaUnusedMap(f.b) && Byte(f.b, 7) == 0; }},
};

// --- Photoshop -------------------------------------------------------------

// A PackBits composite starting at `at` (its compression word) as the PSD
// reader unpacks its first four channels, all it shows: whole when every
// row's codes lie within the file and the row's length (at most four bytes
// a pixel) and give at least the row's bytes, none cut short (that is
// damage of its own); and whether a row's codes give more bytes than the
// row holds, or claim more than its length (a literal cut by it, a run's
// value byte past it). `channels` unpacks that many channels instead.
struct PackedComposite {
  bool whole = false;
  bool runPastARow = false;
};

PackedComposite PackedRows(const std::string& b, uint64_t at, uint64_t channelsUnpacked = 4) {
  const uint64_t channels = Be16(b, 12);
  const uint64_t rows = Be32(b, 14);
  const uint64_t width = Be32(b, 18);
  const uint64_t rowBytes = width * (Be16(b, 22) / 8);
  PackedComposite composite;
  if (Be16(b, static_cast<size_t>(at)) != 1 || channels * rows > b.size()) return composite;
  uint64_t codes = at + 2 + 2 * channels * rows;
  for (uint64_t row = 0; row < std::min(channels, channelsUnpacked) * rows; ++row) {
    const uint64_t length = Be16(b, static_cast<size_t>(at + 2 + 2 * row));
    const uint64_t end = codes + length;
    if (length > 4 * width || end > b.size()) return PackedComposite();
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
    if (given < rowBytes) return PackedComposite();
    composite.runPastARow = composite.runPastARow || given > rowBytes;
  }
  composite.whole = true;
  return composite;
}

// Whether the PackBits codes of a composite starting at `at`, read as
// stb_image reads them, cross from one channel into the next: its first
// four channels' codes as one stream, each channel taking width x height
// bytes (a byte a sample, whatever the depth), and a code giving more
// bytes than its channel has left. Past the data it reads zeros, literals
// of one byte, which never cross.
bool PackBitsCrossAChannelAsOneStream(const std::string& b, uint64_t at) {
  const uint64_t channels = Be16(b, 12);
  const uint64_t pixels = uint64_t{Be32(b, 14)} * Be32(b, 18);
  uint64_t codes = at + 2 + 2 * channels * Be32(b, 14);
  for (uint64_t channel = 0; channel < std::min<uint64_t>(channels, 4); ++channel) {
    for (uint64_t given = 0; given < pixels;) {
      if (codes >= b.size()) return false;
      const uint32_t header = Byte(b, static_cast<size_t>(codes++));
      if (header == 128) continue;
      const uint64_t count = header < 128 ? header + 1 : 257 - header;
      if (count > pixels - given) return true;
      given += count;
      codes += header < 128 ? count : 1;
    }
  }
  return false;
}

struct PsdFacts {
  const std::string& b;
  uint32_t channels;
  uint32_t depth;
  uint32_t mode;
  uint64_t composite;  // where its compression word lies
  PackedComposite packed;
  explicit PsdFacts(const std::string& bytes)
      : b(bytes), channels(Be16(bytes, 12)), depth(Be16(bytes, 22)), mode(Be16(bytes, 24)) {
    const uint64_t at = form_facts::PsdResources(b).end;  // the layer and mask section's length
    composite = at + 4 + uint64_t{Be32(b, static_cast<size_t>(at))};
    packed = PackedRows(b, composite);
  }
  // Whether the composite holds the rows of the channels the reader reads
  // (its first four, CMYK's five), but not those of every channel: raw, or
  // PackBits whose row lengths all lie within the file and whose read
  // channels' rows unpack whole, where a later channel's rows are cut off
  // or do not unpack whole.
  bool ChannelsPastTheFourthNotWhole() const {
    const uint64_t rows = Be32(b, 14);
    const uint64_t rowBytes = (uint64_t{Be32(b, 18)} * depth + 7) / 8;
    const uint32_t compression = Be16(b, static_cast<size_t>(composite));
    const uint32_t read = mode == 4 ? 5 : 4;
    if (channels <= read || composite + 2 > b.size() || compression > 1) return false;
    uint64_t start = composite + 2;
    uint64_t readRows = read * rows * rowBytes;
    uint64_t all = channels * rows * rowBytes;
    if (compression == 1) {
      start += 2 * channels * rows;
      if (start > b.size() || !PackedRows(b, composite, read).whole) return false;
      readRows = 0;
      all = 0;
      for (uint64_t row = 0; row < channels * rows; ++row) {
        const uint64_t length = Be16(b, static_cast<size_t>(composite + 2 + 2 * row));
        if (row < read * rows) readRows += length;
        all += length;
      }
    }
    return start + readRows <= b.size() &&
           (start + all > b.size() || (compression == 1 && !PackedRows(b, composite, channels).whole));
  }
};

const FormRow<PsdFacts> kPsdForms[] = {
    // Sections ours passes over by their lengths, which MagickCore parses:
    // image resources whose blocks do not fill their section or hold a name
    // and no data, a layer and mask section, colour-mode data beside a mode
    // that has none (only indexed colour and duotone define them).
    {"image resources of blocks past their section or of a name and no data",
     [](const PsdFacts& f) {
       const form_facts::PsdResourceSection resources = form_facts::PsdResources(f.b);
       return resources.end <= f.b.size() &&
              (resources.wholeBlocksEnd != resources.end || !resources.namedBlocksOfNoData.empty());
     }},
    {"a layer and mask section", [](const PsdFacts& f) { return form_facts::PsdLayers(f.b).second != 0; }},
    {"colour-mode data beside a mode that has none",
     [](const PsdFacts& f) { return f.mode != 2 && f.mode != 8 && Be32(f.b, 26) != 0; }},
    // The composite's channels: one after the colours of grey, RGB, CMYK
    // or a duotone's ink, the alpha (which stb_image takes a matte off, and
    // MagickCore reads as alpha only where a layer section says so);
    // channels past the fourth ours does not read, cut off or short.
    {"a channel after the colours",
     [](const PsdFacts& f) {
       const uint32_t colours = f.mode == 3 ? 3 : f.mode == 4 ? 4 : 1;
       return ((f.mode == 1 || f.mode == 3 || f.mode == 4) && f.channels > colours) || (f.mode == 8 && f.channels > 1);
     }},
    // ... of grey, RGB or a duotone, where MagickCore, told so by a layer
    // section, reads colours otherwise than ours beside it; and of CMYK,
    // whose inks it reads as ours beside the alpha it is told of.
    {"a channel after grey's, RGB's or a duotone's colours",
     [](const PsdFacts& f) { return ((f.mode == 1 || f.mode == 8) && f.channels > 1) || (f.mode == 3 && f.channels > 3); }},
    {"a channel after CMYK's inks", [](const PsdFacts& f) { return f.mode == 4 && f.channels > 4; }},
    // ... and of an indexed document's indices, which MagickCore reads
    // only beside a third channel, and shows opaque.
    {"a channel after an indexed document's indices", [](const PsdFacts& f) { return f.mode == 2 && f.channels > 1; }},
    {"channels past the fourth cut off or short", [](const PsdFacts& f) { return f.ChannelsPastTheFourthNotWhole(); }},
    {"indexed colour of other than three channels", [](const PsdFacts& f) { return f.mode == 2 && f.channels != 3; }},
    {"a colour mode but RGB", [](const PsdFacts& f) { return f.mode != 3; }},
    // PackBits rows of the first four channels, whole: of 16-bit samples, or
    // of codes past a row, which stb_image unpacks as one stream a channel
    // of a byte a sample; in an RGB document of at most 16 channels, which it
    // reads, codes that in that stream cross from one channel into the next.
    {"16-bit PackBits rows", [](const PsdFacts& f) { return f.depth == 16 && f.packed.whole; }},
    {"PackBits codes past a row", [](const PsdFacts& f) { return f.packed.whole && f.packed.runPastARow; }},
    {"RGB PackBits codes that cross a channel's end as one stream of a byte a sample",
     [](const PsdFacts& f) {
       return f.mode == 3 && f.channels <= 16 && (f.depth == 8 || f.depth == 16) && f.packed.whole &&
              PackBitsCrossAChannelAsOneStream(f.b, f.composite);
     }},
};

// --- PNG and JPEG ----------------------------------------------------------

const FormRow<FileBytes> kPngForms[] = {
    // A chunk claiming more bytes than the file holds after it.
    {"a chunk past the file", [](const FileBytes& f) { return form_facts::PngChunkPastTheFile(f.b, 0); }},
    {"a tRNS chunk that fails its CRC", [](const FileBytes& f) { return form_facts::PngTransparencyFailsItsCrc(f.b); }},
};

// What a JPEG's segments before its first scan say: its frame's marker,
// the frame's size and component count, each component's sampling
// factors (of the first four), and the transform an Adobe marker names (-1
// without one), as libjpeg takes the marker (by the name "Adobe") and as
// stb_image does (by the name and a zero byte after it, the first of the
// marker's version).
struct JpegHead {
  uint32_t frame = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t components = 0;
  uint32_t horizontal[4] = {};
  uint32_t vertical[4] = {};
  int32_t adobeTransform = -1;
  int32_t stbAdobeTransform = -1;
  // Where the first byte of the Adobe marker's version lies (0: none).
  size_t adobeVersionAt = 0;

  // Whether a component is upsampled from half the width of the widest,
  // at its full height, as stb_image reckons it (the widest's factor over
  // the component's, in whole numbers: it calls other ratios corrupt).
  // The components counted (the first four), and the largest of their
  // factors.
  uint32_t Counted() const { return std::min(components, 4u); }
  uint32_t Largest(const uint32_t (&factors)[4]) const {
    uint32_t largest = 0;
    for (uint32_t c = 0; c < Counted(); ++c) largest = std::max(largest, factors[c]);
    return largest;
  }
  uint32_t Widest() const { return Largest(horizontal); }
  uint32_t Tallest() const { return Largest(vertical); }

  bool HalfWidthChroma() const {
    const uint32_t widest = Widest();
    const uint32_t tallest = Tallest();
    const uint32_t counted = Counted();
    for (uint32_t c = 0; c < counted; ++c) {
      if (horizontal[c] != 0 && vertical[c] == tallest && widest == 2 * horizontal[c]) return true;
    }
    return false;
  }

  // The pixels of a `width` x `height` picture whose colours stb_image
  // interpolates from a neighbouring sample of a component of half the
  // widest's width that holds at most two samples a row (a picture of 1 to
  // 4 columns), where libjpeg repeats each sample over its two columns,
  // and at half the tallest's height over its two rows (it interpolates
  // only rows of three samples or more): of two samples a row columns 1
  // and 2, and at half the height every row whose sample row has a
  // neighbour on the side stb_image takes it from (the one above in an
  // even row, below in an odd one): all but the first, and but the last of
  // an even count.
  std::vector<uint8_t> NarrowChromaInterpolated(int32_t width, int32_t height) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    const uint32_t widest = Widest();
    const uint32_t tallest = Tallest();
    const uint32_t counted = Counted();
    if (width < 1 || width > 4) return pixels;
    for (uint32_t c = 0; c < counted; ++c) {
      if (horizontal[c] == 0 || widest != 2 * horizontal[c]) continue;
      const bool halfHeight = tallest == 2 * vertical[c];
      if (!halfHeight && vertical[c] != tallest) continue;
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          const bool across = width >= 3 && (x == 1 || x == 2);
          const bool down = halfHeight && (y % 2 == 0 ? y > 0 : y + 1 < height);
          if (across || down) pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = 1;
        }
      }
    }
    return pixels;
  }
};

JpegHead JpegHeadOf(const std::string& b) {
  JpegHead head;
  size_t at = 2;
  while (at + 4 <= b.size() && Byte(b, at) == 0xFF) {
    const uint32_t marker = Byte(b, at + 1);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length = static_cast<size_t>(Byte(b, at + 2)) << 8 | Byte(b, at + 3);
    const size_t data = at + 4;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame && head.frame == 0) {
      head.frame = marker;
      head.height = static_cast<uint32_t>(Byte(b, data + 1)) << 8 | Byte(b, data + 2);
      head.width = static_cast<uint32_t>(Byte(b, data + 3)) << 8 | Byte(b, data + 4);
      head.components = Byte(b, data + 5);
      for (uint32_t c = 0; c < std::min(head.components, 4u); ++c) {
        const uint32_t factors = Byte(b, data + 7 + 3 * c);
        head.horizontal[c] = factors >> 4;
        head.vertical[c] = factors & 15;
      }
    }
    if (marker == 0xEE && length >= 14 && b.compare(data, 5, "Adobe") == 0) {
      head.adobeTransform = Byte(b, data + 11);
      head.adobeVersionAt = data + 5;
      if (Byte(b, data + 5) == 0) head.stbAdobeTransform = head.adobeTransform;
    }
    at += 2 + length;
  }
  return head;
}

const FormRow<FileBytes> kJpegForms[] = {
    {"behind another program's header", [](const FileBytes& f) { return Byte(f.b, 0) != 0xFF; }},
    // The frames stb_image decodes, whose samples it works out by
    // arithmetic of its own.
    {"a frame of Huffman codes",
     [](const FileBytes& f) {
       const uint32_t frame = JpegHeadOf(f.b).frame;
       return Byte(f.b, 0) == 0xFF && (frame == 0xC0 || frame == 0xC1 || frame == 0xC2);
     }},
    // Arithmetic-coded frames, which stb_image does not read: only
    // MagickCore, decoding them through our libjpeg, gives a picture.
    {"an arithmetic-coded frame",
     [](const FileBytes& f) {
       const uint32_t frame = JpegHeadOf(f.b).frame;
       return Byte(f.b, 0) == 0xFF && (frame == 0xC9 || frame == 0xCA);
     }},
    // A component upsampled from half the widest's width at its full
    // height, in a picture of more than 4 columns, where both readers
    // interpolate its rows of three samples or more (of fewer, libjpeg
    // repeats them: the form below).
    {"a component of half the width upsampled in a picture of 5 columns or more",
     [](const FileBytes& f) {
       const JpegHead head = JpegHeadOf(f.b);
       return Byte(f.b, 0) == 0xFF && head.width >= 5 && head.HalfWidthChroma();
     }},
    // A component of half the width of two samples a row, or of one at
    // half the height too, in a picture of 3 rows or more, which stb_image
    // interpolates and libjpeg repeats (NarrowChromaInterpolated).
    {"a component of half the width of at most two samples a row, interpolated by stb_image",
     [](const FileBytes& f) {
       const JpegHead head = JpegHeadOf(f.b);
       if (Byte(f.b, 0) != 0xFF || head.width > 4) return false;
       const std::vector<uint8_t> pixels =
           head.NarrowChromaInterpolated(static_cast<int32_t>(head.width), static_cast<int32_t>(head.height));
       return std::find(pixels.begin(), pixels.end(), 1) != pixels.end();
     }},
    // A refinement scan's coefficient past its band, which libjpeg places
    // and stb_image drops.
    {"a refinement scan's run of zeros past its band",
     [](const FileBytes& f) { return !form_facts::JpegRefinementRunsPastTheBand(f.b).empty(); }},
    // ... and a later refinement scan whose band holds that place, which
    // stb_image, without the coefficient, reads out of step to a code it
    // refuses.
    {"a refinement scan stb_image reads out of step after a run past a band, to a code it refuses",
     [](const FileBytes& f) { return form_facts::JpegRefinementReadOutOfStepRefusedByStb(f.b); }},
    // Coefficients the scans leave short, which libjpeg's block smoothing
    // estimates and stb_image keeps at 0.
    {"coefficients the scans leave short, smoothed by libjpeg",
     [](const FileBytes& f) { return !form_facts::JpegBlocksSmoothed(f.b).empty(); }},
    // Coefficients no block of samples gives, where libjpeg's transform,
    // in 16-bit steps, is not bound to the exact one.
    {"a block of coefficients no samples give",
     [](const FileBytes& f) { return !form_facts::JpegBlocksNoSamplesGive(f.b).empty(); }},
    {"four components without an Adobe marker",
     [](const FileBytes& f) {
       const JpegHead head = JpegHeadOf(f.b);
       return Byte(f.b, 0) == 0xFF && head.components == 4 && head.adobeTransform < 0;
     }},
    // An Adobe marker stb_image does not know by its name, the first byte
    // of its version not 0.
    {"an Adobe marker whose version's first byte is not 0",
     [](const FileBytes& f) {
       const JpegHead head = JpegHeadOf(f.b);
       return Byte(f.b, 0) == 0xFF && head.adobeTransform >= 0 && head.stbAdobeTransform < 0;
     }},
    {"four components under an Adobe transform neither 0 nor 2",
     [](const FileBytes& f) {
       const JpegHead head = JpegHeadOf(f.b);
       return head.components == 4 && head.adobeTransform > 2;
     }},
};

}  // namespace

std::vector<std::string> GifFormNames() { return FormNamesOf(kGifForms); }
std::vector<std::string> GifForms(const std::string& bytes) { return FormsFallenIn(kGifForms, GifFacts(bytes)); }
std::vector<std::string> TgaFormNames() { return FormNamesOf(kTgaForms); }
std::vector<std::string> TgaForms(const std::string& bytes) { return FormsFallenIn(kTgaForms, TgaFacts(bytes)); }
std::vector<std::string> PsdFormNames() { return FormNamesOf(kPsdForms); }
std::vector<std::string> PsdForms(const std::string& bytes) { return FormsFallenIn(kPsdForms, PsdFacts(bytes)); }
std::vector<std::string> PngFormNames() { return FormNamesOf(kPngForms); }
std::vector<std::string> PngForms(const std::string& bytes) { return FormsFallenIn(kPngForms, FileBytes{bytes}); }
std::vector<uint8_t> JpegStbHalfWidthChromaColumn(const std::string&, int32_t width, int32_t height) {
  std::vector<uint8_t> leftOut(static_cast<size_t>(width) * static_cast<size_t>(height));
  const int32_t column = 2 * ((width + 1) / 2) - 2;
  if (column < 1) return leftOut;
  for (int32_t y = 0; y < height; ++y) leftOut[static_cast<size_t>(y) * static_cast<size_t>(width) + column] = 1;
  return leftOut;
}

std::vector<uint8_t> JpegNarrowChromaInterpolated(const std::string& bytes, int32_t width, int32_t height) {
  return JpegHeadOf(bytes).NarrowChromaInterpolated(width, height);
}

namespace {

// The flags of the pixels of `blocks` in a `width` x `height` picture.
std::vector<uint8_t> JpegPixelsOf(const std::vector<form_facts::JpegPixels>& blocks, int32_t width, int32_t height) {
  std::vector<uint8_t> leftOut(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (const form_facts::JpegPixels& block : blocks) {
    for (int64_t y = std::max<int64_t>(block.y0, 0); y < std::min<int64_t>(block.y1, height); ++y) {
      for (int64_t x = std::max<int64_t>(block.x0, 0); x < std::min<int64_t>(block.x1, width); ++x) {
        leftOut[static_cast<size_t>(y * width + x)] = 1;
      }
    }
  }
  return leftOut;
}

}  // namespace

std::vector<uint8_t> JpegPixelsOfBlocksNoSamplesGive(const std::string& bytes, int32_t width, int32_t height) {
  return JpegPixelsOf(form_facts::JpegBlocksNoSamplesGive(bytes), width, height);
}

std::vector<uint8_t> JpegPixelsOfBlocksSmoothed(const std::string& bytes, int32_t width, int32_t height) {
  return JpegPixelsOf(form_facts::JpegBlocksSmoothed(bytes), width, height);
}

std::vector<uint8_t> JpegPixelsOfRefinementRunsPastTheBand(const std::string& bytes, int32_t width, int32_t height) {
  return JpegPixelsOf(form_facts::JpegRefinementRunsPastTheBand(bytes), width, height);
}

std::vector<std::string> JpegFormNames() { return FormNamesOf(kJpegForms); }

namespace form_facts {

size_t JpegAdobeVersionAt(const std::string& b) { return JpegHeadOf(b).adobeVersionAt; }

}  // namespace form_facts
std::vector<std::string> JpegForms(const std::string& bytes) { return FormsFallenIn(kJpegForms, FileBytes{bytes}); }
