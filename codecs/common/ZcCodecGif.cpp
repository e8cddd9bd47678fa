#include "codecs/common/ZcCodecGif.h"

#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"

namespace {

constexpr int32_t kSignatureOffsets[] = {0, 128, 2780};
// Bytes peeked beyond an offset: the signature, version and screen header.
constexpr uint32_t kPeekPastOffset = 64;

}  // namespace

bool GifFindSignature(ZcStream& stream, int32_t& offset) {
  for (const int32_t candidate : kSignatureOffsets) {
    const uint8_t* head = stream.Peek(static_cast<uint32_t>(candidate) + kPeekPastOffset);
    if (head == nullptr) return false;
    const uint8_t* p = head + candidate;
    if (p[0] == 'G' && p[1] == 'I' && p[2] == 'F') {
      offset = candidate;
      return true;
    }
  }
  return false;
}

CodecFileTypes ZcCodecGif::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("GIF"), ZcString("gif"), kTypeCode, kFileCode}};
}

bool ZcCodecGif::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  int32_t offset = 0;
  if (!GifFindSignature(stream, offset)) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecGif::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecGif::Read(ZcStream& /*stream*/, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                      ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecGif::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecGif::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecGif"), &ZcCodecGif::CreateDefault);
  return false;
}

bool ZcCodecGif::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecGif>(starting); }

void ZcCodecGifUnitStartup() { StartImageCodecUnit<ZcCodecGif>(); }
