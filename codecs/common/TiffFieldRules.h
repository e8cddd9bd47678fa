#pragma once
// How the TIFF reader judges each field it reads by its field type and
// count as well as by its values, and the reason it refuses a field with.
//
// A field that shapes the picture or places its data is read only in the
// types that hold its values: the unsigned integers BYTE, SHORT and LONG
// (a reader takes each for any such field), the strip tables only in the
// SHORT and LONG their offsets and counts are defined in. In any other type
// its value field is something else (a RATIONAL's is the position of its
// two numbers, a FLOAT's bits are no count; a signed or an undefined type is
// not the field's), and a value past what the field can mean (a 16-bit
// field given as a LONG past 65535) is no value of the field: its low half
// would be another one. Such a field is refused with the field and its type
// named, never read as another value.

#include <cstdint>
#include <string>

#include "codecs/common/TiffDirectory.h"

// Whether a field type is one of the unsigned integers, BYTE, SHORT or
// LONG, in which any field of whole numbers may be given.
bool TiffUnsignedType(uint16_t type);

// Why an entry of a field the rules cover is refused, or "" for one taken as
// it stands (and for any tag they do not cover): in a type the field is not
// read in, "TIFF with BitsPerSample of type RATIONAL is not supported" (a
// type TIFF does not define by its number); a field of one value given with
// another count, or a list of no value, "TIFF with ImageWidth of 2 values is
// not supported" ("of no value"); a single value past the field's widest,
// "TIFF with Compression of type LONG and value 65537 is not supported".
// The fields:
//  - ImageWidth, ImageLength, RowsPerStrip: one 32-bit value;
//  - Compression, PhotometricInterpretation, FillOrder, SamplesPerPixel,
//    PlanarConfiguration, Predictor: one 16-bit value;
//  - BitsPerSample, SampleFormat: at least one 16-bit value (their count
//    against the samples is judged once the samples are known);
//  - ExtraSamples: a list of any count (its kinds end at 2, and the reader
//    refuses any other kind by its value);
//  - StripOffsets, StripByteCounts: at least one value, SHORT or LONG;
//  - ColorMap: 16-bit values; judged where it is read, under the palette
//    interpretation alone, and its count against the depth apart.
std::string TiffEntryRefusal(const TiffDirectoryEntry& entry);

// Why one value of a list the rules cover is refused (as above), or "" for
// a value the field can mean.
std::string TiffListValueRefusal(const TiffDirectoryEntry& entry, uint32_t value);

// Why a list of one value a sample (BitsPerSample, SampleFormat) of fewer
// values than the samples but one is refused: "TIFF with BitsPerSample of 2
// values for 3 samples is not supported".
std::string TiffSampleCountRefusal(const TiffDirectoryEntry& entry, int64_t samples);

// Why a ColorMap that does not hold three values for every value a sample of
// `sampleBits` bits can take is refused: "TIFF with ColorMap of 6 values for
// 8-bit samples is not supported".
std::string TiffColorMapCountRefusal(const TiffDirectoryEntry& entry, int64_t sampleBits);
