#include "foundation/ZcShellServices.h"

#include <gtest/gtest.h>

#include "foundation/ZcFourCC.h"
#include "tests/support/TestSupport.h"

namespace {

class RecordingShell : public ZcDefaultShellServices {
 public:
  ZcString LookupMessageText(uint32_t id, const ZcString&) override {
    return ZcString(id == ZcFourCC("Ms23") ? "Select a file" : "");
  }
};

TEST(ZcShellServicesTest, DefaultsAnswerAsWithoutAShell) {
  ZcShellCapture shell;
  EXPECT_EQ(LookupMessageText(ZcFourCC("Ms01"), ZcString("fallback")).Std(), "fallback");
  EXPECT_FALSE(WaitTimed(0.5f));
  EXPECT_EQ(GetProgressMgr(), nullptr);
  EXPECT_FALSE(GetProgramFolder().IsEmpty());
  EXPECT_FALSE(ShowMessage(ZcString("Title"), ZcString("Text"), kMessageAlert, 0));
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
}

TEST(ZcShellServicesTest, InstalledServicesTakeOver) {
  RecordingShell installed;
  ZcShellServices* previous = InstallShellServices(&installed);
  EXPECT_EQ(LookupMessageText(ZcFourCC("Ms23"), ZcString("x")).Std(), "Select a file");
  InstallShellServices(previous);
  EXPECT_EQ(&GetShellServices(), previous ? previous : &GetDefaultShellServices());
}

// Only a new message that says something counts: an empty one (which
// clears the message line) and a replay of the history do not.
TEST(ZcShellServicesTest, TheCountOfShownMessagesCountsWhatWasSaid) {
  ZcShellCapture shell;
  struct Case {
    const char* title;
    const char* text;
    int32_t historyNumber;
    uint64_t counted;
  };
  const Case cases[] = {
      {"Title", "", 0, 1}, {"", "Text", 0, 1}, {"", "", 0, 0}, {"Title", "Text", 3, 0},
  };
  for (const Case& c : cases) {
    const uint64_t before = ShownMessageCount();
    ShowMessage(ZcString(c.title), ZcString(c.text), kMessageAlert, c.historyNumber);
    EXPECT_EQ(ShownMessageCount() - before, c.counted) << c.title << "|" << c.text << "|" << c.historyNumber;
  }
}

TEST(ZcShellServicesTest, LogEntriesBreakLinesOnlyWhereNeeded) {
  struct Case {
    const char* log;
    const char* text;
    bool lineBreak;
    const char* result;
  };
  const Case cases[] = {
      {"", "a", true, "a\r\n"},
      {"x", "a", true, "x\r\na\r\n"},
      {"x\n", "a", true, "x\na\r\n"},
      {"x\r", "a", true, "x\ra\r\n"},
      {"x", "a", false, "xa"},
  };
  for (const Case& c : cases) {
    ZcString log(c.log);
    AppendLogEntry(log, ZcString(c.text), c.lineBreak);
    EXPECT_EQ(log.Std(), c.result) << c.log;
  }
}

TEST(ZcFourCCTest, FirstCharacterInTheHighByte) {
  EXPECT_EQ(ZcFourCC("SFiA"), 0x53466941u);
  EXPECT_EQ(ZcFourCC("PGcl"), 0x5047636Cu);
}

}  // namespace
