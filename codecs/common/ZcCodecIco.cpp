#include "codecs/common/ZcCodecIco.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "codecs/common/BmpPixelDecoding.h"
#include "codecs/common/ColourTableIndices.h"
#include "codecs/common/IcoDirectory.h"
#include "codecs/common/IcoWriter.h"
#include "codecs/common/PngReader.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcImageList.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcPictureMemory.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/tiled/ZcIndexed8Pixel.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kIcoIdentifyBytes = 256;
// The reserved field of a bitmap array: the bytes "BA" read little-endian.
constexpr uint16_t kBitmapArrayTag = 0x4142;
// The compressions of a bitmap entry: run-length codes of 8 and 4 bits,
// colour masks of 16 and 32 bits.
constexpr uint32_t kIcoRunLength8 = 1;
constexpr uint32_t kIcoRunLength4 = 2;
constexpr uint32_t kIcoBitFields = 3;
// The bitmap headers of an entry: from the 40-byte one to the 124-byte one
// of the latest bitmaps, whose colour masks lie at the same place inside
// it; the colour table follows the header (and a 40-byte header's masks).
constexpr uint32_t kIcoSmallestHeader = 40;
constexpr uint32_t kIcoLargestHeader = 124;
constexpr int64_t kIcoLargestSide = 1024;
constexpr size_t kPngSignatureBytes = 8;
constexpr double kIcoInchesPerMetre = 0.0254;
// A bitmap array: the header after "BA", then (after the colour table) two
// blocks of 48 and 256 bytes that are not used.
constexpr uint32_t kArrayHeaderBytes = 70;
constexpr int64_t kArrayGapBytes = 48 + 256;

