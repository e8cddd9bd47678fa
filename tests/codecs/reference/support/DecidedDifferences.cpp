#include "tests/codecs/reference/support/DecidedDifferences.h"

#include <algorithm>

const char* DifferenceKindName(DifferenceKind kind) {
  switch (kind) {
    case DifferenceKind::kSampleTolerance:
      return "tolerance per sample";
    case DifferenceKind::kSignificantBits:
      return "low bits widened";
    case DifferenceKind::kUncoveredScreen:
      return "screen no frame covers";
    case DifferenceKind::kAlphaIgnored:
      return "alpha not compared";
    case DifferenceKind::kOursWholeWhereReferenceDamaged:
      return "ours whole where the reference calls the file damaged";
    case DifferenceKind::kReferenceMisreads:
      return "the reference misreads";
  }
  return "?";
}

// Rows by format, then reference. Each names its cases in full.
const std::vector<DecidedDifference> kDecidedDifferences = {
};

std::vector<const DecidedDifference*> DecidedDifferencesFor(const std::string& format, const std::string& reference,
                                                            const std::string& caseName) {
  std::vector<const DecidedDifference*> rows;
  for (const DecidedDifference& row : kDecidedDifferences) {
    if (row.format != format || row.reference != reference) continue;
    if (std::find(row.cases.begin(), row.cases.end(), caseName) != row.cases.end()) rows.push_back(&row);
  }
  return rows;
}
