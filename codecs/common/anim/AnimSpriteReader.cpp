/*
 * Recognises a sprite area by its header words, then follows the link from sprite to sprite and
 * delivers each as a frame. For every sprite, SpriteFits must pass before spritealign shifts the
 * rows in place, and the width and bit fields are read only afterwards because the shift rewrites
 * them. The image and mask records point straight into the caller's buffer, which therefore has to
 * be writable and outlive the callbacks. A malformed sprite ends the read with 0 and no report,
 * after the frames before it were delivered.
 */
#include "codecs/common/anim/AnimSpriteReader.h"

#include <cstdlib>
#include <cstring>

namespace {

// Area header: sprite count, first sprite offset, free space offset; the
// offsets count from four bytes before the file.
constexpr int32_t kAreaHeader = 12;
// Less the four bytes the offsets count from, this is 12: the first sprite directly follows the
// area header.
constexpr uint32_t kFirstSpriteOffset = 16;

// Sprite header fields, from the sprite's first byte.
constexpr int32_t kNext = 0;
constexpr int32_t kName = 4;
constexpr int32_t kNameLength = 12;
constexpr int32_t kWidthWords = 16;  // minus 1
constexpr int32_t kHeightRows = 20;  // minus 1
constexpr int32_t kFirstBit = 24;
constexpr int32_t kLastBit = 28;
constexpr int32_t kImageOffset = 32;
constexpr int32_t kMaskOffset = 36;
constexpr int32_t kMode = 40;
constexpr int32_t kHeader = 44;  // the palette, if any, follows
constexpr int32_t kSpriteDefaultDelay = 8;

// Assembled byte by byte, so neither the alignment of the address nor the byte order of the
// machine matters.
uint32_t SpriteWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void PutWord(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t SpriteType(uint32_t mode) { return mode >> 27; }

// Bits per pixel of a mode number below 50.
constexpr uint8_t kModeDepth[50] = {1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, 2, 4, 8, 4, 8, 4,
                                    4, 1, 2, 4, 8, 4, 1, 8, 1, 2, 4, 8, 1, 2, 4, 8, 1,
                                    2, 4, 8, 1, 2, 4, 8, 1, 2, 4, 1, 2, 4, 8, 4, 8};

// 0 for a type above 6 (64 bits and more).
int32_t BitsPerPixel(uint32_t mode) {
  const uint32_t type = SpriteType(mode);
  // Types 1 to 6 give 1, 2, 4, 8, 16 and 32 bits.
  if (type != 0) return type <= 6 ? 1 << (type - 1) : 0;
  return mode < 50 ? kModeDepth[mode] : 16;
}

// Expects a power of two, so that shifting by the result divides by the depth: 8 gives 3.
int32_t Log2(int32_t bits) {
  int32_t n = 0;
  while ((1 << n) < bits) ++n;
  return n;
}

// The display time in the name: the number after the first "delay"; 8
// without one, without digits or for 0.
int32_t SpriteDelay(const uint8_t* sprite) {
  // The extra zero byte ends a name that fills all 12 bytes, so the string calls below stop inside
  // the buffer.
  char name[kNameLength + 1] = {};
  std::memcpy(name, sprite + kName, kNameLength);
  const char* marker = std::strstr(name, "delay");
  if (marker == nullptr) return kSpriteDefaultDelay;
  long value = std::strtol(marker + 5, nullptr, 10);
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return value != 0 ? static_cast<int32_t>(value) : kSpriteDefaultDelay;
}

uint32_t DefaultPaletteEntry(int32_t colours, int32_t k) {
  static const uint8_t kTwo[2] = {0xFF, 0x00};
  static const uint8_t kFour[4] = {0xFF, 0xAA, 0x55, 0x00};
  static const uint8_t kSixteen[16][3] = {
      {0xFF, 0xFF, 0xFF}, {0xDD, 0xDD, 0xDD}, {0xBB, 0xBB, 0xBB}, {0x99, 0x99, 0x99}, {0x77, 0x77, 0x77},
      {0x55, 0x55, 0x55}, {0x33, 0x33, 0x33}, {0x00, 0x00, 0x00}, {0x00, 0x44, 0x99}, {0xEE, 0xEE, 0x00},
      {0x00, 0xCC, 0x00}, {0xDD, 0x00, 0x00}, {0xEE, 0xEE, 0xBB}, {0x55, 0x88, 0x00}, {0xFF, 0xBB, 0x00},
      {0x00, 0xBB, 0xFF}};
  switch (colours) {
    case 2: return AnimPaletteWord(kTwo[k], kTwo[k], kTwo[k]);
    case 4: return AnimPaletteWord(kFour[k], kFour[k], kFour[k]);
    case 16: return AnimPaletteWord(kSixteen[k][0], kSixteen[k][1], kSixteen[k][2]);
    default: break;
  }
  // The 256-colour case: the low two bits lighten all channels alike, the other six are shared out
  // among them. Entry 23 (bits 0, 1, 2, 4) has tint 0x33, so red is 0x33 + 0x44 + 0x88 = 0xFF
  // while green and blue stay 0x33.
  const int32_t tint = 0x11 * (k % 4);
  const auto bit = [k](int n) { return (k >> n) & 1; };
  return AnimPaletteWord(static_cast<uint8_t>(tint + 0x44 * bit(2) + 0x88 * bit(4)),
                         static_cast<uint8_t>(tint + 0x44 * bit(5) + 0x88 * bit(6)),
                         static_cast<uint8_t>(tint + 0x44 * bit(3) + 0x88 * bit(7)));
}

// Whether the block of `bytes` at `offset` from the sprite lies after the
// header and inside the data.
bool BlockInside(int64_t sprite, int64_t offset, int64_t bytes, int64_t size) {
  // The lower bound also turns away negative offsets and keeps pixel blocks off the header fields
  // that spritealign rewrites.
  return offset >= kHeader && sprite + offset + bytes <= size;
}

// Every offset and size the sprite at `sprite` reads or rewrites, checked
// against the data before anything is touched.
bool SpriteFits(const uint8_t* data, int64_t sprite, int64_t size) {
  if (sprite < kAreaHeader || sprite + kHeader > size) return false;
  const uint8_t* s = data + sprite;
  // Widened before adding 1, so that a stored 0xFFFFFFFF becomes a huge count and is refused
  // instead of wrapping to 0.
  const int64_t widthWords = int64_t{SpriteWord(s + kWidthWords)} + 1;
  const int64_t height = int64_t{SpriteWord(s + kHeightRows)} + 1;
  const uint32_t first = SpriteWord(s + kFirstBit);
  const uint32_t last = SpriteWord(s + kLastBit);
  const int32_t bits = BitsPerPixel(SpriteWord(s + kMode));
  // Limiting both factors by the data size keeps the byte product below within 64 bits, and a
  // first bit of at most 31 keeps the later shifts valid.
  if (bits == 0 || first > 31 || last > 31 || widthWords > size / 4 || height > size) return false;
  // Two words with first bit 8 and last bit 23 hold 32 + 23 - 8 + 1 = 48 bits, or 6 pixels of 8
  // bits. A one-word row whose last bit precedes its first has no pixels and is refused, so
  // spritealign never drops a row's only word.
  const int64_t usedBits = (widthWords - 1) * 32 + int64_t{last} - int64_t{first} + 1;
  const int64_t width = usedBits > 0 ? usedBits >> Log2(bits) : 0;
  if (width < 1 || width > INT32_MAX) return false;
  const int64_t imageBytes = widthWords * 4 * height;
  if (!BlockInside(sprite, int64_t{static_cast<int32_t>(SpriteWord(s + kImageOffset))}, imageBytes, size)) return false;
  const uint32_t maskOffset = SpriteWord(s + kMaskOffset);
  if (maskOffset == 0 || maskOffset == SpriteWord(s + kImageOffset)) return true;
  // A typed mode has a 1-bit mask with rows padded to whole words: 33 pixels take 8 bytes a row.
  // Otherwise the mask has the image's depth and layout.
  const int64_t maskBytes = SpriteType(SpriteWord(s + kMode)) != 0 ? (width + 31) / 32 * 4 * height : imageBytes;
  return BlockInside(sprite, int64_t{static_cast<int32_t>(maskOffset)}, maskBytes, size);
}

// Shifts `height` rows of `words` words right by `shift` bits, writing them
// `newWords` apart from the same start.
void ShiftRows(uint8_t* rows, int64_t height, int64_t words, int64_t newWords, uint32_t shift) {
  // The shift must be 1 to 31, since 0 would shift by 32 below. With 8, the words 0x44332211 and
  // 0x88776655 make 0x55443322. When rows lose a word, the surplus last word of a row lands on the
  // start of the next output row, which is then overwritten.
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* from = rows + y * words * 4;
    uint8_t* to = rows + y * newWords * 4;
    // Each word written lies at or before the words still to be read.
    for (int64_t k = 0; k < words; ++k) {
      uint32_t value = SpriteWord(from + 4 * k) >> shift;
      if (k + 1 < words) value |= SpriteWord(from + 4 * (k + 1)) << (32 - shift);
      PutWord(to + 4 * k, value);
    }
  }
}

}  // namespace

