#pragma once
// Fixture of the control tests: native windows under a host standing for the
// main window, a skin map of solid-colour skins whose colour a pixel probe
// of the screen tells apart, and a log of what arrives on the codes, with
// the sender and the virtual time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/RenderTestSupport.h"
#include "tests/ui/WinHostTest.h"
#include "ui/ZcWindowClasses.h"

// One send that is no query.
struct SendSeen {
  std::string code;
  std::string value;
  const ZcEventRecipient* sender;
  uint64_t at;
};

class SendLog : public ZcEventRecipient {
 public:
  SendLog(const std::vector<ZcID>& codes, ZhDriver& driver) : m_Driver(driver) {
    for (ZcID code : codes) ZcEventQue::Get()->AddRecipient(code, this, 0);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    if (query) return ZcPtr<ZcEventData>();
    std::string value = "-";
    if (auto* flag = ZcEventCast<ZcBoolEventData>(payload)) {
      value = flag->value ? "true" : "false";
      if (!flag->isFinal) value += "(passing)";
    }
    seen.push_back({CodeText(code), value, sender, m_Driver.Now()});
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> Values() const {
    std::vector<std::string> values;
    for (const SendSeen& send : seen) values.push_back(send.code + "=" + send.value);
    return values;
  }

  std::vector<SendSeen> seen;

 private:
  ZhDriver& m_Driver;
};

class ControlTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    host = HostOnFrame(frame, ZcPoint(800, 600));
  }
  void TearDown() override {
    ReleaseHost(host);
    RenderTest::TearDown();
  }

  // Skins of one colour each, a window's size big.
  void AddSolidSkins(const std::vector<std::pair<std::string, ZcRgba32Pixel>>& skins) {
    for (const auto& skin : skins) AddSkin(skin.first, SolidPicture(8, 8, skin.second));
  }

  // A control read from its layout block (and so connected), put under the
  // host and given its native window.
  template <typename W>
  W* Place(const std::string& layout) {
    auto* control = new W();
    const ZcPtr<ZcWin> held = ZcPtr<ZcWin>::Adopt(control);
    ReadBody(*control, layout);
    Adopt(*host, held);
    control->Create(false);
    driver.RunUntilIdle();
    return control;
  }

  // Mouse input in a window's client coordinates, each handled before the
  // next is given, as a user's hand would.
  void Move(HWND window, int x, int y) { Settle([&] { driver.MouseMove(window, x, y); }); }
  void Press(HWND window, int x, int y) { Settle([&] { driver.MouseDown(window, x, y); }); }
  void Release(HWND window, int x, int y) { Settle([&] { driver.MouseUp(window, x, y); }); }
  void Click(HWND window, int x, int y) {
    Press(window, x, y);
    Release(window, x, y);
  }
  template <typename F>
  void Settle(F input) {
    input();
    driver.RunUntilIdle();
  }

  // The colour on the screen at a point of the window.
  COLORREF Shown(const ZcWin& window, int x = 3, int y = 3) { return driver.PixelAt(window.NativeWindow(), x, y); }

  ZcPtr<ZcWin> host;
};

inline COLORREF Colour(const ZcRgba32Pixel& pixel) { return RGB(pixel.red, pixel.green, pixel.blue); }
