// What the extended controls do with their Event code, class by class: the
// kinds of answer each takes when it connects, the kinds of notification it
// follows afterwards, that none of them answers a question on it, and what
// the user's actions on it raise.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/extra/ListControlTestSupport.h"
#include "tests/ui/extra/SliderTestSupport.h"
#include "ui/extra/controls/ZcColorSwatch.h"
#include "ui/extra/controls/ZcComboBox.h"
#include "ui/extra/controls/ZcIntBox.h"
#include "ui/extra/controls/ZcListBox.h"
#include "ui/extra/controls/ZcRadioButton.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/extra/controls/ZcTriSlider.h"
#include "ui/ZcWindowClasses.h"
#include "ui/extra/view/ZcFullScreen.h"

namespace {

using EventMaker = std::function<ZcEventData*()>;

// One payload of each kind, each off every class's default value.
const std::vector<std::pair<std::string, EventMaker>>& EventKinds() {
  static const std::vector<std::pair<std::string, EventMaker>> kinds = {
      {"bool", [] { return new ZcBoolEventData(true); }},
      {"int", [] { return new ZcInt32EventData(2); }},
      {"float", [] { return new ZcFloatEventData(3.0); }},
      {"text", [] { return new ZcStringEventData(ZcString("B")); }},
      {"rgba", [] { return new ZcRgbaEventData(ZcRgbaFloats(0.2f, 0.4f, 0.6f, 0.8f)); }},
      {"id", [] { return new ZcIDEventData(ZcFourCC("Cid1")); }},
  };
  return kinds;
}

// Answers questions on the code with one kind of payload, after every
// other recipient.
class KindAnswerer : public ZcEventRecipient {
 public:
  KindAnswerer(ZcID code, EventMaker maker) : m_Code(code), m_Maker(std::move(maker)) {
    ZcEventQue::Get()->AddRecipient(code, this, 50);
  }
  ~KindAnswerer() override { ZcEventQue::Get()->RemoveRecipient(m_Code, this); }
  KindAnswerer(const KindAnswerer&) = delete;
  KindAnswerer& operator=(const KindAnswerer&) = delete;
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    return query ? ZcPtr<ZcEventData>::Adopt(m_Maker()) : ZcPtr<ZcEventData>();
  }

 private:
  ZcID m_Code;
  EventMaker m_Maker;
};

struct ControlRow {
  const char* className;
  const char* keywords;
  std::set<std::string> takenAtConnection;
  std::set<std::string> followed;
  std::function<std::string(ZcWin&)> state;
};

template <typename W>
W& As(ZcWin& window) {
  return dynamic_cast<W&>(window);
}

// The sliders' rows use the slider skin.
class ExtendedControlEventsTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    for (auto hook : {&ZcRadioButton::RegisterClass, &ZcIntBox::RegisterClass, &ZcComboBox::RegisterClass,
                      &ZcListBox::RegisterClass, &ZcSlider::RegisterClass, &ZcTriSlider::RegisterClass,
                      &ZcColorSwatch::RegisterClass, &ZcFullScreen::RegisterClass})
      hook(true);
  }

  // The window of the class read from its keywords, Event(CEev) first.
  static ZcPtr<ZcWin> Read(const ControlRow& row) {
    ZcPtr<ZcWin> window =
        ZcPtr<ZcWin>::Adopt(dynamic_cast<ZcWin*>(CreateObjectByClassName(ZcString(row.className))));
    if (window) ReadBody(*window, std::string("{ Event(CEev) ") + row.keywords + " }");
    return window;
  }
};

