// The panel of this program's reference: our BMP and GIF pictures broken on
// purpose, a fault against stb_image, stay findings when put to MagickCore
// and giflib; and a reference that decodes the file through our own library
// is no second opinion.

#include <gtest/gtest.h>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/support/ReferenceAssertions.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(StbPanel, OurPictureBrokenStaysAFindingBeforeTheOtherReferences) {
  const std::string folder = CorpusFolder() + "/";
  ExpectBrokenPicturesStayFindings({
      {"24-bit BMP", "bmp", ZcReadTestFile(folder + "bmp-rgb24-17x13.bmp"), &kStb, Canary::kChannelSwapped},
      {"32-bit BMP with alpha", "bmp", ZcReadTestFile(folder + "bmp-rgba32.bmp"), &kStb, Canary::kAlphaDropped},
      {"GIF", "gif", ZcReadTestFile(folder + "gif-pal-17x13.gif"), &kStb, Canary::kSamplesShifted},
  });
}

// A file ours and MagickCore read alike, stb_image's picture of it made to
// differ (red and blue swapped): MagickCore's own coders make the fault
// contested, but its JPEG and PNG coders decode through the libjpeg and
// libpng ours reads with, so that whatever fault the library has, ours
// and MagickCore share it, and the fault stays a finding. (MagickCore had
// made a JPEG contested that libjpeg read through a Huffman table the file
// never defined, which stb_image calls corrupt.)
TEST(StbPanel, AReferenceThatDecodesThroughOurLibraryIsNoSecondOpinion) {
  CodecChoiceScope codecs;
  const std::string folder = CorpusFolder() + "/";
  const struct {
    const char* name;
    const char* format;
    const char* file;
    bool contested;
  } cases[] = {
      {"BMP, MagickCore's own coder", "bmp", "bmp-rgb24-17x13.bmp", true},
      {"JPEG, MagickCore over libjpeg", "jpeg", "jpeg-rgb-17x13.jpg", false},
      {"PNG, MagickCore over libpng", "png", "png-rgb8.png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = ZcReadTestFile(folder + c.file);
    CheckedFile checked = CheckFile(c.format, {}, bytes, c.file, kStb);
    ASSERT_TRUE(checked.verdict.pixelsCompared) << checked.verdict.message;
    checked.reference = BrokenPicture(checked.reference, Canary::kChannelSwapped);
    checked.panel.clear();
    checked.verdict = CompareWithRows(checked.rows, checked.ours, checked.reference);
    ASSERT_TRUE(checked.verdict.fault);
    PutToThePanel(checked, c.format, bytes, kStb);
    ASSERT_FALSE(checked.panel.empty());
    EXPECT_EQ(checked.panel.back().reader, &kMagick);
    EXPECT_EQ(checked.panel.back().verdict.pixelsCompared, true) << checked.verdict.message;
    EXPECT_EQ(checked.verdict.contested, c.contested) << checked.verdict.message;
    EXPECT_EQ(checked.verdict.fault, !c.contested) << checked.verdict.message;
  }
  // Nor does such a reference compare a file stb_image does not read: an
  // arithmetic-coded JPEG, which only MagickCore reads, through libjpeg,
  // is compared by no reference of its own library, a run-length bitmap
  // by MagickCore's BMP coder.
  for (const auto& [file, compared] : {std::pair<std::string, bool>{
                                           ZcTestSourceDir() + "/codecs/reference/kept/jpeg/"
                                                               "arithmetic-coded-progressive-cjpeg.jpg",
                                           false},
                                       {folder + "bmp-rle8-onerun.bmp", true}}) {
    SCOPED_TRACE(file);
    const std::string format = file.substr(file.size() - 3) == "jpg" ? "jpeg" : "bmp";
    const std::string bytes = ZcReadTestFile(file);
    const CheckedFile checked = CheckFile(format, {}, bytes, "panel." + file.substr(file.size() - 3), kStb, true, true);
    ASSERT_EQ(checked.verdict.kind, VerdictKind::kReferenceRefused) << checked.verdict.message;
    ASSERT_FALSE(checked.panel.empty());
    EXPECT_TRUE(checked.panel.back().verdict.pixelsCompared);
    EXPECT_EQ(ComparedByAnotherReference(checked, format, bytes), compared);
  }
  // An icon's PNG entry goes to MagickCore's PNG coder, as ours to our PNG
  // reader; a bitmap entry is its icon coder's own.
  EXPECT_TRUE(kMagick.DecodesThroughOurLibrary("ico", ZcReadTestFile(folder + "ico-png-13.ico")));
  EXPECT_FALSE(kMagick.DecodesThroughOurLibrary("ico", ZcReadTestFile(folder + "ico-24bit-48.ico")));
}

}  // namespace
