/*
 * Pairs a sample object with a helper that changes its fields, so a value lost in writing or
 * reading shows up as a leftover default. The fields take `this` when constructed, which ties them
 * to their owner. A field added to the class also needs a line in the helper, or its loss would go
 * unnoticed.
 */
#pragma once
// An inline-serialised object with one field of every kind built so far, for
// the writer, reader and round-trip tests.

#include <cstdint>

#include "foundation/ZcEventBool.h"
#include "foundation/ZcEventString.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialEnum.h"
#include "foundation/ZcSerialInt32.h"
#include "foundation/ZcSerialMember.h"

// The values are letters that need not match the names: Own is 'A' and Inside is 'L'.
enum class SampleFit : uint8_t { Own = 'A', Inside = 'L', Fill = 'F' };

class SerialSample : public ZcInlineSerialization {
 public:
  static constexpr ZcID kTitleCode = ZcFourCC("SmTt");
  static constexpr ZcID kShownCode = ZcFourCC("SmSh");

  ZcString ClassName() const override { return ZcString("SerialSample"); }
  // Counts calls, so a test can check how often the hook ran.
  void DoPostRead() override { ++postReads; }

  ZcSerialInt32 count{0, "Count", this};
  ZcSerialID code{kNilID, "Code", this};
  ZcSerialString text{"Text", this};
  ZcSerialMember<bool> flag{false, "Flag", this};
  ZcSerialMember<float> ratio{0.5f, "Ratio", this};
  ZcSerialMember<double> scale{1.0, "Scale", this};
  ZcSerialEnum<SampleFit> fit{SampleFit::Own, "Fit", this};
  ZcSerialArray<ZcPoint> pos{"Pos", ZcPoint(0, 0), this};
  ZcSerialArray<ZcRect> frame{"Frame", ZcRect(0, 0, -1, -1), this};
  ZcSerialArray<ZcDPoint2d> origin{"Origin", ZcDPoint2d(0.5, 0.5), this};
  ZcSerialArray<ZcDRect> box{"Box", ZcDRect(0, 0, 1, 1), this};
  ZcSerialArray<ZcTiling> tiling{"Tiling", ZcTiling('T', 'T'), this};
  ZcSerialRGBA color{"Color", ZcRgbaFloats(0.83f, 0.83f, 0.83f, 1.0f), this};
  ZcEventString title{"Title", "", kTitleCode, this};
  ZcEventBool shown{true, "Shown", kShownCode, this};

  int postReads = 0;
};

// Moves every field of the sample off its default.
inline void ChangeEveryField(SerialSample& s) {
  s.count = -42;
  s.code = ZcFourCC("MWst");
  // Holds quotes, brackets, separators and one real backslash, characters that a text form must
  // not take for structure.
  s.text = ZcString("a \"quoted\" (text), {braced}; with\\slash");
  s.flag = true;
  s.ratio = 0.25f;
  s.scale = 2.5;
  s.fit = SampleFit::Fill;
  s.pos = ZcPoint(5, -4);
  s.frame = ZcRect(1, 2, 300, 400);
  s.origin = ZcDPoint2d(0.125, -3.0);
  s.box = ZcDRect(-1.5, 2.25, 10.0, 20.5);
  s.tiling = ZcTiling('C', 'L');
  // Unlike 0.25 or 2.5 above, 0.1f has no exact binary form, so this also exercises float rounding
  // in text.
  s.color = ZcRgbaFloats(0.1f, 0.2f, 0.3f, 0.5f);
  s.title.SetValue(ZcString("Hello"));
  s.shown = false;
}
