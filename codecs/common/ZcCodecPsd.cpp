#include "codecs/common/ZcCodecPsd.h"

#include <cstring>

#include "codecs/common/PsdDocumentReading.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

namespace {

constexpr uint32_t kIdentifyBytes = 40;

}  // namespace

CodecFileTypes ZcCodecPsd::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Photoshop Document"), ZcString("psd"), kTypeCode, kFileCode}};
}

bool ZcCodecPsd::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kIdentifyBytes);
  if (head == nullptr || std::memcmp(head, "8BPS", 4) != 0) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecPsd::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecPsd::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* /*progress*/) {
  ZcPsdHeader header;
  ZcPtr<ZcImage> composite = ReadPsdDocument(stream, ImageTiledFlag(info), header);
  if (!composite) return false;
  const ZcPoint size = composite->GetSizePoint();
  SetStillFrameResults(info, size.x, size.y);
  result = MakePsdImageList(header, *composite);
  return true;
}

bool ZcCodecPsd::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecPsd::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecPsd"), &ZcCodecPsd::CreateDefault);
  return false;
}

bool ZcCodecPsd::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecPsd>(starting); }

void ZcCodecPsdUnitStartup() { StartImageCodecUnit<ZcCodecPsd>(); }
