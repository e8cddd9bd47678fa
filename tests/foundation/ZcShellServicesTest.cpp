#include "foundation/ZcShellServices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <tuple>

#include "foundation/ZcFourCC.h"
#include "platform/kernel/Errors.h"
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
      {"Could not create file", ERROR_FILE_NOT_FOUND, ZcFileAction::kMaking,
       "Could not create file. No such file or directory."},
      {"Could not save file", ERROR_CANNOT_MAKE, ZcFileAction::kMaking,
       "Could not save file. The file system cannot give the file its name without replacing."},
      {"Could not save file", ZkWinErrorFromErrno(ELOOP), ZcFileAction::kMaking,
       "Could not save file. Too many symbolic links."},
      {"Could not save file", ZkWinErrorFromErrno(ENOLCK), ZcFileAction::kMaking,
       "Could not save file. No locks available."},
      // A folder that stopped answering, whichever error says so.
      {"Could not save file", ZkWinErrorFromErrno(ESTALE), ZcFileAction::kMaking,
       "Could not save file. Its folder stopped answering (a disk pulled, a connection lost)."},
      {"Could not read file", ZkWinErrorFromErrno(ENOTCONN), ZcFileAction::kUsing,
       "Could not read file. Its folder stopped answering (a disk pulled, a connection lost)."},
      {"Could not read file", ZkWinErrorFromErrno(ENOMEDIUM), ZcFileAction::kUsing,
       "Could not read file. Its folder stopped answering (a disk pulled, a connection lost)."},
      {"Could not read file", ERROR_IO_DEVICE, ZcFileAction::kUsing, "Could not read file. Disk error."},
      {"Could not open file", ERROR_GEN_FAILURE, ZcFileAction::kUsing, "Could not open file. It may have been moved."},
      {"Could not open file", ERROR_FILE_NOT_FOUND, ZcFileAction::kUsing,
       "Could not open file. It may have been moved."},
      {"Could not read file", ERROR_FILE_INVALID, ZcFileAction::kUsing, "Could not read file. It changed while read."},
      {"Error deleting file.", ERROR_FILE_CHANGED, ZcFileAction::kUsing, "Error deleting file. It changed since read."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileFailureTitle(ZcString(c.failure), c.error, c.action).Std(), c.title) << c.error;
  }
}

// Whatever the system answers a file's use or making with, the title gives
// a reason sentence after what failed, each with its full stop, and the
// alert says it once: its detail is the path ("Could not open file. Not a
// regular file." said "Not a regular file: /tmp/fifo" again, and "Could not
// save file. The disk is full." "No space left on device: ..."). A detail
// of its own, for a title that does not say why, gives the system's text
// before the path.
TEST(ZcShellServicesTest, EveryErrnoGivesATitleWithAReasonAndTheAlertSaysItOnce) {
  const ZcString path("/a/b.zcx");
  for (int errnoValue = 1; errnoValue < 134; ++errnoValue) {
    const uint32_t error = ZkWinErrorFromErrno(errnoValue);
    for (const ZcFileAction action : {ZcFileAction::kUsing, ZcFileAction::kMaking}) {
      const std::string title = FileFailureTitle(ZcString("Could not save file"), error, action).StdCopy();
      SCOPED_TRACE(title);
      EXPECT_EQ(title.rfind("Could not save file. ", 0), 0u) << errnoValue;
      EXPECT_GT(title.size(), std::string("Could not save file. ").size() + 1) << errnoValue;
      EXPECT_EQ(title.back(), '.') << errnoValue;
    }
    const std::string detail = FileFailureDetail(error, path).StdCopy();
    // Which error told that a folder stopped answering is the detail's.
    EXPECT_EQ(FileFailureTitledDetail(error, path).StdCopy(), ZkFolderStoppedAnswering(error) ? detail : "/a/b.zcx")
        << errnoValue;
    EXPECT_EQ(detail, ZkErrorText(error) + ": /a/b.zcx") << errnoValue;
    EXPECT_EQ(detail.find("Incorrect function"), std::string::npos) << errnoValue;
  }
  // Where the system's text says more than the title's few words, the
  // titled alert's detail gives it whole; without a path, the reason alone.
  for (const uint32_t error : {ERROR_NAMED_NOT_FLUSHED, ERROR_FOLDER_NOT_RECORDED, ERROR_WRITE_FOLDER_RECORD_FULL}) {
    EXPECT_EQ(FileFailureTitledDetail(error, path).StdCopy(), ZkErrorText(error) + ": /a/b.zcx") << error;
  }
  for (const uint32_t error : {ERROR_BAD_FILE_TYPE, ERROR_ACCESS_DENIED, ERROR_DIRECTORY, ERROR_FILE_CHANGED}) {
    EXPECT_EQ(FileFailureTitledDetail(error, path).StdCopy(), "/a/b.zcx") << error;
  }
  EXPECT_EQ(FileFailureDetail(ERROR_DISK_FULL, ZcString()).StdCopy(), ZkErrorText(ERROR_DISK_FULL));
  // Without a failure's words the reason stands alone; without a reason
  // the failure still ends its sentence.
  EXPECT_EQ(FileFailureTitle(ZcString(), ERROR_DISK_FULL, ZcFileAction::kMaking).Std(), "The disk is full.");
  EXPECT_EQ(FileFailureTitle(ZcString("Could not save file"), ERROR_HANDLE_EOF, ZcFileAction::kMaking).Std(),
            "Could not save file.");
}

