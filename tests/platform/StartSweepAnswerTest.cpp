// The start's sweep times a folder's answer, not the work it does there:
// a folder that answered and whose leftover takes long to clear (a large
// decryption killed at its rename) is no folder that did not answer, and a
// copy ended in the middle of that clearing leaves the leftover for the
// next start to clear, with nothing said of it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "tests/support/TestSupport.h"

namespace {

// A clearing that takes long: each write of the sweep's zeros into a file
// of `folder` waits in `Stand` (the disk slow under a large leftover), the
// first of them told to `there` where one is given; every other call is
// the one installed before.
class SlowClearing : public ZhForwardingCalls {
 public:
  explicit SlowClearing(std::string folder, std::function<void()> there = {})
      : m_Folder(std::move(folder) + "/"), m_There(std::move(there)) {}
  ~SlowClearing() override { Go(); }

  int64_t WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) override {
    if (InTheFolder(fd)) Stand();
    return Next().WriteAt(fd, buffer, count, offset);
  }
  // Whether a write of the clearing stands here now.
  bool Standing() {
    const std::lock_guard<std::mutex> hold(m_Mutex);
    return m_Standing > 0;
  }
  // The writes standing go on, and every later one at once.
  void Go() {
    const std::lock_guard<std::mutex> hold(m_Mutex);
    m_Go = true;
    m_Gone.notify_all();
  }

 private:
  bool InTheFolder(int fd) const {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    return length > 0 && std::string(path, static_cast<size_t>(length)).rfind(m_Folder, 0) == 0;
  }
  void Stand() {
    if (m_There) m_There();
    std::unique_lock<std::mutex> hold(m_Mutex);
    ++m_Standing;
    m_Gone.wait(hold, [this] { return m_Go; });
    --m_Standing;
  }

  const std::string m_Folder;
  const std::function<void()> m_There;
  std::mutex m_Mutex;
  std::condition_variable m_Gone;
  bool m_Go = false;
  int m_Standing = 0;
};

// The private names in `folder`.
std::vector<std::string> PrivateNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : ZcFolderNames(folder))
    if (name.rfind(".zk-write-", 0) == 0) names.push_back(name);
  return names;
}

// A killed decryption's plaintext at its private name in `folder`,
// recorded by the copy that was killed.
void LeaveAKilledDecryption(const ZcTempFolder& folder) {
  ZcWriteTestFile(folder.File(".zk-write-killed01"), std::string(256 * 1024, 'p'));
  ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {".zk-write-killed01"}, "out.txt"));
}

// A folder that answers at once, whose leftover's clearing outlasts the time
// the folders have to answer, is waited for until its clearing ends, and is
// not said to have not answered: the leftover is gone, and so is its entry.
// (Cut off at the time to answer, it would be said while its clearing goes
// on, and its entry kept.)
TEST(StartSweepAnswer, AClearingThatOutlastsTheTimeToAnswerIsNoFolderThatDidNotAnswer) {
  ZcTempFolder settings, folder;
  const ZhRecordKept recorded(settings.File("record"), false);
  ASSERT_NO_FATAL_FAILURE(LeaveAKilledDecryption(folder));
  SlowClearing disk(folder.Path());
  constexpr uint32_t kAnswerMs = 50;
  const auto started = std::chrono::steady_clock::now();
  const ZkStartSweep start(kAnswerMs);
  ASSERT_TRUE(ZhWaitFor([&] { return disk.Standing(); })) << "the sweep never cleared the leftover";
  // Well past the time to answer, the clearing still under way.
  const auto past = started + std::chrono::milliseconds(4 * kAnswerMs);
  ASSERT_TRUE(ZhWaitFor([&] { return std::chrono::steady_clock::now() > past; }));
  std::vector<std::string> unanswered;
  EXPECT_FALSE(start.Finished(unanswered)) << "the sweep ended in the middle of a clearing";
  disk.Go();
  ASSERT_TRUE(ZhWaitFor([&] { return start.Finished(unanswered); })) << "the start's sweep never ended";
  EXPECT_EQ(unanswered, std::vector<std::string>{});
  EXPECT_EQ(PrivateNames(folder.Path()), std::vector<std::string>{});
  EXPECT_EQ(ZhRecordedBytes(settings.File("record")), "");
}

// A copy that ends in the middle of the start's clearing (the user quits, or
// it is killed) leaves the leftover at the sweep's own private name,
// recorded: the next start clears it, and says nothing, of a folder or of a
// file. (Left so, it would stay until a later write into the folder.)
TEST(StartSweepAnswer, ACopyEndedInTheMiddleOfAClearingLeavesItToTheNextStart) {
  ZcTempFolder settings, folder;
  const ZhRecordKept recorded(settings.File("record"), false);
  ASSERT_NO_FATAL_FAILURE(LeaveAKilledDecryption(folder));
  ASSERT_TRUE(ZhKilledThere([&](const std::function<void()>& there) {
    SlowClearing disk(folder.Path(), there);
    const ZkStartSweep start(50);
    std::vector<std::string> unanswered;
    static_cast<void>(ZhWaitFor([&] { return start.Finished(unanswered); }));
  })) << "the copy's sweep never cleared the leftover";
  EXPECT_EQ(PrivateNames(folder.Path()).size(), 1u);

  uint32_t recordError = 0;
  std::vector<ZkSetAside> setAside;
  std::vector<std::string> unreached;
  std::vector<ZkOthersLeft> othersLeft;
  const std::vector<std::string> unanswered = ZkSweepRecordedWriteFolders(
      static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), &recordError, &setAside, &unreached, &othersLeft);
  EXPECT_EQ(unanswered, std::vector<std::string>{});
  EXPECT_EQ(recordError, 0u);
  EXPECT_TRUE(setAside.empty());
  EXPECT_EQ(unreached, std::vector<std::string>{});
  EXPECT_TRUE(othersLeft.empty());
  EXPECT_EQ(PrivateNames(folder.Path()), std::vector<std::string>{});
  EXPECT_EQ(ZhRecordedBytes(settings.File("record")), "");
}

}  // namespace
