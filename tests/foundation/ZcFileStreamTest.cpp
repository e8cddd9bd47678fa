/*
 * Exercises a file stream on real files in a temporary folder while a layer between the stream and
 * the system records reads and write sizes and can inject faults. The fixture installs that layer
 * and a test shell, and its destructor restores the previous ones and looks for leaked handles.
 * Tests drive a stream, then compare its bytes, position and error state with the recorded system
 * calls and the alerts shown. Open and OpenForWrite return true on failure, so a successful open
 * is written as ASSERT_FALSE.
 */
#include "foundation/ZcFileStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcStreamable.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Handles.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Title expected when a file to be opened does not exist. Other reasons have titles of their own,
// which the tests spell out.
const char kOpenAlert[] = "Could not open file. It may have been moved.";

// The period 251 shares no factor with the 15535-byte read window, so data taken from the wrong
// window shows up: byte 0 is 0, while byte 15535 is 15535 % 251 = 224.
uint8_t PatternByte(uint64_t i) { return static_cast<uint8_t>(i % 251); }

void WritePattern(const std::string& path, uint64_t size) {
  std::string bytes(size, '\0');
  for (uint64_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(PatternByte(i));
  std::ofstream(path, std::ios::binary) << bytes;
}

// The real file calls, with every read and the size of every write recorded;
// optionally a read that fails at a given file position, reads the system
// reports as still pending, or a write call (counted from 0) that fails.
class RecordingFileCalls : public ZkFileCalls {
 public:
  // One call as the system saw it: the file position before the read, the bytes requested and the
  // bytes delivered. At the end of a file, asked stays at the full window size while got shrinks.
  struct SystemRead {
    uint64_t position;
    DWORD asked;
    DWORD got;
  };

  // Forwards to the real read unless the requested range passes failAt. With failAt 20000, a read
  // of 15535 bytes at 15535 would end at 31070, so only 20000 - 15535 = 4465 bytes are fetched and
  // the call then fails, with read still telling how many arrived.
  BOOL Read(HANDLE file, void* buffer, DWORD count, DWORD& read) override {
    uint64_t position = 0;
    // Seeking by 0 from the current place only asks for the file pointer. It must happen before
    // the read moves the pointer, or the recorded position would be the end of the range.
    if (!Seek(file, 0, FILE_CURRENT, position)) return FALSE;
    BOOL ok;
    if (position + count > failAt) {
      const DWORD allowed = position >= failAt ? 0 : static_cast<DWORD>(failAt - position);
      // The bytes before the fault arrive; the read fails whatever they gave.
      static_cast<void>(ZkFileCalls::Read(file, buffer, allowed, read));
      SetLastError(ERROR_READ_FAULT);
      ok = FALSE;
    } else {
      ok = ZkFileCalls::Read(file, buffer, count, read);
      // The data is already in the buffer and read holds its count; only the result is turned into
      // a failure with the pending code. The stream must therefore recognise the code and keep the
      // bytes.
      if (ok && reportPending) {
        SetLastError(ERROR_IO_PENDING);
        ok = FALSE;
      }
    }
    // Failed reads are recorded too, so a test can prove that no further call was made after a
    // failure.
    reads.push_back({position, count, read});
    return ok;
  }

  BOOL Write(HANDLE file, const void* buffer, DWORD count, DWORD& written) override {
    // Recorded before the check, so that size() - 1 is the number of the current call and a
    // refused write appears in the list too. With failWrite 1, the first call passes and the
    // second fails. Clearing the list restarts the count.
    writes.push_back(count);
    if (writes.size() - 1 == failWrite) {
      written = 0;
      SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    return ZkFileCalls::Write(file, buffer, count, written);
  }

  std::vector<SystemRead> reads;
  std::vector<DWORD> writes;
  uint64_t failAt = UINT64_MAX;
  bool reportPending = false;
  size_t failWrite = SIZE_MAX;
};

// Shell services that answer a chosen program folder and count timed waits.
class TestShell : public ZcDefaultShellServices {
 public:
  ZcString ProgramFolder() override { return folder; }
  // Returns at once, so a test spends no real time waiting; the requested seconds are kept for
  // comparison.
  bool WaitTimed(float seconds) override {
    waits.push_back(seconds);
    return false;
  }
  ZcString folder;
  std::vector<float> waits;
};

// Installs the recording calls and the shell for one test. Both are passed as addresses of
// members, so they must be uninstalled before the members die. The member order counts as well:
// m_Calls is declared before m_PreviousCalls, whose initialiser hands out its address, and
// m_HandlesBefore takes its count before the test body opens anything.
class ZcFileStreamTest : public testing::Test {
 protected:
  ZcFileStreamTest() : m_PreviousCalls(ZkInstallFileCalls(&m_Calls)) {
    m_Shell.SetEcho(false);
    m_PreviousShell = InstallShellServices(&m_Shell);
  }
  ~ZcFileStreamTest() override {
    InstallShellServices(m_PreviousShell);
    ZkInstallFileCalls(m_PreviousCalls);
    // Streams local to a test body are gone by the time the destructor runs, so the handle count
    // must be back at its starting value. A stream that forgets to close its file fails here,
    // whichever test used it.
    EXPECT_EQ(ZkOpenHandleCount(), m_HandlesBefore) << "a stream left its file open";
  }

  // Makes a stream that knows its path but is not open yet; several tests rely on the first call
  // opening it.
  ZcPtr<ZcFileStream> Stream(const std::string& path) { return ZcMake<ZcFileStream>(ZcString(path)); }
  const std::vector<ZcShownMessage>& Shown() const { return m_Shell.ShownMessages(); }
  // Lists the delivered sizes, not the requested ones, so the shorter last window of a file is
  // visible.
  std::vector<DWORD> ReadSizes() const {
    std::vector<DWORD> sizes;
    for (const auto& read : m_Calls.reads) sizes.push_back(read.got);
    return sizes;
  }

  ZcTempFolder m_Folder;
  RecordingFileCalls m_Calls;
  TestShell m_Shell;

 private:
  size_t m_HandlesBefore = ZkOpenHandleCount();
  ZkFileCalls* m_PreviousCalls;
  ZcShellServices* m_PreviousShell = nullptr;
};

// Reads byte by byte through more than two windows and checks the position after each byte. 40000
// bytes need 15535 + 15535 + 8930, so 40000 small reads cost just three system calls.
TEST_F(ZcFileStreamTest, OneByteReadsCrossTheReadWindow) {
  const std::string path = m_Folder.File("data.bin");
  WritePattern(path, 40000);
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  ASSERT_EQ(stream->GetSize(), 40000u);
  for (uint32_t i = 0; i < 40000; ++i) {
    ASSERT_FALSE(stream->AtEnd()) << i;
    uint8_t byte = 0;
    ASSERT_EQ(stream->ReadRaw(&byte, 1), 1u) << i;
    ASSERT_EQ(byte, PatternByte(i)) << i;
    ASSERT_EQ(stream->Tell(), i + 1);
  }
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_EQ(ReadSizes(), (std::vector<DWORD>{15535, 15535, 8930}));
  // Reaching the last byte is not yet the end of data: AtEnd is true here, but this flag is set
  // only once a read asks for more than there is.
  EXPECT_FALSE(stream->HitEndOfData());

  uint8_t byte = 0;
  // The read past the end asks the system once more, which delivers 0 bytes. That adds the fourth
  // entry and sets the flag, while the position stays at 40000.
  EXPECT_EQ(stream->ReadRaw(&byte, 1), 0u);
  EXPECT_EQ(ReadSizes(), (std::vector<DWORD>{15535, 15535, 8930, 0}));
  EXPECT_TRUE(stream->HitEndOfData());
  EXPECT_FALSE(stream->HasReadError()) << "the end of a file is no error";
  EXPECT_EQ(stream->Tell(), 40000u);
}

// The window belongs to the handle it was read from: once the stream is
// closed, a read opens the file again and starts at its first byte.
TEST_F(ZcFileStreamTest, AReadAfterCloseStartsAgainFromTheFirstByte) {
  const std::string path = m_Folder.File("data.bin");
  WritePattern(path, 100);
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  uint8_t bytes[10] = {};
  ASSERT_EQ(stream->ReadRaw(bytes, 10), 10u);
  stream->Close();
  // The closed stream had reached position 10. A position or window that survived Close would
  // deliver bytes 10 to 13 here instead of 0 to 3.
  ASSERT_EQ(stream->ReadRaw(bytes, 4), 4u);
  EXPECT_TRUE(stream->IsOpen());
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], PatternByte(i)) << i;
  EXPECT_EQ(stream->Tell(), 4u);
}

