#include "ui/extra/data/ZcBezierPoint.h"

#include <cstdint>
#include <vector>

#include "foundation/ZcBinaryBody.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcStream.h"

namespace {

// Entries read from one block at most; the rest stays for the enclosing
// reader.
constexpr int32_t kMaxEntries = 99999;

// The point's entries as the serial fields that write them: nothing for an
// undefined point or a zero tag.
class PointFields {
 public:
  explicit PointFields(const ZcBezierPoint& point) {
    m_Anchor = point.anchor;
    m_Handle1 = point.handle1;
    m_Handle2 = point.handle2;
    m_Tag = point.tag;
  }
  void CopyTo(ZcBezierPoint& point) const {
    point.anchor = m_Anchor.Value();
    point.handle1 = m_Handle1.Value();
    point.handle2 = m_Handle2.Value();
    point.tag = m_Tag.Value();
  }
  std::vector<ZcSerialField*> All() { return {&m_Anchor, &m_Handle1, &m_Handle2, &m_Tag}; }

 private:
  ZcSerialArray<ZcDPoint2d> m_Anchor{ZcString("Anchor"), kUnsetDPoint2d};
  ZcSerialArray<ZcDPoint2d> m_Handle1{ZcString("Handle1"), kUnsetDPoint2d};
  ZcSerialArray<ZcDPoint2d> m_Handle2{ZcString("Handle2"), kUnsetDPoint2d};
  ZcSerialID m_Tag{0, ZcString("Tag")};
};

}  // namespace

void ZcBezierPoint::Write(ZcStream& stream) const {
  PointFields fields(*this);
  stream.OpenBlock(nullptr, '{');
  for (ZcSerialField* field : fields.All()) field->Write(stream);
  stream.Space();
  stream.CloseBlock('}');
}

void ZcBezierPoint::Read(ZcStream& stream) {
  const ZcParser* form = stream.GetParser();
  if (form && !form->IsTextForm()) {
    // The binary entries carry no keywords: the fields that wrote them tell
    // them apart.
    PointFields fields(*this);
    ReadBinaryBody(stream, fields.All());
    fields.CopyTo(*this);
    return;
  }
  stream.ReadOpenBlock(nullptr);
  for (int32_t count = 0; count < kMaxEntries; ++count) {
    if (stream.ReadCloseBlock()) return;
    if (stream.AtEnd()) {
      ZcAssert(false, "Read past end of file, probably unclosed bracket");
      count = kMaxEntries - 1;  // this pass is the last
    }
    ZcParser* parser = stream.GetParser();
    if (!parser) return;
    ZcString value;
    ZcString name;
    stream.ReadNamedValue(value, &name);
    // A bare word is a keyword without a value.
    if (name.IsEmpty() && !value.IsEmpty()) {
      name = value;
      value = ZcString();
    }
    if (name.EqualsText("Anchor")) {
      SerializeDPoint2d(anchor, *parser, value);
    } else if (name.EqualsText("Handle1")) {
      SerializeDPoint2d(handle1, *parser, value);
    } else if (name.EqualsText("Handle2")) {
      SerializeDPoint2d(handle2, *parser, value);
    } else if (name.EqualsText("Tag")) {
      parser->ParseFourCC(tag, value);
    }
  }
}
