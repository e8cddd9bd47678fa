// Reading a Targa file into a new image, and writing an image as one.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "codecs/common/CodecProgress.h"
#include "codecs/common/ColourTableIndices.h"
#include "codecs/common/TgaFormat.h"
#include "codecs/common/TgaImageFile.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcCodecWriting.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPictureMemory.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr int32_t kRowsPerReadStep = 32;
constexpr int32_t kRowsPerWriteStep = 4;
// Aspect ratios up to these are scaled by ten, those above the limit stand
// for 200 : 200.
constexpr float kSmallAspect = 20.0f;
constexpr float kLargeAspect = 4000.0f;
constexpr float kLargeAspectResolution = 200.0f;
constexpr int32_t kLargestSide = 65535;
constexpr double kStampSide = 42.0;
constexpr double kSmallestStampSide = 4.0;
// Room for the packet headers of the longest row (one per 127 pixels).
constexpr uint32_t kEncodedRowSlack = 1024;
constexpr uint8_t kWrittenImageType = TgaFileHeader::kTrueColourRle;
// Identify takes 0 or 59 here; written files carry 59.
constexpr uint16_t kWrittenFirstIndex = 59;
constexpr char kSoftwareId[] = "Mirrowdale by Pellory";
constexpr uint16_t kSoftwareVersion = 101;
// The version 2.0 format's "no letter".
constexpr uint8_t kSoftwareLetter = ' ';

// The image class each depth is read into: 15- and 16-bit 5-5-5 pixels keep
// their colour in 24 bits.
int32_t ImageBitsForDepth(uint8_t depth) { return depth == 16 || depth == 15 ? 24 : depth; }

// The stored bytes of a pixel or map entry of `bits` bits.
uint32_t BytesOfBits(uint32_t bits) { return (bits + 7u) / 8u; }

bool IsMapped(const TgaFileHeader& header) {
  return header.imageType == TgaFileHeader::kMapped || header.imageType == TgaFileHeader::kMappedRle;
}

// A 5-bit channel as a byte, so that 31 gives 255.
uint8_t Expand5(uint32_t value) { return static_cast<uint8_t>(value * 8 + value / 4); }

// 16-bit pixels (blue in bits 0-4, green 5-9, red 10-14; bit 15 unused) as
// blue, green, red bytes.
void Expand555Row(const uint8_t* in, uint8_t* out, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t value = in[0] | (uint32_t{in[1]} << 8);
    out[0] = Expand5(value & 0x1F);
    out[1] = Expand5((value >> 5) & 0x1F);
    out[2] = Expand5((value >> 10) & 0x1F);
    in += 2;
    out += 3;
  }
}

// A row stored right to left, put in the order of the picture.
void MirrorRow(uint8_t* row, int32_t width, uint32_t bytesPerPixel) {
  for (int32_t left = 0, right = width - 1; left < right; ++left, --right) {
    std::swap_ranges(row + static_cast<size_t>(left) * bytesPerPixel, row + static_cast<size_t>(left + 1) * bytesPerPixel,
                     row + static_cast<size_t>(right) * bytesPerPixel);
  }
}

bool AnyAlpha(const uint8_t* row, int32_t width) {
  for (int32_t x = 0; x < width; ++x)
    if (row[x * 4 + 3] != 0) return true;
  return false;
}

// Whether the reader decodes the header's layout: true-colour pixels of 8
// (read as grey levels), 15, 16, 24 or 32 bits; grey pixels of 8 bits;
// colour-mapped pixels of 8 bits through a map of 15-, 16-, 24- or 32-bit
// entries.
bool LayoutDecoded(const TgaFileHeader& header) {
  const auto oneOf = [](uint8_t value, std::initializer_list<uint8_t> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
  };
  if (!TgaImageTypeKnown(header.imageType) || header.colourMapType > 1) return false;
  if (IsMapped(header)) return header.pixelDepth == 8 && oneOf(header.colourMapEntrySize, {15, 16, 24, 32});
  if (header.imageType == TgaFileHeader::kGrey || header.imageType == TgaFileHeader::kGreyRle) {
    return header.pixelDepth == 8;
  }
  return oneOf(header.pixelDepth, {8, 15, 16, 24, 32});
}