TEST_F(ZcFileStreamTest, SeeksInsideTheWindowMakeNoSystemCall) {
  const std::string path = m_Folder.File("data.bin");
  WritePattern(path, 40000);
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  // With an empty window, the seek itself fills one starting at its target: 100 + 15535 - 1 =
  // 15634 is its last byte. Going back to 50 leaves it and loads 50..15584, which then serves 60
  // without another call.
  EXPECT_EQ(stream->Seek(100), 100u);
  EXPECT_EQ(stream->Seek(50), 50u);  // outside 100..15634: read again
  ASSERT_EQ(m_Calls.reads.size(), 2u);
  EXPECT_EQ(m_Calls.reads[0].position, 100u);
  EXPECT_EQ(m_Calls.reads[1].position, 50u);
  EXPECT_EQ(stream->Seek(60), 60u);
  EXPECT_EQ(m_Calls.reads.size(), 2u);
  uint8_t byte = 0;
  ASSERT_EQ(stream->ReadRaw(&byte, 1), 1u);
  EXPECT_EQ(byte, PatternByte(60));
  EXPECT_EQ(stream->Tell(), 61u);

  stream->SeekEnd();
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_EQ(stream->Tell(), 40000u);
}

TEST_F(ZcFileStreamTest, AMillionBytesGoDirectlyToTheSystem) {
  const std::string path = m_Folder.File("big.bin");
  WritePattern(path, 1100000);
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  uint8_t head[10];
  // Leaves the logical position at 10 but the system's file pointer at 15535, the end of the
  // window. The direct read that follows must first move the pointer back, or it would skip 15525
  // bytes.
  ASSERT_EQ(stream->ReadRaw(head, 10), 10u);  // fills the window from 0

  std::vector<uint8_t> data(1000000);
  // From 1000000 bytes on, a request goes to the system in one call. It starts at byte 10, so the
  // last element, index 999999, is byte 1000009 of the file.
  ASSERT_EQ(stream->ReadRaw(data.data(), 1000000), 1000000u);
  ASSERT_EQ(m_Calls.reads.size(), 2u);
  EXPECT_EQ(m_Calls.reads[1].position, 10u) << "the file pointer went back to the logical position";
  EXPECT_EQ(m_Calls.reads[1].asked, 1000000u);
  EXPECT_EQ(data[0], PatternByte(10));
  EXPECT_EQ(data[999999], PatternByte(1000009));
  EXPECT_EQ(stream->Tell(), 1000010u);

  // One byte less goes through the window.
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  // Drops the earlier records, so that the count below belongs to the windowed read alone. 64
  // windows give 994240 bytes and the 65th supplies the remaining 5759.
  m_Calls.reads.clear();
  ASSERT_EQ(stream->ReadRaw(data.data(), 999999), 999999u);
  EXPECT_EQ(m_Calls.reads.size(), 65u);  // ceil(999999 / 15535)
  EXPECT_EQ(m_Calls.reads[0].asked, 15535u);
  EXPECT_EQ(data[999998], PatternByte(999998));
}

