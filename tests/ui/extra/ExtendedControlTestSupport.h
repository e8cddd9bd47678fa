#pragma once
// Fixture of the tests of the extended controls' Event code: every class
// registered and its native classes made, each control made under the host
// on the code CEev, one payload of each kind, and a log of what a control
// raises as "CODE=<kind> <value>".

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/extra/ListControlTestSupport.h"
#include "tests/ui/extra/SliderTestSupport.h"
#include "ui/ZcWindowClasses.h"
#include "ui/extra/controls/ZcColorSwatch.h"
#include "ui/extra/controls/ZcComboBox.h"
#include "ui/extra/controls/ZcIntBox.h"
#include "ui/extra/controls/ZcListBox.h"
#include "ui/extra/controls/ZcRadioButton.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/extra/controls/ZcTriSlider.h"
#include "ui/extra/view/ZcFullScreen.h"

using EventMaker = std::function<ZcEventData*()>;

// One payload of each kind, each off every class's default value.
inline const std::vector<std::pair<std::string, EventMaker>>& EventKinds() {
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
  static ZcPtr<ZcWin> Read(const char* className, const char* keywords) {
    ZcPtr<ZcWin> window = ZcPtr<ZcWin>::Adopt(dynamic_cast<ZcWin*>(CreateObjectByClassName(ZcString(className))));
    if (window) ReadBody(*window, std::string("{ Event(CEev) ") + keywords + " }");
    return window;
  }
};

// A raised payload as "<kind> <value>", " passing" added when its final flag
// is clear.
inline std::string RaisedText(const ZcPtr<ZcEventData>& payload) {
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
