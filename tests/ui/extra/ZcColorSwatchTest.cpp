// The colour swatch on a test skin: its own copy of the icon picture, the
// colours it follows, what a click sends, and channels out of range.

#include "ui/extra/controls/ZcColorSwatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/ZcValueEventData.h"
#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/SkinPictureSupport.h"
#include "ui/skin/ZcUIMap.h"

namespace {

// Places swatches on a small skin built in SetUp and checks them through the pixels of their icon
// image, the value they hold and the colours they send. The skin's composite has to be in the map
// before a swatch is placed, since the layout block refers to it as UI(SWat). ColourLog listens on
// an event code for as long as it lives and keeps each colour with its sender, while
// CountingSwatch shows whether an event led to a repaint.
const ZcRgba32Pixel kSwatchFrame = Pixel(90, 90, 90, 255);
const ZcRgba32Pixel kSwatchIcon = Pixel(255, 255, 255, 255);

// Takes every colour sent on its code.
class ColourLog : public ZcEventRecipient {
 public:
  explicit ColourLog(ZcID code) : m_Code(code) { ZcEventQue::Get()->AddRecipient(code, this, 0); }
  ~ColourLog() override { ZcEventQue::Get()->RemoveRecipient(m_Code, this); }
  // A copy would never have been added to the queue, yet its destructor would still try to remove
  // it.
  ColourLog(const ColourLog&) = delete;
  ColourLog& operator=(const ColourLog&) = delete;
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override {
    // Gives no answer to a query, so the log cannot supply a swatch with a starting colour.
    if (query) return ZcPtr<ZcEventData>();
    if (const auto* colour = ZcEventCast<ZcRgbaEventData>(payload)) {
      seen.push_back(colour->colour);
      senders.push_back(sender);
    }
    return ZcPtr<ZcEventData>();
  }
  std::vector<ZcRgbaFloats> seen;
  std::vector<const ZcEventRecipient*> senders;

 private:
  ZcID m_Code;
};

// Counts its renders.
class CountingSwatch : public ZcColorSwatch {
 public:
  void Render(bool all) override {
    ++renders;
    ZcColorSwatch::Render(all);
  }
  int renders = 0;
};

class ColorSwatchTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ZcColorSwatch::RegisterClass(true);
    AddSkin("SWfr", SolidPicture(10, 10, kSwatchFrame));
    AddSkin("SWic", SolidPicture(8, 8, kSwatchIcon));
    ZcPtr<ZcUiComposite> swatch = ZcMake<ZcUiComposite>();
    swatch->ID = SkinId("SWat");
    swatch->Ctr = SkinId("SWfr");
    swatch->Icon = SkinId("SWic");
    // With an icon four pixels smaller than the window each way, this offset leaves two pixels of
    // frame on every side: a 40 by 20 swatch has a 36 by 16 icon.
    swatch->IconPos.Value() = ZcPoint(2, 2);
    ZcUIMap::Installed()->Composites.List().push_back(swatch);
  }

  template <typename S = ZcColorSwatch>
  S* Swatch(const std::string& keywords, int y = 0) {
    // The offset moves a second swatch clear of the first: 30 puts it at y 40, and the first ends
    // at y 30.
    return Place<S>("{ UI(SWat) Pos(10," + std::to_string(10 + y) + ") Size(40,20) " + keywords + " }");
  }

  static ZcPtr<ZcImage> IconOf(ZcColorSwatch& swatch) { return swatch.Tiles().iconMember.ElementImage; }
  static ZcPtr<ZcImage> SkinIcon() { return ZcUIMap::Installed()->FindElement(SkinId("SWic"))->image; }
};

TEST_F(ColorSwatchTest, EachSwatchPaintsItsOwnCopyOfTheIconSizedToTheWindowLessFour) {
  auto* first = Swatch("Rgba(1,0,0,1)");
  auto* second = Swatch("Rgba(0,0,1,1)", 30);
  const ZcPtr<ZcImage> a = IconOf(*first);
  const ZcPtr<ZcImage> b = IconOf(*second);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  // Were the picture shared, painting the second swatch blue would turn the first one blue as
  // well.
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_NE(a.Get(), SkinIcon().Get());
  EXPECT_EQ(a->GetDescription().Std(), "SwatchCenter");
  EXPECT_EQ(a->GetSizePoint(), ZcPoint(36, 16));
  EXPECT_TRUE(SamePixel(a->GetPixelRgba32(20, 10), Pixel(255, 0, 0, 255)));
  EXPECT_TRUE(SamePixel(b->GetPixelRgba32(0, 0), Pixel(0, 0, 255, 255)));
  // The skin's own picture keeps its pixels and size.
  EXPECT_EQ(SkinIcon()->GetSizePoint(), ZcPoint(8, 8));
  EXPECT_TRUE(SamePixel(SkinIcon()->GetPixelRgba32(3, 3), kSwatchIcon));
  // Shown on the screen inside the frame, and the copy is kept across renders.
  EXPECT_EQ(Shown(*first, 20, 10), Colour(Pixel(255, 0, 0, 255)));
  first->UpdateSwatchImage(true);
  EXPECT_EQ(IconOf(*first).Get(), a.Get());
}

