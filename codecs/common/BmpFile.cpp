#include "codecs/common/BmpFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "codecs/common/BmpPixelDecoding.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcCodecWriting.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPictureMemory.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// Headers from this size on hold the red, green and blue masks after their
// first 40 bytes, and from kHeaderWithAlphaMask on the alpha mask too.
constexpr uint32_t kHeaderWithMasks = 52;
constexpr uint32_t kHeaderWithAlphaMask = 56;
// The second-version header of 64 bytes: its first 40 bytes as the
// information header's, then fields of its own, no masks.
constexpr uint32_t kSecondVersionHeaderSize = 64;
constexpr uint32_t kVersion4HeaderSize = 108;
constexpr uint32_t kVersion5HeaderSize = 124;
constexpr uint32_t kNoCompression = 0;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;
// The red, green and blue masks after a 40-byte header.
constexpr uint32_t kMaskBytes = 12;
// Compressions whose pixel data is a whole JPEG or PNG file.
constexpr uint32_t kEmbeddedJpeg = 4;
constexpr uint32_t kEmbeddedPng = 5;
constexpr uint32_t kCorePixelsPerMetre = 1000;
constexpr double kInchesPerMetre = 0.0254;
constexpr double kMetresPerInch = 39.37007874015748;
constexpr uint32_t kWrittenHeadersSize = kFileHeaderSize + kInfoHeaderSize;

struct BmpHeader {
  uint32_t dataOffset = 0;
  uint32_t headerSize = 0;
  bool core = false;
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  uint32_t planes = 0;
  int32_t bitCount = 0;
  uint32_t compression = 0;
  int64_t imageSize = 0;         // of run-length data; 0 when the header gives none
  bool imageSizeGiven = false;
  uint32_t xPerMetre = 0;
  uint32_t yPerMetre = 0;
  int64_t colourCount = 0;
  BmpMasks masks;
};

void ReadHeader(ZcStream& stream, BmpHeader& header) {
  uint8_t signature[2];
  stream.ReadBytes(signature, 2);
  stream.ReadUInt32();  // file size
  stream.ReadUInt16();  // reserved
  stream.ReadUInt16();
  header.dataOffset = stream.ReadUInt32();
  header.headerSize = stream.ReadUInt32();
  header.core = header.headerSize == kCoreHeaderSize;
  uint32_t coloursUsed = 0;
  if (header.core) {
    header.width = stream.ReadUInt16();
    header.height = stream.ReadUInt16();
    header.planes = stream.ReadUInt16();
    header.bitCount = stream.ReadUInt16();
    header.xPerMetre = kCorePixelsPerMetre;
    header.yPerMetre = kCorePixelsPerMetre;
  } else {
    header.width = stream.ReadInt32();
    header.height = stream.ReadInt32();
    header.planes = stream.ReadUInt16();
    header.bitCount = stream.ReadUInt16();
    header.compression = stream.ReadUInt32();
    header.imageSize = stream.ReadUInt32();
    header.xPerMetre = stream.ReadUInt32();
    header.yPerMetre = stream.ReadUInt32();
    coloursUsed = stream.ReadUInt32();
    stream.ReadUInt32();  // colours important
    if (header.headerSize >= kHeaderWithMasks && header.headerSize != kSecondVersionHeaderSize) {
      header.masks.red = stream.ReadUInt32();
      header.masks.green = stream.ReadUInt32();
      header.masks.blue = stream.ReadUInt32();
      if (header.headerSize >= kHeaderWithAlphaMask) header.masks.alpha = stream.ReadUInt32();
    }
  }
  // A negative height stores the rows from the top down.
  if (header.height < 0) {
    header.topDown = true;
    header.height = -header.height;
  }
  header.imageSizeGiven = header.imageSize != 0;
  header.colourCount = coloursUsed;
  if (coloursUsed == 0 && header.bitCount < 16) header.colourCount = int64_t{1} << header.bitCount;
}

void ShowRefusal(ZcStream& stream, const char* text) { ShowMessage(ZcString(text), stream.PathRef(), kMessageAlert, 0); }

// Whether the header is of one of the sizes the format defines that this
// reader knows (the core header, the second-version header of 64 bytes, the
// information header and its longer versions).
bool HeaderSizeKnown(uint32_t headerSize) {
  switch (headerSize) {
    case kCoreHeaderSize: case kInfoHeaderSize: case kHeaderWithMasks: case kHeaderWithAlphaMask:
    case kSecondVersionHeaderSize: case kVersion4HeaderSize: case kVersion5HeaderSize: return true;
    default: return false;
  }
}

