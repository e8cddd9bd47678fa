// The frame's placement as the preferences file keeps it under "MWin": a
// placement from the file always opens the frame on the screen, whatever
// numbers the file holds.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CMyFrame.h"
#include "foundation/ZcPaths.h"
#include "platform/backend/DisplayInput.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderLock.h"
#include "tests/program/HostTestSupport.h"

namespace {

// Writes a preferences file whose only entry is the frame's window
// preference with `fields` ("Pos(...) Max(Y)").
void WriteFramePreference(const std::string& path, const std::string& fields) {
  std::ofstream file(path, std::ios::binary);
  file << "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n"
          "\t\tZcWindowPref { Obj(MWin) "
       << fields << " }\r\n\t}\r\n}\r\nEND\r\n";
}

// Whether `r` lies on a screen of `width` x `height` and is not empty.
bool OnScreen(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.right > r.left &&
         r.bottom > r.top;
}

TEST_F(HostTest, AFreshStartKeepsWhereTheDesktopPutTheFrame) {
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  // The desktop places the new frame; the user closes it at once.
  ZuInputUserMove(frame, 200, 100);
  driver.RunUntilIdle();
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), 0);
  const std::string saved = ReadText(PrefsFilePath());
  EXPECT_NE(saved.find("Obj(MWin)"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Pos(200,100,1223,867)"), std::string::npos) << saved;
}

TEST_F(HostTest, AFrameStartedMaximisedReturnsToItsStoredPlace) {
  WriteFramePreference(PrefsFilePath(), "Pos(100,50,899,649) Max(Y)");
  ForgetPrefsFolder();
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  EXPECT_TRUE(IsZoomed(frame));
  ShowWindow(frame, SW_RESTORE);
  driver.RunUntilIdle();
  EXPECT_TRUE(ZcWindowRectIs(frame, {100, 50, 900, 650}));
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), 0);
  const std::string saved = ReadText(PrefsFilePath());
  EXPECT_NE(saved.find("Pos(100,50,899,649)"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Max("), std::string::npos) << saved;
}

// A second copy of the program, whose frame would open at the same stored
// place, opens a step right and down from the first, a third a step
// further, so that each is seen; one whose step would leave the screen
// steps left or up instead. The other copies stand in as the locks of the
// places their frames hold; once a copy ends its place is free again, and
// the copy after it takes the stored place itself.
TEST_F(HostTest, ASecondCopyOpensBesideTheFirstAndOnTheScreen) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Larger than the layout's least size, which a frame grows to.
  const std::string corner = "Pos(" + std::to_string(width - 1000) + "," + std::to_string(height - 750) + "," +
                             std::to_string(width - 1) + "," + std::to_string(height - 1) + ")";
  const int step = kFramePlaceStep;
  struct Case {
    const char* what;
    std::string stored;
    int held;  // the places other copies hold, from the stored one on
    RECT opened;
  };
  const Case cases[] = {
      {"the only copy", "Pos(100,50,1099,799)", 0, {100, 50, 1100, 800}},
      {"a second copy", "Pos(100,50,1099,799)", 1, {100 + step, 50 + step, 1100 + step, 800 + step}},
      {"a third copy", "Pos(100,50,1099,799)", 2, {100 + 2 * step, 50 + 2 * step, 1100 + 2 * step, 800 + 2 * step}},
      {"a second copy at the screen's corner", corner, 1,
       {width - 1000 - step, height - 750 - step, width - step, height - step}},
      {"the first copy ended", "Pos(100,50,1099,799)", 0, {100, 50, 1100, 800}},
      {"every place held", "Pos(100,50,1099,799)", kFramePlaceSlots, {100, 50, 1100, 800}},
  };
  ZcString settings;
  PathFolder(settings, ZcString(PrefsFilePath().c_str()), false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFramePreference(PrefsFilePath(), c.stored);
    ForgetPrefsFolder();
    std::vector<std::unique_ptr<ZkFolderLock>> others;
    for (int slot = 0; slot < c.held; ++slot) {
      const std::string name = std::string(kFramePlaceLockName) + (slot > 0 ? "." + std::to_string(slot) : "");
      others.push_back(std::make_unique<ZkFolderLock>(ZkNativePath(settings.Text()), name));
      ASSERT_EQ(others.back()->Outcome(), ZkLockOutcome::kHeld) << name;
    }
    CMainApp app(hooks);
    ASSERT_TRUE(app.InitInstance());
    HWND frame = Frame(app);
    driver.RunUntilIdle();
    RECT placed = {};
    GetWindowRect(frame, &placed);
    EXPECT_TRUE(ZcWindowRectIs(frame, c.opened))
        << placed.left << "," << placed.top << "," << placed.right << "," << placed.bottom;
    EXPECT_TRUE(OnScreen(placed, width, height));
    driver.RequestClose(frame);
    EXPECT_EQ(Finish(app), 0);
  }
}

class HostPlacementFromFileTest : public HostTest, public testing::WithParamInterface<const char*> {};

TEST_P(HostPlacementFromFileTest, TheFrameOpensOnTheScreenAndTheRunEndsInOrder) {
  WriteFramePreference(PrefsFilePath(), GetParam());
  ForgetPrefsFolder();
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(frame, &placement));
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_TRUE(OnScreen(placement.rcNormalPosition, width, height))
      << placement.rcNormalPosition.left << "," << placement.rcNormalPosition.top << ","
      << placement.rcNormalPosition.right << "," << placement.rcNormalPosition.bottom;
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), 0);
  EXPECT_NE(ReadText(PrefsFilePath()).find("Obj(MWin)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Placements, HostPlacementFromFileTest,
                         testing::Values("Pos(-2147483648,0,100,100)",
                                         "Pos(2147483600,2147483600,2147483647,2147483647) Max(Y)",
                                         "Pos(0,0,2147483647,2147483647)",
                                         "Pos(-2147483648,-2147483648,2147483647,2147483647)",
                                         "Pos(-5000,-5000,-4001,-4001)",
                                         "Pos(500,400,100,100)"));

}  // namespace
