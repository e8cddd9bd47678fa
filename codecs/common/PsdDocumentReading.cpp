#include "codecs/common/PsdDocumentReading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "codecs/common/PsdImageData.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// The header's fields, from the signature to the colour mode.
constexpr int64_t kHeaderBytes = 26;
constexpr int32_t kColourTableEntries = 256;
constexpr uint32_t kColourTableBytes = 3 * kColourTableEntries;
constexpr uint32_t kBlockSignature = ZcFourCC("8BIM");
// The two composite grey ranges before the per-channel pairs.
constexpr uint32_t kGreyRangeBytes = 8;
// What follows an empty name, so that the length byte and it fill four.
constexpr uint32_t kEmptyNameFiller = 3;
constexpr int32_t kPlaceholderSide = 100;
// The float nearest to 1/255 (bits 0x3B808081): 255 gives exactly 1.
constexpr float kOpacityScale = 0.0039215689f;

int32_t ReadInt32(ZcStream& stream) { return static_cast<int32_t>(stream.ReadUInt32()); }

// A length field's block ends its length after the field.
void PassOver(ZcStream& stream, int64_t length) { SeekWithinStream(stream, int64_t{stream.Tell()} + length); }

void ReadHeaderFields(ZcStream& stream, ZcPsdHeader& header) {
  header.signature = stream.ReadUInt32();
  header.version = stream.ReadUInt16();
  ReadBlockZeroFilled(stream, header.reserved.data(), static_cast<uint32_t>(header.reserved.size()));
  header.channelCount = stream.ReadUInt16();
  header.rows = stream.ReadUInt32();
  header.columns = stream.ReadUInt32();
  header.depth = stream.ReadUInt16();
  header.colourMode = stream.ReadUInt16();
}

