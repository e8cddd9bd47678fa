#include "codecs/more/ZcCodecPCD.h"

#include <cstring>
#include <new>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kPcdSignatureBytes = 7;
constexpr uint32_t kPcdImagePackPeek = 2055;
constexpr uint32_t kPcdImagePackMark = 2048;
constexpr size_t kPcdHeaderBytes = 3588;
constexpr size_t kPcdOrientationByte = 3586;

// The plain levels Read converts itself.
struct PcdPlainLevel {
  int32_t width;
  int32_t height;
  uint32_t offset;
};
constexpr PcdPlainLevel kPcdBaseLevel = {768, 512, 196608};
// The level whose histogram tones a picture read at its full size (and the
// levels a small pack is read at under the decoder's plainLevel switch).
constexpr PcdPlainLevel kPcdQuarterBaseLevel = {384, 256, 47104};
constexpr PcdPlainLevel kPcdSixteenthBaseLevel = {192, 128, 8192};

// The plain level a small pack is read at (PcdSwitches::plainLevel).
PcdPlainLevel SmallPackLevel() {
  switch (PcdDecoderSwitches().plainLevel) {
    case 4: return kPcdQuarterBaseLevel;
    case 16: return kPcdSixteenthBaseLevel;
    default: return kPcdBaseLevel;
  }
}
constexpr int32_t kPcdFullWidth = 3072;
constexpr int32_t kPcdFullHeight = 2048;
// Thumbnails of an overview pack: their size, the sector of the first and
// the sectors each takes; the sheet holds ten rows of ten.
constexpr int32_t kPcdThumbWidth = 192;
constexpr int32_t kPcdThumbHeight = 128;
constexpr int32_t kPcdFirstThumbSector = 5;
constexpr int32_t kPcdThumbSectors = 18;
constexpr int32_t kPcdSheetColumns = 10;

// Row buffers and the header block are wiped before they are given back (a
// picture may come from a decrypted file).
using PcdBytes = std::vector<uint8_t, ZcSecureAllocator<uint8_t>>;
using PcdImage = ZcTypedImage<ZcRgb48Pixel>;
using PcdPixelTraits = ZcPixelTraits<ZcRgb48Pixel>;
constexpr int64_t kPcdPixelBytes = PcdPixelTraits::kBytesPerPixel;

// A cleared 48-bit image of width x height, or null (after the allocator's
// alert) when it cannot be had.
ZcPtr<PcdImage> MakePcdImage(int32_t width, int32_t height) {
  if (!ImageSizeAllowed(width, height, 48)) return nullptr;
  // New pixel memory is zero-filled: a pixel no level reaches is black.
  auto image = ZcPtr<PcdImage>::Adopt(new (std::nothrow) PcdImage(width, height));
  if (!image || image->GetPixelBase() == nullptr) return nullptr;
  return image;
}

// Converts one row of `width` samples (the chroma at half the rate) to
// pixels written from `pixels + placement.first` a placement step apart
// (none where `pixels` is null), counting its values into `histogram`.
void ConvertPlainRow(const uint8_t* luma, const uint8_t* chroma1, const uint8_t* chroma2, int32_t width,
                     uint8_t* pixels, PcdRowPlacement placement, uint32_t histogram[kPcdToneEntries]) {
  int64_t at = placement.first;
  for (int32_t x = 0; x < width; ++x, at += placement.step) {
    const PcdRgb rgb = YccToRgb(luma[x], chroma1[x / 2], chroma2[x / 2]);
    const int32_t red = PcdToneIndex(rgb.red);
    const int32_t green = PcdToneIndex(rgb.green);
    const int32_t blue = PcdToneIndex(rgb.blue);
    ++histogram[red];
    ++histogram[green];
    ++histogram[blue];
    if (pixels == nullptr) continue;
    ZcRgb48Pixel pixel;
    pixel.red = static_cast<uint16_t>(red);
    pixel.green = static_cast<uint16_t>(green);
    pixel.blue = static_cast<uint16_t>(blue);
    PcdPixelTraits::Store(pixels + at, 0, pixel);
  }
}

