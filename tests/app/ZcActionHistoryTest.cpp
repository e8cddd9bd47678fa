// The undo history: stepping back and forth to both ends of the history and
// past them, counts read out of range, failing and plain actions, shared
// lists, the text form, and registration.

#include "app/ZcActionHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcProject.h"
#include "foundation/ZcHookList.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// What the test actions did, in order: "undo 3", "redo 2", "gone 1".
std::vector<std::string>& Calls() {
  // One log for all test actions, held outside them so that it can still be read after they are
  // destroyed.
  static std::vector<std::string> calls;
  return calls;
}

// An action that notes its steps and answers with its own result.
class TestUndoAction : public ZcUndoAction {
 public:
  ZcString ClassName() const override { return ZcString("TestUndoAction"); }
  // Logging here makes the moment of release visible. A test that builds or drops actions must
  // therefore clear the log before the part it wants to check.
  ~TestUndoAction() override { Calls().push_back("gone " + std::to_string(id.Value())); }
  bool Undo(ZcUndoContext context) override {
    Calls().push_back("undo " + std::to_string(id.Value()));
    lastContext = context;
    return succeeds;
  }
  bool Redo(ZcUndoContext context) override {
    Calls().push_back("redo " + std::to_string(id.Value()));
    lastContext = context;
    return succeeds;
  }
  ZcSerialInt32 id{0, "Id", this};
  // A plain member, unlike id, so it is not part of the text form: an action read back from text
  // succeeds again.
  bool succeeds = true;
  ZcUndoContext lastContext = 0;
};

ZcPtr<TestUndoAction> Action(int32_t id) {
  ZcPtr<TestUndoAction> action = ZcMake<TestUndoAction>();
  action->id = id;
  return action;
}

class ActionHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registration runs once for the whole test program, however many tests call SetUp; the
    // static's value itself is of no interest.
    static const bool registered = [] {
      ZcHookLists lists;
      lists.classRegistration.Add(&ZcUndoAction::RegisterClass);
      lists.classRegistration.Add(&ZcActionHistory::RegisterClass);
      lists.classRegistration.Add(&ZcProject::RegisterClass);
      lists.classRegistration.Add([](bool starting) {
        if (starting) ZcRegisterClass<TestUndoAction>("TestUndoAction");
        return false;
      });
      lists.RunClassRegistration();
      return true;
    }();
    (void)registered;
    // Actions that died at the end of an earlier test left "gone" entries here.
    Calls().clear();
  }

  // A history of actions 1, 2 and 3, oldest first.
  static ZcPtr<ZcActionHistory> ThreeActions() {
    ZcPtr<ZcActionHistory> history = ZcMake<ZcActionHistory>();
    // Action n ends up at index n - 1, so index 2 is the newest action and the first one Undo
    // reaches.
    for (int32_t id = 1; id <= 3; ++id) history->History().push_back(Action(id));
    return history;
  }

  static std::string Body(ZcInlineSerialization& object, bool indexMode = false) {
    TestTextStream stream;
    // Set explicitly on every write, so that the text does not depend on the parser's default.
    stream.GetParser()->SetObjectIndexMode(indexMode);
    object.Write(stream);
    return stream.Written();
  }
  static void ReadInto(ZcInlineSerialization& object, const std::string& body) {
    TestTextStream stream(body);
    object.Read(stream);
  }

  ZcShellCapture shell;
};

TEST_F(ActionHistoryTest, ANewHistoryStepsNowhereAndWritesAnEmptyBody) {
  ZcActionHistory history;
  EXPECT_FALSE(history.Undo(0));
  EXPECT_FALSE(history.Redo(0));
  EXPECT_EQ(history.Undone(), 0);
  EXPECT_TRUE(history.IsAllDefault());
  EXPECT_EQ(Body(history), "{ }");
  EXPECT_EQ(history.GetClassName().Std(), "ZcActionHistory");
}

