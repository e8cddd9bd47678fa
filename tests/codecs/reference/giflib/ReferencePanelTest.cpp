// A difference the table does not decide is put to the other references
// that read the format: one reference's quirk, which another reference
// reads as ours does, is contested and does not fail; our reader broken on
// purpose is read as it by no reference, and stays a fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/codecs/common/support/CodecCorpus.h"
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
      // stb_image fills the screen the first image leaves bare with the
      // background colour; giflib reads it as ours, transparent.
      {"a screen the first image does not cover, background index above 0", &kStb, false, Canary::kChannelSwapped,
       true},
      // ... and no reference reads our picture with red and blue swapped.
      {"a screen the first image does not cover, background index above 0", &kStb, true, Canary::kChannelSwapped,
       false},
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

}  // namespace