TEST_F(ExtendedControlEventsTest, EachClassTakesOnlyItsKindsOfValueOnEventAndAnswersNoQuestion) {
  const std::vector<ControlRow> rows = {
      {"ZcRadioButton", "Size(20,20)", {"bool"}, {"bool"},
       [](ZcWin& w) { return std::to_string(As<ZcRadioButton>(w).Value().Value()); }},
      {"ZcIntBox", "Size(60,20)", {"int", "float"}, {"int", "float"},
       [](ZcWin& w) { return std::to_string(As<ZcIntBox>(w).IntVal().Value()); }},
      {"ZcComboBox", "ItemList(a,b,c)", {"int", "text"}, {"int", "text"},
       [](ZcWin& w) { return std::to_string(As<ZcComboBox>(w).Selection().Value()); }},
      {"ZcListBox", "ItemList(a,b,c)", {"int"}, {"int"},
       [](ZcWin& w) { return std::to_string(As<ZcListBox>(w).Selection().Value()); }},
      {"ZcSlider", "Size(220,20)", {"int", "float"}, {"int", "float"},
       [](ZcWin& w) { return std::to_string(As<ZcSlider>(w).Value().Value()); }},
      {"ZcTriSlider", "Size(220,20)", {"int", "float"}, {"int", "float"},
       [](ZcWin& w) { return std::to_string(As<ZcTriSlider>(w).Value().Value()); }},
      {"ZcColorSwatch", "Size(40,20)", {"rgba"}, {"rgba"},
       [](ZcWin& w) {
         const ZcRgbaFloats c = As<ZcColorSwatch>(w).Rgba().Value();
         return std::to_string(c.red) + "," + std::to_string(c.alpha);
       }},
      {"ZcFullScreen", "Size(300,200)", {"text"}, {},
       [](ZcWin& w) { return w.Text().Value().StdCopy(); }},
  };
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.className);
    std::string plain;
    {
      const ZcPtr<ZcWin> window = Read(row);
      ASSERT_TRUE(window);
      plain = row.state(*window);
    }
    for (const auto& [kind, maker] : EventKinds()) {
      SCOPED_TRACE(kind);
      ZcPtr<ZcWin> window;
      {
        KindAnswerer answerer(Code("CEev"), maker);
        window = Read(row);
      }
      ASSERT_TRUE(window);
      EXPECT_EQ(row.state(*window) != plain, row.takenAtConnection.count(kind) == 1) << row.state(*window);
      // Answered by nobody else, a question gets nothing from the window.
      EXPECT_EQ(ZcEventQue::Get()->Send(Code("CEev"), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr);
      window.Reset();

      window = Read(row);
      ZcEventQue::Get()->Send(Code("CEev"), nullptr, ZcPtr<ZcEventData>::Adopt(maker()));
      EXPECT_EQ(row.state(*window) != plain, row.followed.count(kind) == 1) << row.state(*window);
      window.Reset();
    }
  }
}

// A raised payload as "<kind> <value>", " passing" added when its final flag
// is clear.
std::string RaisedText(const ZcPtr<ZcEventData>& payload) {
  std::string text;
  if (!payload) {
    text = "none";
  } else if (const auto* colour = ZcEventCast<ZcRgbaEventData>(payload)) {
    char channels[96];
    std::snprintf(channels, sizeof channels, "rgba %g,%g,%g,%g", colour->colour.red, colour->colour.green,
                  colour->colour.blue, colour->colour.alpha);
    text = channels;
  } else {
    for (const auto& [kind, maker] : EventKinds()) {
      const ZcPtr<ZcEventData> sample = ZcPtr<ZcEventData>::Adopt(maker());
      if (payload->GetClassName() == sample->GetClassName()) text = kind + " " + PayloadText(payload);
    }
    if (text.empty()) text = payload->GetClassName().Std();
  }
  return payload && !payload->isFinal ? text + " passing" : text;
}

// Every send on its codes that is no query, as "CODE=<raised>", with its
// sender; subscribed first, so it sees each payload as it was raised.
class RaiseLog : public ZcEventRecipient {
 public:
  explicit RaiseLog(const std::vector<ZcID>& codes) : m_Codes(codes) {
    for (ZcID code : m_Codes) ZcEventQue::Get()->AddRecipient(code, this, 0);
  }
  ~RaiseLog() override {
    for (ZcID code : m_Codes) ZcEventQue::Get()->RemoveRecipient(code, this);
  }
  RaiseLog(const RaiseLog&) = delete;
  RaiseLog& operator=(const RaiseLog&) = delete;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    if (query) return ZcPtr<ZcEventData>();
    raised.push_back(CodeChars(code) + "=" + RaisedText(payload));
    senders.push_back(sender);
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> raised;
  std::vector<const ZcEventRecipient*> senders;

 private:
  std::vector<ZcID> m_Codes;
};

// How many values (no questions) reached a window on the codes it raises,
// CEev and CElf: during a user action none comes from anybody else.
struct RaisedCodeArrivals {
  int count = 0;
};

template <typename W>
class CountingArrivals : public W, public RaisedCodeArrivals {
 public:
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    if (!query && (code == Code("CEev") || code == Code("CElf"))) ++count;
    return W::HandleEvent(code, sender, payload, query);
  }
};

