/*
 * Checks how a menu item turns an activation into an event and keeps its state and its entry's
 * check mark in step with its event code. Items are built in code or read from layout text, then
 * driven directly, through the event queue or by a main window's command. A listener on the code
 * records each announcement as text, which the tests compare with the state and the mark. The
 * tests that need an item to hear the queue call DoPostRead on it first.
 */
#include "ui/ZcMenuItem.h"

#include <gtest/gtest.h>

#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

class MenuItemTest : public UiTest {};

// A null event leaves the item without a code. DoPostRead is not run here, so a test that wants
// the item subscribed runs it itself.
ZcPtr<ZcMenuItem> MakeItem(int32_t item, const char* event, bool toggle, bool radio, bool state) {
  ZcPtr<ZcMenuItem> menuItem = ZcMake<ZcMenuItem>();
  menuItem->SetItem(item);
  if (event) menuItem->SetEventCode(Code(event), false);
  menuItem->SetToggle(toggle);
  menuItem->SetRadio(radio);
  menuItem->SetState(state);
  return menuItem;
}

TEST_F(MenuItemTest, ActivationByKind) {
  struct Case {
    const char* what;
    bool toggle;
    bool radio;
    bool state;
    std::vector<std::string> sent;  // two activations
    bool finalState;
  };
  // Turning on is recorded as "pair" and turning off as "false"; a kind that is no toggle sends
  // "-" and keeps its state. A toggle starting on thus gives "false", then "pair", and ends on.
  const Case cases[] = {
      {"plain", false, false, false, {"UTzz=-", "UTzz=-"}, false},
      {"radio without toggle acts as plain", false, true, false, {"UTzz=-", "UTzz=-"}, false},
      {"toggle flips", true, false, false, {"UTzz=pair", "UTzz=false"}, false},
      {"toggle starting on", true, false, true, {"UTzz=false", "UTzz=pair"}, true},
      {"radio stays on", true, true, true, {"UTzz=pair", "UTzz=pair"}, true},
  };
  for (const Case& c : cases) {
    Listener listener({"UTzz"});
    ZcPtr<ZcMenuItem> item = MakeItem(32041, "UTzz", c.toggle, c.radio, c.state);
    item->Activate();
    item->Activate();
    EXPECT_EQ(listener.received, c.sent) << c.what;
    EXPECT_EQ(item->State(), c.finalState) << c.what;
    if (c.toggle) {
      EXPECT_EQ(Checked(32041), c.finalState) << c.what;
    }
  }
}

// With no code there is nobody to ask, so the state stays unknown after DoPostRead, yet an
// activation still flips and checks the entry.
TEST_F(MenuItemTest, AToggleWithoutAnEventAsksNothingAndSubscribesToNothing) {
  ZcPtr<ZcMenuItem> item = MakeItem(32042, nullptr, true, false, false);
  item->DoPostRead();
  EXPECT_FALSE(item->StateKnown());
  item->Activate();
  EXPECT_TRUE(item->State());
  EXPECT_TRUE(Checked(32042));
}

TEST_F(MenuItemTest, TheItemNeverAnswersAQueryAndIgnoresOtherPayloads) {
  ZcPtr<ZcMenuItem> item = MakeItem(32041, "UTzz", true, false, true);
  item->DoPostRead();
  Listener asker({});
  // If items answered queries, one item could take another's answer for that of the value's owner.
  EXPECT_FALSE(ZcEventQue::Get()->Send(Code("UTzz"), &asker, ZcPtr<ZcEventData>(), true));
  ZcEventQue::Get()->Send(Code("UTzz"), &asker, ZcPtr<ZcEventData>::Adopt(new ZcStringEventData("x")), false);
  EXPECT_TRUE(item->State());
}

TEST_F(MenuItemTest, TwoItemsOnOneCodeStayInStep) {
  ZcPtr<ZcMenuItem> first = MakeItem(32041, "UTzz", true, false, false);
  ZcPtr<ZcMenuItem> second = MakeItem(32042, "UTzz", true, false, false);
  first->DoPostRead();
  second->DoPostRead();
  // Only the first item is activated; the second changes through the announcement alone.
  first->Activate();
  EXPECT_TRUE(second->State());
  EXPECT_TRUE(Checked(32041));
  EXPECT_TRUE(Checked(32042));
}

}  // namespace

namespace {

class MenuItemLayoutTest : public UiTest {};

TEST_F(MenuItemLayoutTest, AnItemIsWrittenBackWithOnlyItsNonDefaultFields) {
  ZcPtr<ZcMenuItem> item = ZcMake<ZcMenuItem>();
  ReadBodyFrom(*item, "{ Item(0xE141) Event(PGcl) }");
  const std::string written = WrittenBody(*item);
  const size_t event = written.find("Event(PGcl)");
  // The number is read as hexadecimal 0xE141 and written in decimal, 57665, after the event
  // although it was read before it.
  const size_t number = written.find("Item(57665)");
  ASSERT_NE(event, std::string::npos) << written;
  ASSERT_NE(number, std::string::npos) << written;
  EXPECT_LT(event, number) << written;
  for (const char* absent : {"Enabled", "Toggle", "Radio", "State", "Obj"}) {
    EXPECT_EQ(written.find(absent), std::string::npos) << absent << " in " << written;
  }
}

TEST_F(MenuItemLayoutTest, AToggleCommandThroughTheMainWindowChecksAndAnnounces) {
  Listener owner({"UTaw"});
  ZcPtr<ZcMainWindow> main = ZcMake<ZcMainWindow>();
  ReadBodyFrom(*main, "{ MenuItems { ZcMenuItem { Item(32042) Event(UTaw) Toggle(true) } } }");
  // Drops whatever reading the layout delivered, so that only the two commands are compared.
  owner.received.clear();
  main->DoMenuCommand(32042);
  EXPECT_TRUE(Checked(32042));
  main->DoMenuCommand(32042);
  EXPECT_FALSE(Checked(32042));
  EXPECT_EQ(owner.received, (std::vector<std::string>{"UTaw=pair", "UTaw=false"}));
}

}  // namespace