// Whether the `held` bytes the stream had hold the fields a header is
// judged by (its size, sides, planes, bits and, but in the core header,
// compression): a file cut before them is no picture, and no form either,
// since the fields it lacks would be read as zeros (a header of 0 bytes, 0
// planes). A header size of its own is judged as it stands; fields past
// those (resolution, colour count, masks) the file lacks read as none
// given, beside pixels it lacks too.
bool JudgedFieldsHeld(const BmpHeader& header, int64_t held) {
  constexpr int64_t kJudgedInfoBytes = 20;
  if (held < int64_t{kFileHeaderSize} + 4) return false;
  if (!HeaderSizeKnown(header.headerSize)) return true;
  return held >= int64_t{kFileHeaderSize} + (header.core ? int64_t{kCoreHeaderSize} : kJudgedInfoBytes);
}

// Whether the reader takes the header: one of the sizes it knows.
bool HeaderSizeTaken(ZcStream& stream, const BmpHeader& header) {
  if (HeaderSizeKnown(header.headerSize)) return true;
  char text[80];
  std::snprintf(text, sizeof text, "BMP with a header of %u bytes is not supported", header.headerSize);
  ShowRefusal(stream, text);
  return false;
}

// Whether the reader takes the file's pixel data: rows of a bit count the
// format defines for them, uncompressed, run-length coded at the bit count
// of their codes (8 or 4), or bit fields of 16 or 32 bits. The format gives
// 0 bits only to embedded JPEG or PNG data, which is not decoded here; the
// second-version header gives compressions 3 and 4 to Huffman and 24-bit
// run-length codes. Anything else is refused with its reason before a
// picture is made (0 bits would take no bytes a row, and any file would
// seem to hold its picture).
bool PixelDataTaken(ZcStream& stream, const BmpHeader& header) {
  if (!HeaderSizeTaken(stream, header)) return false;
  char text[96];
  // The format has one plane; a file that says otherwise is not one whose
  // pixels this reader knows how to lay out.
  if (header.planes != 1) {
    std::snprintf(text, sizeof text, "BMP with %u planes is not supported", header.planes);
    ShowRefusal(stream, text);
    return false;
  }
  if (header.headerSize == kSecondVersionHeaderSize && header.compression >= kBitFields) {
    std::snprintf(text, sizeof text, "BMP with compression %u in a header of %u bytes is not supported",
                  header.compression, header.headerSize);
    ShowRefusal(stream, text);
    return false;
  }
  if (header.compression == kEmbeddedJpeg || header.compression == kEmbeddedPng) {
    ShowRefusal(stream, "BMP with embedded JPEG or PNG data is not supported");
    return false;
  }
  if (header.compression > kEmbeddedPng) {
    std::snprintf(text, sizeof text, "BMP with compression %u is not supported", header.compression);
    ShowRefusal(stream, text);
    return false;
  }
  switch (header.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default:
      std::snprintf(text, sizeof text, "BMP with %d bits a pixel is not supported", header.bitCount);
      ShowRefusal(stream, text);
      return false;
  }
  const bool fitting = header.compression == kNoCompression ||
                       (header.compression == kRunLength8 && header.bitCount == 8) ||
                       (header.compression == kRunLength4 && header.bitCount == 4) ||
                       (header.compression == kBitFields && (header.bitCount == 16 || header.bitCount == 32));
  if (!fitting) {
    std::snprintf(text, sizeof text, "BMP with compression %u at %d bits a pixel is not supported",
                  header.compression, header.bitCount);
    ShowRefusal(stream, text);
    return false;
  }
  return true;
}

bool IsRunLengthCoded(const BmpHeader& header) {
  return header.compression == kRunLength8 || header.compression == kRunLength4;
}

bool UsesMasks(const BmpHeader& header) {
  return !header.core && header.compression == kBitFields && (header.bitCount == 16 || header.bitCount == 32);
}