TEST_F(ZcFileStreamTest, PeekGivesTheFirstBytesAndZerosPastTheEnd) {
  const std::string path = m_Folder.File("five.bin");
  ZcWriteTestFile(path, "abcde");
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  // More is asked for than the file's 5 bytes. The missing ones must read as zeros, and the check
  // goes on to index 39 because the buffer is larger than this request; that is also why Peek(30)
  // below can reuse it.
  const uint8_t* peek = stream->Peek(10);
  ASSERT_NE(peek, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(peek), 5), "abcde");
  for (int i = 5; i < 40; ++i) EXPECT_EQ(peek[i], 0) << i;
  const size_t reads = m_Calls.reads.size();

  EXPECT_EQ(stream->Peek(30), peek) << "the same buffer, not read again";
  EXPECT_EQ(m_Calls.reads.size(), reads);
  const uint8_t* larger = stream->Peek(100);  // read again, here from the read window
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(larger), 5), "abcde");
  for (int i = 5; i < 100; ++i) EXPECT_EQ(larger[i], 0) << i;
  EXPECT_FALSE(stream->HitEndOfData()) << "Peek asks only for what the file holds";

  const std::string empty = m_Folder.File("empty.bin");
  ZcWriteTestFile(empty, "");
  auto emptyStream = Stream(empty);
  ASSERT_FALSE(emptyStream->Open(ZcFileStream::kModeRead, false));
  EXPECT_EQ(emptyStream->GetSize(), 0u);
  EXPECT_TRUE(emptyStream->AtEnd());
  uint8_t byte = 0;
  // This read fails to deliver from an empty file before Peek is tried, so Peek has to give zeros
  // even after the end of data was met.
  EXPECT_EQ(emptyStream->ReadRaw(&byte, 1), 0u);
  const uint8_t* zeros = emptyStream->Peek(3);
  ASSERT_NE(zeros, nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(zeros[i], 0) << i;
}

