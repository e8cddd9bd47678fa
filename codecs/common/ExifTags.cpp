#include "codecs/common/ExifTags.h"

#include <cmath>
#include <cstring>
#include <string>

#include "codecs/common/ExifWarning.h"

namespace {

// The bytes up to the first NUL or the value's end.
void ReadText(const ExifBlock& block, const ExifEntry& entry, ZcString& text) {
  text.SetFromBuffer(reinterpret_cast<const char*>(block.base + entry.place), static_cast<int32_t>(entry.byteCount));
}

// The user comment: after a character-code identifier of "ASCII" or of eight
// zero bytes the text follows, after "UNICODE" wide text in the block's byte
// order; without an identifier the value is read as text from its first byte.
void ReadUserComment(const ExifBlock& block, const ExifEntry& entry, ZcString& text) {
  static constexpr size_t kIdLength = 8;
  const uint8_t* value = block.base + entry.place;
  const bool hasId = entry.byteCount >= kIdLength;
  if (hasId && std::memcmp(value, "UNICODE\0", kIdLength) == 0) {
    ExifReadWideText(value + kIdLength, entry.byteCount - kIdLength, block.bigEndian, text);
  } else if (hasId && (std::memcmp(value, "ASCII\0\0\0", kIdLength) == 0 ||
                       std::memcmp(value, "\0\0\0\0\0\0\0\0", kIdLength) == 0)) {
    text.SetFromBuffer(reinterpret_cast<const char*>(value + kIdLength),
                       static_cast<int32_t>(entry.byteCount - kIdLength));
  } else {
    ReadText(block, entry, text);
  }
  text.TrimTrailingWhitespace();
}

// DateTimeOriginal wins over DateTime within one directory, in either order;
// a directory walked later applies the rule afresh.
void TakeDate(const ExifBlock& block, const ExifEntry& entry, ExifImageInfo& info, ExifDirectoryState& directory) {
  if (!directory.dateTaken || entry.tag == kExifTagDateTimeOriginal) {
    ReadText(block, entry, info.DateTime);
    directory.dateTaken = true;
  }
  info.DateValueLocation = block.heldOffset + entry.place;
}

// The tags whose value is one text of the record, replaced when met.
struct TextTag {
  uint16_t tag;
  ZcString ExifImageInfo::*field;
  bool wide;
};

const TextTag kTextTags[] = {
    {kExifTagImageDescription, &ExifImageInfo::ImageDescription, false},
    {kExifTagMake, &ExifImageInfo::Make, false},
    {kExifTagModel, &ExifImageInfo::Model, false},
    {kExifTagSubSecTimeOriginal, &ExifImageInfo::SubSecTimeOriginal, false},
    {kExifTagXPTitle, &ExifImageInfo::XPTitle, true},
    {kExifTagXPComment, &ExifImageInfo::XPComment, true},
    {kExifTagXPAuthor, &ExifImageInfo::XPAuthor, true},
    {kExifTagXPKeywords, &ExifImageInfo::XPKeywords, true},
    {kExifTagXPSubject, &ExifImageInfo::XPSubject, true},
    {kExifTagLensMake, &ExifImageInfo::LensMake, false},
    {kExifTagLensModel, &ExifImageInfo::LensModel, false},
};

// --- Numbers -------------------------------------------------------------------

double Number(const ExifBlock& block, const ExifEntry& entry) {
  return ExifValueToDouble(block, entry.place, entry.format, entry.byteCount);
}

// Truncated toward zero; a number outside the signed 32-bit range, or not a
// number, gives the lowest one.
int32_t Integer(const ExifBlock& block, const ExifEntry& entry) {
  const double number = Number(block, entry);
  if (!(number > -2147483649.0 && number < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(number);
}

// Truncated toward zero and kept modulo 2^32; a number outside the signed
// 64-bit range, or not a number, gives 0.
uint32_t UnsignedInteger(const ExifBlock& block, const ExifEntry& entry) {
  const double number = Number(block, entry);
  if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(number)));
}

// The tags whose number or integer is one member of the record, replaced
// when met. The picture's resolution is not taken from the directories after
// the first, which describe the thumbnail.
struct NumberTag {
  uint16_t tag;
  double ExifImageInfoPlain::*number;
  int32_t ExifImageInfoPlain::*integer;
  bool pictureOnly;
};

const NumberTag kNumberTags[] = {
    {kExifTagXResolution, &ExifImageInfoPlain::XResolution, nullptr, true},
    {kExifTagYResolution, &ExifImageInfoPlain::YResolution, nullptr, true},
    {kExifTagResolutionUnit, nullptr, &ExifImageInfoPlain::ResolutionUnit, true},
    {kExifTagExposureTime, &ExifImageInfoPlain::ExposureTime, nullptr, false},
    {kExifTagFNumber, &ExifImageInfoPlain::FNumber, nullptr, false},
    {kExifTagExposureProgram, nullptr, &ExifImageInfoPlain::ExposureProgram, false},
    {kExifTagCompressedBitsPerPixel, nullptr, &ExifImageInfoPlain::CompressedBitsPerPixel, false},
    {kExifTagExposureBiasValue, &ExifImageInfoPlain::ExposureBias, nullptr, false},
    {kExifTagSubjectDistance, &ExifImageInfoPlain::SubjectDistance, nullptr, false},
    {kExifTagMeteringMode, nullptr, &ExifImageInfoPlain::MeteringMode, false},
    {kExifTagLightSource, nullptr, &ExifImageInfoPlain::LightSource, false},
    {kExifTagFocalLength, &ExifImageInfoPlain::FocalLength, nullptr, false},
};

// 2 raised to an APEX value: ShutterSpeedValue gives 1 / 2^v seconds,
// ApertureValue the f-number 2^(v / 2).
double PowerOfTwo(double exponent) { return std::exp(exponent * std::log(2.0)); }

// Millimetres per focal-plane unit, by FocalPlaneResolutionUnit; 0 for a
// unit the table does not know (the value is then left as it was).
double FocalPlaneUnitLength(int32_t unit) {
  switch (unit) {
    case 1:
    case 2:
      return 25.4;
    case 3:
      return 10.0;
    case 4:
      return 1.0;
    case 5:
      return 0.001;
    default:
      return 0.0;
  }
}

// --- The GPS directory ------------------------------------------------------------

void AppendUnsigned(ZcString& text, uint32_t value) { text.AppendText(std::to_string(value).c_str()); }

// A reference letter as the listing shows it; a zero byte shows nothing.
void AppendReference(ZcString& text, uint8_t reference) {
  if (reference != 0) text.AppendChar(static_cast<char>(reference));
}

// Degrees, minutes and seconds as three unsigned rationals; the parts a
// short value lacks stay 0 (and count for nothing).
struct GpsCoordinate {
  bool present = false;
  uint32_t parts[6] = {};  // numerator and denominator of each
};

struct GpsValues {
  GpsCoordinate latitude;
  GpsCoordinate longitude;
  bool altitudePresent = false;
  uint32_t altitude[2] = {};
  uint8_t latitudeRef = 0;
  uint8_t longitudeRef = 0;
  uint8_t altitudeRef = 0;
};

void ReadCoordinate(const ExifBlock& block, const ExifEntry& entry, GpsCoordinate& coordinate) {
  coordinate = GpsCoordinate{};
  coordinate.present = true;
  const uint64_t words = entry.byteCount / 4 < 6 ? entry.byteCount / 4 : 6;
  for (uint32_t i = 0; i < words; ++i) coordinate.parts[i] = ExifReadUInt32(block, entry.place + 4 * i);
}

uint8_t ReferenceByte(const ExifBlock& block, const ExifEntry& entry) {
  return entry.byteCount == 0 ? 0 : block.base[entry.place];
}

double CoordinateDegrees(const GpsCoordinate& c) {
  double degrees = 0.0;
  if (c.parts[1] != 0) degrees += static_cast<double>(c.parts[0]) / c.parts[1];
  if (c.parts[3] != 0) degrees += static_cast<double>(c.parts[2]) / c.parts[3] * (1.0 / 60.0);
  if (c.parts[5] != 0) degrees += static_cast<double>(c.parts[4]) / c.parts[5] * (1.0 / 3600.0);
  return degrees;
}

void AppendCoordinateLine(const char* name, const GpsCoordinate& c, uint8_t reference, double degrees,
                          ZcString& text) {
  static const char* const kUnits[3] = {" degrees ", " minutes ", " seconds "};
  text.AppendText(name);
  text.AppendChar(':');
  for (int i = 0; i < 3; ++i) {
    text.AppendText(kUnits[i]);
    AppendUnsigned(text, c.parts[2 * i]);
    text.AppendText(" / ");
    AppendUnsigned(text, c.parts[2 * i + 1]);
  }
  text.AppendChar(' ');
  AppendReference(text, reference);
  text.AppendText(" (");
  text.AppendDouble(degrees, 5, false, true);
  text.AppendChar(')');
  text.Append(ZcString::LineEnd());
}

// Latitude, longitude and altitude with their references, taken by tag from
// the GPS directory, which is checked like any other: the values of a
// directory that does not fit, or of entries the walk would pass over, are
// not read. A value the directory lacks leaves its member as it was; a
// latitude without its reference counts as southern.
void ReadGpsDirectory(const ExifBlock& block, uint32_t directory, ExifImageInfo& info) {
  uint16_t entryCount = 0;
  if (!ExifDirectoryFits(block, directory, entryCount)) return;
  GpsValues gps;
  for (uint32_t i = 0; i < entryCount; ++i) {
    ExifEntry entry;
    if (!ExifReadEntry(block, directory + 2 + kExifEntrySize * i, entry)) continue;
    switch (entry.tag) {
      case kExifGpsLatitudeRef:
        gps.latitudeRef = ReferenceByte(block, entry);
        break;
      case kExifGpsLatitude:
        ReadCoordinate(block, entry, gps.latitude);
        break;
      case kExifGpsLongitudeRef:
        gps.longitudeRef = ReferenceByte(block, entry);
        break;
      case kExifGpsLongitude:
        ReadCoordinate(block, entry, gps.longitude);
        break;
      case kExifGpsAltitudeRef:
        gps.altitudeRef = ReferenceByte(block, entry);
        break;
      case kExifGpsAltitude:
        if (entry.byteCount < 8) break;
        gps.altitudePresent = true;
        gps.altitude[0] = ExifReadUInt32(block, entry.place);
        gps.altitude[1] = ExifReadUInt32(block, entry.place + 4);
        break;
      default:
        break;
    }
  }
  if (gps.latitude.present) {
    info.Latitude = CoordinateDegrees(gps.latitude);
    if (gps.latitudeRef != 'N') info.Latitude = -info.Latitude;
    if (block.listing) AppendCoordinateLine("Latitude", gps.latitude, gps.latitudeRef, info.Latitude, info.TagListing);
  }
  if (gps.longitude.present) {
    info.Longitude = CoordinateDegrees(gps.longitude);
    if (gps.longitudeRef == 'W') info.Longitude = -info.Longitude;
    if (block.listing) {
      AppendCoordinateLine("Longitude", gps.longitude, gps.longitudeRef, info.Longitude, info.TagListing);
    }
  }
  if (gps.altitudePresent) {
    info.Altitude = gps.altitude[1] != 0 ? static_cast<double>(gps.altitude[0]) / gps.altitude[1] : 0.0;
    const char* description = "Above sea level";
    if (gps.altitudeRef != 0) {
      info.Altitude = -info.Altitude;
      description = "Below sea level";
    }
    if (block.listing) {
      ZcString& text = info.TagListing;
      text.AppendText("Altitude: ");
      AppendUnsigned(text, gps.altitude[0]);
      text.AppendText(" / ");
      AppendUnsigned(text, gps.altitude[1]);
      text.AppendChar(' ');
      text.AppendText(description);
      text.AppendText(" (");
      text.AppendDouble(info.Altitude, 5, false, true);
      text.AppendChar(')');
      text.Append(ZcString::LineEnd());
    }
  }
}

// --- Tag names ---------------------------------------------------------------------

struct TagName {
  uint16_t tag;
  const char* name;
};

// Searched from the first row: SubjectArea stands before FocalLength.
const TagName kTagNames[] = {
    {0x0100, "ImageWidth"},
    {0x0101, "ImageLength"},
    {0x0102, "BitsPerSample"},
    {0x0103, "Compression"},
    {0x0106, "PhotometricInterpretation"},
    {0x010A, "FillOrder"},
    {0x010D, "DocumentName"},
    {0x010E, "ImageDescription"},
    {0x010F, "Make"},
    {0x0110, "Model"},
    {0x0111, "StripOffsets"},
    {0x0112, "Orientation"},
    {0x0115, "SamplesPerPixel"},
    {0x0116, "RowsPerStrip"},
    {0x0117, "StripByteCounts"},
    {0x011A, "XResolution"},
    {0x011B, "YResolution"},
    {0x011C, "PlanarConfiguration"},
    {0x0128, "ResolutionUnit"},
    {0x012D, "TransferFunction"},
    {0x0131, "Software"},
    {0x0132, "DateTime"},
    {0x013B, "Artist"},
    {0x013E, "WhitePoint"},
    {0x013F, "PrimaryChromaticities"},
    {0x0156, "TransferRange"},
    {0x0200, "JPEGProc"},
    {0x0201, "ThumbnailOffset"},
    {0x0202, "ThumbnailLength"},
    {0x0211, "YCbCrCoefficients"},
    {0x0212, "YCbCrSubSampling"},
    {0x0213, "YCbCrPositioning"},
    {0x0214, "ReferenceBlackWhite"},
    {0x828D, "CFARepeatPatternDim"},
    {0x828E, "CFAPattern"},
    {0x828F, "BatteryLevel"},
    {0x8298, "Copyright"},
    {0x829A, "ExposureTime"},
    {0x829D, "FNumber"},
    {0x83BB, "IPTC/NAA"},
    {0x8769, "ExifOffset"},
    {0x8773, "InterColorProfile"},
    {0x8822, "ExposureProgram"},
    {0x8824, "SpectralSensitivity"},
    {0x8825, "GPSInfo"},
    {0x8827, "ISOSpeedRatings"},
    {0x8828, "OECF"},
    {0x9000, "ExifVersion"},
    {0x9003, "DateTimeOriginal"},
    {0x9004, "DateTimeDigitized"},
    {0x9101, "ComponentsConfiguration"},
    {0x9102, "CompressedBitsPerPixel"},
    {0x9201, "ShutterSpeedValue"},
    {0x9202, "ApertureValue"},
    {0x9203, "BrightnessValue"},
    {0x9204, "ExposureBiasValue"},
    {0x9205, "MaxApertureValue"},
    {0x9206, "SubjectDistance"},
    {0x9207, "MeteringMode"},
    {0x9208, "LightSource"},
    {0x9209, "Flash"},
    {0x9214, "SubjectArea"},
    {0x920A, "FocalLength"},
    {0x927C, "MakerNote"},
    {0x9286, "UserComment"},
    {0x9290, "SubSecTime"},
    {0x9291, "SubSecTimeOriginal"},
    {0x9292, "SubSecTimeDigitized"},
    {0x9C9B, "XPTitle"},
    {0x9C9C, "XPComment"},
    {0x9C9D, "XPAuthor"},
    {0x9C9E, "XPKeywords"},
    {0x9C9F, "XPSubject"},
    {0xA000, "FlashPixVersion"},
    {0xA001, "ColorSpace"},
    {0xA002, "ExifImageWidth"},
    {0xA003, "ExifImageLength"},
    {0xA005, "InteroperabilityOffset"},
    {0xA20B, "FlashEnergy"},
    {0xA20C, "SpatialFrequencyResponse"},
    {0xA20E, "FocalPlaneXResolution"},
    {0xA20F, "FocalPlaneYResolution"},
    {0xA210, "FocalPlaneResolutionUnit"},
    {0xA214, "SubjectLocation"},
    {0xA215, "ExposureIndex"},
    {0xA217, "SensingMethod"},
    {0xA300, "FileSource"},
    {0xA301, "SceneType"},
    {0xA402, "ExposureMode 0=Auto,1=Manual,2=AutoBracket"},
    {0xA403, "WhiteBalanceMode 0=Auto,1=Manual"},
    {0xA405, "FocalLength mm"},
    {0xA406, "SceneCaptureType 0=Standard,1=Landscape,2=Portrait,3=Night scene"},
    {0xA432, "Min FL, Max FL, Min Fnum, Max Fnum"},
    {0xA433, "Lens manufacturer"},
    {0xA434, "Lens model"},
    {0xEA1C, "Padding"},
};
static_assert(sizeof(kTagNames) / sizeof(kTagNames[0]) == 96, "the listing names 96 tags");

}  // namespace

