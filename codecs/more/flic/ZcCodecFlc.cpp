/*
 * Presents the FLIC codec to the codec list: registered at startup, it recognises streams by their
 * magic and is cloned together with its stored header.
 */
#include "codecs/more/flic/ZcCodecFlc.h"

#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcStream.h"

ZcCodec* ZcCodecFlc::CreateInstance() const {
  auto* copy = new ZcCodecFlc();
  copy->m_Header = m_Header;
  return copy;
}

CodecFileTypes ZcCodecFlc::GetFileTypes(bool forSave) const {
  // Empty although Write is implemented, so no save type is offered.
  if (forSave) return {};
  return {CodecFileType{ZcString("Autodesk Animator"), ZcString("flc"), kTypeCode, kFlcFileCode},
          CodecFileType{ZcString("Autodesk Animator"), ZcString("fli"), kTypeCode, kFliFileCode}};
}

bool ZcCodecFlc::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(40);
  // The magic is little-endian: 0xAF12 lies as 0x12 at byte 4, then 0xAF. A null peek counts as no
  // match.
  if (head == nullptr || head[5] != 0xAF || (head[4] != 0x12 && head[4] != 0x11)) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecFlc::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecFlc::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecFlc"), &ZcCodecFlc::CreateDefault);
  // False comes back whether or not the creator was added, so it signals no failure.
  return false;
}

bool ZcCodecFlc::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecFlc>(starting); }

void ZcCodecFlcUnitStartup() { StartImageCodecUnit<ZcCodecFlc>(); }
