// A difference the table does not decide is put to the other references
// that read the format: one reference's quirk, which another reference
// reads as ours does, is contested and does not fail; our reader broken on
// purpose is read as it by no reference, and stays a fault; and what a rule
// of ours decided in the picture the check composed of a reference's
// images is no reading of that reference's.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/GifTestFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/codecs/reference/walks/BmpFieldWalk.h"
#include "tests/codecs/reference/walks/GifFieldWalk.h"
#include "tests/codecs/reference/support/ReferenceCanaries.h"

namespace {

const FieldWalkCase& WalkCase(const std::string& name) {
  static const std::vector<FieldWalkCase> cases = GifFieldWalkCases();
  const auto found = std::find_if(cases.begin(), cases.end(), [&name](const FieldWalkCase& c) { return c.name == name; });
  if (found == cases.end()) ADD_FAILURE() << "no walk case " << name;
  return found != cases.end() ? *found : cases.front();
}

TEST(ReferencePanel, OneReferencesQuirkIsContestedAndOurReaderBrokenIsAFinding) {
  CodecChoiceScope codecs;
  const struct {
    const char* walkCase;
    const ReferenceReader* reference;
    bool broken;  // our picture broken by the canary before the panel is asked
    Canary canary;
    bool contested;
  } kCases[] = {
      // No reference reads our picture with red and blue swapped.
      {"transparent index 2", &kStb, true, Canary::kChannelSwapped, false},
      {"three images with tables of their own", &kGiflib, true, Canary::kChannelSwapped, false},
      {"transparent index 2", &kMagick, true, Canary::kAlphaDropped, false},
      {"three images with tables of their own", &kStb, true, Canary::kSamplesShifted, false},
      // Cut data called whole: giflib calls the file cut, and stb_image,
      // which does not judge cut data, cannot speak for ours.
      {"file cut inside the image data", &kGiflib, true, Canary::kCutCalledWhole, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.walkCase) + " against " + c.reference->name + (c.broken ? ", ours broken" : ""));
    const FieldWalkCase& walk = WalkCase(c.walkCase);
    CheckedFile checked = CheckFile("gif", {walk.name}, walk.bytes, "walk.gif", *c.reference);
    if (c.broken) {
      ASSERT_FALSE(checked.verdict.fault) << checked.verdict.message;
      checked.ours = BrokenPicture(checked.ours, c.canary);
      checked.panel.clear();
      checked.verdict = CompareWithRows(checked.rows, checked.ours, checked.reference);
      ASSERT_TRUE(checked.verdict.fault);
      PutToThePanel(checked, "gif", walk.bytes, *c.reference);
    }
    EXPECT_EQ(checked.verdict.contested, c.contested) << checked.verdict.message;
    EXPECT_EQ(checked.verdict.fault, !c.contested) << checked.verdict.message;
    EXPECT_EQ(checked.panel.size(), 2u);
  }
}

// Our reader carrying an earlier control's transparent colour on to an
// image without a control (as stb_image does; the picture it gives is
// stb_image's) is a finding against giflib, whose own rule gives that
// image no control: the panel does not make it contested, stb_image's
// reading standing under a row of its composition.
TEST(ReferencePanel, ATransparentColourCarriedToAnImageWithoutAControlIsAFinding) {
  CodecChoiceScope codecs;
  const FieldWalkCase& walk = WalkCase("an image without a control over pixels of an earlier control's transparent colour");
  CheckedFile checked = CheckFile("gif", {}, walk.bytes, "walk.gif", kGiflib);
  ASSERT_FALSE(checked.verdict.fault) << checked.verdict.message;
  checked.ours = ReadWithStb(walk.bytes);
  ASSERT_EQ(checked.ours.outcome, ReadOutcome::kWhole);
  checked.panel.clear();
  checked.verdict = CompareWithRows(checked.rows, checked.ours, checked.reference);
  ASSERT_TRUE(checked.verdict.fault);
  PutToThePanel(checked, "gif", walk.bytes, kGiflib);
  EXPECT_TRUE(checked.verdict.fault) << checked.verdict.message;
  EXPECT_FALSE(checked.verdict.contested) << checked.verdict.message;
}