// Converts the plain level of width x height at the stream's position into
// `image`, placed by `rotation`, and counts its values into `histogram`; a
// null `image` (a level read for its histogram alone) takes no pixel.
// Answers the row groups read whole; the conversion stops at the first
// group the data do not hold whole, so its rows and those below stay 0.
// Each row is written through its placement, not pixel by pixel through the
// image: a Base level is 393,216 pixels.
int32_t ConvertPlainLevel(ZcStream& source, int32_t width, int32_t height, int32_t rotation, PcdImage* image,
                          uint32_t histogram[kPcdToneEntries]) {
  const auto w = static_cast<size_t>(width);
  PcdBytes evenLuma(w), oddLuma(w), chroma(w);
  auto* pixels = image != nullptr ? static_cast<uint8_t*>(image->GetPixelBase()) : nullptr;
  const int64_t rowBytes = image != nullptr ? image->GetRowBytes() : 0;
  int32_t groups = 0;
  for (int32_t y = 0; y < height; ++y) {
    if (y % 2 == 0) {
      if (ReadBlockZeroFilled(source, evenLuma.data(), static_cast<uint32_t>(w)) != 0 ||
          ReadBlockZeroFilled(source, oddLuma.data(), static_cast<uint32_t>(w)) != 0 ||
          ReadBlockZeroFilled(source, chroma.data(), static_cast<uint32_t>(w)) != 0) {
        break;
      }
      ++groups;
    }
    ConvertPlainRow((y % 2 == 0 ? evenLuma : oddLuma).data(), chroma.data(), chroma.data() + w / 2, width, pixels,
                    PcdOrientedRow(rotation, y, width, height, rowBytes, kPcdPixelBytes), histogram);
  }
  if (image != nullptr) image->MarkPixelsChanged();
  return groups;
}

// Replaces each channel of every pixel by its tone table entry, a row at a
// time.
void ToneImage(PcdImage& image, const uint16_t toneTable[kPcdToneEntries]) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(image.GetRowPointer(y));
    for (int32_t x = 0; x < width; ++x) {
      ZcRgb48Pixel pixel = PcdPixelTraits::Load(row, x);
      pixel.red = toneTable[PcdToneIndex(pixel.red)];
      pixel.green = toneTable[PcdToneIndex(pixel.green)];
      pixel.blue = toneTable[PcdToneIndex(pixel.blue)];
      PcdPixelTraits::Store(row, x, pixel);
    }
  }
  image.MarkPixelsChanged();
}

}  // namespace

ZcCodecPCD::~ZcCodecPCD() {
  EndDecoding();
  ZcSecureZero(toneTable, sizeof toneTable);
}

void ZcCodecPCD::AimTargets() {
  lumaTarget = &lumaPlane;
  chroma1Target = lumaOnly ? nullptr : &chroma1Plane;
  chroma2Target = lumaOnly ? nullptr : &chroma2Plane;
}

void ZcCodecPCD::EndDecoding() {
  ReleasePlane(&lumaPlane);
  ReleasePlane(&chroma1Plane);
  ReleasePlane(&chroma2Plane);
  ZcSecureZero(&codeTables, sizeof codeTables);
}

ZcCodec* ZcCodecPCD::CreateInstance() const {
  auto* copy = new ZcCodecPCD();
  copy->overviewPack = overviewPack;
  copy->lumaPlane = lumaPlane;
  copy->chroma1Plane = chroma1Plane;
  copy->chroma2Plane = chroma2Plane;
  copy->lumaTarget = lumaTarget;
  copy->chroma1Target = chroma1Target;
  copy->chroma2Target = chroma2Target;
  copy->lumaOnly = lumaOnly;
  copy->targetImage = targetImage;
  copy->sheetImage = sheetImage;
  copy->stream = stream;
  std::memcpy(copy->toneTable, toneTable, sizeof toneTable);
  copy->rotation = rotation;
  copy->codeTables = codeTables;
  return copy;
}

CodecFileTypes ZcCodecPCD::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Photo CD"), ZcString("pcd"), kTypeCode, kTypeCode}};
}

