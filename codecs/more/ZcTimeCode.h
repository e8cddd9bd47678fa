#pragma once
// ZcTimeCode: a position in a video as a stored value: a time-code mode, a
// frame rate, a frame number, a time, the time code as text, three display
// switches, the clock components and two separator characters. It is
// created by class name, copied and passed through object streams field by
// field; nothing derives one value from another. FrameDuration (1/30 of a
// second) is no field: only Duplicate carries it, and no rate read or set
// changes it.

#include <cstdint>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialEnum.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"

// The mode of a time code, a character code. Every new time code holds
// 'I'; any other byte a stream gives is kept and written back unchanged.
enum ZcVideoTimeMode : uint8_t {
  VideoTimeModeI = 'I',
};

class ZcTimeCode : public ZcInlineSerialization {
 public:
  ZcTimeCode() = default;
  ~ZcTimeCode() override = default;
  ZcTimeCode(const ZcTimeCode&) = delete;
  ZcTimeCode& operator=(const ZcTimeCode&) = delete;

  ZcString ClassName() const override { return ZcString("ZcTimeCode"); }
  // False whatever the fields hold: a list that leaves out objects at
  // their defaults still writes every time code.
  bool IsAllDefault() const override { return false; }
  // A new time code (count 1, the caller's) equal in every field and in
  // FrameDuration.
  virtual ZcTimeCode* Duplicate() const;

  static ZcStreamable* Create() { return new ZcTimeCode(); }
  static bool RegisterClass(bool starting);

  // In the order they are written.
  ZcSerialEnum<ZcVideoTimeMode> Mode{VideoTimeModeI, ZcString("Mode"), this};
  ZcSerialMember<double> Rate{30.0, ZcString("Rate"), this};
  ZcSerialInt32 Frame{0, ZcString("Frame"), this};
  ZcSerialMember<double> Time{0.0, ZcString("Time"), this};
  ZcSerialString Smpte{ZcString(), ZcString("SMPTE"), this};
  ZcSerialMember<bool> ShowHr{true, ZcString("ShowHr"), this};
  ZcSerialMember<bool> ShowMn{true, ZcString("ShowMn"), this};
  ZcSerialMember<bool> ShowMi{false, ZcString("ShowMi"), this};
  ZcSerialInt32 Hours{0, ZcString("Hours"), this};
  ZcSerialInt32 Minutes{0, ZcString("Minutes"), this};
  ZcSerialInt32 Seconds{0, ZcString("Seconds"), this};
  ZcSerialInt32 Frames{0, ZcString("Frames"), this};
  ZcSerialInt32 Millis{0, ZcString("Millis"), this};
  // One character each, written as the letter or as its signed number
  // (':' as 58) and read back the same way.
  ZcSerialEnum<char> FrameSep{'.', ZcString("FrameSep"), this};
  ZcSerialEnum<char> MilliSep{'.', ZcString("MilliSep"), this};

  double FrameDuration = 1.0 / 30.0;
};
