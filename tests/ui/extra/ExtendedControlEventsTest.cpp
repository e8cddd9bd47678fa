// What the extended controls take on their Event code, class by class: the
// kinds of answer each takes when it connects, the kinds of notification it
// follows afterwards, and that none of them answers a question on it.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/ControlTestSupport.h"
#include "ui/extra/controls/ZcColorSwatch.h"
#include "ui/extra/controls/ZcComboBox.h"
#include "ui/extra/controls/ZcIntBox.h"
#include "ui/extra/controls/ZcListBox.h"
#include "ui/extra/controls/ZcRadioButton.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/extra/controls/ZcTriSlider.h"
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

class ExtendedControlEventsTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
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
       [](ZcWin& w) { return w.Text().Value().Std(); }},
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

}  // namespace