// Whether each colour mask is one run of bits and no two share a bit: a
// pixel's channels are then what the masks give, and nothing else is.
bool MasksTaken(ZcStream& stream, const BmpMasks& masks) {
  const uint32_t all[] = {masks.red, masks.green, masks.blue, masks.alpha};
  uint32_t taken = 0;
  for (const uint32_t mask : all) {
    const uint32_t run = mask == 0 ? 0 : mask >> __builtin_ctz(mask);
    if ((run & (run + 1)) != 0) {
      ShowRefusal(stream, "BMP with a colour mask of separate bits is not supported");
      return false;
    }
    if ((taken & mask) != 0) {
      ShowRefusal(stream, "BMP with colour masks that overlap is not supported");
      return false;
    }
    taken |= mask;
  }
  return true;
}

// Entries beyond the working palette's 256 are passed over. An entry's
// fourth byte is reserved (BmpColourTableEntry): every colour is opaque.
void ReadPalette(ZcStream& stream, const BmpHeader& header, bool positioning, ZcPalette& palette) {
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    const uint8_t v = static_cast<uint8_t>(i);
    palette.entries[i].blue = v;
    palette.entries[i].green = v;
    palette.entries[i].red = v;
    palette.entries[i].alpha = 255;
  }
  palette.count = ZcPalette::kEntries;
  const int32_t read = static_cast<int32_t>(std::min<int64_t>(header.colourCount, ZcPalette::kEntries));
  for (int32_t i = 0; i < read; ++i) palette.entries[i] = ReadBmpColourTableEntry(stream, header.core ? 3 : 4);
  if (!positioning && header.colourCount > read) {
    const int64_t rest = (header.colourCount - read) * (header.core ? 3 : 4);
    stream.Skip(static_cast<uint32_t>(std::min(rest, StreamBytesLeft(stream))));
  }
}

// Pixels per metre to dots per inch, with the defaults of files that give
// none and the exchange of the two values that some writers of about
// 720 x 480 pictures stored the wrong way round.
void SetResolution(ZcImage& image, const BmpHeader& header) {
  uint32_t x = header.xPerMetre;
  uint32_t y = header.yPerMetre;
  const int64_t w = header.width;
  const int64_t h = header.height;
  const bool given = x != 0 && y != 0;
  if (!given) {
    if (w == 320 && h == 400) {
      x = 2047;
      y = 3464;
    } else if (w >= 700 && w <= 768 && h >= 392 && h <= 482) {
      x = 2047;
      y = 1732;
    } else {
      x = 8333;
      y = 8333;
    }
  } else {
    const double ratio = static_cast<double>(x) / static_cast<double>(y);
    const bool inWindow = (ratio >= 0.8788888888888888 && ratio <= 0.8988888888888888) ||
                          (ratio >= 1.175 && ratio <= 1.195);
    if (inWindow && w >= 700 && w <= 740 && h >= 460 && h <= 500) std::swap(x, y);
  }
  const float xRes = static_cast<float>(static_cast<int32_t>(x) * kInchesPerMetre);
  const float yRes = static_cast<float>(static_cast<int32_t>(y) * kInchesPerMetre);
  if (given) {
    image.SetResolution(xRes, yRes);
  } else {
    image.AssumeResolution(xRes, yRes);
  }
}

// 16-bit files decode to colour, so they are read into a 24-bit image.
// 16-bit pixels go into a 24-bit picture, or a 32-bit one when an alpha
// mask gives them alpha.
int32_t FactoryBitCount(const BmpHeader& header) {
  if (header.bitCount != 16) return header.bitCount;
  return UsesMasks(header) && header.masks.alpha != 0 ? 32 : 24;
}

// Dots per inch to whole pixels per metre, truncated; values no 32-bit field
// can hold become 0.
uint32_t PixelsPerMetre(float dotsPerInch) {
  const double value = std::trunc(static_cast<double>(dotsPerInch) * kMetresPerInch);
  if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

}  // namespace

