#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "crypt/Sha256.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxTrailer.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/crypt/CryptTestSupport.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const ZcString kEnginePassword("engine password 7");
const ZcString kEngineSalt("0x0123456789abcdef0123");

// Small chunks, so that chunk and pipeline boundaries fall inside small files.
constexpr ZcxEngineOptions kSmall{64, 3};

Bytes BufferFormOf(const Bytes& plaintext, ZcxFlags flags) {
  ZcByteBuffer file;
  EXPECT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), kEnginePassword, kEngineSalt, flags, file), ZcxStatus::kDone);
  return Bytes(file.Data(), file.Data() + file.Size());
}

class ZcxFileEngineTest : public testing::Test {
 protected:
  std::string File(const std::string& name) const { return m_Folder.File(name); }

  // The folder holds exactly these names: no temporary file was left.
  void ExpectFolderHolds(std::vector<std::string> names) const {
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ZcFolderNames(m_Folder.Path()), names);
  }

  ZcTempFolder m_Folder;
};

TEST_F(ZcxFileEngineTest, GoldenFilesDecryptAndAreReproducedByteForByte) {
  const Bytes plaintext = ReadFixture("plain.txt");
  WriteFileBytes(File("plain.txt"), plaintext);
  ZcxEngineOptions allowing = kSmall;
  allowing.unverified = ZcxUnverified::kAllow;
  for (const GoldenFile& c : kGoldenFiles) {
    SCOPED_TRACE(c.file);
    const std::string back = File(std::string(c.file) + ".out");
    const ZcString golden(std::string(ZCX_FIXTURE_FOLDER) + "/" + c.file);
    ZcxDecryptInfo info;
    if (!c.trailer) {
      EXPECT_EQ(ZcxDecryptFile(golden, ZcString(back), ZcString(c.password), ZcString(c.salt), &info, nullptr, kSmall),
                ZcxStatus::kUnverified);
      EXPECT_FALSE(ZkPathExists(back));
    }
    ASSERT_EQ(ZcxDecryptFile(golden, ZcString(back), ZcString(c.password), ZcString(c.salt), &info, nullptr, allowing),
              ZcxStatus::kDone);
    EXPECT_EQ(ReadFileBytes(back), plaintext);
    EXPECT_EQ(info.verified, c.trailer);
    EXPECT_TRUE(info.flags == ZcxFlags::FromByte(static_cast<uint8_t>(c.flags)));
    if (!c.trailer) continue;
    const std::string again = File(std::string(c.file) + ".again");
    ASSERT_EQ(ZcxEncryptFile(ZcString(File("plain.txt")), ZcString(again), ZcString(c.password), ZcString(c.salt),
                             ZcxFlags::FromByte(static_cast<uint8_t>(c.flags)), nullptr, kSmall),
              ZcxStatus::kDone);
    EXPECT_EQ(ReadFileBytes(again), ReadFixture(c.file));
  }
}

// Sizes around the chunk (64) and the pipeline's depth (3 chunks): the file
// is exactly the buffer form, decrypts back, and every chunk is reported in
// order up to the whole size.
TEST_F(ZcxFileEngineTest, ChunkAndPipelineBoundariesGiveTheBufferForm) {
  const size_t sizes[] = {1, 63, 64, 65, 191, 192, 193, 64 * 7 + 5, 10000};
  const ZcxFlags flags[] = {ZcxFlags::Defaults(), ZcxFlags{true, false, false}};
  for (size_t size : sizes) {
    for (ZcxFlags flag : flags) {
      SCOPED_TRACE(testing::Message() << size << " bytes, flags " << int(flag.ToByte()));
      const Bytes plaintext = Pattern(size);
      const std::string in = File("in"), out = File("out.zcx"), back = File("back");
      WriteFileBytes(in, plaintext);
      std::vector<uint64_t> reports;
      std::vector<ZcxPhase> phases;
      const ZcxChunkReport report = [&](const ZcxProgressPoint& point) {
        EXPECT_EQ(point.total, size);
        if (phases.empty() || phases.back() != point.phase) phases.push_back(point.phase);
        if (point.phase == ZcxPhase::kChunk) reports.push_back(point.done);
        return false;
      };
      ASSERT_EQ(ZcxEncryptFile(ZcString(in), ZcString(out), kEnginePassword, kEngineSalt, flag, report, kSmall),
                ZcxStatus::kDone);
      EXPECT_EQ(ReadFileBytes(out), BufferFormOf(plaintext, flag));
      EXPECT_EQ(reports.size(), (size + 63) / 64);
      EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
      EXPECT_EQ(reports.back(), size);
      EXPECT_EQ(phases, (std::vector<ZcxPhase>{ZcxPhase::kOpened, ZcxPhase::kCreated, ZcxPhase::kChunk,
                                               ZcxPhase::kPassed, ZcxPhase::kTrailer, ZcxPhase::kFlushed}));
      ZcxDecryptInfo info;
      ASSERT_EQ(ZcxDecryptFile(ZcString(out), ZcString(back), kEnginePassword, kEngineSalt, &info, nullptr, kSmall),
                ZcxStatus::kDone);
      EXPECT_EQ(ReadFileBytes(back), plaintext);
      EXPECT_TRUE(info.verified);
      fs::remove(in);
      fs::remove(out);
      fs::remove(back);
    }
  }
}

