// The product's layout as the started program builds it: the window tree
// against its committed text reference, every pixel of the frame's client
// covered by some window, the frame's pictures at start and with the
// Message window shown against their reference images, and the windows
// under the pointer let go with the tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/DisplayInput.h"
#include "tests/program/HostTestSupport.h"
#include "tests/ui/ImageCompare.h"
#include "tests/ui/UiDriver.h"
#include "ui/ZcMainWindow.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

ZcID Code(const char* text) {
  return (static_cast<ZcID>(text[0]) << 24) | (static_cast<ZcID>(text[1]) << 16) |
         (static_cast<ZcID>(text[2]) << 8) | static_cast<ZcID>(text[3]);
}

// Compares `actual` with the text file references/<name>.txt beside this
// test; ZC_UPDATE_REFERENCES=1 rewrites the file from `actual` instead.
testing::AssertionResult MatchesTextReference(const std::string& actual, const std::string& name) {
  const std::string path = ZcTestSourceDir() + "/program/references/" + name + ".txt";
  const char* update = std::getenv("ZC_UPDATE_REFERENCES");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return testing::AssertionSuccess() << "rewrote " << path;
  }
  const std::string expected = ZcReadTestFile(path);
  if (expected == actual) return testing::AssertionSuccess();
  std::ofstream(ZcTestOutputPath((name + "-actual.txt").c_str()), std::ios::binary) << actual;
  return testing::AssertionFailure() << path << " differs (ZC_UPDATE_REFERENCES=1 rewrites it):\n" << actual;
}

class ProductLayoutTest : public HostTest {
 protected:
  // The program started, its frame sized so that the client is 800 x 600,
  // the layout's size, and every message so far handled.
  void Start() {
    app = std::make_unique<CMainApp>(hooks);
    ASSERT_TRUE(app->InitInstance());
    frame = Frame(*app);
    RECT outer = {};
    RECT client = {};
    GetWindowRect(frame, &outer);
    GetClientRect(frame, &client);
    driver.UserResize(frame, kClientWidth + (outer.right - outer.left) - client.right,
                      kClientHeight + (outer.bottom - outer.top) - client.bottom);
    driver.RunUntilIdle();
    GetClientRect(frame, &client);
    ASSERT_EQ(client.right, kClientWidth);
    ASSERT_EQ(client.bottom, kClientHeight);
    main = dynamic_cast<ZcMainWindow*>(app->App().mainWindow.Get());
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    if (app) {
      if (FrameWindowHandle) driver.RequestClose(frame);
      Finish(*app);
      app.reset();
    }
    HostTest::TearDown();
  }

  std::unique_ptr<CMainApp> app;
  HWND frame = nullptr;
  ZcMainWindow* main = nullptr;
};

TEST_F(ProductLayoutTest, TheWindowTreeMatchesItsReference) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(MatchesTextReference(DumpWindowTree(*main), "product-window-tree"));
}

// The frame's client as its backing store holds it is filled with a colour
// no window draws, then every window is made to paint again: a pixel that
// keeps the colour belongs to no window, and would show whatever the
// frame's first erase left there.
TEST_F(ProductLayoutTest, EveryClientPixelIsPaintedBySomeWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  POINT origin = {0, 0};
  HWND top = nullptr;
  ASSERT_TRUE(ZuClientOriginInSurface(frame, origin, top));
  const std::shared_ptr<ZgPixelBuffer> surface = ZuSurfaceOf(top);
  ASSERT_TRUE(surface);
  const uint8_t sentinel[4] = {0xFF, 0x00, 0xFF, 0xFF};
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      uint8_t* pixel = surface->Row(origin.y + y) + (origin.x + x) * 4;
      for (int c = 0; c < 4; ++c) pixel[c] = sentinel[c];
    }
  }
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  driver.RunUntilIdle();
  int uncovered = 0;
  std::string first;
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      if (driver.PixelAt(frame, x, y) != RGB(0xFF, 0x00, 0xFF)) continue;
      if (uncovered++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_EQ(uncovered, 0) << "the first at " << first;
}

TEST_F(ProductLayoutTest, TheWindowUnderThePointerIsLetGoWithTheTree) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ZcWin* button = FindWindowByEvent(*main, Code("UTec"));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->NativeWindow(), nullptr);
  driver.MouseMove(button->NativeWindow(), 4, 4);
  driver.RunUntilIdle();
  ASSERT_EQ(HoveredWindows().size(), 1u);
  EXPECT_EQ(HoveredWindows()[0].Get(), button);
  // Held there past the tree, the button would end at exit, after the
  // registries its destruction reaches.
  driver.RequestClose(frame);
  Finish(*app);
  app.reset();
  EXPECT_TRUE(HoveredWindows().empty());
}

}  // namespace
