#pragma once
// A test program run as several ctest entries side by side (SHARDS of
// zc_test and zc_display_test), its tests shared out by their measured time
// rather than by their count: GoogleTest's own shards take every n-th test,
// and a shard that drew the few slow ones ran several times as long as its
// sisters. Each entry works out the same shares from tests/costs.txt and
// runs its own.

#include <string>

// The tree this program was built in, by what its costs file holds: the
// sanitizer tree's times ("sanitizer") or those of a tree without the
// sanitizers, the Release tree's ("release"). The sanitizers slow some
// code far more than other code (the codecs' loops most), so shares made
// by the other tree's times run far apart.
const char* ZcTestTree();

// Where ZC_SHARD_INDEX and ZC_SHARD_COUNT say which of how many entries this
// run is, narrows GoogleTest's filter to that entry's share of the tests the
// filter selects: the slowest first, each to the entry it leaves with the
// least time. A test's time is its line "program Suite.Test seconds" in the
// file ZC_TEST_COSTS names, an entry that runs a test of a suite pays the
// suite's own set-up and tear-down once ("program Suite.* seconds"), and a
// test without a line (a new one) costs the average of the program's listed
// tests. The file says whose times it holds, in a line "tree NAME"
// (ZcTestTree): one of another tree's, or that does not say, is refused,
// and the answer is false, with the reason on standard error (the entry
// then fails). Nothing changes without ZC_SHARD_INDEX (a run by hand).
bool ZcShareOutTheTests(const std::string& program);
