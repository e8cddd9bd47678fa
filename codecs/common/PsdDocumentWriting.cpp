#include "codecs/common/PsdDocumentWriting.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "codecs/common/PsdRecords.h"
#include "codecs/common/ZcCodecPsd.h"
#include "codecs/common/ZcCodecWriting.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// A row's byte count is a 16-bit number for the format's readers.
constexpr int32_t kMaxRowPixels = 65535;
// The layer count is a signed 16-bit number.
constexpr size_t kMaxLayers = 32767;
// The name's length is one byte.
constexpr int32_t kMaxNameBytes = 255;
// Alpha, red, green, blue: the order in which the layer map writes the planes.
constexpr std::array<int16_t, 4> kLayerChannelIds = {-1, 0, 1, 2};
// Bounds, channel count, blend signature and mode, opacity, clipping, flags,
// filler, extra-data length, and a channel entry (id, length) per plane.
constexpr int64_t kRecordFixedBytes = 34 + 6 * static_cast<int64_t>(kLayerChannelIds.size());
// Mask size, blending-ranges length, the name's length byte and two empty
// additional-information words.
constexpr uint32_t kExtraFixedBytes = 17;
constexpr uint32_t kOpenedSectionPlaceholder = 6;
constexpr uint8_t kHiddenFlag = 2;

bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

uint8_t OpacityByte(float opacity) {
  const float scaled = opacity * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(std::lround(scaled));
}

// The entry as a record covering its image at its position, or false when
// the rectangle cannot be stored.
bool MakeLayerRecord(const ZcImageList& entry, ZcImage& image, ZcPsdLayerRecord& record) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  const int64_t bottom = int64_t{entry.position.y} + height;
  const int64_t right = int64_t{entry.position.x} + width;
  if (width > kMaxRowPixels || !FitsInt32(bottom) || !FitsInt32(right)) return false;
  record = ZcPsdLayerRecord(static_cast<int32_t>(bottom), static_cast<int32_t>(right));
  record.top = entry.position.y;
  record.left = entry.position.x;
  record.opacity = OpacityByte(entry.opacity);
  record.flags = entry.visible ? 0 : kHiddenFlag;
  record.name = entry.name.Length() > kMaxNameBytes ? ZcString(entry.name.Text(), kMaxNameBytes) : entry.name;
  record.extraDataLength = kExtraFixedBytes + static_cast<uint32_t>(record.name.Length());
  // A layer without area gets no block, so its channels hold no bytes.
  const uint32_t planeLength = record.HasArea() ? 2 + static_cast<uint32_t>(width) * static_cast<uint32_t>(height) : 0;
  for (const int16_t id : kLayerChannelIds) record.channels.push_back(ZcPsdChannelInfo{id, planeLength});
  record.image = ZcPtr<ZcImage>(&image);
  return true;
}

// The first pass: a record for every layer entry that holds an image, and
// the section's lengths, all before a byte of the file is written. False
// when the document cannot be stored.
bool PlanLayers(const ZcImageList& list, ZcPsdLayerInfo& info) {
  for (const ZcPtr<ZcImageList>& entry : list.GetImages()) {
    ZcImage* image = entry ? entry->GetCurrentImage() : nullptr;
    if (image == nullptr) continue;
    ZcPsdLayerRecord record;
    if (!MakeLayerRecord(*entry, *image, record)) return false;
    info.records.push_back(record);
  }
  if (info.records.size() > kMaxLayers) return false;
  if (info.records.empty()) return true;
  // The layer-info length counts the layer count, the records and the
  // channel data, rounded up to even.
  int64_t length = 2;
  for (const ZcPsdLayerRecord& record : info.records)
    length += kRecordFixedBytes + record.extraDataLength + record.ChannelDataLength();
  length += length & 1;
  if (length + 4 > std::numeric_limits<uint32_t>::max()) return false;
  info.layerCount = static_cast<int16_t>(info.records.size());
  info.layerInfoLength = static_cast<uint32_t>(length);
  info.sectionLength = kOpenedSectionPlaceholder;
  return true;
}

// The image itself when it is Rgba32 or has no pixels to read, else its
// Rgba32 copy (of its picture in bytes); null when no copy can be made.
ZcPtr<ZcImage> Rgba32Pixels(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  if (dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(&image) != nullptr || width <= 0 || height <= 0)
    return ZcPtr<ZcImage>(&image);
  const ZcPtr<ZcImage> inBytes = PictureInBytes(image);
  if (!inBytes) return nullptr;
  if (dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(inBytes.Get()) != nullptr) return inBytes;
  ZcPtr<ZcImage> copy = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(width, height);
  if (copy->GetPixelBase() == nullptr) return nullptr;
  copy->CopyContentsFrom(*inBytes);
  return copy;
}