TEST_F(ActionHistoryTest, UndoAndRedoCountUpToBothEndsOfTheHistoryAndStopThere) {
  const ZcPtr<ZcActionHistory> history = ThreeActions();
  struct Step {
    bool undo;
    bool result;
    int32_t undone;
    const char* call;  // empty: no action called
  };
  // The count tells how many actions, from the newest back, are undone. With three actions and a
  // count of 1, Undo calls action 2 and makes the count 2; Redo then calls action 2 again and
  // returns it to 1. The steps past either end must call nothing and leave the count alone.
  const Step steps[] = {
      {true, true, 1, "undo 3"},  {true, true, 2, "undo 2"},   {false, true, 1, "redo 2"},
      {true, true, 2, "undo 2"},  {true, true, 3, "undo 1"},   {true, false, 3, ""},  // all undone
      {true, false, 3, ""},       {false, true, 2, "redo 1"},  {false, true, 1, "redo 2"},
      {false, true, 0, "redo 3"}, {false, false, 0, ""},       {false, false, 0, ""},  // nothing undone
      {true, true, 1, "undo 3"},
  };
  int index = 0;
  for (const Step& step : steps) {
    // Cleared for each step, so the comparison sees the calls of this step alone.
    Calls().clear();
    const bool result = step.undo ? history->Undo(7) : history->Redo(7);
    EXPECT_EQ(result, step.result) << "step " << index;
    EXPECT_EQ(history->Undone(), step.undone) << "step " << index;
    const std::vector<std::string> expected =
        step.call[0] ? std::vector<std::string>{step.call} : std::vector<std::string>{};
    EXPECT_EQ(Calls(), expected) << "step " << index;
    ++index;
  }
  // The last step undid action 3, so it holds the 7 passed to the history, which shows that the
  // context is handed on.
  EXPECT_EQ(static_cast<TestUndoAction*>(history->History()[2].Get())->lastContext, 7u);
  EXPECT_EQ(history->History().size(), 3u);  // stepping never changes the list
}

TEST_F(ActionHistoryTest, ACountOutsideTheListStepsNeitherWay) {
  // With three actions the valid counts are 0 to 3, so 4 and -1 lie just outside. The two extremes
  // also catch arithmetic on the count that would overflow, such as 3 - INT32_MIN.
  for (int32_t undone : {4, 100, -1, INT32_MIN, INT32_MAX}) {
    const ZcPtr<ZcActionHistory> history = ThreeActions();
    // The count is set by reading text, which takes it without a range check; the stepping methods
    // have to do the checking.
    ReadInto(*history, "{ Undone(" + std::to_string(undone) + ") }");
    ASSERT_EQ(history->Undone(), undone);
    Calls().clear();
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(history->Undo(0)) << undone;
      EXPECT_FALSE(history->Redo(0)) << undone;
    }
    EXPECT_EQ(history->Undone(), undone);
    EXPECT_TRUE(Calls().empty()) << undone;
  }
}

TEST_F(ActionHistoryTest, AFailedOrPlainActionStillCountsItsStep) {
  const ZcPtr<ZcActionHistory> history = ThreeActions();
  // Index 2 is the action both the Undo and the Redo below reach.
  static_cast<TestUndoAction*>(history->History()[2].Get())->succeeds = false;
  // False here is the action's own answer and does not mean that no step was taken. A caller who
  // needs to tell this from reaching the end has to compare Undone.
  EXPECT_FALSE(history->Undo(0));
  EXPECT_EQ(history->Undone(), 1);
  EXPECT_FALSE(history->Redo(0));
  EXPECT_EQ(history->Undone(), 0);

  ZcActionHistory plain;
  // The base class action answers false both ways, yet the count moves from 0 to 1 and back.
  plain.History().push_back(ZcMake<ZcUndoAction>());
  EXPECT_FALSE(plain.Undo(0));
  EXPECT_EQ(plain.Undone(), 1);
  EXPECT_FALSE(plain.Redo(0));
  EXPECT_EQ(plain.Undone(), 0);
}

TEST_F(ActionHistoryTest, ADuplicateSharesTheListAndKeepsItsOwnCount) {
  ZcPtr<ZcActionHistory> history = ThreeActions();
  history->Undo(0);
  const ZcPtr<ZcActionHistory> copy = history->Duplicate();
  // The addresses are compared, not the contents: both histories use one list object, while the
  // count of 1 is copied and then goes its own way.
  EXPECT_EQ(&copy->History(), &history->History());
  EXPECT_EQ(copy->Undone(), 1);
  EXPECT_TRUE(copy->Undo(0));
  EXPECT_EQ(copy->Undone(), 2);
  EXPECT_EQ(history->Undone(), 1);
  // Added through the copy and seen through the original, whose size becomes 4.
  copy->History().push_back(Action(4));
  EXPECT_EQ(history->History().size(), 4u);
  // The list outlives the history it came from.
  Calls().clear();
  // Both pointers refer to the original history, so clearing the two of them gives up this test's
  // references to it. No "gone" entry may appear, because the copy still holds the list.
  ZcPtr<ZcActionHistory> dropped = history;
  history = nullptr;
  dropped = nullptr;
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(copy->History().size(), 4u);
}

TEST_F(ActionHistoryTest, TheListReleasesItsActionsNewestFirst) {
  {
    // The history holds the only lasting references to its actions, so leaving this block destroys
    // them. The whole log is compared, so a list that released its front element first would fail.
    const ZcPtr<ZcActionHistory> history = ThreeActions();
    Calls().clear();
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"gone 3", "gone 2", "gone 1"}));
}

