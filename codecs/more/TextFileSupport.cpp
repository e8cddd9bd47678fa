#include "codecs/more/TextFileSupport.h"

#include "codecs/more/ZcTextClass.h"
#include "foundation/ZcCharClass.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcString.h"

namespace {

constexpr uint32_t kTextHeadBytes = 40;

void ShowTextStop(const char* text) { ShowMessage(ZcString(text), ZcString(), kMessageStop, 0); }

}  // namespace

const uint8_t* PeekTextFileHead(ZcStream& stream, const char* extension) {
  const uint8_t* head = stream.Peek(kTextHeadBytes);
  ZcString path;
  stream.GetPath(path);
  if (head == nullptr || !path.EndsWith(ZcString(extension), false)) return nullptr;
  return head;
}

bool StartsWithTwoTextChars(const uint8_t* head) {
  return IsTextChar(static_cast<char>(head[0])) && IsTextChar(static_cast<char>(head[1]));
}

bool AcceptsTextClass(const ZcString& className, bool* canOpen, bool* canSave) {
  if (canOpen) *canOpen = true;
  if (canSave) *canSave = false;
  return className == TextClassName();
}

bool WriteTextObject(ZcStream& stream, ZcStreamable* object) {
  const auto* text = dynamic_cast<const ZcTextClass*>(object);
  if (text == nullptr) {
    ShowTextStop("Could not get text to save.");
    return false;
  }
  if (text->IsEmpty()) return true;
  stream.WriteBytes(reinterpret_cast<const uint8_t*>(text->Std().data()), static_cast<uint32_t>(text->Size()));
  if (stream.HasError()) {
    ShowTextStop("Write error saving text.");
    return false;
  }
  return true;
}
