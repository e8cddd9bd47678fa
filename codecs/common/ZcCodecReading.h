#pragma once
// The helpers every image reader uses on a stream from outside, so that no
// reader trusts a header field:
//  - how many bytes the stream still holds, to bound counts from the file;
//  - a block read that never leaves stale memory behind;
//  - a block of the file at hand whole, taken where it lies in memory;
//  - the tiled flag a caller may ask for;
//  - the results a still-image reader reports;
//  - the size check before an image is allocated from header values;
//  - whether a cut file holds any of its pixels;
//  - a sample of any range scaled to a byte, by one rounding rule, and a
//    picture's pixels in bytes by that rule, for readers and writers alike.

#include <cstddef>
#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcPictureMemory.h"
#include "image/core/ZcRgba32Pixel.h"

class ZcImage;
class ZcStream;

// The bytes between the stream's position and its end; 0 at or past the end.
int64_t StreamBytesLeft(ZcStream& stream);

// Reads `count` bytes into `buffer`; what the stream did not deliver is set
// to zero. Answers the number of bytes that were missing (0 when the block
// came whole). A short read leaves the stream's end-of-data flag set.
uint32_t ReadBlockZeroFilled(ZcStream& stream, void* buffer, uint32_t count);

// Where the stream keeps its bytes in memory (a memory stream, as the
// decrypted bytes the view reads are), its first byte, read only: the
// stream's size bytes from there are its content. Null for any other
// stream. Readers take blocks from there in place rather than copy them.
const uint8_t* StreamBytesInMemory(ZcStream& stream);

// A block of a stream's bytes that a reader needs at hand whole (a GIF's
// data, run-length rows, an IFF body, a FLIC chunk, a filmstrip frame).
// Where the stream keeps its bytes in memory (a memory stream, as the
// decrypted bytes the view reads are), the block is those bytes where they
// lie, read only: no second copy of the file is made. From any other
// stream, and where the stream ends before the block does, it is read into
// memory of its own, zero past the stream's end and cleared when let go.
// Either way the stream moves past the block.
class ZcStreamBlock {
 public:
  ZcStreamBlock() = default;
  ZcStreamBlock(const ZcStreamBlock&) = delete;
  ZcStreamBlock& operator=(const ZcStreamBlock&) = delete;

  // Takes the `count` bytes from the stream's position on, letting go of
  // the block held before. False, with nothing held, when a copy's memory
  // cannot be had.
  [[nodiscard]] bool Take(ZcStream& stream, size_t count);
  // Lets the block go (a copy is cleared as it goes).
  void Release();

  // The block's bytes, never null (a block of no bytes points at none).
  const uint8_t* Data() const { return m_Data; }
  size_t Size() const { return m_Size; }
  // How many of the block's last bytes lay past the stream's end.
  size_t Missing() const { return m_Missing; }

 private:
  ZcPictureBlock m_Copy;
  const uint8_t* m_Data = &kNoBytes;
  size_t m_Size = 0;
  size_t m_Missing = 0;
  static constexpr uint8_t kNoBytes = 0;
};

// The tiled-image flag of `info` when it is a ZcImageStreamInfo; false for
// any other info and for none.
bool ImageTiledFlag(const ZcPtr<ZcStreamingInfo>& info);

// Stores the results of a still image read at width x height: one frame of
// that size, 30 frames per second, no duration, not a sequence. Nothing
// happens without an info.
void SetStillFrameResults(const ZcPtr<ZcStreamingInfo>& info, int32_t width, int32_t height);

// The largest width or height a reader accepts from a file.
constexpr int64_t kMaxImageSide = 1000000;

// Whether an image of width x height at `bitsPerPixel` may be allocated:
// both sides 1 to kMaxImageSide, and the pixel bytes (rows rounded up to
// whole bytes, counted in 64 bits) within the program's allocation cap.
// Otherwise shows "Image allocation failure" with the sides asked for, or
// the size guard's sentence of a picture too large to show, and answers
// false. Readers ask before they create an image from header values.
bool ImageSizeAllowed(int64_t width, int64_t height, int32_t bitsPerPixel);

// The largest number of pixel bytes one stored byte can give: uncompressed
// data; run-length codes (a run of 128 bytes in two: PackBits, bitmap runs
// of up to 255 pixels counted at 128, a Targa packet of 128 pixels in one
// pixel's bytes and a header byte); LZW (a code of at least 3 bits gives at
// most 4096 bytes); deflate (at most 1032 bytes for one); Huffman-coded JPEG
// (every 8 x 8 block of a scan takes a code of at least one bit: 64 pixels
// of at most 4 bytes for a bit); and the long run of Utah RLE (65536
// samples of a channel in six bytes, counted per pixel). Arithmetic-coded
// JPEG has no such bound: a flat block costs a small fraction of a bit.
constexpr int64_t kUncompressedRatio = 1;
constexpr int64_t kRunLengthLargestRatio = 128;
constexpr int64_t kLzwLargestRatio = 4096 * 8 / 3;
constexpr int64_t kDeflateLargestRatio = 1032;
constexpr int64_t kJpegHuffmanLargestRatio = 64 * 4 * 8;
constexpr int64_t kUtahRunLargestRatio = 65536 / 6;

