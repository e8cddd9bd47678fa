#include "foundation/ZcSerialObjects.h"

void WriteObjectList(ZcStream& stream, const ZcString& name, const std::vector<ZcInlineSerialization*>& elements,
                     bool omitDefaults) {
  if (elements.empty()) return;
  stream.WriteString(name, nullptr, true);
  stream.NewLine();
  stream.OpenBlock(nullptr, '{');
  stream.Indent(1);
  for (ZcInlineSerialization* element : elements) {
    if (!element) continue;
    if (omitDefaults && element->IsAllDefault()) continue;
    stream.NewLine();
    WriteObjectRecord(stream, *element);
  }
  stream.Indent(-1);
  stream.NewLine();
  stream.CloseBlock('}');
}
