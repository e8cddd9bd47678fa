#include "codecs/more/ZcCodecPcx.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "codecs/common/CodecProgress.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcCodecWriting.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/PcxRunLength.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcImageList.h"
#include "image/core/ZcPalette.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kPcxIdentifyBytes = 40;
constexpr size_t kPcxHeaderBytes = 128;
constexpr uint8_t kPcxMark = 10;
constexpr size_t kPcxMapColours = 16;
constexpr size_t kPcxEndPaletteBytes = 768;
// Rows between two progress steps.
constexpr int32_t kPcxRowsPerStep = 32;
// The largest sides the header's 16-bit fields hold.
constexpr int32_t kPcxWidestWrite = 65535;
constexpr int32_t kPcxTallestWrite = 65536;

// Buffers of pixels wiped before they are given back (a picture may come
// from a decrypted file).
template <typename T>
using PcxBuffer = std::vector<T, ZcSecureAllocator<T>>;

// The versions whose colours the reader knows: 2 (the header's 16 colours)
// and 5 (and the 256 at the end).
constexpr uint8_t kPcxVersionWithPalette = 2;
constexpr uint8_t kPcxVersionCurrent = 5;
constexpr uint8_t kPcxRunLengthCoded = 1;

struct PcxHeader {
  uint8_t type = 0;
  uint8_t version = 0;
  uint8_t encoding = 0;
  uint8_t bits = 0;
  // The window's sides (PcxWindowSide); 0 for one that ends before it
  // begins.
  int32_t width = 0, height = 0;
  uint8_t colourMap[3 * kPcxMapColours] = {};
  uint8_t planes = 0;
  int32_t bytesPerLine = 0;
};

int32_t PcxLe16(const uint8_t* bytes) { return bytes[0] | bytes[1] << 8; }
int32_t PcxSignedLe16(const uint8_t* bytes) { return static_cast<int16_t>(PcxLe16(bytes)); }

// A side of the window from its first and last fields. They are signed, a
// picture lying left of or above the origin (ppmtopcx -xpos=-3 writes
// FFFD); where that turns the window inside out they are unsigned, a side
// past 32,767 pixels (0 to 40000 holds 40,001 columns). 0 when the window
// ends before it begins either way.
int32_t PcxWindowSide(const uint8_t* first, const uint8_t* last) {
  const int32_t side = PcxSignedLe16(last) - PcxSignedLe16(first) + 1;
  return side > 0 ? side : std::max(0, PcxLe16(last) - PcxLe16(first) + 1);
}

PcxHeader ParsePcxHeader(const uint8_t* raw) {
  PcxHeader header;
  header.type = raw[0];
  header.version = raw[1];
  header.encoding = raw[2];
  header.bits = raw[3];
  header.width = PcxWindowSide(raw + 4, raw + 8);
  header.height = PcxWindowSide(raw + 6, raw + 10);
  std::memcpy(header.colourMap, raw + 16, sizeof header.colourMap);
  header.planes = raw[65];
  header.bytesPerLine = PcxLe16(raw + 66);
  return header;
}

// The layouts the reader decodes, told by the bits of a plane and the
// planes of a line.
enum class PcxLayout {
  kNotDecoded,
  kTwoColours,  // 1 bit, 1 plane
  kBitPlanes,   // 1 bit, 2 to 4 planes: palette indices, plane p weighing 1 << p
  kPalette,     // 8 bits, 1 plane: 256 colours, the palette at the end
  kRgb,         // 8 bits, 3 planes: red, green, blue
  kRgba,        // 8 bits, 4 planes: red, green, blue, alpha
};

PcxLayout PcxLayoutOf(const PcxHeader& header) {
  const int32_t planes = header.planes;
  if (header.bits == 1) {
    if (planes == 1) return PcxLayout::kTwoColours;
    return planes >= 2 && planes <= 4 ? PcxLayout::kBitPlanes : PcxLayout::kNotDecoded;
  }
  if (header.bits != 8) return PcxLayout::kNotDecoded;
  switch (planes) {
    case 1:
      return PcxLayout::kPalette;
    case 3:
      return PcxLayout::kRgb;
    case 4:
      return PcxLayout::kRgba;
    default:
      return PcxLayout::kNotDecoded;
  }
}

// The bytes a plane's line must hold for `width` pixels.
int64_t PcxBytesNeeded(PcxLayout layout, int32_t width) {
  const bool oneBit = layout == PcxLayout::kTwoColours || layout == PcxLayout::kBitPlanes;
  return oneBit ? (int64_t{width} + 7) / 8 : width;
}

