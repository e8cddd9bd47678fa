#include "codecs/common/anim/AnimGifReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "codecs/common/ColourTableIndices.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/anim/AnimGifLzw.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcPictureMemory.h"

namespace {

constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2C;
constexpr uint8_t kControlLabel = 0xF9;
constexpr uint8_t kApplicationLabel = 0xFF;
constexpr int32_t kDefaultDelay = 8;
constexpr uint32_t kScratchForFile = 30018;
// Bytes the index buffer keeps beyond the largest image.
constexpr int64_t kIndexSlack = 32;

struct AnimGifRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct AnimGifState {
  const uint8_t* end = nullptr;
  const uint8_t* pendingControl = nullptr;
  const uint8_t* previousControl = nullptr;
  const uint8_t* previousDescriptor = nullptr;
  int32_t loops = 0;
  bool wide = false;
  int32_t frames = 0;
  int32_t backgroundIndex = 0;
  uint32_t canvasWidth = 0;
  uint32_t canvasHeight = 0;
  uint32_t palette[256] = {};
  const uint8_t* globalTable = nullptr;
  int32_t globalCount = 0;
  uint8_t* canvas8 = nullptr;
  uint32_t* canvas32 = nullptr;
  // The mask (nonzero where some image drew the canvas pixel) and the
  // index buffer are made when a frame first needs them: a still whose one
  // image covers the screen is decoded onto the canvas itself and, drawn
  // whole, needs neither. Until the mask is made, every pixel's is
  // `maskFill`.
  uint8_t* mask = nullptr;
  uint8_t maskFill = 0;
  uint8_t* indices = nullptr;
  int64_t indexBytes = 0;
  // Canvas pixels whose mask is set: fewer than the canvas holds, and the
  // frame shows pixels no image drew.
  int64_t drawn = 0;
  // The bytes the read holds at once as counted before the canvases were
  // made, and whether they take in a 32-bit picture (which a frame that
  // leaves a pixel undrawn is stored into).
  int64_t held = 0;
  bool trueColourCounted = false;
  // The picture under an image whose control asks for it back (disposal 3):
  // its rectangle's canvas pixels (of the 8- or 32-bit canvas, as it was
  // then) and mask, made when some control of the file asks for it.
  uint8_t* saved = nullptr;
  uint8_t* savedMask = nullptr;
  AnimGifRect savedRect;
  bool savedWide = false;
  // Drawn pixels of the 8-bit canvas per palette entry, while `counted`:
  // small frames on a large canvas then find the entries still in sight
  // within their own rectangle. A frame covering half the canvas or more
  // scans what lies outside it instead and stops the counting, which the
  // next small frame starts again.
  int64_t visible[256] = {};
  bool counted = true;
  // An image had pixels whose index lies beyond its colour table.
  bool damaged = false;
  // The smallest area holding the rectangle of every image met so far.
  // Every write to the canvas and the mask lies within it (a frame writes
  // within its rectangle, a disposal within an earlier one's; a mask made
  // whole follows a frame covering the screen): outside it they are still
  // zero as allocated, so that a small image on a large screen has nothing
  // more stored from it, nor cleared.
  AnimGifRect painted;
};

int32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

AnimGifRect AnimGifReadRect(const uint8_t* bytes) {
  return AnimGifRect{Le16(bytes), Le16(bytes + 2), Le16(bytes + 4), Le16(bytes + 6)};
}

// Moves n bytes, then behind a chain of data sub-blocks. False when the
// data ends before the chain's zero length byte has been passed.
bool AnimGifSkipBlocks(const uint8_t*& position, int64_t n, const uint8_t* end) {
  if (end - position < n) return false;
  const uint8_t* p = position + n;
  while (true) {
    if (p >= end) return false;
    const uint8_t length = *p;
    if (end - p - 1 < length) return false;
    p += length + 1;
    if (length == 0) break;
  }
  position = p;
  return true;
}

// The parts of an image block: its colour table and where its data starts;
// `next` is behind the block, or the end of the data when the data ends
// inside the block's codes (`cut`). False when the data ends before them.
struct AnimGifImageBlock {
  AnimGifRect rect;
  bool interlaced = false;
  const uint8_t* table = nullptr;
  int32_t tableCount = 0;
  const uint8_t* data = nullptr;
  const uint8_t* next = nullptr;
  bool cut = false;
};

bool AnimGifParseImage(const uint8_t* block, const AnimGifState& state, AnimGifImageBlock& image) {
  if (state.end - block < 10) return false;
  image.rect = AnimGifReadRect(block + 1);
  const uint8_t flags = block[9];
  image.interlaced = (flags & 0x40) != 0;
  const uint8_t* p = block + 10;
  if (flags & 0x80) {
    image.tableCount = 1 << ((flags & 7) + 1);
    if (state.end - p < image.tableCount * 3) return false;
    image.table = p;
    p += image.tableCount * 3;
  } else {
    image.table = state.globalTable;
    image.tableCount = state.globalCount;
  }
  image.data = p;
  if (p >= state.end) return false;
  image.cut = !AnimGifSkipBlocks(p, 1, state.end);
  image.next = image.cut ? state.end : p;
  return true;
}

// Whether the extension at `block` is a graphic control block the reader
// knows: its first sub-block holds the format's 4 bytes (flags, delay,
// transparent index) within the data. One of another size gives fields the
// format does not place, or would take them from the bytes behind it.
bool AnimGifIsControl(const uint8_t* block, const uint8_t* end) {
  return end - block >= 8 && block[1] == kControlLabel && block[2] == 4;
}

// Steps over one block other than an image: an extension with its chain,
// or a stray byte. False when the extension does not fit in the data.
bool AnimGifStepOver(const uint8_t*& position, const uint8_t* end) {
  if (*position != kExtension) {
    ++position;
    return true;
  }
  return AnimGifSkipBlocks(position, 2, end);
}

// What the blocks of a file say before any is decoded: the canvas that
// covers every image, and what the read will hold beside it. The read walks
// the blocks as the scan does, so it decodes no image the scan did not see.
struct AnimGifScan {
  uint32_t width = 0;
  uint32_t height = 0;
  int64_t largestImage = 0;   // the pixels of the largest image: the index buffer's size
  bool transparency = false;  // a control block gives a transparent colour
  bool disposes = false;      // ... asks for disposal to the background or to the picture before
  bool restores = false;      // ... for the picture before
  AnimGifRect first;          // the first image of pixels
  int64_t tableEntries = 0;   // the entries of every colour table
  int32_t refusedCodeSize = -1;  // the first LZW minimum code size the reader does not take
  // The file holds a byte of an image's coded data, after its code size and
  // first sub-block's size: a file cut before that holds no pixel.
  bool dataInFile = false;
};

// An image's LZW minimum code size is the bits of its pixel values: 2 to
// 8, and 1, which the format asks writers to give as 2 and which decodes
// alike. A size past 8 codes values no colour table holds; 0 none but one.
constexpr int32_t kGifLargestCodeSize = 8;
bool AnimGifCodeSizeTaken(int32_t size) { return size >= 1 && size <= kGifLargestCodeSize; }

// Every image enlarges the canvas to cover its rectangle, so no image is
// ever placed outside it. An image without pixels covers nothing: its
// offsets and its one non-zero side must not grow the canvas.
void AnimGifScanBlocks(const uint8_t* position, const AnimGifState& state, AnimGifScan& scan) {
  scan.tableEntries = state.globalCount;
  while (position < state.end && *position != kTrailer) {
    if (*position == kImage) {
      AnimGifImageBlock image;
      if (!AnimGifParseImage(position, state, image)) return;
      if (image.rect.width > 0 && image.rect.height > 0) {
        if (scan.largestImage == 0) scan.first = image.rect;
        scan.width = std::max(scan.width, static_cast<uint32_t>(image.rect.left + image.rect.width));
        scan.height = std::max(scan.height, static_cast<uint32_t>(image.rect.top + image.rect.height));
        scan.largestImage = std::max(scan.largestImage, int64_t{image.rect.width} * image.rect.height);
      }
      if (image.table != state.globalTable) scan.tableEntries += image.tableCount;
      if (scan.refusedCodeSize < 0 && !AnimGifCodeSizeTaken(image.data[0])) scan.refusedCodeSize = image.data[0];
      if (state.end - image.data > 2) scan.dataInFile = true;
      position = image.next;
      continue;
    }
    if (*position == kExtension && AnimGifIsControl(position, state.end)) {
      const int32_t disposal = (position[3] >> 2) & 7;
      if (position[3] & 1) scan.transparency = true;
      if (disposal == 2 || disposal == 3) scan.disposes = true;
      if (disposal == 3) scan.restores = true;
    }
    if (!AnimGifStepOver(position, state.end)) return;
  }
}

// Whether the blocks say that a frame may leave a canvas pixel undrawn: a
// transparent colour, a disposal, or a first image that does not cover the
// canvas. (Image data that ends early, or indices past their table, may do
// it too; the decoding finds those, gifimage32.)
bool AnimGifMayLeaveUndrawn(const AnimGifScan& scan) {
  const AnimGifRect& f = scan.first;
  const bool covers = f.left == 0 && f.top == 0 && static_cast<uint32_t>(f.width) == scan.width &&
                      static_cast<uint32_t>(f.height) == scan.height;
  return scan.transparency || scan.disposes || !covers;
}

// The bytes a 32-bit picture takes a canvas pixel.
constexpr int64_t kTrueColourBytes = 4;

// The bytes a read of the file holds at once, in bytes a canvas pixel: the
// 8-bit canvas and its mask; the pictures the frames are stored into, one
// of a byte a pixel for palette frames and, when a frame may leave a pixel
// undrawn or the frames go to 32 bits, one of four; and the 32-bit canvas.
// Only colour tables of more than 256 entries together can bring more
// colours than the running palette holds, and so the switch to 32 bits.
// (The index buffer and the picture kept for disposal 3 hold one image at
// most, the largest: counted beside these.)
int64_t AnimGifHeldPerPixel(const AnimGifScan& scan) {
  constexpr int64_t kScreenBuffers = 2;
  constexpr int64_t kPalettePicture = 1;
  const bool wide = scan.tableEntries > 256;
  return kScreenBuffers + kPalettePicture + (AnimGifMayLeaveUndrawn(scan) || wide ? kTrueColourBytes : 0) +
         (wide ? kTrueColourBytes : 0);
}

void AnimGifExtension(const uint8_t* block, AnimGifState& state) {
  const int64_t available = state.end - block;
  if (available < 2) return;
  // The control nearest the image is its own: one of another size than 4
  // leaves the image none.
  if (block[1] == kControlLabel) state.pendingControl = AnimGifIsControl(block, state.end) ? block : nullptr;
  // The loop block: "NETSCAPE2.0" filling a first sub-block of 11 bytes,
  // then a sub-block of 3 whose first byte is 1.
  if (block[1] == kApplicationLabel && available >= 16 && block[2] == 11 &&
      std::memcmp(block + 3, "NETSCAPE2.0", 11) == 0 && block[14] == 3 && block[15] == 1) {
    state.loops = 1;
  }
}

void AnimGifPaletteWords(uint32_t* words, const uint8_t* table, int32_t count) {
  for (int32_t i = 0; i < count && i < 256; ++i) {
    words[i] = AnimPaletteWord(table[3 * i], table[3 * i + 1], table[3 * i + 2]);
  }
}

// The frame being composed: its rectangle, interlacing and transparent
// index, and how many of its pixels, in stream order, the data gave (all of
// them but in a frame whose data ended early).
struct AnimGifFrame {
  AnimGifRect rect;
  bool interlaced = false;
  int32_t transparent = -1;
  int64_t given = 0;
  const uint8_t* indices = nullptr;  // the decoded indices, in stream order
};

// Calls place(bufferRow, imageRow, count) for the frame's rows in stream
// order (top to bottom, or in the four interlace passes), with the count of
// the row's pixels the data gave.
template <typename Place>
void ForEachImageRow(const AnimGifFrame& f, Place place) {
  const AnimGifRect& r = f.rect;
  const auto given = [&](int32_t bufferRow) {
    const int64_t left = f.given - static_cast<int64_t>(bufferRow) * r.width;
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, r.width));
  };
  if (!f.interlaced) {
    for (int32_t y = 0; y < r.height; ++y) place(y, y, given(y));
    return;
  }
  static constexpr int32_t kFirst[] = {0, 4, 2, 1};
  static constexpr int32_t kStep[] = {8, 8, 4, 2};
  int32_t row = 0;
  for (int pass = 0; pass < 4; ++pass) {
    for (int32_t y = kFirst[pass]; y < r.height; y += kStep[pass], ++row) place(row, y, given(row));
  }
}

