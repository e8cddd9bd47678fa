// What the extended controls do with their Event code, class by class: the
// kinds of answer each takes when it connects, the kinds of notification it
// follows afterwards, that none of them answers a question on it, and what
// the user's actions on it raise.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/extra/ExtendedControlTestSupport.h"

namespace {

// Answers questions on the code with one kind of payload, after every
// other recipient.
class KindAnswerer : public ZcEventRecipient {
 public:
  // Subscribes at once, so a control read while this object lives can get its answer as it
  // connects.
  KindAnswerer(ZcID code, EventMaker maker) : m_Code(code), m_Maker(std::move(maker)) {
    ZcEventQue::Get()->AddRecipient(code, this, 50);
  }
  // The queue was given a bare pointer, so the object must come off the same code before it goes;
  // a later send would otherwise call into a destroyed object. Copying is ruled out because a copy
  // would never have been subscribed.
  ~KindAnswerer() override { ZcEventQue::Get()->RemoveRecipient(m_Code, this); }
  KindAnswerer(const KindAnswerer&) = delete;
  KindAnswerer& operator=(const KindAnswerer&) = delete;
  // Makes a new payload for each question and hands its ownership to the returned pointer.
  // Ordinary sends get an empty one.
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    return query ? ZcPtr<ZcEventData>::Adopt(m_Maker()) : ZcPtr<ZcEventData>();
  }

 private:
  ZcID m_Code;
  EventMaker m_Maker;
};

// One class under test. The two sets hold kind names from EventKinds(), and the state function
// turns the control's value into text, so a kind counts as taken when that text differs from an
// undisturbed window's.
struct ControlRow {
  const char* className;
  const char* keywords;
  std::set<std::string> takenAtConnection;
  std::set<std::string> followed;
  std::function<std::string(ZcWin&)> state;
};

// Tries each payload kind on each class in two ways: as the answer to a window that is just
// connecting, and as a send to a second window already connected. ZcFullScreen shows why the two
// are kept apart: it takes text on connecting and follows nothing later.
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
         // An untouched swatch has red 0 and alpha 1, and the sample payload has 0.2 and 0.8, so
         // both channels move when it is taken.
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
      // The baseline, read with nobody to answer. Its own block releases it before the other
      // windows join the code.
      const ZcPtr<ZcWin> window = Read(row.className, row.keywords);
      ASSERT_TRUE(window);
      plain = row.state(*window);
    }
    for (const auto& [kind, maker] : EventKinds()) {
      SCOPED_TRACE(kind);
      ZcPtr<ZcWin> window;
      {
        // Lives only while the window is read, so it affects the connection alone, and the
        // question sent below can be answered by nobody but the window.
        KindAnswerer answerer(Code("CEev"), maker);
        window = Read(row.className, row.keywords);
      }
      ASSERT_TRUE(window);
      // Comparing the two booleans checks both directions: a listed kind must change the state, an
      // unlisted one must not. For ZcListBox the int 2 moves the selection, while the text "B" has
      // to leave it alone.
      EXPECT_EQ(row.state(*window) != plain, row.takenAtConnection.count(kind) == 1) << row.state(*window);
      // Answered by nobody else, a question gets nothing from the window.
      EXPECT_EQ(ZcEventQue::Get()->Send(Code("CEev"), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr);
      // Released before the next Read, because the assignment alone would keep the old window on
      // the code until the new one had connected.
      window.Reset();

      window = Read(row.className, row.keywords);
      // This window connected without an answer, so a change in its state can only come from this
      // send.
      ZcEventQue::Get()->Send(Code("CEev"), nullptr, ZcPtr<ZcEventData>::Adopt(maker()));
      EXPECT_EQ(row.state(*window) != plain, row.followed.count(kind) == 1) << row.state(*window);
      window.Reset();
    }
  }
}