// Decryption deciphers chunks side by side, each from the ciphertext block
// before it: whatever the number of workers, the bytes are those of the one
// serial run over the whole buffer. A flags set with a long unhashed key
// (its bytes past 32 replace the IV) checks that the first chunk keeps the
// key's IV and the others do not. 50-byte chunks are rounded to whole blocks.
TEST_F(ZcxFileEngineTest, ParallelDecryptionGivesTheSerialBytes) {
  const size_t sizes[] = {1, 15, 16, 17, 63, 64, 65, 64 * 8 - 1, 64 * 8, 64 * 8 + 1, 64 * 21 + 7};
  const ZcString longPassword("an unhashed password well over forty-eight bytes long");
  struct Case {
    const ZcString& password;
    ZcxFlags flags;
  };
  const Case cases[] = {{kEnginePassword, ZcxFlags::Defaults()}, {longPassword, ZcxFlags{false, false, false}}};
  for (const Case& c : cases) {
    for (size_t size : sizes) {
      const Bytes plaintext = Pattern(size);
      ZcByteBuffer file;
      ASSERT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), c.password, kEngineSalt, c.flags, file),
                ZcxStatus::kDone);
      ZcByteBuffer serial;
      ASSERT_EQ(ZcxDecryptBuffer(file.Data(), file.Size(), c.password, kEngineSalt, serial), ZcxStatus::kDone);
      ASSERT_EQ(Bytes(serial.Data(), serial.Data() + serial.Size()), plaintext);
      const std::string in = File("in.zcx");
      WriteFileBytes(in, Bytes(file.Data(), file.Data() + file.Size()));
      for (size_t chunk : {size_t{64}, size_t{50}}) {
        for (size_t workers = 1; workers <= 8; ++workers) {
          SCOPED_TRACE(testing::Message() << size << " bytes, chunk " << chunk << ", " << workers << " workers");
          const std::string back = File("back");
          uint64_t last = 0;
          const ZcxChunkReport report = [&](const ZcxProgressPoint& point) {
            if (point.phase == ZcxPhase::kChunk) {
              EXPECT_GT(point.done, last);
              last = point.done;
            }
            return false;
          };
          ASSERT_EQ(ZcxDecryptFile(ZcString(in), ZcString(back), c.password, kEngineSalt, nullptr, report,
                                   ZcxEngineOptions{chunk, 8, workers}),
                    ZcxStatus::kDone);
          EXPECT_EQ(ReadFileBytes(back), plaintext);
          EXPECT_EQ(last, size);
          fs::remove(back);
        }
      }
      fs::remove(in);
    }
  }
}

