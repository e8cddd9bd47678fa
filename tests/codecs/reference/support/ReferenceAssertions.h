#pragma once
// The differential check in GoogleTest: one case as an assertion, and the
// corpus-wide run of one reference over every file of the formats it reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/codecs/reference/support/ReferenceCanaries.h"
#include "tests/codecs/reference/support/ReferenceCheck.h"

// One case of a field walk: a file the test built, what our reader must
// answer, and the start of the alert it shows when it refuses ("" when it
// does not refuse, or when the refusal has no reason of the reader's own).
struct FieldWalkCase {
  std::string name;
  std::string bytes;
  ReadOutcome ours;
  std::string reason;
};

// Every case of a walk through the check against `reference` (inside the
// program's codec choice, each file named "walk.<extension>"), and our
// outcome and reason as the case says; each disagreement fails the running
// test with the case named, as does a canary the check does not see
// (ReferenceCanaries.h); a contested case is recorded, not failed.
// Answers the tally, so that a walk can say how many cases the reference
// read alike.
ReferenceTally RunFieldWalk(const std::string& format, const std::string& extension,
                            const std::vector<FieldWalkCase>& cases, const ReferenceReader& reference);

// The kept files of `format`, as paths: the corpus files
// (tests/codecs/common/corpus and tests/codecs/more/corpus, their
// regressions too) and the check's own (tests/codecs/reference/kept/
// <format>/); decodes, scripts and notes left out.
std::vector<std::string> ReferenceCorpusFiles(const std::string& format);

// Every corpus file of the formats `reference` reads through the check,
// inside the program's codec choice, and of the formats whose cut data it
// judges each file cut to 60 % too; each fault fails the running test with
// the file named, as do a canary the check does not see and a file ours
// reads whole that no reference of the format compares and no row says
// why (a run that compares fewer files than the corpus holds proves less
// than it says). The case name of a file is its file name (a regression's
// "regressions/<format>/<name>", a kept one's "kept/<format>/<name>"), of
// its cut copy the name and " cut to 60 %".
ReferenceTally RunReferenceOverCorpus(const ReferenceReader& reference,
                                      const std::vector<std::string>& formats);

// One case of the reference panel: a file of `format` ours reads whole
// and `reference` reads alike, our picture then broken by `canary`.
struct BrokenPanelCase {
  const char* name;
  std::string format;
  std::string bytes;
  const ReferenceReader* reference;
  Canary canary;
};

// Each case's fault against its reference, put to the other references of
// the format (PutToThePanel): none reads our broken picture as ours, so
// the fault stays a finding, never contested. Every reference program
// holds its panel so (a panel that called everything contested would pass
// every reference's walks and corpus).
void ExpectBrokenPicturesStayFindings(const std::vector<BrokenPanelCase>& cases);
