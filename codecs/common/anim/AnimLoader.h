#pragma once
// The animation file loader: reads a whole animation file from a stream,
// recognises its format (AnimCheckFormat) and hands every frame, composed on
// one canvas, to the caller's callbacks. It knows nothing of the framework's
// images: the GIF codec turns the frames into images.
//
// Procedural on purpose: the readers are free functions over plain records.
// The last error text, the out-of-memory text and the scratch buffer are
// process-wide, so one load runs at a time (all codecs run on one thread).

#include <cstdint>

class ZcStream;

// One frame (or mask) as a reader delivers it. Pixels of 1, 2 and 4 bits
// share a byte, the leftmost in the lowest bits; 8 bits are palette indices;
// 16 bits are little-endian 5-5-5 red, green, blue from bit 0; 32 bits are
// red, green, blue from bit 0 (a palette word shifted right by 8).
// A rectangle of an image, in pixels.
struct AnimArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct AnimImage {
  int32_t width = 0;
  int32_t stride = 0;  // bytes from one row to the next
  int32_t height = 0;
  int32_t bpp = 0;
  int32_t duration = 0;  // hundredths of a second; not set in a mask
  const uint8_t* pixels = nullptr;  // top row first
  // Where the loader knows them, the only areas in which this frame's pixels
  // and mask differ from the frame it delivered just before; with none, all
  // of the image may differ. A small frame on a large canvas is then stored
  // without going over the whole canvas each time.
  AnimArea changed[2];
  int32_t changedCount = 0;
  // Where the loader knows it, an area outside which no pixel of this frame
  // was ever drawn (there the mask is 0 and the pixels are 0); with
  // `drawnKnown` false, any pixel may be drawn. A picture made blank for the
  // frame needs nothing stored outside it.
  AnimArea drawn;
  bool drawnKnown = false;
};

// A palette word: red in bits 8-15, green in 16-23, blue in 24-31.
inline uint32_t AnimPaletteWord(uint8_t red, uint8_t green, uint8_t blue) {
  return (static_cast<uint32_t>(red) << 8) | (static_cast<uint32_t>(green) << 16) |
         (static_cast<uint32_t>(blue) << 24);
}

// Called once before the first frame with the canvas size and whether the
// animation repeats; 0 stops the load.
using AnimStartCallback = int32_t (*)(void* userData, int32_t width, int32_t height, int32_t loops);
// Called once per frame. The records, pixels and palette (256 words) belong
// to the reader and are valid during the call only. transparentPixel is for
// 16- and 32-bit frames without a mask (-1 none); the mask, where there is
// one, is nonzero where the frame's pixel is visible (without one, and
// without a transparentPixel, every pixel is); transparentIndex is the palette index that
// stands for a transparent pixel (-1 none). 0 stops the load.
using AnimFrameCallback = int32_t (*)(void* userData, const AnimImage* image, int32_t transparentPixel,
                                      const AnimImage* mask, const uint32_t* palette, int32_t transparentIndex);

// Reads the stream from its position to its end and dispatches it. 1 when a
// reader delivered all its frames; 0 otherwise, with AnimLastError saying why
// unless a callback stopped the load.
int32_t AnimLoadFile(ZcStream& stream, AnimStartCallback start, AnimFrameCallback frame, void* userData);
// The dispatcher over loaded bytes: clears the error, tries the GIF, TCA
// and sprite-area readers in this order and stops at one that delivered its
// frames or recognised the data and failed with a report. The sprite-area
// reader realigns rows in the data itself.
int32_t AnimCheckFormat(uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame,
                        void* userData);

// The text of the last error report, or null.
const char* AnimLastError();
// Formats a report (cut to 255 characters) and makes it the last error.
const char* AnimErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Makes "Out of memory (<tag>)" the last error; the tag is cut to 20
// characters.
void AnimOutOfMemory(const char* tag);
// A report that the data is of a form the reader does not unpack, naming
// it: the last error, and the last refusal, which a codec shows its user
// (the other reports say why a read of a form it takes failed).
void AnimRefuseForm(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of the last error report when it is a refusal of the form, or
// null.
const char* AnimLastRefusal();

// Heap blocks; a request of 0 bytes (or less) yields null. They hold frames
// of a picture (which may be a decrypted one) and are cleared when freed.
void* AnimAlloc(int64_t size);
// Zero-filled, so that no reader ever shows memory it did not write.
void* AnimAllocZeroed(int64_t size);
void AnimFreeBlock(void* block);
// Frees a block of AnimAllocZeroed of which only the `length` bytes from
// `offset` were ever written: those are cleared, the rest is still zero.
void AnimFreeWrittenPart(void* block, int64_t offset, int64_t length);
// Frees the block the variable holds, if any, and sets it to null.
template <typename T>
void AnimFree(T*& variable) {
  AnimFreeBlock(const_cast<void*>(static_cast<const void*>(variable)));
  variable = nullptr;
}

// The shared scratch buffer: a get at use count 0, or larger than the
// current block, (re)makes it; every successful get is paired with a put,
// and the last put frees it.
void* AnimScratchGet(uint32_t size);
void AnimScratchPut();

// |blue| + 10 |green| + 3 |red| over the bytes of two palette words.
uint32_t AnimColourDistance(uint32_t a, uint32_t b);

// The table of the nearest-colour search: count palette words and one
// threshold each; a distance below an entry's threshold ends the search.
struct AnimColourTable {
  uint32_t count = 0;
  const uint32_t* colours = nullptr;
  uint32_t thresholds[256] = {};
};
// The chosen entry's index when wantIndex is nonzero, else its palette word.
uint32_t AnimNearestColour(const AnimColourTable& table, uint32_t colour, int32_t wantIndex);
// Frees a colour table made on the heap and sets the variable to null.
void AnimFreeColourTable(AnimColourTable*& variable);