TEST_F(ZcxFileEngineTest, CancelAtAnyChunkLeavesNothingBehind) {
  // Every point of the run: opened, created, six chunks, passed, trailer,
  // and flushed (the output complete on the disk, not yet named).
  WriteFileBytes(File("in"), Pattern(64 * 5 + 1));
  for (int stopAt = 1; stopAt <= 11; ++stopAt) {
    SCOPED_TRACE(stopAt);
    int calls = 0;
    const ZcxChunkReport report = [&](const ZcxProgressPoint&) { return ++calls == stopAt; };
    EXPECT_EQ(ZcxEncryptFile(ZcString(File("in")), ZcString(File("out.zcx")), kEnginePassword, kEngineSalt,
                             ZcxFlags::Defaults(), report, kSmall),
              ZcxStatus::kCancelled);
    ExpectFolderHolds({"in"});
  }
  ASSERT_EQ(ZcxEncryptFile(ZcString(File("in")), ZcString(File("out.zcx")), kEnginePassword, kEngineSalt, ZcxFlags::Defaults(),
                           nullptr, kSmall),
            ZcxStatus::kDone);
  int calls = 0;
  const ZcxChunkReport stopSecond = [&](const ZcxProgressPoint& point) {
    return point.phase == ZcxPhase::kChunk && ++calls == 2;
  };
  EXPECT_EQ(ZcxDecryptFile(ZcString(File("out.zcx")), ZcString(File("back")), kEnginePassword, kEngineSalt, nullptr, stopSecond,
                           kSmall),
            ZcxStatus::kCancelled);
  ExpectFolderHolds({"in", "out.zcx"});
}

TEST_F(ZcxFileEngineTest, RefusalsComeBeforeAnythingIsWritten) {
  WriteFileBytes(File("in"), Pattern(100));
  WriteFileBytes(File("taken"), TextBytes("keep"));
  WriteFileBytes(File("empty"), {});
  fs::create_directory(File("folder"));
  struct Case {
    const char* in;
    const char* out;
    const char* password;
    bool useSalt;
    const char* salt;
    ZcxStatus expected;
  };
  const Case cases[] = {
      {"in", "out.zcx", "", false, "", ZcxStatus::kPasswordEmpty},
      {"in", "out.zcx", "pw", true, "", ZcxStatus::kSaltRequired},
      {"in", "taken", "pw", false, "", ZcxStatus::kTargetExists},
      {"empty", "out.zcx", "pw", false, "", ZcxStatus::kEmpty},
      {"missing", "out.zcx", "pw", false, "", ZcxStatus::kReadError},
      {"folder", "out.zcx", "pw", false, "", ZcxStatus::kReadError},
      {"in", "no-such-folder/out.zcx", "pw", false, "", ZcxStatus::kWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + std::string(" -> ") + c.out);
    EXPECT_EQ(ZcxEncryptFile(ZcString(File(c.in)), ZcString(File(c.out)), ZcString(c.password), ZcString(c.salt),
                             ZcxFlags{c.useSalt, true, true}, nullptr, kSmall),
              c.expected);
    ExpectFolderHolds({"in", "taken", "empty", "folder"});
  }
  EXPECT_EQ(ReadFileBytes(File("taken")), TextBytes("keep"));
}

TEST_F(ZcxFileEngineTest, AFileTooLargeForTheFormatIsRefusedBeforeWriting) {
  // Sparse: no disk space is taken.
  const std::string in = File("huge");
  WriteFileBytes(in, {});
  ASSERT_EQ(::truncate(in.c_str(), static_cast<off_t>(kZcxPlaintextLimit)), 0);
  EXPECT_EQ(ZcxEncryptFile(ZcString(in), ZcString(File("out.zcx")), kEnginePassword, kEngineSalt, ZcxFlags::Defaults()),
            ZcxStatus::kTooLarge);
  ASSERT_EQ(::truncate(in.c_str(), static_cast<off_t>(kZcxFileSizeLimit)), 0);
  EXPECT_EQ(ZcxDecryptFile(ZcString(in), ZcString(File("out")), kEnginePassword, kEngineSalt), ZcxStatus::kTooLarge);
  ExpectFolderHolds({"huge"});
}

