// The shell's boxes and the quit's frame destruction through the window
// layer: boxes answered from the headless backend's script, a real
// (headless) frame window destroyed by the quit sequence.

#include "app/ZcSystemUi.h"
#include "app/testing/ZcSystemUiDouble.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ZcApp.h"
#include "app/ZcNotices.h"
#include "app/ZcQuitSequence.h"
#include "app/ZcUserMessages.h"
#include "tests/app/HeadlessShellTest.h"

namespace {

class SystemUiTest : public HeadlessShellTest {};

TEST_F(SystemUiTest, TheWindowLayerIsTheDefault) {
  // Installing null selects the window layer and returns what was installed before, which the last
  // line of the test puts back.
  ZcSystemUi* installed = InstallSystemUi(nullptr);
  EXPECT_EQ(&GetSystemUi(), static_cast<ZcSystemUi*>(&GetPlatformSystemUi()));
  InstallSystemUi(&GetSystemUiDouble());
  EXPECT_EQ(&GetSystemUi(), static_cast<ZcSystemUi*>(&GetSystemUiDouble()));
  InstallSystemUi(installed);
}

TEST_F(SystemUiTest, NoticesAndQuestionsReachTheMessageBox) {
  // The notice is expected in a message box, which holds only while no main window exists to show
  // it.
  ASSERT_FALSE(ZcApp::Get()->mainWindow);
  driver->AnswerNextBox(IDHELP);
  EXPECT_EQ(ShowNotice(ZcString("Update file not found!"), ZcString("/upd/PellorySafe")), IDHELP);
  HWND frame = CreateFrame();
  // The answer has to be scripted before the call, because the headless box returns at once. Each
  // scripted answer serves one box; the question after this one gets the default.
  driver->AnswerNextBox(IDNO);
  EXPECT_EQ(AskYesNoCancel(ZcString("Save the text?"), ZcString("/a/b.zcx")), IDNO);
  // Unscripted, a box answers its default button, as Enter would.
  EXPECT_EQ(AskYesNoCancel(ZcString("Delete?"), ZcString()), IDYES);
  EXPECT_EQ(ShowWarningBox(ZcString("Error"), ZcString("Cannot load resource image"), ZcString("skin Res 80042")),
            IDOK);

  struct Expected {
    HWND owner;
    const char* caption;
    const char* text;
    UINT style;
  };
  // The first box was opened before CreateFrame and so has no owner, while the later ones belong
  // to the frame. Headline and detail are joined by a line feed, and an empty detail adds none, as
  // "Delete?" shows.
  const Expected expected[] = {
      {nullptr, "Note", "Update file not found!\n/upd/PellorySafe", MB_OK | MB_ICONINFORMATION | MB_HELP},
      {frame, "Question", "Save the text?\n/a/b.zcx", MB_YESNOCANCEL | MB_ICONQUESTION},
      {frame, "Question", "Delete?", MB_YESNOCANCEL | MB_ICONQUESTION},
      {frame, "Error", "Cannot load resource image\nskin Res 80042", MB_OK | MB_ICONEXCLAMATION},
  };
  ASSERT_EQ(HeadlessBoxes().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(HeadlessBoxes()[i].owner, expected[i].owner);
    EXPECT_EQ(HeadlessBoxes()[i].caption, expected[i].caption);
    EXPECT_EQ(HeadlessBoxes()[i].text, expected[i].text);
    EXPECT_EQ(HeadlessBoxes()[i].style, expected[i].style);
  }
}

TEST_F(SystemUiTest, ShowMessageWithoutAFrameIsAWarningBoxCaptionedWithItsKind) {
  // The history is shared by the whole process, so the test counts from its present size.
  const size_t before = MessageHistory().size();
  EXPECT_FALSE(ShowMessage(ZcString("Could not read file"), ZcString("/tmp/a.zcx"), kMessageStop, 0));
  EXPECT_FALSE(ShowMessage(ZcString("plain"), ZcString(), kMessagePlain, 0));

  ASSERT_EQ(HeadlessBoxes().size(), 2u);
  EXPECT_EQ(HeadlessBoxes()[0].owner, nullptr);
  // Without a frame there is no panel icon, so the message's kind is shown by its prefix in the
  // caption. The plain kind has an empty prefix.
  EXPECT_EQ(HeadlessBoxes()[0].caption, "Stop: ");
  EXPECT_EQ(HeadlessBoxes()[0].text, "Could not read file\n/tmp/a.zcx");
  EXPECT_EQ(HeadlessBoxes()[0].style, MB_OK | MB_ICONEXCLAMATION);
  // An empty caption stays empty (only a missing one reads "Error").
  EXPECT_EQ(HeadlessBoxes()[1].caption, "");
  EXPECT_EQ(MessageHistory().size(), before + 2);
}

TEST_F(SystemUiTest, QuitDestroysTheFrameWindowAndEndsTheMessageLoop) {
  HWND frame = CreateFrame();
  ASSERT_TRUE(IsWindow(frame));

  // The refused request comes first, to show that it leaves the window and the message loop alone
  // and that the same global sequence can be asked again. Both requests reach the tool, hence two
  // questions at the end.
  tool.refuse = true;
  QuitApplication();
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_FALSE(driver->QuitPending());

  tool.refuse = false;
  QuitApplication();
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_TRUE(ZcQuitSequence::Global().FrameDestroyed());
  // Destroying the frame is what posts the end of the message loop; QuitApplication by itself,
  // when refused, did not.
  EXPECT_TRUE(driver->QuitPending());
  EXPECT_EQ(tool.quitQuestions, 2);

  // The run is ending: nobody is asked again.
  QuitApplication();
  EXPECT_EQ(tool.quitQuestions, 2);
  // FrameWindowHandle is never cleared; a box it would own has no owner now.
  AskYesNoCancel(ZcString("late"), ZcString());
  ASSERT_EQ(HeadlessBoxes().size(), 1u);
  // The stored handle no longer names a live window, so the box is opened without an owner instead
  // of with a dead one.
  EXPECT_EQ(HeadlessBoxes()[0].owner, nullptr);
}

TEST_F(SystemUiTest, AFrameClosedAnotherWayEndsQuitRequests) {
  HWND frame = CreateFrame();
  // The window goes without the quit sequence. The next request finds the frame dead and returns
  // before it asks the encryption tool.
  DestroyWindow(frame);
  QuitApplication();
  EXPECT_EQ(tool.quitQuestions, 0);
}

}  // namespace