// Whether a file may fill an image whose pixel data takes `dataBytes`
// bytes unpacked, when `bytesLeft` stored bytes remain and each gives at
// most `largestRatio`; `pictureBytes` is what the picture made of them
// holds (PictureBytes at its own bits a pixel), which may be several times
// the data (a 1-bit plane made a picture of 4 bytes a pixel). A small
// picture of little data, both within 1 MiB, is always allowed; beyond it,
// a file that holds a quarter of what the image needs still gives its
// partial image, and a header that asks for far more than its file can fill
// is refused before anything is allocated, with the alert "Image
// allocation failure": every reader whose header sets its picture's size
// measures it so. `dataBytes` or `pictureBytes` negative (an overflowed
// product) is refused too.
bool ImageDataWithinFile(int64_t dataBytes, int64_t bytesLeft, int64_t largestRatio, int64_t pictureBytes);

// The bytes of a width x height picture at `bitsPerPixel`, rows rounded up to
// whole bytes, counted in 64 bits: -1 (which every check refuses) when a
// side is negative or the product does not fit.
int64_t PictureBytes(int64_t width, int64_t height, int32_t bitsPerPixel);

// The rule of every reader that holds more than one block of a picture's
// size from one file at once: several pictures (a document's layers, an
// animation's frames beside its screen), or a picture beside a working
// buffer (a frame buffer, a band of strips, a decoder's coefficients, a
// mask of written pixels, a copy into a picture of another kind): counted
// together before the first is made. `dataBytes`, the pixel data of all of
// them unpacked, must be within what the file's `storedBytes` can fill
// (ImageDataWithinFile: its always-allowed megabyte counts once for the
// file, not once for each picture, so a file of many records and no data
// is refused however small each record's picture); `heldBytes`, everything
// held at once (the pictures, the copies made of them, the reader's
// buffers), within the cap together (ZcCheckHeldTogether), and as the
// pictures' bytes of the file's measure. Otherwise shows the alert of the
// first check that fails and answers false.
bool PicturesOfOneFileAllowed(int64_t dataBytes, int64_t storedBytes, int64_t largestRatio, int64_t heldBytes);
// The same rule where the file's bytes bound no picture, or have bounded it
// already: a few bytes may paint a whole one (a FLIC's empty frame, a Utah
// RLE picture cleared first), or the blocks come after the picture's own
// check. Only what is held together is counted.
bool PicturesOfOneFileAllowed(int64_t heldBytes);

// Whether the file holds a byte of its picture's pixel data, which starts at
// byte `dataStart` of the stream (coded pixels at their first coded byte: a
// strip's, a scan's, a row's, a sub-block's). A reader asks before it makes
// its picture: a file that ends before then is cut before any pixel and
// gives no picture, as one cut inside its header does, saying nothing of
// its own (the view tells "No picture could be read from it" of both, and
// "Only part of the picture could be read" of a file cut after that byte).
bool PixelDataInFile(ZcStream& stream, int64_t dataStart);

// Moves the stream to `position`, limited to 0 .. its size, so that a length
// from the file can neither grow a stream nor reach outside it.
void SeekWithinStream(ZcStream& stream, int64_t position);

// A level of 0 .. `largest` scaled to a byte: level x 255 / largest,
// rounded to the nearest (a level halfway between two bytes goes up), 255
// for a level past `largest`. The one rule by which a reader takes a sample
// of any other range to 8 bits, narrowing (a 16-bit 511 is 2, 52275 is 203;
// a 10-bit code c is c x 255 / 1023) or widening (4 bits v are v x 17, 2 bits
// give 0, 85, 170 and 255), as netpbm's tools and ImageMagick scale a
// maxval. `largest` is at least 1.
inline uint8_t LevelToByte(uint32_t level, uint32_t largest) {
  if (level >= largest) return 255;
  return static_cast<uint8_t>((uint64_t{level} * 255 + largest / 2) / largest);
}

// A 16-bit sample narrowed to a byte by LevelToByte: v / 257, rounded.
inline uint8_t SixteenBitsToByte(uint32_t value) { return LevelToByte(value, 65535); }

// A sample of `bits` bits (1 to 32) scaled to a byte by LevelToByte, so that
// its largest value is 255: a bitmap's alpha masks and a deep ILBM's
// channels widen so, a bitmap's channels of more than 8 bits narrow so.
inline uint8_t SampleToByte(uint32_t value, int32_t bits) {
  if (bits == 8) return static_cast<uint8_t>(value);
  return LevelToByte(value, static_cast<uint32_t>((uint64_t{1} << bits) - 1));
}

// A picture's pixels in bytes, as a file of 8-bit samples holds them: a
// picture of 16-bit samples (grey, grey and alpha, RGB, RGBA, CMYK inks'
// colours) gives each sample narrowed by SixteenBitsToByte (511 is 2,
// 65280 is 254), where the image model's own conversion keeps the high byte
// (1 and 255); any other picture gives its pixels as the model does. A
// reader that takes a picture of another reader into bytes (an icon's PNG
// entry) takes them so, and every writer of bytes (BMP, Targa, PCX,
// Photoshop, JPEG, GIF, FLIC, icons) writes the picture in bytes made so
// (PictureInBytes, ZcCodecWriting.h): a 16-bit picture written in bytes and
// read back gives what reading it into bytes gives.
class ZcPixelsInBytes {
 public:
  explicit ZcPixelsInBytes(ZcImage& image);
  ZcPixelsInBytes(const ZcPixelsInBytes&) = delete;
  ZcPixelsInBytes& operator=(const ZcPixelsInBytes&) = delete;

  // Whether the picture's samples are 16-bit, so that At narrows them.
  bool Narrows() const { return m_Narrows; }
  ZcRgba32Pixel At(int32_t x, int32_t y) const;
  // Puts every pixel of the picture, in bytes, into `to` at the same place,
  // as far as both reach (through `to`'s own PutPixelRgba32).
  void CopyInto(ZcImage& to) const;

 private:
  ZcImage& m_Image;
  bool m_Narrows;
};
