#include "foundation/ZcHookList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each hook records "<name><flag>" in the shared trace.
std::string g_trace;
bool g_vetoB = false;
ZcHookLists* g_lists = nullptr;

bool HookA(bool starting) {
  g_trace += starting ? "A1" : "A0";
  return false;
}
bool HookB(bool starting) {
  g_trace += starting ? "B1" : "B0";
  return !starting && g_vetoB;
}
bool HookC(bool starting) {
  g_trace += starting ? "C1" : "C0";
  return false;
}
bool HookLate(bool starting) {
  g_trace += starting ? "L1" : "L0";
  return false;
}
// Appends HookLate to list 2 while list 2 runs.
bool HookAppender(bool starting) {
  g_trace += starting ? "P1" : "P0";
  if (starting) g_lists->classRegistration.Add(&HookLate);
  return false;
}

class HookListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    g_vetoB = false;
    g_lists = &lists;
  }
  // The host's quit query: lists 4, 3, 2, 1, stopping at the first veto.
  bool QuitQuery() {
    return lists.QuitLateStartupOnce() || lists.QuitStartup() || lists.QuitClassRegistration() ||
           lists.QuitEarly();
  }
  ZcHookLists lists;
};

TEST_F(HookListTest, RunCallsEveryHookOnceInOrder) {
  lists.startup.Add(&HookA);
  lists.startup.Add(&HookB);
  lists.startup.Add(&HookC);
  lists.RunStartup();
  EXPECT_EQ(g_trace, "A1B1C1");
}

TEST_F(HookListTest, FirstVetoStopsTheQuitQuery) {
  lists.startup.Add(&HookA);
  lists.startup.Add(&HookB);
  lists.startup.Add(&HookC);
  lists.classRegistration.Add(&HookC);
  lists.lateStartup.Add(&HookLate);
  g_vetoB = true;
  EXPECT_TRUE(QuitQuery());
  EXPECT_EQ(g_trace, "L0A0B0");  // C of list 3 and lists 2 and 1 not asked

  // A second query does not ask list 4 again but asks 3, 2 and 1.
  g_trace.clear();
  g_vetoB = false;
  EXPECT_FALSE(QuitQuery());
  EXPECT_EQ(g_trace, "A0B0C0C0");
}

TEST_F(HookListTest, HookAppendedDuringARunIsCalledInTheSamePass) {
  lists.classRegistration.Add(&HookA);
  lists.classRegistration.Add(&HookAppender);
  lists.classRegistration.Add(&HookC);
  lists.RunClassRegistration();
  EXPECT_EQ(g_trace, "A1P1C1L1");
}

TEST_F(HookListTest, HaveRunIsSetByListsTwoToFourOnly) {
  lists.RunEarly();
  EXPECT_FALSE(lists.HaveRun());
  lists.RunClassRegistration();
  EXPECT_TRUE(lists.HaveRun());

  ZcHookLists other;
  other.RunLateStartup();
  EXPECT_TRUE(other.HaveRun());
}

TEST_F(HookListTest, CapacityDoublesAndOrderIsKept) {
  ZcHookList list;
  EXPECT_EQ(list.Capacity(), 0u);
  const uint32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  const ZcHook hooks[] = {&HookA, &HookB, &HookC};
  for (uint32_t i = 0; i < 9; ++i) {
    list.Add(hooks[i % 3]);
    EXPECT_EQ(list.Capacity(), expected[i]) << i;
  }
  list.Run();
  EXPECT_EQ(g_trace, "A1B1C1A1B1C1A1B1C1");
  list.Reserve(4);  // smaller than the capacity: nothing
  EXPECT_EQ(list.Capacity(), 16u);
}

TEST(HookListGlobal, InstallHookRunsAtOnceWhenListsHaveRun) {
  static bool ranBefore = false;  // the program's lists run once per process
  if (ranBefore) GTEST_SKIP() << "runs once per process (--gtest_repeat)";
  ranBefore = true;
  // The program's own lists: nothing has run them in this test program.
  ASSERT_FALSE(HooksHaveRun());
  g_trace.clear();
  AddInstallHook(&HookA);
  EXPECT_EQ(g_trace, "");
  RunClassRegistrationHooks();
  EXPECT_EQ(g_trace, "A1");
  AddInstallHook(&HookC);  // a module initialised after the lists ran
  EXPECT_EQ(g_trace, "A1C1");
  EXPECT_FALSE(QuitLateStartupHooksOnce());
}

}  // namespace
