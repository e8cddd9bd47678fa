// The child list changed at run time: one window taking the place of all
// children, cycles refused, a window moved out of its old list, and a
// subtree taken off the event table three levels deep.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WinHostTest.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/ZcWin.h"

namespace {

// Records the calls the list operations make on it; hiding and showing set
// only the flag, so nothing here depends on the visibility step.
class TreeProbe : public ZcWin {
 public:
  explicit TreeProbe(std::vector<std::string>* log = nullptr, std::string name = "") : m_Log(log), m_Name(name) {}
  ~TreeProbe() override {
    if (m_Log) m_Log->push_back(m_Name + " ended");
  }
  void SetShown(bool shown) override {
    Shown().SetValue(shown);
    if (m_Log) m_Log->push_back(m_Name + (shown ? " shown" : " hidden"));
    if (onHide && !shown) onHide();
  }
  void Create(bool withChildren) override {
    if (onCreate) onCreate();
    ZcWin::Create(withChildren);
  }
  void ComposeChildren(int32_t) override {
    if (m_Log) m_Log->push_back(m_Name + " composed");
  }

  std::function<void()> onHide;
  std::function<void()> onCreate;

 private:
  std::vector<std::string>* m_Log;
  std::string m_Name;
};

TreeProbe* AddChild(ZcWin& parent, std::vector<std::string>* log = nullptr, const std::string& name = "") {
  auto* child = new TreeProbe(log, name);
  child->Parent() = &parent;
  parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(child));
  return child;
}

class WinChildrenTest : public WinHostTest {
 protected:
  // Before the windows, which write to it as they end.
  std::vector<std::string> log;
};

TEST_F(WinChildrenTest, OneWindowTakesThePlaceOfAllChildren) {
  TreeProbe* container = AddChild(*host, &log, "box");
  container->ResizeToChild().SetValue(true);
  container->Size().Value() = ZcPoint(400, 400);
  container->Create(false);
  for (const char* name : {"a", "b", "c"}) AddChild(*container, &log, name);
  ZcWin* held = container->ChildWindows().List()[1].Get();
  const ZcPtr<ZcWin> keep(held);
  auto child = ZcPtr<ZcWin>::Adopt(new TreeProbe(&log, "n"));
  child->Pos().Value() = ZcPoint(10, 20);
  child->Size().Value() = ZcPoint(100, 50);

  container->SetOnlyChild(child);

  // The old children are hidden, first to last, and released; the one held
  // elsewhere lives on without a link to its old parent.
  EXPECT_EQ(log, (std::vector<std::string>{"a hidden", "a ended", "b hidden", "c hidden", "c ended"}));
  EXPECT_EQ(held->Parent(), nullptr);
  EXPECT_EQ(Children(*container), std::vector<ZcWin*>{child.Get()});
  EXPECT_EQ(child->Parent(), container);
  EXPECT_NE(child->NativeWindow(), nullptr);
  EXPECT_EQ(container->Size().Value(), ZcPoint(110, 70));
}

TEST_F(WinChildrenTest, NoWindowLeavesNoChildrenAndShowsTheWindow) {
  TreeProbe* container = AddChild(*host, &log, "box");
  container->Size().Value() = ZcPoint(400, 400);
  container->Shown().SetValue(false);
  for (const char* name : {"a", "b"}) AddChild(*container, &log, name);

  container->SetOnlyChild(ZcPtr<ZcWin>());

  EXPECT_TRUE(container->ChildWindows().List().empty());
  EXPECT_EQ(log, (std::vector<std::string>{"a hidden", "a ended", "b hidden", "b ended", "box shown"}));
  EXPECT_EQ(container->Size().Value(), ZcPoint(400, 400));
}

TEST_F(WinChildrenTest, WithoutResizeToChildTheWindowKeepsItsSize) {
  TreeProbe* container = AddChild(*host);
  container->Size().Value() = ZcPoint(400, 400);
  auto child = ZcPtr<ZcWin>::Adopt(new TreeProbe());
  child->Size().Value() = ZcPoint(100, 50);

  container->SetOnlyChild(child);

  EXPECT_EQ(Children(*container), std::vector<ZcWin*>{child.Get()});
  EXPECT_EQ(container->Size().Value(), ZcPoint(400, 400));
  EXPECT_TRUE(container->DirtyRect().IsEmpty());
}

// The parent follows the window's new bottom edge.
TEST_F(WinChildrenTest, ResizeParentFitsTheParent) {
  auto parent = ZcPtr<ZcWin>::Adopt(new ZcWin());
  parent->Size().Value() = ZcPoint(500, 300);
  TreeProbe* container = AddChild(*parent);
  container->Pos().Value() = ZcPoint(0, 10);
  container->ResizeToChild().SetValue(true);
  container->ResizeParent().SetValue(true);
  auto child = ZcPtr<ZcWin>::Adopt(new TreeProbe(&log, "n"));
  child->Pos().Value() = ZcPoint(50, 100);
  child->Size().Value() = ZcPoint(150, 50);
  child->Composite().SetValue(true);

  container->SetOnlyChild(child);

  EXPECT_EQ(container->Size().Value(), ZcPoint(200, 150));
  EXPECT_EQ(parent->Size().Value().y, 160);
  // A composite child builds its picture before it is created again.
  EXPECT_EQ(log, std::vector<std::string>{"n composed"});
}