// Mode 0 marks as kept the canvas colours under the frame's transparent
// pixels and those its data did not reach; mode 1 paints the mapped indices
// the data gave and marks them drawn.
void AnimGifPaint8(AnimGifState& state, const AnimGifFrame& f, uint8_t* table, int mode) {
  const AnimGifRect& r = f.rect;
  const int32_t transparent = f.transparent;
  // The state's fields are read once and the count kept here: a byte
  // stored on the canvas could be any field's, for all the compiler knows.
  const bool counted = state.counted;
  int64_t* visible = state.visible;
  int64_t drawn = 0;
  ForEachImageRow(f, [&](int32_t bufferRow, int32_t imageRow, int32_t count) {
    const uint8_t* from = f.indices + static_cast<int64_t>(bufferRow) * r.width;
    const int64_t at = static_cast<int64_t>(r.top + imageRow) * state.canvasWidth + r.left;
    uint8_t* canvas = state.canvas8 + at;
    uint8_t* mask = state.mask + at;
    if (mode == 0) {
      for (int32_t k = count; k < r.width; ++k) table[canvas[k]] = 1;
      // Without a transparent index every pixel the data gave is drawn.
      if (transparent < 0) return;
      for (int32_t k = 0; k < count; ++k) {
        if (from[k] == transparent) table[canvas[k]] = 1;
      }
      return;
    }
    for (int32_t k = 0; k < count; ++k) {
      if (from[k] == transparent) continue;
      if (counted) {
        if (mask[k]) --visible[canvas[k]];
        ++visible[table[from[k]]];
      }
      canvas[k] = table[from[k]];
      drawn += 1 - mask[k];
      mask[k] = 1;
    }
  });
  state.drawn += drawn;
}

