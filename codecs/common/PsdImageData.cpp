#include "codecs/common/PsdImageData.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "codecs/common/PsdPackBits.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPictureMemory.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint16_t kRaw = 0;
constexpr uint16_t kPackBits = 1;
// The most channels a block's picture takes: CMYK's four inks and the alpha.
constexpr int32_t kMostChannelsPlaced = 5;
// A row length that no PackBits row of the width can need.
constexpr int64_t kRowLengthFactor = 4;
// Row lengths are 16-bit: a raw row beyond this has no valid layout.
constexpr int64_t kLargestRow = 65535;
// The ids of a layer's channels that are no colour: its transparency.
constexpr int16_t kAlphaId = -1;

// Reads a block's bytes: never more than its limit, nor past the stream's
// end. What is not there reads as zero bytes.
class BlockSource {
 public:
  BlockSource(ZcStream& stream, int64_t limit) : m_Stream(stream), m_Left(std::min(limit, StreamBytesLeft(stream))) {}

  bool Exhausted() const { return m_Left <= 0; }
  // Whether a read asked for more than the block held.
  bool CameShort() const { return m_Short; }

  uint16_t ReadUInt16() {
    uint8_t bytes[2];
    Read(bytes, 2);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  }

  // Fills buffer[0 .. count - 1], zero where the block has ended; answers
  // the bytes that came from the block.
  uint32_t Read(uint8_t* buffer, uint32_t count) {
    const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(count, std::max<int64_t>(m_Left, 0)));
    uint32_t got = wanted == 0 ? 0 : m_Stream.ReadBytes(buffer, wanted);
    got = std::min(got, wanted);
    m_Left = got < wanted ? 0 : m_Left - got;
    if (got < count) m_Short = true;
    std::memset(buffer + got, 0, count - got);
    return got;
  }

 private:
  ZcStream& m_Stream;
  int64_t m_Left;
  bool m_Short = false;
};

// Where one channel's samples go in a pixel of the image's row layout: up to
// three samples (16-bit grey fills red, green and blue), none for a channel
// no picture shows.
struct ChannelPlace {
  std::array<int32_t, 3> positions{};
  int32_t count = 0;
  // Indices into the document's colour table, placed as its red, green and
  // blue.
  bool throughTable = false;
  // A CMYK document's inks are stored as full samples for no ink; its alpha
  // is not.
  bool invert = false;
};

// Where each channel of a block goes, in the block's channel order.
struct Placement {
  int32_t samplesPerPixel = 1;
  int32_t bytesPerSample = 1;
  // 16-bit samples placed as bytes, each rounded to its nearest (CMYK with
  // alpha, whose image is of bytes).
  bool narrowed = false;
  std::vector<ChannelPlace> channels;
  const ZcPsdHeader* table = nullptr;

  void Place(size_t channel, int32_t position, bool invert) {
    if (channel >= channels.size()) return;
    ChannelPlace& place = channels[channel];
    place.positions[place.count++] = position;
    place.invert = invert;
  }
};

bool FirstIdsAre(const ZcPsdLayerRecord* record, std::initializer_list<int16_t> ids) {
  if (record == nullptr || record->channels.size() < ids.size()) return false;
  size_t i = 0;
  for (const int16_t id : ids)
    if (record->channels[i++].id != id) return false;
  return true;
}

// The colour maps name samples of the 8-bit layouts (blue, green, red,
// alpha); the 16-bit ones hold red, green, blue, alpha.
int32_t WidePosition(int32_t position) { return position < 3 ? 2 - position : position; }

// Whether a block is palette indices: an 8-bit block of an indexed
// document.
bool IsIndexBlock(uint16_t colourMode, int32_t depth) { return colourMode == ZcPsdHeader::kModeIndexed && depth == 8; }

// Whether a block is grey (or a duotone's grey) and alpha: a block of two
// channels, and a grey document's block of more, whose channels past its
// grey and alpha are extra ones (spot colours, masks) no picture shows.
bool IsGreyAndAlphaBlock(uint16_t colourMode, int32_t channelCount) {
  const bool grey = colourMode == ZcPsdHeader::kModeGrey || colourMode == ZcPsdHeader::kModeDuotone;
  return channelCount == 2 || (grey && channelCount > 2);
}

