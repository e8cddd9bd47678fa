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

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"

struct FieldWalkCase {
  std::string name;  // the case's name in the table of decided differences
  std::string bytes;
  ReadOutcome ours = ReadOutcome::kWhole;
  std::string reason;  // for a refusal: what ours says
};

// Runs every case against `reference`; `leastAgreed` is how many cases at
// least must have been compared and found to agree (the reference reads
// them), so that a walk the reference cannot follow does not pass empty.
inline void RunFieldWalk(const std::string& format, const std::string& fileName,
                         const std::vector<FieldWalkCase>& cases, const ReferenceReader& reference,
                         int32_t leastAgreed) {
  CodecChoiceScope codecs;
  ReferenceTally tally;
  for (const FieldWalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    DifferentialVerdict verdict;
    EXPECT_TRUE(AgreesWithReference(format, c.name, c.bytes, fileName, reference, &verdict));
    tally.Add(verdict);
    if (verdict.fault) continue;
    const ReadOutcome ours = verdict.kind == VerdictKind::kOursRefused   ? ReadOutcome::kRefused
                             : verdict.kind == VerdictKind::kOursPartial ? ReadOutcome::kPartial
                                                                         : ReadOutcome::kWhole;
    EXPECT_EQ(OutcomeName(ours), std::string(OutcomeName(c.ours))) << verdict.message;
    if (c.ours == ReadOutcome::kRefused) {
      EXPECT_NE(verdict.message.find(c.reason), std::string::npos) << verdict.message;
    }
  }
  testing::Test::RecordProperty("tally", tally.Summary());
  EXPECT_GE(tally.agreed, leastAgreed) << tally.Summary();
}
