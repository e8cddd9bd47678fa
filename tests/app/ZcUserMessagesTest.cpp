/*
 * Follows a message from ShowMessage to where it is seen and remembered. With a live frame it goes
 * out as three panel events (MeIm icon, MeTe text, MeTE status line); without one it opens a
 * warning box, and in both cases it is added to the history. A guard drops a message raised while
 * another is being shown. The history and its position are shared by the whole process, so the
 * tests compare with the size they found, and the frame handle chooses the route.
 */
#include "app/ZcUserMessages.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ZcApp.h"
#include "app/ZcMessageLog.h"
#include "app/ZcNotices.h"
#include "app/testing/ZcPrefClassesTesting.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// In the order in which ShowMessage sends them, which the expected lists below rely on.
const std::vector<const char*> kPanelCodes = {"MeIm", "MeTe", "MeTE"};

class ShowMessageTest : public ShellTest {
 protected:
  // A logged message syncs the log's settings, which needs the setting
  // classes whichever test runs first.
  void SetUp() override {
    ShellTest::SetUp();
    RegisterPrefClassesOnce();
  }
  size_t HistorySize() const { return MessageHistory().size(); }
};

TEST_F(ShowMessageTest, PanelShowsAStopMessageAndRecordsIt) {
  FrameWindowHandle = FakeFrame();
  ProbeRecipient panel(kPanelCodes);
  const size_t before = HistorySize();
  // Set to 0 so that the reset to -1 by a new message can be seen.
  MessageHistoryPosition() = 0;

  EXPECT_FALSE(ShowMessage(ZcString("Could not read file"), ZcString("/tmp/a.zcx"), kMessageStop, 0));

  ASSERT_EQ(HistorySize(), before + 1);
  const ZcMessageHistoryEntry& entry = MessageHistory().back();
  EXPECT_EQ(entry.title.Std(), "Could not read file");
  EXPECT_EQ(entry.text.Std(), "/tmp/a.zcx");
  EXPECT_EQ(entry.kind, kMessageStop);
  EXPECT_EQ(MessageHistoryPosition(), -1);
  // The panel puts title and text on two lines, while the status line joins them into one; a text
  // that is a path follows a colon.
  EXPECT_EQ(panel.received, (std::vector<std::string>{"MeIm=Stop", "MeTe=Could not read file\r\n/tmp/a.zcx",
                                                      "MeTE=Could not read file: /tmp/a.zcx"}));
  EXPECT_EQ(panel.lastSender, nullptr);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(IsShowingMessage());
}

