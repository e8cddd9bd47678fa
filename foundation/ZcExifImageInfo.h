#pragma once
// ExifImageInfo: the image information that the Exif reader fills from one
// JPEG file, carried by every image and file record. It is a plain part of
// numbers (ExifImageInfoPlain) followed by sixteen texts.
//
// A new record is zero-filled with its texts empty, so nothing undefined can
// be read or copied out of it before the reader fills it. The reader resets
// the plain part at the start of every read but never clears the texts: the
// tag texts are replaced when their tag is met, the comment and the error
// text are appended to. A caller that wants one file's texts passes a new
// record.
//
// The two places in the Exif data (ThumbnailData, DateValueLocation) are
// offsets into ExifData, the bytes of the Exif sections walked by the read
// that set them, held by the record itself: a copy of the record keeps them
// valid, and nothing points into memory that a read has released. Offset 0
// means none (the first bytes of a section are its length, never a value).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ZcString.h"

struct ExifImageInfoPlain {
  static constexpr size_t kLeadTextSize = 1025;

  // Not used by the Exif reader; only cleared by the reset.
  char LeadText[kLeadTextSize];
  int32_t LeadValues[2];

  int32_t ImageHeight;  // lines, from the JPEG frame header
  int32_t ImageWidth;   // samples per line, from the frame header
  int32_t Orientation;  // 1 to 8; 0 when absent or invalid
  int32_t IsColor;      // 1 when the frame has exactly three components
  int32_t FrameMarker;  // marker code of the frame header (0xC0 to 0xCF)
  int32_t FlashFired;
  double FocalLength;   // millimetres
  double ExposureTime;  // seconds
  double FNumber;
  double SubjectDistance;  // metres
  double XResolution;
  double YResolution;
  int32_t ResolutionUnit;  // 2 inch, 3 centimetre
  double SensorWidth;      // millimetres, a single-precision value
  double ExposureBias;     // EV
  int32_t LightSource;
  int32_t MeteringMode;
  int32_t ExposureProgram;
  int32_t IsoSpeed;
  int32_t CompressedBitsPerPixel;
  int32_t GpsIfdOffset;    // from the TIFF header; 0 when absent
  double Latitude;         // degrees, north positive
  double Longitude;        // degrees, east positive
  double Altitude;         // metres, negative below sea level
  uint32_t ThumbnailData;  // offset into ExifData, 0 when none
  uint32_t ThumbnailLength;
  uint32_t DateValueLocation;  // offset into ExifData, 0 when none
  int32_t PixelXDimension;
  int32_t PixelYDimension;
  // The caller's option for a tag listing: each listed entry starts with its
  // tag number. Kept by the reader across its reset.
  uint8_t ListTagNumbers;
};

struct ExifImageInfo : ExifImageInfoPlain {
  ExifImageInfo() { Reset(); }

  // Zeroes the plain part (ListTagNumbers included) and lets go of ExifData,
  // which the cleared places referred to; the texts keep their values.
  void Reset();

  ZcString Comment;  // the first JPEG comment section
  ZcString Make;
  ZcString Model;
  ZcString DateTime;  // DateTime or DateTimeOriginal, as stored
  ZcString SubSecTimeOriginal;
  ZcString LensMake;
  ZcString LensModel;
  ZcString UserComment;
  ZcString ImageDescription;
  ZcString XPTitle;
  ZcString XPComment;
  ZcString XPAuthor;
  ZcString XPKeywords;
  ZcString XPSubject;
  ZcString TagListing;
  ZcString ErrorText;  // the reader's failure messages, appended

  // The Exif sections' bytes that ThumbnailData and DateValueLocation refer
  // to; shared, never changed once set, so copies are cheap.
  std::shared_ptr<const std::vector<uint8_t>> ExifData;
};

// Copies the whole record: the plain part, each text and the Exif data.
void CopyImageInfoBlock(ExifImageInfo& target, const ExifImageInfo& source);

// Makes `target` the record's searchable text: the non-empty ones of
// UserComment, ImageDescription, XPTitle, XPComment, XPAuthor, XPKeywords
// and XPSubject, in this order, joined by single blanks. Empty when all seven
// are; whatever `target` held before is gone. No other text takes part, so a
// failure message never becomes searchable.
void ExifAppendTextFields(const ExifImageInfo& info, ZcString& target);