// Call only after SpriteFits has accepted the sprite, as nothing is checked here. A second call
// changes nothing because the first bit is then 0.
void spritealign(uint8_t* sprite) {
  const uint32_t first = SpriteWord(sprite + kFirstBit);
  const uint32_t mode = SpriteWord(sprite + kMode);
  if (first == 0 || SpriteType(mode) != 0) return;
  const uint32_t last = SpriteWord(sprite + kLastBit);
  const int64_t words = int64_t{SpriteWord(sprite + kWidthWords)} + 1;
  // A last bit before the first means the shifted row needs one word less: 2 words with bits 24 to
  // 7 hold 16 bits, which become 1 word with bits 0 to 15.
  const int64_t newWords = last >= first ? words : words - 1;
  const int64_t height = int64_t{SpriteWord(sprite + kHeightRows)} + 1;
  const uint32_t imageOffset = SpriteWord(sprite + kImageOffset);
  const uint32_t maskOffset = SpriteWord(sprite + kMaskOffset);
  ShiftRows(sprite + imageOffset, height, words, newWords, first);
  if (maskOffset != 0 && maskOffset != imageOffset) ShiftRows(sprite + maskOffset, height, words, newWords, first);
  PutWord(sprite + kWidthWords, static_cast<uint32_t>(newWords - 1));
  PutWord(sprite + kFirstBit, 0);
  PutWord(sprite + kLastBit, (last - first) & 31);
}

