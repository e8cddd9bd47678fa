// Who sizes a window on the GTK display: the user by its border, where it
// has a caption and a sizing border, and only the program where it has a
// caption but no sizing border (a fixed-size window, as Program Update is).
// Larger than the screen, the fixed one keeps the size the program gave it
// and the display scrolls what the screen cannot hold; the sizable one is
// held to what the screen shows of it.

#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/win32/User32.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kFixedSizeClass[] = "gtkFixedSizeTest";

class GtkFixedSizeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_available = StartGtkDisplayForTests(); }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the GTK display is not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK fixed-size test");
    ASSERT_TRUE(HaveTestWindowClass(kFixedSizeClass));
  }
  void TearDown() override {
    if (!s_available) return;
    if (IsWindow(window)) DestroyWindow(window);
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    m_Watchdog.reset();
  }

  static inline bool s_available = false;
  HWND window = nullptr;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

TEST_F(GtkFixedSizeTest, AWindowWithoutSizingBorderKeepsItsSizeLargerThanTheScreen) {
  struct Case {
    const char* name;
    DWORD style;
    bool keepsItsSize;
  };
  const Case cases[] = {{"a caption, no sizing border", WS_CAPTION | WS_SYSMENU, true},
                        {"a caption and a sizing border", WS_OVERLAPPEDWINDOW, false}};
  const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window = CreateWindowExA(0, kFixedSizeClass, "Fixed", c.style, 0, 0, screen.cx + 300, screen.cy + 200, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT asked{};
    GetClientRect(window, &asked);
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(ZxDisplayWait::Until([this] {
      RECT client{};
      GetClientRect(window, &client);
      const SIZE area = ZxProbe::ClientSizeShown(window);
      return ZxProbe::MappedOnTheDisplay(window) && ZxProbe::DrawCount(window) > 0 && area.cx == client.right &&
             area.cy == client.bottom;
    }));
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    RECT client{};
    GetClientRect(window, &client);
    const SIZE shown = ZxProbe::ClientPartShown(window);
    if (c.keepsItsSize) {
      EXPECT_EQ(client.right, asked.right);
      EXPECT_EQ(client.bottom, asked.bottom);
      EXPECT_LT(shown.cx, client.right) << "the display shows the whole window, larger than the screen";
    } else {
      EXPECT_LE(client.right, screen.cx);
      EXPECT_LE(client.bottom, screen.cy);
      EXPECT_EQ(shown.cx, client.right);
    }
    DestroyWindow(window);
  }
}

}  // namespace