// The planes and bit count an icon entry gives: 0 where the bitmap's header
// alone tells them.
bool IsEntryDepth(const uint8_t* entry) {
  const int planes = entry[4] | entry[5] << 8;
  const int bits = entry[6] | entry[7] << 8;
  return planes <= 1 && (bits == 0 || bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// Reserved 0, type 1, at least one entry (as many as the 16-bit count
// gives: the reader compares every one). An entry's width and height are
// fields of their own (PIL writes a 48 x 32 picture as one 48 x 32 entry):
// the first entry is square, or gives the planes and bit count of an entry,
// so that the four bytes alone (a QuickTime atom of 256 bytes begins so)
// claim no file.
bool IsWindowsIconDirectory(const uint8_t* head) {
  return head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0 && (head[4] != 0 || head[5] != 0) &&
         (head[6] == head[7] || IsEntryDepth(head + 6));
}

bool IsColourIconArray(const uint8_t* head) {
  return head[0] == 'B' && head[1] == 'A' && head[14] == 'C' && head[15] == 'I';
}

struct IcoImageHeader {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  int32_t xPerMetre = 0;
  int32_t yPerMetre = 0;
  uint32_t coloursUsed = 0;
};

void ReadImageHeader(ZcStream& stream, IcoImageHeader& header) {
  header.size = stream.ReadUInt32();
  header.width = stream.ReadInt32();
  header.height = stream.ReadInt32();
  stream.ReadUInt16();  // planes
  header.bitCount = stream.ReadUInt16();
  header.compression = stream.ReadUInt32();
  header.imageSize = stream.ReadUInt32();
  header.xPerMetre = stream.ReadInt32();
  header.yPerMetre = stream.ReadInt32();
  header.coloursUsed = stream.ReadUInt32();
  stream.ReadUInt32();  // colours important
}

// The file's entries over a grey ramp that no pixel names (an index past
// the file's entries is left out); more than 256 are passed over so that
// the bitmap is found after them. The entries are opaque, as a bitmap's
// are: the AND mask is the entry's transparency.
void ReadColourTable(ZcStream& stream, int64_t colourCount, ZcPalette& colours) {
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    const uint8_t v = static_cast<uint8_t>(i);
    ZcRgba32Pixel& entry = colours.entries[i];
    entry.blue = v;
    entry.green = v;
    entry.red = v;
    entry.alpha = 255;
  }
  colours.count = ZcPalette::kEntries;
  const int32_t read = static_cast<int32_t>(std::min<int64_t>(colourCount, ZcPalette::kEntries));
  for (int32_t i = 0; i < read; ++i) colours.entries[i] = ReadBmpColourTableEntry(stream, 4);
  if (colourCount > read) SeekWithinStream(stream, stream.Tell() + (colourCount - read) * 4);
}

// Pixels per metre to dots per inch, with the defaults of images that give
// none.
void SetResolution(ZcImage& image, const IcoImageHeader& header, int64_t width, int64_t height) {
  int32_t x = header.xPerMetre;
  int32_t y = header.yPerMetre;
  const bool given = x != 0 && y != 0;
  if (!given) {
    if (width == 320 && height == 400) {
      x = 3464;
      y = 2047;
    } else if (width >= 700 && width <= 768 && height >= 392 && height <= 482) {
      x = 1732;
      y = 2047;
    } else {
      x = 8333;
      y = 8333;
    }
  }
  const float xRes = static_cast<float>(x * kIcoInchesPerMetre);
  const float yRes = static_cast<float>(y * kIcoInchesPerMetre);
  if (given) {
    image.SetResolution(xRes, yRes);
  } else {
    image.AssumeResolution(xRes, yRes);
  }
}

bool IsDecodedBitCount(uint16_t bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

bool IsRunLength(const IcoImageHeader& header) {
  return (header.bitCount == 8 && header.compression == kIcoRunLength8) ||
         (header.bitCount == 4 && header.compression == kIcoRunLength4);
}

// Why the reader does not decode a bitmap entry, as the user is told; empty
// when it does: a header of 40 to 124 bytes, 1, 4, 8, 16, 24 or 32 bits a
// pixel in stored rows, in
// run-length codes of 8 or 4 bits whose length the header gives (the AND
// mask follows them), or with colour masks at 16 and 32 bits. Every other
// form would be read as another picture, or leave it blank.
std::string BitmapUndecodedReason(const IcoImageHeader& header) {
  if (header.size < kIcoSmallestHeader || header.size > kIcoLargestHeader) {
    return "Icon with a bitmap header of " + std::to_string(header.size) + " bytes is not supported";
  }
  const std::string bits = std::to_string(header.bitCount);
  const std::string compressed =
      "Icon with compression " + std::to_string(header.compression) + " at " + bits + " bits a pixel is not supported";
  // A compression no depth takes (embedded JPEG or PNG data, whose bit
  // count is 0 or the data's own, and every one past them) is the form's
  // name before its bit count.
  if (header.compression > kIcoBitFields) return compressed;
  if (!IsDecodedBitCount(header.bitCount)) return "Icon with " + bits + " bits a pixel is not supported";
  const bool masked = header.compression == kIcoBitFields && (header.bitCount == 16 || header.bitCount == 32);
  if (header.compression != 0 && !masked && !IsRunLength(header)) return compressed;
  if (IsRunLength(header) && header.imageSize == 0) {
    return "Icon of run-length codes without their length is not supported";
  }
  return std::string();
}

// The AND mask: a set bit makes its pixel transparent, colour kept.
void ApplyMask(const uint8_t* mask, int64_t maskStride, int32_t width, int32_t height, ZcImage& image) {
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* row = mask + r * maskStride;
    const int32_t y = height - 1 - r;
    for (int32_t x = 0; x < width; ++x) {
      if ((row[x / 8] & (0x80 >> (x % 8))) == 0) continue;
      ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
      pixel.alpha = 0;
      image.PutPixelRgba32(pixel, x, y);
    }
  }
}

// Whether a bitmap entry's picture may be made, as ImageSizeAllowed judges
// an Rgba32 one, its sides also within the icon's own limit. An entry past
// that limit is refused with its reason: the size guard's when the picture
// would be past the program's cap, the icon's limit otherwise. Within it,
// the picture is made only when the rest of the stream can fill its
// `dataBytes` of stored rows (ImageDataWithinFile, at `largestRatio`), as
// for the bitmap array's entries. Nothing is counted as allowed for a
// picture that is not made.
bool IconSizeAllowed(ZcStream& stream, int64_t width, int64_t height, int64_t dataBytes, int64_t largestRatio) {
  if (width <= kIcoLargestSide && height <= kIcoLargestSide) {
    // Sides below 1 are refused by ImageSizeAllowed, which names them.
    const bool fillable =
        width < 1 || height < 1 ||
        ImageDataWithinFile(dataBytes, StreamBytesLeft(stream), largestRatio, PictureBytes(width, height, 32));
    return fillable && ImageSizeAllowed(width, height, 32);
  }
  const int64_t bytes = ZcSizeProduct(width, height, 4);
  if (ZcJudgeAllocation(bytes, kZcUnknownInput) != ZcAllocationVerdict::kAllowed) {
    return ImageSizeAllowed(width, height, 32);
  }
  const std::string side = std::to_string(kIcoLargestSide);
  ShowMessage(ZcString("An icon larger than " + side + " \u00d7 " + side + " pixels is not supported"),
              stream.PathRef(), kMessageAlert, 0);
  return false;
}

ZcPtr<ZcImage> NewRgbaImage(int32_t width, int32_t height) {
  return ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, 32, ZcFourCC("Rgba"), false, 0, nullptr));
}

