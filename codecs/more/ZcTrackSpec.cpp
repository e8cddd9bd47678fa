/*
 * Copies track and video settings and registers both classes by name.
 */
#include "codecs/more/ZcTrackSpec.h"

ZcTrackSpec* ZcTrackSpec::Duplicate() const { return new ZcTrackSpec(); }

bool ZcTrackSpec::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcTrackSpec"), &ZcTrackSpec::Create);
  return false;
}

// Overrides the track version, so duplicating through a ZcTrackSpec pointer still gives a video
// object with its values.
ZcVideoSpec* ZcVideoSpec::Duplicate() const {
  auto* copy = new ZcVideoSpec();
  copy->point.CopyFrom(point);
  copy->value2 = value2;
  copy->value3 = value3;
  copy->value4 = value4;
  copy->value5 = value5;
  copy->value6 = value6;
  copy->value7 = value7;
  copy->value8 = value8;
  return copy;
}

bool ZcVideoSpec::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcVideoSpec"), &ZcVideoSpec::Create);
  return false;
}
