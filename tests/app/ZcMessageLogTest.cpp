// The message log: its lines, AutoBlank, and showing it in the editor pane,
// in a warning box before the frame exists, or as an alert while the editor
// holds decrypted text.

#include "app/ZcMessageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcMessagePump.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "tests/app/HeadlessShellTest.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

// The log text and the preferences are shared by the whole run, so both are reset before and after
// each test.
class MessageLogTest : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    ResetMessageLog();
    RegisterPrefClassesOnce();
    ForgetPrefs();
    ZcApp::Get();
  }
  void TearDown() override {
    ResetMessageLog();
    ForgetPrefs();
    HeadlessShellTest::TearDown();
  }
  static std::string Log() { return MessageLogText().StdCopy(); }
};

TEST_F(MessageLogTest, EntriesAndLineBreaks) {
  struct Case {
    std::vector<std::pair<const char*, bool>> entries;  // text, line break
    const char* log;
  };
  // A break asked for also closes an unfinished line before the entry: "a" without and "b" with
  // one give "a\r\nb\r\n". A text's own ending does not replace the break, so "a\r\n" gets a
  // second one. A log ending in a bare "\n" counts as finished, so nothing is put between "x\n"
  // and "y".
  const Case cases[] = {
      {{{"a", true}}, "a\r\n"},
      {{{"a", false}, {"b", true}}, "a\r\nb\r\n"},
      {{{"a", false}, {"b", false}}, "ab"},
      {{{"a\r\n", true}}, "a\r\n\r\n"},
      {{{"x", true}, {"y\r\n", true}}, "x\r\ny\r\n\r\n"},
      {{{"x\n", false}, {"y", true}}, "x\ny\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    ResetMessageLog();
    for (const auto& entry : c.entries) EXPECT_FALSE(ZcLogMessage(ZcString(entry.first), entry.second, false));
    EXPECT_EQ(Log(), c.log);
  }
  // Components reach it through the foundation's call.
  ResetMessageLog();
  LogMessage(ZcString("ZcMissingClass"), true, false);
  EXPECT_EQ(Log(), "ZcMissingClass\r\n");
}

TEST_F(MessageLogTest, AutoBlankEmptiesALogOfMoreThanFiftyLineBreaks) {
  // The first entry registers the setting, off.
  ZcLogMessage(ZcString("line"), true, false);
  // Starts as true, so the false expected below can only come from the stored setting.
  bool autoBlank = true;
  ASSERT_TRUE(ReadBoolPref(autoBlank, AutoBlankPrefKey()));
  EXPECT_FALSE(autoBlank);
  // Starts at 1 because one line is already logged: 59 more make 60, and with the setting off
  // nothing is emptied.
  for (int i = 1; i < 60; ++i) ZcLogMessage(ZcString("line"), true, false);
  EXPECT_EQ(MessageLogText().CountLineBreaks(), 60);

  StoreBoolPref(true, AutoBlankPrefKey(), false);
  ResetMessageLog();
  // The count is checked before the new text is added. At 50 breaks the 51st entry is still
  // appended; at 51 the limit is passed, and the next entry finds an empty log.
  for (int i = 0; i < 50; ++i) ZcLogMessage(ZcString("line"), true, false);
  // Exactly 50: kept.
  ZcLogMessage(ZcString("51st"), true, false);
  EXPECT_EQ(MessageLogText().CountLineBreaks(), 51);
  // 51: emptied before the new entry.
  ZcLogMessage(ZcString("first again"), true, false);
  EXPECT_EQ(Log(), "first again\r\n");
}

// CreateFrame is not called here, so there is no editor pane to show the log in.
TEST_F(MessageLogTest, BeforeTheFrameAShownEntryGoesToAnErrorBox) {
  ZcLogMessage(ZcString("earlier"), true, false);
  EXPECT_FALSE(ZcLogMessage(ZcString("ZcMissingClass"), true, true));
  ASSERT_EQ(HeadlessBoxes().size(), 1u);
  EXPECT_EQ(HeadlessBoxes()[0].caption, "Error");
  // The box holds the new entry alone, while the log keeps the earlier line as well.
  EXPECT_EQ(HeadlessBoxes()[0].text, "ZcMissingClass");
  EXPECT_EQ(HeadlessBoxes()[0].style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(Log(), "earlier\r\nZcMissingClass\r\n");
}

TEST_F(MessageLogTest, WithTheFrameTheWholeLogGoesToTheEditorAndTheLogWaits) {
  CreateFrame();
  ProbeRecipient editor({"UTte", "PGsh"});
  // Logged without being shown, yet it belongs to the text the editor gets later, because the
  // whole log is sent.
  ZcLogMessage(ZcString("earlier"), true, false);
  const uint64_t start = driver->Now();
  EXPECT_FALSE(ZcLogMessage(ZcString("Folder cancelled"), true, true));
  // Showing an entry holds the caller for 50 ms, measured on the driver's clock, so the test
  // itself does not really wait.
  EXPECT_EQ(driver->Now() - start, 50u);
  // The text must arrive before the pane is asked to show; "-" stands for an event without a
  // payload.
  EXPECT_EQ(editor.received,
            (std::vector<std::string>{"UTte=earlier\r\nFolder cancelled\r\n", "PGsh=-"}));
  EXPECT_EQ(editor.senders[0], nullptr);
  EXPECT_TRUE(HeadlessBoxes().empty());
}

// A class the registry does not know, met while a layout is read, is shown in
// the log; under a frame that keeps its timers to itself the wait for it ends
// by the clock (one that waited for the frame's timer would never end).
TEST_F(MessageLogTest, TheWaitEndsByTheClockUnderAFrameThatKeepsItsTimer) {
  HWND frame = CreateFrame();
  constexpr UINT_PTR kSafetyTimer = 8;
  // Returning true claims the timer messages for the frame, so the wait's own timer never gets its
  // usual handling.
  SetFrameHandler([](UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_TIMER) return false;
    // Ends a wait that would otherwise hang the test; the elapsed time would then be about 10000
    // and fail the check for 50.
    if (wParam == kSafetyTimer) gWaitPending = false;
    return true;
  });
  SetTimer(frame, kSafetyTimer, 10000, nullptr);
  const uint64_t start = driver->Now();
  EXPECT_FALSE(ZcLogMessage(ZcString("ZcMissingClass"), true, true));
  EXPECT_EQ(driver->Now() - start, 50u);
  KillTimer(frame, kSafetyTimer);
}

TEST_F(MessageLogTest, ACancelDuringTheWaitIsTheResult) {
  HWND frame = CreateFrame();
  ZcProgress* report = StartProgress(ZcString("Searching for Files"), 10, 100);
  SetFrameHandler([](UINT message, WPARAM, LPARAM) {
    if (message != WM_USER) return false;
    ZcEventQue::Get()->Send(ZcFourCC("PGca"), nullptr, ZcPtr<ZcEventData>(), false);
    return true;
  });
  // Posted beforehand, so it lies in the queue until the wait inside ZcLogMessage dispatches it
  // and the handler sends the cancel.
  PostMessage(frame, WM_USER, 0, 0);
  // True means that the user cancelled; the log hands on the result of its wait.
  EXPECT_TRUE(ZcLogMessage(ZcString("x"), true, true));
  report->End(false);
}

TEST_F(MessageLogTest, DecryptedTextInTheEditorIsNotReplaced) {
  CreateFrame();
  // Makes the tool report decrypted text in the editor, which the log must not overwrite.
  tool.protectedText = true;
  ProbeRecipient editor({"UTte", "MeTe"});
  const uint64_t start = driver->Now();
  EXPECT_FALSE(ZcLogMessage(ZcString("ZcMissingClass"), true, true));
  // The new entry goes to the message panel in place of the editor, and no "UTte" is sent.
  EXPECT_EQ(editor.received, std::vector<std::string>{"MeTe=ZcMissingClass"});
  // This way of showing does not wait: the clock has not moved, unlike the 50 ms for the editor.
  EXPECT_EQ(driver->Now(), start);
  EXPECT_EQ(Log(), "ZcMissingClass\r\n");
}

// Even with a frame present, an entry logged without the show flag reaches neither the editor, the
// panel nor a box.
TEST_F(MessageLogTest, AnEntryNotShownSendsNothing) {
  CreateFrame();
  ProbeRecipient editor({"UTte", "MeTe", "PGsh"});
  EXPECT_FALSE(ZcLogMessage(ZcString("quiet"), true, false));
  EXPECT_TRUE(editor.received.empty());
  EXPECT_TRUE(HeadlessBoxes().empty());
}

TEST_F(MessageLogTest, SettingsKeysAndDefaults) {
  EXPECT_EQ(AutoBlankPrefKey().Std(), "AutoBlank");
  EXPECT_EQ(VerbosePrefKey().Std(), "Verbose");
  EXPECT_EQ(LogFolderPrefKey().Std(), "LogFolder");
  EXPECT_FALSE(IsLogVerbose());
  StoreBoolPref(true, VerbosePrefKey(), false);
  // The setting is looked up at the call and not remembered: the same question gave false before
  // the store.
  EXPECT_TRUE(IsLogVerbose());
  // A starting text that differs from the default shows whether the call really wrote its result.
  ZcString folder("unchanged");
  EXPECT_TRUE(GetStringPref(folder, LogFolderPrefKey(), ZcString(), kLogFolderCode, false));
  EXPECT_EQ(folder.Std(), "");
}

}  // namespace
