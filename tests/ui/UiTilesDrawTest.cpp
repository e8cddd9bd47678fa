// Tile sets: loading from the skin map and drawing into an image (the
// nine-patch, a lone part, background, icon, area, clip and size).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/ZcDebug.h"
#include "tests/ui/SkinPictureSupport.h"
#include "ui/skin/ZcUiTiles.h"

namespace {

// An element named by its letter (id: the letter four times): a solid
// picture of the letter's colour, or none when the width is 0, and a fill
// of the colour of `fill` when given.
struct LetterElement {
  char letter;
  int32_t width;
  int32_t height;
  ZcTiling tiling = {'T', 'T'};
  char fill = 0;
};

struct DrawCase {
  const char* name;
  std::vector<LetterElement> elements;
  // Composite keyword and element letter; with `direct` the window names
  // the single element of the first pair itself.
  std::vector<std::pair<std::string, char>> parts;
  ZcPoint target;
  std::vector<std::string> rows;
  std::optional<ZcRect> area = std::nullopt;
  std::optional<ZcRect> clip = std::nullopt;
  std::optional<ZcPoint> size = std::nullopt;
  ZcPoint iconPos = ZcPoint();
  bool direct = false;
};

std::string Id(char letter) { return std::string(4, letter); }

class UiTilesDrawTest : public SkinFixture {
 protected:
  void AddLetterElement(const LetterElement& spec) {
    ZcPtr<ZcImage> picture;
    if (spec.width > 0) picture = LetterPicture(spec.width, spec.height, spec.letter);
    ZcRgbaFloats fill(1.0f, 1.0f, 1.0f, 0.0f);
    if (spec.fill != 0) LetterColors().at(spec.fill).ToRgbaFloats(fill);
    ZcUiElement& element = AddElement(Id(spec.letter), picture, spec.tiling, fill);
    if (!picture) element.Img = ZcString();
  }
  ZcPtr<ZcImage> Target(const ZcPoint& size) { return SolidPicture(size.x, size.y, Pixel(0, 0, 0, 0)); }
};

TEST_F(UiTilesDrawTest, PartsArePlacedInTheirCells) {
  const std::vector<LetterElement> nine = {{'A', 2, 2}, {'B', 2, 2}, {'C', 2, 2}, {'D', 2, 2}, {'T', 1, 2},
                                           {'M', 1, 2}, {'L', 2, 1}, {'R', 2, 1}, {'Z', 1, 1}};
  const std::vector<std::pair<std::string, char>> nineParts = {
      {"TL", 'A'}, {"TR", 'B'}, {"BL", 'C'}, {"BR", 'D'}, {"Top", 'T'},
      {"Bottom", 'M'}, {"Left", 'L'}, {"Right", 'R'}, {"Ctr", 'Z'}};
  // Thin borders of pictures without colour, and a centre of one pixel.
  const std::vector<LetterElement> clearBorders = {{'.', 1, 1}, {'Z', 1, 1, {'E', 'E'}}};
  const std::vector<std::pair<std::string, char>> clearBorderParts = {
      {"TL", '.'}, {"TR", '.'}, {"BL", '.'}, {"BR", '.'}, {"Top", '.'},
      {"Bottom", '.'}, {"Left", '.'}, {"Right", '.'}, {"Ctr", 'Z'}};
  std::vector<LetterElement> tiledCentre = clearBorders;
  tiledCentre[1].tiling = {'T', 'T'};

  const DrawCase cases[] = {
      {"nine parts", nine, nineParts, {7, 5}, {"AATTTBB", "AATTTBB", "LLZZZRR", "CCMMMDD", "CCMMMDD"}},
      {"three slices",
       {{'Z', 1, 4}, {'L', 2, 4}, {'R', 2, 4}},
       {{"Ctr", 'Z'}, {"Left", 'L'}, {"Right", 'R'}},
       {8, 4},
       {"LLZZZZRR", "LLZZZZRR", "LLZZZZRR", "LLZZZZRR"}},
      // Right-hand cells start at W - R: the right parts lie over the left
      // ones; the top and bottom edges get no copies.
      {"borders wider than the area",
       {{'A', 8, 1}, {'B', 8, 1}, {'C', 8, 1}, {'D', 8, 1}, {'L', 8, 1}, {'R', 8, 1}, {'T', 1, 1}, {'M', 1, 1},
        {'Z', 1, 1}},
       nineParts,
       {12, 3},
       {".AABBBBBBBB.", ".LLRRRRRRRR.", ".CCDDDDDDDD."},
       ZcRect(1, 0, 10, 2)},
      // A centre spread with 'E' covers the target; the borders blend over it.
      {"spread centre", clearBorders, clearBorderParts, {5, 4}, {"ZZZZZ", "ZZZZZ", "ZZZZZ", "ZZZZZ"}},
      {"tiled centre", tiledCentre, clearBorderParts, {5, 4}, {".....", ".ZZZ.", ".ZZZ.", "....."}},
      // The fill is not cut to the clip, the picture is.
      {"edge with a colour", {{'T', 1, 1, {'T', 'T'}, 'G'}}, {{"Top", 'T'}}, {6, 3}, {"TTTGGG", "......", "......"},
       std::nullopt, ZcRect(0, 0, 2, 2)},
      {"icon outside the clip",
       {{'I', 2, 2}},
       {{"Icon", 'I'}},
       {7, 5},
       {".II....", ".II....", ".......", ".......", "......."},
       ZcRect(2, 1, 5, 3),
       ZcRect(4, 3, 4, 3),
       std::nullopt,
       ZcPoint(-1, -1)},
      {"area missing the clip",
       {{'I', 2, 2}},
       {{"Icon", 'I'}},
       {4, 2},
       {"....", "...."},
       ZcRect(0, 0, 1, 1),
       ZcRect(3, 0, 3, 1)},
      // A lone part fills the whole target, whatever the size.
      {"colour-only element", {{'G', 0, 0, {'T', 'T'}, 'G'}}, {{"", 'G'}}, {4, 2}, {"GGGG", "GGGG"}, std::nullopt,
       std::nullopt, ZcPoint(2, 2), ZcPoint(), true},
      // After its fill a lone part's picture is blended, not copied.
      {"clear picture over a fill", {{'.', 1, 1, {'T', 'T'}, 'G'}}, {{"", '.'}}, {3, 1}, {"GGG"}, std::nullopt,
       std::nullopt, std::nullopt, ZcPoint(), true},
      // The background's fill and the nine-patch keep to the size.
      {"background within the size",
       {{'G', 0, 0, {'T', 'T'}, 'G'}, {'Z', 1, 1, {'L', 'P'}}},
       {{"Back", 'G'}, {"Ctr", 'Z'}},
       {6, 2},
       {"ZGG...", "GGG..."},
       std::nullopt,
       std::nullopt,
       ZcPoint(3, 2)},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    map = ZcMake<ZcUIMap>();
    Install();
    for (const LetterElement& element : c.elements) AddLetterElement(element);
    ZcUiTiles tiles;
    if (c.direct) {
      tiles.LoadForWindow(SkinId(Id(c.parts[0].second)));
    } else {
      std::vector<std::pair<std::string, std::string>> parts;
      for (const auto& [field, letter] : c.parts) parts.emplace_back(field, Id(letter));
      AddComposite("Cmps", parts, c.iconPos);
      tiles.LoadForWindow(SkinId("Cmps"));
    }
    ZcPtr<ZcImage> target = Target(c.target);
    tiles.Draw(target.Get(), c.area ? &*c.area : nullptr, 1.0f, 0, c.clip ? &*c.clip : nullptr,
               c.size ? &*c.size : nullptr);
    EXPECT_EQ(LetterRows(*target), c.rows);
    EXPECT_TRUE(shell.Shown().empty());
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(UiTilesDrawTest, AColourOnlyElementFillsWithItsTruncatedColour) {
  AddElement("GRAY", ZcPtr<ZcImage>(), {'T', 'T'}, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f)).Img = ZcString();
  Install();
  ZcUiTiles tiles;
  tiles.LoadForWindow(SkinId("GRAY"));
  ZcPtr<ZcImage> target = Target(ZcPoint(3, 2));
  tiles.Draw(target.Get(), nullptr, 1.0f, 0, nullptr, nullptr);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) EXPECT_TRUE(target->GetPixelRgba32(x, y).Equals(Pixel(127, 127, 127, 255)));
  }
  EXPECT_TRUE(shell.Shown().empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(UiTilesDrawTest, AMissingPartIsReportedOnceAndDrawsNothing) {
  AddLetterElement({'Z', 1, 1});
  AddComposite("Cmps", {{"Ctr", "ZZZZ"}, {"Top", "Gone"}});
  Install();
  ZcUiTiles tiles;
  tiles.LoadForWindow(SkinId("Cmps"));
  for (int32_t draw = 0; draw < 2; ++draw) {
    ZcPtr<ZcImage> target = Target(ZcPoint(2, 2));
    tiles.Draw(target.Get(), nullptr, 1.0f, 0, nullptr, nullptr);
    // Without a picture the top edge is no border.
    EXPECT_EQ(LetterRows(*target), (std::vector<std::string>{"ZZ", "ZZ"}));
  }
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].text.Std(), "ID: Gone");
}