// Why the reader refuses the header's layout, as the user is told; empty
// when it decodes it. Colour-mapped pixels without a map name no colour (a
// grey level of each index would be a picture the file does not hold), and
// interleaved rows (descriptor bits 6 and 7) would be read in the wrong
// order.
std::string UndecodedReason(const TgaFileHeader& header) {
  const bool typeKnown = TgaImageTypeKnown(header.imageType) && header.colourMapType <= 1;
  if (typeKnown && IsMapped(header) && header.colourMapType == 0) {
    return "Targa file of colour-mapped pixels has no colour map";
  }
  if (typeKnown && (header.descriptor & TgaFileHeader::kInterleaving) != 0) {
    return "Targa file with interleaved rows is not supported";
  }
  if (LayoutDecoded(header)) return std::string();
  char text[80];
  std::snprintf(text, sizeof text, "Targa file has an unsupported image type - %u, %u bits",
                static_cast<unsigned>(header.imageType), static_cast<unsigned>(header.pixelDepth));
  return text;
}

// The file's colour map as the working palette: entry k of the map is pixel
// value first index + k; a pixel naming a value the map does not reach is
// left out (ColourTableIndices), the first such entry made transparent. Map entries are blue,
// green, red (and alpha), or 5-5-5 in 15 and 16 bits.
void ReadColourMap(ZcStream& stream, const TgaFileHeader& header, ZcPalette& palette) {
  for (ZcRgba32Pixel& entry : palette.entries) {
    entry = ZcRgba32Pixel();
    entry.alpha = 255;
  }
  palette.count = ZcPalette::kEntries;
  stream.Seek(TgaFileHeader::kSize + header.idLength);
  const uint32_t entryBytes = BytesOfBits(header.colourMapEntrySize);
  ZcPictureVector<uint8_t> map(static_cast<size_t>(header.colourMapLength) * entryBytes);
  if (!map.empty()) ReadBlockZeroFilled(stream, map.data(), static_cast<uint32_t>(map.size()));
  for (uint32_t k = 0; k < header.colourMapLength; ++k) {
    const uint32_t index = header.colourMapFirstIndex + k;
    if (index >= ZcPalette::kEntries) break;
    const uint8_t* in = map.data() + static_cast<size_t>(k) * entryBytes;
    ZcRgba32Pixel& entry = palette.entries[index];
    if (entryBytes == 2) {
      uint8_t colour[3];
      Expand555Row(in, colour, 1);
      entry.blue = colour[0];
      entry.green = colour[1];
      entry.red = colour[2];
    } else {
      entry.blue = in[0];
      entry.green = in[1];
      entry.red = in[2];
      if (entryBytes == 4) entry.alpha = in[3];
    }
  }
}

// A 32-bit file whose fourth bytes the file does not give as alpha.
void MakeOpaque(ZcImage& image, uint8_t* row, int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    image.GetRow(row, 0, y, width);
    for (int32_t x = 0; x < width; ++x) row[x * 4 + 3] = 255;
    image.PutRow(row, 0, y, width);
  }
}

// The extension area, found through the footer: how many of its bytes lie
// within the file (0 without one, or one that ends before its aspect ratio;
// the fields past the file are not to be looked at).
uint32_t TgaFindExtensionArea(ZcStream& stream, TgaExtensionArea& area) {
  const uint32_t size = stream.GetSize();
  if (size < TgaFooter::kSize) return 0;
  stream.Seek(size - TgaFooter::kSize);
  TgaFooter footer;
  footer.Read(stream);
  if (!footer.HasSignature() || footer.extensionOffset == 0) return 0;
  if (uint64_t{footer.extensionOffset} + TgaExtensionArea::kThroughAspectRatio > size) return 0;
  stream.Seek(footer.extensionOffset);
  area.Read(stream);
  return std::min<uint32_t>(size - footer.extensionOffset, TgaExtensionArea::kSize);
}

