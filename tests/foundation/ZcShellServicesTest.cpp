#include "foundation/ZcShellServices.h"

#include <gtest/gtest.h>

#include "foundation/ZcFourCC.h"
#include "platform/win32/WinErrors.h"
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

// One rule titles every alert about a file: what failed, then what the
// reason means; the action's guess only where no reason is known, and
// nothing guessed past a reason (a full disk or a missing folder is never
// "may be locked").
TEST(ZcShellServicesTest, AFileFailureIsTitledByItsReason) {
  struct Case {
    const char* failure;
    uint32_t error;
    ZcFileAction action;
    const char* title;
  };
  const Case cases[] = {
      {"Could not create file", ERROR_DISK_FULL, ZcFileAction::kMaking, "Could not create file. The disk is full."},
      {"Could not create file", ERROR_TOO_MANY_OPEN_FILES, ZcFileAction::kMaking,
       "Could not create file. Too many files open."},
      {"Could not create file", ERROR_PATH_NOT_FOUND, ZcFileAction::kMaking, "Could not create file. No such folder."},
      {"Could not create file", ERROR_WRITE_PROTECT, ZcFileAction::kMaking,
       "Could not create file. The disk is read-only."},
      {"Could not create file", ERROR_ACCESS_DENIED, ZcFileAction::kMaking,
       "Could not create file. Permission denied."},
      {"Could not create file", ERROR_SUCCESS, ZcFileAction::kMaking, "Could not create file. It may be locked."},
      {"Could not create file", ERROR_FILE_NOT_FOUND, ZcFileAction::kMaking, "Could not create file"},
      {"Could not save file", ERROR_CANNOT_MAKE, ZcFileAction::kMaking, "Could not save file"},
      {"Could not open file", ERROR_GEN_FAILURE, ZcFileAction::kUsing, "Could not open file. It may have been moved."},
      {"Could not open file", ERROR_FILE_NOT_FOUND, ZcFileAction::kUsing,
       "Could not open file. It may have been moved."},
      {"Could not open file", ERROR_FILE_INVALID, ZcFileAction::kUsing, "Could not open file. It changed while read."},
      {"Error deleting file.", ERROR_FILE_CHANGED, ZcFileAction::kUsing, "Error deleting file. It changed since read."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileFailureTitle(ZcString(c.failure), c.error, c.action).Std(), c.title) << c.error;
  }
}

TEST(ZcFourCCTest, FirstCharacterInTheHighByte) {
  EXPECT_EQ(ZcFourCC("SFiA"), 0x53466941u);
  EXPECT_EQ(ZcFourCC("PGcl"), 0x5047636Cu);
}

}  // namespace