// Whether a block is CMYK and alpha: five channels or more, the fifth of a
// composite its alpha, at either depth.
bool IsCmykAndAlphaBlock(uint16_t colourMode, int32_t channelCount) {
  return colourMode == ZcPsdHeader::kModeCmyk && channelCount >= kMostChannelsPlaced;
}

// The composite's channels read: its first four, CMYK's five (its inks and
// alpha); the rest are extra channels (spot colours, masks) no picture
// shows.
int32_t CompositeChannelsRead(uint16_t colourMode, int32_t channelCount) {
  return std::clamp(channelCount, 0, colourMode == ZcPsdHeader::kModeCmyk ? kMostChannelsPlaced : 4);
}

// The place among a layer's channels of the one of `id`, or -1.
int32_t ChannelOfId(const ZcPsdLayerRecord& record, int16_t id) {
  for (size_t i = 0; i < record.channels.size(); ++i) {
    if (record.channels[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

// The channel of a block that holds its `colour`-th colour (or with
// kAlphaId its alpha): the composite's channels in order, the alpha after
// the `colours`; a layer's by their ids.
int32_t ChannelOfColour(const ZcPsdLayerRecord* record, int16_t colour, int32_t colours) {
  if (record != nullptr) return ChannelOfId(*record, colour);
  return colour == kAlphaId ? colours : colour;
}

// The channel of a layer's grey or indices: the one of id 0, else its
// first but its alpha's (at `alpha`), where a layer of other ids keeps it.
int32_t ChannelOfTheOneColour(const ZcPsdLayerRecord& record, int32_t alpha) {
  const int32_t found = ChannelOfId(record, 0);
  if (found >= 0) return found;
  return alpha == 0 && record.channels.size() > 1 ? 1 : 0;
}

Placement ChoosePlacement(const ZcPsdHeader& header, int32_t depth, int32_t channelCount,
                          const ZcPsdLayerRecord* record, int32_t bitsPerPixel) {
  const uint16_t colourMode = header.colourMode;
  Placement placement;
  placement.narrowed = depth == 16 && IsCmykAndAlphaBlock(colourMode, channelCount);
  placement.bytesPerSample = placement.narrowed ? 1 : depth / 8;
  placement.samplesPerPixel = bitsPerPixel / (8 * placement.bytesPerSample);
  // A composite's first channels are read in order; a layer's are found by
  // their lengths, each where the ones before it end.
  const size_t visited = record != nullptr ? record->channels.size()
                                           : static_cast<size_t>(CompositeChannelsRead(colourMode, channelCount));
  placement.channels.resize(visited);
  const bool inks = colourMode == ZcPsdHeader::kModeCmyk;
  const auto place = [&](int32_t channel, int32_t position, bool alpha = false) {
    if (channel >= 0) placement.Place(static_cast<size_t>(channel), position, inks && !alpha);
  };
  if (IsIndexBlock(colourMode, depth)) {
    // A layer without a channel of id 0 has its indices in its first other
    // than its alpha.
    const int32_t index = record != nullptr ? ChannelOfTheOneColour(*record, ChannelOfId(*record, kAlphaId)) : 0;
    if (channelCount < 2) {
      // The indices alone: a palette image has no other sample.
      place(index, 0);
      return placement;
    }
    // Indices and alpha: the table's colours beside the alpha.
    placement.table = &header;
    for (int32_t position = 0; position < 3; ++position) place(index, position);
    if (static_cast<size_t>(index) < visited) placement.channels[static_cast<size_t>(index)].throughTable = true;
    place(ChannelOfColour(record, kAlphaId, 1), 3, true);
    return placement;
  }
  if (IsGreyAndAlphaBlock(colourMode, channelCount)) {
    // Grey and alpha: the composite's first two channels; a layer of two
    // keeps its alpha first unless its ids say otherwise, as with four
    // channels, and a layer of more has them by their ids (0 and -1).
    int32_t grey = 0;
    int32_t alpha = 1;
    if (record != nullptr && channelCount == 2) {
      grey = FirstIdsAre(record, {0, kAlphaId}) ? 0 : 1;
      alpha = 1 - grey;
    } else if (record != nullptr) {
      alpha = ChannelOfId(*record, kAlphaId);
      grey = ChannelOfTheOneColour(*record, alpha);
    }
    if (depth == 8) {
      place(grey, 0);
      place(alpha, 1, true);
    } else {
      for (int32_t position = 0; position < 3; ++position) place(grey, position);
      place(alpha, 3, true);
    }
    return placement;
  }
  if (inks) {
    // Cyan, magenta, yellow, black and alpha in the pixel's order: a
    // composite's channels in order, a layer's by their ids (0 to 3 and -1,
    // in whatever order it keeps them).
    const int32_t placed = std::min(placement.samplesPerPixel, kMostChannelsPlaced);
    for (int32_t sample = 0; sample < placed; ++sample) {
      const auto colour = static_cast<int16_t>(sample == 4 ? kAlphaId : sample);
      place(ChannelOfColour(record, colour, 4), sample, colour == kAlphaId);
    }
    return placement;
  }
  PsdChannelMap map = channelCount == 1 ? PsdChannelMapGray : PsdChannelMapRgba;
  if (channelCount >= 4 && record != nullptr && !FirstIdsAre(record, {0, 1, 2, kAlphaId})) map = PsdChannelMapLayer;
  const bool wide = depth == 16 && (map == PsdChannelMapRgba || map == PsdChannelMapLayer);
  const int32_t used = std::min({channelCount, 4, static_cast<int32_t>(visited)});
  for (int32_t channel = 0; channel < used; ++channel) place(channel, wide ? WidePosition(map[channel]) : map[channel]);
  return placement;
}

uint32_t PixelTypeOfMode(uint16_t colourMode) {
  switch (colourMode) {
    case ZcPsdHeader::kModeBitmap:
      return ZcFourCC("GrBt");
    case ZcPsdHeader::kModeGrey:
    case ZcPsdHeader::kModeDuotone:
      return ZcFourCC("GraB");
    case ZcPsdHeader::kModeCmyk:
      return ZcFourCC("Cmyk");
    default:
      return ZcFourCC("RG24");
  }
}

// An image of a class the factory does not choose by bits per pixel.
template <typename Pixel>
ZcImage* MakeDirect(int32_t width, int32_t height) {
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<Pixel>(width, height));
  ZcString message;
  if (!image->CheckValid(message)) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), message, kMessageAlert, 0);
    return nullptr;
  }
  ZcImage* result = image.Get();
  result->AddRef();
  return result;
}

