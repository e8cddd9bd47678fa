/*
 * Recognises Photoshop documents by their first four bytes and hands reading and writing of whole
 * documents to the document functions. The one part with pixel work of its own is
 * WriteChannelData, which splits an interleaved image into planes: for each plane the channel map
 * names the byte inside a pixel, and each row is gathered into one reused buffer, padded to the
 * requested width and written.
 */
#include "codecs/common/ZcCodecPsd.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "codecs/common/PsdDocumentReading.h"
#include "codecs/common/PsdDocumentWriting.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/core/ZcPictureMemory.h"

namespace {

constexpr uint32_t kPsdIdentifyBytes = 40;
constexpr int32_t kPlanesWritten = 4;
// What a plane holds where the image has no sample: nothing past its edges,
// and a full value for a sample its pixels lack (an opaque alpha).
constexpr uint8_t kOutsideSample = 0;
constexpr uint8_t kMissingSample = 255;

// One plane's bytes of a row: every `step`-th byte from `sample` on. Four
// bytes a pixel, the writer's usual case, has its own loop: a fixed step
// lets the compiler gather whole vectors.
void GatherPlaneRow(uint8_t* out, const uint8_t* sample, int32_t count, int32_t step, bool invert) {
  // Exclusive-or with 255 gives 255 minus the sample, so 200 becomes 55, and with 0 it changes
  // nothing; both cases share the loops below.
  const uint8_t flip = invert ? 255 : 0;
  if (step == 4) {
    for (int32_t x = 0; x < count; ++x) out[x] = static_cast<uint8_t>(sample[x * 4] ^ flip);
    return;
  }
  for (int32_t x = 0; x < count; ++x) out[x] = static_cast<uint8_t>(sample[x * step] ^ flip);
}

// The layer map needs both conditions: a layer of three channels falls through to the composite's
// map, and a single channel takes the grey map whether it is a layer or not.
const PsdChannelMap& WrittenChannelMap(int16_t channelCount, bool layer) {
  if (channelCount == 4 && layer) return PsdChannelMapLayer;
  if (channelCount == 1) return PsdChannelMapGray;
  return PsdChannelMapRgba;
}

}  // namespace

CodecFileTypes ZcCodecPsd::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Photoshop Document"), ZcString("psd"), kTypeCode, kFileCode}};
}

bool ZcCodecPsd::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kPsdIdentifyBytes);
  if (head == nullptr || std::memcmp(head, "8BPS", 4) != 0) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecPsd::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecPsd::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  ZcPsdHeader header;
  bool complete = false;
  ZcPtr<ZcImage> composite = ReadPsdDocument(stream, ImageTiledFlag(info), header, &complete);
  if (!composite) return false;
  // A cut file still shows what it held.
  result = MakePsdImageList(header, *composite);
  // For a cut document the answer is false although result already holds the new list, and info
  // stays as it was.
  if (!complete) return false;
  const ZcPoint size = composite->GetSizePoint();
  SetStillFrameResults(info, size.x, size.y);
  return true;
}

bool ZcCodecPsd::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return WritePsdDocument(stream, object);
}

int32_t ZcCodecPsd::WriteChannelData(ZcImage& image, ZcStream& stream, const ZcPsdHeader& header,
                                     int16_t channelCount, int32_t width, int32_t height, bool layer) {
  // The answer is the distance from here, so it counts the compression words too: four planes of
  // 10 by 5 give 2 + 200 = 202 bytes for a composite and 4 * (2 + 50) = 208 for a layer.
  const uint32_t start = stream.Tell();
  const PsdChannelMap& map = WrittenChannelMap(channelCount, layer);
  // Zero is the format's code for raw data. This word is written before the depth is looked at, so
  // a composite of another depth consists of these two bytes alone.
  if (!layer) stream.WriteUInt16(0);
  if (header.depth == 8) {
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    image.GetSize(imageWidth, imageHeight);
    const int32_t samples = image.GetBitsPerPixel() / 8;
    const int32_t planes = std::clamp<int32_t>(channelCount, 0, kPlanesWritten);
    const int32_t columns = std::max(width, 0);
    // With a width of 100 and an image 60 wide, 60 samples of a row come from the image and 40 are
    // padding.
    const int32_t known = std::min(columns, imageWidth);
    const bool invert = header.colourMode == ZcPsdHeader::kModeCmyk;
    ZcPictureVector<uint8_t> out(static_cast<size_t>(columns));
    ZcPictureBlock fetched;
    for (int32_t c = 0; c < planes; ++c) {
      // A 24-bit image has 3 bytes a pixel, so a plane mapped to byte 3 is filled with 255 instead
      // of reading into the next pixel.
      if (layer) stream.WriteUInt16(0);
      // A plane whose byte lies past the pixel's bytes has no sample here.
      const bool hasSample = map[c] < samples;
      for (int32_t y = 0; y < height; ++y) {
        const bool inside = y < imageHeight && known > 0;
        const uint8_t* row = inside && hasSample ? static_cast<const uint8_t*>(image.GetRowPointer(y)) : nullptr;
        if (inside && hasSample && row == nullptr) {
          // Allocated at the first row without a direct pointer, then reused for later rows and
          // planes.
          if (!fetched) fetched = image.AllocRowBuffer(imageWidth);
          // No row to read from: the block cannot hold the image.
          if (!fetched) {
            // The byte count returned cannot tell a failure from a short block, so the error is
            // left on the stream.
            stream.SetError();
            return static_cast<int32_t>(stream.Tell() - start);
          }
          image.GetRow(fetched.get(), 0, y, imageWidth);
          row = fetched.get();
        }
        if (row != nullptr) {
          GatherPlaneRow(out.data(), row + map[c], known, samples, invert);
        } else {
          std::fill(out.begin(), out.begin() + known, inside ? kMissingSample : kOutsideSample);
        }
        std::fill(out.begin() + known, out.end(), kOutsideSample);
        stream.WriteBytes(out.data(), static_cast<uint32_t>(columns));
      }
    }
  }
  return static_cast<int32_t>(stream.Tell() - start);
}

bool ZcCodecPsd::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecPsd"), &ZcCodecPsd::CreateDefault);
  return false;
}

bool ZcCodecPsd::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecPsd>(starting); }

void ZcCodecPsdUnitStartup() { StartImageCodecUnit<ZcCodecPsd>(); }
