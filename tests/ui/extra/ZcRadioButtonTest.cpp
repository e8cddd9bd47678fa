// The radio button: shared-code and own-code groups, the release inside and
// outside, what it hears on Event and on Others, the connection's answers,
// the written form of Others, and its clone.

#include "ui/extra/controls/ZcRadioButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcValueEventData.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/UiDriver.h"

namespace {

// A radio button that counts its renders.
class CountingRadio : public ZcRadioButton {
 public:
  // The count is read straight after a send, with no idle run in between, so only a repaint made
  // within the send itself shows up in it.
  void Render(bool all) override {
    ++renders;
    ZcRadioButton::Render(all);
  }
  int renders = 0;
};

// Owns a group's value: answers questions on its code with what it was
// given and takes every value sent on it.
class RadioOwner : public ZcEventRecipient {
 public:
  // Joins the queue at once, so an owner made before its buttons is there to answer the question
  // they ask when they connect.
  RadioOwner(ZcID code, std::function<ZcPtr<ZcEventData>()> answer) : m_Code(code), m_Answer(std::move(answer)) {
    ZcEventQue::Get()->AddRecipient(code, this, 50);
  }
  // The queue was given a bare pointer to this object, so it has to leave the queue before its
  // memory goes. m_Code is kept for this call.
  ~RadioOwner() override { ZcEventQue::Get()->RemoveRecipient(m_Code, this); }
  // A copy would never have joined the queue, yet its destructor would ask for a removal.
  RadioOwner(const RadioOwner&) = delete;
  RadioOwner& operator=(const RadioOwner&) = delete;

  // A question is answered and not logged; a value is logged as text and gets a null pointer back.
  // So `taken` holds sent values only, in the order they came.
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    // Calling an empty std::function throws, so an owner made without an answer replies null.
    if (query) return m_Answer ? m_Answer() : ZcPtr<ZcEventData>();
    taken.push_back(PayloadText(payload));
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> taken;

 private:
  ZcID m_Code;
  std::function<ZcPtr<ZcEventData>()> m_Answer;
};

// A code as signed decimal text, the form in which the tap and the owner's log show an integer
// payload.
std::string RadioNumber(const char* code) { return std::to_string(static_cast<int32_t>(Code(code))); }

class RadioButtonTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ZcRadioButton::RegisterClass(true);
  }

  // The window is 16 high and the tests place buttons 20 apart: y 0 covers 10 to 26 and y 20
  // starts at 30, so a click meets one button only.
  template <typename R = ZcRadioButton>
  R* Radio(const std::string& keywords, int y = 0) {
    return Place<R>("{ Pos(10," + std::to_string(10 + y) + ") Size(40,16) " + keywords + " }");
  }

  void ClickOn(ZcWin& button) { Click(button.NativeWindow(), 5, 5); }
};

// The members differ only in Radio: each compares the value on the shared code with its own and
// selects or deselects itself.
TEST_F(RadioButtonTest, ASharedCodeGroupSelectsTheMemberWhoseRadioIsTheGroupsValue) {
  // Has to exist before the buttons: its answer, RBaa, is what selects the first one when it
  // connects, without a click or a Value keyword.
  RadioOwner owner(Code("RGsh"), [] { return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(Code("RBaa"))); });
  auto* a = Radio("Event(RGsh) Radio(RBaa)", 0);
  auto* b = Radio("Event(RGsh) Radio(RBbb) Des(y)", 20);
  auto* c = Radio("Event(RGsh) Radio(RBcc)", 40);
  EXPECT_TRUE(a->Value().Value());
  EXPECT_FALSE(b->Value().Value());
  EXPECT_FALSE(c->Value().Value());

  UiEventTap tap({Code("RGsh")});
  ClickOn(*b);
  // One send is enough for the whole group. The first button hears RBbb, which is not its Radio,
  // and goes off; nothing is sent on its behalf.
  EXPECT_EQ(tap.Sends(), std::vector<std::string>{"RGsh=" + RadioNumber("RBbb")});
  EXPECT_EQ(owner.taken, std::vector<std::string>{RadioNumber("RBbb")});
  EXPECT_FALSE(a->Value().Value());
  EXPECT_TRUE(b->Value().Value());
  EXPECT_FALSE(c->Value().Value());

  // With Des a second click deselects the button and sends 0; without, a
  // click on a selected button sends its value again.
  tap.Clear();
  // Without the pause the next click would count as the second press of a double click.
  driver.Advance(1000);
  ClickOn(*b);
  EXPECT_FALSE(b->Value().Value());
  driver.Advance(1000);
  ClickOn(*c);
  driver.Advance(1000);
  ClickOn(*c);
  EXPECT_TRUE(c->Value().Value());
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"RGsh=0", "RGsh=" + RadioNumber("RBcc"),
                                                   "RGsh=" + RadioNumber("RBcc")}));
}