std::string PcxCount(int32_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Why the reader does not unpack the file the header describes, as the
// user is told; empty when it does. Versions other than 2 and 5 give their
// colours otherwise (a fixed palette, none at all); 256 colours have their
// palette at the end from version 5 on only.
std::string PcxUndecodedReason(const PcxHeader& header, PcxLayout layout) {
  if (header.version != kPcxVersionWithPalette && header.version != kPcxVersionCurrent) {
    return "PCX version " + std::to_string(header.version) + " is not supported";
  }
  if (header.encoding != kPcxRunLengthCoded) return "PCX without run-length coding is not supported";
  if (layout == PcxLayout::kNotDecoded) {
    return "PCX of " + PcxCount(header.planes, "plane", "planes") + " of " + PcxCount(header.bits, "bit", "bits") +
           " is not supported";
  }
  if (layout == PcxLayout::kPalette && header.version != kPcxVersionCurrent) {
    return "PCX of 256 colours before version 5 is not supported";
  }
  return std::string();
}

// The bits a pixel of the image made for a layout.
int32_t PcxImageBits(PcxLayout layout) {
  switch (layout) {
    case PcxLayout::kRgb:
      return 24;
    case PcxLayout::kTwoColours:
    case PcxLayout::kRgba:
      return 32;
    default:
      return 8;
  }
}

// The image of each layout, cleared; null (after the allocator's alert)
// when it has no pixel memory.
ZcPtr<ZcImage> MakePcxImage(PcxLayout layout, int32_t width, int32_t height) {
  ZcPtr<ZcImage> image;
  if (layout == PcxLayout::kTwoColours || layout == PcxLayout::kRgba) {
    image = ZcPtr<ZcImage>::Adopt(new (std::nothrow) ZcTypedImage<ZcRgba32Pixel>(width, height));
  } else if (layout == PcxLayout::kRgb) {
    image = ZcPtr<ZcImage>::Adopt(new (std::nothrow) ZcTypedImage<ZcRgb24Pixel>(width, height));
  } else {
    image = ZcPtr<ZcImage>::Adopt(new (std::nothrow) ZcIndexedImage<ZcIndexed8Pixel>(width, height));
  }
  if (!image || image->GetPixelBase() == nullptr) return nullptr;
  image->Clear();
  return image;
}

// Entries from red, green, blue triples; the rest opaque black.
void SetPcxPalette(ZcImage& image, const uint8_t* colours, size_t count) {
  ZcPalette* palette = image.GetPalette();
  if (palette == nullptr) return;
  for (size_t i = 0; i < static_cast<size_t>(ZcPalette::kEntries); ++i) {
    ZcRgba32Pixel entry;
    if (i < count) {
      entry.red = colours[3 * i];
      entry.green = colours[3 * i + 1];
      entry.blue = colours[3 * i + 2];
    }
    entry.alpha = 255;
    palette->entries[i] = entry;
  }
  palette->count = ZcPalette::kEntries;
}

// The two colours of a two-colour file: its colour map's first two, or
// black and white when the map gives them equal (some writers leave the map
// all black), as other readers take them.
void PcxTwoColours(const PcxHeader& header, ZcRgba32Pixel colours[2]) {
  for (int i = 0; i < 2; ++i) {
    colours[i].red = header.colourMap[3 * i];
    colours[i].green = header.colourMap[3 * i + 1];
    colours[i].blue = header.colourMap[3 * i + 2];
    colours[i].alpha = 255;
  }
  if (std::memcmp(header.colourMap, header.colourMap + 3, 3) == 0) {
    colours[0].red = colours[0].green = colours[0].blue = 0;
    colours[1].red = colours[1].green = colours[1].blue = 255;
  }
}

// What one read decodes into: a line of every plane and one row of the
// image's own pixels.
struct PcxRowDecoder {
  PcxLayout layout = PcxLayout::kNotDecoded;
  size_t planes = 1;
  int32_t width = 0;
  size_t bytesPerLine = 0;
  size_t lineLength = 0;  // bytes a line of every plane
  PcxBuffer<uint8_t> line;
  PcxRunCarry carry;
  PcxBuffer<uint8_t> row;
  ZcRgba32Pixel colours[2];

  // Decodes row y from `source` and stores it; false when the data ended.
  bool DecodeRow(PcxByteSource& source, ZcImage& image, int32_t y);
};

bool PcxRowDecoder::DecodeRow(PcxByteSource& source, ZcImage& image, int32_t y) {
  // The planes of a line are decoded as one: a run may cross from one
  // plane into the next.
  const bool whole = ReadPcxLine(line.data(), lineLength, source, carry);
  const uint8_t* plane[4] = {line.data(), line.data() + bytesPerLine, line.data() + 2 * bytesPerLine,
                             line.data() + 3 * bytesPerLine};
  switch (layout) {
    case PcxLayout::kTwoColours: {
      auto* out = reinterpret_cast<ZcRgba32Pixel*>(row.data());
      for (int32_t x = 0; x < width; ++x) out[x] = colours[(plane[0][x / 8] >> (7 - x % 8)) & 1];
      break;
    }
    case PcxLayout::kBitPlanes:
      for (int32_t x = 0; x < width; ++x) {
        const size_t byte = static_cast<size_t>(x / 8);
        uint8_t index = 0;
        for (size_t p = 0; p < planes; ++p) index |= ((plane[p][byte] >> (7 - x % 8)) & 1) << p;
        row[static_cast<size_t>(x)] = index;
      }
      break;
    case PcxLayout::kPalette:
      std::memcpy(row.data(), plane[0], static_cast<size_t>(width));
      break;
    case PcxLayout::kRgb: {  // the red, green and blue planes
      uint8_t* out = row.data();
      for (int32_t x = 0; x < width; ++x, out += 3) {
        out[0] = plane[2][x];
        out[1] = plane[1][x];
        out[2] = plane[0][x];
      }
      break;
    }
    default: {  // colour with alpha: the red, green, blue and alpha planes
      auto* out = reinterpret_cast<ZcRgba32Pixel*>(row.data());
      for (int32_t x = 0; x < width; ++x) {
        out[x].red = plane[0][x];
        out[x].green = plane[1][x];
        out[x].blue = plane[2][x];
        out[x].alpha = plane[3][x];
      }
      break;
    }
  }
  image.PutRow(row.data(), 0, y, width);
  return whole;
}

void ShowPcxAlert(const char* title) { ShowMessage(ZcString(title), ZcString(), kMessageAlert, 0); }

void ShowPcxRefusal(ZcStream& stream, const std::string& reason) {
  ShowMessage(ZcString(reason), stream.PathRef(), kMessageAlert, 0);
}

}  // namespace