TEST_F(ShowMessageTest, EachKindAsksForItsIconAndPrefix) {
  struct Case {
    int32_t kind;
    const char* icon;  // null: none
    const char* prefix;
  };
  // The last two kinds lie outside the known range on either side and must behave like the plain
  // kind: no icon and an empty prefix.
  const Case cases[] = {{kMessagePlain, nullptr, ""},    {kMessageAlert, "Aler", "Alert: "},
                        {kMessageQuery, "Quer", "Query: "}, {kMessageStop, "Stop", "Stop: "},
                        {kMessageOk, "Okkk", "Ok: "},       {kMessageInfo, "Info", "Info: "},
                        {9, nullptr, ""},                   {-1, nullptr, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const ZcID icon = c.icon ? ProbeRecipient::ToCode(c.icon) : kNilID;
    EXPECT_EQ(MessageKindInfo(c.kind).icon, icon);
    EXPECT_STREQ(MessageKindInfo(c.kind).prefix, c.prefix);

    // With the frame: the icon goes to the panel. Without: the prefix captions the box.
    FrameWindowHandle = FakeFrame();
    ProbeRecipient panel({"MeIm"});
    icons.asked.clear();
    ShowMessage(ZcString("title"), ZcString(), c.kind, 0);
    // The icon is asked for even when the kind has none; the request then carries the nil code and
    // the panel receives "nil", which replaces the icon of an earlier message.
    EXPECT_EQ(icons.asked, std::vector<ZcID>{icon});
    ASSERT_EQ(panel.received.size(), 1u);
    EXPECT_EQ(panel.received[0], std::string("MeIm=") + (c.icon ? c.icon : "nil"));

    FrameWindowHandle = nullptr;
    // Boxes of the earlier rounds are dropped, so that index 0 is this round's box.
    GetSystemUiDouble().Forget();
    ShowMessage(ZcString("title"), ZcString(), c.kind, 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption.Std(), c.prefix);
    EXPECT_EQ(MessageHistory().back().kind, c.kind);
  }
}

TEST_F(ShowMessageTest, PanelTextsOfTitleTextAndNumber) {
  // For the status line, a title that ends in a full stop or colon is followed by a space, a path
  // by ": ", and other texts by ". ". A number other than 0 goes in front, so 12 gives "12. Title.
  // t". The panel keeps its line break even after an empty title, but the status line then shows
  // the text alone.
  struct Case {
    std::string title;
    std::string text;
    int32_t number;
    std::string panel;
    std::string status;
  };
  // The status line makes one sentence of the title and the text.
  const Case cases[] = {
      {"T", "z", 0, "T\r\nz", "T. z"},
      {"", "z", 0, "\r\nz", "z"},
      {"Title", "", 3, "3. Title", "3. Title"},
      {"Title", "t", 12, "12. Title\r\nt", "12. Title. t"},
      {"Could not load image", "Only part of the picture could be read: /a.png.zcx", 0,
       "Could not load image\r\nOnly part of the picture could be read: /a.png.zcx",
       "Could not load image. Only part of the picture could be read: /a.png.zcx"},
      {"Could not save file. No such folder.", "A folder of the path does not exist: /a/b", 0,
       "Could not save file. No such folder.\r\nA folder of the path does not exist: /a/b",
       "Could not save file. No such folder. A folder of the path does not exist: /a/b"},
      {"Decryption complete", "/a/b.txt", 0, "Decryption complete\r\n/a/b.txt", "Decryption complete: /a/b.txt"},
      {"The picture is too large to show:", "9 MB", 0, "The picture is too large to show:\r\n9 MB",
       "The picture is too large to show: 9 MB"},
      {"a\r\nb", "c", 0, "a\r\nb\r\nc", "a b. c"},
      {"a\nb", "", 0, "a\nb", "a\nb"},
      {"a\r\r\nb", "", 0, "a\r\r\nb", "a\r b"},
      {"", "", 0, "", ""},
  };
  // The status line turns each CR LF pair into one space and leaves single characters alone:
  // "a\nb" stays as it is, and in "a\r\r\nb" the first CR survives, giving "a\r b".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + "|" + c.text);
    const ZcString panel = MessagePanelText(ZcString(c.title), ZcString(c.text), c.number);
    EXPECT_EQ(panel.Std(), c.panel);
    EXPECT_EQ(MessageStatusLine(ZcString(c.title), ZcString(c.text), c.number).Std(), c.status);
  }
}

