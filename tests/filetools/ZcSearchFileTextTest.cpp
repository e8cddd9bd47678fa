#include "filetools/ZcSearchFileText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Handles.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/TestSupport.h"

using namespace std::string_literals;

namespace {

void WriteSearchedFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const std::string kRtfDocument =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Hello\\par World;\\tab caf\\'e9 ok\\par}";

// Counts the files opened, and can cut reads short or make them fail as a
// file that shrinks or a failing disk would.
class FileCallsDouble : public ZkFileCalls {
 public:
  FileCallsDouble() { m_Previous = ZkInstallFileCalls(this); }
  ~FileCallsDouble() override { ZkInstallFileCalls(m_Previous); }

  HANDLE Create(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override {
    opened.push_back(path);
    return ZkFileCalls::Create(path, access, share, disposition, flags);
  }
  BOOL Read(HANDLE file, void* buffer, DWORD count, DWORD& read) override {
    if (failReads) {
      read = 0;
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    return ZkFileCalls::Read(file, buffer, count < readLimit ? count : readLimit, read);
  }

  std::vector<std::string> opened;
  DWORD readLimit = 0xFFFFFFFFu;
  bool failReads = false;

 private:
  ZkFileCalls* m_Previous;
};

// Reports every entry as a character device, as a path to one would be.
class DeviceEntries : public ZkEntryCalls {
 public:
  DeviceEntries() { m_Previous = ZkInstallEntryCalls(this); }
  ~DeviceEntries() override { ZkInstallEntryCalls(m_Previous); }
  bool Status(const std::string& path, bool followLinks, ZkEntryStatus& status) override {
    if (!ZkEntryCalls::Status(path, followLinks, status)) return false;
    status.kind = ZkEntryKind::kDevice;
    return true;
  }

 private:
  ZkEntryCalls* m_Previous;
};

class LoadSearchFileTextTest : public testing::Test {
 protected:
  ~LoadSearchFileTextTest() override {
    EXPECT_TRUE(m_Shell.Shown().empty()) << "the loader showed a message";
    EXPECT_EQ(ZkOpenHandleCount(), m_HandlesBefore) << "the loader left a file open";
  }

  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = m_Folder.File(name);
    WriteSearchedFile(path, bytes);
    return path;
  }

  ZcTempFolder m_Folder;
  ZcShellCapture m_Shell;

 private:
  size_t m_HandlesBefore = ZkOpenHandleCount();
};

struct LoadCase {
  const char* name;
  std::string bytes;
  std::string withLineBreaks;
  std::string withoutLineBreaks;
};

const LoadCase kLoadCases[] = {
    {"notes.TXT", "a\r\nb", "a\r\nb", "a b"},
    {"notes.txt", "ab\0cd"s, "ab", "ab cd"},  // as stored: up to the first NUL
    {"page.html", "<p>Hi?</p>", "<p>Hi?</p>", "<p>Hi </p>"},
    {"main.hpp", "int x;\n", "int x;\n", "int x; "},
    {"x.t", "tee", "tee", "tee"},
    {"Report.RTF", kRtfDocument, "Hello\r\nWorld cafok\r\n", "Hello World cafok "},
    {"letter.doc", "\x01\x02##Hello world, again##\x03", "Hello world, again", "Hello world, again"},
    {"empty.rtf", "{\\info nothing}", "", ""},  // read, with no text in it
};

TEST_F(LoadSearchFileTextTest, ReadsEachKindOfFile) {
  for (const LoadCase& c : kLoadCases) {
    const ZcString path(File(c.name, c.bytes));
    for (const bool keepLineBreaks : {true, false}) {
      ZcString text("previous");
      EXPECT_FALSE(LoadSearchFileText(path, text, keepLineBreaks)) << c.name;
      EXPECT_EQ(text.Std(), keepLineBreaks ? c.withLineBreaks : c.withoutLineBreaks)
          << c.name << (keepLineBreaks ? " (line breaks kept)" : " (one line)");
    }
  }
}

TEST_F(LoadSearchFileTextTest, FilesWithoutTextLeaveTheTextAlone) {
  mkdir(m_Folder.File("folder.txt").c_str(), 0700);
  ASSERT_EQ(mkfifo(m_Folder.File("pipe.txt").c_str(), 0600), 0);
  const std::vector<std::string> paths = {
      File("empty.txt", ""),  File("empty.rtf", ""),       m_Folder.File("missing.txt"),
      m_Folder.File("folder.txt"), m_Folder.File("pipe.txt"),  // a FIFO would block a reader
      File("letter.docx", "Hello world, again"),                // only the search's test takes docx
      File("image.jpg", "Hello world, again"),
  };
  FileCallsDouble calls;
  ZcTestWatchdog watchdog(30, "LoadSearchFileText on a FIFO");
  for (const std::string& path : paths) {
    ZcString text("previous");
    EXPECT_TRUE(LoadSearchFileText(ZcString(path), text, true)) << path;
    EXPECT_EQ(text.Std(), "previous") << path;
  }
  for (const std::string& opened : calls.opened) {
    EXPECT_EQ(opened.find("docx"), std::string::npos) << "opened " << opened;
    EXPECT_EQ(opened.find("jpg"), std::string::npos) << "opened " << opened;
  }
}

TEST_F(LoadSearchFileTextTest, OpensNothingButARegularFile) {
  // A device opens like a file but may never end; only the entry's kind tells.
  const ZcString path(File("device.txt", "text"));
  DeviceEntries devices;
  FileCallsDouble calls;
  ZcString text("previous");
  EXPECT_TRUE(LoadSearchFileText(path, text, true));
  EXPECT_EQ(text.Std(), "previous");
  EXPECT_TRUE(calls.opened.empty());
}

TEST_F(LoadSearchFileTextTest, LeavesFilesAboveTheLimitUnread) {
  // Sparse files: no disk space is used.
  const std::string atLimit = m_Folder.File("at-limit.txt");
  const std::string aboveLimit = m_Folder.File("above-limit.txt");
  std::filesystem::resize_file(File("at-limit.txt", "abc"), kMaxSearchFileSize);
  std::filesystem::resize_file(File("above-limit.txt", "abc"), kMaxSearchFileSize + 1024 * 1024);

  ZcString text("previous");
  EXPECT_TRUE(LoadSearchFileText(ZcString(aboveLimit), text, true));
  EXPECT_EQ(text.Std(), "previous");
  EXPECT_FALSE(LoadSearchFileText(ZcString(atLimit), text, true));
  EXPECT_EQ(text.Std(), "abc");
}

TEST_F(LoadSearchFileTextTest, ReadersGetOnlyTheBytesRead) {
  // The file shrinks to three bytes between taking its size and reading it;
  // bytes past those read must not reach a reader (as NULs they would give a
  // trailing blank).
  struct ShortReadCase {
    const char* name;
    bool keepLineBreaks;
    const char* expected;
  };
  const ShortReadCase cases[] = {
      {"short.txt", true, "abc"},
      {"short.txt", false, "abc"},
      {"short.rtf", true, "abc"},
      {"short.doc", true, ""},  // three bytes hold no run of eleven
  };
  for (const ShortReadCase& c : cases) {
    const ZcString path(File(c.name, "abc defghijklmnop"));
    FileCallsDouble calls;
    calls.readLimit = 3;
    ZcString text("previous");
    EXPECT_FALSE(LoadSearchFileText(path, text, c.keepLineBreaks)) << c.name;
    EXPECT_EQ(text.Std(), c.expected) << c.name;
  }
}

TEST_F(LoadSearchFileTextTest, AFailedReadIsAFailureOnEveryRoute) {
  for (const char* name : {"bad.txt", "bad.rtf", "bad.doc"}) {
    const ZcString path(File(name, "Hello world, again"));
    FileCallsDouble calls;
    calls.failReads = true;
    ZcString text("previous");
    EXPECT_TRUE(LoadSearchFileText(path, text, true)) << name;
    EXPECT_TRUE(text.IsEmpty()) << name << ": the text of the bytes read, none";
  }
}

}  // namespace
