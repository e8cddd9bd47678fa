// The control registry: finding a window's object by its handle, and the
// flush that does nothing on the NT family.

#include "app/ZcControlRegistry.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/ZcShellLinks.h"

namespace {

ZcWin* Win(uintptr_t n) { return reinterpret_cast<ZcWin*>(n); }
HWND Handle(uintptr_t n) { return reinterpret_cast<HWND>(n); }

// Records the windows it is asked to flush; may add or remove windows.
class ProbeFlush : public ZcControlFlushLink {
 public:
  void FlushControl(ZcWin* window, HWND /*handle*/) override {
    flushed.push_back(window);
    if (window == Win(2)) {
      ControlRegistryRemove(Win(2));      // a window destroyed by the flush's event
      ControlRegistryAdd(Win(9), Handle(90));  // and one created by it
    }
  }
  std::vector<ZcWin*> flushed;
};

class ControlRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ControlRegistryPairs().empty()); }
  void TearDown() override {
    while (!ControlRegistryPairs().empty()) ControlRegistryRemove(ControlRegistryPairs().front().window);
  }
};

TEST_F(ControlRegistryTest, FindAddAndRemove) {
  ControlRegistryAdd(Win(1), Handle(10));
  ControlRegistryAdd(Win(2), Handle(20));
  ControlRegistryAdd(Win(3), Handle(20));  // the same handle again
  EXPECT_EQ(ControlRegistryFind(Handle(10)), Win(1));
  EXPECT_EQ(ControlRegistryFind(Handle(20)), Win(2));
  EXPECT_EQ(ControlRegistryFind(Handle(30)), nullptr);

  ControlRegistryRemove(Win(7));  // not registered
  EXPECT_EQ(ControlRegistryPairs().size(), 3u);
  ControlRegistryRemove(Win(2));
  EXPECT_EQ(ControlRegistryFind(Handle(20)), Win(3));

  ControlRegistryAdd(Win(1), Handle(11));  // the same object again: only the first pair goes
  ControlRegistryRemove(Win(1));
  EXPECT_EQ(ControlRegistryFind(Handle(10)), nullptr);
  EXPECT_EQ(ControlRegistryFind(Handle(11)), Win(1));
}

TEST_F(ControlRegistryTest, TheFlushRunsOnlyOutsideTheNtFamily) {
  EXPECT_TRUE(IsWindowsNT());
  ProbeFlush flush;
  ZcControlFlushLink* previous = InstallControlFlushLink(&flush);
  ControlRegistryAdd(Win(1), Handle(10));
  FlushControlValues();
  EXPECT_TRUE(flush.flushed.empty());
  InstallControlFlushLink(previous);
}

TEST_F(ControlRegistryTest, TheFlushWalksTheRegistryAsItChanges) {
  ProbeFlush flush;
  ZcControlFlushLink* previous = InstallControlFlushLink(&flush);
  ControlRegistryAdd(Win(1), Handle(10));
  ControlRegistryAdd(Win(2), Handle(20));
  ControlRegistryAdd(Win(3), Handle(30));
  ControlRegistryFlush();
  InstallControlFlushLink(previous);
  // Window 3 moved into the removed one's place and waits for the next flush;
  // the window created meanwhile is visited.
  EXPECT_EQ(flush.flushed, (std::vector<ZcWin*>{Win(1), Win(2), Win(9)}));
}

}  // namespace
