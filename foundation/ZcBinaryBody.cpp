/*
 * Matches each entry of a braced binary body to a field and lets that field read its own payload.
 * ReadBinaryBody builds one short-lived reader per body; Read checks the opener and loops over
 * ReadEntry, which peeks at what comes next and asks TaggedField, ListField or BlockField for the
 * owner. The lookups share m_Next, which Took moves and ListField starts from. The parser belongs
 * to the stream the fields read, so whatever it consumes decides where a field's ReadBinary
 * begins.
 */
#include "foundation/ZcBinaryBody.h"

#include <cstdint>

#include "foundation/ZcDebug.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcSerialField.h"
#include "foundation/ZcStream.h"

namespace {

constexpr char kBodyOpener = '{';
constexpr char kBodyCloser = '}';
constexpr char kListOpener = '(';

class BinaryBodyReader {
 public:
  BinaryBodyReader(ZcStream& stream, ZcParser& parser, const std::vector<ZcSerialField*>& fields,
                   const std::vector<ZcFormerFieldName>& formerNames)
      : m_Stream(stream), m_Parser(parser), m_Fields(fields), m_FormerNames(formerNames) {
    // m_Tags runs parallel to the field table: m_Tags[i] is the hash of the name of m_Fields[i].
    // The table must not change while the reader lives.
    m_Tags.reserve(fields.size());
    for (const ZcSerialField* field : fields) m_Tags.push_back(HashTagName(field->GetName().Text()));
  }

  void Read() {
    if (!m_Stream.IsRandomAccess()) {
      Unreadable();
      return;
    }
    char opener = '\0';
    if (!m_Parser.PeekRaw(&opener, 1)) return;
    if (opener != kBodyOpener) {
      Unreadable();
      return;
    }
    m_Parser.ReadMarker(kBodyOpener);
    // The bound ends the loop even if a field consumes nothing and so leaves the same entry ahead.
    // The error test comes first, so a failed field read stops the body before another entry is
    // interpreted.
    for (int32_t count = 0; count < ZcInlineSerialization::kMaxEntries; ++count) {
      if (m_Stream.HasError() || !ReadEntry()) return;
    }
  }

 private:
  // One entry, or the body's closer (false then, and when reading cannot go on).
  bool ReadEntry() {
    uint32_t tag = 0;
    // A tag counts only when a tagged field owns it. Otherwise nothing has been consumed, and the
    // same bytes are judged again as closer, list or name.
    if (m_Parser.PeekTag(tag)) {
      if (ZcSerialField* field = TaggedField(tag)) {
        m_Parser.ReadUInt32(nullptr);
        field->ReadBinary(m_Stream);
        return true;
      }
    }
    char next = '\0';
    if (!m_Parser.PeekRaw(&next, 1)) {
      ZcAssert(false, "Read past end of file, probably unclosed bracket");
      return false;
    }
    if (next == kBodyCloser) {
      m_Parser.ReadMarker(kBodyCloser);
      return false;
    }
    ZcSerialField* field = nullptr;
    // The '(' stays unread for the field, whereas a block's name is consumed here and its field
    // starts after it.
    if (next == kListOpener) {
      field = ListField();
    } else {
      ZcString name;
      m_Parser.ReadString(name, nullptr);
      field = BlockField(name);
    }
    if (!field) {
      Unreadable();
      return false;
    }
    field->ReadBinary(m_Stream);
    return true;
  }

  static bool IsKind(const ZcSerialField* field, ZcBinaryEntry::Kind kind) {
    return field->BinaryEntry().kind == kind;
  }

  ZcSerialField* TaggedField(uint32_t tag) {
    // Current names are tried before former ones, so a former name cannot take an entry from a
    // field that bears that name now.
    for (size_t i = 0; i < m_Fields.size(); ++i) {
      if (m_Tags[i] == tag && IsKind(m_Fields[i], ZcBinaryEntry::kTagged)) return Took(i);
    }
    for (const ZcFormerFieldName& former : m_FormerNames) {
      if (HashTagName(former.stored.Text()) == tag && IsKind(former.field, ZcBinaryEntry::kTagged))
        return Took(IndexOf(former.field));
    }
    return nullptr;
  }

  ZcSerialField* BlockField(const ZcString& name) {
    for (size_t i = 0; i < m_Fields.size(); ++i) {
      if (m_Fields[i]->GetName().Equals(name) && IsKind(m_Fields[i], ZcBinaryEntry::kNamedBlock)) return Took(i);
    }
    for (const ZcFormerFieldName& former : m_FormerNames) {
      if (former.stored.Equals(name) && IsKind(former.field, ZcBinaryEntry::kNamedBlock))
        return Took(IndexOf(former.field));
    }
    return nullptr;
  }

  // The writer puts the fields in member order: a list belongs to a field
  // after the one read last.
  ZcSerialField* ListField() {
    // With list fields of one shape at 1 and 4, taking field 2 sets m_Next to 3, so the next such
    // list goes to 4.
    for (size_t i = m_Next; i < m_Fields.size(); ++i) {
      const ZcBinaryEntry form = m_Fields[i]->BinaryEntry();
      if (form.kind == ZcBinaryEntry::kList && m_Parser.ListAhead(form.itemBytes, form.itemCount)) return Took(i);
    }
    return nullptr;
  }

  size_t IndexOf(const ZcSerialField* field) const {
    for (size_t i = 0; i < m_Fields.size(); ++i) {
      if (m_Fields[i] == field) return i;
    }
    // The table size stands for "not found"; Took turns it into null.
    return m_Fields.size();
  }

  // The field at `index` reads the entry; later lists belong after it.
  ZcSerialField* Took(size_t index) {
    if (index >= m_Fields.size()) return nullptr;
    // Assigned, not raised to a maximum: a named entry for field 0 after field 4 sets this back to
    // 1.
    m_Next = index + 1;
    return m_Fields[index];
  }

  void Unreadable() {
    ZcAssert(false, "Unreadable entry in binary object stream");
    m_Stream.SetError();
  }

  ZcStream& m_Stream;
  ZcParser& m_Parser;
  const std::vector<ZcSerialField*>& m_Fields;
  const std::vector<ZcFormerFieldName>& m_FormerNames;
  std::vector<uint32_t> m_Tags;
  size_t m_Next = 0;
};

}  // namespace

void ReadBinaryBody(ZcStream& stream, const std::vector<ZcSerialField*>& fields,
                    const std::vector<ZcFormerFieldName>& formerNames) {
  ZcParser* parser = stream.GetParser();
  if (!parser || stream.HasError()) return;
  BinaryBodyReader(stream, *parser, fields, formerNames).Read();
}