class ExtendedControlActionsTest : public ExtendedControlEventsTest {
 protected:
  void SetUp() override {
    ExtendedControlEventsTest::SetUp();
    UnregisterClassA(kTextBoxClassName, nullptr);
    ASSERT_TRUE(RegisterTextBoxClass(nullptr));
    UnregisterClassA("comboClassOrvik", nullptr);
    ASSERT_TRUE(RegisterComboBoxClass(nullptr));
    ForgetListBoxClassRegistration();
    UnregisterClassA(kFullScreenClassName, nullptr);
    ASSERT_TRUE(RegisterFullScreenClass(nullptr));
  }
  void TearDown() override {
    host->ChildWindows().List().clear();
    UnregisterClassA(ComboBoxClassName(), nullptr);
    ExtendedControlEventsTest::TearDown();
  }

  // A window of class W on the code CEev, made under the host; a slider's
  // knob stands over its Value (the skin alone puts it elsewhere).
  template <typename W>
  std::function<ZcWin*()> Making(const std::string& keywords) {
    return [this, keywords]() -> ZcWin* {
      ZcWin* window = Place<CountingArrivals<W>>("{ Event(CEev) Pos(10,10) " + keywords + " }");
      if (auto* slider = dynamic_cast<ZcSlider*>(window)) slider->PlaceKnob(false);
      return window;
    };
  }

