// The list box window on the layer's real list box: what clicks, keys and
// Enter send, the selection and items other components set, questions, a
// shared code, a hidden parent, and the class registered once.

#include "ui/extra/controls/ZcListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/ui/UiDriver.h"
#include "tests/ui/WinHostTest.h"
#include "tests/ui/extra/ListControlTestSupport.h"

namespace {

class ZcListBoxTest : public WinHostTest {
 protected:
  void SetUp() override {
    WinHostTest::SetUp();
    ZcListBox::RegisterClass(true);
    // Each test has a window layer of its own, without the native class.
    ForgetListBoxClassRegistration();
  }

  // "ZcListBox { <keywords> }" read and connected as the layout reader does
  // it, then made as a child of `parent`.
  ZcListBox* AddList(const std::string& keywords, ZcWin* parent = nullptr) {
    std::string text =
        "ZSTT Contents(Test) Version(1.0)\r\nZcListBox { Pos(10,10) Size(120,100) " + keywords + " }\r\nEND\r\n";
    ZcMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()), false);
    ZcCodecZst codec;
    ZcPtr<ZcStreamable> result;
    EXPECT_TRUE(codec.Read(stream, result, NoStreamingInfo, nullptr)) << keywords;
    ZcPtr<ZcListBox> box(dynamic_cast<ZcListBox*>(result.Get()));
    if (!box) return nullptr;
    ZcWin& under = parent ? *parent : *host;
    box->Parent() = &under;
    under.ChildWindows().List().push_back(ZcPtr<ZcWin>(box.Get()));
    box->Create(true);
    return box.Get();
  }

  static std::vector<std::string> NativeItems(HWND list) {
    std::vector<std::string> items;
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
};

TEST_F(ZcListBoxTest, AClickSendsOnlyANewSelectionAndEveryKeySendsTheSelectionShown) {
  ZcListBox* box = AddList("ItemList(Blowfish,Twofish,Serpent) Selection(1) Event(LBsl) EnterEvent(LBen)");
  ASSERT_NE(box, nullptr);
  HWND list = box->NativeWindow();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(NativeItems(list), (std::vector<std::string>{"Blowfish", "Twofish", "Serpent"}));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  UiEventTap tap({Code("LBsl"), Code("LBen")});
  ClickListItem(driver, list, 1);
  EXPECT_TRUE(tap.Sends().empty());
  ClickListItem(driver, list, 2);
  EXPECT_EQ(tap.Sends(), std::vector<std::string>{"LBsl=2"});
  EXPECT_EQ(box->Selection().Value(), 2);

  // A key sends the selection the list shows once it has handled the key:
  // one it moved, as it moved it, and one it left, at the key's release.
  // Enter then sends EnterEvent.
  tap.Clear();
  driver.Press(VK_UP);
  driver.Press(VK_RETURN);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"LBsl=1", "LBsl=1", "LBen=-"}));
  EXPECT_EQ(box->Selection().Value(), 1);
}

// The list's own procedure hears the pointer, not the window's dispatch:
// its help comes after a rest there, and goes once the pointer leaves the
// program's windows.
TEST_F(ZcListBoxTest, TheHelpComesAfterARestAndGoesWithThePointer) {
  ZcListBox* box = AddList("ItemList(a,b) PopupHelp(\"Pick one\")");
  ASSERT_NE(box, nullptr);
  UiEventTap tap({Code("PUtx"), Code("PUsh")}, true);
  driver.MouseMove(box->NativeWindow(), 20, 5);
  driver.Advance(650);
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"PUtx=Pick one", "PUsh=true"}));
  tap.Clear();
  driver.MouseLeave();
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"PUtx=", "PUsh=false"}));
  EXPECT_EQ(ZcWin::HoveredWindow(), nullptr);
}

TEST_F(ZcListBoxTest, AClickOnAnEmptyListSendsNoSelection) {
  ZcListBox* box = AddList("Event(LBem)");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Selection().Value(), 0);
  UiEventTap tap({Code("LBem")});
  ClickListItem(driver, box->NativeWindow(), 0);
  EXPECT_EQ(tap.Sends(), std::vector<std::string>{"LBem=-1"});
  EXPECT_EQ(box->Selection().Value(), -1);
}

TEST_F(ZcListBoxTest, OtherComponentsSetTheSelectionAndTheItemsButGetNoAnswers) {
  ZcListBox* box = AddList("ItemList(a,b) Event(LBev) SetList(LBsl)");
  ASSERT_NE(box, nullptr);
  HWND list = box->NativeWindow();
  ZcEventQue* table = ZcEventQue::Get();
  ZcStringList three;
  for (const char* item : {"x", "y", "z"}) three.Append(ZcString(item));
  table->Send(Code("LBev"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(2)));
  table->Send(Code("LBsl"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcStringListEventData(three)));
  EXPECT_EQ(NativeItems(list), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  // Other payloads and questions change nothing and get nothing.
  table->Send(Code("LBev"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(ZcString("1"))));
  EXPECT_EQ(table->Send(Code("LBev"), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr);
  EXPECT_EQ(table->Send(Code("LBsl"), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr);
  EXPECT_EQ(box->Selection().Value(), 2);
  EXPECT_EQ(NativeItems(list).size(), 3u);
  // A selection past the items is kept as it came, while the list shows
  // none: the pointer over it and a paint move nothing.
  UiEventTap tap({Code("LBev")});
  table->Send(Code("LBev"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(7)));
  driver.MouseMove(list, 20, 5);
  InvalidateRect(list, nullptr, FALSE);
  driver.RunUntilIdle();
  EXPECT_EQ(box->Selection().Value(), 7);
  EXPECT_EQ(tap.Sends(), std::vector<std::string>{"LBev=7"});
}

TEST_F(ZcListBoxTest, ACodeThatIsBothEventAndSetListIsTheEvent) {
  ZcListBox* box = AddList("ItemList(a,b,c) Event(LBsm) SetList(LBsm)");
  ASSERT_NE(box, nullptr);
  ZcStringList one;
  one.Append(ZcString("q"));
  ZcEventQue::Get()->Send(Code("LBsm"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcStringListEventData(one)));
  EXPECT_EQ(NativeItems(box->NativeWindow()).size(), 3u);
  ZcEventQue::Get()->Send(Code("LBsm"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(1)));
  EXPECT_EQ(box->Selection().Value(), 1);
}

TEST_F(ZcListBoxTest, UnderAHiddenParentTheListWaitsAndTheClassIsRegisteredOnce) {
  ZcWin* hidden = AddWindow(*host);
  hidden->Shown().SetValue(false);
  hidden->Create(false);
  ZcListBox* box = AddList("ItemList(a) Selection(0)", hidden);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->NativeWindow(), nullptr);
  EXPECT_TRUE(ListBoxClassRegistrationAttempted());
  // Registration is not tried again: the class stays as registered.
  UnregisterClassA("listClassOrvik", nullptr);
  ZcListBox* unregistered = AddList("ItemList(c)");
  EXPECT_EQ(unregistered->NativeWindow(), nullptr);
  ASSERT_TRUE(RegisterListBoxClass(nullptr));
  hidden->SetShown(true);
  box->Create(false);
  ASSERT_NE(box->NativeWindow(), nullptr);
  char name[32] = {};
  GetClassNameA(box->NativeWindow(), name, sizeof name);
  EXPECT_STREQ(name, "listClassOrvik");
}

}  // namespace
