#include "codecs/more/ZcCodecIraw.h"

#include <cstring>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcPalette.h"

namespace {

constexpr uint32_t kIrawIdentifyBytes = 40;
constexpr uint32_t kHeaderBytes = 12;
constexpr uint32_t kPaletteBytes = 768;
// Sides run from 1 to 49,999.
constexpr int32_t kSideLimit = 50000;

// The bits per pixel a signature gives; 0 for none of the three.
int32_t DepthOf(const uint8_t* signature) {
  if (std::memcmp(signature, "I8  ", 4) == 0) return 8;
  if (std::memcmp(signature, "I24 ", 4) == 0) return 24;
  if (std::memcmp(signature, "I1  ", 4) == 0) return 1;
  return 0;
}

int32_t LittleEndian32(const uint8_t* bytes) {
  return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                              uint32_t{bytes[3]} << 24);
}

// File entries red, green, blue; every entry opaque.
ZcPalette ReadPalette(ZcStream& stream) {
  uint8_t bytes[kPaletteBytes];
  ReadBlockZeroFilled(stream, bytes, kPaletteBytes);
  ZcPalette palette;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    palette.entries[i].red = bytes[3 * i];
    palette.entries[i].green = bytes[3 * i + 1];
    palette.entries[i].blue = bytes[3 * i + 2];
    palette.entries[i].alpha = 255;
  }
  palette.count = ZcPalette::kEntries;
  return palette;
}

// One file row as the image's own pixels: grey or index bytes, or blue,
// green, red.
void ToImageRow(int32_t depth, const uint8_t* file, int32_t width, uint8_t* out) {
  switch (depth) {
    case 1:
      for (int32_t x = 0; x < width; ++x) out[x] = (file[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
      break;
    case 8:
      std::memcpy(out, file, static_cast<size_t>(width));
      break;
    default:
      for (int32_t x = 0; x < width; ++x, file += 3, out += 3) {
        out[0] = file[2];
        out[1] = file[1];
        out[2] = file[0];
      }
      break;
  }
}

}  // namespace

CodecFileTypes ZcCodecIraw::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Iraw"), ZcString("irw"), kTypeCode, ZcFourCC("Iraw")},
          CodecFileType{ZcString("Iraw"), ZcString("i8"), kTypeCode, ZcFourCC("i8  ")},
          CodecFileType{ZcString("Iraw"), ZcString("i24"), kTypeCode, ZcFourCC("i24 ")}};
}

bool ZcCodecIraw::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kIrawIdentifyBytes);
  if (head == nullptr || DepthOf(head) == 0) return false;
  className = ImageClassName();
  fileCode = kFormatCode;
  return true;
}

bool ZcCodecIraw::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecIraw::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                       ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  uint8_t header[kHeaderBytes];
  // A file cut inside its header is no picture: the sides it lacks are none
  // the file gives.
  if (ReadBlockZeroFilled(stream, header, kHeaderBytes) != 0) return false;
  const int32_t depth = DepthOf(header);
  const int32_t width = LittleEndian32(header + 4);
  const int32_t height = LittleEndian32(header + 8);
  if (depth == 0 || width < 1 || height < 1 || width >= kSideLimit || height >= kSideLimit) return false;
  const int64_t rowBytes = (int64_t{width} * depth + 7) / 8;
  // Rows are stored plainly: a header that asks for far more than its file
  // holds is refused before the image exists.
  const int64_t stored = StreamBytesLeft(stream) - (depth == 8 ? kPaletteBytes : 0);
  // The rows follow the header and an 8-bit file's palette.
  if (!ImageDataWithinFile(ZcSizeProduct(rowBytes, height), stored, kUncompressedRatio,
                           PictureBytes(width, height, depth == 24 ? 24 : 8)) ||
      !ImageSizeAllowed(width, height, depth == 24 ? 24 : 8) ||
      !PixelDataInFile(stream, stream.Tell() + (depth == 8 ? kPaletteBytes : 0))) {
    return false;
  }
  ZcPalette palette;
  if (depth == 8) palette = ReadPalette(stream);
  // The factory makes grey of a ramp palette and a palette image of any other.
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(
      depth == 24 ? CreateImageOfType(width, height, 24, ZcFourCC("RG24"), false, 0, nullptr)
                  : CreateImageOfType(width, height, 8, ZcFourCC("GraB"), false, depth == 8 ? ZcPalette::kEntries : 0,
                                      depth == 8 ? &palette : nullptr));
  if (!image) return false;

  std::vector<uint8_t> fileRow(static_cast<size_t>(rowBytes));
  std::vector<uint8_t> imageRow(static_cast<size_t>(width) * (depth == 24 ? 3 : 1));
  bool complete = true;
  for (int32_t y = 0; y < height && complete; ++y) {
    // A short row is stored with zeros for what is missing, and is the last.
    complete = ReadBlockZeroFilled(stream, fileRow.data(), static_cast<uint32_t>(rowBytes)) == 0;
    ToImageRow(depth, fileRow.data(), width, imageRow.data());
    image->PutRow(imageRow.data(), 0, y, width);
  }
  ZcSecureZero(fileRow.data(), fileRow.size());
  ZcSecureZero(imageRow.data(), imageRow.size());
  result = image;
  if (!complete) return false;
  SetStillFrameResults(info, width, height);
  return true;
}

bool ZcCodecIraw::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                        ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecIraw::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecIraw"), &ZcCodecIraw::CreateDefault);
  return false;
}

bool ZcCodecIraw::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecIraw>(starting); }

void ZcCodecIrawUnitStartup() { StartImageCodecUnit<ZcCodecIraw>(); }