TEST_F(ZcFileStreamTest, PeekKeepsThePositionAndTheOpenState) {
  const std::string path = m_Folder.File("data.bin");
  WritePattern(path, 100);

  auto open = Stream(path);
  ASSERT_FALSE(open->Open(ZcFileStream::kModeRead, false));
  uint8_t bytes[3];
  ASSERT_EQ(open->ReadRaw(bytes, 3), 3u);
  // Peek looks at the first bytes of the file, not at those after the current position. The read
  // that follows must still return byte 3, so the logical position may not move.
  ASSERT_NE(open->Peek(40), nullptr);
  EXPECT_EQ(open->Tell(), 3u);
  ASSERT_EQ(open->ReadRaw(bytes, 1), 1u);
  EXPECT_EQ(bytes[0], PatternByte(3));

  // Never opened: asking the size opens it, and it stays open.
  auto fresh = Stream(path);
  const uint8_t* peek = fresh->Peek(4);
  ASSERT_NE(peek, nullptr);
  EXPECT_EQ(peek[1], PatternByte(1));
  EXPECT_TRUE(fresh->IsOpen());
  EXPECT_EQ(fresh->Tell(), 0u);

  // Closed with a cached size: opened for the read only, in mode 0.
  auto closed = Stream(path);
  ASSERT_FALSE(closed->Open(ZcFileStream::kModeRead, false));
  ASSERT_EQ(closed->ReadRaw(bytes, 3), 3u);
  ASSERT_EQ(closed->GetSize(), 100u);
  // Closing after three bytes leaves an old position, and GetSize has stored the size. Peek then
  // has no need of a lasting open: it must start at byte 0 and leave the stream closed with its
  // recorded mode unchanged.
  closed->Close();
  peek = closed->Peek(50);
  ASSERT_NE(peek, nullptr);
  EXPECT_EQ(peek[0], PatternByte(0)) << "the first bytes, not the old window";
  EXPECT_FALSE(closed->IsOpen());
  EXPECT_EQ(closed->OpenMode(), ZcFileStream::kModeRead);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZcFileStreamTest, AFailedReadIsAStickyErrorNotAnEndOfFile) {
  const std::string path = m_Folder.File("data.bin");
  WritePattern(path, 40000);
  m_Calls.failAt = 20000;
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  std::vector<uint8_t> data(30000);
  // The first window arrives whole with 15535 bytes; the second stops at the fault after 4465. The
  // caller gets the sum, 20000, and must look at the error state to learn why it is less than
  // 30000.
  EXPECT_EQ(stream->ReadRaw(data.data(), 30000), 20000u) << "what arrived before the failure";
  EXPECT_EQ(data[19999], PatternByte(19999));
  EXPECT_TRUE(stream->HasReadError());
  EXPECT_EQ(stream->ReadErrorCode(), ERROR_READ_FAULT);
  EXPECT_TRUE(stream->HasError());
  EXPECT_FALSE(stream->HasWriteError());
  EXPECT_TRUE(stream->AtEnd()) << "no reading loop waits for bytes that cannot come";

  const size_t reads = m_Calls.reads.size();
  // Removing the fault proves that the stream itself remembers the failure. Seek still moves the
  // position and returns it, but no read reaches the system, so the number of recorded calls
  // stands still.
  m_Calls.failAt = UINT64_MAX;  // even when the system would answer again
  EXPECT_EQ(stream->ReadRaw(data.data(), 10), 0u);
  EXPECT_EQ(stream->Seek(5), 5u);
  EXPECT_EQ(stream->ReadRaw(data.data(), 10), 0u);
  EXPECT_EQ(m_Calls.reads.size(), reads);

  // A new open starts without the failure.
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  EXPECT_FALSE(stream->HasReadError());
  EXPECT_EQ(stream->ReadRaw(data.data(), 30000), 30000u);
}

TEST_F(ZcFileStreamTest, AFailedDirectReadIsStickyToo) {
  const std::string path = m_Folder.File("big.bin");
  WritePattern(path, 1200000);
  m_Calls.failAt = 700000;
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  std::vector<uint8_t> data(1200000);
  // 1200000 bytes are enough for a direct read, so this failure takes the path that bypasses the
  // window. The 700000 bytes before the fault still count.
  EXPECT_EQ(stream->ReadRaw(data.data(), 1200000), 700000u);
  EXPECT_TRUE(stream->HasReadError());
  EXPECT_TRUE(stream->AtEnd());
}

// The alert is titled by the read's reason, and names the file.
TEST_F(ZcFileStreamTest, ReadFileToStringRefusesAFileItCannotReadWhole) {
  const std::string path = m_Folder.File("data.bin");
  WritePattern(path, 40000);
  m_Calls.failAt = 20000;
  // Old content shows that the string is emptied on failure, keeping neither this text nor the
  // 20000 bytes that could be read.
  ZcString text("stale");
  ReadFileToString(text, ZcString(path));
  EXPECT_TRUE(text.IsEmpty());
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].title.Std(), "Could not read file. Disk error.");
  EXPECT_EQ(Shown()[0].text.Std(), path);
  EXPECT_EQ(Shown()[0].kind, kMessageAlert);
}

TEST_F(ZcFileStreamTest, AReadStillPendingWaitsAndCountsAsDone) {
  const std::string path = m_Folder.File("data.bin");
  WritePattern(path, 100);
  m_Calls.reportPending = true;
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  uint8_t bytes[10];
  EXPECT_EQ(stream->ReadRaw(bytes, 10), 10u);
  EXPECT_EQ(bytes[9], PatternByte(9));
  EXPECT_FALSE(stream->HasReadError());
  // One window was filled, so there is exactly one wait, and the bytes are then accepted as if the
  // read had succeeded at once.
  ASSERT_EQ(m_Shell.waits.size(), 1u);
  EXPECT_FLOAT_EQ(m_Shell.waits[0], 0.005f);
}

