// The program's one start-up function on the GTK display of a private Xvfb
// server, given as its parameter as the end-to-end test gives it: the frame
// comes on screen drawn, with its caption and the layout, a close from the
// display ends the run with exit code 0 and the preferences written, and the
// display before the run is put back. The same run without a display is in
// tests/program. Failed, with a message, where no X server could be
// started.

#include <gtest/gtest.h>

#include <memory>

#include "app/ZcPrefsFile.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "tests/program/StartUpFunctionRun.h"
#include "tests/program/gtk/GtkDisplayChosen.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(StartUpFunctionOnScreenTest, RunsTheProgramOnTheGtkDisplayItIsGiven) {
  static char program[] = "tests_program_gtk";
  static const bool available = GtkDisplayChosen(program);
  ZC_FAIL_WITHOUT_DISPLAY(available, "the start-up function is not tested on a display here");
  // The modules start once per process, and with them the hook lists the
  // program runs: the program itself runs once per process too.
  static bool ranBefore = false;
  if (ranBefore) GTEST_SKIP() << "runs once per process (--gtest_repeat)";
  ranBefore = true;
  ZcTestHome home;
  ZcTestWatchdog watchdog(150, "the start-up function on the display");
  // The preferences of this home, none loaded yet; the same after the run.
  ForgetPrefsFolder();
  PrefStoreSlot().Reset();

  const StartUpFunctionRun run = RunStartUpFunction(
      ZxGtkBackend::Instance(), [](HWND frame) { return ZxProbe::IsShown(frame) && ZxProbe::DrawCount(frame) > 0; },
      [](HWND frame) { ZxProbe::CloseFromDisplay(frame); });
  EXPECT_TRUE(run.calledBeforeTheHost);
  EXPECT_TRUE(run.displayDuringRun);
  ASSERT_TRUE(run.shown) << "the frame never came on screen drawn";
  EXPECT_EQ(run.caption, "PellorySafe - Simple Encryption");
  EXPECT_GE(run.coloursShown, 3u);
  EXPECT_GT(run.layoutWindows, 20) << "the layout did not load";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.displayPutBack);
  ZcString prefs;
  GetPrefsFilePath(prefs);
  EXPECT_EQ(ZcReadTestFile(prefs.StdCopy()).substr(0, 4), "ZSTT");
  FrameWindowHandle = nullptr;
  PrefStoreSlot().Reset();
  ForgetPrefsFolder();
}

}  // namespace
