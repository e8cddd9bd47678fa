// The rounding of 16-bit samples to bytes held against MagickCore, which
// gives a file's 16-bit samples as they are: a reader of ours that cut them
// to their high bytes, planted in our pictures, is found.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"
#include "tests/support/TestSupport.h"

namespace {

// Every corpus file ours keeps in bytes of the 16-bit samples MagickCore
// gives, that the two read alike: our picture as a reader that cut each
// sample to its high byte would give it (where ours has the reference's
// nearest byte, the reference's high byte instead) differs past the rows
// wherever the cut and the rounding part, and the file is a finding.
// Before, any reader of bytes was let a step off, and such a reader
// passed every reference test.
TEST(NarrowingTest, AReaderThatCutsSixteenBitSamplesToBytesIsFound) {
  CodecChoiceScope codecs;
  int32_t held = 0;
  for (const std::string& format : kMagick.Formats()) {
    for (const std::string& path : ReferenceCorpusFiles(format)) {
      const std::string bytes = ZcReadTestFile(path);
      const CheckedFile file = CheckFile(format, {}, bytes, "narrowed." + format, kMagick);
      if (file.verdict.fault || file.ours.outcome != ReadOutcome::kWhole || file.ours.bits != 8 ||
          !file.reference.fileSamplesOf16Bits || file.reference.rgba.size() != file.ours.rgba.size()) {
        continue;
      }
      SCOPED_TRACE(path);
      DecodedPicture cut = file.ours;
      bool parts = false;
      for (size_t i = 0; i < cut.rgba.size(); ++i) {
        const uint32_t given = file.reference.rgba[i];
        if (cut.rgba[i] != (given + 128) / 257 * 257) continue;
        cut.rgba[i] = static_cast<uint16_t>((given >> 8) * 257);
        parts = parts || cut.rgba[i] != file.ours.rgba[i];
      }
      if (!parts) continue;
      ++held;
      EXPECT_FALSE(PixelsDifferingPastTheRows(file.rows, cut, file.reference).empty());
    }
  }
  EXPECT_GT(held, 0);
  RecordProperty("held", held);
}

}  // namespace
