#include "codecs/common/ZcCodecBmp.h"

#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"

namespace {

constexpr uint32_t kIdentifyBytes = 40;

}  // namespace

CodecFileTypes ZcCodecBmp::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("Windows Bitmap"), ZcString("bmp"), kTypeCode, kFileCode}};
}

bool ZcCodecBmp::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kIdentifyBytes);
  if (head == nullptr || head[0] != 'B' || head[1] != 'M') return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecBmp::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecBmp::Read(ZcStream& /*stream*/, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                      ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecBmp::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecBmp::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecBmp"), &ZcCodecBmp::CreateDefault);
  return false;
}

bool ZcCodecBmp::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecBmp>(starting); }

void ZcCodecBmpUnitStartup() { StartImageCodecUnit<ZcCodecBmp>(); }
