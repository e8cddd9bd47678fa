#pragma once
// The tag interpretation of the Exif reader: what one accepted directory
// entry stores in the ExifImageInfo. The directory walk hands it every entry
// whose format and value place it has checked, in the walk's order; a later
// entry overwrites what an earlier one set, and a tag it does not know has no
// effect. The GPS pointer's directory is read here, with the walk's checks.

#include <cstdint>

#include "codecs/common/ExifDirectory.h"
#include "codecs/common/ExifValues.h"
#include "foundation/ZcExifImageInfo.h"
#include "foundation/ZcString.h"

// Exif tags the reader acts on.
constexpr uint16_t kExifTagImageDescription = 0x010E;
constexpr uint16_t kExifTagMake = 0x010F;
constexpr uint16_t kExifTagModel = 0x0110;
constexpr uint16_t kExifTagOrientation = 0x0112;
constexpr uint16_t kExifTagXResolution = 0x011A;
constexpr uint16_t kExifTagYResolution = 0x011B;
constexpr uint16_t kExifTagResolutionUnit = 0x0128;
constexpr uint16_t kExifTagDateTime = 0x0132;
constexpr uint16_t kExifTagThumbnailOffset = 0x0201;
constexpr uint16_t kExifTagThumbnailLength = 0x0202;
constexpr uint16_t kExifTagExposureTime = 0x829A;
constexpr uint16_t kExifTagFNumber = 0x829D;
constexpr uint16_t kExifTagExifOffset = 0x8769;
constexpr uint16_t kExifTagExposureProgram = 0x8822;
constexpr uint16_t kExifTagGpsInfo = 0x8825;
constexpr uint16_t kExifTagIsoSpeedRatings = 0x8827;
constexpr uint16_t kExifTagDateTimeOriginal = 0x9003;
constexpr uint16_t kExifTagCompressedBitsPerPixel = 0x9102;
constexpr uint16_t kExifTagShutterSpeedValue = 0x9201;
constexpr uint16_t kExifTagApertureValue = 0x9202;
constexpr uint16_t kExifTagExposureBiasValue = 0x9204;
constexpr uint16_t kExifTagMaxApertureValue = 0x9205;
constexpr uint16_t kExifTagSubjectDistance = 0x9206;
constexpr uint16_t kExifTagMeteringMode = 0x9207;
constexpr uint16_t kExifTagLightSource = 0x9208;
constexpr uint16_t kExifTagFlash = 0x9209;
constexpr uint16_t kExifTagFocalLength = 0x920A;
constexpr uint16_t kExifTagUserComment = 0x9286;
constexpr uint16_t kExifTagSubSecTimeOriginal = 0x9291;
constexpr uint16_t kExifTagXPTitle = 0x9C9B;
constexpr uint16_t kExifTagXPComment = 0x9C9C;
constexpr uint16_t kExifTagXPAuthor = 0x9C9D;
constexpr uint16_t kExifTagXPKeywords = 0x9C9E;
constexpr uint16_t kExifTagXPSubject = 0x9C9F;
constexpr uint16_t kExifTagPixelXDimension = 0xA002;
constexpr uint16_t kExifTagPixelYDimension = 0xA003;
constexpr uint16_t kExifTagInteroperabilityOffset = 0xA005;
constexpr uint16_t kExifTagFocalPlaneXResolution = 0xA20E;
constexpr uint16_t kExifTagFocalPlaneResolutionUnit = 0xA210;
constexpr uint16_t kExifTagLensMake = 0xA433;
constexpr uint16_t kExifTagLensModel = 0xA434;

// Tags of the GPS directory.
constexpr uint16_t kExifGpsLatitudeRef = 1;
constexpr uint16_t kExifGpsLatitude = 2;
constexpr uint16_t kExifGpsLongitudeRef = 3;
constexpr uint16_t kExifGpsLongitude = 4;
constexpr uint16_t kExifGpsAltitudeRef = 5;
constexpr uint16_t kExifGpsAltitude = 6;

// Stores what `entry` says into `info`.
void ExifInterpretTag(ExifBlock& block, const ExifEntry& entry, ExifImageInfo& info, ExifDirectoryState& directory);

// The name the listing gives `tag`, or null for a tag it does not name.
const char* ExifTagName(uint16_t tag);

// Two-byte units, each giving its low byte (ZcString::SetFromWide): zero
// bytes are skipped and do not end the text. `bigEndian` says in which order
// a unit's bytes are stored; an odd last byte is no unit.
void ExifReadWideText(const uint8_t* bytes, uint64_t byteCount, bool bigEndian, ZcString& text);