CodecFileTypes ZcCodecPcx::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Paint"), ZcString("pcx"), kTypeCode, kTypeCode}};
}

bool ZcCodecPcx::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  // Every version, encoding and depth of a plane the format defines is the
  // reader's, so that the forms it does not unpack are refused with their
  // reason.
  const uint8_t* head = stream.Peek(kPcxIdentifyBytes);
  if (head == nullptr || head[0] != kPcxMark || head[1] > kPcxVersionCurrent || head[1] == 1 || head[2] > 1 ||
      (head[3] != 1 && head[3] != 2 && head[3] != 4 && head[3] != 8)) {
    return false;
  }
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecPcx::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecPcx::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* progress) {
  stream.SetLittleEndian(true);
  uint8_t raw[kPcxHeaderBytes];
  ReadBlockZeroFilled(stream, raw, kPcxHeaderBytes);
  // A file that ends with its header, or inside it, is no picture, said as
  // every reader's cut file is ("No picture could be read from it"); a
  // header cut short is no form either, its missing fields read as zeros.
  if (stream.AtEnd()) return false;
  const PcxHeader header = ParsePcxHeader(raw);
  if (header.type != kPcxMark) return false;

  PcxRowDecoder decoder;
  decoder.layout = PcxLayoutOf(header);
  decoder.width = header.width;
  const int32_t height = header.height;
  // A form the reader does not unpack is refused with its reason.
  const std::string undecoded = PcxUndecodedReason(header, decoder.layout);
  if (!undecoded.empty()) {
    ShowPcxRefusal(stream, undecoded);
    return false;
  }
  if (decoder.width == 0 || height == 0) {
    ShowPcxRefusal(stream, "PCX whose window ends before it begins is not supported");
    return false;
  }
  decoder.planes = header.planes;
  decoder.bytesPerLine = static_cast<size_t>(header.bytesPerLine);
  decoder.lineLength = decoder.bytesPerLine * decoder.planes;
  // A window larger than the program takes is refused (with the size
  // check's alert) before anything is allocated; so is a header that asks
  // for far more rows than its file can hold.
  if (!ImageSizeAllowed(decoder.width, height, PcxImageBits(decoder.layout))) return false;
  // Lines shorter than the width would leave columns that no byte of the
  // file gives.
  if (header.bytesPerLine < PcxBytesNeeded(decoder.layout, decoder.width)) {
    ShowPcxRefusal(stream, "PCX whose lines are shorter than its width is not supported");
    return false;
  }
  const int64_t codedBytes = ZcSizeProduct(static_cast<int64_t>(decoder.lineLength), height);
  if (!ImageDataWithinFile(codedBytes, StreamBytesLeft(stream), kRunLengthLargestRatio,
                           PictureBytes(decoder.width, height, PcxImageBits(decoder.layout)))) {
    return false;
  }

  // A plane's line holds the width (judged above); the four plane pointers
  // stay inside the line whatever the planes.
  const auto width = static_cast<size_t>(decoder.width);
  decoder.line.assign(decoder.bytesPerLine * 4 + 4, 0);
  decoder.row.assign(width * 4, 0);
  PcxTwoColours(header, decoder.colours);

  ZcPtr<ZcImage> image = MakePcxImage(decoder.layout, decoder.width, height);
  if (!image) return false;
  SetPcxPalette(*image, header.colourMap, kPcxMapColours);
  result = image;

  bool whole = true;
  {
    const bool endPalette = decoder.layout == PcxLayout::kPalette;
    CodecProgress report(progress, "Reading PCX", endPalette ? 2 * height : height);
    PcxByteSource source(stream);
    // Rows stop where the data end; the rows not reached stay cleared.
    for (int32_t y = 0; y < height && whole; ++y) {
      if (y % kPcxRowsPerStep == 0) report.Step(y);
      whole = decoder.DecodeRow(source, *image, y);
    }
    if (endPalette) {
      // The lead-in byte (12) and 256 colours; what the file lacks reads 0.
      uint8_t leadIn = 0;
      PcxBuffer<uint8_t> colours(kPcxEndPaletteBytes);
      whole = source.Next(leadIn) && source.Take(colours.data(), colours.size()) && whole;
      SetPcxPalette(*image, colours.data(), ZcPalette::kEntries);
    }
    if (report.Cancelled()) whole = false;
  }
  SetStillFrameResults(info, decoder.width, height);
  return whole;
}

