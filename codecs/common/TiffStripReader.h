#pragma once
// The TIFF reader's stage for uncompressed pixel data (Compression 1): rows
// are read from the strips that hold them and handed to the row unpacking.
//
// Two layouts, by PlanarConfiguration:
//  - chunky (1): each row holds its pixels' samples one pixel after
//    another;
//  - separate planes (2): one plane of strips per sample, all of the first
//    sample's strips first, as TIFF stores them (StripOffsets names
//    StripsPerImage x SamplesPerPixel strips, sample by sample), each plane
//    row padded to whole bytes. Planes of 8 or 16 bits a sample are read,
//    and grey of 1, 2 or 4 bits a sample and at most 8 bits in all, whose
//    samples are widened to 8 bits: its pixels are read by the rules of
//    8-bit samples (TiffInterleavedDirectory).
// Files of any other kind are not read, and the reader refuses them
// (TiffStoredRowsRead), as it does a file of planes whose StripOffsets
// names fewer strips than its planes hold (TiffPlanesLackStrips).
//
// Row y lies in strip y / RowsPerStrip, (y mod RowsPerStrip) rows after the
// strip's start. A strip whose offset the file does not give follows on
// from the strip before it, so a file with one offset for several strips
// reads as one contiguous block, but the picture is partial: its rows lie
// where the file does not say. (Of separate planes that happens only where
// the file cuts its table short: a table that names fewer strips is
// refused.) So is a row that passes its strip's byte count. Bytes the stream cannot supply read as 0, and nothing is sought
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

// RowsPerStrip as the strips are read: 1 to ImageLength.
uint32_t TiffRowsPerStrip(const TiffDirectory& directory);

// The strips of one plane (StripsPerImage): ImageLength over RowsPerStrip,
// rounded up. A file of separate planes has that many for each sample.
uint32_t TiffStripsPerPlane(const TiffDirectory& directory);

// Whether the directory's samples lie in separate planes and its
// StripOffsets (by the count its entry gives) names fewer strips than
// StripsPerImage x SamplesPerPixel: where each sample lies in the strips it
// names is not known (every row's planes one after another, or one plane
// after another, in the strips of one plane, which TIFF does not define).
bool TiffPlanesLackStrips(const TiffDirectory& directory);

// The bits of each sample where the directory's samples lie in separate
// planes of a make-up the reader reads: 8 or 16, or 1, 2 or 4 for grey of at
// most 8 bits a pixel in all; 0 for any other make-up and for chunky rows.
int32_t TiffPlaneSampleBits(const TiffDirectory& directory);

// The directory the row unpacking reads the interleaved rows of separate
// planes by: planes under 8 bits a sample become 8-bit samples (each level
// widened: TiffInterleavePlaneRow), read by the rules of 8-bit samples (the
// grey, the alpha ExtraSamples names, associated or not, the samples passed
// over); every other directory stays as it is.
TiffDirectory TiffInterleavedDirectory(const TiffDirectory& directory);

// Copies one plane row (sample `sample` of `samples`, `sampleBits` each: 1,
// 2, 4, 8 or 16) into its place in the interleaved row `row` of `width`
// pixels. Samples under 8 bits, the leftmost in a byte's most significant
// bits, each take one byte there, widened: a level v of b bits becomes
// v x 255 / (2^b - 1).
void TiffInterleavePlaneRow(const uint8_t* plane, int32_t sample, int32_t samples, int32_t sampleBits,
                            int32_t width, uint8_t* row);

// Whether the row unpacking reads the directory's stored rows, uncompressed
// or decoded: chunky rows it unpacks, or separate planes of a make-up
// TiffPlaneSampleBits names whose interleaved rows it unpacks.
bool TiffStoredRowsRead(const TiffDirectory& directory);

// Fills `image`, made for `directory` by the directory stage, from the
// directory's uncompressed strips. Does nothing without strips, or when the
// image has no pixel memory. False when the stream did not hold every
// row's bytes (a cut file), or a row lies outside the strips the file names
// and their byte counts; true otherwise.
bool TiffReadUncompressedStrips(const TiffDirectory& directory, ZcImage& image,
                                TiffWritePath path = TiffWritePath::kAllowRows);