TEST_F(ZcFileStreamTest, FilesOfFourGigabytesAreRefusedWhenOpened) {
  const std::string path = m_Folder.File("huge.bin");
  ZcWriteTestFile(path, "");
  fs::resize_file(path, uint64_t{1} << 32);  // sparse: takes no space
  auto stream = Stream(path);
  EXPECT_TRUE(stream->Open(ZcFileStream::kModeRead, false));
  EXPECT_FALSE(stream->IsOpen());
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].title.Std(), "Could not open file. File too large.");
  EXPECT_EQ(Shown()[0].text.Std(), path);
  EXPECT_EQ(Shown()[0].kind, kMessageAlert);
  // The second argument silences the alert but not the refusal. The read-write mode is refused as
  // well, and the size check afterwards shows that the attempt did not change the file.
  EXPECT_TRUE(stream->Open(ZcFileStream::kModeReadWrite, true));
  EXPECT_EQ(Shown().size(), 1u) << "quiet";
  EXPECT_EQ(fs::file_size(path), uint64_t{1} << 32) << "untouched";

  // One byte less is the largest file a stream addresses.
  fs::resize_file(path, 0xFFFFFFFFu);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  EXPECT_EQ(stream->GetSize(), 0xFFFFFFFFu);
  // Positions close to the 32-bit limit must not wrap around. From 0xFFFFFFF0 to the size
  // 0xFFFFFFFF there are 15 bytes, so a request for 32 delivers 15.
  EXPECT_EQ(stream->Seek(0xFFFFFFF0u), 0xFFFFFFF0u);
  uint8_t bytes[32];
  EXPECT_EQ(stream->ReadRaw(bytes, 32), 15u);
  EXPECT_TRUE(stream->AtEnd());
  stream->Close();

  // A write that would carry the file past that is refused.
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeReadWrite, false));
  stream->SeekEnd();
  // Two more bytes would pass the largest size, so none is taken, not even a part. The error is
  // set by the write itself, and the file keeps its size after Close.
  EXPECT_EQ(stream->WriteRaw("xy", 2), 0u);
  EXPECT_EQ(stream->WriteErrorCode(), ERROR_FILE_TOO_LARGE);
  stream->Close();
  EXPECT_EQ(fs::file_size(path), 0xFFFFFFFFu);
}

// The alert is titled by its reason and names the file: "It may be locked"
// only where no reason is known, the system's text where the reason has no
// words of its own.
TEST_F(ZcFileStreamTest, OpenForWriteFailsWithItsAlert) {
  // A folder nobody may create files in. The owner of a temporary folder
  // may be privileged enough to ignore its permissions; /proc refuses
  // everybody (a name it does not know is not found).
  const std::string readOnly = m_Folder.File("locked");
  fs::create_directory(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  std::string folder = readOnly;
  // Tries to create a file to find out whether the permissions bind this user. Success means they
  // do not, so the probe is removed and /proc takes over, which changes the expected reason in the
  // alert below.
  if (std::ofstream(readOnly + "/probe").good()) {
    fs::remove(readOnly + "/probe");
    folder = "/proc";
  }
  const std::string target = folder + "/out.zcx";
  auto stream = Stream(target);
  EXPECT_TRUE(stream->OpenForWrite());
  EXPECT_FALSE(stream->IsOpen());
  ASSERT_EQ(Shown().size(), 1u);
  const bool proc = folder == "/proc";
  EXPECT_EQ(Shown()[0].title.Std(),
            proc ? "Could not create file. No such file or directory." : "Could not create file. Permission denied.");
  EXPECT_EQ(Shown()[0].text.Std(), target);
  EXPECT_EQ(Shown()[0].kind, kMessageAlert);
  // A write after the failed open takes nothing and leaves a write error, so a caller that ignored
  // the result of OpenForWrite can still notice.
  EXPECT_EQ(stream->WriteRaw("x", 1), 0u);
  EXPECT_TRUE(stream->HasWriteError());
  // Gives the owner full rights again, so that the temporary folder can be cleaned up.
  fs::permissions(readOnly, fs::perms::owner_all);

  // A read-only file cannot be recreated either, whoever runs the program.
  const std::string file = m_Folder.File("kept.txt");
  ZcWriteTestFile(file, "kept");
  fs::permissions(file, fs::perms::owner_read);
  auto kept = Stream(file);
  EXPECT_TRUE(kept->OpenForWrite());
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1].title.Std(), "Could not create file. Permission denied.");
  EXPECT_EQ(Shown()[1].text.Std(), file);
  // The refusal must come before the file is emptied: the old content is still there.
  EXPECT_EQ(ZcReadTestFile(file), "kept");
}