void AnimGifPaint32(AnimGifState& state, const AnimGifFrame& f, const uint32_t* words) {
  const AnimGifRect& r = f.rect;
  ForEachImageRow(f, [&](int32_t bufferRow, int32_t imageRow, int32_t count) {
    const uint8_t* from = f.indices + static_cast<int64_t>(bufferRow) * r.width;
    const int64_t at = static_cast<int64_t>(r.top + imageRow) * state.canvasWidth + r.left;
    for (int32_t k = 0; k < count; ++k) {
      if (from[k] == f.transparent) continue;
      state.canvas32[at + k] = words[from[k]] >> 8;
      state.drawn += 1 - state.mask[at + k];
      state.mask[at + k] = 1;
    }
  });
}

void AnimGifDispose(AnimGifState& state, const AnimGifRect& r) {
  for (int32_t y = 0; y < r.height; ++y) {
    const int64_t at = static_cast<int64_t>(r.top + y) * state.canvasWidth + r.left;
    for (int32_t k = 0; k < r.width; ++k) {
      if (!state.mask[at + k]) continue;
      --state.drawn;
      if (!state.wide && state.counted) --state.visible[state.canvas8[at + k]];
    }
    std::memset(state.mask + at, 0, static_cast<size_t>(r.width));
    if (state.wide) {
      for (int32_t k = 0; k < r.width; ++k) state.canvas32[at + k] = static_cast<uint32_t>(state.backgroundIndex);
    } else {
      std::memset(state.canvas8 + at, 0, static_cast<size_t>(r.width));
    }
  }
}

