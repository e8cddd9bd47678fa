#include "foundation/ZcSerialPtr.h"

#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamable.h"

namespace {

bool IsObjectNumber(int32_t number) { return number >= 0 && number <= ZcParser::kMaxObjectIndex; }

// Old files name the string preference by its former class name.
void SubstituteFilePath(ZcString& className) {
  if (className.EqualsText("ZcFilePath")) className.SetText("ZcStringPref");
}

}  // namespace

ZcStreamable* ReadObjectEntry(ZcStream& stream, bool substituteFilePath, int32_t* recordedIndex) {
  if (recordedIndex) *recordedIndex = -1;
  ZcParser* parser = stream.GetParser();
  if (!parser || stream.HasError()) return nullptr;
  ZcString value;
  ZcString name;
  // '{' when a brace ended the token: the body's block has begun already.
  const bool braceTaken = parser->ReadRecordHead(value, name) == '{';

  ZcString className = value;
  int32_t number = -1;
  if (!name.IsEmpty()) {
    className = name;
    parser->ParseInt32(number, value);
    if (!IsObjectNumber(number)) number = -1;
  }
  if (number >= 0) {
    if (ZcStreamable* known = parser->ObjectAtIndex(number)) {
      // A back-reference has no body; one typed after it anyway is passed over.
      if (braceTaken) parser->SkipBlock(true);
      if (parser->IsReadingBody(known)) {
        // The object would hold itself: a cycle no writer makes.
        ZcString report("Object refers to itself: ");
        report.Append(className);
        LogMessage(report, true, false);
        return nullptr;
      }
      known->AddRef();
      return known;
    }
  }
  if (className.IsEmpty()) {
    if (braceTaken) parser->SkipBlock(true);
    return nullptr;
  }
  if (substituteFilePath) SubstituteFilePath(className);

  const ZcClassCreator creator = GetClassRegistry().Find(className);
  ZcStreamable* object = creator ? creator() : nullptr;
  if (!object) {
    parser->SkipBlock(braceTaken);
    return nullptr;
  }
  if (braceTaken && !parser->UnreadOpenBrace()) {
    // The body's brace cannot be given back to its reader: pass the body over.
    parser->SkipBlock(true);
    object->Release();
    return nullptr;
  }
  // Recorded before its body is read, so back-references inside resolve.
  if (number >= 0) {
    parser->SetObjectAtIndex(object, number);
    if (recordedIndex) *recordedIndex = number;
  }
  if (!parser->ReadObjectBody(object)) {
    object->Release();
    return nullptr;
  }
  return object;
}

void DiscardObjectEntry(ZcStream& stream, ZcStreamable* object, int32_t recordedIndex) {
  ZcParser* parser = stream.GetParser();
  if (parser && recordedIndex >= 0 && parser->ObjectAtIndex(recordedIndex) == object) {
    parser->SetObjectAtIndex(nullptr, recordedIndex);
  }
  object->Release();
}

void WriteObjectRecord(ZcStream& stream, ZcStreamable& object) {
  ZcParser* parser = stream.GetParser();
  if (!parser) return;
  if (parser->IsWritingBody(&object)) {
    // The object holds itself, so no record of it can end: the body writer
    // refuses it (the stream's error set) before any record is written.
    parser->WriteObjectBody(&object);
    return;
  }
  const bool written = parser->HasObject(&object);
  const int32_t number = parser->IndexOfObject(&object);
  const ZcString className = object.GetClassName();
  if (parser->ObjectIndexMode()) {
    parser->WriteRecordHead(className, number);
    if (!written) parser->WriteObjectBody(&object);
    return;
  }
  parser->WriteRecordHead(className, -1);
  parser->WriteObjectBody(&object);
}