TEST_F(ZcxFileEngineTest, AWrongPasswordOrDamageLeavesNoOutput) {
  WriteFileBytes(File("in"), Pattern(300));
  ASSERT_EQ(ZcxEncryptFile(ZcString(File("in")), ZcString(File("out.zcx")), kEnginePassword, kEngineSalt, ZcxFlags::Defaults(),
                           nullptr, kSmall),
            ZcxStatus::kDone);
  EXPECT_EQ(ZcxDecryptFile(ZcString(File("out.zcx")), ZcString(File("back")), ZcString("other"), kEngineSalt, nullptr,
                           nullptr, kSmall),
            ZcxStatus::kDigestMismatch);
  Bytes damaged = ReadFileBytes(File("out.zcx"));
  damaged[200] ^= 1;
  WriteFileBytes(File("damaged.zcx"), damaged);
  EXPECT_EQ(ZcxDecryptFile(ZcString(File("damaged.zcx")), ZcString(File("back")), kEnginePassword, kEngineSalt, nullptr, nullptr,
                           kSmall),
            ZcxStatus::kDigestMismatch);
  WriteFileBytes(File("short.zcx"), TextBytes("xZCXQ"));
  EXPECT_EQ(ZcxDecryptFile(ZcString(File("short.zcx")), ZcString(File("back")), kEnginePassword, kEngineSalt), ZcxStatus::kDamaged);
  // Cut short or with a bit of its tag flipped, it has no trailer any more:
  // refused unless allowed, before anything is made.
  const Bytes whole = ReadFileBytes(File("out.zcx"));
  Bytes flipped = whole;
  flipped[whole.size() - 1] ^= 0x10;
  WriteFileBytes(File("cut.zcx"), Bytes(whole.begin(), whole.end() - 1));
  WriteFileBytes(File("flipped.zcx"), flipped);
  for (const char* name : {"cut.zcx", "flipped.zcx"}) {
    EXPECT_EQ(ZcxDecryptFile(ZcString(File(name)), ZcString(File("back")), kEnginePassword, kEngineSalt, nullptr, nullptr, kSmall),
              ZcxStatus::kUnverified)
        << name;
  }
  ExpectFolderHolds({"in", "out.zcx", "damaged.zcx", "short.zcx", "cut.zcx", "flipped.zcx"});
}

// Breaks the n-th raw read or write of the streaming reader or writer.
class BrokenTransfers : public ZkFileCalls {
 public:
  BrokenTransfers(int failingRead, int failingWrite, int error)
      : m_FailingRead(failingRead), m_FailingWrite(failingWrite), m_Error(error) {
    m_Previous = ZkInstallFileCalls(this);
  }
  ~BrokenTransfers() override { ZkInstallFileCalls(m_Previous); }

  int64_t ReadSome(int fd, void* buffer, size_t count) override {
    if (++m_Reads == m_FailingRead) {
      errno = m_Error;
      return -1;
    }
    return ZkFileCalls::ReadSome(fd, buffer, count);
  }
  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    if (++m_Writes == m_FailingWrite) {
      errno = m_Error;
      return -1;
    }
    return ZkFileCalls::WriteSome(fd, buffer, count);
  }

 private:
  ZkFileCalls* m_Previous;
  int m_FailingRead;
  int m_FailingWrite;
  int m_Error;
  int m_Reads = 0;
  int m_Writes = 0;
};

TEST_F(ZcxFileEngineTest, ReadAndWriteErrorsLeaveTheOriginalAndNoFile) {
  const Bytes plaintext = Pattern(64 * 6 + 9);
  WriteFileBytes(File("in"), plaintext);
  struct Case {
    int failingRead;
    int failingWrite;
    int error;
    ZcxStatus expected;
    bool failingFlush = false;  // the output's flush once it is complete
  };
  const Case cases[] = {
      {1, 0, EIO, ZcxStatus::kReadError},     {4, 0, EIO, ZcxStatus::kReadError},
      {8, 0, EIO, ZcxStatus::kReadError},     // the check for a file that grew
      {0, 1, ENOSPC, ZcxStatus::kWriteError}, {0, 5, ENOSPC, ZcxStatus::kWriteError},
      {0, 8, EIO, ZcxStatus::kWriteError},    // the trailer
      {0, 0, EIO, ZcxStatus::kWriteError, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "read " << c.failingRead << ", write " << c.failingWrite
                                    << (c.failingFlush ? ", the flush" : ""));
    BrokenTransfers broken(c.failingRead, c.failingWrite, c.error);
    std::unique_ptr<ZhFlushFaults> disk;
    if (c.failingFlush) disk = std::make_unique<ZhFlushFaults>(ZhFlushFaults::Refused::kFiles, c.error);
    EXPECT_EQ(ZcxEncryptFile(ZcString(File("in")), ZcString(File("out.zcx")), kEnginePassword, kEngineSalt,
                             ZcxFlags::Defaults(), nullptr, kSmall),
              c.expected);
    // The caller can name the cause of a failed read or write, though the
    // workers met it.
    EXPECT_EQ(GetLastError(), ZkWinErrorFromErrno(c.error));
    ExpectFolderHolds({"in"});
  }
  EXPECT_EQ(ReadFileBytes(File("in")), plaintext);
}

