// The program's one start-up function on the headless display, given as its
// parameter as the scripted driver gives it: the frame comes on screen with
// the layout drawn, a close from the display ends the run with exit code 0
// and the preferences written, and the display before the run is put back.
// The same run on the GTK display is in tests/program/gtk.

#include <gtest/gtest.h>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/program/HostTestSupport.h"
#include "tests/program/StartUpFunctionRun.h"

namespace {

using StartUpFunctionTest = HostTest;

TEST_F(StartUpFunctionTest, RunsTheProgramOnTheHeadlessDisplayItIsGiven) {
  // The modules start once per process, and with them the hook lists the
  // program runs: the program itself runs once per process too.
  static bool ranBefore = false;
  if (ranBefore) GTEST_SKIP() << "runs once per process (--gtest_repeat)";
  ranBefore = true;

  const StartUpFunctionRun run = RunStartUpFunction(
      ZhHeadlessBackend::Instance(), [](HWND frame) { return start_up_run::ColoursShown(frame) >= 3; },
      [](HWND frame) { ZuInputCloseRequest(frame); });
  EXPECT_TRUE(run.calledBeforeTheHost);
  EXPECT_TRUE(run.displayDuringRun);
  ASSERT_TRUE(run.shown) << "the frame never came on screen drawn";
  EXPECT_EQ(run.caption, "PellorySafe - Simple Encryption");
  EXPECT_GT(run.layoutWindows, 20) << "the layout did not load";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.displayPutBack);
  EXPECT_EQ(ReadText(PrefsFilePath()).substr(0, 4), "ZSTT");
}

}  // namespace