bool ZcCodecPCD::Identify(ZcStream& source, ZcString& className, uint32_t& fileCode) {
  static const uint8_t kImagePackLead[kPcdSignatureBytes] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t* head = source.Peek(kPcdSignatureBytes);
  if (head == nullptr) return false;
  bool overview = false;
  if (std::memcmp(head, kImagePackLead, kPcdSignatureBytes) == 0) {
    head = source.Peek(kPcdImagePackPeek);
    if (head == nullptr || std::memcmp(head + kPcdImagePackMark, "PCD_IPI", kPcdSignatureBytes) != 0) return false;
  } else if (std::memcmp(head, "PCD_OPA", kPcdSignatureBytes) == 0) {
    overview = true;
  } else {
    return false;
  }
  overviewPack = overview;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecPCD::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecPCD::Read(ZcStream& source, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  PcdBytes header(kPcdHeaderBytes);
  if (ReadBlockZeroFilled(source, header.data(), kPcdHeaderBytes) != 0) {
    (void)RaiseError(ERR_READ);
    return false;
  }
  rotation = header[kPcdOrientationByte] & 3;
  const uint32_t size = source.GetSize();
  if (overviewPack) return ReadOverview(source, result);
  if (size > kBaseOnlyLimit) return ReadFullLevel(source, result);
  return ReadBaseLevel(source, result, info, size);
}

bool ZcCodecPCD::ReadOverview(ZcStream& source, ZcPtr<ZcStreamable>& result) {
  // Thumbnails are never turned, and tone by the fixed curve.
  rotation = 0;
  SetDefaultToneTable();
  stream = &source;
  AimTargets();
  ZcPtr<PcdImage> thumbnail = MakePcdImage(kPcdThumbWidth, kPcdThumbHeight);
  ZcPtr<PcdImage> sheet = MakePcdImage(kPcdThumbWidth * kPcdSheetColumns, kPcdThumbHeight * kPcdSheetColumns);
  if (!thumbnail || !sheet) return false;
  targetImage = thumbnail.Get();
  sheetImage = sheet.Get();
  bool whole = false;
  int32_t placed = 0;
  const ERRORS error =
      DecodeOverview(kPcdThumbWidth, kPcdThumbHeight, kPcdFirstThumbSector, kPcdThumbSectors, &whole, &placed);
  // The rows of cells below those placed are as the sheet was made, zero:
  // a pack of a few thumbnails (or none) fills a tenth of the sheet or less,
  // and its memory is cleared as far as the thumbnails went.
  sheet->NoteZeroRowsFrom((placed + kPcdSheetColumns - 1) / kPcdSheetColumns * kPcdThumbHeight);
  EndDecoding();
  stream = nullptr;
  targetImage = nullptr;
  sheetImage = nullptr;
  result = sheet;
  return error == ERR_NONE && whole;
}

bool ZcCodecPCD::ReadFullLevel(ZcStream& source, ZcPtr<ZcStreamable>& result) {
  // The Base/4 level (Base/16 under the plainLevel switch's 16) serves only
  // for the histogram: its values are counted, and no picture of it made.
  const PcdPlainLevel level = PcdDecoderSwitches().plainLevel == 16 ? kPcdSixteenthBaseLevel : kPcdQuarterBaseLevel;
  source.Seek(level.offset);
  const bool turned = (rotation & 1) != 0;
  uint32_t histogram[kPcdToneEntries] = {};
  ConvertPlainLevel(source, level.width, level.height, rotation, nullptr, histogram);
  FillToneTable(toneTable, TonePointsFromHistogram(histogram));

  // The picture is the window the decoder's region texts name, the whole
  // level without them: its every pixel is one the decoding fills.
  PcdRegion window;
  if (BuildRegion(&window, kPcdFullWidth, kPcdFullHeight, -8) != ERR_NONE) return false;
  ZcPtr<PcdImage> image = MakePcdImage(turned ? window.height : window.width, turned ? window.width : window.height);
  if (!image) return false;
  stream = &source;
  targetImage = image.Get();
  AimTargets();
  // An error was shown where it arose; the image keeps what the decoding
  // reached (0 elsewhere).
  const ERRORS error = DecodeImagePack(kPcdFullWidth, kPcdFullHeight);
  EndDecoding();
  stream = nullptr;
  targetImage = nullptr;
  result = image;
  return error == ERR_NONE;
}

bool ZcCodecPCD::ReadBaseLevel(ZcStream& source, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                               uint32_t size) {
  const PcdPlainLevel level = SmallPackLevel();
  if (size <= level.offset) {
    (void)RaiseError(ERR_READ);
    return false;
  }
  source.Seek(level.offset);
  const bool turned = (rotation & 1) != 0;
  ZcPtr<PcdImage> image = MakePcdImage(turned ? level.height : level.width, turned ? level.width : level.height);
  if (!image) return false;
  uint32_t histogram[kPcdToneEntries] = {};
  const int32_t groups = ConvertPlainLevel(source, level.width, level.height, rotation, image.Get(), histogram);
  FillToneTable(toneTable, TonePointsFromHistogram(histogram));
  ToneImage(*image, toneTable);
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  result = image;
  SetStillFrameResults(info, width, height);
  return groups == level.height / 2;
}

bool ZcCodecPCD::Write(ZcStream& target, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  ZcAssert(AsImage(object) != nullptr, "image != nil");
  target.SetLittleEndian(true);
  ZcCheck(false);
  return false;
}

bool ZcCodecPCD::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecPCD"), &ZcCodecPCD::CreateDefault);
  return false;
}

bool ZcCodecPCD::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecPCD>(starting); }

void ZcCodecPCDUnitStartup() { StartImageCodecUnit<ZcCodecPCD>(); }