// Whether a 32-bit pixel's fourth byte is alpha. The descriptor's attribute
// bits count it as alpha, so a file that declares alpha and holds 0
// everywhere is transparent, as the format defines it; unless the extension
// area's attributes type, where the file holds that field, calls the bytes
// undefined data (1: to be ignored, 2: to be kept). Its type 0 ("no alpha")
// goes with no attribute bits, and beside them is the zero a writer leaves
// in an area it does not fill in: the descriptor holds. Many writers (this
// program's own among them) store 32-bit pixels without declaring their
// attribute bits: there the fourth bytes are alpha only where one of them
// is not 0.
bool FourthByteIsAlpha(const TgaFileHeader& header, const TgaExtensionArea& area, uint32_t areaBytes,
                       bool anyAlpha) {
  constexpr uint8_t kAttributeBits = 0x0F;
  constexpr uint8_t kIgnoredData = 1;
  constexpr uint8_t kKeptData = 2;
  if ((header.descriptor & kAttributeBits) == 0) return anyAlpha;
  if (areaBytes < TgaExtensionArea::kSize) return true;
  return area.attributesType != kIgnoredData && area.attributesType != kKeptData;
}

// The pixel aspect ratio of the extension area becomes the image's
// resolution.
void TgaTakeAspectRatio(const TgaExtensionArea& area, uint32_t areaBytes, ZcImage& image) {
  if (areaBytes == 0) return;
  if (area.aspectNumerator == 0 || area.aspectDenominator == 0) return;
  float x = area.aspectNumerator;
  float y = area.aspectDenominator;
  if (x < kSmallAspect && y < kSmallAspect) {
    x *= 10.0f;
    y *= 10.0f;
  }
  if (x > kLargeAspect || y > kLargeAspect) x = y = kLargeAspectResolution;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  // Files of 320-pixel-wide frames store 52 : 88 for a 4 : 3 picture.
  if (x == 52.0f && y == 88.0f && width == 320 && height >= 390 && height <= 420) {
    x = 80.0f;
    y = 133.0f;
  }
  image.SetResolution(x, y);
}

// A resolution as a whole-number aspect-ratio field.
uint16_t AspectField(float resolution) {
  if (!(resolution > 0.0f)) return 0;
  if (resolution >= static_cast<float>(UINT16_MAX)) return UINT16_MAX;
  return static_cast<uint16_t>(resolution);
}

bool UsableResolution(float resolution) { return resolution > 0.0f && std::isfinite(resolution); }

// Blue, green, red (and alpha) bytes of image row y.
void GatherRow(ZcImage& image, int32_t y, int32_t width, uint32_t bytesPerPixel, uint8_t* out) {
  const bool ownLayout = bytesPerPixel == 3 ? dynamic_cast<ZcTypedImage<ZcRgb24Pixel>*>(&image) != nullptr
                                            : dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(&image) != nullptr;
  if (ownLayout) {
    image.GetRow(out, 0, y, width);
    return;
  }
  for (int32_t x = 0; x < width; ++x) {
    const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
    *out++ = pixel.blue;
    *out++ = pixel.green;
    *out++ = pixel.red;
    if (bytesPerPixel == 4) *out++ = pixel.alpha;
  }
}

// The postage stamp, the extension area and the footer, from the stream's
// position on; each stops when the stream has failed.
void TgaWriteExtensionArea(ZcStream& stream, ZcImage& image, uint32_t bytesPerPixel) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  const TgaStampSize stamp = TgaStampSizeFor(width, height, image.GetXRes(), image.GetYRes());
  ZcPictureVector<uint8_t> stampBytes(2 + static_cast<size_t>(stamp.width) * stamp.height * bytesPerPixel);
  stampBytes[0] = static_cast<uint8_t>(stamp.width);
  stampBytes[1] = static_cast<uint8_t>(stamp.height);
  uint8_t* out = stampBytes.data() + 2;
  for (int32_t r = 0; r < stamp.height; ++r) {
    const int32_t y = static_cast<int32_t>(int64_t{r} * height / stamp.height);
    for (int32_t c = 0; c < stamp.width; ++c) {
      const int32_t x = static_cast<int32_t>(int64_t{c} * width / stamp.width);
      const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
      *out++ = pixel.blue;
      *out++ = pixel.green;
      *out++ = pixel.red;
      if (bytesPerPixel == 4) *out++ = pixel.alpha;
    }
  }
  const uint32_t stampOffset = stream.Tell();
  stream.WriteBytes(stampBytes.data(), static_cast<uint32_t>(stampBytes.size()));
  if (stream.HasError()) return;

  TgaExtensionArea area;
  SYSTEMTIME now{};
  ZcGetLocalTime(&now);
  area.month = now.wMonth;
  area.day = now.wDay;
  area.year = now.wYear;
  area.hour = now.wHour;
  area.minute = now.wMinute;
  area.second = now.wSecond;
  std::memcpy(area.softwareId, kSoftwareId, sizeof kSoftwareId);
  area.softwareVersion = kSoftwareVersion;
  area.softwareLetter = kSoftwareLetter;
  area.aspectNumerator = AspectField(image.GetXRes());
  area.aspectDenominator = AspectField(image.GetYRes());
  area.gammaNumerator = 1;
  area.gammaDenominator = 1;
  area.stampOffset = stampOffset;
  TgaFooter footer;
  footer.extensionOffset = stream.Tell();
  area.Write(stream);
  if (stream.HasError()) return;
  footer.Write(stream);
}

}  // namespace