// Each row makes one window, performs one action and compares the whole ordered list of raises, so
// a surplus raise fails as surely as a missing one.
TEST_F(ExtendedControlActionsTest, EachUserActionRaisesItsKindOfValueAndTheWindowNeverHearsItsOwnRaise) {
  using Act = std::function<void(ZcWin&)>;
  const Act click = [this](ZcWin& w) { Click(w.NativeWindow(), 5, 5); };
  // (80,60) lies outside the controls this is used on, which are at most 40 by 20. The radio
  // button then raises nothing, while the swatch still sends its colour.
  const Act releasedOutside = [this](ZcWin& w) {
    Press(w.NativeWindow(), 5, 5);
    Release(w.NativeWindow(), 80, 60);
  };
  // Also used on the two-handle slider, so ZcTriSlider has to be a ZcSlider, or the reference cast
  // would throw. The press moves the value by one, 40 to 41 or 50 to 51, raised first as passing
  // and then as final.
  const Act pressBesideKnob = [this](ZcWin& w) {
    const int x = RightOfKnob(As<ZcSlider>(w));
    Press(w.NativeWindow(), x, 10);
    ReleaseInPlace(w.NativeWindow(), x, 10);
  };
  // Two pixels in from the knob's left edge: the value stays 40 and only the final raise comes.
  const Act pressOnKnob = [this](ZcWin& w) {
    const int x = KnobLeft(As<ZcSlider>(w)) + 2;
    Press(w.NativeWindow(), x, 10);
    ReleaseInPlace(w.NativeWindow(), x, 10);
  };
  // With Radio(CEr1) the button raises that code as a number in place of true.
  const std::string radioCode = std::to_string(static_cast<int32_t>(Code("CEr1")));
  const char* const kSlider = "UI(Slid) Size(220,20) Value(40)";
  // Track from 22, a value v at 22 + v; the knob over 50.
  const char* const kTwoHandles = "UI(Slid) Size(130,20) Range(100) LeftEvent(CElf) Value(50) LeftVal(20) RightVal(80)";
  // The window comes from a function, so it is created only when its row's turn comes and no two
  // rows share the code CEev.
  struct ActionRow {
    const char* name;
    std::function<ZcWin*()> make;
    Act act;
    std::vector<std::string> raised;
  };
  // Some values need working out. The left handle at 45 belongs to x = 22 + 45 = 67; dragged to
  // 100, which would be 78, it stops at Value, 50, raised as passing on CElf and as final on CEev.
  // The knob dragged to 0 stops likewise at LeftVal, 20. The swatch's 0.5 and 0.25 come back as
  // 127/255 = 0.498039 and 63/255 = 0.247059, whole 255ths rounded down.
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
      // A key sends the selection it moved to, once.
      {"list, Down", Making<ZcListBox>("Size(120,100) ItemList(a,b,c) Selection(1)"),
       [this](ZcWin& w) { Key(w, VK_DOWN); }, {"CEev=int 2"}},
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
         // None of these four inputs may raise anything on CEev or CElf, the two codes the log
         // listens to.
         Click(w.NativeWindow(), 100, 100);
         Settle([&] { driver.Click(w.NativeWindow(), 50, 60, ZuMouseButton::Right); });
         Key(w, VK_RETURN);
         Key(w, VK_ESCAPE);
       },
       {}},
  };
  for (const ActionRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The host's child list keeps the window, so this pointer is good only until the list is
    // cleared at the end of the row.
    ZcWin* window = row.make();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->NativeWindow(), nullptr);
    // Made after the window, so that nothing raised during its creation is logged.
    RaiseLog log({Code("CEev"), Code("CElf")});
    row.act(*window);
    EXPECT_EQ(log.raised, row.raised);
    for (const ZcEventRecipient* sender : log.senders) EXPECT_EQ(sender, window);
    // It never hears its own raise, yet (all but the full-screen window)
    // hears a value that another sends on the code.
    auto& arrivals = dynamic_cast<RaisedCodeArrivals&>(*window);
    // Arrivals are counted on entry to HandleEvent, so 0 means the window's own raises were not
    // delivered to it at all, rather than delivered and ignored.
    EXPECT_EQ(arrivals.count, 0);
    // Sent only after the log has been compared, because the log records this value too.
    ZcEventQue::Get()->Send(Code("CEev"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(0)));
    EXPECT_EQ(arrivals.count, dynamic_cast<ZcFullScreen*>(window) ? 0 : 1);
    // Takes the window off the code before the next row, whose raises it would otherwise hear.
    host->ChildWindows().List().clear();
    // Moves the driver's clock on, so that the next row's press does not follow this one closely
    // enough to count as a double click.
    driver.Advance(1000);
  }
}

}  // namespace