// Here each member has a code of its own and lists those of the rest in Others, so the click has
// to send one value for each member.
TEST_F(RadioButtonTest, AnOwnCodeGroupSendsTrueOnItsCodeAndFalseOnTheOthers) {
  auto* a = Radio("Event(ROaa) Others(ROb_,ROc_) PrefID(\"RadioA\") Value(y)", 0);
  auto* b = Radio("Event(ROb_) Others(ROaa,ROc_) PrefID(\"RadioB\")", 20);
  auto* c = Radio("Event(ROc_) Others(ROaa,ROb_)", 40);
  UiEventTap tap({Code("ROaa"), Code("ROb_"), Code("ROc_")});
  ClickOn(*b);
  // The button's own code goes first, then the Others in the order they are written. ROaa and ROc_
  // are also codes the clicked button listens to, but false heard on Others leaves a button as it
  // is, so it stays selected.
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"ROb_=true", "ROaa=false", "ROc_=false"}));
  EXPECT_FALSE(a->Value().Value());
  EXPECT_TRUE(b->Value().Value());
  EXPECT_FALSE(c->Value().Value());
  // Only the clicked member writes its preference.
  auto* bPref = dynamic_cast<ZcBoolPref*>(GetPrefList()->FindPref(ZcString("RadioB")));
  ASSERT_NE(bPref, nullptr);
  EXPECT_TRUE(bPref->Value());
  EXPECT_TRUE(bPref->IsChanged());
  // The first button went from true to false by what it heard, and that alone creates no
  // preference.
  EXPECT_EQ(GetPrefList()->FindPref(ZcString("RadioA")), nullptr);
  // A button alone (no Others, no Radio) sends its value as a check box does.
  auto* alone = Radio("Event(ROal) Des(y)", 60);
  UiEventTap lone({Code("ROal")});
  ClickOn(*alone);
  driver.Advance(1000);
  ClickOn(*alone);
  // Without a Radio the payload is a bool rather than a code, and Des lets the second click turn
  // the button off.
  EXPECT_EQ(lone.Sends(), (std::vector<std::string>{"ROal=true", "ROal=false"}));
}