TEST_F(ColorSwatchTest, ItTakesTheAnswerFollowsColoursBeyondTheToleranceAndNeverAnswers) {
  struct Owner : ZcEventRecipient {
    ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
      return query ? ZcPtr<ZcEventData>::Adopt(new ZcRgbaEventData(ZcRgbaFloats(0.25f, 0.5f, 0.75f, 1.0f)))
                   : ZcPtr<ZcEventData>();
    }
  } owner;
  // The owner is in the queue while the swatch is placed, because that is when the swatch asks for
  // its colour. It is removed right after, so that the query at the end of the test could only be
  // answered by the swatch itself.
  ZcEventQue::Get()->AddRecipient(Code("SWev"), &owner, 50);
  auto* swatch = Swatch<CountingSwatch>("Event(SWev)");
  ZcEventQue::Get()->RemoveRecipient(Code("SWev"), &owner);
  EXPECT_FLOAT_EQ(swatch->Rgba().Value().green, 0.5f);

  struct Case {
    const char* name;
    // Created with the table and adopted by the Send below, so each payload can be sent only once.
    ZcEventData* payload;
    bool repaints;
    float alpha;
  };
  // The cases run in order on one swatch. In the first, green and alpha are each off by 0.000005,
  // which is under the tolerance, so the old alpha of 1 stays. The second replaces the colour, and
  // the last therefore expects alpha to be still 0.99.
  const Case cases[] = {
      {"within 0.00001", new ZcRgbaEventData(ZcRgbaFloats(0.25f, 0.500005f, 0.75f, 0.999995f)), false, 1.0f},
      {"beyond it in alpha", new ZcRgbaEventData(ZcRgbaFloats(0.3f, 0.5f, 0.75f, 0.99f)), true, 0.99f},
      {"not a colour", new ZcFloatEventData(0.1), false, 0.99f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = swatch->renders;
    ZcEventQue::Get()->Send(Code("SWev"), nullptr, ZcPtr<ZcEventData>::Adopt(c.payload));
    EXPECT_EQ(swatch->renders > before, c.repaints);
    EXPECT_FLOAT_EQ(swatch->Rgba().Value().alpha, c.alpha);
  }
  // All four channels were replaced.
  EXPECT_FLOAT_EQ(swatch->Rgba().Value().red, 0.3f);
  EXPECT_EQ(ZcEventQue::Get()->Send(Code("SWev"), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr);
}

TEST_F(ColorSwatchTest, AClickSnapsEachChannelDownToAStepOf1Over255AndSendsIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    ZcRgbaFloats colour;
    ZcRgbaFloats sent;
  };
  // Half red is 0.5 * 255 = 127.5, which snaps down to 127. Values outside 0 to 1 are brought to
  // the nearer end, and a channel that is not a number becomes 0.
  const Case cases[] = {
      {"half red", ZcRgbaFloats(0.5f, 0.0f, 1.0f, 1.0f), ZcRgbaFloats(127 / 255.0f, 0.0f, 1.0f, 1.0f)},
      {"above 1 and below 0", ZcRgbaFloats(1.2f, -0.5f, 0.0f, 1.0f), ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f)},
      {"not a number", ZcRgbaFloats(nan, 0.0f, 0.0f, 1.0f), ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* swatch = Swatch("Event(SWck)");
    // Written straight into the field, which allows values such as NaN without going through the
    // layout text.
    swatch->Rgba().Value() = c.colour;
    ColourLog log(Code("SWck"));
    // Pressed inside, released outside: still a click.
    Press(swatch->NativeWindow(), 5, 5);
    Release(swatch->NativeWindow(), 80, 60);
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.senders[0], swatch);
    for (auto channel : {&ZcRgbaFloats::red, &ZcRgbaFloats::green, &ZcRgbaFloats::blue, &ZcRgbaFloats::alpha}) {
      EXPECT_NEAR(log.seen[0].*channel, c.sent.*channel, 1e-6);
      // The swatch keeps the snapped colour itself and does not merely send it.
      EXPECT_NEAR(swatch->Rgba().Value().*channel, c.sent.*channel, 1e-6);
    }
    // Removes this case's swatch, since the next one is placed at the same position and uses the
    // same code.
    host->ChildWindows().List().clear();
    driver.Advance(1000);
  }

  // No code: nothing asked or sent, but the click still snaps the colour.
  auto* silent = Swatch("Rgba(0.5,0.5,0.5,1)");
  Click(silent->NativeWindow(), 5, 5);
  EXPECT_NEAR(silent->Rgba().Value().red, 127 / 255.0f, 1e-6);
  // A release with no press on the swatch is no click.
  silent->Rgba().Value() = ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f);
  Release(silent->NativeWindow(), 5, 5);
  // Still exactly 0.5; a click would have made it 127/255, about 0.498.
  EXPECT_FLOAT_EQ(silent->Rgba().Value().red, 0.5f);
}

TEST_F(ColorSwatchTest, ACloneKeepsTheColourAndTheClassIsRegistered) {
  auto* swatch = Swatch("Rgba(0.1,0.2,0.3,0.4) Event(SWcl)");
  // Clone returns a reference that the pointer takes over, and the copy must have both the colour
  // and the event code.
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(swatch->Clone());
  auto* twin = dynamic_cast<ZcColorSwatch*>(copy.Get());
  ASSERT_NE(twin, nullptr);
  EXPECT_FLOAT_EQ(twin->Rgba().Value().blue, 0.3f);
  EXPECT_EQ(twin->Event().Value(), Code("SWcl"));
  const ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcColorSwatch")));
  auto* fresh = dynamic_cast<ZcColorSwatch*>(made.Get());
  ASSERT_NE(fresh, nullptr);
  // A swatch made by class name has no layout block, so these are the defaults: full alpha and no
  // red.
  EXPECT_FLOAT_EQ(fresh->Rgba().Value().alpha, 1.0f);
  EXPECT_FLOAT_EQ(fresh->Rgba().Value().red, 0.0f);
}

}  // namespace