// Which of the panel's texts came as texts the lines fit to their widths.
class FittedTextProbe : public ZcEventRecipient {
 public:
  FittedTextProbe() {
    // Only the two text codes are watched, as the icon event carries no text to fit.
    for (const char* code : {"MeTe", "MeTE"}) ZcEventQue::Get()->AddRecipient(ProbeRecipient::ToCode(code), this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool) override {
    // A plain string payload fails this cast and is noted as " as it stands", so a text sent
    // without the fitting type fails the test even when its words are right.
    const auto* fitted = ZcEventCast<ZcFittedStringEventData>(payload);
    received.push_back(ProbeRecipient::CodeText(code) +
                       (fitted ? " fitted=" + fitted->text.StdCopy() : " as it stands"));
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> received;
};

// A long detail goes to the alerts line and the status line whole, as a
// text each fits to its own width in its own font (the layout's test
// measures them): the reason before the path and the file's name at its
// end both show, however long the reason.
TEST_F(ShowMessageTest, TheLinesGetTheWholeTextToFitToTheirWidths) {
  FrameWindowHandle = FakeFrame();
  FittedTextProbe lines;
  const std::string detail =
      "Too many levels of symbolic links: /home/someone/Documents/Neighbourhood associations/Board meetings and "
      "minutes/Archive of 2019-2020/minutes-march.txt.zcx";
  ShowMessage(ZcString("Could not save file"), ZcString(detail), kMessageAlert, 0);
  // The detail begins with a reason and only contains a path further on, so it is joined as a
  // sentence with ". " and not with a colon.
  EXPECT_EQ(lines.received, (std::vector<std::string>{"MeTe fitted=Could not save file\r\n" + detail,
                                                      "MeTE fitted=Could not save file. " + detail}));
}

TEST_F(ShowMessageTest, HistoryKeepsTheWholeText) {
  FrameWindowHandle = FakeFrame();
  ProbeRecipient panel({"MeTe"});
  const std::string seventy = std::string(35, 'x') + std::string(35, 'y');
  ShowMessage(ZcString("Long"), ZcString(seventy), kMessageAlert, 0);
  EXPECT_EQ(MessageHistory().back().text.Std(), seventy);
  EXPECT_EQ(panel.received, std::vector<std::string>{"MeTe=Long\r\n" + seventy});
}

// A rating (a password's strength as it is typed) takes the place of the
// last entry when that is a rating too: a stretch of typing leaves one, an
// earlier failure stays in reach, and a rating after another message is a
// new entry. Each rating is shown as a new message.
TEST_F(ShowMessageTest, ARatingReplacesTheRatingBeforeItInTheHistory) {
  FrameWindowHandle = FakeFrame();
  // The titles are collected from here on, so messages of earlier tests do not count.
  const size_t before = HistorySize();
  ProbeRecipient panel({"MeTe"});
  ShowMessage(ZcString("Could not save file"), ZcString("Permission denied: /tmp/a.zcx"), kMessageAlert);
  for (const char* label : {"Very Weak", "Weak", "Strong"})
    ShowRating(ZcString("Password strength: " + std::string(label)), ZcString(), kMessageAlert);
  ShowMessage(ZcString("File cancelled"), ZcString(), kMessageInfo);
  ShowRating(ZcString("Password strength: Very Strong"), ZcString(), kMessageOk);
  std::vector<std::string> titles;
  for (size_t i = before; i < HistorySize(); ++i) titles.push_back(MessageHistory()[i].title.StdCopy());
  // "Strong" has taken the place of "Very Weak" and "Weak", while "Very Strong" follows "File
  // cancelled" and therefore gets an entry of its own.
  EXPECT_EQ(titles, (std::vector<std::string>{"Could not save file", "Password strength: Strong", "File cancelled",
                                              "Password strength: Very Strong"}));
  EXPECT_EQ(MessageHistory().back().kind, kMessageOk);
  EXPECT_EQ(panel.received.back(), "MeTe=Password strength: Very Strong");
  // Six calls give six panel texts but only four history entries, since replacing an entry does
  // not suppress the display.
  EXPECT_EQ(panel.received.size(), 6u);
}

TEST_F(ShowMessageTest, ReplayLeavesHistoryAndPositionAlone) {
  FrameWindowHandle = FakeFrame();
  ShowMessage(ZcString("first"), ZcString(), kMessageInfo, 0);
  ProbeRecipient panel(kPanelCodes);
  const size_t before = MessageHistory().size();
  // The position points at the last entry, as when the user steps through the history. A new
  // message would reset it to -1.
  MessageHistoryPosition() = static_cast<int32_t>(before) - 1;

  // A number other than 0 marks a replay: it is shown with the number in front but not recorded
  // again.
  EXPECT_FALSE(ShowMessage(ZcString("first"), ZcString(), kMessageInfo, 3));

  EXPECT_EQ(MessageHistory().size(), before);
  EXPECT_EQ(MessageHistoryPosition(), static_cast<int32_t>(before) - 1);
  EXPECT_EQ(panel.received, (std::vector<std::string>{"MeIm=Info", "MeTe=3. first", "MeTE=3. first"}));
}

TEST_F(ShowMessageTest, EmptyPlainMessageClearsThePanelWithoutAnEntry) {
  FrameWindowHandle = FakeFrame();
  ProbeRecipient panel(kPanelCodes);
  const size_t before = MessageHistory().size();
  MessageHistoryPosition() = 2;

  // An empty message still sends all three events, which blanks the panel. The position is reset
  // as for any new message.
  ShowMessage(ZcString(), ZcString(), kMessagePlain, 0);

  EXPECT_EQ(MessageHistory().size(), before);
  EXPECT_EQ(MessageHistoryPosition(), -1);
  EXPECT_EQ(panel.received, (std::vector<std::string>{"MeIm=nil", "MeTe=", "MeTE="}));
}

// Unlike ratings, equal messages are not merged: each call leaves an entry.
TEST_F(ShowMessageTest, SameMessageTwiceIsRecordedTwice) {
  FrameWindowHandle = FakeFrame();
  const size_t before = MessageHistory().size();
  ShowMessage(ZcString("again"), ZcString(), kMessageAlert, 0);
  ShowMessage(ZcString("again"), ZcString(), kMessageAlert, 0);
  EXPECT_EQ(MessageHistory().size(), before + 2);
}

bool g_nestedResult = false;
void ShowNested(ZcID /*code*/) {
  // The result is kept in a global because the probe's callback has nowhere else to put it. True
  // means the message was dropped.
  g_nestedResult = ShowMessage(ZcString("nested"), ZcString("inner"), kMessageAlert, 0);
}

TEST_F(ShowMessageTest, MessageRaisedByAPanelListenerIsDropped) {
  FrameWindowHandle = FakeFrame();
  // Raises its message in the middle of the outer one, at the second of the three panel events.
  ProbeRecipient reentering({"MeTe"});
  reentering.onEvent = &ShowNested;
  ProbeRecipient panel(kPanelCodes);
  const size_t before = MessageHistory().size();
  g_nestedResult = false;

  EXPECT_FALSE(ShowMessage(ZcString("outer"), ZcString(), kMessageAlert, 0));

  EXPECT_TRUE(g_nestedResult);
  ASSERT_EQ(MessageHistory().size(), before + 1);
  EXPECT_EQ(MessageHistory().back().title.Std(), "outer");
  // The outer message's three events arrive complete and in order, with nothing of the nested one
  // between them.
  EXPECT_EQ(panel.received, (std::vector<std::string>{"MeIm=Aler", "MeTe=outer", "MeTE=outer"}));
  // The guard is released: the next message shows.
  EXPECT_FALSE(ShowMessage(ZcString("later"), ZcString(), kMessageAlert, 0));
}

// A message box during which a window handler raises another message.
class ReenteringBoxes : public ZcSystemUiDouble {
 public:
  int32_t ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) override {
    // Called before the base class records the box, so the nested message arrives while the outer
    // call is still waiting for its answer.
    nestedResult = ShowMessage(ZcString("while open"), ZcString(), kMessageAlert, 0);
    return ZcSystemUiDouble::ShowBox(owner, text, caption, style);
  }
  bool nestedResult = false;
};

TEST_F(ShowMessageTest, MessageRaisedWhileTheWarningBoxIsOpenIsDropped) {
  ReenteringBoxes boxes;
  boxes.SetEcho(false);
  ZcSystemUi* previous = InstallSystemUi(&boxes);
  const size_t before = MessageHistory().size();

  ShowMessage(ZcString("early"), ZcString(), kMessageAlert, 0);

  // Put back before boxes leaves scope, and before the checks.
  InstallSystemUi(previous);
  EXPECT_TRUE(boxes.nestedResult);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(MessageHistory().size(), before + 1);
}

TEST_F(ShowMessageTest, BeforeTheFrameMessagesGoToWarningBoxesAndStayInTheHistory) {
  // Subscribed although no frame exists yet, to show that the panel events are not sent at all in
  // that state.
  ProbeRecipient panel(kPanelCodes);
  const size_t before = MessageHistory().size();

  EXPECT_FALSE(ShowMessage(ZcString("Done"), ZcString("file.txt"), kMessageOk, 0));
  ShowMessage(ZcString(), ZcString("only text"), kMessageAlert, 0);
  // Without a frame there is no panel to clear, so an empty message has no effect even when its
  // kind is an alert.
  ShowMessage(ZcString(), ZcString(), kMessageAlert, 0);  // nothing to show, nothing recorded
  // A name's line end and escape sequence cannot make a line of their own
  // or act on a terminal where the box goes to standard error.
  ShowMessage(ZcString("Could not read file"), ZcString("/tmp/a\nfake: line\x1b[2J.zcx"), kMessageAlert, 0);

  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0].caption.Std(), "Ok: ");
  EXPECT_EQ(Boxes()[0].text.Std(), "Done\nfile.txt");
  EXPECT_EQ(Boxes()[0].style, kWarningBoxStyle);
  EXPECT_EQ(Boxes()[0].owner, nullptr);
  EXPECT_EQ(Boxes()[1].text.Std(), "only text");
  // The line feed and the escape byte arrive as the visible characters \n and \x1b. The one real
  // line break is the one between title and text.
  EXPECT_EQ(Boxes()[2].text.Std(), "Could not read file\n/tmp/a\\nfake: line\\x1b[2J.zcx");
  EXPECT_TRUE(panel.received.empty());
  // Four calls but three entries, as the empty message left none.
  EXPECT_EQ(MessageHistory().size(), before + 3);

  // Once the frame exists the next message goes to the panel; the history holds all.
  FrameWindowHandle = FakeFrame();
  ShowMessage(ZcString("Later"), ZcString(), kMessageOk, 0);
  EXPECT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(panel.received.size(), 3u);
  // Messages shown in boxes and those shown in the panel share one history, in the order they were
  // raised.
  ASSERT_EQ(MessageHistory().size(), before + 4);
  EXPECT_EQ(MessageHistory()[before].title.Std(), "Done");
  EXPECT_EQ(MessageHistory()[before + 3].title.Std(), "Later");
}