// The press already shows the button as selected, but sends and stores nothing; the release
// decides whether that stands or is taken back.
TEST_F(RadioButtonTest, OnlyAReleaseInsideAfterAPressOnTheButtonCommits) {
  struct Case {
    const char* name;
    int x, y;
    bool commits;
  };
  // The far edges count as inside: in a window of 40 by 16, x 40 and y 16 still commit although
  // the last pixels are 39 and 15, while y 17 does not.
  const Case cases[] = {
      {"at the width", 40, 5, true},
      {"at the height", 5, 16, true},
      {"left of the window", -5, 5, false},
      {"below the window", 5, 17, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = Radio("Event(RRin) PrefID(\"RadioIn\")");
    UiEventTap tap({Code("RRin")});
    const HWND window = button->NativeWindow();
    Press(window, 5, 5);
    EXPECT_TRUE(button->Value().Value());
    EXPECT_TRUE(tap.Sends().empty());
    Release(window, c.x, c.y);
    // A release outside puts the value back to false, what it was before the press.
    EXPECT_EQ(button->Value().Value(), c.commits);
    EXPECT_EQ(tap.Sends().size(), c.commits ? 1u : 0u);
    EXPECT_EQ(GetPrefList()->FindPref(ZcString("RadioIn")) != nullptr, c.commits);
    host->ChildWindows().List().clear();
    // A fresh list for each row: RadioIn stored by a row that commits would otherwise still be
    // found in a later row that must not store it.
    GetPrefList() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
    driver.Advance(1000);
  }
  // A release with no press on the button does nothing.
  auto* button = Radio("Event(RRin)");
  UiEventTap tap({Code("RRin")});
  Release(button->NativeWindow(), 5, 5);
  EXPECT_FALSE(button->Value().Value());
  EXPECT_TRUE(tap.Sends().empty());
}

TEST_F(RadioButtonTest, WhatItHearsOnOthersAndOnEvent) {
  auto* button = Radio<CountingRadio>("Event(RHev) Others(RHo1,RHo2) Radio(RHme) Value(y)");
  struct Case {
    const char* name;
    const char* code;
    // Makes a new payload on each call; the send adopts the bare pointer, so nothing else may
    // delete it.
    std::function<ZcEventData*()> payload;
    bool value;
    bool repaints;
  };
  // The rows build on each other, each starting from the value the row before left, so their order
  // matters. True on Others repaints even a button that is already off, while its Radio heard a
  // second time does not. An ID on Event and a float on Others are ignored: the value stays and
  // nothing is painted.
  const Case cases[] = {
      {"false on Others", "RHo1", [] { return new ZcBoolEventData(false); }, true, false},
      {"true on Others", "RHo1", [] { return new ZcBoolEventData(true); }, false, true},
      {"true on Others, already off", "RHo2", [] { return new ZcBoolEventData(true); }, false, true},
      {"its Radio on Others", "RHo2", [] { return new ZcInt32EventData(static_cast<int32_t>(Code("RHme"))); },
       true, true},
      {"the same again on Others", "RHo2",
       [] { return new ZcInt32EventData(static_cast<int32_t>(Code("RHme"))); }, true, false},
      {"another value on Event", "RHev", [] { return new ZcInt32EventData(7); }, false, true},
      {"its Radio as an ID on Event", "RHev", [] { return new ZcIDEventData(Code("RHme")); }, false, false},
      {"true on Event", "RHev", [] { return new ZcBoolEventData(true); }, true, true},
      {"a float on Others", "RHo1", [] { return new ZcFloatEventData(1.0f); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = button->renders;
    ZcEventQue::Get()->Send(Code(c.code), nullptr, ZcPtr<ZcEventData>::Adopt(c.payload()));
    EXPECT_EQ(button->Value().Value(), c.value);
    EXPECT_EQ(button->renders > before, c.repaints);
  }
  for (const char* code : {"RHev", "RHo1", "RHo2"})
    EXPECT_EQ(ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr) << code;

  // An Others code that is also Event follows the Others rule.
  auto* both = Radio("Event(RHbo) Others(RHbo) Value(y)", 20);
  // On Event alone true would leave the button selected, so ending at false shows which of the two
  // rules was applied.
  ZcEventQue::Get()->Send(Code("RHbo"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)));
  EXPECT_FALSE(both->Value().Value());
}

TEST_F(RadioButtonTest, TheConnectionsAnswerSelectsByTheRadioCode) {
  struct Case {
    const char* name;
    const char* radio;
    std::function<ZcPtr<ZcEventData>()> answer;
    bool selected;
  };
  // An integer or an ID has to equal Radio. A bool is compared with whether Radio is other than 0,
  // so true selects with RCme and false selects with Radio 0. No answer leaves the button off.
  const Case cases[] = {
      {"its code as an integer", "RCme", [] { return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(Code("RCme"))); },
       true},
      {"another integer", "RCme", [] { return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(3)); }, false},
      {"its code as an ID", "RCme", [] { return ZcPtr<ZcEventData>::Adopt(new ZcIDEventData(Code("RCme"))); }, true},
      {"true, Radio not 0", "RCme", [] { return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)); }, true},
      {"false, Radio 0", "0", [] { return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false)); }, true},
      {"no answer", "RCme", [] { return ZcPtr<ZcEventData>(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made before the button, which asks while it is being placed, and gone at the end of the row,
    // so the next row's answer is the only one on RCev.
    RadioOwner owner(Code("RCev"), c.answer);
    auto* button = Radio(std::string("Event(RCev) Radio(") + c.radio + ")");
    EXPECT_EQ(button->Value().Value(), c.selected);
    host->ChildWindows().List().clear();
  }
}

TEST_F(RadioButtonTest, OthersIsWrittenFifteenCodesToTheFirstLineAndReadInEveryForm) {
  ZcRadioButton button;
  EXPECT_EQ(button.Radio().Value(), kNoRadio);
  EXPECT_EQ(BodyText(button).find("Radio("), std::string::npos);
  // Gives Oaxx to Opxx: the 15th code is Ooxx and the 16th Opxx, the pair on either side of the
  // line break checked below.
  for (int i = 0; i < 16; ++i) {
    const std::string code = "O" + std::string(1, static_cast<char>('a' + i)) + "xx";
    button.Others().Value().push_back(Code(code.c_str()));
  }
  const std::string written = BodyText(button);
  const size_t at = written.find("Others(");
  ASSERT_NE(at, std::string::npos) << written;
  // From the keyword to its closing bracket, both included, so that line breaks elsewhere in the
  // body do not count.
  const std::string others = written.substr(at, written.find(')', at) - at + 1);
  // The 16th code starts a line of its own.
  ASSERT_NE(others.find('\n'), std::string::npos) << others;
  EXPECT_NE(others.find("Opxx"), std::string::npos);
  EXPECT_LT(others.find("Ooxx"), others.find('\n'));
  EXPECT_GT(others.find("Opxx"), others.find('\n'));
  EXPECT_FALSE(button.Others().IsInline());
  // Leaves Oaxx to Ogxx, few enough to be written inline again.
  button.Others().Value().resize(7);
  EXPECT_TRUE(button.Others().IsInline());

  // Read back: the list, '#' for none, quoted commas.
  struct Case {
    const char* text;
    size_t count;
  };
  // '#' empties the list even though a code follows it. The quotes keep the comma of 'a,bc' inside
  // one code, which makes two codes and not three.
  for (const Case& c : {Case{"Oaxx,Obxx", 2}, Case{"#Oaxx", 0}, Case{"'a,bc',Oaxx", 2}}) {
    auto* read = Radio(std::string("Others(") + c.text + ")");
    EXPECT_EQ(read->Others().Value().size(), c.count) << c.text;
    host->ChildWindows().List().clear();
  }
}

TEST_F(RadioButtonTest, ACloneKeepsItsGroupAndSubscribesNothing) {
  auto* button = Radio("Event(RKev) Others(RKo1) Radio(RKme) Des(y) Value(y)");
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(button->Clone());
  auto* twin = dynamic_cast<ZcRadioButton*>(copy.Get());
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->ClassName().Std(), "ZcRadioButton");
  EXPECT_EQ(twin->Others().Value(), std::vector<ZcID>{Code("RKo1")});
  EXPECT_EQ(twin->Radio().Value(), Code("RKme"));
  EXPECT_TRUE(twin->Des().Value());
  EXPECT_TRUE(twin->Value().Value());
  // True on an Others code deselects whoever listens there: the original goes off, and the clone
  // keeps its value because it never joined the queue.
  ZcEventQue::Get()->Send(Code("RKo1"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)));
  EXPECT_TRUE(twin->Value().Value());
  EXPECT_FALSE(button->Value().Value());
  // Works because SetUp registered the class; the object comes back as a bare pointer, which is
  // adopted here so that it is freed.
  const ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcRadioButton")));
  EXPECT_NE(dynamic_cast<ZcRadioButton*>(made.Get()), nullptr);
}

}  // namespace
