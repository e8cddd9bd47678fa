#pragma once
// The plain records of one Photoshop document while the codec reads or
// writes it, and the channel maps that place a block's channels into pixel
// samples. They live for one call: nothing here is reference-counted or
// serialisable, and neither the codec nor its result keeps them.
//
// A header ends with the layer-and-mask information, whose list holds one
// layer record per layer in file order; a record owns its channel list, its
// blending ranges and its name, and shares its layer image.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"
#include "image/core/ZcImage.h"

// One entry of a layer's channel list: the channel id (-1 transparency,
// 0, 1, 2, ... the colour channels) and the byte length of its data,
// compression word included.
struct ZcPsdChannelInfo {
  int16_t id = 0;
  uint32_t dataLength = 0;
};

// A layer's mask data; only the size has a value until a reader sets the
// rest.
struct ZcPsdLayerMask {
  uint32_t size = 0;
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  uint8_t defaultColour = 0;
  uint8_t flags = 0;
  uint16_t padding = 0;
};

// One channel's blending ranges, four bytes each as they stand in the file.
struct ZcPsdBlendRange {
  std::array<uint8_t, 4> source{};
  std::array<uint8_t, 4> destination{};
};

struct ZcPsdLayerRecord {
  ZcPsdLayerRecord() = default;
  // A writer's record covers its whole document: bottom and right are the
  // document's rows and columns.
  ZcPsdLayerRecord(int32_t bottomValue, int32_t rightValue) : bottom(bottomValue), right(rightValue) {}

  // The rectangle's sides in 64 bits: the file's values may be any int32.
  int64_t Width() const { return static_cast<int64_t>(right) - left; }
  int64_t Height() const { return static_cast<int64_t>(bottom) - top; }
  bool HasArea() const { return Width() > 0 && Height() > 0; }
  // Where the layer's data ends: the sum of its channels' data lengths.
  int64_t ChannelDataLength() const;

  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  uint16_t channelCount = 4;
  std::vector<ZcPsdChannelInfo> channels;
  uint32_t blendSignature = ZcFourCC("8BIM");
  uint32_t blendMode = ZcFourCC("norm");
  uint8_t opacity = 255;
  uint8_t clipping = 0;
  // Bit 1 (value 2) set: the layer is hidden.
  uint8_t flags = 2;
  uint8_t filler = 0;
  uint32_t extraDataLength = 0;
  ZcPsdLayerMask mask;
  uint32_t blendingRangesLength = 0;
  std::array<uint8_t, 4> greySourceRange{};
  std::array<uint8_t, 4> greyDestinationRange{};
  std::vector<ZcPsdBlendRange> channelRanges;
  ZcString name;
  // The first word of the second additional-information block's data.
  uint32_t additionalInfoWord = 0;
  ZcPtr<ZcImage> image;
};

inline int64_t ZcPsdLayerRecord::ChannelDataLength() const {
  int64_t sum = 0;
  for (const ZcPsdChannelInfo& channel : channels) sum += channel.dataLength;
  return sum;
}

struct ZcPsdLayerInfo {
  uint32_t sectionLength = 0;
  uint32_t layerInfoLength = 0;
  // The absolute value of the file's count (-32768 stays as it is).
  int16_t layerCount = 0;
  // 1 when the file's count was negative.
  uint8_t transparency = 0;
  std::vector<ZcPsdLayerRecord> records;
};

struct ZcPsdHeader {
  static constexpr uint16_t kModeBitmap = 0;
  static constexpr uint16_t kModeGrey = 1;
  static constexpr uint16_t kModeIndexed = 2;
  static constexpr uint16_t kModeRgb = 3;
  static constexpr uint16_t kModeCmyk = 4;
  static constexpr uint16_t kModeMultichannel = 7;
  // Grey samples, with a duotone's inks in the colour-mode data: shown as
  // their grey, as the format asks of readers without duotone inks.
  static constexpr uint16_t kModeDuotone = 8;
  static constexpr uint16_t kModeLab = 9;

  uint32_t signature = ZcFourCC("8BPS");
  uint16_t version = 1;
  std::array<uint8_t, 6> reserved{};
  uint16_t channelCount = 4;
  uint32_t rows = 0;
  uint32_t columns = 0;
  // Bits per channel sample of every block, layers included.
  uint16_t depth = 8;
  uint16_t colourMode = kModeRgb;
  uint32_t colourDataLength = 0;
  // Colour mode 2's table: red, green and blue of each entry.
  std::array<std::array<uint8_t, 3>, 256> colourTable{};
  uint32_t imageResourcesLength = 0;
  ZcPsdLayerInfo layers;
};

// Entry k: the sample, counted from a pixel's first one in the 8-bit
// layouts (blue, green, red, alpha), that receives channel k of a block.
using PsdChannelMap = std::array<int32_t, 8>;
// Red, green, blue, alpha: the composite's order.
constexpr PsdChannelMap PsdChannelMapRgba = {2, 1, 0, 3, 4, 5, 6, 7};
// Alpha, red, green, blue: the usual order of a layer's channels.
constexpr PsdChannelMap PsdChannelMapLayer = {3, 2, 1, 0, 4, 5, 6, 7};
constexpr PsdChannelMap PsdChannelMapGray = {0, 1, 2, 3, 4, 5, 6, 7};
