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

// A copy of a walk's file's fields with `change` made to it: a row of a
// walk's table builds its file one change at a time.
template <typename Fields, typename Change>
Fields Changed(Fields fields, Change change) {
  change(fields);
  return fields;
}

// One row of a walk's table: the case's name, its file's fields, what ours
// must answer, and the start of the alert it shows where it refuses ("" for
// none, or where the refusal has no reason of the reader's own).
template <typename File>
struct WalkRow {
  const char* name;
  File file;
  ReadOutcome ours;
  const char* reason;
};

// The cases of a walk's rows, each file's bytes made by `bytesOf`.
template <typename Rows, typename BytesOf>
std::vector<FieldWalkCase> WalkCasesOf(const Rows& rows, BytesOf bytesOf) {
  std::vector<FieldWalkCase> cases;
  for (const auto& row : rows) {
    const auto bytes = bytesOf(row.file);
    cases.push_back(FieldWalkCase{row.name, std::string(bytes.begin(), bytes.end()), row.ours, row.reason});
  }
  return cases;
}

// ... each whole case with the picture `pictureOf` says its file holds (one
// of no pixels where it states none).
template <typename Rows, typename BytesOf, typename PictureOf>
std::vector<FieldWalkCase> WalkCasesOf(const Rows& rows, BytesOf bytesOf, PictureOf pictureOf) {
  std::vector<FieldWalkCase> cases = WalkCasesOf(rows, bytesOf);
  size_t i = 0;
  for (const auto& row : rows) {
    if (row.ours == ReadOutcome::kWhole) cases[i].picture = pictureOf(row.file);
    ++i;
  }
  return cases;
}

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
