#pragma once
// A field walk: files built by a test from one small picture, each changing
// one header field of a format's public definition, read by our codec
// choice and by a reference reader and held against each other by the
// differential check. Each case also says what ours must answer (whole,
// partial, or refused with its reason), so that a walk cannot pass by
// refusing what it should read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/codecs/reference/support/ReferenceAssertions.h"

// The answers a walk's case gives ours, as its tables write them.
constexpr ReadOutcome kWalkWhole = ReadOutcome::kWhole;
constexpr ReadOutcome kWalkPartial = ReadOutcome::kPartial;
constexpr ReadOutcome kWalkRefused = ReadOutcome::kRefused;

// Runs every case against `reference` (RunFieldWalk); `leastAgreed` is how
// many cases at least must have been compared and found to agree (the
// reference reads them), so that a walk the reference cannot follow does not
// pass empty.
inline void ExpectFieldWalkAgrees(const std::string& format, const std::string& extension,
                                  const std::vector<FieldWalkCase>& cases, const ReferenceReader& reference,
                                  int32_t leastAgreed) {
  const ReferenceTally tally = RunFieldWalk(format, extension, cases, reference);
  testing::Test::RecordProperty("tally", tally.Summary());
  EXPECT_GE(tally.agreed, leastAgreed) << tally.Summary();
}