size_t ThreadsRunning() {
  size_t count = 0;
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
    static_cast<void>(task);
    ++count;
  }
  return count;
}

// Runs `run` on a thread of its own and gives its result. A run that has
// not ended by the waits' limit (ZhWaitFor) is stuck, and a stuck
// thread cannot be joined: the test program stops there.
ZcxStatus WithinBound(const std::function<ZcxStatus()>& run) {
  std::packaged_task<ZcxStatus()> task(run);
  std::future<ZcxStatus> result = task.get_future();
  std::thread thread(std::move(task));
  if (!ZhWaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; })) {
    std::fprintf(stderr, "the engine did not end within the waits' limit\n");
    std::abort();
  }
  thread.join();
  return result.get();
}

// True once the threads of the process are back to `count`: a joined thread
// may linger in the list for a moment after its join returned.
bool ThreadsBackTo(size_t count) {
  return ZhWaitFor([count] { return ThreadsRunning() == count; }, std::chrono::milliseconds(10));
}

// A cancel at each point the caller hears of, and a broken read or write at
// each transfer, while several workers are busy: each run ends (within the
// bound), leaves nothing but its input and no thread of its own. The n-th
// point is tried for n = 1, 2, ... until a run has fewer points than n and so
// ends done; how many writes a run takes depends on how the chunks fall.
TEST_F(ZcxFileEngineTest, ACancelOrAFailedTransferAtEveryPointEndsCleanly) {
  const Bytes plaintext = Pattern(64 * 20 + 5);
  WriteFileBytes(File("in"), plaintext);
  ASSERT_EQ(ZcxEncryptFile(ZcString(File("in")), ZcString(File("in.zcx")), kEnginePassword, kEngineSalt, ZcxFlags::Defaults(),
                           nullptr, kSmall),
            ZcxStatus::kDone);
  enum Fault { kCancel, kRead, kWrite };
  struct Case {
    Fault fault;
    bool encrypt;
    size_t workers;
    ZcxStatus expected;
  };
  const Case cases[] = {
      {kCancel, true, 1, ZcxStatus::kCancelled},     {kCancel, false, 2, ZcxStatus::kCancelled},
      {kCancel, false, 8, ZcxStatus::kCancelled},    {kRead, true, 1, ZcxStatus::kReadError},
      {kRead, false, 3, ZcxStatus::kReadError},      {kRead, false, 8, ZcxStatus::kReadError},
      {kWrite, true, 1, ZcxStatus::kWriteError},     {kWrite, false, 2, ZcxStatus::kWriteError},
      {kWrite, false, 8, ZcxStatus::kWriteError},
  };
  const size_t threadsBefore = ThreadsRunning();
  for (const Case& c : cases) {
    const std::string in = File(c.encrypt ? "in" : "in.zcx");
    const std::string out = File("out");
    const ZcxEngineOptions options{64, 8, c.workers};
    bool finished = false;
    int failedRuns = 0;
    for (int n = 1; n <= 100 && !finished; ++n) {
      SCOPED_TRACE(testing::Message() << "fault " << c.fault << (c.encrypt ? ", encrypting" : ", decrypting") << ", "
                                      << c.workers << " workers, at point " << n);
      int points = 0;
      const ZcxChunkReport report = [&](const ZcxProgressPoint&) { return c.fault == kCancel && ++points == n; };
      BrokenTransfers broken(c.fault == kRead ? n : 0, c.fault == kWrite ? n : 0, EIO);
      const ZcxStatus status = WithinBound([&] {
        return c.encrypt ? ZcxEncryptFile(ZcString(in), ZcString(out), kEnginePassword, kEngineSalt, ZcxFlags::Defaults(),
                                          report, options)
                         : ZcxDecryptFile(ZcString(in), ZcString(out), kEnginePassword, kEngineSalt, nullptr, report, options);
      });
      EXPECT_TRUE(ThreadsBackTo(threadsBefore)) << ThreadsRunning() << " threads, " << threadsBefore << " before";
      if (status == ZcxStatus::kDone) {
        finished = true;
        EXPECT_EQ(ReadFileBytes(out), c.encrypt ? ReadFileBytes(File("in.zcx")) : plaintext);
        fs::remove(out);
        continue;
      }
      ++failedRuns;
      EXPECT_EQ(status, c.expected);
      ExpectFolderHolds({"in", "in.zcx"});
    }
    EXPECT_TRUE(finished);
    // Every chunk is a point of each kind at least.
    EXPECT_GE(failedRuns, c.fault == kWrite ? 3 : 21);
  }
}

