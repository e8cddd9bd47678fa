// Every reader's file cut inside its header, read as "View encrypted image
// file" reads it: each cut before the bytes its format is told by is no
// file of any format ("Cannot recognize image"); each cut from there to the
// end of its header is that format's, and gives "No picture could be read
// from it", with no alert of its own (a header the file cuts short is no
// form the reader refuses).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crypt/tool/ZcDecryptedImageView.h"
#include "foundation/ZcShellServices.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"
#include "ui/extra/view/ZcDecryptedImageView.h"

namespace {

// The view's shower without the windows: its decode and its answer.
bool DecodeOnly(ZcStream& plaintext, const std::function<void()>& bytesRead, ZcEventRecipient* /*component*/,
                ZcString& /*depthText*/, int32_t& /*width*/, int32_t& /*height*/, float& /*xRes*/, float& /*yRes*/,
                bool& recognised, ZcString& reason) {
  const ZcDecryptedImageRead read = DecodeDecryptedImage(plaintext);
  bytesRead();
  recognised = read.recognised;
  if (read.whole) return false;
  reason = read.reason;
  return true;
}

TEST(CutHeaderTest, AFileCutInsideItsHeaderIsNotRecognisedOrGivesNoPicture) {
  const std::string common = CorpusFolder();
  const std::string more = CorpusFolder("more");
  const struct {
    std::string file;
    size_t told;    // the bytes the format is told by: fewer are no file of any format
    size_t header;  // the first cut that gives part of a picture (or the header's end)
  } cases[] = {
      {common + "/bmp-rgb24-17x13.bmp", 2, 34},   // "BM"; the judged fields: 14 + 20 bytes
      {common + "/gif-pal-17x13.gif", 3, 13},     // "GIF"; the screen descriptor
      {common + "/ico-24bit-48.ico", 5, 46},      // reserved, type, count; a directory entry
      {common + "/jpeg-rgb-17x13.jpg", 4, 40},    // SOI and a marker's start
      {common + "/png-rgb8.png", 4, 41},          // the signature's first 4 bytes
      {common + "/psd-rgb-17x13.psd", 4, 30},     // "8BPS"
      {common + "/tga-raw24.tga", 17, 19},        // no signature: the header through its pixel depth
      {common + "/tiff-bilevel.tif", 2, 16},      // the byte order
      {more + "/cin-rgb-17x13.cin", 4, 64},       // the magic number
      {more + "/dpx-density-17x13.dpx", 4, 64},   // the magic number
      {more + "/flic-flc-cut-16x8.flc", 6, 64},   // size and type
      {more + "/flm-17x13-4frames.flm", 4, 17},
      {more + "/iff-ham6-17x13.iff", 12, 40},     // "FORM", its size, "ILBM"
      {more + "/pcx-im-24bit-17x13.pcx", 4, 128}, // the 128-byte header
      {more + "/ppm-im-17x13.ppm", 3, 13},        // "P6" and a delimiter
      {more + "/rle-pnmtorle-17x13.rle", 2, 66},  // the magic number
      {more + "/sgi-im-grey-17x13.sgi", 2, 64},   // the magic number
      {more + "/pcd-base-portrait.pcd", 2055, 2100},  // "PCD_IPI" at byte 2048
  };
  CodecChoiceScope codecs;
  for (const auto& c : cases) {
    const std::string bytes = ZcReadTestFile(c.file);
    ASSERT_GT(bytes.size(), c.header) << c.file;
    for (size_t cut = 1; cut < c.header; ++cut) {
      SCOPED_TRACE(c.file + " cut to " + std::to_string(cut) + " bytes");
      ZcShellCapture shell;
      const ZcDecryptedImageOutcome outcome = ReadDecryptedImage(
          reinterpret_cast<const uint8_t*>(bytes.data()), cut, [] {}, ZcString("cut.zcx"), &DecodeOnly, nullptr);
      EXPECT_FALSE(outcome.shown);
      EXPECT_EQ(outcome.recognised, cut >= c.told);
      EXPECT_EQ(outcome.reason.StdCopy(), cut >= c.told ? "No picture could be read from it" : "");
      EXPECT_TRUE(outcome.notes.empty());
      EXPECT_TRUE(shell.Shown().empty()) << shell.Shown()[0].title.StdCopy();
    }
  }
}

}  // namespace
