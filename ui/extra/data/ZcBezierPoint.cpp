#include "ui/extra/data/ZcBezierPoint.h"

#include <cstdint>

#include "foundation/ZcDebug.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcStream.h"

namespace {

// Entries read from one block at most; the rest stays for the enclosing
// reader.
constexpr int32_t kMaxEntries = 99999;

// The entry as the point field writes it: nothing while undefined.
void WritePoint(ZcStream& stream, const char* keyword, const ZcDPoint2d& point) {
  ZcSerialArray<ZcDPoint2d> field(ZcString(keyword), kUnsetDPoint2d);
  field = point;
  field.Write(stream);
}

}  // namespace

void ZcBezierPoint::Write(ZcStream& stream) const {
  stream.OpenBlock(nullptr, '{');
  WritePoint(stream, "Anchor", anchor);
  WritePoint(stream, "Handle1", handle1);
  WritePoint(stream, "Handle2", handle2);
  ZcSerialID tagField(0, ZcString("Tag"));
  tagField = tag;
  tagField.Write(stream);
  stream.Space();
  stream.CloseBlock('}');
}

void ZcBezierPoint::Read(ZcStream& stream) {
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