// A reference speaks for ours on nothing it does not judge, even where it
// reads the file as ours does: stb_image does not judge cut data, and reads
// a BMP cut short whole, the bytes past the end as zeros, where ours gives
// the picture partial (our reader broken to call it whole stays a finding
// against MagickCore, which calls the file cut); MagickCore's row leaves
// out the alpha of a BMP's 32-bit pixels after a 124-byte header, which it
// shows opaque, where stb_image reads their fourth bytes as alpha as ours
// does (our reader broken to drop that alpha stays a finding against
// stb_image, though MagickCore's picture agrees with it in every colour).
TEST(ReferencePanel, AReaderDoesNotSpeakForOursOnWhatItDoesNotJudge) {
  CodecChoiceScope codecs;
  const std::string file = ZcReadTestFile(CorpusFolder() + "/bmp-rgb24-17x13.bmp");
  const std::vector<FieldWalkCase> cases = BmpFieldWalkCases();
  const auto walk = std::find_if(cases.begin(), cases.end(), [](const FieldWalkCase& c) {
    return c.name == "header 124, 32 bits, alpha in the fourth bytes without bit fields";
  });
  ASSERT_NE(walk, cases.end());
  const struct {
    const char* name;
    std::string bytes;
    const ReferenceReader* reference;
    Canary canary;
    const ReferenceReader* other;  // reads the file as ours, and must not speak for it
  } kCases[] = {
      {"cut data", file.substr(0, file.size() * 6 / 10), &kMagick, Canary::kCutCalledWhole, &kStb},
      {"alpha a row leaves out", walk->bytes, &kStb, Canary::kAlphaDropped, &kMagick},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CheckedFile checked = CheckFile("bmp", {}, c.bytes, "walk.bmp", *c.reference);
    // Ours partial where the reference calls the file cut, or both whole
    // and read alike.
    const bool cut = c.canary == Canary::kCutCalledWhole;
    ASSERT_FALSE(checked.verdict.fault) << checked.verdict.message;
    ASSERT_EQ(checked.ours.outcome, cut ? ReadOutcome::kPartial : ReadOutcome::kWhole);
    ASSERT_TRUE(cut ? checked.reference.damaged : checked.verdict.pixelsCompared) << checked.reference.reason;
    checked.ours = BrokenPicture(checked.ours, c.canary);
    checked.panel.clear();
    checked.verdict = CompareWithRows(checked.rows, checked.ours, checked.reference);
    ASSERT_TRUE(checked.verdict.fault);
    PutToThePanel(checked, "bmp", c.bytes, *c.reference);
    const auto other = std::find_if(checked.panel.begin(), checked.panel.end(),
                                    [&c](const PanelReading& reading) { return reading.reader == c.other; });
    ASSERT_NE(other, checked.panel.end());
    EXPECT_TRUE(other->verdict.pixelsCompared) << other->verdict.message;
    EXPECT_FALSE(other->sidesWithOurs);
    EXPECT_TRUE(checked.verdict.fault) << checked.verdict.message;
  }
}

// giflib composes no picture: the check composes its images by our rules,
// so a pixel such a rule decided agrees with ours by construction and
// speaks for ours against no reference: one no image drew or a disposal to
// the background cleared (transparent), one of an image whose control a
// rule of ours chose where giflib's own rule (DGifSavedExtensionToGCB)
// chooses another, or none where the image has a block another reader
// could read otherwise (the nearest of two, one of no data, a reserved
// disposal's), and
// the size of a screen grown to hold an image. A pixel giflib's own
// decoding gave does. A reference's reading is made up
// from ours with one pixel's alpha turned round (a colour under a
// transparent pixel is nobody's), or cut to the header's screen: giflib
// sides with ours where its pixel is its own. (MagickCore may side with
// ours all the same: its pictures are its own.)
constexpr const char* kCodeSizeOneAfterATransparentColour =
    "a second image of LZW minimum code size 1 without a control, after a control of a transparent colour it "
    "does not use";

// The walk's case of `name`, or the file above: a 6 x 4 screen of four
// colours, its first image's control naming colour 3, then an image over
// the whole screen without a control, of colours 0 and 1 at a minimum code
// size of 1.
std::string PanelFile(const std::string& name) {
  if (name != kCodeSizeOneAfterATransparentColour) return WalkCase(name).bytes;
  GifTestFile file;
  file.width = 6;
  file.height = 4;
  file.globalTable = DistinctColours(4, 20);
  std::vector<uint8_t> indices;
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 6; ++x) indices.push_back(static_cast<uint8_t>((x + 3 * y) % 4));
  }
  GifTestFrame first;
  first.width = 6;
  first.height = 4;
  first.indices = indices;
  first.control = true;
  first.transparent = 3;
  GifTestFrame second = first;
  second.control = false;
  second.transparent = -1;
  for (uint8_t& index : second.indices) index %= 2;
  file.frames = {first, second};
  const std::vector<uint8_t> bytes =
      WithGifImageData(MakeGifFile(file), 1, GifLiteralImageData(second.indices, 1));
  return std::string(bytes.begin(), bytes.end());
}