void ExifReadWideText(const uint8_t* bytes, uint64_t byteCount, bool bigEndian, ZcString& text) {
  std::u16string units(static_cast<size_t>(byteCount / 2), u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const uint8_t first = bytes[2 * i];
    const uint8_t second = bytes[2 * i + 1];
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  text.SetFromWide(units.data(), static_cast<int32_t>(units.size()));
}

const char* ExifTagName(uint16_t tag) {
  for (const TagName& row : kTagNames) {
    if (row.tag == tag) return row.name;
  }
  return nullptr;
}

void ExifInterpretTag(ExifBlock& block, const ExifEntry& entry, ExifImageInfo& info, ExifDirectoryState& directory) {
  switch (entry.tag) {
    case kExifTagDateTime:
    case kExifTagDateTimeOriginal:
      TakeDate(block, entry, info, directory);
      return;
    case kExifTagUserComment:
      ReadUserComment(block, entry, info.UserComment);
      return;
    case kExifTagOrientation:
      info.Orientation = Integer(block, entry);
      if (info.Orientation < 1 || info.Orientation > 8) {
        ExifWarning("Undefined rotation value %d", info.Orientation);
        info.Orientation = 0;
      }
      return;
    case kExifTagThumbnailOffset:
      directory.thumbnailOffset = UnsignedInteger(block, entry);
      return;
    case kExifTagThumbnailLength:
      directory.thumbnailLength = UnsignedInteger(block, entry);
      return;
    case kExifTagGpsInfo:
      info.GpsIfdOffset = Integer(block, entry);
      ReadGpsDirectory(block, static_cast<uint32_t>(info.GpsIfdOffset), info);
      return;
    case kExifTagIsoSpeedRatings: {
      // Small values are taken as hundreds of ISO; the product wraps like
      // any 32-bit product.
      const int32_t iso = Integer(block, entry);
      info.IsoSpeed = iso < 50 ? static_cast<int32_t>(static_cast<uint32_t>(iso) * 200u) : iso;
      return;
    }
    case kExifTagShutterSpeedValue:
      if (info.ExposureTime == 0.0) info.ExposureTime = 1.0 / PowerOfTwo(Number(block, entry));
      return;
    case kExifTagApertureValue:
    case kExifTagMaxApertureValue:
      if (info.FNumber == 0.0) info.FNumber = PowerOfTwo(Number(block, entry) * 0.5);
      return;
    case kExifTagFlash:
      // Bits 0 to 2: fired, and the strobe-return states that imply firing.
      info.FlashFired = (Integer(block, entry) & 7) != 0 ? 1 : 0;
      return;
    case kExifTagPixelXDimension:
    case kExifTagPixelYDimension: {
      const int32_t dimension = Integer(block, entry);
      (entry.tag == kExifTagPixelXDimension ? info.PixelXDimension : info.PixelYDimension) = dimension;
      if (dimension > block.largestPixelDimension) block.largestPixelDimension = dimension;
      return;
    }
    case kExifTagFocalPlaneXResolution:
      block.focalPlaneXResolution = Number(block, entry);
      return;
    case kExifTagFocalPlaneResolutionUnit: {
      const double length = FocalPlaneUnitLength(Integer(block, entry));
      if (length != 0.0) block.focalPlaneUnitLength = length;
      return;
    }
    default:
      break;
  }
  for (const NumberTag& row : kNumberTags) {
    if (row.tag != entry.tag) continue;
    if (row.pictureOnly && directory.afterFirst) return;
    if (row.number != nullptr) {
      info.*row.number = Number(block, entry);
    } else {
      info.*row.integer = Integer(block, entry);
    }
    return;
  }
  for (const TextTag& row : kTextTags) {
    if (row.tag != entry.tag) continue;
    ZcString& text = info.*row.field;
    if (row.wide) {
      // Little-endian units whatever the block's order.
      ExifReadWideText(block.base + entry.place, entry.byteCount, false, text);
    } else {
      ReadText(block, entry, text);
    }
    return;
  }
}