TEST_F(WinChildrenTest, AWindowOfAnotherListLeavesItFirst) {
  TreeProbe* first = AddChild(*host);
  TreeProbe* second = AddChild(*host);
  TreeProbe* moved = AddChild(*first);
  const ZcPtr<ZcWin> movedHold(moved);

  second->SetOnlyChild(movedHold);

  EXPECT_TRUE(first->ChildWindows().List().empty());
  EXPECT_EQ(Children(*second), std::vector<ZcWin*>{moved});
  EXPECT_EQ(moved->Parent(), second);
}

// A window that is already the child is dropped and taken again, and stays hidden.
TEST_F(WinChildrenTest, TheCurrentChildIsTakenAgainHidden) {
  TreeProbe* container = AddChild(*host);
  TreeProbe* only = AddChild(*container);
  const ZcPtr<ZcWin> hold(only);

  container->SetOnlyChild(hold);

  EXPECT_EQ(Children(*container), std::vector<ZcWin*>{only});
  EXPECT_EQ(only->Parent(), container);
  EXPECT_FALSE(only->Shown().Value());
}

TEST_F(WinChildrenTest, ACycleIsRefusedAndTheTreeKept) {
  TreeProbe* outer = AddChild(*host);
  TreeProbe* inner = AddChild(*outer);
  TreeProbe* leaf = AddChild(*inner);
  struct Case {
    const char* name;
    ZcWin* window;
  };
  for (const Case& c : {Case{"itself", inner}, Case{"its parent", outer}, Case{"the root", host.Get()}}) {
    SCOPED_TRACE(c.name);
    ZcDebugReportCapture reports;
    inner->SetOnlyChild(ZcPtr<ZcWin>(c.window));
    EXPECT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(Children(*inner), std::vector<ZcWin*>{leaf});
    EXPECT_EQ(Children(*outer), std::vector<ZcWin*>{inner});
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_TRUE(leaf->Shown().Value());
  }
}

// A child's hide that drops a sibling from the same list does not upset the walk.
TEST_F(WinChildrenTest, RemovalSurvivesAHandlerChangingTheList) {
  TreeProbe* container = AddChild(*host);
  TreeProbe* a = AddChild(*container, &log, "a");
  AddChild(*container, &log, "b");
  AddChild(*container, &log, "c");
  a->onHide = [container] {
    std::vector<ZcPtr<ZcWin>>& list = container->ChildWindows().List();
    if (!list.empty()) list.erase(list.begin());
  };

  container->RemoveAllChildren();

  EXPECT_TRUE(container->ChildWindows().List().empty());
  EXPECT_EQ(log, (std::vector<std::string>{"a hidden", "b ended", "a ended", "c hidden", "c ended"}));
}

// A child that leaves the list while it is created: the list held its last
// reference, and the next child moves into its place.
TEST_F(WinChildrenTest, CreationSurvivesAChildLeavingTheList) {
  TreeProbe* container = AddChild(*host, &log, "box");
  container->Size().Value() = ZcPoint(100, 100);
  container->Create(false);
  TreeProbe* leaving = AddChild(*container, &log, "a");
  TreeProbe* b = AddChild(*container);
  TreeProbe* c = AddChild(*container);
  leaving->onCreate = [container, leaving] {
    leaving->onCreate = nullptr;
    container->RemoveChild(leaving);
  };

  container->CreateChildren();

  EXPECT_EQ(Children(*container), (std::vector<ZcWin*>{b, c}));
  EXPECT_NE(b->NativeWindow(), nullptr);
  EXPECT_NE(c->NativeWindow(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a hidden", "a ended"}));
}

TEST(WinChildrenUnregTest, ThreeLevelsBelowLeaveTheEventTable) {
  const ZcID code = ZcFourCC("TRun");
  ZcEventQue* table = ZcEventQue::Get();
  // A chain five windows long, the root at level 0, and a second child at level 1.
  auto root = ZcPtr<ZcWin>::Adopt(new ZcWin());
  std::vector<ZcWin*> chain{root.Get()};
  for (int level = 1; level <= 4; ++level) chain.push_back(AddChild(*chain.back()));
  ZcWin* sibling = AddChild(*root);
  for (ZcWin* window : chain) {
    window->ShowEvent().SetValue(code);
    table->AddRecipient(code, window, 5);
  }
  sibling->ShowEvent().SetValue(code);
  table->AddRecipient(code, sibling, 5);

  root->DisconnectDescendants();

  std::vector<ZcEventRecipient*> left;
  for (const ZcEventQue::Subscription& entry : table->SubscriptionsOf(code)) left.push_back(entry.recipient);
  EXPECT_EQ(left, (std::vector<ZcEventRecipient*>{chain[0], chain[4]}));
  table->RemoveRecipient(code, chain[0]);
  table->RemoveRecipient(code, chain[4]);
}

}  // namespace
