#pragma once
// The differential check in GoogleTest: one case as an assertion, and the
// corpus-wide run of one reference over every file of the formats it reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/codecs/reference/support/ReferenceCheck.h"

// Passes unless the check calls the case a fault (ReferenceCheck.h); the
// verdict goes to `verdict` when given, so a test can say more of it (that
// ours refused, with which reason).
testing::AssertionResult AgreesWithReference(const std::string& format, const std::string& caseName,
                                             const std::string& bytes, const std::string& name,
                                             const ReferenceReader& reference, DifferentialVerdict* verdict = nullptr);

// The corpus files (tests/codecs/common/corpus and tests/codecs/more/corpus,
// their regressions too) of `format`, as paths; decodes, scripts and notes
// left out.
std::vector<std::string> ReferenceCorpusFiles(const std::string& format);

// Every corpus file of the formats `reference` reads through the check,
// inside the program's codec choice; each fault fails the running test with
// the file named. The case name of a file is its file name (a regression's
// "regressions/<format>/<name>").
ReferenceTally RunReferenceOverCorpus(const ReferenceReader& reference,
                                      const std::vector<std::string>& formats);