TEST_F(UiTilesDrawTest, AnAreaMissingTheClipLeavesTheSetUnloaded) {
  AddLetterElement({'Z', 1, 1});
  Install();
  ZcUiTiles tiles;
  tiles.MemberAt(ZcUiTiles::kCentre).SetElementID(SkinId("ZZZZ"));
  ZcPtr<ZcImage> target = Target(ZcPoint(3, 3));
  const ZcRect area(0, 0, 0, 0);
  const ZcRect clip(2, 2, 2, 2);
  tiles.Draw(target.Get(), &area, 1.0f, 0, &clip, nullptr);
  EXPECT_FALSE(tiles.loaded);
  // Once loaded the lone part covers the whole target.
  tiles.Draw(target.Get(), nullptr, 1.0f, 0, nullptr, nullptr);
  EXPECT_TRUE(tiles.loaded);
  EXPECT_EQ(LetterRows(*target), (std::vector<std::string>{"ZZZ", "ZZZ", "ZZZ"}));
}

std::vector<std::string> g_Reports;
void RecordReport(const char* text, int32_t /*code*/) { g_Reports.emplace_back(text); }

TEST_F(UiTilesDrawTest, ANullTargetIsReportedAndNothingIsLoaded) {
  g_Reports.clear();
  const ZcDebugReportSink previous = ZcSetDebugReportSink(&RecordReport);
  ZcUiTiles tiles;
  tiles.Draw(nullptr, nullptr, 1.0f, 0, nullptr, nullptr);
  ZcSetDebugReportSink(previous);
  EXPECT_EQ(g_Reports, std::vector<std::string>{"(target != nil)"});
  EXPECT_FALSE(tiles.loaded);
  // A never-loaded empty set drawn: one default member, loaded, nothing drawn.
  ZcPtr<ZcImage> target = Target(ZcPoint(1, 1));
  tiles.Draw(target.Get(), nullptr, 1.0f, 0, nullptr, nullptr);
  EXPECT_TRUE(tiles.loaded);
  EXPECT_EQ(tiles.Members().size(), 1u);
  EXPECT_EQ(LetterRows(*target), std::vector<std::string>{"."});
}

