#pragma once
// ZcCodecJpeg: the codec of JPEG files (".jpg", ".jpeg", ".jfif"), offered
// for opening and saving. The JPEG data may follow a header of another
// program: JpegFindSignature looks for it at four places.
//
// The prototype in the codec list is shared by every read and write, so a
// quality set on it holds for every later write; CreateInstance carries it
// over, while an object made by class name starts at 100.

#include <cstdint>

#include "codecs/common/JpegGlue.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecJpeg : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("JPEG");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("JPEG");
  static constexpr int32_t kDefaultQuality = 100;

  ZcString ClassName() const override { return ZcString("ZcCodecJpeg"); }
  // A new codec with this one's quality.
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // Four rows for opening: "jpg" (file code 'JPEG'), "jpeg" ('JPG '), "jfif"
  // ('JFIF') and "jpg" again ('JPG '); only the first for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True when JpegFindSignature finds JPEG data; the file code is 'JPEG'.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Decodes the JPEG data found by JpegFindSignature into `result`: an image
  // there on entry is filled in place, otherwise a grey, RGB or CMYK image is
  // made. The resolution comes from the JFIF density, then two fixed camera
  // frame sizes, then the Exif resolution of the stream's file (file streams
  // only). True when an image came out, also one cut short by damaged data.
  // No signature: the alert "Unable to load image: " with the stream's name,
  // false, `result` untouched. Leaves the stream big-endian.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes a baseline JFIF file at `quality`, first refreshed by the query
  // 'FSqu' (an int32 answer is kept for later writes). An Rgba32 image with
  // transparency is written from a copy over white. Densities are XRes and
  // YRes truncated. True when the whole file was written; false for no
  // image, a size the format cannot hold, or a failed write.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  // The compression quality of the writer, stored as given (no range check).
  virtual void SetQuality(int32_t value) { quality = value; }

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecJpeg(); }

  int32_t quality = kDefaultQuality;
};

// The first of the offsets 0, 128, 171 and 2780 at which the stream holds
// JPEG data; `offset` is set only when one is found. At an offset, with p the
// bytes from there, the data is JPEG when (tested in this order)
//   1. p[0..2] are FF D8 FF and p[6..9] are "JFIF",
//   2. p[4..7] are "JFIF", whatever comes before, or
//   3. p[0..2] are FF D8 FF and p[3] is a marker that can open a JPEG
//      header: C0 to CF, DB, DD to FF (tables, a restart interval, a frame
//      header, application segments, a comment, a fill byte), not a scan,
//      restart, DNL or the start or end of an image.
// Looks only through the stream's peek buffer, so the position stays.
bool JpegFindSignature(ZcStream& stream, int32_t& offset);

// The first frame header after the start-of-image marker at `start`,
// walking at most 40 marker segments (fill bytes before a marker passed
// over): the tables (DQT, DHT, DAC), restart intervals, application
// segments, comments and the other segments with the markers FFD0 to FFFF
// are passed over by their lengths (DHP noted); the markers FFC0 to FFCF
// but DHT and DAC, and JPEG-LS's FFF7, are a frame header. True, with its
// fields, when one was found; false when none came within 40 segments,
// bytes that are no marker (below FFC0: the walk is out of step, or in a
// scan's data) came first, or the data ended (inside a frame header: its
// marker and whether DHP came before it are given, its fields are 0).
// The stream is left where the walk stopped.
[[nodiscard]] bool JpegReadFrameHeader(ZcStream& stream, int32_t start, JpegFrameHeader& frame);

void ZcCodecJpegUnitStartup();