// The document's colour table as a palette of 256 opaque entries.
ZcPalette TablePalette(const ZcPsdHeader& header) {
  ZcPalette palette;
  palette.count = ZcPalette::kEntries;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    ZcRgba32Pixel& entry = palette.entries[i];
    entry.red = header.colourTable[i][0];
    entry.green = header.colourTable[i][1];
    entry.blue = header.colourTable[i][2];
    entry.alpha = 255;
  }
  return palette;
}

}  // namespace

int32_t PsdBlockImageBits(const ZcPsdHeader& header, int32_t depth, int32_t channelCount) {
  if (IsIndexBlock(header.colourMode, depth)) return channelCount < 2 ? 8 : 32;
  const bool greyAndAlpha = IsGreyAndAlphaBlock(header.colourMode, channelCount);
  if (depth == 16 && greyAndAlpha) return 64;
  if (depth == 8 && greyAndAlpha) return 16;
  if ((depth == 8 || depth == 16) && IsCmykAndAlphaBlock(header.colourMode, channelCount)) return 40;
  return depth * std::min(channelCount, 4);
}

int64_t PsdBlockSampleBytes(int32_t depth, int32_t channelCount, int64_t width, int64_t height) {
  return ZcSizeProduct(width, height, std::max(channelCount, 1) * std::max(depth / 8, 1));
}

