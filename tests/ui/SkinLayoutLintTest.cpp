// The layout's skin map against the pictures the program carries: every
// element's picture is carried with the layers it names, and every part of
// a composite and every skin a window can show (its own, and a button's or
// check box's hover, pressed and checked skins) names an element or a
// composite of the map.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "resources/skingen/SkinImages.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/ZcButton.h"
#include "ui/controls/ZcCheckbox.h"
#include "ui/skin/ZcUIMap.h"
#include "ui/win/ZcWin.h"

namespace {

using SkinLayoutLintTest = UiTest;

bool Names(const ZcUIMap& map, ZcID id) { return map.FindElement(id) != nullptr || map.FindComposite(id) != nullptr; }

// The window and every window below it, parents first.
void CollectWindows(ZcWin& window, std::vector<ZcWin*>& windows) {
  windows.push_back(&window);
  for (const ZcPtr<ZcWin>& child : window.ChildWindows().List())
    if (child) CollectWindows(*child, windows);
}

TEST_F(SkinLayoutLintTest, TheLayoutsMapNamesOnlyCarriedPicturesAndKnownParts) {
  ZcMainWindow* window = LoadLayout();
  ASSERT_NE(window, nullptr);
  const ZcUIMap& map = window->UIMap();
  std::map<std::string, int32_t> carried;
  for (const SkinImageSpec& spec : SkinImageTable()) carried[spec.name] = spec.layers;

  for (const ZcPtr<ZcUiElement>& element : map.Elements.List()) {
    const std::string name = element->Img.Value().StdCopy();
    SCOPED_TRACE(CodeText(element->ID.Value()) + " " + name);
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
      EXPECT_TRUE(Names(map, id)) << CodeText(composite->ID.Value()) << " names " << CodeText(id);
    }
  }
}

TEST_F(SkinLayoutLintTest, EveryWindowsSkinIsAnElementOrCompositeOfTheMap) {
  ZcMainWindow* window = LoadLayout();
  ASSERT_NE(window, nullptr);
  const ZcUIMap& map = window->UIMap();
  ASSERT_FALSE(map.Elements.List().empty());
  std::vector<ZcWin*> windows;
  CollectWindows(*window, windows);
  int checked = 0;
  for (ZcWin* win : windows) {
    // Every skin a window can show: its own, and a button's or check box's
    // skins under the pointer, held down and checked.
    std::vector<std::pair<const char*, ZcID>> skins = {{"UI", win->UI().Value()}};
    if (auto* button = dynamic_cast<ZcButton*>(win)) {
      skins.emplace_back("OverUI", button->OverUI().Value());
      skins.emplace_back("DownUI", button->DownUI().Value());
    }
    if (auto* box = dynamic_cast<ZcCheckbox*>(win)) skins.emplace_back("OvdnUI", box->OvdnUI().Value());
    for (const auto& [keyword, id] : skins) {
      if (id == kNilID) continue;
      ++checked;
      EXPECT_TRUE(Names(map, id)) << "a window of class " << win->ClassName().Std() << " titled \""
                                  << win->Title().Value().Std() << "\" has the " << keyword << " skin " << CodeText(id);
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
