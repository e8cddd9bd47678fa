#pragma once
// ZcCodecPsd: the codec of Photoshop documents (".psd"), offered for opening
// only; reading gives the composite and its layers as an image list, and a
// caller that asks this codec for a write gets an uncompressed 8-bit RGB
// document with four channels.

#include <cstdint>

#include "codecs/common/PsdRecords.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecPsd : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("PSD ");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("PSD ");

  ZcString ClassName() const override { return ZcString("ZcCodecPsd"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecPsd(); }
  uint32_t GetType() const override { return kTypeCode; }
  // ("Photoshop Document", "psd") for opening; no row for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True when the stream begins with "8BPS" (case counts).
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Reads the document into a new ZcImageList (its layers as entries, the
  // composite as its current image, or as its source image when there are
  // no layers) and answers true; false with `result` untouched when no
  // composite image could be made. Leaves the stream big-endian.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes an image, or an image list with its layers as layer entries, as
  // an uncompressed 8-bit RGB document with four channels; leaves the stream
  // big-endian. True when the whole file was written; false when the object
  // cannot be written (nothing is written then: neither an image nor a list
  // with an image, more than 32767 layers, a row wider than 65535 pixels, a
  // layer rectangle outside 32-bit coordinates) or the stream failed. The
  // stream must be able to seek back: the section length is corrected once
  // the layers are written.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  // Writes one block of uncompressed channel data of `image` at the stream's
  // position and answers the bytes written. A composite block (`layer`
  // false) has one compression word, a layer block one before each plane;
  // at most four planes of `height` rows of `width` bytes follow, placed by
  // the layer map (four channels of a layer), the grey map (one channel) or
  // the composite's map. Colour mode 4 stores inverted samples. Only depth 8
  // has planes. Where the image has no sample (past its edges, or a plane
  // beyond its bytes per pixel) the plane holds 0 past the edges and 255 for
  // the missing sample, so that a missing alpha reads as opaque.
  static int32_t WriteChannelData(ZcImage& image, ZcStream& stream, const ZcPsdHeader& header,
                                  int16_t channelCount, int32_t width, int32_t height, bool layer);

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecPsd(); }
};

void ZcCodecPsdUnitStartup();
