#include "foundation/ZcSerialField.h"

#include "foundation/ZcDebug.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"

ZcSerialField::ZcSerialField(const ZcString& name, ZcInlineSerialization* owner) : m_Name(name) {
  // Only the pointer is kept, so registering before the derived part exists
  // is safe; the list is not consulted until the owner is complete.
  if (owner) owner->AddField(this);
}

void ZcSerialField::Read(ZcParser& parser, const ZcString& /*token*/) {
  if (ZcStream* stream = parser.Stream()) ReadBlock(*stream);
}

void ZcSerialField::ReadBlock(ZcStream& /*stream*/) { ZcAssert(false, "Trying to read a field as a list"); }

ZcSerialField& ZcSerialField::Assign(const ZcSerialField& other) {
  m_Name = other.m_Name;
  m_AlwaysWrite = other.m_AlwaysWrite;
  m_EventField = other.m_EventField;
  return *this;
}