ZcPtr<ZcImage> ReadBmpImage(ZcStream& stream, bool tiled, bool* complete) {
  if (complete != nullptr) *complete = false;
  stream.SetLittleEndian(true);
  const bool positioning = stream.IsReadable();
  BmpHeader header;
  const int64_t held = StreamBytesLeft(stream);
  ReadHeader(stream, header);
  if (!JudgedFieldsHeld(header, held) || !PixelDataTaken(stream, header)) return nullptr;
  // The pixels follow the headers: an offset inside them (0 in some damaged
  // files) would show the headers as pixels.
  if (header.dataOffset < kFileHeaderSize + header.headerSize) {
    ShowRefusal(stream, "BMP whose pixel data starts inside its header");
    return nullptr;
  }
  if (positioning) SeekWithinStream(stream, int64_t{kFileHeaderSize} + header.headerSize);
  // A 40-byte header's bit fields follow it. A file whose pixels begin
  // where they would be has none: its masks would be pixels.
  if (header.compression == kBitFields && header.headerSize < kHeaderWithMasks) {
    if (header.dataOffset < kFileHeaderSize + header.headerSize + kMaskBytes) {
      ShowRefusal(stream, "BMP with bit fields has no masks");
      return nullptr;
    }
    header.masks.red = stream.ReadUInt32();
    header.masks.green = stream.ReadUInt32();
    header.masks.blue = stream.ReadUInt32();
  }
  if (UsesMasks(header) && !MasksTaken(stream, header.masks)) return nullptr;
  // The colour table ends where the pixels start: what a count gives past
  // the data offset is pixel bytes, not entries (a pixel naming one is left
  // out).
  const bool masksAfterHeader = header.compression == kBitFields && header.headerSize < kHeaderWithMasks;
  const int64_t tableStart = int64_t{kFileHeaderSize} + header.headerSize + (masksAfterHeader ? kMaskBytes : 0);
  const int64_t entriesBeforePixels = (int64_t{header.dataOffset} - tableStart) / (header.core ? 3 : 4);
  header.colourCount = std::max<int64_t>(0, std::min(header.colourCount, entriesBeforePixels));
  ZcPalette palette;
  ReadPalette(stream, header, positioning, palette);

  const int32_t factoryBits = FactoryBitCount(header);
  // The whole working palette goes to the factory; no pixel names its grey
  // ramp after the file's entries (ColourTableIndices).
  const int32_t paletteCount = header.colourCount > 0 ? ZcPalette::kEntries : 0;
  const uint32_t greyType = ZcFourCC("GraB");
  const ZcImageClassChoice choice = ChooseImageClass(factoryBits, greyType, tiled, paletteCount, &palette);
  // The image is made only when the file can fill it: uncompressed rows
  // take their stored size, run-length codes expand at most by a run.
  const bool runLengthCoded = IsRunLengthCoded(header);
  // At least 4 bytes a row for a width of 1 or more: the bit count is one
  // the format defines for rows.
  const int64_t rowBytes = ((static_cast<int64_t>(header.bitCount) * header.width + 31) / 32) * 4;
  const int64_t stored = positioning ? int64_t{stream.GetSize()} - header.dataOffset : StreamBytesLeft(stream);
  if (!ImageDataWithinFile(ZcSizeProduct(rowBytes, header.height), stored,
                           runLengthCoded ? kRunLengthLargestRatio : kUncompressedRatio,
                           PictureBytes(header.width, header.height, choice.bitsPerPixel)) ||
      !ImageSizeAllowed(header.width, header.height, choice.bitsPerPixel) ||
      !PixelDataInFile(stream, positioning ? int64_t{header.dataOffset} : int64_t{stream.Tell()})) {
    return nullptr;
  }
  const int32_t width = static_cast<int32_t>(header.width);
  const int32_t height = static_cast<int32_t>(header.height);
  ZcPtr<ZcImage> image =
      ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, factoryBits, greyType, tiled, paletteCount, &palette));
  if (!image) return nullptr;
  SetResolution(*image, header);

  BmpPixelLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitCount = header.bitCount;
  layout.compression = header.compression;
  layout.topDown = header.topDown;
  layout.hasMasks = UsesMasks(header);
  layout.masks = header.masks;
  layout.colourCount = header.colourCount;

  if (positioning) SeekWithinStream(stream, header.dataOffset);
  const int64_t available = StreamBytesLeft(stream);
  // Uncompressed rows take their own size, whatever the header's image size
  // says. Run-length data takes the size the header gives, or without one
  // runs to the end of the stream: its codes say where it ends.
  const int64_t rowsSize = ZcSizeProduct(rowBytes, header.height);
  const int64_t blockLimit = !runLengthCoded ? rowsSize : header.imageSizeGiven ? header.imageSize : available;
  const int64_t blockSize = std::max<int64_t>(0, std::min(blockLimit < 0 ? available : blockLimit, available));
  // Uncompressed data is whole when the file holds all its rows, run-length
  // data when its codes came to their end; either only when every pixel
  // named an entry of the colour table.
  const bool rowsHeld = rowsSize >= 0 && available >= rowsSize;
  BmpDecodeOutcome outcome;
  if (DecodesRowsFromStream(layout)) {
    // Plain rows go from the stream into the image one by one; the other
    // kinds need the whole block at hand.
    outcome = DecodeBmpRowsFromStream(stream, static_cast<size_t>(blockSize), layout, palette, *image);
  } else {
    // Where the file is in memory, the block is read where it lies.
    ZcStreamBlock block;
    if (blockSize > 0) {
      if (!ZcCheckAllocation(blockSize, available, ZcAllocationKind::kMemory)) return nullptr;
      if (!block.Take(stream, static_cast<size_t>(blockSize))) return nullptr;
    }
    outcome = DecodeBmpPixels(block.Data(), block.Size(), layout, palette, *image);
  }
  if (complete != nullptr) {
    *complete = (runLengthCoded ? outcome.codesEnded : rowsHeld) && !outcome.indicesLeftOut;
  }
  return image;
}

