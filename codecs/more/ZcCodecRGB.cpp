#include "codecs/more/ZcCodecRGB.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kSgiIdentifyBytes = 40;
constexpr uint32_t kSgiHeaderBytes = 512;
// The part of the header the reader looks at: magic to bytes per sample,
// then width, height and channel count, and the colour map kind at 104.
constexpr uint32_t kSgiFieldBytes = 108;
constexpr uint32_t kSgiColourMapAt = 104;
constexpr uint32_t kSgiLargestChannelCount = 4;
// A compressed row never holds more than this many bytes per pixel.
constexpr size_t kSgiScratchPerPixel = 256;
// Run-length tables of up to this many bytes are read whatever the file
// holds of them.
constexpr int64_t kSgiTablesAlwaysRead = int64_t{1} << 20;

template <typename T>
using SgiBuffer = std::vector<T, ZcSecureAllocator<T>>;

uint32_t SgiBig16(const uint8_t* b) { return uint32_t{b[0]} << 8 | b[1]; }
uint32_t SgiBig32(const uint8_t* b) { return SgiBig16(b) << 16 | SgiBig16(b + 2); }

void ShowSgiProblem(ZcStream& stream) {
  ShowMessage(ZcString("Problem reading file"), stream.PathRef(), kMessageAlert, 0);
}

// A row read whole; short (its data end, or its packets do not give the
// width exactly: the picture is partial); or broken (its length is past any
// row's: the read ends).
enum class SgiRow { kWhole, kShort, kBroken };

// The state of one read: the header's sizes, the tables and buffers.
struct SgiReader {
  explicit SgiReader(ZcStream& from) : stream(from) {}
  ZcStream& stream;
  bool runLength = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 0;  // channels stored (at least 1)
  SgiBuffer<uint32_t> offsets;
  SgiBuffer<uint32_t> lengths;
  SgiBuffer<uint8_t> scratch;
  SgiBuffer<uint8_t> rows[3];

  // Stored row y (0 = bottom) of channel c into `out` (width bytes).
  SgiRow ReadRow(uint8_t* out, uint32_t y, uint32_t c);
};

SgiRow SgiReader::ReadRow(uint8_t* out, uint32_t y, uint32_t c) {
  if (!runLength) {
    SeekWithinStream(stream, int64_t{kSgiHeaderBytes} + int64_t{y} * width + int64_t{c} * width * height);
    return ReadBlockZeroFilled(stream, out, width) == 0 ? SgiRow::kWhole : SgiRow::kShort;
  }
  const size_t i = y + size_t{c} * height;
  const uint32_t length = lengths[i];
  if (length > ZcCodecRGB::kLongestRow) {
    ZcDebugReport("RGB loader broken", 0);
    return SgiRow::kBroken;
  }
  std::memset(out, 0, width);
  SeekWithinStream(stream, offsets[i]);
  // What does not fit the scratch block is not needed by any row of this
  // width; a row whose length the file does not hold is cut, wherever its
  // packets end (judged by the length, not by how much of it is read).
  const auto taken = static_cast<uint32_t>(std::min<size_t>(length, scratch.size()));
  const bool held = int64_t{offsets[i]} + length <= stream.GetSize();
  ReadBlockZeroFilled(stream, scratch.data(), taken);
  // The packets are whole when they give the width exactly and end there,
  // at a packet of count 0 or at the row's length: a row that ends sooner,
  // a packet cut by the length, or pixels past the width are damage.
  size_t at = 0;
  size_t x = 0;
  bool exact = false;
  for (;;) {
    if (at >= taken) {
      exact = x == width && taken == length;
      break;
    }
    const uint8_t count = scratch[at++] & 0x7F;
    if (count == 0) {
      exact = x == width;
      break;
    }
    const bool literal = (scratch[at - 1] & 0x80) != 0;
    const size_t bytes = literal ? count : 1;
    if (bytes > taken - at) break;
    // What fits the width is kept, past it the row is damaged.
    const size_t kept = std::min<size_t>(count, width - x);
    if (literal) {
      std::memcpy(out + x, scratch.data() + at, kept);
    } else {
      std::memset(out + x, scratch[at], kept);
    }
    if (kept < count) break;
    at += bytes;
    x += count;
  }
  return held && exact ? SgiRow::kWhole : SgiRow::kShort;
}

}  // namespace

CodecFileTypes ZcCodecRGB::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("SGI RGB"), ZcString("rgb"), kTypeCode, kTypeCode},
          CodecFileType{ZcString("SGI RGB"), ZcString("sgi"), kTypeCode, kFormatCode}};
}

bool ZcCodecRGB::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kSgiIdentifyBytes);
  if (head == nullptr || head[0] != 0x01 || head[1] != 0xDA) return false;
  className = ImageClassName();
  fileCode = kFormatCode;
  return true;
}

