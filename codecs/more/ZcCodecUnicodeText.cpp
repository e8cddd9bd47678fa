#include "codecs/more/ZcCodecUnicodeText.h"

#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/TextFileSupport.h"
#include "codecs/more/ZcCodecText.h"
#include "codecs/more/ZcTextClass.h"
#include "codecs/more/ZcTimeCode.h"
#include "codecs/more/ZcTrackSpec.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStream.h"

namespace {

constexpr uint8_t kLittleEndianMark[2] = {0xFF, 0xFE};

}  // namespace

uint32_t ZcCodecUnicodeText::GetType() const { return ZcCodecText::kTypeCode; }

CodecFileTypes ZcCodecUnicodeText::GetFileTypes(bool /*forSave*/) const { return {TextFileType()}; }

bool ZcCodecUnicodeText::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = PeekTextFileHead(stream, ".txt");
  if (head == nullptr || head[0] != kLittleEndianMark[0] || head[1] != kLittleEndianMark[1]) return false;
  className = TextClassName();
  fileCode = kReportedCode;
  return true;
}

bool ZcCodecUnicodeText::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsTextClass(className, canOpen, canSave);
}

bool ZcCodecUnicodeText::Read(ZcStream& stream, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                              ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  return false;
}

bool ZcCodecUnicodeText::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                               ZcProgressMgr* /*progress*/) {
  return WriteTextObject(stream, object);
}

bool ZcCodecUnicodeText::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecUnicodeText"), &ZcCodecUnicodeText::CreateDefault);
  return false;
}

bool ZcCodecUnicodeText::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecUnicodeText>(starting); }

void ZcCodecUnicodeTextUnitStartup() {
  StartImageCodecUnit<ZcCodecUnicodeText>();
  AddClassRegistrationHook(&ZcTextClass::RegisterClass);
  AddClassRegistrationHook(&ZcTrackSpec::RegisterClass);
  AddClassRegistrationHook(&ZcVideoSpec::RegisterClass);
  AddClassRegistrationHook(&ZcTimeCode::RegisterClass);
}