// A message's title and text as one line: a sentence each, a path after a
// colon, nothing doubled and nothing stray when either is empty.
TEST(ZcShellServicesTest, AMessageSentenceJoinsTitleAndText) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Could not load image", "Only part of the picture could be read: /a.png.zcx",
       "Could not load image. Only part of the picture could be read: /a.png.zcx"},
      {"Cannot recognize image", "/a/notes.txt.zcx", "Cannot recognize image: /a/notes.txt.zcx"},
      {"Could not save file. Disk error.", "Input/output error: /a", "Could not save file. Disk error. Input/output error: /a"},
      {"The picture is too large to show:", "9 MB", "The picture is too large to show: 9 MB"},
      {"Done!", "x", "Done! x"},
      {"Title", "", "Title"},
      {"", "Text", "Text"},
      {"", "", ""},
  };
  for (const auto& [title, text, sentence] : cases) {
    EXPECT_EQ(MessageSentence(ZcString(title), ZcString(text)).Std(), sentence);
  }
}

// While a catcher lives, new messages go to it, not to the services, and
// are not counted; the innermost catches, and a replay from the history
// passes.
TEST(ZcShellServicesTest, CaughtMessagesAreKeptNotShown) {
  ZcShellCapture shell;
  const uint64_t counted = ShownMessageCount();
  {
    ZcCaughtMessages outer;
    ShowMessage(ZcString("outer"), ZcString("a"), kMessageAlert);
    {
      ZcCaughtMessages inner;
      ShowMessage(ZcString("inner"), ZcString("b"), kMessageStop);
      ShowRating(ZcString("rating"), ZcString(), kMessageInfo);
      ShowMessage(ZcString("again"), ZcString(), kMessageAlert, 3);
      ASSERT_EQ(inner.Messages().size(), 2u);
      EXPECT_EQ(inner.Messages()[0].title.Std(), "inner");
      EXPECT_EQ(inner.Messages()[0].kind, kMessageStop);
      EXPECT_EQ(inner.Messages()[1].title.Std(), "rating");
    }
    ShowMessage(ZcString("outer again"), ZcString(), kMessageAlert);
    ASSERT_EQ(outer.Messages().size(), 2u);
    EXPECT_EQ(outer.Messages()[1].title.Std(), "outer again");
  }
  EXPECT_EQ(ShownMessageCount(), counted);
  ShowMessage(ZcString("shown"), ZcString(), kMessageAlert);
  ASSERT_EQ(shell.Shown().size(), 2u);
  EXPECT_EQ(shell.Shown()[0].historyNumber, 3);
  EXPECT_EQ(shell.Shown()[1].title.Std(), "shown");
}

TEST(ZcFourCCTest, FirstCharacterInTheHighByte) {
  EXPECT_EQ(ZcFourCC("SFiA"), 0x53466941u);
  EXPECT_EQ(ZcFourCC("PGcl"), 0x5047636Cu);
}

}  // namespace