// The image of the bitmap entry `entry`, whose header starts at the
// stream's position, or null when its size is refused or no image can be
// made. `complete` tells whether the file held the whole bitmap and mask.
//
// A 32-bit entry of stored rows carries its transparency in its alpha, and
// a mask the file holds after it is not laid over it: writers set the mask
// for the desktops that draw no alpha, icotool wherever the alpha is below
// 128, so that laid over it took the soft edges from icotool's own icons
// (alpha 1 to 127 became 0). icotool, PIL and ImageMagick read such an
// entry by its alpha alone; PIL writes no mask. An entry whose directory
// size ends where its pixels end has no mask, and is whole without one.
// Every other entry's mask is its transparency, read after its pixels. A
// mask the file does not hold (a cut file, or an entry whose directory size
// names it) makes the picture partial at every depth.
ZcPtr<ZcImage> ReadBitmapEntry(ZcStream& stream, const IcoDirectoryEntry& entry, bool& complete) {
  complete = false;
  const int64_t start = stream.Tell();
  const int64_t held = StreamBytesLeft(stream);
  IcoImageHeader header;
  ReadImageHeader(stream, header);
  // An entry cut before the fields a header is judged by (its size, sides,
  // bits, compression and the length of its codes) is no picture, and no
  // form either: the fields the file lacks would be read as zeros (a header
  // of 0 bytes, 0 bits a pixel), and a PNG entry cut inside its signature
  // as a header of its first four bytes. A header size of its own the file
  // holds the bytes of is judged as it stands; fields past those the file
  // lacks read as none given, beside pixels it lacks too.
  constexpr int64_t kJudgedBytes = 24;
  if (held < 4 || held < std::min<int64_t>(header.size, kJudgedBytes)) return nullptr;
  const std::string undecoded = BitmapUndecodedReason(header);
  if (!undecoded.empty()) {
    ShowMessage(ZcString(undecoded), stream.PathRef(), kMessageAlert, 0);
    return nullptr;
  }
  const int64_t width = header.width;
  const int64_t height = IcoBitmapRows(header.width, header.height, entry);
  const int64_t rowStride = ((header.bitCount * width + 31) & ~int64_t{31}) / 8;
  const int64_t maskStride = ((width + 31) & ~int64_t{31}) / 8;
  int64_t colourCount = header.coloursUsed;
  if (colourCount == 0) colourCount = header.bitCount < 16 ? int64_t{1} << header.bitCount : 0;

  BmpMasks masks;
  int64_t tableAt = start + header.size;
  if (header.compression == kIcoBitFields) {
    masks.red = stream.ReadUInt32();
    masks.green = stream.ReadUInt32();
    masks.blue = stream.ReadUInt32();
    tableAt = std::max<int64_t>(tableAt, stream.Tell());
  }
  SeekWithinStream(stream, tableAt);
  ZcPalette colours;
  ReadColourTable(stream, colourCount, colours);
  // Stored rows take their size; run-length codes expand at most by a run.
  if (!IconSizeAllowed(stream, width, height, ZcSizeProduct(rowStride, height),
                       IsRunLength(header) ? kRunLengthLargestRatio : kUncompressedRatio) ||
      !PixelDataInFile(stream, stream.Tell())) {
    return nullptr;
  }

  const int32_t w = static_cast<int32_t>(width);
  const int32_t h = static_cast<int32_t>(height);
  ZcPtr<ZcImage> image = NewRgbaImage(w, h);
  if (!image) return nullptr;
  SetResolution(*image, header, width, height);

  // Stored rows take row stride x height bytes; run-length codes the length
  // the header gives, as far as the file holds it. The AND mask follows.
  uint32_t missing = 0;
  int64_t storedBytes = rowStride * height;
  if (IsRunLength(header)) {
    storedBytes = std::min<int64_t>(header.imageSize, StreamBytesLeft(stream));
    if (storedBytes < header.imageSize) ++missing;
  }
  const bool alphaInPixels = header.bitCount == 32 && header.compression == 0;
  const bool maskLeftOut = alphaInPixels && entry.bytesInResource == stream.Tell() - start + storedBytes;
  // The XOR bitmap and then the AND mask, each read where it lies when the
  // file is in memory.
  const int64_t bufferBytes = std::max(storedBytes, maskLeftOut ? 0 : maskStride * height);
  if (!ZcCheckAllocation(bufferBytes, kZcUnknownInput, ZcAllocationKind::kMemory)) return nullptr;
  ZcStreamBlock block;
  if (!block.Take(stream, static_cast<size_t>(storedBytes))) return nullptr;
  missing += static_cast<uint32_t>(block.Missing());
  const bool pixelsGiven = ZcCodecIco::DecodeXorBitmap(w, h, header.bitCount, header.compression, masks,
                                                       block.Data(), block.Size(), colours, colourCount, *image);
  if (!maskLeftOut) {
    if (!block.Take(stream, static_cast<size_t>(maskStride * height))) return nullptr;
    missing += static_cast<uint32_t>(block.Missing());
    if (!alphaInPixels) ApplyMask(block.Data(), maskStride, w, h, *image);
  }
  complete = missing == 0 && pixelsGiven;
  return image;
}