bool ZcCodecPcx::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* progress) {
  ZcImage* source = AsImage(object);
  if (source == nullptr) return false;
  // The file holds 8-bit samples.
  const ZcPtr<ZcImage> image = PictureInBytes(*source);
  if (!image) return false;
  const int32_t bits = image->GetBitsPerPixel();
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  stream.SetLittleEndian(true);
  // Only 24-bit colour is written; the sides must fit the header's fields.
  if (bits == 8 || bits == 4 || bits == 1) return false;
  if (width < 1 || width > kPcxWidestWrite || height < 1 || height > kPcxTallestWrite) return false;

  uint8_t header[kPcxHeaderBytes] = {};
  header[0] = kPcxMark;
  header[1] = 5;  // version
  header[2] = 1;  // run-length coded
  header[3] = 8;  // bits in each plane
  const auto put16 = [&header](size_t at, int32_t value) {
    header[at] = static_cast<uint8_t>(value);
    header[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  put16(8, width - 1);
  put16(10, height - 1);
  put16(12, 1024);
  put16(14, 768);
  for (size_t i = 0; i < kPcxMapColours; ++i) std::memset(header + 16 + 3 * i, static_cast<int>(17 * i), 3);
  header[65] = 3;  // planes
  put16(66, width);
  stream.WriteBytes(header, kPcxHeaderBytes);
  if (stream.HasError()) {
    ShowPcxAlert("File format error");
    return false;
  }

  PcxBuffer<ZcRgba32Pixel> pixels(static_cast<size_t>(width));
  PcxBuffer<uint8_t> plane(static_cast<size_t>(width));
  PcxBuffer<uint8_t> encoded(2 * static_cast<size_t>(width));
  CodecProgress report(progress, "- Writing PCX File -", height);
  for (int32_t y = 0; y < height; ++y) {
    // A cancel still lets every row be written.
    if (y % kPcxRowsPerStep == 0) report.Step(y);
    for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(x)] = image->GetPixelRgba32(x, y);
    for (uint8_t ZcRgba32Pixel::*channel : {&ZcRgba32Pixel::red, &ZcRgba32Pixel::green, &ZcRgba32Pixel::blue}) {
      for (size_t x = 0; x < pixels.size(); ++x) plane[x] = pixels[x].*channel;
      const size_t length = EncodePcxPlane(plane.data(), plane.size(), encoded.data());
      stream.WriteBytes(encoded.data(), static_cast<uint32_t>(length));
      if (stream.HasError()) {
        ShowPcxAlert("File format error");
        return false;
      }
    }
  }
  return !report.Cancelled();
}

bool ZcCodecPcx::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecPcx"), &ZcCodecPcx::CreateDefault);
  return false;
}

bool ZcCodecPcx::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecPcx>(starting); }

void ZcCodecPcxUnitStartup() { StartImageCodecUnit<ZcCodecPcx>(); }
