#pragma once
// ZcBezierCurve: a serialisable Bezier path: its points in path order, a
// closed and a finalized flag, the active point, the chosen handle, a name
// and a four-character ID, and besides them one auxiliary data object and
// one further curve (its sub-curve), so that curves form a chain. Data only:
// nothing here draws, evaluates or edits a curve.
//
// A curve holds its points by value and shares its auxiliary data and its
// sub-curve with whoever else holds them; the head of a chain owns the rest
// through one reference per link. Written and read as named fields; the
// points as a block of "ZcBezierPoint" records, the auxiliary data and the
// sub-curve as object records (numbered in object-index mode, so a shared
// sub-curve is written once).

#include <cstdint>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcSerialEnum.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialPtr.h"
#include "foundation/ZcSerialStructList.h"
#include "ui/extra/data/ZcBezierPoint.h"

// Auxiliary data a curve may carry: a serialisable object with no fields of
// its own, for a user of curves to derive from.
class ZcAuxiliaryData : public ZcInlineSerialization {};

// The handle a curve has chosen: one byte, 0 by default; no other value is
// named, and whatever byte a stream carries is kept.
enum class ZcBezierHandleChoice : uint8_t {};

// The point list's records: plain values, each written after its class word
// as its own block.
struct ZcBezierPointTraits {
  static ZcString ClassWord(ZcBezierPoint& /*point*/) { return ZcBezierPoint::ClassName(); }
  static void WriteBody(ZcStream& stream, ZcParser& /*parser*/, ZcBezierPoint& point) { point.Write(stream); }
  static bool ReadBody(ZcStream& stream, ZcParser& /*parser*/, ZcBezierPoint& point) {
    point.Read(stream);
    return !stream.HasError();
  }
};

class ZcBezierCurve;

using ZcSerialBezierPoints = ZcSerialStructList<std::vector<ZcBezierPoint>, ZcBezierPoint, ZcBezierPointTraits>;

template <>
inline ZcString ZcSerialBezierPoints::ClassName() const {
  return ZcString("ZcSerialStructList<std::vector<ZcBezierPoint, std::allocator<ZcBezierPoint>>, ZcBezierPoint>");
}
template <>
inline ZcString ZcSerialPtr<ZcBezierCurve>::ClassName() const {
  return ZcString("ZcSerialPtr<ZcBezierCurve>");
}
template <>
inline ZcString ZcSerialPtr<ZcAuxiliaryData>::ClassName() const {
  return ZcString("ZcSerialPtr<ZcAuxiliaryData>");
}

class ZcBezierCurve : public ZcInlineSerialization {
 public:
  explicit ZcBezierCurve(ZcID id = 0);
  ZcBezierCurve(const ZcBezierCurve&) = delete;
  ZcBezierCurve& operator=(const ZcBezierCurve&) = delete;
  // The auxiliary data goes first, then the fields, the last first (the
  // sub-curve before the points).
  ~ZcBezierCurve() override;

  ZcString ClassName() const override { return ZcString("ZcBezierCurve"); }

  // A new curve held only by the result: its own copies of the points and
  // of every value (the ID and the name included), the auxiliary data and
  // the sub-curve shared.
  ZcPtr<ZcBezierCurve> Duplicate() const;

  ZcSerialBezierPoints Points{ZcString("Points"), this};
  ZcSerialMember<bool> Closed{false, ZcString("Closed"), this};
  ZcSerialMember<bool> Finalized{false, ZcString("Finalized"), this};
  ZcSerialPtr<ZcAuxiliaryData> AuxData{ZcString("AuxData"), this};
  ZcSerialPtr<ZcBezierCurve> SubCurve{ZcString("SubCurve"), this};
  ZcSerialInt32 ActivePoint{-1, ZcString("ActivePoint"), this};
  ZcSerialEnum<ZcBezierHandleChoice> Handle{ZcBezierHandleChoice{0}, ZcString("Handle"), this};
  ZcSerialString Name{"Name", this};
  ZcSerialID ID{0, ZcString("ID"), this};

 private:
  // State a curve keeps beside its fields for its users, never written;
  // copied by Duplicate.
  struct Unwritten {
    bool first = true;
    bool second = true;
    double value1 = 0.0;
    int32_t index = -1;
    double value2 = 0.0;
    double value3 = 0.0;
    ZcDPoint2d point;
  };
  Unwritten m_Unwritten;
};

// The class-registration hook of "ZcBezierCurve" (registers at start-up,
// never vetoes a quit), the creator it registers (a curve with the ID 0),
// and the module's start-up row, which adds the hook.
bool RegisterZcBezierCurve(bool starting);
ZcStreamable* CreateZcBezierCurve();
void ZcBezierCurveUnitStartup();
