// Copies of fonts, characters and rich texts: what is copied, what is
// shared (fonts, the scratch image) and how references come and go; the
// single-run test; and the codes of a text not left behind in the list.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/text/RichTextTestSupport.h"

namespace {

ZcPtr<ZcLogFont> StyledFont() {
  ZcPtr<ZcLogFont> font = ZcMake<ZcLogFont>();
  font->Hgt.SetValue(-16);
  font->Wgt.SetValue(700);
  font->It.SetValue(1);
  font->Face.SetValue(ZcString("Arial"));
  font->Color.Value() = ZcRgbaFloats(0.25f, 0.5f, 0.75f, 1);
  return font;
}

}  // namespace

TEST(RichTextCopyTest, AFontDuplicateCarriesEveryValueAndSharesNothing) {
  RegisterRichTextClasses();
  const ZcPtr<ZcLogFont> font = StyledFont();
  ZcPtr<ZcLogFont> copy = font->Duplicate();
  ASSERT_NE(copy.Get(), font.Get());
  EXPECT_EQ(copy->RefCount(), 1u);
  const LOGFONTA a = font->ToLogFont();
  const LOGFONTA b = copy->ToLogFont();
  EXPECT_EQ(std::string(b.lfFaceName), "Arial");
  EXPECT_EQ(b.lfHeight, a.lfHeight);
  EXPECT_EQ(b.lfWeight, a.lfWeight);
  EXPECT_EQ(b.lfItalic, a.lfItalic);
  EXPECT_EQ(copy->Color.Value().green, 0.5f);
  copy->Face.SetValue(ZcString("Courier New"));
  copy->Wgt.SetValue(0);
  EXPECT_EQ(font->Face.Value().Std(), "Arial");
  EXPECT_EQ(font->Wgt.Value(), 700);
  // Clone makes a default font of the class, not a copy.
  ZcPtr<ZcStreamable> cloned = ZcPtr<ZcStreamable>::Adopt(font->Clone());
  auto* fresh = dynamic_cast<ZcLogFont*>(cloned.Get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsAllDefault());
}

TEST(RichTextCopyTest, CharactersShareTheirFontAndCountItsReferences) {
  RegisterRichTextClasses();
  const ZcPtr<ZcLogFont> font = StyledFont();
  {
    ZcCharFontPair character(72, font.Get());
    character.Pos.Value() = ZcRect(0, 0, 27, 73);
    EXPECT_EQ(font->RefCount(), 2u);
    {
      ZcPtr<ZcCharFontPair> copy = character.Duplicate();
      EXPECT_EQ(copy->RefCount(), 1u);
      EXPECT_EQ(copy->Char.Value(), 72);
      EXPECT_EQ(copy->Pos.Value(), ZcRect(0, 0, 27, 73));
      EXPECT_EQ(copy->Font.Get(), font.Get());
      EXPECT_EQ(font->RefCount(), 3u);
      // A change made through the copy's font shows through the original.
      copy->Font->Wgt.SetValue(0);
      EXPECT_EQ(character.Font->Wgt.Value(), 0);
    }
    EXPECT_EQ(font->RefCount(), 2u);
    ZcPtr<ZcStreamable> cloned = ZcPtr<ZcStreamable>::Adopt(character.Clone());
    auto* fresh = dynamic_cast<ZcCharFontPair*>(cloned.Get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Char.Value(), 0);
    EXPECT_EQ(fresh->Font.Get(), nullptr);
  }
  EXPECT_EQ(font->RefCount(), 1u);

  // Assigned to itself, a character holding the only reference keeps its font.
  ZcCharFontPair alone(65, nullptr);
  alone.Font = ZcPtr<ZcLogFont>::Adopt(new ZcLogFont());
  ZcLogFont* only = alone.Font.Get();
  ZcCharFontPair& same = alone;
  alone = same;
  ASSERT_EQ(alone.Font.Get(), only);
  EXPECT_EQ(only->RefCount(), 1u);
  alone.Font = alone.Font;
  ASSERT_EQ(alone.Font.Get(), only);
  EXPECT_EQ(only->RefCount(), 1u);
}