namespace {

// 8-bit grey and alpha blocks are grey with alpha, 16-bit ones 64-bit colour;
// 16-bit CMYK keeps its inks, and CMYK of five channels or more gets an
// alpha, its inks and alpha rounded to bytes at 16 bits (the only CMYK pixel
// with an alpha is of bytes); an indexed document's blocks are palette
// images of its colour table, or with an alpha its colours.
ZcImage* CreateBlockImage(const ZcPsdHeader& header, int32_t depth, int32_t channelCount, int64_t width,
                          int64_t height, bool tiled) {
  const uint16_t colourMode = header.colourMode;
  const int32_t bits = PsdBlockImageBits(header, depth, channelCount);
  if (!ImageSizeAllowed(width, height, bits)) return nullptr;
  const auto w = static_cast<int32_t>(width);
  const auto h = static_cast<int32_t>(height);
  if (IsIndexBlock(colourMode, depth)) {
    if (bits != 8) return CreateImageOfType(w, h, bits, ZcFourCC("RG24"), tiled, 0, nullptr);
    const ZcPalette palette = TablePalette(header);
    return CreateImageOfType(w, h, 8, ZcFourCC("GraB"), tiled, ZcPalette::kEntries, &palette);
  }
  if (depth == 8 && IsGreyAndAlphaBlock(colourMode, channelCount)) return MakeDirect<ZcGrayA16Pixel>(w, h);
  if (bits == 40) return MakeDirect<ZcCmykaBytes>(w, h);
  if (colourMode == ZcPsdHeader::kModeCmyk && depth == 16 && channelCount >= 4) return MakeDirect<ZcCmyk64>(w, h);
  return CreateImageOfType(w, h, bits, PixelTypeOfMode(colourMode), tiled, 0, nullptr);
}

// One block's decoding into its image, row by row and channel by channel.
class BlockDecoder {
 public:
  BlockDecoder(ZcImage& image, const Placement& placement, int32_t depth)
      : m_Image(image),
        m_Placement(placement),
        m_Width(image.GetSizePoint().x),
        m_Height(image.GetSizePoint().y),
        m_RowBytes(static_cast<int64_t>(m_Width) * (depth / 8)) {}

  // Whether a row of the width can have this stored length.
  bool RowLengthValid(uint32_t length) const { return length <= kRowLengthFactor * m_Width; }
  bool RawRowsValid() const { return m_RowBytes <= kLargestRow; }
  int32_t Height() const { return m_Height; }

  // Reads the row lengths of one channel; false when one is not valid (all
  // are read all the same).
  bool ReadRowLengths(BlockSource& source, std::vector<uint16_t>& lengths) {
    m_LengthBytes.resize(static_cast<size_t>(m_Height) * 2);
    source.Read(m_LengthBytes.data(), static_cast<uint32_t>(m_LengthBytes.size()));
    lengths.resize(static_cast<size_t>(m_Height));
    bool valid = true;
    for (int32_t row = 0; row < m_Height; ++row) {
      lengths[row] = static_cast<uint16_t>(m_LengthBytes[2 * row] << 8 | m_LengthBytes[2 * row + 1]);
      valid = valid && RowLengthValid(lengths[row]);
    }
    return valid;
  }

  // The rows of `channel`, raw when `lengths` is null. Rows the block does
  // not reach keep what the image holds, and a packed row whose codes give
  // fewer bytes than the row ends in zeros; true when every row was filled
  // from the block.
  bool DecodeChannel(BlockSource& source, int32_t channel, const uint16_t* lengths) {
    if (m_Decoded.empty()) m_Decoded.resize(static_cast<size_t>(m_RowBytes));
    // A valid packed row is at most four bytes a pixel: the buffer takes
    // that, not the largest length the field can hold.
    if (lengths != nullptr && m_Packed.empty()) {
      m_Packed.resize(static_cast<size_t>(std::min(kLargestRow, kRowLengthFactor * m_Width)));
    }
    bool filled = true;
    int32_t row = 0;
    for (; row < m_Height && !source.Exhausted(); ++row) {
      if (lengths == nullptr) {
        source.Read(m_Decoded.data(), static_cast<uint32_t>(m_RowBytes));
      } else {
        const uint32_t got =
            source.Read(m_Packed.data(), std::min<uint32_t>(lengths[row], static_cast<uint32_t>(m_Packed.size())));
        const int32_t produced = PsdUnpackBits(m_Decoded.data(), m_Packed.data(), static_cast<int32_t>(m_RowBytes),
                                               static_cast<int32_t>(got));
        std::memset(m_Decoded.data() + produced, 0, static_cast<size_t>(m_RowBytes - produced));
        filled = filled && produced == m_RowBytes;
      }
      PlaceRow(channel, row);
    }
    m_Image.MarkPixelsChanged();
    return filled && row == m_Height && !source.CameShort();
  }

