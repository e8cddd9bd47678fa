/*
 * Checks the Windows file calls, from CreateFileA to DeleteFileA, mostly on real files in a
 * temporary folder: what they return, which last-error code they set and what is left on disk.
 * Every test runs in the KernelFiles fixture, which compares the number of open handles before and
 * after the body. Faults that a real file does not give on demand come from subclasses of
 * ZkFileCalls, swapped in through ZkInstallFileCalls, which returns the object it replaced. That
 * object must go back before the double leaves scope. The last error is shared state too, so each
 * code is read before another file call can change it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/Files.h"
#include "platform/kernel/Handles.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns INVALID_HANDLE_VALUE on failure instead of asserting, so tests can also use it for opens
// that must be refused. A share of 0 asks for the file to itself.
HANDLE OpenForReading(const std::string& path, DWORD share = FILE_SHARE_READ) {
  return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A file whose pointer moves but will not be set back (a device gone
// between the two): every seek from the start fails (ERROR_GEN_FAILURE).
class WayBackRefused : public ZkFileCalls {
 public:
  // Installing in the constructor and keeping the returned pointer ties the fault to a scope: the
  // destructor puts the earlier object back even if the test leaves early.
  WayBackRefused() : m_Previous(ZkInstallFileCalls(this)) {}
  ~WayBackRefused() override { ZkInstallFileCalls(m_Previous); }
  // A copy would restore the earlier object when it died, while the original was still meant to be
  // installed.
  WayBackRefused(const WayBackRefused&) = delete;
  WayBackRefused& operator=(const WayBackRefused&) = delete;

  // Seeks from the current position or the end still reach the real file, so a pointer can be
  // moved away but not set back to an absolute position.
  BOOL Seek(HANDLE file, int64_t distance, DWORD moveMethod, uint64_t& position) override {
    if (moveMethod != FILE_BEGIN) return ZkFileCalls::Seek(file, distance, moveMethod, position);
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }

 private:
  ZkFileCalls* m_Previous;
};

class KernelFiles : public testing::Test {
 protected:
  // Runs after the body even when an ASSERT ended it early, so a test that returns before its
  // CloseHandle is reported here as well.
  void TearDown() override { EXPECT_EQ(ZkOpenHandleCount(), m_HandlesBefore) << "a handle was left open"; }

  ZcTempFolder m_Folder;
  // GoogleTest builds a new fixture for each test, so this count is taken just before the body and
  // handles from earlier tests do not disturb it.
  size_t m_HandlesBefore = ZkOpenHandleCount();
};

TEST_F(KernelFiles, WriteSeekReadAndSize) {
  const std::string path = m_Folder.File("data.bin");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // created, not replaced
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &count, nullptr));
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(GetFileSize(file, nullptr), 10u);
  // Moving by 0 from the current position reports the pointer without changing it: 10 after the
  // ten bytes written.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 10u);
  EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_BEGIN), 3u);

  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(file, buffer, 4, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "3456");
  // The pointer stands at 3 + 4 = 7, so 16 bytes are asked for and three are left.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "789");  // short at the end
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 0u);  // past the end: success with nothing
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 8u);
  EXPECT_TRUE(CloseHandle(file));

  // Replacing an existing file succeeds and says so; a backslash is a '/'.
  std::string windowsPath = path;
  // The character just after the folder's path is the separator before the file name. Swapping it
  // must still lead to the same file, which the next open proves by finding it there.
  windowsPath[m_Folder.Path().size()] = '\\';
  file = CreateFileA(windowsPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The open succeeded, yet the last error is not ERROR_SUCCESS. A caller must judge success by
  // the handle and use this code only to tell replaced from created.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(file, nullptr), 0u);
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(KernelFiles, OpenFailuresGiveTheWindowsCodes) {
  ZcWriteTestFile(m_Folder.File("there.txt"), "x");
  std::filesystem::create_directory(m_Folder.File("folder"));
  struct Case {
    std::string path;
    DWORD access;
    DWORD disposition;
    DWORD error;
  };
  // A missing last name gives ERROR_FILE_NOT_FOUND, a missing folder on the way
  // ERROR_PATH_NOT_FOUND, and a file used as a folder has its own code. TRUNCATE_EXISTING needs
  // write access, and the dispositions run from 1 to 5, so 0 and 6 test both sides of the range.
  const Case cases[] = {
      {m_Folder.File("missing.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {m_Folder.File("missing.txt"), GENERIC_WRITE, TRUNCATE_EXISTING, ERROR_FILE_NOT_FOUND},
      {m_Folder.File("no/such/folder.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {m_Folder.File("no/such/folder.txt"), GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {m_Folder.File("there.txt/below"), GENERIC_READ, OPEN_EXISTING, ERROR_NOT_A_FOLDER},
      {"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {m_Folder.File("folder"), GENERIC_READ, OPEN_EXISTING, ERROR_DIRECTORY},
      {m_Folder.File("folder"), GENERIC_WRITE, CREATE_ALWAYS, ERROR_DIRECTORY},
      {m_Folder.File("there.txt"), GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
      {m_Folder.File("there.txt"), GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
      {m_Folder.File("there.txt"), GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {m_Folder.File("there.txt"), GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Clears the code of the case before, so a call that sets none cannot pass on a stale value.
    SetLastError(ERROR_SUCCESS);
    HANDLE file = CreateFileA(c.path.c_str(), c.access, FILE_SHARE_READ, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path << " disposition " << c.disposition;
  }
  // A refused open must have no side effects: the existing file keeps its byte and the missing one
  // is not created.
  EXPECT_EQ(ZcReadTestFile(m_Folder.File("there.txt")), "x");
  EXPECT_FALSE(std::filesystem::exists(m_Folder.File("missing.txt")));
}

TEST_F(KernelFiles, PipesAreRefusedSoNoReadCanBlock) {
  const std::string fifo = m_Folder.File("pipe");
  // The pipe has no writer, so an ordinary blocking open for reading would wait for one and hang
  // the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenForReading(fifo), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(KernelFiles, NoHandleAndClosedHandlesAreRefused) {
  const std::string path = m_Folder.File("a.bin");
  ZcWriteTestFile(path, "abc");
  HANDLE closed = OpenForReading(path);
  ASSERT_NE(closed, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(closed));

  for (HANDLE bad : {INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr), closed}) {
    char buffer[4];
    // Starts at a value no call here would give, so the check for 0 proves that the failed read
    // wrote the count.
    DWORD count = 99;
    EXPECT_FALSE(ReadFile(bad, buffer, 3, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(WriteFile(bad, "x", 1, &count, nullptr));
    EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  // Handles are never given out twice.
  HANDLE again = OpenForReading(path);
  EXPECT_NE(again, closed);
  CloseHandle(again);
}

TEST_F(KernelFiles, AccessRightsOfTheHandleAreKept) {
  const std::string path = m_Folder.File("a.bin");
  ZcWriteTestFile(path, "abc");
  HANDLE reader = OpenForReading(path);
  DWORD count = 0;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(reader);

  // The reader must be closed by now: it shared reading only, so this open would otherwise fail
  // with a sharing violation.
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  char buffer[4];
  EXPECT_FALSE(ReadFile(writer, buffer, 3, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(writer);
  EXPECT_EQ(ZcReadTestFile(path), "abc");
}

TEST_F(KernelFiles, ShareModesAreKeptAmongOurHandles) {
  const std::string path = m_Folder.File("shared.bin");
  ZcWriteTestFile(path, "keep me");
  HANDLE reader = OpenForReading(path, FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);

  HANDLE secondReader = OpenForReading(path, FILE_SHARE_READ);
  EXPECT_NE(secondReader, INVALID_HANDLE_VALUE) << "readers share with readers";
  CloseHandle(secondReader);

  // Writing, replacing and deleting are refused while the reader holds it,
  // and the refused replacement does not empty the file.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // A reader that does not share reading conflicts with the open reader.
  EXPECT_EQ(OpenForReading(path, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ZcReadTestFile(path), "keep me");

  CloseHandle(reader);
  // The same call that was refused above now succeeds, which shows that the open handle caused the
  // refusal and that closing it ends the hold.
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(KernelFiles, AttributesReadOnlyHiddenAndFolders) {
  const std::string file = m_Folder.File(".hidden.txt");
  ZcWriteTestFile(file, "x");
  // The hidden attribute follows from the leading dot in the name. The file called plain, further
  // down, has no attribute and reports FILE_ATTRIBUTE_NORMAL.
  EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributesA(m_Folder.File("plain").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA(m_Folder.File("none/plain").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA(m_Folder.Path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
  ZcWriteTestFile(m_Folder.File("plain"), "x");
  EXPECT_EQ(GetFileAttributesA(m_Folder.File("plain").c_str()), FILE_ATTRIBUTE_NORMAL);

  // Read-only: no write bits. Writing, replacing and deleting are refused,
  // whoever runs the program, as on Windows.
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // Masking with perms::all keeps the nine read, write and execute bits, so the comparison is with
  // mode 0444 exactly.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
  // A privileged user can open a file for writing despite its mode bits, so the refusal cannot
  // rest on the system's open failing.
  for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_FALSE(DeleteFileA(file.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HANDLE reader = OpenForReading(file);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE) << "reading a read-only file is allowed";
  CloseHandle(reader);

  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(DeleteFileA(file.c_str()));

  EXPECT_FALSE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(DeleteFileA(file.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A folder is refused with ERROR_ACCESS_DENIED, not reported as missing.
  EXPECT_FALSE(DeleteFileA(m_Folder.Path().c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(KernelFiles, ExistenceOfFilesAndFolders) {
  ZcWriteTestFile(m_Folder.File("f"), "");
  EXPECT_TRUE(PathFileExistsA(m_Folder.File("f").c_str()));
  EXPECT_TRUE(PathFileExistsA(m_Folder.Path().c_str()));
  EXPECT_FALSE(PathFileExistsA(m_Folder.File("g").c_str()));
  EXPECT_FALSE(PathFileExistsA(""));
  EXPECT_FALSE(PathFileExistsA(nullptr));
}

TEST_F(KernelFiles, PositionsAndSizesBeyondFourGigabytes) {
  const std::string path = m_Folder.File("sparse.bin");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER far{};
  far.QuadPart = (int64_t{1} << 32) + 99;  // sparse: nothing is stored before it
  // One byte written at 2^32 + 99 makes the size 2^32 + 100, which splits into a high part of 1
  // and a low part of 100. The tests below rest on these two numbers.
  ASSERT_TRUE(SetFilePointerEx(file, far, nullptr, FILE_BEGIN));
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(file, "z", 1, &count, nullptr));

  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, (int64_t{1} << 32) + 100);
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(file, &high), 100u);
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(GetFileSize(file, nullptr), 100u);  // only the low part, as the contract says

  // Without a high part a position must fit in 32 bits; the pointer stays.
  ASSERT_EQ(SetFilePointer(file, 10, nullptr, FILE_BEGIN), 10u);
  // The end, 2^32 + 100, does not fit, so the call fails and the pointer must be back at 10, as
  // the query after it shows.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 10u);
  LONG distanceHigh = 0;
  {
    // A way back the file refuses fails with the way back's error, not as
    // a pointer that stayed.
    WayBackRefused refused;
    // The move to the end works, then the seek back to 10 is refused by the double. The pointer is
    // therefore left at the end, which is why the next query outside this block gives 2^32 + 100.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  }
  EXPECT_EQ(SetFilePointer(file, 0, &distanceHigh, FILE_CURRENT), 100u);
  EXPECT_EQ(distanceHigh, 1);
  // The high part is input as well as output. Left at 1 from the query above, it would move the
  // pointer 2^32 bytes past the end.
  distanceHigh = 0;
  EXPECT_EQ(SetFilePointer(file, 0, &distanceHigh, FILE_END), 100u);
  EXPECT_EQ(distanceHigh, 1);

  // A negative position is refused; the largest 32-bit one is not a failure.
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  distanceHigh = 0;
  // With a high part of 0 the low -1 counts as unsigned, giving position 4294967295. That equals
  // INVALID_SET_FILE_POINTER, so only the last error tells success from failure, and the call must
  // clear the ERROR_NEGATIVE_SEEK left just before.
  EXPECT_EQ(SetFilePointer(file, -1, &distanceHigh, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(KernelFiles, AFullDeviceFailsTheWriteWithDiskFull) {
  // On Linux this device accepts an open but fails each write for lack of space, so no real disk
  // has to be filled.
  HANDLE full = CreateFileA("/dev/full", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(full, INVALID_HANDLE_VALUE);
  DWORD count = 99;
  EXPECT_FALSE(WriteFile(full, "data", 4, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(GetFileSize(full, nullptr), 0u);
  EXPECT_TRUE(CloseHandle(full));
}

// A test double that lets reads through up to a given byte and then fails.
class FailingReads : public ZkFileCalls {
 public:
  // The limit is an offset in the file, not a number of bytes read. Unlike WayBackRefused, this
  // double does not install itself; the test does that.
  explicit FailingReads(uint64_t failAt) : m_FailAt(failAt) {}
  BOOL Read(HANDLE file, void* buffer, DWORD count, DWORD& read) override {
    uint64_t position = 0;
    if (!Seek(file, 0, FILE_CURRENT, position)) return FALSE;
    // With the limit at 60, a read of 50 at position 0 passes whole, while one at position 50 is
    // allowed 10 bytes. At or beyond the limit nothing is allowed, which also keeps the unsigned
    // subtraction from wrapping.
    const uint64_t allowed = position >= m_FailAt ? 0 : m_FailAt - position;
    if (allowed >= count) return ZkFileCalls::Read(file, buffer, count, read);
    // The bytes before the fault arrive; the read fails whatever they gave.
    static_cast<void>(ZkFileCalls::Read(file, buffer, static_cast<DWORD>(allowed), read));
    // Set after the inner read, which may change the last error itself.
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }

 private:
  uint64_t m_FailAt;
};

TEST_F(KernelFiles, ATestDoubleCanFailAReadInTheMiddle) {
  const std::string path = m_Folder.File("data.bin");
  ZcWriteTestFile(path, std::string(100, 'q'));
  FailingReads failing(60);
  // The checks from here to the end are EXPECTs, so the line that puts the previous object back is
  // always reached. An ASSERT could return early and leave a pointer to a dead local installed.
  ZkFileCalls* previous = ZkInstallFileCalls(&failing);
  HANDLE file = OpenForReading(path);
  char buffer[100];
  DWORD count = 0;
  EXPECT_TRUE(ReadFile(file, buffer, 50, &count, nullptr));
  EXPECT_EQ(count, 50u);
  EXPECT_FALSE(ReadFile(file, buffer, 50, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_READ_FAULT);
  EXPECT_EQ(count, 10u);  // what arrived before the failure
  CloseHandle(file);
  // The call returns what it replaced, so this also confirms that the double was still the
  // installed object during the reads.
  EXPECT_EQ(ZkInstallFileCalls(previous), &failing);
}

}  // namespace
