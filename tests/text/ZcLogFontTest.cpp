// Fonts and the platform: faces looked up once through the font cache,
// exact in letter case, and fonts made at a scale, selected into a context
// and deleted once displaced.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win32/Gdi32.h"
#include "tests/text/RichTextTestSupport.h"

namespace {

// The record of a font handle as the platform holds it.
LOGFONTA RecordOf(HGDIOBJ font) {
  LOGFONTA record{};
  EXPECT_EQ(GetObjectA(font, sizeof(record), &record), static_cast<int>(sizeof(record)));
  return record;
}

}  // namespace

TEST(LogFontTest, AFaceIsLookedUpOnceAndExactlyAsWritten) {
  RichTextCachesSetAside caches;
  const std::vector<LOGFONTA>& cache = ZcRichTextModule::Get()->fontCache;
  ZcLogFont font;
  font.SetStyle(16, false, false, false, false);
  font.SetHeight(-13);
  font.SetFace(ZcString("Arial"));
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_EQ(std::string(cache[0].lfFaceName), "Arial");
  EXPECT_EQ(font.Face.Value().Std(), "Arial");
  EXPECT_EQ(font.Hgt.Value(), -13);
  EXPECT_EQ(font.Wid.Value(), 0);
  // The installed face's values replace the style's fixed ones.
  EXPECT_EQ(font.Set.Value(), cache[0].lfCharSet);
  EXPECT_EQ(font.Fam.Value(), cache[0].lfPitchAndFamily);

  // Found in the cache the second time, also by another font.
  ZcLogFont other;
  other.SetFace(ZcString("Arial"));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(other.Wgt.Value(), font.Wgt.Value());

  // Letter case counts: a miss, cached like a find, with only its face set.
  ZcLogFont lower;
  lower.SetStyle(16, true, false, false, false);
  lower.SetFace(ZcString("arial"));
  ASSERT_EQ(cache.size(), 2u);
  EXPECT_EQ(std::string(cache[1].lfFaceName), "arial");
  EXPECT_EQ(lower.Face.Value().Std(), "arial");
  EXPECT_EQ(lower.Wgt.Value(), 0);
  EXPECT_EQ(lower.Set.Value(), 0);
  lower.SetFace(ZcString("arial"));
  EXPECT_EQ(cache.size(), 2u);
}

TEST(LogFontTest, AScaledFontIsTruncatedSelectedAndTheOneBeforeItDeleted) {
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ original = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  ZcLogFont font;
  font.Hgt.SetValue(-13);
  font.Wid.SetValue(5);

  HFONT created = nullptr;
  struct Case {
    double factor;
    int32_t height;
  };
  const Case cases[] = {{4.0, -52}, {0.3, -3}, {1.0, -13}};
  HGDIOBJ firstDisplaced = nullptr;
  HFONT before = nullptr;
  for (const Case& c : cases) {
    const HGDIOBJ displaced = ZcRichText::SelectScaledFont(dc, font, c.factor, created);
    ASSERT_NE(created, nullptr) << c.factor;
    const LOGFONTA record = RecordOf(created);
    EXPECT_EQ(record.lfHeight, c.height) << c.factor;
    EXPECT_EQ(record.lfWidth, 5) << c.factor;
    // No face: the font is made in Arial; the description keeps none.
    EXPECT_EQ(std::string(record.lfFaceName), "Arial") << c.factor;
    if (before == nullptr) {
      firstDisplaced = displaced;
    } else {
      // The font of the call before, displaced and already deleted.
      EXPECT_EQ(displaced, before) << c.factor;
      EXPECT_EQ(GetObjectType(before), 0u) << c.factor;
    }
    before = created;
  }
  EXPECT_EQ(firstDisplaced, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(font.ToLogFont().lfFaceName[0], '\0');
  SelectObject(dc, firstDisplaced);
  DeleteObject(created);
  EXPECT_EQ(GetObjectType(created), 0u);
  SelectObject(dc, original);
  DeleteDC(dc);
}