 private:
  void PlaceRow(int32_t channel, int32_t row) {
    auto* target = static_cast<uint8_t*>(m_Image.GetRowPointer(row));
    const bool buffered = target == nullptr;
    if (buffered) {
      if (!m_RowBuffer) m_RowBuffer = m_Image.AllocRowBuffer(m_Width);
      if (!m_RowBuffer) return;
      target = m_RowBuffer.get();
      m_Image.GetRow(target, 0, row, m_Width);
    }
    const ChannelPlace& place = m_Placement.channels[static_cast<size_t>(channel)];
    for (int32_t i = 0; i < place.count; ++i) {
      const int32_t position = place.positions[i];
      if (place.throughTable) {
        PlaceTableColour(target, position);
      } else if (m_Placement.bytesPerSample == 1) {
        PlaceBytes(target, position, place.invert);
      } else {
        PlaceWords(target, position, place.invert);
      }
    }
    if (buffered) m_Image.PutRow(target, 0, row, m_Width);
  }

  // Bytes, or big-endian 16-bit samples narrowed to their nearest bytes
  // (the complement of a rounded sample is its complement rounded). Each
  // form has its own loop: the plain copy is most blocks'.
  void PlaceBytes(uint8_t* target, int32_t position, bool invert) const {
    const uint8_t* in = m_Decoded.data();
    const int32_t stride = m_Placement.samplesPerPixel;
    uint8_t* out = target + position;
    if (m_Placement.narrowed) {
      const uint8_t flip = invert ? 255 : 0;
      for (int32_t x = 0; x < m_Width; ++x) {
        const uint32_t sample = uint32_t{in[2 * static_cast<int64_t>(x)]} << 8 | in[2 * static_cast<int64_t>(x) + 1];
        out[static_cast<int64_t>(x) * stride] = static_cast<uint8_t>(SixteenBitsToByte(sample) ^ flip);
      }
    } else if (invert) {
      for (int32_t x = 0; x < m_Width; ++x) out[static_cast<int64_t>(x) * stride] = static_cast<uint8_t>(255 - in[x]);
    } else {
      for (int32_t x = 0; x < m_Width; ++x) out[static_cast<int64_t>(x) * stride] = in[x];
    }
  }

  // Big-endian samples into the machine's order.
  void PlaceWords(uint8_t* target, int32_t position, bool invert) const {
    const uint8_t* in = m_Decoded.data();
    const int64_t stride = static_cast<int64_t>(m_Placement.samplesPerPixel) * 2;
    uint8_t* out = target + static_cast<int64_t>(position) * 2;
    const uint16_t flip = invert ? 0xFFFF : 0;
    for (int32_t x = 0; x < m_Width; ++x) {
      const auto value = static_cast<uint16_t>((in[2 * x] << 8 | in[2 * x + 1]) ^ flip);
      std::memcpy(out + x * stride, &value, 2);
    }
  }

  // An index's colour from the document's table: its red, green or blue
  // (the 8-bit layout's positions 2, 1 and 0).
  void PlaceTableColour(uint8_t* target, int32_t position) const {
    const uint8_t* in = m_Decoded.data();
    const int32_t stride = m_Placement.samplesPerPixel;
    const size_t component = static_cast<size_t>(2 - position);
    uint8_t* out = target + position;
    for (int32_t x = 0; x < m_Width; ++x) {
      out[static_cast<int64_t>(x) * stride] = m_Placement.table->colourTable[in[x]][component];
    }
  }