bool WriteBmpImage(ZcStream& stream, ZcImage& source, BmpWritePath path) {
  const ZcPtr<ZcImage> inBytes = PictureInBytes(source);
  if (!inBytes) return false;
  ZcImage& image = *inBytes;
  stream.SetLittleEndian(true);
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  const bool withAlpha = image.GetBitsPerPixel() > 24 && image.HasAlphaChannel() && image.HasTransparency();
  const int32_t bitCount = withAlpha ? 32 : 24;
  const int64_t rowSize = ((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4;
  const int64_t imageSize = rowSize * height;
  const int64_t fileSize = imageSize + kWrittenHeadersSize;
  if (width < 0 || height < 0 || fileSize > std::numeric_limits<uint32_t>::max()) return false;
  const size_t pixelBytes = static_cast<size_t>(width) * (bitCount / 8);
  ZcPictureBlock row = NewPictureBlock(std::max<size_t>(4 * static_cast<size_t>(width), 4));
  if (!row) return false;

  const uint8_t signature[2] = {'B', 'M'};
  stream.WriteBytes(signature, 2);
  stream.WriteUInt32(static_cast<uint32_t>(fileSize));
  stream.WriteUInt16(0);
  stream.WriteUInt16(0);
  stream.WriteUInt32(kWrittenHeadersSize);
  stream.WriteUInt32(kInfoHeaderSize);
  stream.WriteUInt32(static_cast<uint32_t>(width));
  stream.WriteUInt32(static_cast<uint32_t>(height));
  stream.WriteUInt16(1);
  stream.WriteUInt16(static_cast<uint16_t>(bitCount));
  stream.WriteUInt32(0);  // no compression
  stream.WriteUInt32(static_cast<uint32_t>(imageSize));
  stream.WriteUInt32(PixelsPerMetre(image.GetXRes()));
  stream.WriteUInt32(PixelsPerMetre(image.GetYRes()));
  stream.WriteUInt32(0);  // colours used
  stream.WriteUInt32(0);  // colours important

  // Images that store blue, green, red (and alpha) bytes already give their
  // rows as the file holds them.
  const bool rows = path == BmpWritePath::kAllowRows &&
                    ((!withAlpha && dynamic_cast<ZcTypedImage<ZcRgb24Pixel>*>(&image) != nullptr) ||
                     (withAlpha && dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(&image) != nullptr));
  const uint8_t padding[4] = {0, 0, 0, 0};
  const uint32_t paddingBytes = static_cast<uint32_t>(rowSize - static_cast<int64_t>(pixelBytes));
  for (int32_t k = 0; k < height; ++k) {
    const int32_t y = height - 1 - k;
    if (rows) {
      image.GetRow(row.get(), 0, y, width);
    } else {
      uint8_t* out = row.get();
      for (int32_t x = 0; x < width; ++x) {
        const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
        *out++ = pixel.blue;
        *out++ = pixel.green;
        *out++ = pixel.red;
        if (withAlpha) *out++ = pixel.alpha;
      }
    }
    if (pixelBytes > 0) stream.WriteBytes(row.get(), static_cast<uint32_t>(pixelBytes));
    if (paddingBytes > 0) stream.WriteBytes(padding, paddingBytes);
  }
  return !stream.HasError();
}
