#pragma once
// The TIFF reader's stage for compressed pixel data: LZW (5), PackBits
// (32773) and modified Huffman (2) strips are decoded, horizontal
// differencing (Predictor 2, of LZW strips) is undone, and the rows are
// placed by the row unpacking. Strips are decoded one band at a time (strip
// k of every plane), into a buffer of one band that starts zeroed for each,
// rather than into a buffer for the whole image: the results are the same,
// and a large picture needs no second copy of itself. Rows the image keeps
// as they are stored, but for an order it turns in place (8-bit red, green
// and blue), are decoded into the image itself, and no band is made.
//
// Each strip decodes only into its own rows: strip k of a plane fills
// min(RowsPerStrip, rows left) rows from row k × RowsPerStrip. A strip that
// is missing, short or damaged leaves its rows (or their rest) zero, and
// the picture partial; strips past the image's rows are not read.
// PlanarConfiguration 2 is decoded plane by plane, one plane of strips per
// sample, and interleaved before placing (TiffStripReader.h says which
// planes are read).

#include <cstdint>

#include "codecs/common/TiffRowUnpacking.h"

class ZcImage;
struct TiffDirectory;

constexpr uint16_t kTiffCompressionModifiedHuffman = 2;
constexpr uint16_t kTiffCompressionLzw = 5;
constexpr uint16_t kTiffCompressionPackBits = 32773;

// Whether the reader decodes strips of this Compression (1 included).
bool TiffCompressionDecoded(uint16_t compression);

// The Predictor the strips were coded with: the directory's (a 16-bit
// value, the directory stage refuses any other) for LZW, the one
// compression it is defined for here; 1 (none) for every other.
uint16_t TiffPredictorOf(const TiffDirectory& directory);

// Whether the strips' Predictor is one the reader undoes: none, or
// horizontal differencing (2) of 8- or 16-bit samples.
bool TiffPredictorUndone(const TiffDirectory& directory);

// Whether the directory's compressed strips fill its image: rows or planes
// the row unpacking reads (TiffStoredRowsRead), and modified Huffman strips
// of one bit a pixel only.
bool TiffCompressedPixelsRead(const TiffDirectory& directory);

// Undoes Predictor 2 on one row of `width` pixels of `samples` samples, each
// `sampleBytes` bytes (1, or 2 in the file's byte order): every sample after
// a row's first pixel is the sum, modulo its range, of the stored value and
// the same sample of the pixel before.
void TiffUndoPredictor(uint8_t* row, int32_t width, int32_t samples, int32_t sampleBytes, bool littleEndian);

// The bytes of the band of strips TiffReadCompressedStrips holds beside the
// picture: RowsPerStrip (1 to the picture's height) rows of the stored
// samples, every plane's (each plane's rows padded to whole bytes); -1 past
// 64 bits.
int64_t TiffBandBytes(const TiffDirectory& directory);

// Fills `image`, made for `directory` by the directory stage, from the
// directory's compressed strips. Does nothing without strips, for a
// Compression it does not decode, or when the image has no pixel memory.
// False when a strip the image needs does not lie whole in the stream (a
// cut file) or decodes to fewer bytes than its rows hold or from damaged
// codes (a damaged strip), or the band cannot be made; true otherwise.
bool TiffReadCompressedStrips(const TiffDirectory& directory, ZcImage& image,
                              TiffWritePath path = TiffWritePath::kAllowRows);
