#pragma once
// ZcBezierPoint: one point of a Bezier curve: the anchor, two handles and a
// four-character tag (0: none). A plain value held in the curve's point
// list; it writes and reads its own braced block, each entry formatted as
// the serial fields format theirs, and leaves out the entries at their
// defaults (undefined points, tag 0).

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcStream;

class ZcBezierPoint {
 public:
  ZcBezierPoint() = default;

  // The block at the stream's place: "{ Anchor(x,y) Handle1(x,y)
  // Handle2(x,y) Tag(code) }", each entry only when off its default.
  void Write(ZcStream& stream) const;
  // One block into this record: a later entry wins, an entry the block does
  // not name keeps its value, unknown names are passed over. At most 99999
  // entries; the end of the data inside the block is reported and keeps
  // what was read. A binary block names no entries: they go to the fields
  // that wrote them (ZcBinaryBody.h).
  void Read(ZcStream& stream);

  // The class word the point list writes before each record.
  static ZcString ClassName() { return ZcString("ZcBezierPoint"); }

  ZcDPoint2d anchor = kUnsetDPoint2d;
  ZcDPoint2d handle1 = kUnsetDPoint2d;
  ZcDPoint2d handle2 = kUnsetDPoint2d;
  ZcID tag = 0;
};
