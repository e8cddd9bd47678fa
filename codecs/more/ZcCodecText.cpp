/*
 * Saves the text of a ZcTextClass object byte for byte, and claims text files for opening without
 * reading them. Identify names the class and code of such a file, AcceptsClass matches that same
 * class name, and Read fails for every stream. The registration functions make the codec known to
 * the program at startup.
 */
#include "codecs/more/ZcCodecText.h"

#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/TextFileSupport.h"
#include "codecs/more/ZcTextClass.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"

namespace {

void ShowTextSaveStop(const char* text) { ShowMessage(ZcString(text), ZcString(), kMessageStop, 0); }

}  // namespace

CodecFileTypes ZcCodecText::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("Text file"), ZcString("txt"), kTypeCode, kFileCode}};
}

bool ZcCodecText::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = PeekTextFileHead(stream, ".txt");
  // The outputs are set only after both tests pass, so a rejected file leaves className and
  // fileCode as the caller had them.
  if (head == nullptr || !StartsWithTwoTextChars(head)) return false;
  className = TextClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecText::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  // Both directions are filled in before the class is compared, so they are set for a foreign
  // class too; the return value alone tells whether the class fits. Either pointer may be null.
  if (canOpen) *canOpen = true;
  if (canSave) *canSave = false;
  return className == TextClassName();
}

bool ZcCodecText::Read(ZcStream& stream, ZcPtr<ZcStreamable>& /*result*/, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  stream.SetLittleEndian(true);
  return false;
}

bool ZcCodecText::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                        ZcProgressMgr* /*progress*/) {
  // A null object and an object of another class both give null here and share one message.
  const auto* text = dynamic_cast<const ZcTextClass*>(object);
  if (text == nullptr) {
    ShowTextSaveStop("Could not get text to save.");
    return false;
  }
  // An empty text counts as saved, and the stream is not touched.
  if (text->IsEmpty()) return true;
  stream.WriteBytes(reinterpret_cast<const uint8_t*>(text->Std().data()), static_cast<uint32_t>(text->Size()));
  // The count alone does not tell: a stream that holds bytes back reports a
  // refused write only when it flushes, which HasError does first.
  if (stream.HasError()) {
    ShowTextSaveStop("Write error saving text.");
    return false;
  }
  return true;
}

bool ZcCodecText::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecText"), &ZcCodecText::CreateDefault);
  return false;
}

bool ZcCodecText::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecText>(starting); }

void ZcCodecTextUnitStartup() { StartImageCodecUnit<ZcCodecText>(); }
