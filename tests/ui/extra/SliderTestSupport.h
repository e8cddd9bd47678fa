#pragma once
// Fixture of the slider tests: a solid-colour 'Slid' skin (a track picture
// as its centre part, a knob picture as its icon, the knob at (60, 0) as
// the product's skin has it), sliders read from their layout blocks and a
// log of the values they send with their final flags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "tests/ui/ControlTestSupport.h"
#include "platform/backend/DisplayInput.h"
#include "tests/ui/SkinPictureSupport.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/skin/ZcUIMap.h"

// The zoom slider of the image view, as its layout block gives it.
inline const std::string kZoomSliderBlock =
    "UI(Slid) Transparent(y) Pos(-8,50) Size(198,20) Text(\"Zoom\") TextInset(38,0) Justify(L) Rin(9) Value(0) "
    "VMax(100) Event(IMzo) PopupHelp(\"Magnify Image\")";

constexpr int32_t kKnobWidth = 16;
constexpr int32_t kTrackPictureWidth = 100;

// One value a slider sent.
struct ValueSeen {
  double value;
  bool final;
  const ZcEventRecipient* sender;
};

class ValueLog : public ZcEventRecipient {
 public:
  explicit ValueLog(ZcID code) { ZcEventQue::Get()->AddRecipient(code, this, 0); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) return ZcPtr<ZcEventData>();
    if (const auto* real = ZcEventCast<ZcFloatEventData>(payload)) seen.push_back({real->value, real->isFinal, sender});
    return ZcPtr<ZcEventData>();
  }
  std::vector<ValueSeen> seen;
};

// A slider that counts its renders.
class CountingSlider : public ZcSlider {
 public:
  void Render(bool all) override {
    ++renders;
    ZcSlider::Render(all);
  }
  int renders = 0;
};

class SliderTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    AddSkin("Strk", SolidPicture(kTrackPictureWidth, 6, Pixel(40, 40, 40, 255)));
    AddSkin("Knob", SolidPicture(kKnobWidth, 20, Pixel(200, 200, 200, 255)));
    ZcPtr<ZcUiComposite> slid = ZcMake<ZcUiComposite>();
    slid->ID = SkinId("Slid");
    slid->Ctr = SkinId("Strk");
    slid->Icon = SkinId("Knob");
    slid->IconPos.Value() = ZcPoint(60, 0);
    ZcUIMap::Installed()->Composites.List().push_back(slid);
  }
  void TearDown() override {
    ReleaseCapture();
    ControlTest::TearDown();
  }

  // A release where the pointer already is: no move comes before it.
  void ReleaseInPlace(HWND window, int x, int y) {
    POINT at{x, y};
    ClientToScreen(window, &at);
    Settle([&] { ZuInputMouseButton(ZuMouseButton::Left, false, at); });
  }

  template <typename S = ZcSlider>
  S* Slider(const std::string& keywords) {
    return Place<S>("{ " + keywords + " }");
  }
  // The value sent on the code as the setting's owner would.
  static void Tell(const char* code, ZcEventData* payload) {
    ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>::Adopt(payload), false);
  }
  static int32_t KnobLeft(ZcSlider& slider) { return slider.Tiles().IconPos.Value().x; }
  static int32_t TrackLeft(ZcSlider& slider) {
    return slider.Size().Value().x - slider.Range().Value() - slider.Rin().Value();
  }
  // Points just outside the knob's press zone, left and right.
  static int32_t LeftOfKnob(ZcSlider& slider) { return KnobLeft(slider) - kKnobWidth * 3 / 4 - 1; }
  static int32_t RightOfKnob(ZcSlider& slider) { return KnobLeft(slider) + kKnobWidth * 3 / 4 + 1; }
};
