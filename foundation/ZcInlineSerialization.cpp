#include "foundation/ZcInlineSerialization.h"

#include <utility>
#include <vector>

#include "foundation/ZcBinaryBody.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcEventField.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"

namespace {

// Old preference files name the value of a string preference "Path".
struct EntryNameSubstitution {
  const char* className;
  const char* stored;
  const char* readAs;
};
constexpr EntryNameSubstitution kEntryNameSubstitutions[] = {
    {"ZcStringPref", "Path", "Val"},
};

// The fields of `object` that its class's older files named otherwise.
std::vector<ZcFormerFieldName> FormerFieldNames(const ZcInlineSerialization& object) {
  std::vector<ZcFormerFieldName> former;
  const ZcString className = object.ClassName();
  for (const EntryNameSubstitution& entry : kEntryNameSubstitutions) {
    if (!className.EqualsText(entry.className)) continue;
    if (ZcSerialField* field = object.FindField(ZcString(entry.readAs)))
      former.push_back(ZcFormerFieldName{ZcString(entry.stored), field});
  }
  return former;
}

void SubstituteEntryName(const ZcString& className, ZcString& name) {
  for (const EntryNameSubstitution& entry : kEntryNameSubstitutions) {
    if (name.EqualsText(entry.stored) && className.EqualsText(entry.className)) {
      name.SetText(entry.readAs);
      return;
    }
  }
}

bool HasBlank(const ZcString& name) { return name.FindChar(' ') >= 0; }

// Holds a reference to an object for the length of a walk that calls out,
// so a handler that releases the object's last other reference cannot free
// it under the walk.
class WalkGuard {
 public:
  explicit WalkGuard(ZcReferenceCounted& object) : m_Object(object) { m_Object.AddRef(); }
  ~WalkGuard() { m_Object.Release(); }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
  // Nobody but the walk holds the object any more.
  bool Abandoned() const { return m_Object.RefCount() <= 1; }

 private:
  ZcReferenceCounted& m_Object;
};

}  // namespace

ZcString ZcInlineSerialization::ClassName() const { return ZcString("ZcInlineSerialization"); }

ZcSerialField* ZcInlineSerialization::AddField(ZcSerialField* field) {
  ZcCheck(field != nullptr);
  if (!field) return nullptr;
  // A blank would split the entry when it is read back.
  ZcCheck(!HasBlank(field->GetName()));
  m_Fields.Append(field);
  return field;
}

ZcSerialField* ZcInlineSerialization::FindField(const ZcString& name) const {
  for (ZcSerialField* field : m_Fields) {
    if (field->GetName().Equals(name)) return field;
  }
  return nullptr;
}

ZcEventField* ZcInlineSerialization::AsEventField(ZcSerialField* field) {
  return dynamic_cast<ZcEventField*>(field);
}

// --- Writing ------------------------------------------------------------------

bool ZcInlineSerialization::IsCompact() const {
  int32_t changed = 0;
  for (const ZcSerialField* field : m_Fields) {
    if (field->IsDefault()) continue;
    if (!field->IsInline()) return false;
    if (++changed > kMaxCompactFields) return false;
  }
  return true;
}

void ZcInlineSerialization::Write(ZcStream& stream) {
  const bool compact = IsCompact();
  if (!compact) stream.NewLine();
  stream.OpenBlock(nullptr, '{');
  stream.Indent(1);
  bool freshLine = false;
  if (!compact) {
    stream.NewLine();
    freshLine = true;
  }

  int32_t counter = 0;
  bool previousInline = true;
  for (ZcSerialField* field : m_Fields) {
    const bool atDefault = field->IsDefault();
    // A field at its default with always-write set counts for the line
    // breaks; whether it writes is its own IsDefault's business.
    if (!atDefault || field->AlwaysWrite()) {
      ++counter;
      const bool breakLine = counter > kEntriesPerLine || !field->IsInline() || !previousInline;
      if (breakLine && !freshLine) {
        counter = 0;
        stream.NewLine();
      }
    }
    if (atDefault) continue;
    field->Write(stream);
    freshLine = false;
    stream.Flush();
    previousInline = field->IsInline();
  }

  stream.Indent(-1);
  if (compact) {
    stream.Space();
  } else {
    stream.NewLine();
  }
  stream.CloseBlock('}');
}

// --- Reading ------------------------------------------------------------------

void ZcInlineSerialization::Read(ZcStream& stream) {
  if (stream.GetVersion() < 1.0f) return;
  const ZcParser* parser = stream.GetParser();
  if (parser && !parser->IsTextForm()) {
    ReadBinaryBody(stream, m_Fields.Items(), FormerFieldNames(*this));
    DoPostRead();
    return;
  }
  stream.ReadOpenBlock(nullptr);
  int32_t count = 0;
  while (!stream.ReadCloseBlock() && count < kMaxEntries) {
    if (stream.AtEnd()) {
      ZcAssert(false, "Read past end of file, probably unclosed bracket");
      count = kMaxEntries;  // this pass is the last
    }
    if (!ReadEntry(stream)) break;
    ++count;
  }
  DoPostRead();
}

bool ZcInlineSerialization::ReadEntry(ZcStream& stream) {
  ZcParser* parser = stream.GetParser();
  if (!parser || stream.HasError()) return false;
  ZcString value;
  ZcString name;
  const char ender = stream.ReadNamedValue(value, &name);
  if (ender == '{') {
    // A block where an entry should be, or straight after a word: no field
    // takes it here (block fields are read after their bare name and a
    // separator), so it is passed over whole and the body goes on.
    parser->SkipBlock(true);
    return true;
  }
  // An empty entry is a stray separator, or the '}' that closed the body
  // (the loop's next close test sees that).
  if (value.IsEmpty() && name.IsEmpty()) return true;
  // A bare word names a field whose value follows as a block.
  if (name.IsEmpty()) std::swap(name, value);
  SubstituteEntryName(ClassName(), name);
  if (ZcSerialField* field = FindField(name)) field->Read(*parser, value);
  return true;
}

// --- Defaults and events --------------------------------------------------------

bool ZcInlineSerialization::IsAllDefault() const {
  for (const ZcSerialField* field : m_Fields) {
    if (!field->IsDefault()) return false;
  }
  return true;
}

void ZcInlineSerialization::ConnectEvents() {
  m_EventsConnected = true;
  for (ZcSerialField* field : m_Fields) {
    ZcCheck(field != nullptr);
    if (ZcEventField* event = AsEventField(field)) event->Subscribe();
  }
}

void ZcInlineSerialization::EnableEvents() {
  if (!m_EventsConnected) ConnectEvents();
}

void ZcInlineSerialization::DisableEvents() {
  if (m_EventsConnected) DisconnectEvents();
}

void ZcInlineSerialization::DisconnectEvents() {
  m_EventsConnected = false;
  for (ZcSerialField* field : m_Fields) {
    if (ZcEventField* event = AsEventField(field)) event->Unsubscribe();
  }
}

void ZcInlineSerialization::ResetAll() {
  for (ZcSerialField* field : m_Fields) {
    if (ZcEventField* event = AsEventField(field)) event->ResetToDefault();
  }
  SendAll();
}

void ZcInlineSerialization::SendAll() {
  if (!IsAlive()) return;
  WalkGuard guard(*this);
  // Handlers may change anything: the count is read anew before each step.
  for (uint32_t i = 0; i < m_Fields.Count(); ++i) {
    if (guard.Abandoned()) return;
    if (ZcEventField* event = AsEventField(m_Fields[i])) event->SendValue();
  }
}