// Keeps the canvas and mask under `r`, the rectangle of an image whose
// control asks for the picture before it back.
void AnimGifSave(AnimGifState& state, const AnimGifRect& r) {
  state.savedRect = r;
  state.savedWide = state.wide;
  const size_t width = static_cast<size_t>(r.width);
  for (int32_t y = 0; y < r.height; ++y) {
    const int64_t at = static_cast<int64_t>(r.top + y) * state.canvasWidth + r.left;
    const size_t to = static_cast<size_t>(y) * width;
    std::memcpy(state.savedMask + to, state.mask + at, width);
    if (state.wide) {
      std::memcpy(state.saved + 4 * to, state.canvas32 + at, 4 * width);
    } else {
      std::memcpy(state.saved + to, state.canvas8 + at, width);
    }
  }
}

// Puts back the picture AnimGifSave kept. A picture kept from the 8-bit
// canvas goes onto a canvas gone wide since through the running palette:
// the entries it names were kept from the merge that went wide
// (AnimGifKeepSaved), so they still hold its colours.
void AnimGifRestore(AnimGifState& state) {
  const AnimGifRect& r = state.savedRect;
  for (int32_t y = 0; y < r.height; ++y) {
    const int64_t at = static_cast<int64_t>(r.top + y) * state.canvasWidth + r.left;
    const int64_t from = static_cast<int64_t>(y) * r.width;
    for (int32_t k = 0; k < r.width; ++k) {
      const uint8_t drawn = state.savedMask[from + k];
      state.drawn += drawn - state.mask[at + k];
      if (state.wide) {
        uint32_t pixel;
        if (state.savedWide) {
          std::memcpy(&pixel, state.saved + 4 * (from + k), 4);
        } else {
          pixel = state.palette[state.saved[from + k]] >> 8;
        }
        state.canvas32[at + k] = pixel;
      } else {
        if (state.counted && state.mask[at + k]) --state.visible[state.canvas8[at + k]];
        if (state.counted && drawn) ++state.visible[state.saved[from + k]];
        state.canvas8[at + k] = state.saved[from + k];
      }
      state.mask[at + k] = drawn;
    }
  }
}

// Marks as kept the entries the kept picture shows: the image over it may
// hide them, but they are to come back after it.
void AnimGifKeepSaved(const AnimGifState& state, uint8_t* kept) {
  const int64_t pixels = static_cast<int64_t>(state.savedRect.width) * state.savedRect.height;
  for (int64_t p = 0; p < pixels; ++p) {
    if (state.savedMask[p]) kept[state.saved[p]] = 1;
  }
}

void AnimGifCountVisible(AnimGifState& state) {
  std::fill(std::begin(state.visible), std::end(state.visible), 0);
  const int64_t pixels = static_cast<int64_t>(state.canvasWidth) * state.canvasHeight;
  for (int64_t p = 0; p < pixels; ++p) {
    if (state.mask[p]) ++state.visible[state.canvas8[p]];
  }
  state.counted = true;
}

// Marks as kept the entries drawn outside the rectangle: for a small one the
// counts less what lies inside it, else a scan of the canvas around it.
void AnimGifKeepOutside(AnimGifState& state, const AnimGifRect& r, bool small, uint8_t* kept) {
  const auto keep = [&](int64_t from, int64_t to) {
    for (int64_t p = from; p < to; ++p) {
      if (state.mask[p]) kept[state.canvas8[p]] = 1;
    }
  };
  if (!small) {
    for (uint32_t y = 0; y < state.canvasHeight; ++y) {
      const int64_t row = static_cast<int64_t>(y) * state.canvasWidth;
      if (y >= static_cast<uint32_t>(r.top) && y < static_cast<uint32_t>(r.top + r.height)) {
        keep(row, row + r.left);
        keep(row + r.left + r.width, row + state.canvasWidth);
      } else {
        keep(row, row + state.canvasWidth);
      }
    }
    return;
  }
  if (!state.counted) AnimGifCountVisible(state);
  int64_t inside[256] = {};
  for (int32_t y = 0; y < r.height; ++y) {
    const int64_t row = static_cast<int64_t>(r.top + y) * state.canvasWidth + r.left;
    for (int32_t x = 0; x < r.width; ++x) {
      if (state.mask[row + x]) ++inside[state.canvas8[row + x]];
    }
  }
  for (int32_t e = 0; e < 256; ++e) kept[e] = state.visible[e] > inside[e] ? 1 : 0;
}