TEST(RichTextCopyTest, ARichTextDuplicateSharesItsFontsAndItsScratchImage) {
  RegisterRichTextClasses();
  RichTextCachesSetAside caches;
  ZcScratchImageCache& cache = ZcRichTextModule::Get()->scratchImages;
  ZcPtr<ZcRichText> source = ZcMake<ZcRichText>();
  source->SetText(ZcString("Hello"), ZcString("Arial"), 14, kBlack);
  ZcLogFont* font = source->Characters()[0].Font.Get();
  // Drawn into an Rgba image, the text goes through a scratch image.
  ZcPtr<ZcImage> target = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(100, 40);
  source->Draw(*target, ZcDPoint2d(2, 2), ZcDPoint2d(1, 1), false, nullptr, 0, nullptr, 1, 0, INT32_MAX);
  {
    ZcPtr<ZcRichText> copy = source->Duplicate();
    EXPECT_EQ(copy->RefCount(), 1u);
    ASSERT_EQ(copy->Characters().size(), 5u);
    EXPECT_EQ(copy->Characters()[4].Char.Value(), 111);
    EXPECT_EQ(copy->Characters()[0].Font.Get(), font);
    EXPECT_EQ(font->RefCount(), 2u);
    // A style set on the copy shows on the source: one font object.
    copy->SetBold(true);
    EXPECT_EQ(font->Wgt.Value(), 700);
    // A new height gives the copy a font of its own.
    copy->SetText(ZcString("Hello"), ZcString("Arial"), 20, kBlack);
    EXPECT_NE(copy->Characters()[0].Font.Get(), font);
    EXPECT_EQ(font->RefCount(), 1u);
    EXPECT_EQ(font->Hgt.Value(), -14);
  }
  // Each of the two offers the one scratch image they share to the cache.
  ZcImage* shared = cache.Entry(0).Get();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(cache.Entry(1).Get(), nullptr);
  source.Reset();
  EXPECT_EQ(cache.Entry(1).Get(), shared);
  EXPECT_EQ(shared->RefCount(), 2u);
}

TEST(RichTextCopyTest, ATextIsOneRunUntilALaterCharacterBreaksTheLineOrBringsAFont) {
  struct Case {
    const char* name;
    const char* text;
    int32_t ownFontAt;  // -1: only the first character has a font
    bool single;
  };
  const Case cases[] = {
      {"empty", "", -1, true},
      {"one character", "\n", -1, true},
      {"a line break after the first", "a\nb", -1, false},
      {"a line break first", "\nab", -1, true},
      {"a font on the third", "abc", 2, false},
      {"a font on the first only", "abc", 0, true},
  };
  for (const Case& c : cases) {
    ZcRichText text;
    text.SetText(ZcString(c.text), ZcString("Arial"), 12, kBlack);
    if (c.ownFontAt > 0) text.Text[static_cast<size_t>(c.ownFontAt)].Font = ZcMake<ZcLogFont>();
    EXPECT_EQ(text.IsSingleRun(), c.single) << c.name;
  }
}

TEST(RichTextCopyTest, TheRoomOfCharactersGivenUpHoldsNoCode) {
  // Both ways a text replaces a longer one: the font kept, and a new font.
  for (const int32_t height : {12, 13}) {
    ZcRichText text;
    text.SetText(ZcString("secret words"), ZcString("Arial"), 12, kBlack);
    const size_t capacity = text.Characters().capacity();
    text.SetText(ZcString("ab"), ZcString("Arial"), height, kBlack);
    ASSERT_EQ(text.Characters().capacity(), capacity) << height;
    const auto* room = reinterpret_cast<const unsigned char*>(text.Characters().data() + 2);
    const size_t bytes = (capacity - 2) * sizeof(ZcCharFontPair);
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; ++i) nonZero += room[i] != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, 0u) << height;
  }
}