bool StartsWithPngSignature(ZcStream& stream, uint32_t offset) {
  SeekWithinStream(stream, offset);
  uint8_t head[kPngSignatureBytes] = {};
  ReadBlockZeroFilled(stream, head, kPngSignatureBytes);
  SeekWithinStream(stream, offset);
  return png_sig_cmp(head, 0, kPngSignatureBytes) == 0;
}

// The image of a PNG entry at the stream's position as an Rgba32 image.
ZcPtr<ZcImage> ReadPngEntry(ZcStream& stream, bool& complete) {
  ZcPtr<ZcImage> decoded = ReadPngImage(stream, false, complete);
  stream.SetLittleEndian(true);
  if (!decoded || dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(decoded.Get()) != nullptr) return decoded;
  int32_t width = 0;
  int32_t height = 0;
  decoded->GetSize(width, height);
  ZcPtr<ZcImage> image = NewRgbaImage(width, height);
  if (!image) return nullptr;
  // A 16-bit entry's samples become their nearest bytes, as every reader
  // narrows them.
  ZcPixelsInBytes(*decoded).CopyInto(*image);
  return image;
}

}  // namespace

CodecFileTypes ZcCodecIco::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("Windows Icon"), ZcString("ico"), kTypeCode, kFileCode}};
}

bool ZcCodecIco::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kIcoIdentifyBytes);
  if (head == nullptr || !(IsWindowsIconDirectory(head) || IsColourIconArray(head))) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecIco::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecIco::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* progress) {
  stream.SetLittleEndian(true);
  if (stream.ReadUInt16() == kBitmapArrayTag) return ReadBitmapArray(stream, result, info, progress);
  IcoDirectoryEntry best;
  if (!ReadIcoDirectory(stream, best)) return false;
  bool complete = true;
  ZcPtr<ZcImage> image = StartsWithPngSignature(stream, best.imageOffset) ? ReadPngEntry(stream, complete)
                                                                          : ReadBitmapEntry(stream, best, complete);
  if (!image) return false;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  if (complete) SetStillFrameResults(info, width, height);
  result = image;
  return complete;
}

bool ZcCodecIco::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  ZcImage* image = AsImage(object);
  ZcAssert(image != nullptr, "image != nil");
  if (image == nullptr) return false;
  return WriteIcoFile(stream, *image);
}