// Gives each colour the frame uses a palette entry: an equal one, else the
// first entry not kept (kept entries hold colours still visible). False
// when the palette is full.
bool AnimGifMergePalette(uint32_t* palette, uint8_t* kept, const uint8_t* table, const uint8_t* used,
                         int32_t count, uint8_t* map) {
  for (int32_t i = 0; i < count && i < 256; ++i) {
    if (!used[i]) continue;
    const uint32_t word = AnimPaletteWord(table[3 * i], table[3 * i + 1], table[3 * i + 2]);
    int32_t entry = 0;
    while (entry < 256 && palette[entry] != word) ++entry;
    if (entry == 256) {
      entry = 0;
      while (entry < 256 && kept[entry]) ++entry;
      if (entry == 256) return false;
      palette[entry] = word;
    }
    map[i] = static_cast<uint8_t>(entry);
    kept[entry] = 1;
  }
  return true;
}

// Frees the canvas or the mask, cleared where the images met wrote it.
void AnimGifFreeScreenBuffer(const AnimGifState& state, uint8_t*& buffer) {
  const int64_t from = static_cast<int64_t>(state.painted.top) * state.canvasWidth;
  AnimFreeWrittenPart(buffer, from, static_cast<int64_t>(state.painted.height) * state.canvasWidth);
  buffer = nullptr;
}

bool AnimGifGoWide(AnimGifState& state) {
  const int64_t pixels = static_cast<int64_t>(state.canvasWidth) * state.canvasHeight;
  if (!ImageSizeAllowed(state.canvasWidth, state.canvasHeight, 32) ||
      (state.canvas32 = static_cast<uint32_t*>(AnimAllocZeroed(pixels * 4))) == nullptr) {
    AnimOutOfMemory("gifimage32");
    return false;
  }
  for (int64_t p = 0; p < pixels; ++p) state.canvas32[p] = state.palette[state.canvas8[p]] >> 8;
  AnimGifFreeScreenBuffer(state, state.canvas8);
  state.wide = true;
  return true;
}

// Pixels whose index lies beyond the image's colour table have no colour in
// the file (ColourTableIndices): they are left out as transparent ones are,
// the canvas keeping what it had there. Their index becomes the frame's
// transparent one (without one, the first index past the table), and the
// answer says that the image had such pixels. The transparent index itself,
// inside the table or not, is the file's own word for no colour.
bool AnimGifLeaveOutIndicesBeyondTable(uint8_t* indices, int32_t tableCount, AnimGifFrame& f) {
  if (tableCount >= 256) return false;
  ColourTableIndices table(tableCount);
  if (f.transparent >= 0) table.AddEntries(f.transparent, 1);
  const uint8_t hole = static_cast<uint8_t>(f.transparent >= 0 ? f.transparent : tableCount);
  if (!table.LeaveOut(indices, static_cast<size_t>(f.given), hole)) return false;
  f.transparent = hole;
  return true;
}

// Marks in `present` the values among the first `count` indices; stops
// early once every value is found (a photograph's frame finds all 256 in
// its first rows).
void AnimGifValuesPresent(const uint8_t* indices, int64_t count, bool* present) {
  constexpr int64_t kStretch = 16384;
  for (int64_t from = 0; from < count; from += kStretch) {
    const int64_t to = std::min(count, from + kStretch);
    for (int64_t p = from; p < to; ++p) present[indices[p]] = true;
    if (std::all_of(present, present + 256, [](bool b) { return b; })) return;
  }
}

// Makes the mask where it is not made yet, every pixel's set to `maskFill`;
// false (after the report) when the memory is not there.
bool AnimGifMakeMask(AnimGifState& state) {
  if (state.mask != nullptr) return true;
  const int64_t pixels = static_cast<int64_t>(state.canvasWidth) * state.canvasHeight;
  state.mask = static_cast<uint8_t*>(AnimAllocZeroed(pixels));
  if (state.mask == nullptr) {
    AnimOutOfMemory("animfromgif");
    return false;
  }
  if (state.maskFill != 0) std::memset(state.mask, state.maskFill, static_cast<size_t>(pixels));
  return true;
}

bool AnimGifMakeIndices(AnimGifState& state) {
  if (state.indices != nullptr) return true;
  state.indices = static_cast<uint8_t*>(AnimAllocZeroed(state.indexBytes));
  if (state.indices == nullptr) AnimOutOfMemory("animfromgif");
  return state.indices != nullptr;
}

// Puts the rows of an interlaced frame decoded onto the canvas in stream
// order where they show, each moved once: row after row along each cycle of
// the order, one row held aside.
void AnimGifRowsInPlace(uint8_t* canvas, const AnimGifFrame& f) {
  const AnimGifRect& r = f.rect;
  const size_t width = static_cast<size_t>(r.width);
  std::vector<int32_t> streamRow(static_cast<size_t>(r.height));
  ForEachImageRow(f, [&](int32_t bufferRow, int32_t imageRow, int32_t) { streamRow[imageRow] = bufferRow; });
  const auto row = [&](int32_t y) { return canvas + static_cast<int64_t>(y) * r.width; };
  std::vector<bool> placed(static_cast<size_t>(r.height));
  ZcPictureVector<uint8_t> held(width);
  for (int32_t start = 0; start < r.height; ++start) {
    if (placed[start] || streamRow[start] == start) continue;
    std::memcpy(held.data(), row(start), width);
    int32_t y = start;
    for (; streamRow[y] != start; y = streamRow[y]) {
      std::memcpy(row(y), row(streamRow[y]), width);
      placed[y] = true;
    }
    std::memcpy(row(y), held.data(), width);
    placed[y] = true;
  }
}