TgaStampSize TgaStampSizeFor(int32_t width, int32_t height, float xRes, float yRes) {
  double x = xRes;
  double y = yRes;
  if (!UsableResolution(xRes) || !UsableResolution(yRes)) x = y = 1.0;
  double stampWidth = kStampSide;
  double stampHeight = height * kStampSide / width * x / y;
  if (stampHeight > kStampSide) {
    stampHeight = kStampSide;
    stampWidth = width * kStampSide / height * y / x;
  }
  const auto side = [](double value) {
    return static_cast<int32_t>(std::clamp(std::trunc(value), kSmallestStampSide, kStampSide));
  };
  return {side(stampWidth), side(stampHeight)};
}

ZcPtr<ZcImage> ReadTgaImage(ZcStream& stream, bool tiled, ZcProgressMgr* progress, bool* complete) {
  if (complete != nullptr) *complete = false;
  stream.SetLittleEndian(true);
  TgaFileHeader header;
  header.Read(stream);
  if (stream.AtEnd()) return nullptr;
  const std::string undecoded = UndecodedReason(header);
  if (!undecoded.empty()) {
    ShowMessage(ZcString(undecoded), stream.PathRef(), kMessageAlert, 0);
    return nullptr;
  }
  const uint8_t depth = header.pixelDepth;
  const int32_t imageBits = ImageBitsForDepth(depth);
  const bool runLength = header.imageType >= TgaFileHeader::kMappedRle;
  const int64_t stored = static_cast<int64_t>(stream.GetSize()) - header.ImageDataOffset();
  // The pixels follow the image ID and the colour map.
  if (!ImageDataWithinFile(ZcSizeProduct(header.width, header.height, BytesOfBits(depth)), stored,
                           runLength ? kRunLengthLargestRatio : kUncompressedRatio,
                           PictureBytes(header.width, header.height, IsMapped(header) ? 8 : imageBits)) ||
      !ImageSizeAllowed(header.width, header.height, imageBits) || !PixelDataInFile(stream, header.ImageDataOffset())) {
    return nullptr;
  }
  const int32_t width = header.width;
  const int32_t height = header.height;
  ZcPalette palette;
  const bool withMap = IsMapped(header);  // a mapped layout is decoded only with its map
  if (withMap) ReadColourMap(stream, header, palette);
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(
      withMap ? CreateImageOfType(width, height, 8, ZcFourCC("GraB"), tiled, ZcPalette::kEntries, &palette)
              : CreateImageOfType(width, height, imageBits, ZcFourCC("Rgba"), tiled, 0, nullptr));
  if (!image) return nullptr;

  const uint32_t bytesPerPixel = BytesOfBits(depth);
  const uint32_t rowSize = bytesPerPixel * static_cast<uint32_t>(width);
  // The file row, and the image row made from it (with room for a whole
  // 32-bit row when the alpha is set at the end).
  ZcPictureBlock fileRow = NewPictureBlock(rowSize);
  ZcPictureBlock imageRow = NewPictureBlock(4u * static_cast<uint32_t>(width));
  if (!fileRow || !imageRow) return nullptr;

  CodecProgress scope(progress, "Reading TGA", height);
  stream.Seek(header.ImageDataOffset());
  TgaRleDecoder decoder(stream, bytesPerPixel);
  ColourTableIndices mapEntries(header.colourMapLength, header.colourMapFirstIndex);
  const bool bottomUp = (header.descriptor & TgaFileHeader::kTopRowFirst) == 0;
  const bool rightToLeft = (header.descriptor & TgaFileHeader::kRightPixelFirst) != 0;
  bool anyAlpha = false;
  int32_t rowsWhole = 0;
  for (int32_t r = 0; r < height; ++r) {
    if (r % kRowsPerReadStep == 0) scope.Step(r);
    const uint32_t delivered = runLength ? decoder.DecodeRow(fileRow.get(), rowSize)
                                         : rowSize - ReadBlockZeroFilled(stream, fileRow.get(), rowSize);
    // The rows the data does not reach stay zero, as the new image is.
    if (delivered == 0) break;
    if (delivered == rowSize) ++rowsWhole;
    const int32_t y = bottomUp ? height - 1 - r : r;
    if (rightToLeft) MirrorRow(fileRow.get(), width, bytesPerPixel);
    // A value the map does not reach is left out, transparent.
    if (withMap && mapEntries.LeaveOut(fileRow.get(), static_cast<size_t>(width), mapEntries.LeftOutIndex())) {
      mapEntries.ClearLeftOutEntry(*image->GetPalette());
    }
    if (bytesPerPixel == 2) {
      Expand555Row(fileRow.get(), imageRow.get(), width);
      image->PutRow(imageRow.get(), 0, y, width);
    } else {
      if (depth == 32 && !anyAlpha) anyAlpha = AnyAlpha(fileRow.get(), width);
      image->PutRow(fileRow.get(), 0, y, width);
    }
  }
  TgaExtensionArea area;
  const uint32_t areaBytes = TgaFindExtensionArea(stream, area);
  if (depth == 32 && !FourthByteIsAlpha(header, area, areaBytes, anyAlpha)) {
    MakeOpaque(*image, imageRow.get(), width, height);
  }
  if (complete != nullptr) *complete = rowsWhole == height && !mapEntries.PixelsLeftOut();
  TgaTakeAspectRatio(area, areaBytes, *image);
  return image;
}

