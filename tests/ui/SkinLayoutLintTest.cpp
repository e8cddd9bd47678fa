// The layout's skin map against the pictures the program carries: every
// element's picture is carried with the layers it names, and every part of
// a composite names an element or a composite of the map.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "resources/skingen/SkinImages.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/skin/ZcUIMap.h"

namespace {

std::string Code(ZcID id) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((id >> shift) & 0xFF);
  return text;
}

using SkinLayoutLintTest = UiTest;

TEST_F(SkinLayoutLintTest, TheLayoutsMapNamesOnlyCarriedPicturesAndKnownParts) {
  ZcMainWindow* window = LoadLayout();
  ASSERT_NE(window, nullptr);
  const ZcUIMap& map = window->UIMap();
  std::map<std::string, int32_t> carried;
  for (const SkinImageSpec& spec : SkinImageTable()) carried[spec.name] = spec.layers;

  for (const ZcPtr<ZcUiElement>& element : map.Elements.List()) {
    const std::string name = element->Img.Value().Std();
    SCOPED_TRACE(Code(element->ID.Value()) + " " + name);
    // A colour-only element names no picture.
    if (name.empty()) continue;
    if (carried.count(name) == 0) {
      ADD_FAILURE() << "the picture is not carried";
      continue;
    }
    const std::vector<int16_t>& layers = element->Layers.Value();
    const int32_t highest = layers.empty() ? 0 : *std::max_element(layers.begin(), layers.end());
    EXPECT_LE(highest, carried[name]);
  }
  for (const ZcPtr<ZcUiComposite>& composite : map.Composites.List()) {
    for (ZcSerialID ZcUiTiles::*part : {&ZcUiTiles::Left, &ZcUiTiles::Ctr, &ZcUiTiles::Right, &ZcUiTiles::Top,
                                        &ZcUiTiles::Bottom, &ZcUiTiles::TL, &ZcUiTiles::TR, &ZcUiTiles::BL,
                                        &ZcUiTiles::BR, &ZcUiTiles::Icon, &ZcUiTiles::Back}) {
      const ZcID id = (composite.Get()->*part).Value();
      if (id == kNilID) continue;
      EXPECT_TRUE(map.FindElement(id) != nullptr || map.FindComposite(id) != nullptr)
          << Code(composite->ID.Value()) << " names " << Code(id);
    }
  }
}

}  // namespace
