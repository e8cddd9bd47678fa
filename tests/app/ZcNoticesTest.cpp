#include "app/ZcNotices.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ZcApp.h"
#include "foundation/ZcIDString.h"
#include "tests/app/AppTestSupport.h"

namespace {

class NoticesTest : public ShellTest {};

TEST_F(NoticesTest, LookupBeforeTheTableAnswersTheFallback) {
  EXPECT_EQ(LookupMessageText(ZcFourCC("Ms23"), ZcString()).Std(), "");
  EXPECT_EQ(LookupMessageText(ZcFourCC("Ms23"), ZcString("fallback")).Std(), "fallback");
}

TEST_F(NoticesTest, LookupWithTheTableAnswersOnlyTheTable) {
  ZcIDStringList table;
  table.Add(ZcFourCC("Ms23"), ZcString("Select original file..."));
  table.Add(ZcFourCC("Ms23"), ZcString("a later duplicate"));
  table.Add(0x464C43, ZcString("FLIC animation"));  // the layout's ID(FLC)
  MessageTable = &table;

  struct Case {
    ZcID id;
    const char* fallback;
    const char* expected;
  };
  const Case cases[] = {
      {ZcFourCC("Ms23"), "", "Select original file..."},
      {ZcFourCC("Ms23"), "fallback", "Select original file..."},
      {ZcFourCC("Ms99"), "fallback", ""},  // not in the table: the fallback is not used
      {ZcFourCC("FLC "), "", "FLIC animation"},
      {0x464C4300, "", "FLIC animation"},  // padded with NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(LookupMessageText(c.id, ZcString(c.fallback)).Std(), c.expected);
  }
}

class NoticeWindowTest : public NoticesTest {
 protected:
  void SetUp() override {
    NoticesTest::SetUp();
    // The main window is made inside the frame.
    FrameWindowHandle = FakeFrame();
    ZcApp::Get()->mainWindow = ZcMake<StandInObject>();
  }
  void TearDown() override {
    ZcApp::Get()->mainWindow = nullptr;
    NoticesTest::TearDown();
  }
};

TEST_F(NoticeWindowTest, ShortDetailClearsTheSecondLine) {
  ProbeRecipient window({"MEt1", "MEt2", "MEt3", "MEsh"});
  const std::string eighty(80, 'd');
  EXPECT_EQ(ShowNotice(ZcString("Update file not found!"), ZcString(eighty)), 0);
  EXPECT_EQ(window.received,
            (std::vector<std::string>{"MEt1=Update file not found!", "MEt2=" + eighty, "MEt3=", "MEsh=true"}));
  EXPECT_EQ(window.lastSender, nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(NoticeWindowTest, LongDetailGoesWholeIntoTheFirstDetailLine) {
  ProbeRecipient window({"MEt1", "MEt2", "MEt3", "MEsh"});
  const std::string long81(81, 'd');
  EXPECT_EQ(ShowNotice(ZcString("Update file is older!"), ZcString(long81)), 0);
  EXPECT_EQ(window.received,
            (std::vector<std::string>{"MEt1=Update file is older!", "MEt2=" + long81, "MEsh=true"}));
}

TEST_F(NoticesTest, WithoutMainWindowANoticeIsASystemBox) {
  ASSERT_FALSE(ZcApp::Get()->mainWindow);
  GetSystemUiDouble().ScriptAnswer(IDOK);
  EXPECT_EQ(ShowNotice(ZcString("Headline"), ZcString("/path/file")), IDOK);
  FrameWindowHandle = FakeFrame();
  ShowNotice(ZcString(), ZcString("detail"));
  ShowNotice(ZcString(), ZcString());

  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0].text.Std(), "Headline\n/path/file");
  EXPECT_EQ(Boxes()[0].caption.Std(), "Note");
  EXPECT_EQ(Boxes()[0].style, 0x4040u);
  EXPECT_EQ(Boxes()[0].owner, nullptr);
  EXPECT_EQ(Boxes()[1].text.Std(), "detail");
  EXPECT_EQ(Boxes()[1].owner, FakeFrame());
  EXPECT_EQ(Boxes()[2].text.Std(), "");
}

TEST_F(NoticesTest, QuestionAndWarningBoxes) {
  FrameWindowHandle = FakeFrame();
  GetSystemUiDouble().ScriptAnswer(IDYES);
  GetSystemUiDouble().ScriptAnswer(IDNO);
  GetSystemUiDouble().ScriptAnswer(0);

  EXPECT_EQ(AskYesNoCancel(ZcString("Are you sure?"), ZcString("/a/b")), IDYES);
  EXPECT_EQ(AskYesNoCancel(ZcString("The text has changed."), ZcString()), IDNO);
  EXPECT_EQ(ShowWarningBox(ZcString("Error"), ZcString("Cannot load resource image"), ZcString("skin Res 80042")),
            0);
  ShowWarningBox(ZcString(), ZcString("log"), ZcString());

  struct Expected {
    const char* caption;
    const char* text;
    uint32_t style;
  };
  const Expected expected[] = {
      {"Question", "Are you sure?\n/a/b", 0x23},
      {"Question", "The text has changed.", 0x23},
      {"Error", "Cannot load resource image\nskin Res 80042", 0x30},
      {"", "log", 0x30},
  };
  ASSERT_EQ(Boxes().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Boxes()[i].caption.Std(), expected[i].caption);
    EXPECT_EQ(Boxes()[i].text.Std(), expected[i].text);
    EXPECT_EQ(Boxes()[i].style, expected[i].style);
    EXPECT_EQ(Boxes()[i].owner, FakeFrame());
  }
}

// An operation started from another window of the program keeps its boxes
// over that window while its scope lives, notices included (not the
// message window inside the frame); nested scopes give way in order, and a
// window that has gone gives the frame back.
TEST_F(NoticeWindowTest, BoxesStayOverTheWindowTheirScopeNames) {
  const HWND update = reinterpret_cast<HWND>(uintptr_t{0x7001});
  const HWND inner = reinterpret_cast<HWND>(uintptr_t{0x7002});
  ProbeRecipient window({"MEsh"});
  {
    const ZcBoxOwnerScope owner(update);
    AskYesNoCancel(ZcString("Install this update and restart the program?"), ZcString());
    ShowNotice(ZcString("Could not launch update script!"), ZcString("/opt/Update.sh"));
    {
      const ZcBoxOwnerScope nested(inner);
      const ZcBoxOwnerScope none(nullptr);
      AskYesNo(ZcString("Delete?"), ZcString());
    }
    ShowWarningBox(ZcString("Error"), ZcString("x"), ZcString());
    GetSystemUiDouble().DestroyFrame(update);
    AskYesNoCancel(ZcString("The text has changed."), ZcString());
  }
  AskYesNoCancel(ZcString("The text has changed."), ZcString());
  const std::vector<HWND> owners = {update, update, inner, update, FakeFrame(), FakeFrame()};
  ASSERT_EQ(Boxes().size(), owners.size());
  for (size_t i = 0; i < owners.size(); ++i) EXPECT_EQ(Boxes()[i].owner, owners[i]) << i;
  EXPECT_EQ(Boxes()[1].caption.Std(), "Note");
  EXPECT_TRUE(window.received.empty()) << "the message window took a notice";
}

TEST_F(NoticesTest, UnscriptedBoxesAnswerTheHarmlessButton) {
  EXPECT_EQ(AskYesNoCancel(ZcString("Delete?"), ZcString()), IDCANCEL);
  EXPECT_EQ(ShowWarningBox(ZcString("Error"), ZcString("x"), ZcString()), IDOK);
}

}  // namespace