// Writers that fill in offsets seek back over what they wrote (the TIFF
// writer does). OpenForWrite keeps the recorded read mode, but its handle
// cannot read: a seek must not try to fill the read window from it.
TEST_F(ZcFileStreamTest, SeeksAfterOpenForWriteReadNothing) {
  const std::string path = m_Folder.File("patched.bin");
  auto stream = Stream(path);
  ASSERT_FALSE(stream->OpenForWrite());
  ASSERT_EQ(stream->OpenMode(), ZcFileStream::kModeRead);
  ASSERT_EQ(stream->WriteRaw("head----tail", 12), 12u);
  EXPECT_EQ(stream->Seek(4), 4u);
  // Overwrites the four dashes in place. The first 12 bytes may still be held at this point, so
  // order matters: the held bytes belong at 0 and these at 4, giving "head1234tail", and the last
  // write adds "!" at 12.
  ASSERT_EQ(stream->WriteRaw("1234", 4), 4u);
  EXPECT_EQ(stream->Seek(12), 12u);
  ASSERT_EQ(stream->WriteRaw("!", 1), 1u);
  EXPECT_FALSE(stream->HasError());
  EXPECT_FALSE(stream->HasReadError());
  EXPECT_TRUE(m_Calls.reads.empty());
  stream->Close();
  EXPECT_EQ(ZcReadTestFile(path), "head1234tail!");
}

TEST_F(ZcFileStreamTest, SmallWritesReachTheSystemInWholeBuffers) {
  const std::string path = m_Folder.File("out.bin");
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeCreate, false));
  std::string expected;
  for (uint32_t i = 0; i < 10000; ++i) {
    const std::string field = "field " + std::to_string(i) + ";";
    ASSERT_EQ(stream->WriteRaw(field.data(), static_cast<uint32_t>(field.size())), field.size());
    expected += field;
    ASSERT_EQ(stream->Tell(), expected.size()) << "held bytes count in the position";
  }
  // The division rounds down on purpose: the fields add up to 108890 bytes, and the part that does
  // not fill a buffer stays held, so no call for it is expected yet.
  const size_t wholeBuffers = expected.size() / ZcFileStream::kWriteBufferSize;
  EXPECT_EQ(m_Calls.writes, std::vector<DWORD>(wholeBuffers, ZcFileStream::kWriteBufferSize));

  // A large write goes out directly, after what is held.
  const std::string block(ZcFileStream::kWriteBufferSize, 'b');
  ASSERT_EQ(stream->WriteRaw(block.data(), static_cast<uint32_t>(block.size())), block.size());
  expected += block;
  // Two more calls: the held rest goes first, then the block itself. Sending the block first would
  // put the bytes into the file in the wrong order.
  ASSERT_EQ(m_Calls.writes.size(), wholeBuffers + 2);
  EXPECT_EQ(m_Calls.writes.back(), block.size());
  EXPECT_EQ(stream->Tell(), expected.size());
  stream->Close();
  EXPECT_EQ(ZcReadTestFile(path), expected);
}

// The disk refuses writes after the open: /dev/full, or an injected fault on
// the second of three buffers. The refusal comes when held bytes go out, and
// every question a writer asks before or after closing reports it.
TEST_F(ZcFileStreamTest, ARefusedFlushIsReportedByEveryCheck) {
  struct Check {
    const char* name;
    bool (*failed)(ZcFileStream&);
  };
  // Each row asks a single question, and the loop makes a new stream for it, because the first
  // question already sends out the held bytes and the failure then sticks. The last row shows that
  // Close does this too and that the error outlives it.
  const Check checks[] = {
      {"HasError", [](ZcFileStream& s) { return s.HasError(); }},
      {"HasFailed", [](ZcFileStream& s) { return s.HasFailed(); }},
      {"HasWriteError", [](ZcFileStream& s) { return s.HasWriteError(); }},
      {"closed, then HasError", [](ZcFileStream& s) {
         s.Close();
         return s.HasError();
       }},
  };
  for (const Check& check : checks) {
    auto full = Stream("/dev/full");
    ASSERT_FALSE(full->OpenForWrite());
    EXPECT_EQ(full->WriteRaw("data", 4), 4u) << "held";
    EXPECT_TRUE(check.failed(*full)) << check.name;
    EXPECT_EQ(full->WriteErrorCode(), ERROR_DISK_FULL) << check.name;
    EXPECT_EQ(full->WriteRaw("more", 4), 0u) << check.name << ": nothing after a refusal";
    full->WriteInt32(7);  // through the encoder: refused the same way
    EXPECT_TRUE(full->HasError()) << check.name;
    EXPECT_FALSE(full->HasReadError()) << check.name;
  }

  const std::string path = m_Folder.File("cut.bin");
  auto stream = Stream(path);
  ASSERT_FALSE(stream->OpenForWrite());
  // The loop above left its own writes in the list. Without clearing them, failWrite 1 would not
  // mean the second buffer of this stream.
  m_Calls.writes.clear();
  m_Calls.failWrite = 1;
  const std::string piece(1000, 'x');
  uint32_t accepted = 0;
  // The 132nd piece brings the total to 132000 bytes and fills the second buffer, whose write is
  // refused. That piece and the 68 after it return 0, which leaves 131 * 1000 = 131000 accepted,
  // although only the first buffer reached the file.
  for (int i = 0; i < 200; ++i) accepted += stream->WriteRaw(piece.data(), 1000);
  EXPECT_EQ(accepted, 131000u) << "the write that filled the second buffer and every later one refused";
  EXPECT_EQ(stream->WriteErrorCode(), ERROR_WRITE_FAULT);
  EXPECT_EQ(m_Calls.writes.size(), 2u) << "nothing more went out after the refusal";
  stream->Close();
  EXPECT_EQ(fs::file_size(path), ZcFileStream::kWriteBufferSize) << "no gap: the file ends where the fault was";
  EXPECT_TRUE(Shown().empty()) << "callers report it";
}

