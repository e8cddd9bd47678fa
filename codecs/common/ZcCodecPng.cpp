/*
 * Adapts the PNG reader and writer to the codec interface. Identify peeks at the head of the
 * stream, Read turns the stream into an image and then describes it in the streaming info, and
 * Write passes an image and the progress manager on. The class adds no fields, so one call leaves
 * nothing in it for the next.
 */
#include "codecs/common/ZcCodecPng.h"

#include <png.h>

#include "codecs/common/PngReader.h"
#include "codecs/common/PngWriter.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

namespace {

constexpr uint32_t kPngIdentifyBytes = 40;
constexpr size_t kSignatureBytesCompared = 4;

}  // namespace

CodecFileTypes ZcCodecPng::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("Portable Network Graphics"), ZcString("png"), kTypeCode, kFileCode}};
}

bool ZcCodecPng::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kPngIdentifyBytes);
  // The null test has to come first, as png_sig_cmp reads through the pointer; it answers 0 for a
  // match. On a refusal both output arguments keep their old values.
  if (head == nullptr || png_sig_cmp(head, 0, kSignatureBytesCompared) != 0) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecPng::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecPng::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  bool complete = false;
  ZcPtr<ZcImage> image = ReadPngImage(stream, ImageTiledFlag(info), complete);
  if (!image) return false;
  // A damaged file still shows what it held before the damage.
  result = image;
  // A partial image has already gone to the caller here, yet info keeps its old contents: frame
  // results are set for whole files only.
  if (!complete) return false;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  SetStillFrameResults(info, width, height);
  return true;
}

bool ZcCodecPng::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* progress) {
  ZcImage* image = AsImage(object);
  ZcAssert(image != nullptr, "image != nil");
  if (image == nullptr) return false;
  return WritePngImage(stream, *image, progress);
}

bool ZcCodecPng::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecPng"), &ZcCodecPng::CreateDefault);
  return false;
}

bool ZcCodecPng::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecPng>(starting); }

void ZcCodecPngUnitStartup() { StartImageCodecUnit<ZcCodecPng>(); }
