/*
 * Recognises .txt files by a two-byte mark and inherits reading, writing and class matching from
 * the plain text codec, while its startup function also adds the registration hooks of four stored
 * classes.
 */
#include "codecs/more/ZcCodecUnicodeText.h"

#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/TextFileSupport.h"
#include "codecs/more/ZcTextClass.h"
#include "codecs/more/ZcTimeCode.h"
#include "codecs/more/ZcTrackSpec.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcHookList.h"

namespace {

constexpr uint8_t kLittleEndianMark[2] = {0xFF, 0xFE};

}  // namespace

bool ZcCodecUnicodeText::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = PeekTextFileHead(stream, ".txt");
  // The order of the bytes matters: FE FF, the big-endian mark, is turned away, while a UTF-32
  // little-endian file, FF FE 00 00, passes.
  if (head == nullptr || head[0] != kLittleEndianMark[0] || head[1] != kLittleEndianMark[1]) return false;
  className = TextClassName();
  fileCode = kReportedCode;
  return true;
}

bool ZcCodecUnicodeText::RegisterCreator(bool starting) {
  // This is the class's own CreateDefault, which hides the inherited one; the base version would
  // create a plain ZcCodecText under this name.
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
