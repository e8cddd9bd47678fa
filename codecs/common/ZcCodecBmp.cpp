/*
 * Recognises, reads and writes Windows bitmaps, leaving the pixel work to ReadBmpImage and
 * WriteBmpImage. Identify only peeks at the signature, while Read passes on even a partial image
 * and fills in the info only for a complete one. No call leaves state in the codec for the next.
 */
#include "codecs/common/ZcCodecBmp.h"

#include "codecs/common/BmpFile.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

namespace {

constexpr uint32_t kIdentifyBytes = 40;

}  // namespace

CodecFileTypes ZcCodecBmp::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("Windows Bitmap"), ZcString("bmp"), kTypeCode, kFileCode}};
}

bool ZcCodecBmp::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kIdentifyBytes);
  // The null test comes first because the bytes are read through the pointer; on refusal both
  // outputs stay untouched.
  if (head == nullptr || head[0] != 'B' || head[1] != 'M') return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecBmp::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecBmp::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  // Cleared first, so a failed read cannot leave the caller's earlier object looking like its
  // result.
  result = nullptr;
  bool complete = false;
  ZcPtr<ZcImage> image = ReadBmpImage(stream, ImageTiledFlag(info), &complete);
  if (!image) return false;
  // A cut file still shows the rows it held.
  result = image;
  // False can therefore come with a non-null result; info is then left without the size.
  if (!complete) return false;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  SetStillFrameResults(info, width, height);
  return true;
}

bool ZcCodecBmp::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  ZcImage* image = AsImage(object);
  ZcAssert(image != nullptr, "image != nil");
  // Keeps a null from being dereferenced below even if the assertion returns.
  if (image == nullptr) return false;
  return WriteBmpImage(stream, *image);
}

bool ZcCodecBmp::RegisterCreator(bool starting) {
  // The registry receives the function, so no codec is constructed here.
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecBmp"), &ZcCodecBmp::CreateDefault);
  return false;
}

bool ZcCodecBmp::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecBmp>(starting); }

void ZcCodecBmpUnitStartup() { StartImageCodecUnit<ZcCodecBmp>(); }
