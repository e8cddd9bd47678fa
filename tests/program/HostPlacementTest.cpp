// The frame's placement as the preferences file keeps it under "MWin": a
// placement from the file always opens the frame on the screen, whatever
// numbers the file holds.

#include <gtest/gtest.h>

#include <fstream>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CMyFrame.h"
#include "app/ZcCopyPlaces.h"
#include "foundation/ZcPaths.h"
#include "platform/backend/DisplayInput.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/Files.h"
#include "platform/user/PartShown.h"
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

// Writes a preferences file with no entry of the frame's (a first start
// that made the settings folder).
void WriteNoFramePreference(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n\t}\r\n}\r\nEND\r\n";
}

std::string Shown(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Whether a frame at `frame` hides the frame of another copy at `other`
// (right and bottom inclusive): their top-left corners within a step of
// each other (the one over the other, their title bars one), or the other
// under it all but less than a step.
bool Hides(const RECT& frame, const ZcRect& other) {
  const int step = kFramePlaceStep;
  const bool oneCorner = std::abs(frame.left - other.left) < step && std::abs(frame.top - other.top) < step;
  const bool under = other.left > frame.left - step && other.top > frame.top - step &&
                     other.right + 1 < frame.right + step && other.bottom + 1 < frame.bottom + step;
  return oneCorner || under;
}

// A copy of the program opens where no other copy's frame stands while the
// screen has room for a step: the stored place where it is free, else a
// step right and down from it, turning left or up at the screen's edge;
// whatever order the other copies opened and closed in (each stands where
// it recorded its frame, the stored place where the last one to end
// stood); on a screen the stored window nearly fills; beside nine copies;
// with nothing stored. The other copies stand in as places held and
// recorded as a copy holds and records its own.
TEST_F(HostTest, ACopyOpensWhereNoOtherCopysFrameStands) {
  const SIZE screenBefore = ZhHeadlessBackend::Instance().ScreenSize();
  const int step = kFramePlaceStep;
  const ZcRect p(100, 50, 1099, 799);  // the stored place
  const auto at = [&](int steps) { return ZcRect(p.left + steps * step, p.top + steps * step, p.right + steps * step,
                                                 p.bottom + steps * step); };
  const ZcRect corner(1920 - 1000, 1080 - 750, 1919, 1079);
  std::vector<ZcRect> nine;
  for (int k = 0; k < 9; ++k) nine.push_back(at(k));
  struct Case {
    const char* what;
    SIZE screen;
    std::optional<ZcRect> stored;
    std::vector<ZcRect> others;  // where the other copies' frames stand
    std::optional<POINT> opened;  // its top-left, where the case names one
  };
  const Case cases[] = {
      {"the only copy", {1920, 1080}, p, {}, POINT{100, 50}},
      {"a second copy", {1920, 1080}, p, {at(0)}, POINT{100 + step, 50 + step}},
      {"a third copy", {1920, 1080}, p, {at(0), at(1)}, POINT{100 + 2 * step, 50 + 2 * step}},
      {"the second of three ended last", {1920, 1080}, at(1), {at(0), at(2)}, POINT{100 + step, 50 + step}},
      {"the first of three ended last", {1920, 1080}, at(0), {at(1), at(2)}, POINT{100, 50}},
      {"a second copy at the screen's corner", {1920, 1080}, corner, {corner},
       POINT{corner.left - step, corner.top - step}},
      {"nothing stored, a copy open where the desktop put it", {1920, 1080}, std::nullopt, {ZcRect(0, 0, 1023, 767)},
       POINT{step, step}},
      {"beside nine copies", {1920, 1080}, p, nine, std::nullopt},
      {"a stored window as large as the screen", {800, 600}, ZcRect(0, 0, 799, 599), {ZcRect(0, 0, 799, 599)},
       POINT{step, step}},
      {"a third on a screen the window fills", {800, 600}, ZcRect(0, 0, 799, 599),
       {ZcRect(0, 0, 799, 599), ZcRect(step, step, 799, 599)}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZhHeadlessBackend::Instance().SetScreenSize(c.screen);
    if (c.stored) {
      const ZcRect& r = *c.stored;
      WriteFramePreference(PrefsFilePath(), "Pos(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                                std::to_string(r.right) + "," + std::to_string(r.bottom) + ")");
    } else {
      WriteNoFramePreference(PrefsFilePath());
    }
    ForgetPrefsFolder();
    std::vector<std::unique_ptr<ZcCopyPlace>> others;
    for (const ZcRect& frame : c.others) {
      others.push_back(std::make_unique<ZcCopyPlace>());
      others.back()->Take();
      others.back()->Record(frame);
      others.back()->EndChoosing();
    }
    ForgetPrefsFolder();
    CMainApp app(hooks);
    ASSERT_TRUE(app.InitInstance());
    HWND frame = Frame(app);
    driver.RunUntilIdle();
    // Where the display shows it, as large as it holds it.
    RECT placed = {};
    EXPECT_TRUE(ZuFrameShown(frame, placed));
    if (c.opened) {
      EXPECT_EQ(placed.left, c.opened->x) << Shown(placed);
      EXPECT_EQ(placed.top, c.opened->y) << Shown(placed);
    }
    for (const ZcRect& other : c.others) EXPECT_FALSE(Hides(placed, other)) << Shown(placed);
    EXPECT_GE(placed.left, 0);
    EXPECT_GE(placed.top, 0);
    EXPECT_LT(placed.left, c.screen.cx - step);
    EXPECT_LT(placed.top, c.screen.cy - step);
    driver.RequestClose(frame);
    EXPECT_EQ(Finish(app), 0);
  }
  ZhHeadlessBackend::Instance().SetScreenSize(screenBefore);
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
