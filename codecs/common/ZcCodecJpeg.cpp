#include "codecs/common/ZcCodecJpeg.h"

#include <cstring>

#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"

namespace {

constexpr int32_t kSignatureOffsets[] = {0, 128, 171, 2780};
// Bytes peeked beyond an offset: the start marker and the JFIF identifier.
constexpr uint32_t kPeekPastOffset = 10;

bool StartsImage(const uint8_t* p) { return p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

bool IsJfif(const uint8_t* p) { return std::memcmp(p, "JFIF", 4) == 0; }

bool HoldsJpegAt(const uint8_t* p) {
  if (StartsImage(p) && IsJfif(p + 6)) return true;
  if (IsJfif(p + 4)) return true;
  return StartsImage(p) && (p[3] & 0xE0) == 0xE0;
}

}  // namespace

bool JpegFindSignature(ZcStream& stream, int32_t& offset) {
  for (const int32_t candidate : kSignatureOffsets) {
    const uint8_t* head = stream.Peek(static_cast<uint32_t>(candidate) + kPeekPastOffset);
    if (head == nullptr) return false;
    if (HoldsJpegAt(head + candidate)) {
      offset = candidate;
      return true;
    }
  }
  return false;
}

ZcCodec* ZcCodecJpeg::CreateInstance() const {
  ZcCodecJpeg* codec = new ZcCodecJpeg();
  codec->quality = quality;
  return codec;
}

CodecFileTypes ZcCodecJpeg::GetFileTypes(bool forSave) const {
  const ZcString name("JPEG");
  CodecFileTypes rows = {CodecFileType{name, ZcString("jpg"), kTypeCode, kFileCode}};
  if (forSave) return rows;
  rows.push_back(CodecFileType{name, ZcString("jpeg"), kTypeCode, ZcFourCC("JPG ")});
  rows.push_back(CodecFileType{name, ZcString("jfif"), kTypeCode, ZcFourCC("JFIF")});
  rows.push_back(CodecFileType{name, ZcString("jpg"), kTypeCode, ZcFourCC("JPG ")});
  return rows;
}

bool ZcCodecJpeg::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  int32_t offset = 0;
  if (!JpegFindSignature(stream, offset)) return false;
  className = ImageClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecJpeg::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecJpeg::Read(ZcStream& /*stream*/, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecJpeg::Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                        ZcProgressMgr* /*progress*/) {
  return false;
}

bool ZcCodecJpeg::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecJpeg"), &ZcCodecJpeg::CreateDefault);
  return false;
}

bool ZcCodecJpeg::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecJpeg>(starting); }

void ZcCodecJpegUnitStartup() { StartImageCodecUnit<ZcCodecJpeg>(); }