// A decryption that ends without its output, with a wrong digest or by
// Cancel, leaves zeros where the plaintext it had written was: its file is
// opened again through /proc at the first write, a witness that still reads
// it once it has gone.
TEST_F(ZcxFileEngineTest, AWrongDigestOrACancelLeavesZerosWhereThePlaintextWas) {
  class Witness : public ZkFileCalls {
   public:
    Witness() : m_Previous(ZkInstallFileCalls(this)) {}
    ~Witness() override {
      ZkInstallFileCalls(m_Previous);
      if (m_Fd >= 0) ::close(m_Fd);
    }
    int64_t WriteSome(int fd, const void* buffer, size_t count) override {
      if (m_Fd < 0) m_Fd = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
      return ZkFileCalls::WriteSome(fd, buffer, count);
    }
    // The witnessed file's bytes; empty when nothing was written.
    Bytes Seen() const {
      struct stat info {};
      if (m_Fd < 0 || ::fstat(m_Fd, &info) != 0) return {};
      Bytes seen(static_cast<size_t>(info.st_size));
      if (::pread(m_Fd, seen.data(), seen.size(), 0) != static_cast<ssize_t>(seen.size())) return {};
      return seen;
    }

   private:
    ZkFileCalls* m_Previous;
    int m_Fd = -1;
  };
  const Bytes plaintext = Pattern(64 * 20 + 5);
  WriteFileBytes(File("in"), plaintext);
  ASSERT_EQ(ZcxEncryptFile(ZcString(File("in")), ZcString(File("in.zcx")), kEnginePassword, kEngineSalt,
                           ZcxFlags::Defaults(), nullptr, kSmall),
            ZcxStatus::kDone);
  Bytes flipped = ReadFileBytes(File("in.zcx"));
  flipped[flipped.size() - ZcxTrailer::kSize - 1] ^= 1;  // the last ciphertext byte
  WriteFileBytes(File("flipped.zcx"), flipped);
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "wrong digest");
    int chunks = 0;
    const ZcxChunkReport report = [&](const ZcxProgressPoint& point) {
      return cancel && point.phase == ZcxPhase::kChunk && ++chunks == 10;
    };
    Witness witness;
    EXPECT_EQ(ZcxDecryptFile(ZcString(File(cancel ? "in.zcx" : "flipped.zcx")), ZcString(File("out")),
                             kEnginePassword, kEngineSalt, nullptr, report, kSmall),
              cancel ? ZcxStatus::kCancelled : ZcxStatus::kDigestMismatch);
    const Bytes seen = witness.Seen();
    ASSERT_FALSE(seen.empty()) << "nothing was written";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), static_cast<long>(seen.size())) << "plaintext left";
    ExpectFolderHolds({"in", "in.zcx", "flipped.zcx"});
  }
}

// A short read is an error, never zeros taken for the file's bytes, and so
// is a file that grows, or is written in place with its size kept (a save
// over a part read and a part not yet read, or over the trailer), while it
// is read: the cause says that the file changed.
constexpr off_t kInPlace = -2;