TEST_F(ZcFileStreamTest, OpenModes) {
  const std::string missing = m_Folder.File("missing.txt");
  auto stream = Stream(missing);
  EXPECT_TRUE(stream->Open(ZcFileStream::kModeReadWrite, false));
  EXPECT_FALSE(fs::exists(missing)) << "mode 1 never creates";
  EXPECT_EQ(stream->OpenMode(), ZcFileStream::kModeReadWrite) << "recorded even on failure";
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].title.Std(), kOpenAlert);
  EXPECT_EQ(Shown()[0].text.Std(), missing);

  const std::string path = m_Folder.File("f.txt");
  ZcWriteTestFile(path, "old content");
  auto file = Stream(path);
  struct Case {
    uint8_t mode;
    bool writable;
  };
  // Runs through the modes on one stream without closing it in between. A mode outside 0 to 2
  // opens too, but not for writing. Mode 2 comes before 7, so the file is already empty when 7
  // opens it.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{7, false}}) {
    ASSERT_FALSE(file->Open(c.mode, false)) << int(c.mode);
    EXPECT_EQ(file->IsWritable(), c.writable) << int(c.mode);
  }
  EXPECT_EQ(ZkOpenHandleCount(), 1u) << "each open closed the handle before";
  file->Close();
  EXPECT_EQ(ZcReadTestFile(path), "") << "mode 2 emptied it";

  ASSERT_FALSE(file->Open(ZcFileStream::kModeCreate, false));
  EXPECT_EQ(file->WriteRaw("hello world", 11), 11u);
  EXPECT_EQ(file->GetSize(), 11u);
  EXPECT_EQ(file->Seek(6), 6u);
  char text[8] = {};
  // Only 5 of the 8 bytes exist after position 6, and the zeroed array ends the text. The read
  // leaves the position at 11, so the "!" that follows is appended rather than written over
  // something.
  EXPECT_EQ(file->ReadRaw(text, 8), 5u);
  EXPECT_STREQ(text, "world");
  EXPECT_EQ(file->WriteRaw("!", 1), 1u);
  EXPECT_EQ(file->GetSize(), 12u) << "asked again in the writing modes";
  file->Close();
  EXPECT_EQ(ZcReadTestFile(path), "hello world!");
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(ZcFileStreamTest, AStreamThatCannotOpenYieldsNothing) {
  auto stream = Stream(m_Folder.File("missing.bin"));
  // With no file there is no position, which is told as the largest 32-bit number; the other calls
  // answer 0. AtEnd must be true, or a loop reading up to the end would never stop.
  EXPECT_EQ(stream->Tell(), 4294967295u);
  EXPECT_EQ(stream->GetSize(), 0u);
  EXPECT_EQ(stream->Seek(10), 0u);
  uint8_t bytes[4];
  EXPECT_EQ(stream->ReadRaw(bytes, 4), 0u);
  EXPECT_EQ(stream->WriteRaw(bytes, 4), 0u);
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_FALSE(stream->IsOpen());
  // Each failed attempt to open may raise an alert, so the number is left open and only the title
  // is checked.
  for (const ZcShownMessage& shown : Shown()) EXPECT_EQ(shown.title.Std(), kOpenAlert);

  // A NUL byte in the path never reaches the system as a shorter path.
  const std::string real = m_Folder.File("real.txt");
  ZcWriteTestFile(real, "secret");
  auto cut = ZcMake<ZcFileStream>(ZcString(real + std::string(1, '\0') + ".zcx"));
  // The part before the NUL names an existing file, so both calls would succeed if the path were
  // cut there. Open signals refusal with true and Delete with false.
  EXPECT_TRUE(cut->Open(ZcFileStream::kModeRead, true));
  EXPECT_FALSE(cut->Delete());
  EXPECT_TRUE(fs::exists(real));
}