TEST_F(UiTilesDrawTest, LoadingTakesTheCompositeOrKeepsTheIdAsOneElement) {
  AddComposite("BrN1", {{"Ctr", "Br11"}, {"Top", "Br12"}, {"BR", "Br19"}, {"Icon", "Br28"}, {"Back", "Back"}},
               ZcPoint(5, 4));
  ZcUiTiles tiles;
  // Without a map: LoadForWindow does nothing, Load keeps the id alone.
  tiles.LoadForWindow(SkinId("BrN1"));
  EXPECT_FALSE(tiles.loaded);
  EXPECT_TRUE(tiles.Members().empty());
  tiles.Load(SkinId("BrN1"));
  EXPECT_TRUE(tiles.loaded);
  ASSERT_EQ(tiles.Members().size(), 1u);

  Install();
  // Member 0 holds an id: Load expands it and ignores its argument.
  tiles.Load(SkinId("Else"));
  ASSERT_EQ(tiles.Members().size(), 9u);
  EXPECT_EQ(tiles.MemberAt(ZcUiTiles::kCentre).ElementID, SkinId("Br11"));
  EXPECT_EQ(tiles.MemberAt(ZcUiTiles::kTop).ElementID, SkinId("Br12"));
  EXPECT_EQ(tiles.MemberAt(ZcUiTiles::kBottomRight).ElementID, SkinId("Br19"));
  EXPECT_EQ(tiles.MemberAt(ZcUiTiles::kLeft).ElementID, 0u);
  EXPECT_EQ(tiles.iconMember.ElementID, SkinId("Br28"));
  EXPECT_EQ(tiles.backgroundMember.ElementID, SkinId("Back"));
  EXPECT_EQ(tiles.IconPos.Value(), ZcPoint(5, 4));

  // A second Load finds no composite "Br11" and changes nothing.
  tiles.MemberAt(ZcUiTiles::kTop).ElementImage = LetterPicture(1, 1, 'T');
  tiles.MemberAt(ZcUiTiles::kTop).Resolved = true;
  tiles.Load(SkinId("BrN1"));
  EXPECT_TRUE(tiles.MemberAt(ZcUiTiles::kTop).Resolved);
  // LoadForWindow with 0 changes nothing; with the composite it loads again
  // and drops the pictures.
  tiles.LoadForWindow(0);
  EXPECT_TRUE(tiles.MemberAt(ZcUiTiles::kTop).Resolved);
  tiles.LoadForWindow(SkinId("BrN1"));
  EXPECT_FALSE(tiles.MemberAt(ZcUiTiles::kTop).Resolved);
  EXPECT_EQ(tiles.MemberAt(ZcUiTiles::kTop).ElementImage.Get(), nullptr);
  // An id that names no composite replaces member 0 only.
  tiles.LoadForWindow(SkinId("Solo"));
  EXPECT_EQ(tiles.MemberAt(ZcUiTiles::kCentre).ElementID, SkinId("Solo"));
  EXPECT_EQ(tiles.MemberAt(ZcUiTiles::kTop).ElementID, SkinId("Br12"));
}

TEST(UiTilesMembers, MemberAtGrowsTheListWithDefaultMembers) {
  ZcUiTiles tiles;
  ZcUiMember& fifth = tiles.MemberAt(5);
  EXPECT_EQ(tiles.Members().size(), 6u);
  EXPECT_EQ(&fifth, &tiles.Members().back());
  EXPECT_EQ(fifth.ElementID, 0u);
  EXPECT_EQ(fifth.HTiling, 'T');
  EXPECT_FALSE(fifth.Resolved);
  tiles.MemberAt(2);
  EXPECT_EQ(tiles.Members().size(), 6u);
}

}  // namespace