TEST_F(ZcxFileEngineTest, AFileThatChangesWhileReadIsAReadError) {
  // At the second read, the file is cut to `size` bytes (or made longer),
  // or its last byte but four (a trailer's flags) is changed, or its first
  // byte and its 300th.
  class Changing : public ZkFileCalls {
   public:
    Changing(std::string path, off_t size) : m_Path(std::move(path)), m_Size(size) {
      m_Previous = ZkInstallFileCalls(this);
    }
    ~Changing() override { ZkInstallFileCalls(m_Previous); }
    int64_t ReadSome(int fd, void* buffer, size_t count) override {
      if (++m_Reads == 2) Change();
      return ZkFileCalls::ReadSome(fd, buffer, count);
    }

   private:
    void Change() {
      if (m_Size >= 0) {
        EXPECT_EQ(::truncate(m_Path.c_str(), m_Size), 0);
        return;
      }
      Bytes bytes = ReadFileBytes(m_Path);
      if (m_Size == kInPlace) {
        bytes[0] ^= 0x01;
        bytes[300] ^= 0x01;
      } else {
        bytes[bytes.size() - 5] ^= 0x04;
      }
      FILE* file = std::fopen(m_Path.c_str(), "r+b");
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
      std::fclose(file);
    }

    ZkFileCalls* m_Previous;
    std::string m_Path;
    off_t m_Size;
    int m_Reads = 0;
  };
  WriteFileBytes(File("in"), Pattern(500));
  ASSERT_EQ(ZcxEncryptFile(ZcString(File("in")), ZcString(File("in.zcx")), kEnginePassword, kEngineSalt,
                           ZcxFlags::Defaults(), nullptr, kSmall),
            ZcxStatus::kDone);
  const Bytes sealed = ReadFileBytes(File("in.zcx"));
  struct Case {
    bool encrypt;
    off_t size;  // -1: the trailer's flags change; kInPlace: two bytes, one read, one not yet
  };
  for (const Case& c : {Case{true, 100}, Case{true, 1000}, Case{true, kInPlace}, Case{false, 100},
                        Case{false, 1000}, Case{false, -1}, Case{false, kInPlace}}) {
    SCOPED_TRACE(testing::Message() << (c.encrypt ? "encrypting, " : "decrypting, ") << c.size);
    WriteFileBytes(File("in"), Pattern(500));
    WriteFileBytes(File("in.zcx"), sealed);
    // Written long ago: the change gives them other times, however coarse
    // the file system's clock.
    for (const char* name : {"in", "in.zcx"}) ZcAgeFile(File(name));
    SetLastError(ERROR_SUCCESS);
    {
      Changing changing(File(c.encrypt ? "in" : "in.zcx"), c.size);
      const ZcxStatus status =
          c.encrypt ? ZcxEncryptFile(ZcString(File("in")), ZcString(File("out")), kEnginePassword, kEngineSalt,
                                     ZcxFlags::Defaults(), nullptr, kSmall)
                    : ZcxDecryptFile(ZcString(File("in.zcx")), ZcString(File("out")), kEnginePassword, kEngineSalt,
                                     nullptr, nullptr, kSmall);
      EXPECT_EQ(status, ZcxStatus::kReadError);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    ExpectFolderHolds({"in", "in.zcx"});
  }
}

// A decryption (and an encryption) whose output folder another program
// swaps for a symbolic link while the output is written puts the output in
// the folder the user named, never in the link's target.
TEST_F(ZcxFileEngineTest, AnOutputFolderSwappedForALinkMidRunKeepsTheOutputWhereTheUserPointed) {
  const Bytes plaintext = Pattern(64 * 6 + 9);
  WriteFileBytes(File("in"), plaintext);
  ASSERT_EQ(ZcxEncryptFile(ZcString(File("in")), ZcString(File("in.zcx")), kEnginePassword, kEngineSalt,
                           ZcxFlags::Defaults(), nullptr, kSmall),
            ZcxStatus::kDone);
  for (const bool decrypt : {true, false}) {
    SCOPED_TRACE(decrypt ? "decrypting" : "encrypting");
    const std::string folder = File(decrypt ? "plain" : "sealed");
    const std::string moved = folder + ".moved";
    const std::string elsewhere = folder + ".elsewhere";
    fs::create_directory(folder);
    fs::create_directory(elsewhere);
    const std::string out = folder + "/out";
    ZcxStatus status = ZcxStatus::kReadError;
    {
      // The third write: the output is well under way.
      const ZcChangeAtFileCall swap(ZcChangeAtFileCall::At::kWrite, 3,
                                    [&] { ZcSwapFolderForLink(folder, moved, elsewhere); });
      status = decrypt ? ZcxDecryptFile(ZcString(File("in.zcx")), ZcString(out), kEnginePassword, kEngineSalt,
                                        nullptr, nullptr, kSmall)
                       : ZcxEncryptFile(ZcString(File("in")), ZcString(out), kEnginePassword, kEngineSalt,
                                        ZcxFlags::Defaults(), nullptr, kSmall);
    }
    ASSERT_TRUE(fs::is_symlink(folder));
    EXPECT_EQ(status, ZcxStatus::kDone);
    EXPECT_EQ(ZcFolderNames(elsewhere), std::vector<std::string>{});
    EXPECT_EQ(ZcFolderNames(moved), std::vector<std::string>{"out"});
    if (decrypt) {
      EXPECT_EQ(ReadFileBytes(moved + "/out"), plaintext);
    } else {
      EXPECT_EQ(ReadFileBytes(moved + "/out"), ReadFileBytes(File("in.zcx")));
    }
  }
}

// The read-back before "Delete original": the encrypted file decrypts
// under the key it was written with, with its digest whole, into nothing but
// that digest, and only while it is the file that was written. A file
// changed since (even where its times do not tell), another key or other
// flags is refused, as is another file renamed over it.
TEST_F(ZcxFileEngineTest, AReadBackDecryptsTheFileWrittenUnderItsKeyIntoItsDigestAlone) {
  const ZcNoStatusChangeTime timesNotKept;
  const Bytes plaintext = Pattern(1000);
  uint8_t expected[kSha256DigestSize];
  Sha256Digest(plaintext.data(), plaintext.size(), expected);
  const ZcxFlags salted{true, true, true};
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> change;
    ZcString password;
    ZcxFlags flags;
    ZcxStatus status;
  };
  const Case cases[] = {
      {"as written", nullptr, kEnginePassword, salted, ZcxStatus::kDone},
      {"another password", nullptr, ZcString("another password 8"), salted, ZcxStatus::kDigestMismatch},
      {"other flags", nullptr, kEnginePassword, ZcxFlags::Defaults(), ZcxStatus::kDigestMismatch},
      {"a byte written in place, its times set back",
       [](const std::string& path) { ZcWriteInPlaceUnseen(path, "X"); }, kEnginePassword, salted,
       ZcxStatus::kDigestMismatch},
      {"another file renamed over it",
       [this](const std::string& path) {
         WriteFileBytes(File("other.zcx"), BufferFormOf(Pattern(1000), ZcxFlags{true, true, true}));
         fs::rename(File("other.zcx"), path);
       },
       kEnginePassword, salted, ZcxStatus::kReadError},
  };
  WriteFileBytes(File("plain"), plaintext);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("out.zcx"));
    ZcxEncryptedFiles files;
    ASSERT_EQ(ZcxEncryptFile(ZcString(File("plain")), ZcString(File("out.zcx")), kEnginePassword, kEngineSalt,
                             salted, nullptr, kSmall, &files),
              ZcxStatus::kDone);
    if (c.change) c.change(File("out.zcx"));
    uint8_t digest[kSha256DigestSize] = {};
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ZcxReadBack(ZcString(File("out.zcx")), files.output, c.password, kEngineSalt, c.flags, digest, nullptr,
                          kSmall),
              c.status);
    const Bytes got(digest, digest + sizeof digest);
    if (c.status == ZcxStatus::kDone) {
      EXPECT_EQ(got, Bytes(expected, expected + sizeof expected));
    }
    if (c.status == ZcxStatus::kReadError) {
      EXPECT_EQ(GetLastError(), ERROR_FILE_CHANGED);
    }
  }
  ExpectFolderHolds({"plain", "out.zcx"});
}