  void Type(ZcWin& window, const char* text) {
    SetFocus(window.NativeWindow());
    SendMessageA(window.NativeWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    driver.Type(text);
    driver.RunUntilIdle();
  }
  void Key(ZcWin& window, UINT key) {
    SetFocus(window.NativeWindow());
    driver.Press(key);
    driver.RunUntilIdle();
  }
  void Drag(ZcWin& window, int from, int to) {
    Press(window.NativeWindow(), from, 10);
    Move(window.NativeWindow(), to, 10);
    ReleaseInPlace(window.NativeWindow(), to, 10);
  }
};

TEST_F(ExtendedControlActionsTest, EachUserActionRaisesItsKindOfValueAndTheWindowNeverHearsItsOwnRaise) {
  using Act = std::function<void(ZcWin&)>;
  const Act click = [this](ZcWin& w) { Click(w.NativeWindow(), 5, 5); };
  const Act releasedOutside = [this](ZcWin& w) {
    Press(w.NativeWindow(), 5, 5);
    Release(w.NativeWindow(), 80, 60);
  };
  const Act pressBesideKnob = [this](ZcWin& w) {
    const int x = RightOfKnob(As<ZcSlider>(w));
    Press(w.NativeWindow(), x, 10);
    ReleaseInPlace(w.NativeWindow(), x, 10);
  };
  const Act pressOnKnob = [this](ZcWin& w) {
    const int x = KnobLeft(As<ZcSlider>(w)) + 2;
    Press(w.NativeWindow(), x, 10);
    ReleaseInPlace(w.NativeWindow(), x, 10);
  };
  const std::string radioCode = std::to_string(static_cast<int32_t>(Code("CEr1")));
  const char* const kSlider = "UI(Slid) Size(220,20) Value(40)";
  // Track from 22, a value v at 22 + v; the knob over 50.
  const char* const kTwoHandles = "UI(Slid) Size(130,20) Range(100) LeftEvent(CElf) Value(50) LeftVal(20) RightVal(80)";
  struct ActionRow {
    const char* name;
    std::function<ZcWin*()> make;
    Act act;
    std::vector<std::string> raised;
  };
  const std::vector<ActionRow> rows = {
      {"radio, a click", Making<ZcRadioButton>("Size(40,16)"), click, {"CEev=bool true"}},
      {"radio with Radio, a click", Making<ZcRadioButton>("Size(40,16) Radio(CEr1)"), click,
       {"CEev=int " + radioCode}},
      {"radio, released outside", Making<ZcRadioButton>("Size(40,16)"), releasedOutside, {}},
      {"integer box, a typed digit", Making<ZcIntBox>("Size(60,20)"), [this](ZcWin& w) { Type(w, "7"); },
       {"CEev=int 7"}},
      {"integer box, Tab", Making<ZcIntBox>("Size(60,20) IntVal(3)"), [this](ZcWin& w) { Key(w, VK_TAB); }, {}},
      {"integer box, its Inc code", Making<ZcIntBox>("Size(60,20) Inc(CEin) IntVal(3)"),
       [](ZcWin&) { ZcEventQue::Get()->Send(Code("CEin"), nullptr, ZcPtr<ZcEventData>()); }, {"CEev=int 4"}},
      {"combo, another item picked", Making<ZcComboBox>("Size(160,120) ItemList(a,b,c)"),
       [this](ZcWin& w) { PickComboItem(driver, w.NativeWindow(), 2); }, {"CEev=int 2"}},
      {"combo, the same item picked", Making<ZcComboBox>("Size(160,120) ItemList(a,b,c) Selection(2)"),
       [this](ZcWin& w) { PickComboItem(driver, w.NativeWindow(), 2); }, {}},
      {"combo, Up on its face", Making<ZcComboBox>("Size(160,120) ItemList(a,b,c) Selection(1)"),
       [this](ZcWin& w) { Key(w, VK_UP); }, {"CEev=int 0"}},
      {"list, another item clicked", Making<ZcListBox>("Size(120,100) ItemList(a,b,c)"),
       [this](ZcWin& w) { ClickListItem(driver, w.NativeWindow(), 2); }, {"CEev=int 2"}},
      {"list, the same item clicked", Making<ZcListBox>("Size(120,100) ItemList(a,b,c) Selection(1)"),
       [this](ZcWin& w) { ClickListItem(driver, w.NativeWindow(), 1); }, {}},
      // A key sends the selection stored before it.
      {"list, Down", Making<ZcListBox>("Size(120,100) ItemList(a,b,c) Selection(1)"),
       [this](ZcWin& w) { Key(w, VK_DOWN); }, {"CEev=int 1"}},
      {"slider, a press beside the knob", Making<ZcSlider>(kSlider), pressBesideKnob,
       {"CEev=float 41 passing", "CEev=float 41"}},
      {"slider, the knob dragged", Making<ZcSlider>(kSlider),
       [this](ZcWin& w) { Drag(w, KnobLeft(As<ZcSlider>(w)), 22 + 95); },
       {"CEev=float 50 passing", "CEev=float 50"}},
      {"slider, the knob pressed", Making<ZcSlider>(kSlider), pressOnKnob, {"CEev=float 40"}},
      {"two handles, a press beside the knob", Making<ZcTriSlider>(kTwoHandles), pressBesideKnob,
       {"CEev=float 51 passing", "CEev=float 51"}},
      {"two handles, the knob dragged", Making<ZcTriSlider>(kTwoHandles), [this](ZcWin& w) { Drag(w, 72, 0); },
       {"CEev=float 20 passing", "CEev=float 20"}},
      {"two handles, the left handle dragged",
       Making<ZcTriSlider>("UI(Slid) Size(130,20) Range(100) LeftEvent(CElf) Value(50) LeftVal(45) RightVal(80)"),
       [this](ZcWin& w) { Drag(w, 60, 100); }, {"CElf=float 50 passing", "CEev=float 50"}},
      {"swatch, a click", Making<ZcColorSwatch>("Size(40,20) Rgba(0.5,0.25,1,1)"), click,
       {"CEev=rgba 0.498039,0.247059,1,1"}},
      {"swatch, released outside", Making<ZcColorSwatch>("Size(40,20)"), releasedOutside,
       {"CEev=rgba 0,0,0,1"}},
      {"full screen, clicks and keys", Making<ZcFullScreen>("Size(300,200)"),
       [this](ZcWin& w) {
         Click(w.NativeWindow(), 100, 100);
         Settle([&] { driver.Click(w.NativeWindow(), 50, 60, ZuMouseButton::Right); });
         Key(w, VK_RETURN);
         Key(w, VK_ESCAPE);
       },
       {}},
  };
  for (const ActionRow& row : rows) {
    SCOPED_TRACE(row.name);
    ZcWin* window = row.make();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->NativeWindow(), nullptr);
    RaiseLog log({Code("CEev"), Code("CElf")});
    row.act(*window);
    EXPECT_EQ(log.raised, row.raised);
    for (const ZcEventRecipient* sender : log.senders) EXPECT_EQ(sender, window);
    // It never hears its own raise, yet (all but the full-screen window)
    // hears a value that another sends on the code.
    auto& arrivals = dynamic_cast<RaisedCodeArrivals&>(*window);
    EXPECT_EQ(arrivals.count, 0);
    ZcEventQue::Get()->Send(Code("CEev"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(0)));
    EXPECT_EQ(arrivals.count, dynamic_cast<ZcFullScreen*>(window) ? 0 : 1);
    host->ChildWindows().List().clear();
    driver.Advance(1000);
  }
}

}  // namespace