TEST(ReferencePanel, GiflibSpeaksForOursOnlyWhereItsOwnDecodingGaveThePixel) {
  CodecChoiceScope codecs;
  const struct {
    const char* walkCase;
    int32_t x, y;  // the pixel changed; x -1: cut to the header's 6 x 4 screen
    bool giflibSides;
  } kCases[] = {
      {"a screen the first image does not cover, background index above 0", 3, 1, true},  // inside the image
      {"a screen the first image does not cover, background index above 0", 0, 0, false},
      {"disposal 2", 0, 0, false},
      {"disposal 4", 0, 0, false},
      {"a control's transparent colour overridden by one of no data", 2, 0, false},
      // An image whose only control is of no data, after one whose control
      // named a transparent colour: giflib's own rule gives it no control,
      // ours that it asks for nothing, another reader the colour before.
      {"a control of no data before an image, after a control of a transparent colour", 3, 1, false},
      {"a control of no data before an image, after a control of a transparent colour", 0, 0, true},
      // An image whose only control is of 5 bytes: giflib's own rule gives
      // it none, ours that it asks for nothing, another reader the
      // transparent colour it names (2): that colour's pixels are ours to
      // decide, the others giflib's.
      {"a control block of 5 bytes", 2, 0, false},
      {"a control block of 5 bytes", 0, 0, true},
      // An image without a control after one whose control named a colour
      // (3): giflib's own rule gives it none, as ours does (a control
      // covers the one image after it), so that every pixel is giflib's,
      // those of that colour too (stb_image carries the colour on); and
      // so where it uses none of that colour (its codes at a minimum code
      // size of 1 over two colours).
      {"an image without a control over pixels of an earlier control's transparent colour", 1, 2, true},
      {"an image without a control over pixels of an earlier control's transparent colour", 2, 1, true},
      {kCodeSizeOneAfterATransparentColour, 0, 0, true},
      {kCodeSizeOneAfterATransparentColour, 5, 3, true},
      // ... and one of two controls whose first, giflib's, asks for a
      // disposal the nearest does not; an image without a control after a
      // disposal is disposed of by neither (MagickCore carries the
      // disposal on).
      {"a disposal to the background in the first of two controls of 4 bytes, an image after it", 1, 1, false},
      {"an image without a control after a disposal 2", 1, 1, true},
      // A file giflib reads only once a rule of ours has left its stray
      // byte out: its every pixel rests on that rule (MagickCore, which
      // passes over such a byte itself, may side with ours).
      {"a stray byte before the image", 0, 0, false},
      {"a stray byte 0xF9 before its control", 2, 1, false},
      // An earlier control that asks for nothing a reader could carry on.
      {"an image without a control after a control that asks for nothing", 1, 1, true},
      {"an image past the screen's right edge", 0, 0, true},
      {"an image past the screen's right edge", -1, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.walkCase << ", pixel (" << c.x << ", " << c.y << ")");
    const std::string bytes = PanelFile(c.walkCase);
    CheckedFile checked = CheckFile("gif", {c.walkCase}, bytes, "walk.gif", kStb);
    ASSERT_EQ(checked.ours.outcome, ReadOutcome::kWhole);
    DecodedPicture& reading = checked.reference;
    reading = checked.ours;
    if (c.x >= 0) {
      reading.rgba[(static_cast<size_t>(c.y) * reading.width + c.x) * 4 + 3] ^= 0xFFFF;
    } else {
      reading.width = 6;
      reading.rgba.clear();
      for (int32_t y = 0; y < reading.height; ++y) {
        const auto row = checked.ours.rgba.begin() + static_cast<std::ptrdiff_t>(y) * checked.ours.width * 4;
        reading.rgba.insert(reading.rgba.end(), row, row + 6 * 4);
      }
    }
    checked.rows.clear();
    checked.panel.clear();
    checked.verdict = CompareWithRows(checked.rows, checked.ours, reading);
    ASSERT_TRUE(checked.verdict.fault);
    PutToThePanel(checked, "gif", bytes, kStb);
    const auto giflib = std::find_if(checked.panel.begin(), checked.panel.end(),
                                     [](const PanelReading& reading) { return reading.reader == &kGiflib; });
    ASSERT_NE(giflib, checked.panel.end());
    EXPECT_EQ(giflib->sidesWithOurs, c.giflibSides) << checked.verdict.message;
    if (c.giflibSides) {
      EXPECT_TRUE(checked.verdict.contested) << checked.verdict.message;
    }
  }
}

}  // namespace