// Paints the screen's first frame, decoded onto the untouched canvas
// itself (its indices stand as they are: the palette is its colour table):
// a transparent pixel (or one left out, or one the data did not reach)
// becomes zero and undrawn. A frame that draws every pixel leaves the mask
// unmade, every pixel drawn.
bool AnimGifPaintInPlace(AnimGifState& state, const AnimGifFrame& f, bool transparentFound) {
  uint8_t* canvas = state.canvas8;
  if (f.interlaced) AnimGifRowsInPlace(canvas, f);
  const int64_t pixels = static_cast<int64_t>(state.canvasWidth) * state.canvasHeight;
  if (f.given == pixels && !transparentFound) {
    state.drawn = pixels;
    state.maskFill = 1;
    // A frame that asks for the picture before it back made the mask first.
    if (state.mask != nullptr) std::memset(state.mask, 1, static_cast<size_t>(pixels));
    return true;
  }
  if (!AnimGifMakeMask(state)) return false;
  ForEachImageRow(f, [&](int32_t, int32_t imageRow, int32_t count) {
    const int64_t at = static_cast<int64_t>(imageRow) * state.canvasWidth;
    for (int64_t p = at; p < at + count; ++p) {
      const bool shown = canvas[p] != f.transparent;
      if (!shown) canvas[p] = 0;
      state.mask[p] = shown ? 1 : 0;
      state.drawn += shown ? 1 : 0;
    }
  });
  return true;
}

// Enlarges `painted` to hold `r` (a rectangle of no pixels adds none).
void AnimGifTakeInPainted(AnimGifRect& painted, const AnimGifRect& r) {
  if (r.width <= 0 || r.height <= 0) return;
  if (painted.width <= 0) {
    painted = r;
    return;
  }
  const int32_t right = std::max(painted.left + painted.width, r.left + r.width);
  const int32_t bottom = std::max(painted.top + painted.height, r.top + r.height);
  painted.left = std::min(painted.left, r.left);
  painted.top = std::min(painted.top, r.top);
  painted.width = right - painted.left;
  painted.height = bottom - painted.top;
}

// kCut: the image was delivered, but its data ended before its pixels did.
enum class ImageOutcome { kGoOn, kStop, kDataEnds, kCut };