// Only version 1 is read: the Large Document Format (version 2) widens the
// section lengths and row counts, and no other version is defined. Answers
// false, after the alert, for any other.
bool VersionRead(ZcStream& stream, const ZcPsdHeader& header) {
  if (header.version == 1) return true;
  if (header.version == 2) {
    ShowMessage(ZcString("Large Document Format (PSB) is not supported"), stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Photoshop file of version %u is not supported", unsigned{header.version});
  ShowMessage(ZcString(text), stream.PathRef(), kMessageAlert, 0);
  return false;
}

// The format's most channels in a document.
constexpr uint32_t kMostChannels = 56;

// The channels a colour mode's picture needs: its colours (a grey,
// duotone or indexed document one).
uint32_t ColourChannels(uint16_t colourMode) {
  if (colourMode == ZcPsdHeader::kModeRgb) return 3;
  if (colourMode == ZcPsdHeader::kModeCmyk) return 4;
  return 1;
}

// The samples the reader unpacks: 8 or 16 bits of grey (or a duotone's
// grey), RGB or CMYK, 8 bits of indexed colour, with at least the channels
// of its colours and at most the format's 56. Answers false, after the
// alert, for any other depth, colour mode or count: a 1-bit bitmap, 32-bit
// floats, multichannel and Lab samples would read as noise or white, 16-bit
// indices as grey; an RGB document of two channels is no grey and alpha,
// nor CMYK of three inks RGB. A mode the reader does not read is named
// before the depth, whatever depth the document gives: a bitmap document
// is of 1 bit, its mode the form its writer chose.
bool SampleFormTaken(ZcStream& stream, const ZcPsdHeader& header) {
  char text[80];
  if (header.colourMode == ZcPsdHeader::kModeBitmap) {
    std::snprintf(text, sizeof text, "Photoshop file in bitmap mode is not supported");
  } else if (header.colourMode == ZcPsdHeader::kModeMultichannel) {
    std::snprintf(text, sizeof text, "Photoshop file in multichannel mode is not supported");
  } else if (header.colourMode == ZcPsdHeader::kModeLab) {
    std::snprintf(text, sizeof text, "Photoshop file in Lab colour is not supported");
  } else if (header.colourMode > ZcPsdHeader::kModeCmyk && header.colourMode != ZcPsdHeader::kModeDuotone) {
    std::snprintf(text, sizeof text, "Photoshop file in colour mode %u is not supported", unsigned{header.colourMode});
  } else if (header.colourMode == ZcPsdHeader::kModeIndexed && header.depth != 8) {
    // A colour table holds 256 entries: the format's indices are bytes.
    std::snprintf(text, sizeof text, "Photoshop file in indexed colour of %u bits a sample is not supported",
                  unsigned{header.depth});
  } else if (header.depth != 8 && header.depth != 16) {
    std::snprintf(text, sizeof text, "Photoshop file of %u bits a sample is not supported", unsigned{header.depth});
  } else if (header.channelCount > kMostChannels) {
    std::snprintf(text, sizeof text, "Photoshop file with %u channels is not supported", unsigned{header.channelCount});
  } else if (header.channelCount < ColourChannels(header.colourMode)) {
    std::snprintf(text, sizeof text, "Photoshop file in colour mode %u with %u channels is not supported",
                  unsigned{header.colourMode}, unsigned{header.channelCount});
  } else {
    return true;
  }
  ShowMessage(ZcString(text), stream.PathRef(), kMessageAlert, 0);
  return false;
}

// The composite's compression word, looked at (the stream left where it
// was) before its picture is made: raw or PackBits; ZIP data is not
// unpacked. Answers false, after the alert, for any other, and without one
// for a file cut before the composite's first row (after the word and, for
// PackBits, the row lengths of every channel).
bool CompositeCompressionTaken(ZcStream& stream, const ZcPsdHeader& header) {
  const int64_t start = stream.Tell();
  const uint16_t compression = stream.ReadUInt16();
  SeekWithinStream(stream, start);
  const int64_t rowLengths = compression == 1 ? int64_t{2} * header.channelCount * header.rows : 0;
  if (compression <= 1) return PixelDataInFile(stream, start + 2 + rowLengths);
  char text[64];
  std::snprintf(text, sizeof text, "Photoshop file with compression %u is not supported", unsigned{compression});
  ShowMessage(ZcString(text), stream.PathRef(), kMessageAlert, 0);
  return false;
}

// Colour mode 2 keeps its table: 256 reds, then 256 greens, then 256
// blues. Every mode passes over the section by its length. Answers false,
// after the alert, for an indexed document whose table is missing or short:
// its pixels are indices that nothing else gives a colour.
bool ReadColourModeData(ZcStream& stream, ZcPsdHeader& header) {
  header.colourDataLength = stream.ReadUInt32();
  const int64_t end = int64_t{stream.Tell()} + header.colourDataLength;
  if (header.colourMode == ZcPsdHeader::kModeIndexed) {
    if (header.colourDataLength < kColourTableBytes) {
      ShowMessage(ZcString(header.colourDataLength == 0 ? "Photoshop file in indexed colour has no colour table"
                                                        : "Photoshop file in indexed colour has a short colour table"),
                  stream.PathRef(), kMessageAlert, 0);
      return false;
    }
    std::array<uint8_t, kColourTableBytes> planes{};
    ReadBlockZeroFilled(stream, planes.data(), kColourTableBytes);
    for (int32_t i = 0; i < kColourTableEntries; ++i) {
      header.colourTable[i] = {planes[i], planes[kColourTableEntries + i], planes[2 * kColourTableEntries + i]};
    }
  }
  SeekWithinStream(stream, end);
  return true;
}

// The mask block's 20 bytes of fields, whatever its size says; then the
// block's end, forward or back.
void ReadLayerMask(ZcStream& stream, ZcPsdLayerRecord& record) {
  ZcPsdLayerMask& mask = record.mask;
  mask.size = stream.ReadUInt32();
  if (mask.size == 0) return;
  const int64_t blockStart = stream.Tell();
  mask.top = ReadInt32(stream);
  mask.left = ReadInt32(stream);
  mask.bottom = ReadInt32(stream);
  mask.right = ReadInt32(stream);
  mask.defaultColour = stream.ReadUChar();
  mask.flags = stream.ReadUChar();
  mask.padding = stream.ReadUInt16();
  SeekWithinStream(stream, blockStart + mask.size);
}

// The grey ranges, and one pair per channel when the length has room past
// them; then the block's end, forward or back.
void ReadBlendingRanges(ZcStream& stream, ZcPsdLayerRecord& record) {
  record.blendingRangesLength = stream.ReadUInt32();
  if (record.blendingRangesLength == 0) return;
  const int64_t blockStart = stream.Tell();
  ReadBlockZeroFilled(stream, record.greySourceRange.data(), 4);
  ReadBlockZeroFilled(stream, record.greyDestinationRange.data(), 4);
  if (record.blendingRangesLength > kGreyRangeBytes) {
    for (uint32_t i = 0; i < record.channelCount && !stream.AtEnd(); ++i) {
      ZcPsdBlendRange range;
      ReadBlockZeroFilled(stream, range.source.data(), 4);
      ReadBlockZeroFilled(stream, range.destination.data(), 4);
      record.channelRanges.push_back(range);
    }
  }
  SeekWithinStream(stream, blockStart + record.blendingRangesLength);
}

// A length byte and that many bytes of text, which end at a zero byte; an
// empty name stands for the background and is followed by three filler
// bytes.
void ReadLayerName(ZcStream& stream, ZcPsdLayerRecord& record) {
  const uint8_t length = stream.ReadUChar();
  if (length == 0) {
    uint8_t filler[kEmptyNameFiller];
    ReadBlockZeroFilled(stream, filler, kEmptyNameFiller);
    record.name = ZcString("Background");
    return;
  }
  char text[256] = {};
  ReadBlockZeroFilled(stream, text, length);
  record.name = ZcString(text, strnlen(text, length));
}

// Two blocks of additional layer information may follow the name; the
// second's first data word is kept.
void ReadAdditionalInformation(ZcStream& stream, ZcPsdLayerRecord& record) {
  if (stream.ReadUInt32() == kBlockSignature) {
    stream.ReadUInt32();  // key
    const uint32_t length = stream.ReadUInt32();
    PassOver(stream, length);
  }
  if (stream.ReadUInt32() == kBlockSignature) {
    stream.ReadUInt32();  // key
    stream.ReadUInt32();  // length
    record.additionalInfoWord = stream.ReadUInt32();
  }
}

// One layer record; the next begins where its extra-data length ends it,
// whatever was read inside.
ZcPsdLayerRecord ReadLayerRecord(ZcStream& stream) {
  ZcPsdLayerRecord record;
  record.top = ReadInt32(stream);
  record.left = ReadInt32(stream);
  record.bottom = ReadInt32(stream);
  record.right = ReadInt32(stream);
  record.channelCount = stream.ReadUInt16();
  for (uint32_t i = 0; i < record.channelCount && !stream.AtEnd(); ++i) {
    ZcPsdChannelInfo channel;
    channel.id = stream.ReadInt16();
    channel.dataLength = stream.ReadUInt32();
    record.channels.push_back(channel);
  }
  record.blendSignature = stream.ReadUInt32();
  record.blendMode = stream.ReadUInt32();
  record.opacity = stream.ReadUChar();
  record.clipping = stream.ReadUChar();
  record.flags = stream.ReadUChar();
  record.filler = stream.ReadUChar();
  record.extraDataLength = stream.ReadUInt32();
  if (record.extraDataLength == 0) return record;
  const int64_t extraStart = stream.Tell();
  ReadLayerMask(stream, record);
  ReadBlendingRanges(stream, record);
  ReadLayerName(stream, record);
  ReadAdditionalInformation(stream, record);
  SeekWithinStream(stream, extraStart + record.extraDataLength);
  return record;
}

// Whether the file can have the pictures its layer records and composite
// make, counted together before the first is made (the stream stands after
// the records, before the layers' data): every layer's samples within what
// the data after the records can fill, and every layer image, the copy the
// image list makes of it (a placeholder's for a layer without area) and the
// composite within the cap together. Shows why and answers false otherwise.
bool LayerPicturesAllowed(ZcStream& stream, const ZcPsdHeader& header, int64_t sectionEnd) {
  if (header.layers.records.empty()) return true;
  const int64_t placeholder = PictureBytes(kPlaceholderSide, kPlaceholderSide, 32);
  int64_t samples = 0;
  int64_t declared = 0;
  const int64_t composite =
      PictureBytes(header.columns, header.rows, PsdBlockImageBits(header, header.depth, header.channelCount));
  int64_t held = std::min(composite, kZcAllocationCap);
  for (const ZcPsdLayerRecord& record : header.layers.records) {
    declared += record.ChannelDataLength();
    const int64_t picture =
        record.HasArea()
            ? PictureBytes(record.Width(), record.Height(), PsdBlockImageBits(header, header.depth, record.channelCount))
            : placeholder;
    const int64_t layerSamples =
        record.HasArea() ? PsdBlockSampleBytes(header.depth, record.channelCount, record.Width(), record.Height()) : 0;
    // A size past 64 bits stays negative, which both checks refuse; one past
    // the cap is counted at the cap, so that the sums never overflow and
    // still fail.
    samples = layerSamples < 0 || samples < 0 ? -1 : samples + std::min(layerSamples, kZcAllocationCap);
    held = picture < 0 || held < 0 ? -1 : held + 2 * std::min(picture, kZcAllocationCap);
  }
  const int64_t stored = std::min({declared, sectionEnd - int64_t{stream.Tell()}, StreamBytesLeft(stream)});
  return PicturesOfOneFileAllowed(samples, stored, kRunLengthLargestRatio, held);
}

// The section head, the records, then each layer's channel data in record
// order (a layer without area is passed over by its data lengths); the
// composite follows the section, found by its length. False, after the
// alert, when the layers cannot all be had (LayerPicturesAllowed).
bool ReadLayerSection(ZcStream& stream, ZcPsdHeader& header, bool tiled) {
  ZcPsdLayerInfo& info = header.layers;
  info.sectionLength = stream.ReadUInt32();
  if (info.sectionLength == 0) return true;
  const int64_t sectionStart = stream.Tell();
  info.layerInfoLength = stream.ReadUInt32();
  const int16_t count = stream.ReadInt16();
  info.transparency = count < 0 ? 1 : 0;
  // -32768 has no 16-bit absolute value: it stays negative and reads none.
  info.layerCount = count < 0 && count != INT16_MIN ? static_cast<int16_t>(-count) : count;
  for (int32_t i = 0; i < info.layerCount && !stream.AtEnd(); ++i) info.records.push_back(ReadLayerRecord(stream));
  if (!LayerPicturesAllowed(stream, header, sectionStart + info.sectionLength)) return false;
  for (ZcPsdLayerRecord& record : info.records) {
    if (!record.HasArea()) {
      PassOver(stream, record.ChannelDataLength());
      continue;
    }
    record.image = ReadPsdImageData(stream, header, header.depth, record.channelCount, record.Width(),
                                    record.Height(), &record, tiled);
  }
  SeekWithinStream(stream, sectionStart + info.sectionLength);
  return true;
}

}  // namespace

ZcPtr<ZcImage> ReadPsdDocument(ZcStream& stream, bool tiled, ZcPsdHeader& header, bool* complete) {
  stream.SetLittleEndian(false);
  // A file cut inside its header, or before its colour table's length, is
  // no picture, and no form either: the fields it lacks would be read as
  // zeros (version 0, 0 bits a sample, bitmap mode, no colour table).
  if (StreamBytesLeft(stream) < kHeaderBytes + 4) return nullptr;
  ReadHeaderFields(stream, header);
  if (!VersionRead(stream, header) || !SampleFormTaken(stream, header) || !ReadColourModeData(stream, header)) {
    return nullptr;
  }
  header.imageResourcesLength = stream.ReadUInt32();
  PassOver(stream, header.imageResourcesLength);
  if (!ReadLayerSection(stream, header, tiled) || !CompositeCompressionTaken(stream, header)) return nullptr;
  return ReadPsdImageData(stream, header, header.depth, header.channelCount, header.columns, header.rows, nullptr,
                          tiled, complete);
}

ZcPtr<ZcImageList> MakePsdImageList(const ZcPsdHeader& header, ZcImage& composite) {
  ZcPtr<ZcImageList> list = ZcMake<ZcImageList>();
  for (const ZcPsdLayerRecord& record : header.layers.records) {
    ZcPtr<ZcImage> image = record.image;
    if (!image) {
      image = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(kPlaceholderSide, kPlaceholderSide);
      image->Clear();
    }
    ZcPtr<ZcImageList> entry = ZcMake<ZcImageList>(image.Get());
    // A copy that cannot be made (after its alert) leaves the entry the
    // decoded image itself, which nothing else keeps.
    if (!entry->sourceImage) entry->sourceImage = image;
    entry->name = record.name;
    entry->opacity = record.opacity * kOpacityScale;
    entry->visible = (record.flags & 2) == 0;
    entry->position = ZcPoint(record.left, record.top);
    list->layers.push_back(entry);
  }
  if (header.layers.records.empty()) {
    list->sourceImage = ZcPtr<ZcImage>(&composite);
  } else {
    list->currentImage = ZcPtr<ZcImage>(&composite);
  }
  return list;
}