bool ZcCodecIco::ReadBitmapArray(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                                 ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  // The header from byte 2 to byte 71: only the colour count (byte 35), the
  // width (64) and the height (66) are used.
  uint8_t header[kArrayHeaderBytes] = {};
  // A file cut inside the header is no picture, and no form either: the
  // sides it lacks would be read as 0.
  if (ReadBlockZeroFilled(stream, header, kArrayHeaderBytes) != 0) return false;
  const auto field = [&header](int offset) {
    return static_cast<uint16_t>(header[offset - 2] | header[offset - 1] << 8);
  };
  const int32_t colourCount = field(35);
  const int32_t width = field(64);
  const int32_t height = field(66);

  // More than 256 colours: the palette takes the first 256 and the rest are
  // passed over, so the pixels are still found after them.
  const int32_t kept = std::min<int32_t>(colourCount, ZcPalette::kEntries);
  uint8_t colours[3 * ZcPalette::kEntries] = {};
  ReadBlockZeroFilled(stream, colours, static_cast<uint32_t>(3 * kept));
  SeekWithinStream(stream, stream.Tell() + 3 * static_cast<int64_t>(colourCount - kept) + kArrayGapBytes);

  // Rows of 4-bit indices, bottom row first, the left pixel in the high
  // nibble; a cut file leaves the rest at index 0. The image is made only
  // when the file can fill it.
  const uint32_t rowBytes = static_cast<uint32_t>(width + 1) / 2;
  if (!ImageDataWithinFile(int64_t{rowBytes} * height, StreamBytesLeft(stream), kUncompressedRatio,
                           PictureBytes(width, height, 8)) ||
      !ImageSizeAllowed(width, height, 8) || !PixelDataInFile(stream, stream.Tell())) {
    return false;
  }
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new (std::nothrow) ZcIndexedImage<ZcIndexed8Pixel>(width, height));
  ZcString message;
  if (!image || !image->CheckValid(message)) return false;
  // An index past the file's colours is left out, stored as the first such
  // index, whose entry is made transparent.
  ZcPalette& palette = *image->GetPalette();
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    ZcRgba32Pixel entry;
    if (i < kept) {
      entry.blue = colours[3 * i];
      entry.green = colours[3 * i + 1];
      entry.red = colours[3 * i + 2];
    }
    entry.alpha = 255;
    palette.entries[i] = entry;
  }

  ZcPictureVector<uint8_t> row(rowBytes);
  auto& pixels = static_cast<ZcIndexedImage<ZcIndexed8Pixel>&>(*image);
  ColourTableIndices table(colourCount);
  bool complete = true;
  for (int32_t y = height - 1; y >= 0; --y) {
    if (complete && ReadBlockZeroFilled(stream, row.data(), rowBytes) != 0) complete = false;
    for (int32_t x = 0; x < width; ++x) {
      ZcIndexed8Pixel pixel;
      pixel.index = static_cast<uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
      if (!table.TakePixel(pixel.index)) pixel.index = table.LeftOutIndex();
      pixels.PutPixel(pixel, x, y);
    }
    if (!complete) std::fill(row.begin(), row.end(), 0);
  }
  table.ClearLeftOutEntry(palette);
  complete = complete && !table.PixelsLeftOut();
  if (complete) SetStillFrameResults(info, width, height);
  result = image;
  return complete;
}

bool ZcCodecIco::DecodeXorBitmap(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                                 const BmpMasks& masks, const uint8_t* xorBuffer, size_t bufferSize,
                                 const ZcPalette& colours, int64_t colourCount, ZcImage& target) {
  BmpPixelLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitCount = bitCount;
  layout.compression = bitCount == 4 || bitCount == 8 ? compression : 0;
  layout.zeroAlphaIsOpaque = false;
  // Masks given and other than the depth's own (5-5-5 at 16 bits; bytes
  // with the fourth as alpha at 32) place the colours; none, or the depth's
  // own, leave the rows as the depth stores them.
  const bool none = masks.red == 0 && masks.green == 0 && masks.blue == 0;
  const bool own = bitCount == 16 ? masks.red == 0x7C00 && masks.green == 0x03E0 && masks.blue == 0x001F
                                  : masks.red == 0xFF0000 && masks.green == 0xFF00 && masks.blue == 0xFF;
  layout.hasMasks = (bitCount == 16 || bitCount == 32) && !none && !own;
  layout.masks = masks;
  layout.colourCount = colourCount;
  const BmpDecodeOutcome outcome = DecodeBmpPixels(xorBuffer, bufferSize, layout, colours, target);
  return outcome.codesEnded && !outcome.indicesLeftOut;
}

bool ZcCodecIco::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecIco"), &ZcCodecIco::CreateDefault);
  return false;
}

bool ZcCodecIco::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecIco>(starting); }

void ZcCodecIcoUnitStartup() { StartImageCodecUnit<ZcCodecIco>(); }
