#include "app/ZcFrameworkClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "tests/app/AppTestSupport.h"

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kImageColour = RGB(200, 30, 40);

class RecordingLayer : public ZcWindowLayerLink {
 public:
  bool RegisterChildWindowClass(HINSTANCE) override { return Note("child"); }
  bool RegisterFullScreenClass(HINSTANCE) override { return Note("full screen"); }
  bool RegisterTextBoxClass(HINSTANCE) override { return Note("text box"); }
  bool RegisterComboBoxClass(HINSTANCE) override {
    Note("combo box");
    return comboResult;
  }
  // Draws any image as a 50 x 20 block.
  bool DrawImageToDC(ZcStreamable*, HDC dc) override {
    const RECT area = {0, 0, 50, 20};
    HBRUSH brush = CreateSolidBrush(kImageColour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    return true;
  }

  std::vector<std::string> calls;
  bool comboResult = true;

 private:
  bool Note(const char* what) {
    calls.push_back(what);
    return false;  // ignored: only the combo box's answer counts
  }
};

class SplashTest : public testing::Test {
 protected:
  void SetUp() override {
    m_Previous = InstallWindowLayerLink(&layer);
    UnregisterClassA(kSplashClassName, nullptr);
    SplashWindowHandle = nullptr;
    SplashImage().Reset();
  }
  void TearDown() override {
    CloseSplash();
    UnregisterClassA(kSplashClassName, nullptr);
    InstallWindowLayerLink(m_Previous);
  }

  // Opens a splash window larger than the placeholder area.
  HWND OpenSplash() {
    WNDCLASSA known = {};
    if (!GetClassInfoA(nullptr, kSplashClassName, &known)) {
      EXPECT_TRUE(RegisterFrameworkClasses(nullptr));
    }
    HWND window = CreateWindowExA(0, kSplashClassName, "", WS_POPUP | WS_VISIBLE, 20, 20, 500, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    SplashWindowHandle = window;
    driver.RunUntilIdle();
    return window;
  }

  ZhDriver driver;
  RecordingLayer layer;

 private:
  ZcWindowLayerLink* m_Previous = nullptr;
};

TEST_F(SplashTest, RegistrationRegistersTheSplashThenTheWindowLayersClassesInOrder) {
  layer.comboResult = false;
  EXPECT_FALSE(RegisterFrameworkClasses(nullptr));
  EXPECT_EQ(layer.calls, (std::vector<std::string>{"child", "full screen", "text box", "combo box"}));
  WNDCLASSA splash = {};
  ASSERT_TRUE(GetClassInfoA(nullptr, kSplashClassName, &splash));
  EXPECT_EQ(splash.style, CS_HREDRAW | CS_VREDRAW);
  EXPECT_EQ(splash.lpfnWndProc, &SplashWindowProc);
  EXPECT_EQ(splash.hbrBackground, nullptr);
  EXPECT_EQ(splash.hIcon, nullptr);

  // A second registration of the splash class is refused: nothing else is asked.
  layer.calls.clear();
  EXPECT_FALSE(RegisterFrameworkClasses(nullptr));
  EXPECT_TRUE(layer.calls.empty());
}

TEST_F(SplashTest, WithoutAnImageTheSplashPaintsAGreyPlaceholder) {
  HWND splash = OpenSplash();
  EXPECT_EQ(driver.PixelAt(splash, 0, 0), kGrey);
  EXPECT_EQ(driver.PixelAt(splash, 399, 199), kGrey);
  EXPECT_NE(driver.PixelAt(splash, 450, 250), kGrey);
}

TEST_F(SplashTest, AnImageIsDrawnAtTheTopLeftCorner) {
  SplashImage() = ZcPtr<ZcStreamable>::Adopt(new StandInObject());
  HWND splash = OpenSplash();
  EXPECT_EQ(driver.PixelAt(splash, 0, 0), kImageColour);
  EXPECT_EQ(driver.PixelAt(splash, 49, 19), kImageColour);
}

TEST_F(SplashTest, KeysDoNothingAndAClickCloses) {
  HWND splash = OpenSplash();
  SetFocus(splash);
  driver.Press('Q');
  driver.Press(VK_ESCAPE);
  driver.RunUntilIdle();
  EXPECT_TRUE(IsWindow(splash));

  SplashImage() = ZcPtr<ZcStreamable>::Adopt(new StandInObject());
  driver.Click(splash, 5, 5);
  driver.RunUntilIdle();
  EXPECT_FALSE(IsWindow(splash));
  EXPECT_EQ(SplashWindowHandle, nullptr);
  EXPECT_FALSE(SplashImage());
}

TEST_F(SplashTest, ATimerOrACloseRequestClosesIt) {
  HWND splash = OpenSplash();
  SetTimer(splash, kSplashTimerId, 500, nullptr);
  driver.Advance(500);
  EXPECT_FALSE(IsWindow(splash));

  splash = OpenSplash();
  SendMessageA(splash, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(splash));
  EXPECT_EQ(SplashWindowHandle, nullptr);
}

TEST_F(SplashTest, TheSplashHoldsItsTrackingSize) {
  HWND splash = OpenSplash();
  MINMAXINFO info = {};
  SendMessageA(splash, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, kSplashPlaceholderWidth);
  EXPECT_EQ(info.ptMaxTrackSize.y, kSplashPlaceholderHeight);
}

TEST(SplashWithoutWindowTest, ClosingOrPaintingWithNoSplashOpenChangesNothing) {
  SplashWindowHandle = nullptr;
  EXPECT_EQ(PaintSplash(), 0);
  EXPECT_EQ(CloseSplash(), 0);
  EXPECT_EQ(SplashWindowHandle, nullptr);
}

}  // namespace