TEST_F(ActionHistoryTest, TheTextFormRoundTripsActionsAndCount) {
  const ZcPtr<ZcActionHistory> history = ThreeActions();
  history->Undo(0);
  const std::string text = Body(*history);
  // Compared character for character, tabs and line ends included, so any change in the written
  // layout shows here. Undone(1) is written because it differs from the default; a new history
  // writes just "{ }".
  EXPECT_EQ(text,
            "\r\n{\r\n\tHistory\r\n\t{\r\n"
            "\t\tTestUndoAction { Id(1) }\r\n"
            "\t\tTestUndoAction { Id(2) }\r\n"
            "\t\tTestUndoAction { Id(3) }\r\n"
            "\t}\r\n\tUndone(1)\r\n}");

  ZcActionHistory read;
  ReadInto(read, text);
  ASSERT_EQ(read.History().size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    auto* action = dynamic_cast<TestUndoAction*>(read.History()[static_cast<size_t>(i)].Get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->id.Value(), i + 1);
  }
  EXPECT_EQ(read.Undone(), 1);
  Calls().clear();
  // Shows that the count read back works with the list read back: with one of three actions
  // undone, Redo must pick action 3.
  EXPECT_TRUE(read.Redo(0));
  EXPECT_EQ(Calls(), std::vector<std::string>{"redo 3"});
}

TEST_F(ActionHistoryTest, OneActionListedTwiceReadsBackAsOneObject) {
  ZcActionHistory history;
  const ZcPtr<TestUndoAction> action = Action(9);
  history.History().push_back(action);
  history.History().push_back(action);
  ZcActionHistory read;
  // Index mode is on for this write, unlike in the other tests, so that the text can express that
  // both entries are the same object. The check below compares pointers, since two equal copies
  // with Id 9 would be wrong.
  ReadInto(read, Body(history, true));
  ASSERT_EQ(read.History().size(), 2u);
  EXPECT_EQ(read.History()[0].Get(), read.History()[1].Get());
}

TEST_F(ActionHistoryTest, ReadingReplacesTheActionsAndDropsWhatIsNoAction) {
  const ZcPtr<ZcActionHistory> history = ThreeActions();
  Calls().clear();
  // Five entries, of which two are kept. ZcActionHistory and ZcProject are registered classes but
  // no actions, and UnknownAction is not registered at all. Its nested braces must be skipped as a
  // whole, or the ZcUndoAction after it and the count would be lost.
  ReadInto(*history,
           "{ History {\r\n"
           "\tZcActionHistory { Undone(2) }\r\n"
           "\tTestUndoAction { Id(5) }\r\n"
           "\tZcProject { ProjectName(\"p\") }\r\n"
           "\tUnknownAction { Id(6) { nested } }\r\n"
           "\tZcUndoAction { }\r\n"
           "} Undone(9) }");
  // The old actions went first, newest first.
  ASSERT_GE(Calls().size(), 3u);
  // Just the first three entries are compared, so calls logged later in the read do not matter.
  EXPECT_EQ(std::vector<std::string>(Calls().begin(), Calls().begin() + 3),
            (std::vector<std::string>{"gone 3", "gone 2", "gone 1"}));
  ASSERT_EQ(history->History().size(), 2u);
  EXPECT_EQ(history->History()[0]->GetClassName().Std(), "TestUndoAction");
  EXPECT_EQ(history->History()[1]->GetClassName().Std(), "ZcUndoAction");
  EXPECT_EQ(history->Undone(), 9);  // taken as stored
}

TEST_F(ActionHistoryTest, CloneIsEmptyAndRegistrationHooksComeInOrder) {
  const ZcPtr<ZcActionHistory> history = ThreeActions();
  history->Undo(0);
  // Clone hands over a raw pointer that the caller must own, hence Adopt. Unlike Duplicate, it
  // carries over neither the list nor the count.
  const ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(history->Clone());
  auto* empty = dynamic_cast<ZcActionHistory*>(clone.Get());
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->History().empty());
  EXPECT_EQ(empty->Undone(), 0);
  const ZcPtr<ZcUndoAction> plain = ZcMake<ZcUndoAction>()->Duplicate();
  EXPECT_EQ(plain->GetClassName().Std(), "ZcUndoAction");
  EXPECT_EQ(Body(*plain), "{ }");

  ZcHookLists& global = ZcHookLists::Global();
  // The global hook list is shared by the whole program, so the test checks the growth by two and
  // not an absolute count.
  const uint32_t before = global.classRegistration.Count();
  ZcUndoUnitStartup();
  ASSERT_EQ(global.classRegistration.Count(), before + 2);
  const uint32_t registered = GetClassRegistry().Size();
  // With false, the hooks must add nothing to the registry and must return false; its size is
  // compared before and after.
  EXPECT_FALSE(ZcUndoAction::RegisterClass(false));
  EXPECT_FALSE(ZcActionHistory::RegisterClass(false));
  EXPECT_EQ(GetClassRegistry().Size(), registered);
}

}  // namespace