// Composes and delivers the image whose block starts at `position`.
ImageOutcome gifimage32(AnimFrameCallback frame, void* userData, const uint8_t*& position, AnimGifState& state) {
  AnimGifImageBlock image;
  if (!AnimGifParseImage(position, state, image)) return ImageOutcome::kDataEnds;
  const AnimGifRect& r = image.rect;
  const uint8_t* control = state.pendingControl;
  AnimGifFrame f;
  f.rect = r;
  f.interlaced = image.interlaced;
  f.transparent = control != nullptr && (control[3] & 1) ? control[6] : -1;
  // (The scan saw every control the read meets, and made the room to keep
  // a picture where one asks for it back.)
  const bool restores = control != nullptr && ((control[3] >> 2) & 7) == 3 && state.saved != nullptr;

  // The first frame, of an image covering the screen, is decoded onto the
  // canvas, which holds nothing yet, and painted there: the read of a still
  // makes no picture-size buffer but its canvas. Every other frame is
  // decoded into the index buffer and painted from it.
  const bool inPlace = state.frames == 0 && r.left == 0 && r.top == 0 &&
                       static_cast<uint32_t>(r.width) == state.canvasWidth &&
                       static_cast<uint32_t>(r.height) == state.canvasHeight;
  if (!inPlace && (!AnimGifMakeMask(state) || !AnimGifMakeIndices(state))) return ImageOutcome::kStop;
  AnimGifTakeInPainted(state.painted, r);

  // Before the first frame the canvas and mask are as allocated: zero,
  // nothing drawn. Disposal 2 (to the background) clears the previous
  // image's rectangle, with a transparent colour or without: a pixel no
  // image drew is transparent, whatever the images after it name. Disposal
  // 3 puts back the picture that was under it (AnimGifSave). The reserved
  // methods 4 to 7 leave the image in place, as 0 and 1 do.
  bool disposed = false;
  AnimGifRect cleared;
  if (state.frames > 0 && state.previousControl != nullptr) {
    const int32_t disposal = (state.previousControl[3] >> 2) & 7;
    if (disposal == 2 || disposal == 3) {
      cleared = AnimGifReadRect(state.previousDescriptor + 1);
      if (disposal == 3 && state.saved != nullptr) {
        AnimGifRestore(state);
      } else {
        AnimGifDispose(state, cleared);
      }
      disposed = true;
    }
  }

  const int32_t pixels = r.width * r.height;
  // The canvas is still zero under the first frame: it is kept so before
  // the frame lands on it.
  if (inPlace && restores) {
    if (!AnimGifMakeMask(state)) return ImageOutcome::kStop;
    AnimGifSave(state, r);
  }
  uint8_t* indices = inPlace ? state.canvas8 : state.indices;
  const int32_t given = gifdecodeframe(image.data, state.end, indices, pixels);
  if (given < 0) return ImageOutcome::kStop;
  // An image of no pixels before any image of pixels gives no frame: a file
  // whose images all cover nothing holds no picture, as a file of no image.
  if (pixels == 0 && state.frames == 0) {
    state.pendingControl = nullptr;
    position = image.next;
    return image.cut ? ImageOutcome::kDataEnds : ImageOutcome::kGoOn;
  }
  if (restores && !inPlace) AnimGifSave(state, r);
  f.given = given;
  f.indices = indices;
  // The values the indices take: a frame painted in place needs them only
  // to find indices past a table of fewer than 256 entries and transparent
  // pixels; any other frame also to give its colours palette entries.
  bool present[256] = {};
  if (!inPlace || image.tableCount < 256 || f.transparent >= 0) AnimGifValuesPresent(indices, given, present);
  // Indices past the table are left out only where there are any.
  if (std::find(present + std::clamp(image.tableCount, 0, 256), present + 256, true) != present + 256 &&
      AnimGifLeaveOutIndicesBeyondTable(indices, image.tableCount, f)) {
    state.damaged = true;
    present[f.transparent] = true;
  }
  const int32_t transparent = f.transparent;

  if (inPlace) {
    // The palette holds nothing before the first frame: it becomes the
    // frame's colour table, so that the frame's indices stand on the canvas
    // as they are.
    std::fill(std::begin(state.palette), std::end(state.palette), 0u);
    if (image.table != nullptr) AnimGifPaletteWords(state.palette, image.table, image.tableCount);
    state.counted = false;
    if (!AnimGifPaintInPlace(state, f, transparent >= 0 && present[transparent])) return ImageOutcome::kStop;
  } else if (!state.wide) {
    uint8_t used[256] = {};
    for (int32_t i = 0; i < 256; ++i) used[i] = present[i] && i != transparent ? 1 : 0;
    uint8_t kept[256] = {};
    uint8_t map[256];
    for (int32_t i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    const bool small = int64_t{pixels} * 2 < static_cast<int64_t>(state.canvasWidth) * state.canvasHeight;
    if (state.frames > 0) {
      AnimGifKeepOutside(state, r, small, kept);
      AnimGifPaint8(state, f, kept, 0);
    }
    if (restores) AnimGifKeepSaved(state, kept);
    if (!small) state.counted = false;
    if (AnimGifMergePalette(state.palette, kept, image.table, used, image.tableCount, map)) {
      AnimGifPaint8(state, f, map, 1);
    } else if (!AnimGifGoWide(state)) {
      return ImageOutcome::kStop;
    }
  }
  if (state.wide) {
    uint32_t words[256] = {};
    if (image.table != nullptr) AnimGifPaletteWords(words, image.table, image.tableCount);
    AnimGifPaint32(state, f, words);
  }

  AnimImage record;
  record.drawnKnown = true;
  record.drawn = AnimArea{state.painted.left, state.painted.top, state.painted.width, state.painted.height};
  record.width = static_cast<int32_t>(state.canvasWidth);
  record.height = static_cast<int32_t>(state.canvasHeight);
  record.bpp = state.wide ? 32 : 8;
  record.stride = record.width * (state.wide ? 4 : 1);
  record.pixels = state.wide ? reinterpret_cast<const uint8_t*>(state.canvas32) : state.canvas8;
  record.duration = control != nullptr ? Le16(control + 4) : kDefaultDelay;
  // After the first frame only the frame's rectangle and the one cleared
  // before it change: colours still in sight outside the frame keep their
  // palette entries, and going wide keeps every colour.
  if (state.frames > 0) {
    record.changed[record.changedCount++] = AnimArea{r.left, r.top, r.width, r.height};
    if (disposed) record.changed[record.changedCount++] = AnimArea{cleared.left, cleared.top, cleared.width, cleared.height};
  }
  // A canvas every pixel of which some image drew goes without its mask.
  // One that leaves a pixel undrawn where the blocks did not say so (data
  // cut short, indices past the table) takes the 32-bit picture, counted
  // with the rest only now.
  const bool undrawn = state.drawn < static_cast<int64_t>(state.canvasWidth) * state.canvasHeight;
  if (undrawn && !state.trueColourCounted) {
    const int64_t held = state.held + static_cast<int64_t>(state.canvasWidth) * state.canvasHeight * kTrueColourBytes;
    if (!PicturesOfOneFileAllowed(held)) return ImageOutcome::kStop;
    state.held = held;
    state.trueColourCounted = true;
  }
  AnimImage maskRecord;
  maskRecord.width = record.width;
  maskRecord.height = record.height;
  maskRecord.stride = record.width;
  maskRecord.bpp = 8;
  maskRecord.pixels = state.mask;
  if (frame(userData, &record, -1, undrawn ? &maskRecord : nullptr, state.palette, transparent) == 0) {
    return ImageOutcome::kStop;
  }

  state.previousControl = state.pendingControl;
  state.pendingControl = nullptr;
  state.previousDescriptor = position;
  ++state.frames;
  position = image.next;
  if (given < pixels) {
    AnimErrorText("Compressed data ends before the image is complete");
    return ImageOutcome::kCut;
  }
  return image.cut ? ImageOutcome::kDataEnds : ImageOutcome::kGoOn;
}

void FreeCanvases(AnimGifState& state) {
  AnimGifFreeScreenBuffer(state, state.canvas8);
  AnimGifFreeScreenBuffer(state, state.mask);
  AnimFree(state.canvas32);
  AnimFree(state.indices);
  AnimFree(state.saved);
  AnimFree(state.savedMask);
}

}  // namespace