// The digest of a plaintext file as it is now, read as one version: one
// that grows while it is read is refused.
TEST_F(ZcxFileEngineTest, TheDigestOfAFileIsTakenOfOneVersion) {
  const Bytes plaintext = Pattern(3 * 1024 * 1024 + 5);
  uint8_t expected[kSha256DigestSize];
  Sha256Digest(plaintext.data(), plaintext.size(), expected);
  WriteFileBytes(File("plain"), plaintext);
  for (const bool grows : {false, true}) {
    SCOPED_TRACE(grows ? "grows while read" : "as it is");
    ZkFileReader reader;
    uint64_t size = 0;
    ASSERT_EQ(reader.Open(File("plain"), size), ZkFileResult::kOk);
    int pieces = 0;
    const ZcxChunkReport report = [&](const ZcxProgressPoint& point) {
      EXPECT_EQ(point.phase, ZcxPhase::kChunk);
      EXPECT_EQ(point.total, size);
      if (++pieces == 2 && grows) std::ofstream(File("plain"), std::ios::binary | std::ios::app) << "more";
      return false;
    };
    uint8_t digest[kSha256DigestSize] = {};
    EXPECT_EQ(ZcxDigestOfFile(reader, size, digest, report), grows ? ZcxStatus::kReadError : ZcxStatus::kDone);
    EXPECT_EQ(pieces, 4);
    if (!grows) {
      EXPECT_EQ(Bytes(digest, digest + sizeof digest), Bytes(expected, expected + sizeof expected));
    }
  }
}

}  // namespace