bool ZcCodecRGB::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecRGB::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(false);
  uint8_t fields[kSgiFieldBytes];
  // A file cut inside the header's fields is no picture, and no form
  // either: the fields it lacks would be read as zeros (dimension 0, no
  // channels).
  if (ReadBlockZeroFilled(stream, fields, kSgiFieldBytes) != 0) return false;
  SgiReader reader(stream);
  reader.runLength = fields[2] != 0;
  const uint8_t bytesPerSample = fields[3];
  reader.width = SgiBig16(fields + 6);
  reader.height = SgiBig16(fields + 8);
  const uint32_t channelCount = SgiBig16(fields + 10);
  // Samples of two bytes are not read as bytes: refused, saying so; any
  // other size is no SGI file.
  if (bytesPerSample == 2) {
    ShowMessage(ZcString("SGI with 16 bits a sample is not supported"), stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  if (bytesPerSample != 1) {
    ShowSgiProblem(stream);
    return false;
  }
  // One row, one channel, or channels of rows: any other dimension is no
  // layout the format defines.
  const uint32_t dimension = SgiBig16(fields + 4);
  if (dimension < 1 || dimension > 3) {
    ShowMessage(ZcString("SGI with dimension " + std::to_string(dimension) + " is not supported"), stream.PathRef(),
                kMessageAlert, 0);
    return false;
  }
  // Grey, grey and alpha, RGB, RGBA: a file of more channels holds samples
  // of no kind the format names (MagickCore calls its header improper), so
  // its first three are no RGB picture; a file of none holds no samples at
  // all, whatever its storage.
  if (channelCount == 0 || channelCount > kSgiLargestChannelCount) {
    ShowMessage(ZcString("SGI with " + std::to_string(channelCount) + " channels is not supported"),
                stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  // A colour map kind other than normal (dithered 3-3-2 bytes, screen, or
  // a colour map of its own) is a form this reader does not unpack:
  // refused, never read as samples. (Any storage but 0 is run-length.)
  const uint32_t colourMap = SgiBig32(fields + kSgiColourMapAt);
  if (colourMap != 0) {
    const std::string form = "colour map type " + std::to_string(colourMap);
    ShowMessage(ZcString("SGI with " + form + " is not supported"), stream.PathRef(), kMessageAlert, 0);
    return false;
  }
  // An empty picture is refused below with the size check's alert.
  reader.channels = channelCount;
  const int64_t rowCount = int64_t{reader.height} * reader.channels;
  SeekWithinStream(stream, kSgiHeaderBytes);
  // The tables and the planes come from the file: a header that asks for
  // far more than the file holds is refused before anything is allocated,
  // with the size check's alert. Tables of up to a megabyte are read as far
  // as the file holds them (a cut file's entries past its end are 0, rows
  // it lacks), as the pixels of a small picture are.
  const int64_t planes = std::min<int64_t>(reader.channels, 3);
  const int64_t tableBytes = reader.runLength ? 8 * rowCount : 0;
  if (!ImageSizeAllowed(reader.width, reader.height, 24) ||
      (tableBytes > kSgiTablesAlwaysRead &&
       !ZcCheckAllocation(tableBytes, StreamBytesLeft(stream), ZcAllocationKind::kMemory)) ||
      !ImageDataWithinFile(ZcSizeProduct(reader.width, reader.height, planes), StreamBytesLeft(stream),
                           reader.runLength ? kRunLengthLargestRatio : kUncompressedRatio,
                           PictureBytes(reader.width, reader.height, 24)) ||
      !PixelDataInFile(stream, kSgiHeaderBytes + tableBytes)) {  // the rows follow the tables
    return false;
  }
  bool whole = true;
  if (reader.runLength) {
    // Each table is read where it is kept, its big-endian entries turned
    // in place: no copy of the tables beside them.
    reader.offsets.resize(static_cast<size_t>(rowCount));
    reader.lengths.resize(static_cast<size_t>(rowCount));
    const auto bytesEach = static_cast<uint32_t>(tableBytes / 2);
    whole = ReadBlockZeroFilled(stream, reader.offsets.data(), bytesEach) == 0;
    whole = ReadBlockZeroFilled(stream, reader.lengths.data(), bytesEach) == 0 && whole;
    for (SgiBuffer<uint32_t>* table : {&reader.offsets, &reader.lengths}) {
      for (uint32_t& entry : *table) entry = SgiBig32(reinterpret_cast<const uint8_t*>(&entry));
    }
    reader.scratch.resize(std::min<size_t>(kSgiScratchPerPixel * reader.width, kLongestRow));
  }
  for (SgiBuffer<uint8_t>& row : reader.rows) row.resize(reader.width);

  ZcPtr<ZcTypedImage<ZcRgb24Pixel>> image =
      ZcMake<ZcTypedImage<ZcRgb24Pixel>>(static_cast<int32_t>(reader.width), static_cast<int32_t>(reader.height));
  // A new image's pixel store starts zeroed: rows the data do not reach stay black.
  if (image->GetPixelBase() == nullptr) return false;
  result = image;

  SgiBuffer<uint8_t> pixels(3 * size_t{reader.width});
  bool broken = false;
  for (uint32_t y = 0; y < reader.height && !broken; ++y) {
    for (uint32_t c = 0; c < 3 && !broken; ++c) {
      // A file of fewer than three channels is grey: channel 0 for all three.
      const SgiRow row = reader.ReadRow(reader.rows[c].data(), y, reader.channels < 3 ? 0 : c);
      whole = whole && row == SgiRow::kWhole;
      broken = row == SgiRow::kBroken;
    }
    if (broken) break;
    for (size_t x = 0; x < reader.width; ++x) {
      pixels[3 * x] = reader.rows[2][x];
      pixels[3 * x + 1] = reader.rows[1][x];
      pixels[3 * x + 2] = reader.rows[0][x];
    }
    image->PutRow(pixels.data(), 0, static_cast<int32_t>(reader.height - 1 - y), static_cast<int32_t>(reader.width));
  }
  // A picture the file does not give every pixel of is partial, and said
  // so as every reader's is ("Only part of the picture could be read"):
  // the read shows no alert of its own.
  SetStillFrameResults(info, static_cast<int32_t>(reader.width), static_cast<int32_t>(reader.height));
  return whole && !broken;
}

bool ZcCodecRGB::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecRGB::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecRGB"), &ZcCodecRGB::CreateDefault);
  return false;
}

bool ZcCodecRGB::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecRGB>(starting); }

void ZcCodecRGBUnitStartup() { StartImageCodecUnit<ZcCodecRGB>(); }
