#pragma once
// Payloads of plain values: flags, numbers, ids, colours and points.
// Each constructor takes the field values (defaults: false, 0, empty) and the
// final flag (default true); every class answers its own class name.

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcEventData.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcTableList.h"

// Toggles, bool settings, show and hide requests; bool query answers.
class ZcBoolEventData : public ZcEventData {
 public:
  explicit ZcBoolEventData(bool v = false, bool finalValue = true) : ZcEventData(finalValue), value(v) {}
  ZcString GetClassName() const override;

  bool value;
};

// A show request that may also bring the window forward (value and activate
// both true); reads as a ZcBoolEventData wherever one is expected.
class ZcBoolPairEventData : public ZcBoolEventData {
 public:
  explicit ZcBoolPairEventData(bool v = false, bool activateValue = false, bool finalValue = true)
      : ZcBoolEventData(v, finalValue), activate(activateValue) {}
  ZcString GetClassName() const override;

  bool activate;
};

// Selections, integer settings; integer query answers.
class ZcInt32EventData : public ZcEventData {
 public:
  explicit ZcInt32EventData(int32_t v = 0, bool finalValue = true) : ZcEventData(finalValue), value(v) {}
  ZcString GetClassName() const override;

  int32_t value;
};

// A chosen row of a results table: the row's index (value) and the table
// that holds it (may be null).
class ZcTableSelectData : public ZcInt32EventData {
 public:
  explicit ZcTableSelectData(int32_t row = 0, ZcPtr<ZcTableList> tableValue = {}, bool finalValue = true)
      : ZcInt32EventData(row, finalValue), table(std::move(tableValue)) {}
  ZcString GetClassName() const override;

  ZcPtr<ZcTableList> table;
};

// Integer-list settings.
class ZcIntVectorEventData : public ZcEventData {
 public:
  explicit ZcIntVectorEventData(std::vector<int32_t> v = {}, bool finalValue = true)
      : ZcEventData(finalValue), values(std::move(v)) {}
  ZcString GetClassName() const override;

  std::vector<int32_t> values;
};

// Progress positions, sliders, zoom factors, float settings.
class ZcFloatEventData : public ZcEventData {
 public:
  explicit ZcFloatEventData(double v = 0.0, bool finalValue = true) : ZcEventData(finalValue), value(v) {}
  ZcString GetClassName() const override;

  double value;
};

// A position against a maximum (read by gauges; built by no sender here).
class ZcFloatPairEventData : public ZcEventData {
 public:
  explicit ZcFloatPairEventData(float positionValue = 0.0f, float maximumValue = 0.0f, bool finalValue = true)
      : ZcEventData(finalValue), position(positionValue), maximum(maximumValue) {}
  ZcString GetClassName() const override;

  float position;
  float maximum;
};

// Colour settings, swatches, window colours.
class ZcRgbaEventData : public ZcEventData {
 public:
  explicit ZcRgbaEventData(const ZcRgbaFloats& c = {}, bool finalValue = true) : ZcEventData(finalValue), colour(c) {}
  ZcString GetClassName() const override;

  ZcRgbaFloats colour;
};

// Four-character ids: skin element ids, tools, id settings.
class ZcIDEventData : public ZcEventData {
 public:
  explicit ZcIDEventData(ZcID idValue = kNilID, bool finalValue = true) : ZcEventData(finalValue), id(idValue) {}
  ZcString GetClassName() const override;

  ZcID id;
};

// Window clicks (the position in the window), window positions and sizes.
class ZcPointEventData : public ZcEventData {
 public:
  explicit ZcPointEventData(const ZcPoint& p = {}, bool finalValue = true) : ZcEventData(finalValue), point(p) {}
  ZcString GetClassName() const override;

  ZcPoint point;
};

// A text box's size in pixels, with the columns of its font that fit whole
// across its text area (0: not measured). Read as a plain point by whoever
// wants only the size.
class ZcTextGridEventData : public ZcPointEventData {
 public:
  ZcTextGridEventData(const ZcPoint& size, int32_t textColumns) : ZcPointEventData(size), columns(textColumns) {}
  ZcString GetClassName() const override;

  int32_t columns;
};

// Positions in image coordinates.
class ZcDPoint2dEventData : public ZcEventData {
 public:
  explicit ZcDPoint2dEventData(const ZcDPoint2d& p = {}, bool finalValue = true) : ZcEventData(finalValue), point(p) {}
  ZcString GetClassName() const override;

  ZcDPoint2d point;
};
