// The main window's skin map ("UIMap"): read, installed in the application,
// replaced by the next main window read, always written.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ZcMainWindow.h"
#include "ui/skin/ZcUIMap.h"

namespace {

class MainWindowSkinTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterSkinClasses();
  }

  // A main window read from a body whose skin map holds one element.
  static ZcPtr<ZcMainWindow> ReadWindow(const char* elementID) {
    ZcPtr<ZcMainWindow> window = ZcMake<ZcMainWindow>();
    ReadBodyFrom(*window, std::string("{ Title(\"Skinned\")\r\n\tUIMap\r\n\t{\r\n\t\tElements\r\n\t\t{\r\n"
                                      "\t\t\tZcUiElement { ID(") +
                              elementID + ") }\r\n\t\t}\r\n\t} }");
    return window;
  }
  ZcUIMap* Installed() const { return dynamic_cast<ZcUIMap*>(app.skinMap.Get()); }
};

TEST_F(MainWindowSkinTest, ReadingAMainWindowInstallsItsMapAndTheNextReplacesIt) {
  ZcPtr<ZcMainWindow> first = ReadWindow("Frst");
  EXPECT_EQ(first->Title().Value().Std(), "Skinned");
  ASSERT_EQ(Installed(), &first->UIMap());
  ASSERT_NE(Installed()->FindElement(Code("Frst")), nullptr);
  EXPECT_EQ(first->UIMap().RefCount(), 2u);

  ZcPtr<ZcMainWindow> second = ReadWindow("Scnd");
  ASSERT_EQ(Installed(), &second->UIMap());
  EXPECT_EQ(Installed()->FindElement(Code("Frst")), nullptr);
  EXPECT_NE(Installed()->FindElement(Code("Scnd")), nullptr);
  EXPECT_EQ(first->UIMap().RefCount(), 1u);

  // The map dies with its window: the application is left without one
  // rather than holding a map that no longer exists.
  second.Reset();
  EXPECT_EQ(app.skinMap.RawUnchecked(), nullptr);
  first.Reset();
  EXPECT_EQ(app.skinMap.RawUnchecked(), nullptr);
}

TEST_F(MainWindowSkinTest, TheMapIsAlwaysWrittenBetweenTheKeysAndTheStrings) {
  ZcPtr<ZcMainWindow> window = ZcMake<ZcMainWindow>();
  std::vector<std::string> names;
  for (uint32_t i = 0; i < window->FieldCount(); ++i) names.push_back(window->FieldAt(i)->GetName().StdCopy());
  const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_EQ(at("UIMap"), at("Keys") + 1);
  EXPECT_EQ(at("Strings"), at("UIMap") + 1);

  // An empty map is written as its keyword and an empty body; read back, it
  // is installed.
  const std::string written = WrittenBody(*window);
  EXPECT_NE(written.find("UIMap { }"), std::string::npos) << written;
  ZcPtr<ZcMainWindow> again = ZcMake<ZcMainWindow>();
  ReadBodyFrom(*again, written);
  EXPECT_EQ(Installed(), &again->UIMap());

  // Written with its entries, the map reads back whole.
  ZcPtr<ZcMainWindow> skinned = ReadWindow("Frst");
  ZcPtr<ZcMainWindow> copy = ZcMake<ZcMainWindow>();
  ReadBodyFrom(*copy, WrittenBody(*skinned));
  ASSERT_EQ(Installed(), &copy->UIMap());
  EXPECT_NE(copy->UIMap().FindElement(Code("Frst")), nullptr);
}

}  // namespace
