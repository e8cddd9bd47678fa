#include "codecs/common/ZcCodecPng.h"

#include <png.h>

#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"

namespace {

constexpr uint32_t kIdentifyBytes = 40;
constexpr size_t kSignatureBytesCompared = 4;

}  // namespace

CodecFileTypes ZcCodecPng::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("Portable Network Graphics"), ZcString("png"), kTypeCode, kFileCode}};
}

bool ZcCodecPng::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kIdentifyBytes);
  if (head == nullptr || png_sig_cmp(head, 0, kSignatureBytesCompared) != 0) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecPng::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecPng::Read(ZcStream& /*stream*/, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                      ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecPng::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecPng::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecPng"), &ZcCodecPng::CreateDefault);
  return false;
}

bool ZcCodecPng::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecPng>(starting); }

void ZcCodecPngUnitStartup() { StartImageCodecUnit<ZcCodecPng>(); }
