// The Exif image information record: a new record is zero-filled with empty
// texts, the copy takes the plain part, every text and the held Exif bytes,
// a reset clears the plain part only, and the searchable text joins the seven
// descriptive texts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ZcExifImageInfo.h"

namespace {

// Pointers to members let one loop visit all sixteen texts. The order matters: the copy test
// numbers the texts by their place here, from "text 0" for Comment to "text 15" for ErrorText, and
// later expects that last number literally. Inserting or moving an entry shifts the numbers.
ZcString ExifImageInfo::*const kTexts[] = {
    &ExifImageInfo::Comment,
    &ExifImageInfo::Make,
    &ExifImageInfo::Model,
    &ExifImageInfo::DateTime,
    &ExifImageInfo::SubSecTimeOriginal,
    &ExifImageInfo::LensMake,
    &ExifImageInfo::LensModel,
    &ExifImageInfo::UserComment,
    &ExifImageInfo::ImageDescription,
    &ExifImageInfo::XPTitle,
    &ExifImageInfo::XPComment,
    &ExifImageInfo::XPAuthor,
    &ExifImageInfo::XPKeywords,
    &ExifImageInfo::XPSubject,
    &ExifImageInfo::TagListing,
    &ExifImageInfo::ErrorText,
};

// Compares member by member instead of the whole struct, since padding bytes have no promised
// value. LeadText is compared over its full array, so leftovers behind a terminator count as well.
bool PlainIsZero(const ExifImageInfo& info) {
  static const ExifImageInfoPlain zero{};
  const ExifImageInfoPlain& plain = info;
  return std::memcmp(plain.LeadText, zero.LeadText, sizeof(zero.LeadText)) == 0 && plain.LeadValues[0] == 0 &&
         plain.LeadValues[1] == 0 && plain.ImageHeight == 0 && plain.ImageWidth == 0 && plain.FNumber == 0.0 &&
         plain.Altitude == 0.0 && plain.ThumbnailData == 0 && plain.DateValueLocation == 0 &&
         plain.PixelYDimension == 0 && plain.ListTagNumbers == 0;
}

TEST(ExifImageInfo, CopyTakesEverythingAndAResetClearsThePlainPartOnly) {
  ExifImageInfo source;
  EXPECT_TRUE(PlainIsZero(source));
  EXPECT_FALSE(source.ExifData);
  for (auto text : kTexts) EXPECT_TRUE((source.*text).IsEmpty());

  std::strcpy(source.LeadText, "lead");
  source.ImageWidth = 640;
  source.FNumber = 2.8;
  source.DateValueLocation = 3;
  source.ListTagNumbers = 1;
  // DateValueLocation counts from 1: the 3 set above means index 3 - 1 = 2, the 'x' among these
  // four bytes.
  source.ExifData = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{0, 16, 'x', 0});
  int n = 0;
  for (auto text : kTexts) source.*text = ZcString(("text " + std::to_string(n++)).c_str());

  ExifImageInfo target;
  // An old text in the target shows that the copy replaces it: Make must read "text 1" afterwards.
  target.Make = ZcString("old");
  CopyImageInfoBlock(target, source);
  EXPECT_STREQ(target.LeadText, "lead");
  EXPECT_EQ(target.ImageWidth, 640);
  EXPECT_EQ(target.FNumber, 2.8);
  EXPECT_EQ(target.ListTagNumbers, 1);
  ASSERT_TRUE(target.ExifData);
  EXPECT_EQ(target.ExifData->at(target.DateValueLocation - 1), 'x');
  n = 0;
  for (auto text : kTexts) EXPECT_EQ((target.*text).Std(), "text " + std::to_string(n++));

  // Source and target may be the same record, so the copy must not empty the target before it has
  // read the source.
  CopyImageInfoBlock(target, target);
  EXPECT_EQ(target.ImageWidth, 640);

  // Reset also lets go of the shared Exif bytes, while the texts keep what the copy gave them.
  target.Reset();
  EXPECT_TRUE(PlainIsZero(target));
  EXPECT_FALSE(target.ExifData);
  EXPECT_EQ(target.ErrorText.Std(), "text 15");
  // The copy is the target's own.
  EXPECT_EQ(source.ImageWidth, 640);
}

TEST(ExifImageInfo, AppendTextFieldsJoinsTheSevenDescriptiveTextsInOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<ZcString ExifImageInfo::*, const char*>> set;
    const char* expected;
  };
  // The pairs are assigned in the order listed, so the reversed row proves that the join follows
  // its own order. Empty texts add no separator: "A" and "B" give "A B" although the four texts
  // between them are empty.
  const Case cases[] = {
      {"all seven empty", {}, ""},
      {"description and subject", {{&ExifImageInfo::ImageDescription, "A"}, {&ExifImageInfo::XPSubject, "B"}}, "A B"},
      {"all seven, set in reverse",
       {{&ExifImageInfo::XPSubject, "7"},
        {&ExifImageInfo::XPKeywords, "6"},
        {&ExifImageInfo::XPAuthor, "5"},
        {&ExifImageInfo::XPComment, "4"},
        {&ExifImageInfo::XPTitle, "3"},
        {&ExifImageInfo::ImageDescription, "2"},
        {&ExifImageInfo::UserComment, "1 one"}},
       "1 one 2 3 4 5 6 7"},
      {"texts kept whole", {{&ExifImageInfo::XPTitle, " padded "}}, " padded "},
      {"the other texts never take part",
       {{&ExifImageInfo::Comment, "c"},
        {&ExifImageInfo::Make, "m"},
        {&ExifImageInfo::DateTime, "d"},
        {&ExifImageInfo::LensModel, "l"},
        {&ExifImageInfo::TagListing, "t"},
        {&ExifImageInfo::ErrorText, "Cannot open: x.jpg"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExifImageInfo info;
    for (const auto& field : c.set) info.*field.first = ZcString(field.second);
    // Old content tells replacing from appending: where nothing is joined, the result must be ""
    // and not this text.
    ZcString target("text from before");
    ExifAppendTextFields(info, target);
    EXPECT_EQ(target.Std(), c.expected);
  }
}

}  // namespace
