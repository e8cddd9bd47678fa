// The message icon of the started program's alerts panel: an image window
// that shows the icon of the message kind and clears the message when it is
// clicked.

#include <gtest/gtest.h>

#include "foundation/ZcShellServices.h"
#include "tests/program/ProductTestSupport.h"
#include "tests/ui/UiDriver.h"
#include "ui/ZcMainWindow.h"
#include "ui/extra/view/ZcImageWindow.h"
#include "ui/skin/ZcUIMap.h"

namespace {

using AlertsIconTest = ProductTest;

TEST_F(AlertsIconTest, ShowsTheKindsPictureAndAClickClearsTheMessage) {
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* icon = dynamic_cast<ZcImageWindow*>(FindWindowByClass(*root, "ZcImageWindow"));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->NativeWindow(), nullptr);
  EXPECT_EQ(icon->ClickEvent().Value(), Code("MEcl"));
  const ZcUiElement* ok = dynamic_cast<ZcMainWindow&>(*root).UIMap().FindElement(Code("Okkk"));
  ASSERT_NE(ok, nullptr);

  ShowMessage(ZcString("Encryption complete - file saved"), ZcString(), kMessageOk);
  driver.RunUntilIdle();
  ASSERT_NE(ok->image.Get(), nullptr);
  EXPECT_EQ(icon->DisplayImage().Get(), ok->image.Get());

  UiEventTap tap({Code("MEcl"), Code("MeTe")});
  driver.Click(icon->NativeWindow(), 18, 18);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"MEcl=18,18", "MeTe="}));
}

}  // namespace
