#pragma once
// ZcTrackSpec and ZcVideoSpec: the settings of a track and of a video
// track. Both are created by class name and pass through object streams as
// empty blocks (they have no fields: what a stream names in their block is
// skipped). The values a ZcVideoSpec holds pass to another object only
// through Duplicate; nothing in the program reads them.

#include <cstdint>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcPoint.h"

class ZcTrackSpec : public ZcInlineSerialization {
 public:
  ZcTrackSpec() = default;
  ~ZcTrackSpec() override = default;
  ZcTrackSpec(const ZcTrackSpec&) = delete;
  ZcTrackSpec& operator=(const ZcTrackSpec&) = delete;

  ZcString ClassName() const override { return ZcString("ZcTrackSpec"); }
  // A new object of the same class (count 1, the caller's).
  virtual ZcTrackSpec* Duplicate() const;

  static ZcStreamable* Create() { return new ZcTrackSpec(); }
  static bool RegisterClass(bool starting);
};

class ZcVideoSpec : public ZcTrackSpec {
 public:
  ZcString ClassName() const override { return ZcString("ZcVideoSpec"); }
  // A new video settings object with the eight values of this one.
  ZcVideoSpec* Duplicate() const override;
  // Two calls the settings take and ignore.
  virtual void SpareCall1(int32_t /*a*/, int32_t /*b*/) {}
  virtual void SpareCall2(int32_t /*a*/, int32_t /*b*/) {}

  static ZcStreamable* Create() { return new ZcVideoSpec(); }
  static bool RegisterClass(bool starting);

  // Kept for what a caller stores; every one starts at 0.
  ZcPoint point;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int32_t value4 = 0;
  int16_t value5 = 0;
  uint8_t value6 = 0;
  int32_t value7 = 0;
  int32_t value8 = 0;
};