int32_t animfromgif(const uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame,
                    void* userData) {
  if (size < 3 || std::memcmp(data, "GIF", 3) != 0) return 0;
  AnimGifState state;
  state.end = data + size;
  // A file cut inside its screen descriptor or global colour table holds no
  // image: it ends with nothing delivered.
  if (size < 13) return 1;
  state.canvasWidth = static_cast<uint32_t>(Le16(data + 6));
  state.canvasHeight = static_cast<uint32_t>(Le16(data + 8));
  state.backgroundIndex = data[11];
  const uint8_t* position = data + 13;
  if (data[10] & 0x80) {
    state.globalCount = 1 << ((data[10] & 7) + 1);
    if (state.end - position < state.globalCount * 3) return 1;
    state.globalTable = position;
    position += state.globalCount * 3;
  }
  AnimGifScan scan;
  scan.width = state.canvasWidth;
  scan.height = state.canvasHeight;
  AnimGifScanBlocks(position, state, scan);
  state.canvasWidth = scan.width;
  state.canvasHeight = scan.height;
  if (scan.refusedCodeSize >= 0) {
    AnimRefuseForm("GIF with LZW minimum code size %d is not supported", scan.refusedCodeSize);
    return 0;
  }

  // The canvas is at most what the file's LZW data could fill: a tiny file
  // never asks for a screen of hundreds of megabytes. Its buffers and the
  // pictures made from it stay within the cap together, counted before any
  // is made.
  const int64_t pixels = static_cast<int64_t>(state.canvasWidth) * state.canvasHeight;
  const int64_t indexBytes = scan.largestImage + kIndexSlack;
  const int64_t savedPixels = scan.restores ? scan.largestImage : 0;
  const int64_t screenBytes = ZcSizeProduct(pixels, AnimGifHeldPerPixel(scan));
  state.held = screenBytes < 0 ? -1 : screenBytes + indexBytes + savedPixels * (kTrueColourBytes + 1);
  state.trueColourCounted = AnimGifMayLeaveUndrawn(scan);
  if (pixels == 0 || !PicturesOfOneFileAllowed(pixels, state.end - position, kLzwLargestRatio, state.held) ||
      !ImageSizeAllowed(state.canvasWidth, state.canvasHeight, 8)) {
    AnimOutOfMemory("animfromgif");
    return 0;
  }
  // A file cut before any image's data ends with nothing delivered, as one
  // cut inside its header does (PixelDataInFile's rule).
  if (!scan.dataInFile) return 1;
  state.canvas8 = static_cast<uint8_t*>(AnimAllocZeroed(pixels));
  state.indexBytes = indexBytes;
  if (savedPixels > 0) {
    state.saved = static_cast<uint8_t*>(AnimAllocZeroed(savedPixels * kTrueColourBytes));
    state.savedMask = static_cast<uint8_t*>(AnimAllocZeroed(savedPixels));
  }
  if (state.canvas8 == nullptr || (savedPixels > 0 && (state.saved == nullptr || state.savedMask == nullptr))) {
    AnimOutOfMemory("animfromgif");
    FreeCanvases(state);
    return 0;
  }
  const bool scratchTaken = AnimScratchGet(kScratchForFile) != nullptr;

  bool success = true;
  bool started = false;
  // Data that ends before the trailer has lost what followed: the frames
  // before it are delivered, but not all of the file's.
  bool trailerSeen = false;
  while (position < state.end) {
    const uint8_t byte = *position;
    if (byte == kTrailer) {
      trailerSeen = true;
      break;
    }
    if (byte == kImage) {
      if (!started && start != nullptr && start(userData, static_cast<int32_t>(state.canvasWidth),
                                                static_cast<int32_t>(state.canvasHeight), state.loops) == 0) {
        success = false;
        break;
      }
      started = true;
      const ImageOutcome outcome = gifimage32(frame, userData, position, state);
      if (outcome == ImageOutcome::kStop || outcome == ImageOutcome::kCut) success = false;
      if (outcome != ImageOutcome::kGoOn) break;
      continue;
    }
    if (byte == kExtension) AnimGifExtension(position, state);
    if (!AnimGifStepOver(position, state.end)) break;
  }

  if (scratchTaken) AnimScratchPut();
  FreeCanvases(state);
  if (success && state.damaged) {
    AnimErrorText("Image data uses colours its colour table does not have");
    return 0;
  }
  return success && trailerSeen ? 1 : 0;
}
