#pragma once
// ZcRect: the integer rectangle of the whole system (window positions,
// image regions, print layouts, selections).
//
// Right and bottom are inclusive: the width is right - left + 1 and the
// height bottom - top + 1. A rectangle is empty when right < left or
// bottom < top; (0, 0, -1, -1) is the canonical empty rectangle and
// (0, 0, 0, 0) is one pixel. Every halving is an integer division by 2 that
// truncates toward zero, applied to each sum or length on its own. Sums wrap
// at 32 bits instead of overflowing.

#include <cstdint>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcPoint.h"

struct ZcRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr ZcRect() = default;
  constexpr ZcRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

  // Construction, access and simple changes.
  void Set(int32_t l, int32_t t, int32_t r, int32_t b);
  void SetLTRB(int32_t l, int32_t t, int32_t r, int32_t b) { Set(l, t, r, b); }
  void Init(int32_t l, int32_t t, int32_t r, int32_t b) { Set(l, t, r, b); }
  void GetLTRB(int32_t& l, int32_t& t, int32_t& r, int32_t& b) const;
  // left, top, right, bottom for 0..3; bottom for any other index.
  int32_t& Edge(int32_t index);
  int32_t Edge(int32_t index) const;
  void Assign(const ZcRect& other) { *this = other; }
  void CopyAssign(const ZcRect& other) { *this = other; }
  ZcRect& CopyTo(ZcRect& destination) const;

  int32_t Width() const;
  int32_t Height() const;
  ZcPoint Size() const { return {Width(), Height()}; }

  void SetRightOffset(int32_t n);
  void SetBottomOffset(int32_t n);
  void SetSize(const ZcPoint& size);
  void MoveTo(const ZcPoint& point);
  void Offset(const ZcPoint& point);
  ZcRect OffsetCopy(const ZcPoint& point) const;
  void Inset(int32_t dx, int32_t dy);
  void Inflate(int32_t n);
  // Each edge times its axis factor, truncated toward zero.
  ZcRect ScaledCopy(const ZcDPoint2d& factors) const;
  void SetWidthAboutCentre(int32_t w);
  void SetHeightAboutCentre(int32_t h);

  // Tests and combinations.
  bool Equals(const ZcRect& other) const;
  bool operator==(const ZcRect& other) const { return Equals(other); }
  bool operator!=(const ZcRect& other) const { return !Equals(other); }
  bool IsEmpty() const { return right < left || bottom < top; }
  bool IsNonEmpty() const { return left <= right && top <= bottom; }
  bool Contains(const ZcPoint& point) const;
  // False when either is empty; touching edges intersect.
  bool Intersects(const ZcRect& other) const;
  // The same test without the emptiness checks.
  bool Overlaps(const ZcRect& other) const;
  // An empty other changes nothing; an empty this becomes other.
  ZcRect& Union(const ZcRect& other);
  // The bounding edges without emptiness tests.
  void UnionWith(const ZcRect& other);
  // The common part; the result may be empty.
  void IntersectWith(const ZcRect& other);
  ZcRect& ClipTo(const ZcRect& other);
  void IncludePoint(const ZcPoint& point);
  // Pulls the given edges inside this rectangle.
  void ClampEdges(int32_t& l, int32_t& t, int32_t& r, int32_t& b) const;
  // An empty rectangle gets its crossed edges exchanged.
  void Normalize();

  // Placement.
  // The largest rectangle with src's aspect that fits in dst, centred in it;
  // a src of width or height 0 changes nothing.
  void FitCentred(const ZcRect& src, const ZcRect& dst);
  void CentreOn(const ZcRect& other);
  // Centred across other, with top 0.
  void CentreHorizontally(const ZcRect& other);
  // Exchanges width and height about the centre.
  void Transpose();
  // Makes width : height equal to a : b by enlarging the short side about the centre.
  void MatchAspect(double a, double b);
  // Scales every edge about the centre by num / den per axis.
  void ScaleAboutCentre(const ZcPoint& den, const ZcPoint& num);
};

constexpr ZcRect kEmptyRect{0, 0, -1, -1};
constexpr ZcRect kUnboundedRect{-268435455, -268435455, 268435455, 268435455};