bool WriteTgaImage(ZcStream& stream, ZcImage& source, ZcProgressMgr* progress) {
  int32_t width = 0;
  int32_t height = 0;
  source.GetSize(width, height);
  // The header holds 16-bit sides, and the packets and the stamp need a pixel.
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return false;
  const ZcPtr<ZcImage> inBytes = PictureInBytes(source);
  if (!inBytes) return false;
  ZcImage& image = *inBytes;
  const bool withAlpha = image.HasAlphaChannel();
  const uint32_t bytesPerPixel = withAlpha ? 4 : 3;
  const uint32_t bufferSize = 4u * static_cast<uint32_t>(width) + kEncodedRowSlack;
  ZcPictureBlock pixelRow = NewPictureBlock(bufferSize);
  ZcPictureBlock encodedRow = NewPictureBlock(bufferSize);
  if (!pixelRow || !encodedRow) return false;

  stream.SetLittleEndian(true);
  TgaFileHeader header;
  header.imageType = kWrittenImageType;
  header.colourMapFirstIndex = kWrittenFirstIndex;
  header.width = static_cast<uint16_t>(width);
  header.height = static_cast<uint16_t>(height);
  header.pixelDepth = static_cast<uint8_t>(bytesPerPixel * 8);
  header.Write(stream);

  CodecProgress scope(progress, withAlpha ? "Saving 32-bit Targa" : "Saving 24-bit Targa", height);
  for (int32_t k = 0; k < height; ++k) {
    if (k % kRowsPerWriteStep == 0) scope.Step(k);
    GatherRow(image, height - 1 - k, width, bytesPerPixel, pixelRow.get());
    const int encoded = withAlpha ? TgaEncodeRow32(encodedRow.get(), pixelRow.get(), width)
                                  : TgaEncodeRow24(encodedRow.get(), pixelRow.get(), width);
    stream.WriteBytes(encodedRow.get(), static_cast<uint32_t>(encoded));
    if (stream.HasError()) return false;
  }
  TgaWriteExtensionArea(stream, image, bytesPerPixel);
  return !stream.HasError() && !scope.Cancelled();
}
