#include "codecs/more/ZcCodecText.h"

#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/TextFileSupport.h"
#include "codecs/more/ZcTextClass.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"

CodecFileType TextFileType() {
  return CodecFileType{ZcString("Text file"), ZcString("txt"), ZcCodecText::kTypeCode, ZcCodecText::kFileCode};
}

CodecFileTypes ZcCodecText::GetFileTypes(bool /*forSave*/) const { return {TextFileType()}; }

bool ZcCodecText::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = PeekTextFileHead(stream, ".txt");
  if (head == nullptr || !StartsWithTwoTextChars(head)) return false;
  className = TextClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecText::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsTextClass(className, canOpen, canSave);
}

bool ZcCodecText::Read(ZcStream& stream, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  return false;
}

bool ZcCodecText::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                        ZcProgressMgr* /*progress*/) {
  return WriteTextObject(stream, object);
}

bool ZcCodecText::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecText"), &ZcCodecText::CreateDefault);
  return false;
}

bool ZcCodecText::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecText>(starting); }

void ZcCodecTextUnitStartup() {
  TextClassName();
  StartImageCodecUnit<ZcCodecText>();
}
