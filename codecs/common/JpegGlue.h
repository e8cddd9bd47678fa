#pragma once
// The layer between the JPEG codec and libjpeg: a parameter block the codec
// fills before a call and reads back after it, the decoder and the encoder
// over a ZcStream, and the row stores that put decoded scanlines into an
// image of any class.
//
// libjpeg reports a fatal error by calling its error exit, which must not
// return. Here it jumps back into the call that started the library, which
// then destroys the library object and answers false. So no C++ object
// with a destructor may live in a frame the jump crosses: the frames that
// call the library hold only plain C data, and the C++ work (making the
// image, storing rows) runs in functions that return before the library is
// called again. No exception ever crosses the library.
//
// The library's data source and destination move the stream's bytes in
// blocks of 4,096, as its own file source and destination do. Nothing here
// opens, positions or closes the stream.

#include <cstdint>
#include <string>

#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImage.h"

class ZcStream;

// The library's memory manager cannot be replaced here; this caps what one
// decode or encode may take (a larger need is the library's out-of-memory
// error).
constexpr int64_t kJpegMemoryLimit = 650000000;

// Densities in dots per centimetre are kept in dots per inch.
constexpr double kCentimetresPerInch = 2.54;

// The largest width or height the library handles.
constexpr int32_t kJpegMaxSide = 65500;

// The fields of a frame header (SOFn) that tell its form: the marker (its
// second byte: C0 baseline, C1 extended, C2 progressive, C3 lossless, C5 to
// C7 hierarchical, C9 to CF the same arithmetic-coded; F7 is JPEG-LS's), the
// sample precision, the size and the component count, and whether a
// hierarchical progression marker (DHP) came before it.
struct JpegFrameHeader {
  uint8_t marker = 0;
  bool hierarchical = false;
  int32_t precision = 0;
  int32_t height = 0;
  int32_t width = 0;
  int32_t components = 0;
};

// Why the reader does not read a frame of this form, as the user is told
// ("JPEG of 12-bit samples is not supported", "Lossless JPEG is not
// supported"); empty for a form it reads: baseline, extended, progressive
// and their arithmetic-coded kinds, of 8-bit samples, 1, 3 or 4
// components, and a height in the frame header.
std::string JpegFormRefusal(const JpegFrameHeader& frame);
// The same of the frame's marker alone (its process), for a frame header
// the file cuts short of its fields: empty for the processes read.
std::string JpegProcessRefusal(const JpegFrameHeader& frame);

struct JpegParams {
  // Reading: the image to decode into, or null to have one made; afterwards
  // the decoded image. Writing: the image to encode.
  ZcPtr<ZcImage> image;
  ZcStream* stream = nullptr;  // not owned
  // Writing: the size encoded. Reading takes the size from the file.
  int32_t width = 0;
  int32_t height = 0;
  // Writing: the JFIF densities, dots per inch; only their low 16 bits fit.
  int32_t xDensity = 200;
  int32_t yDensity = 200;
};

// Clears the image and the stream and sets both densities to 200; width and
// height are left for the caller.
void JpegParamsInit(JpegParams& block);
// Drops the block's reference to its image.
void JpegParamsFree(JpegParams& block);

// Decodes the JPEG data at the stream's position into the block's image.
// Without an image, one is made from the header: grey 'GraB', colour
// 'RG24', four components 'Cmyk' (inks as 255 minus the decoded byte),
// tiled when `tiled` asks for it; its size passes the size guard first.
// Data of any other component count is refused before an image is made. A
// supplied image of another size takes the rows and columns both share and
// keeps the rest. JFIF densities become the resolution in dots per inch
// (dots per centimetre are converted); unit 0 leaves it.
// True when every row was decoded and stored. On false the image is what
// it was at the failure: null when none was made, otherwise with the rows
// stored so far. Data that ends early is decoded to the full size (the
// library ends it with an end-of-image marker and a warning) but counts as
// incomplete: the rows past the data's end hold no picture. So does data
// the library warns is corrupt (bad codes, an end marker inside the scan,
// bytes where none belong, an inconsistent progression): it decodes what it
// can, and the image keeps that. An image is made only when a Huffman-coded
// file holds enough data to fill a quarter of it ("Image allocation
// failure" otherwise).
bool JpegReadImage(JpegParams& block, bool tiled);

// Encodes the block's image, block.width x block.height pixels from its top
// left corner, into the stream: a baseline JFIF file with the library's
// defaults, one component for a 'GraB' image and three (RGB) for any other,
// density unit 1 with the block's densities, `quality` on the library's
// scale (it limits it to 1 ... 100). A size of 0, above kJpegMaxSide or
// beyond the image is refused before anything is written. False when it
// was refused, or when the library stopped with an error or the stream
// took fewer bytes than it was handed (its error flag).
[[nodiscard]] bool JpegWriteImage(JpegParams& block, int32_t quality);

// The row stores: one decoded scanline of `rowPixels` pixels (the
// components of a pixel next to each other) into row y of the block's
// image, through the image's pixel interface. Only the columns and rows
// the image and the scanline share are written.
//  - grey: an untiled 'GraB' image stores the byte itself, any other image
//    gets it as an opaque grey colour;
//  - RGB: a 'RG24' image gets the colour as 24 bits, any other as opaque
//    32 bits;
//  - CMYK: each byte inverted (255 minus it) is an ink; an untiled 'Cmyk'
//    image stores the four inks, any other image their RGB conversion.
void JpegStoreGrayRow(JpegParams& block, const uint8_t* row, int32_t rowPixels, int32_t y);
void JpegStoreRgbRow(JpegParams& block, const uint8_t* row, int32_t rowPixels, int32_t y);
void JpegStoreCmykRow(JpegParams& block, const uint8_t* row, int32_t rowPixels, int32_t y);

// The stream functions of the library's data source and destination:
// ZcStream::ReadBytes and ZcStream::WriteBytes with the block. The read
// answers the bytes that arrived; the write answers the count when the
// stream's error flag stays clear afterwards, otherwise 0.
uint32_t JpegStreamRead(ZcStream& stream, uint8_t* buffer, uint32_t count);
uint32_t JpegStreamWrite(ZcStream& stream, const uint8_t* buffer, uint32_t count);