TEST_F(ShowMessageTest, OnceTheFrameIsDestroyedMessagesGoToWarningBoxesAgain) {
  ProbeRecipient panel(kPanelCodes);
  ProbeRecipient noticeWindow({"MEt1", "MEt2", "MEt3", "MEsh"});
  FrameWindowHandle = FakeFrame();
  // Gives the application a main window object, so that the route depends on the destroyed frame
  // alone and not on a missing main window.
  ZcApp::Get()->mainWindow = ZcMake<StandInObject>();
  GetSystemUiDouble().DestroyFrame(FakeFrame());

  // Three ways to reach the user follow: a message, a notice and a log line. Each has to notice
  // that the frame is gone, or its text would go to windows nobody sees.
  ShowMessage(ZcString("Could not create file. It may be locked."), ZcString("/home/u/prefs.zst"), kMessageAlert,
              0);
  ShowNotice(ZcString("Headline"), ZcString());
  ZcLogMessage(ZcString("logged"), true, true);

  ZcApp::Get()->mainWindow = nullptr;
  EXPECT_TRUE(panel.received.empty());
  EXPECT_TRUE(noticeWindow.received.empty());
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0].caption.Std(), "Alert: ");
  EXPECT_EQ(Boxes()[0].text.Std(), "Could not create file. It may be locked.\n/home/u/prefs.zst");
  EXPECT_EQ(Boxes()[1].text.Std(), "Headline");
  EXPECT_EQ(Boxes()[2].text.Std(), "logged");
  // A window that is gone owns no box.
  for (const ZcShownBox& box : Boxes()) EXPECT_EQ(box.owner, nullptr) << box.text.Std();
}

TEST_F(ShowMessageTest, WithoutTheShellsServicesMessagesGoToTheDefaults) {
  ZcShellCapture capture;  // installs the defaults for its lifetime
  const size_t before = MessageHistory().size();
  ShowMessage(ZcString("to defaults"), ZcString(), kMessageAlert, 0);
  // The history belongs to the shell's own message service, so a message handled by the defaults
  // is shown but not recorded.
  EXPECT_EQ(MessageHistory().size(), before);
  ASSERT_EQ(capture.Shown().size(), 1u);
}

}  // namespace