  ZcImage& m_Image;
  const Placement& m_Placement;
  int32_t m_Width;
  int32_t m_Height;
  int64_t m_RowBytes;
  std::vector<uint8_t> m_LengthBytes;
  ZcPictureVector<uint8_t> m_Packed;
  ZcPictureVector<uint8_t> m_Decoded;
  ZcPictureBlock m_RowBuffer;
};

// One compression word, the row lengths of every channel when packed (a
// length of the channels read that cannot be right stops the block after
// them; those of the channels after them, whose rows are not read, are
// passed over whatever they hold), then the rows of the channels read. True
// when the file held every row.
bool DecodeComposite(ZcStream& stream, BlockDecoder& decoder, int32_t channelCount, int32_t used) {
  BlockSource source(stream, kZcUnknownInput);
  const uint16_t compression = source.ReadUInt16();
  bool whole = !source.CameShort();
  if (compression == kRaw) {
    if (!decoder.RawRowsValid()) return false;
    for (int32_t channel = 0; channel < used; ++channel) whole = decoder.DecodeChannel(source, channel, nullptr) && whole;
    return whole;
  }
  if (compression != kPackBits) return false;
  std::vector<std::vector<uint16_t>> lengths(static_cast<size_t>(used));
  std::vector<uint16_t> passed;
  bool valid = true;
  for (int32_t channel = 0; channel < channelCount && !source.Exhausted(); ++channel) {
    std::vector<uint16_t>& into = channel < used ? lengths[channel] : passed;
    valid = (decoder.ReadRowLengths(source, into) || channel >= used) && valid;
  }
  if (!valid) return false;
  for (int32_t channel = 0; channel < used; ++channel) {
    if (lengths[channel].empty()) return false;
    whole = decoder.DecodeChannel(source, channel, lengths[channel].data()) && whole;
  }
  return whole;
}

// Each channel a picture takes from where the data lengths before it end,
// within its own length; a length that cannot be right stops the block
// there.
void DecodeLayer(ZcStream& stream, BlockDecoder& decoder, const ZcPsdLayerRecord& record,
                 const Placement& placement) {
  const int64_t start = stream.Tell();
  int64_t offset = 0;
  std::vector<uint16_t> lengths;
  for (size_t channel = 0; channel < placement.channels.size(); ++channel) {
    const uint32_t length = record.channels[channel].dataLength;
    const int64_t at = start + offset;
    offset += length;
    if (placement.channels[channel].count == 0) continue;
    SeekWithinStream(stream, at);
    BlockSource source(stream, length);
    const uint16_t compression = source.ReadUInt16();
    if (compression == kRaw) {
      if (!decoder.RawRowsValid()) break;
      decoder.DecodeChannel(source, static_cast<int32_t>(channel), nullptr);
    } else if (compression == kPackBits) {
      if (!decoder.ReadRowLengths(source, lengths)) break;
      decoder.DecodeChannel(source, static_cast<int32_t>(channel), lengths.data());
    }
  }
  SeekWithinStream(stream, start + record.ChannelDataLength());
}

}  // namespace

ZcPtr<ZcImage> ReadPsdImageData(ZcStream& stream, const ZcPsdHeader& header, int32_t depth, int32_t channelCount,
                                int64_t width, int64_t height, const ZcPsdLayerRecord* record, bool tiled,
                                bool* complete) {
  if (complete != nullptr) *complete = false;
  const int64_t layerStart = stream.Tell();
  // The block is made only when its data can fill it: a layer's within its
  // channels' lengths, the composite within the rest of the file, PackBits
  // rows expanding at most by a run.
  const int64_t stored = record != nullptr ? std::min(record->ChannelDataLength(), StreamBytesLeft(stream))
                                           : StreamBytesLeft(stream);
  if (!ImageDataWithinFile(PsdBlockSampleBytes(depth, channelCount, width, height), stored, kRunLengthLargestRatio,
                           PictureBytes(width, height, PsdBlockImageBits(header, depth, channelCount)))) {
    if (record != nullptr) SeekWithinStream(stream, layerStart + record->ChannelDataLength());
    return nullptr;
  }
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateBlockImage(header, depth, channelCount, width, height, tiled));
  if (image == nullptr || (depth != 8 && depth != 16)) {
    if (record != nullptr) SeekWithinStream(stream, layerStart + record->ChannelDataLength());
    if (image != nullptr) image->FillRegion(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
    return image;
  }
  image->FillRegion(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
  const Placement placement = ChoosePlacement(header, depth, channelCount, record, image->GetBitsPerPixel());
  BlockDecoder decoder(*image, placement, depth);
  if (record != nullptr) {
    DecodeLayer(stream, decoder, *record, placement);
  } else {
    const bool whole =
        DecodeComposite(stream, decoder, channelCount, static_cast<int32_t>(placement.channels.size()));
    if (complete != nullptr) *complete = whole;
  }
  return image;
}