void WriteHeader(ZcStream& stream, const ZcPsdHeader& header) {
  stream.WriteUInt32(header.signature);
  stream.WriteUInt16(header.version);
  stream.WriteBytes(header.reserved.data(), static_cast<uint32_t>(header.reserved.size()));
  stream.WriteUInt16(header.channelCount);
  stream.WriteUInt32(header.rows);
  stream.WriteUInt32(header.columns);
  stream.WriteUInt16(header.depth);
  stream.WriteUInt16(header.colourMode);
  stream.WriteUInt32(header.colourDataLength);
  stream.WriteUInt32(header.imageResourcesLength);
}

void WriteLayerRecord(ZcStream& stream, const ZcPsdLayerRecord& record) {
  stream.WriteInt32(record.top);
  stream.WriteInt32(record.left);
  stream.WriteInt32(record.bottom);
  stream.WriteInt32(record.right);
  stream.WriteUInt16(static_cast<uint16_t>(record.channels.size()));
  for (const ZcPsdChannelInfo& channel : record.channels) {
    stream.WriteInt16(channel.id);
    stream.WriteUInt32(channel.dataLength);
  }
  stream.WriteUInt32(record.blendSignature);
  stream.WriteUInt32(record.blendMode);
  stream.WriteUChar(record.opacity);
  stream.WriteUChar(record.clipping);
  stream.WriteUChar(record.flags);
  stream.WriteUChar(record.filler);
  stream.WriteUInt32(record.extraDataLength);
  stream.WriteUInt32(record.mask.size);
  stream.WriteUInt32(record.blendingRangesLength);
  stream.WriteUChar(static_cast<uint8_t>(record.name.Length()));
  stream.WriteBytes(reinterpret_cast<const uint8_t*>(record.name.Text()), static_cast<uint32_t>(record.name.Length()));
  // Where a reader looks for additional-information blocks: none.
  stream.WriteUInt32(0);
  stream.WriteUInt32(0);
}

// The section head, the records, each layer's block, then the section
// length corrected to the bytes written. False when a layer's Rgba32 copy
// cannot be made.
bool WriteLayerSection(ZcStream& stream, ZcPsdHeader& header) {
  ZcPsdLayerInfo& info = header.layers;
  const uint32_t lengthField = stream.Tell();
  stream.WriteUInt32(info.sectionLength);
  if (info.records.empty()) return true;
  stream.WriteUInt32(info.layerInfoLength);
  stream.WriteInt16(info.layerCount);
  for (const ZcPsdLayerRecord& record : info.records) WriteLayerRecord(stream, record);
  for (const ZcPsdLayerRecord& record : info.records) {
    if (!record.HasArea()) continue;
    ZcPtr<ZcImage> pixels = Rgba32Pixels(*record.image);
    if (!pixels) return false;
    ZcCodecPsd::WriteChannelData(*pixels, stream, header, static_cast<int16_t>(record.channels.size()),
                                 static_cast<int32_t>(record.Width()), static_cast<int32_t>(record.Height()), true);
  }
  const uint32_t layerInfoStart = lengthField + 8;
  if (((stream.Tell() - layerInfoStart) & 1) != 0) stream.WriteUChar(0);
  const uint32_t end = stream.Tell();
  info.sectionLength = end - lengthField - 4;
  stream.Seek(lengthField);
  stream.WriteUInt32(info.sectionLength);
  stream.Seek(end);
  return true;
}

}  // namespace

bool WritePsdDocument(ZcStream& stream, ZcStreamable* object) {
  stream.SetLittleEndian(false);
  ZcPsdHeader header;
  ZcImage* document = AsImage(object);
  if (document == nullptr) {
    const auto* list = dynamic_cast<const ZcImageList*>(object);
    document = list != nullptr ? list->GetCurrentImage() : nullptr;
    if (document == nullptr || !PlanLayers(*list, header.layers)) return false;
  }
  int32_t width = 0;
  int32_t height = 0;
  document->GetSize(width, height);
  if (width > kMaxRowPixels) return false;
  header.rows = static_cast<uint32_t>(height);
  header.columns = static_cast<uint32_t>(width);
  // A document without alpha stores no alpha plane in its merged image;
  // layer records keep their transparency plane either way.
  if (!document->HasAlphaChannel()) header.channelCount = 3;

  WriteHeader(stream, header);
  if (!WriteLayerSection(stream, header)) return false;
  ZcPtr<ZcImage> pixels = Rgba32Pixels(*document);
  if (!pixels) return false;
  ZcCodecPsd::WriteChannelData(*pixels, stream, header, static_cast<int16_t>(header.channelCount), width, height,
                               false);
  return !stream.HasError();
}
