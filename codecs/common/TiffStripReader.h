#pragma once
// The TIFF reader's stage for uncompressed pixel data (Compression 1): rows
// are read from the strips that hold them and handed to the row unpacking.
//
// Three layouts, by PlanarConfiguration and depth:
//  - chunky (PlanarConfiguration 1): each row holds its pixels' samples one
//    pixel after another;
//  - bit planes (any other PlanarConfiguration, at most 8 bits per pixel,
//    grey): each image row is one plane row of one bit per pixel for every
//    bit of the pixel's index into the grey ramp, plane 0 (the least
//    significant bit) first;
//  - sample planes (any other PlanarConfiguration, several samples of 8 or
//    16 bits each): one plane of strips per sample, all of the first
//    sample's strips first, as TIFF stores separate planes.
// Planar files of any other kind are not read, and the reader refuses them
// (TiffUncompressedPixelsRead).
//
// Row y lies in strip y / RowsPerStrip, (y mod RowsPerStrip) rows after the
// strip's start. A strip whose offset the file does not give follows on
// from the strip before it, so a file with one offset for several strips
// reads as one contiguous block, but the picture is partial: its rows lie
// where the file does not say. So is a row that passes its strip's byte
// count. Bytes the stream cannot supply read as 0, and nothing is sought
// outside the stream.

#include <cstdint>
#include <vector>

#include "codecs/common/TiffRowUnpacking.h"

class ZcImage;
class ZcStream;
struct TiffDirectory;

// The stream positions (the header base added) of the first `wanted`
// strips the directory's StripOffsets entry names, in strip order: one
// offset, the offsets packed in the entry's own value field, or a table
// read at the field type's width. Fewer when the file names fewer, or when
// its table runs past the end of the stream.
std::vector<uint64_t> TiffReadStripOffsets(ZcStream& stream, const TiffDirectory& directory, uint64_t wanted);

// The byte counts of the first `wanted` strips from the StripByteCounts
// entry, read like the offsets; none when the file has no such entry.
std::vector<uint64_t> TiffReadStripByteCounts(ZcStream& stream, const TiffDirectory& directory, uint64_t wanted);

// The bytes of one sample when every pixel is SamplesPerPixel samples of 8
// or of 16 bits; 0 for any other make-up.
int32_t TiffSampleBytesOfPlanes(const TiffDirectory& directory);

// Copies one plane row (sample `sample` of `samples`, `sampleBytes` each)
// into its place in the chunky row `row` of `width` pixels.
void TiffInterleavePlaneRow(const uint8_t* plane, int32_t sample, int32_t samples, int32_t sampleBytes,
                            int32_t width, uint8_t* row);

// Whether the directory's uncompressed strips fill its image: chunky rows and
// sample planes that the row unpacking reads, or 1 to 8 bit planes of grey.
bool TiffUncompressedPixelsRead(const TiffDirectory& directory);

// Fills `image`, made for `directory` by the directory stage, from the
// directory's uncompressed strips. Does nothing without strips, or when the
// image has no pixel memory. False when the stream did not hold every
// row's bytes (a cut file), or a row lies outside the strips the file names
// and their byte counts; true otherwise.
bool TiffReadUncompressedStrips(const TiffDirectory& directory, ZcImage& image,
                                TiffWritePath path = TiffWritePath::kAllowRows);