bool IsSpriteArea(const uint8_t* data, int32_t size) {
  // The size test comes first because the header words are read next. The free space offset must
  // match the length exactly, so cut or extended data is not taken for a sprite area.
  return size >= kAreaHeader && SpriteWord(data + 4) == kFirstSpriteOffset &&
         SpriteWord(data + 8) == static_cast<uint32_t>(size) + 4;
}

int32_t fromsprite(uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame, void* userData) {
  if (!IsSpriteArea(data, size)) return 0;
  const uint32_t count = SpriteWord(data);
  uint32_t palette[256] = {};
  int64_t sprite = kAreaHeader;
  for (uint32_t i = 0; i < count; ++i) {
    if (!SpriteFits(data, sprite, size)) return 0;
    uint8_t* s = data + sprite;
    spritealign(s);
    const uint32_t mode = SpriteWord(s + kMode);
    const int32_t bits = BitsPerPixel(mode);
    const int32_t widthWords = static_cast<int32_t>(SpriteWord(s + kWidthWords)) + 1;
    const int64_t usedBits = int64_t{widthWords - 1} * 32 + SpriteWord(s + kLastBit) - SpriteWord(s + kFirstBit) + 1;
    AnimImage image;
    image.width = static_cast<int32_t>(usedBits >> Log2(bits));
    image.height = static_cast<int32_t>(SpriteWord(s + kHeightRows)) + 1;
    image.stride = widthWords * 4;
    image.bpp = bits;
    image.duration = SpriteDelay(s);
    const int32_t imageOffset = static_cast<int32_t>(SpriteWord(s + kImageOffset));
    image.pixels = s + imageOffset;
    // The first sprite alone sets the canvas size; later frames carry their own size in their
    // records. A null start callback is skipped.
    if (i == 0 && start != nullptr && start(userData, image.width, image.height, 0) == 0) return 0;

    const uint32_t maskOffset = SpriteWord(s + kMaskOffset);
    const bool hasMask = maskOffset != 0 && maskOffset != SpriteWord(s + kImageOffset);
    AnimImage mask;
    if (hasMask) {
      const bool typed = SpriteType(mode) != 0;
      mask.width = image.width;
      mask.height = image.height;
      mask.bpp = typed ? 1 : bits;
      mask.stride = typed ? (image.width + 31) / 32 * 4 : image.stride;
      mask.pixels = s + maskOffset;
    }
    if (bits <= 8) {
      const int32_t colours = 1 << bits;
      // A sprite has its own palette when the image starts far enough behind the header to leave 8
      // bytes per colour, of which the first word is used: 16 colours need an offset of at least
      // 44 + 128 = 172. The image lying inside the data keeps these reads inside it too.
      const bool own = imageOffset >= kHeader + 8 * colours;
      for (int32_t k = 0; k < colours; ++k) {
        palette[k] = own ? SpriteWord(s + kHeader + 8 * k) : DefaultPaletteEntry(colours, k);
      }
    }
    if (frame(userData, &image, -1, hasMask ? &mask : nullptr, bits <= 8 ? palette : nullptr, -1) == 0) return 0;
    // A link back into this sprite's header would deliver it again and again.
    const uint32_t next = SpriteWord(s + kNext);
    // The last sprite's link is never followed, so its value does not matter. Any other link moves
    // at least a header forward, and SpriteFits checks the new position at the top of the loop.
    if (i + 1 < count && next < static_cast<uint32_t>(kHeader)) return 0;
    sprite += next;
  }
  return 1;
}
