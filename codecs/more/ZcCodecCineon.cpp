#include "codecs/more/ZcCodecCineon.h"

#include <cstring>
#include <memory>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/CineonHeader.h"
#include "codecs/more/CineonRows.h"
#include "codecs/more/CineonTables.h"
#include "codecs/more/CineonWriter.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr uint32_t kCineonIdentifyBytes = 40;

bool StartsWith(const uint8_t* head, const char (&signature)[5]) { return std::memcmp(head, signature, 4) == 0; }

// The row loop with one converter; true when every row came whole.
template <typename Target, typename Converter>
bool ReadRows(ZcStream& stream, Target& target, CineonHeader& header, uint8_t* words, Converter convert) {
  bool whole = true;
  for (int32_t row = 0; row < header.height; ++row) {
    const CineonRowStatus status = convert(stream, target, row, header, words);
    if (status == CineonRowStatus::kWhole) continue;
    whole = false;
    // The rows after a missing one lie further on still; a row out of reach
    // leaves the next to position the stream for itself.
    if (status == CineonRowStatus::kMissing) break;
  }
  return whole;
}

bool ReadAllRows(ZcStream& stream, ZcImage& image, CineonHeader& header, uint8_t* words) {
  // The factory may hold a picture asked for in tiles in one block (a strip
  // of a few rows): the block's own row paths serve it.
  if (!image.IsTiled()) {
    if (auto* floats = dynamic_cast<ZcTypedImage<ZcRgbaFloats>*>(&image))
      return ReadRows(stream, *floats, header, words, &ReadCineonRowRgbaFloats);
    if (auto* bytes = dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(&image))
      return ReadRows(stream, *bytes, header, words, &ReadCineonRowRgba32);
    if (auto* wide = dynamic_cast<ZcTypedImage<ZcRgb48Pixel>*>(&image))
      return ReadRows(stream, *wide, header, words, &ReadCineonRowRgb48);
  }
  return ReadRows(stream, image, header, words, &ReadCineonRowGeneric);
}

}  // namespace

CodecFileTypes ZcCodecCineon::GetFileTypes(bool forSave) const {
  CodecFileTypes rows{CodecFileType{ZcString("Kodak Cineon"), ZcString("cin"), kTypeCode, kCineonFileCode}};
  if (!forSave) rows.push_back(CodecFileType{ZcString("DPX"), ZcString("dpx"), kTypeCode, kDpxFileCode});
  return rows;
}

bool ZcCodecCineon::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kCineonIdentifyBytes);
  if (head == nullptr) return false;
  const bool known = StartsWith(head, "SDPX") || StartsWith(head, "XPDS") || StartsWith(head, "\x80\x2A\x5F\xD7") ||
                     StartsWith(head, "\xD7\x5F\x2A\x80");
  if (!known) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecCineon::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecCineon::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                         ZcProgressMgr* /*progress*/) {
  // The tables make the record large; it lives for this call only.
  auto header = std::make_unique<CineonHeader>();
  if (ReadCineonHeader(stream, *header, info) != CineonHeaderResult::kRead) return false;
  const ZcString undecoded = CineonUndecodedReason(*header);
  if (!undecoded.IsEmpty()) {
    ShowMessage(undecoded, stream.PathRef(), kMessageAlert, 0);
    return false;
  }

  const uint32_t pixelType = info ? info->pixelType : ZcStreamingInfo::kDefaultPixelType;
  const bool tiled = ImageTiledFlag(info);
  const ZcImageClassChoice choice = ChooseImageClass(0, pixelType, tiled, 0, nullptr);
  if (!ImageSizeAllowed(header->width, header->height, choice.bitsPerPixel)) return false;
  // A header that asks for far more rows than its file holds is refused
  // before anything is allocated.
  const int64_t wordsPerRow = CineonWordsPerRow(*header);
  const int64_t stored = int64_t{stream.GetSize()} - header->dataOffset;
  if (!ImageDataWithinFile(ZcSizeProduct(wordsPerRow, header->height, 4), stored, kUncompressedRatio,
                           PictureBytes(header->width, header->height, choice.bitsPerPixel)) ||
      !PixelDataInFile(stream, header->dataOffset)) {
    return false;
  }
  const int64_t bufferBytes = ZcSizeProduct(wordsPerRow + 8, 4);
  if (!ZcCheckAllocation(bufferBytes, kZcUnknownInput, ZcAllocationKind::kMemory)) return false;

  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(
      CreateImageOfType(header->width, header->height, 0, pixelType, tiled, 0, nullptr));
  if (!image) return false;

  BuildCineonReaderTables(*header);
  header->wordsPerRow = static_cast<int32_t>(wordsPerRow);
  header->nextRow = -1;

  // The frame may come from a decrypted file: its words are wiped when the
  // buffer goes.
  std::vector<uint8_t, ZcSecureAllocator<uint8_t>> words(static_cast<size_t>(bufferBytes));
  const bool whole = ReadAllRows(stream, *image, *header, words.data());

  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  SetStillFrameResults(info, width, height);
  result = image;
  return whole;
}

bool ZcCodecCineon::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                          ZcProgressMgr* /*progress*/) {
  ZcImage* image = AsImage(object);
  ZcAssert(image != nullptr, "image != nil");
  if (image == nullptr) return false;
  return WriteCineonImage(stream, *image);
}

bool ZcCodecCineon::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecCineon"), &ZcCodecCineon::CreateDefault);
  return false;
}

bool ZcCodecCineon::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecCineon>(starting); }

void ZcCodecCineonUnitStartup() { StartImageCodecUnit<ZcCodecCineon>(); }