TEST_F(ZcFileStreamTest, DeleteKeepsTheSystemText) {
  const std::string path = m_Folder.File("gone.txt");
  auto stream = Stream(path);
  EXPECT_FALSE(stream->Delete());
  char expected[120];
  // Fetches the system's own wording, so the comparison holds whatever the text is.
  ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, expected, 120, nullptr), 0u);
  EXPECT_EQ(stream->LastErrorText().Std(), expected) << "whole: the system's texts have no line end";

  ZcWriteTestFile(path, "x");
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  // Deleting fails even though the stream that asks is the one holding the file, so a caller has
  // to close it first.
  EXPECT_FALSE(stream->Delete()) << "an open stream shares reading only";
  stream->Close();
  EXPECT_TRUE(stream->Delete());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZcFileStreamTest, NamesComeFromThePath) {
  struct Case {
    const char* path;
    const char* name;
    const char* fileName;
  };
  // The name starts after the last separator, of either kind, and ends before the last dot of that
  // part: "report.final.txt" gives "report.final". The third path has its dot in a folder name,
  // where it must not cut anything.
  const Case cases[] = {
      {"C:\\data\\report.final.txt", "report.final", "report.final.txt"},
      {"/home/u/report.final.txt", "report.final", "report.final.txt"},
      {"/home/u/.config/notes", "notes", "notes"},
  };
  for (const Case& c : cases) {
    ZcFileStream stream{ZcString(c.path)};
    ZcString text;
    stream.GetName(text);
    EXPECT_EQ(text.Std(), c.name);
    EXPECT_EQ(stream.FileNameRef().Std(), c.fileName);
    EXPECT_EQ(stream.PathRef().Std(), c.path);
    stream.GetPath(text);
    EXPECT_EQ(text.Std(), c.path);
  }
  ZcFileStream reused;
  reused.SetPath(ZcString("/tmp/a.b"));
  EXPECT_EQ(reused.NameRef().Std(), "a");
}

TEST_F(ZcFileStreamTest, ClassNameAndRegistration) {
  ZcFileStream stream;
  EXPECT_EQ(stream.ClassName().Std(), "ZcFileStream");
  EXPECT_EQ(stream.GetClassName().Std(), "ZcFileStream");
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_TRUE(stream.IsReadable());
  EXPECT_TRUE(stream.IsRandomAccess());
  EXPECT_FALSE(ZcFileStream::RegisterClass(false));
  EXPECT_FALSE(ZcFileStream::RegisterClass(true));
  // The factory returns a raw pointer; Adopt takes over its reference, so the object is released
  // with this handle.
  ZcPtr<ZcStreamable> created = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcFileStream")));
  EXPECT_NE(dynamic_cast<ZcFileStream*>(created.Get()), nullptr);
}

TEST_F(ZcFileStreamTest, ADuplicateHasItsOwnHandleAndBuffers) {
  const std::string path = m_Folder.File("data.bin");
  WritePattern(path, 100);
  auto stream = Stream(path);
  ASSERT_FALSE(stream->Open(ZcFileStream::kModeRead, false));
  ASSERT_EQ(stream->GetSize(), 100u);
  uint8_t bytes[10];
  ASSERT_EQ(stream->ReadRaw(bytes, 10), 10u);
  // The duplicate takes over the path and the cached size but neither the handle nor the position.
  // Its first read opens the file anew at byte 0, while the original stays at 10; a shared handle
  // or buffer would disturb one of them.
  const ZcPtr<ZcFileStream> copy = ZcPtr<ZcFileStream>::Adopt(stream->Duplicate());
  EXPECT_FALSE(copy->IsOpen());
  EXPECT_EQ(copy->NameRef().Std(), "data");
  EXPECT_EQ(copy->GetSize(), 100u) << "cached";
  ASSERT_EQ(copy->ReadRaw(bytes, 4), 4u);
  EXPECT_EQ(bytes[0], PatternByte(0)) << "from the start of the file";
  EXPECT_NE(copy->Peek(40), stream->Peek(40));
  EXPECT_EQ(stream->Tell(), 10u);
}

TEST_F(ZcFileStreamTest, ReadFileToString) {
  // The length is given explicitly, because a plain C string would end at the NUL. All three bytes
  // must come back.
  ZcWriteTestFile(m_Folder.File("nul.bin"), std::string("a\0b", 3));
  ZcString text;
  ReadFileToString(text, ZcString(m_Folder.File("nul.bin")));
  EXPECT_EQ(text.Std(), std::string("a\0b", 3));

  ZcWriteTestFile(m_Folder.File("empty.txt"), "");
  ReadFileToString(text, ZcString(m_Folder.File("empty.txt")));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(Shown().empty());

  // A leading '.' means the program folder, with either separator.
  fs::create_directory(m_Folder.File("UI"));
  ZcWriteTestFile(m_Folder.File("UI/layout.zst"), "ZSTT");
  // The relative paths below are resolved against this folder and not the working directory, so
  // the file is found wherever the test runs.
  m_Shell.folder = ZcString(m_Folder.Path());
  for (const char* relative : {".\\UI\\layout.zst", "./UI/layout.zst"}) {
    ReadFileToString(text, ZcString(relative));
    EXPECT_EQ(text.Std(), "ZSTT") << relative;
  }

  // A missing file: empty, and the open alert once.
  ReadFileToString(text, ZcString(m_Folder.File("missing.txt")));
  EXPECT_TRUE(text.IsEmpty());
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].title.Std(), kOpenAlert);
  EXPECT_EQ(Shown()[0].text.Std(), m_Folder.File("missing.txt"));
}

}  // namespace
