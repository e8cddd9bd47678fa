// The position gauge: its drawing (panel, frame, scale, ticks, labels and
// marker), the maximum that hides labels and marker, its one event code and
// its layout keywords.

#include "ui/controls/ZcPositionGauge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "tests/ui/SkinTestSupport.h"
#include "tests/ui/WinHostTest.h"

namespace {

// What the gauge hands the image's text drawing.
struct DrawnText {
  std::string text;
  double x, y;
  int red;
  float height;
  bool operator==(const DrawnText& other) const {
    return text == other.text && x == other.x && y == other.y && red == other.red && height == other.height;
  }
};
// RecordText is installed as a plain function and has no object to write to, so the record is a
// shared static that SetUp empties before each test.
std::vector<DrawnText>& Drawn() {
  static std::vector<DrawnText> drawn;
  return drawn;
}
// Stands in for the real text drawing and draws nothing, so the pixel checks see no letters. Since
// every label must be an opaque grey, the red channel alone is kept as its shade.
void RecordText(ZcImage& /*image*/, const ZcString& text, const ZcDPoint2d& position, const ZcString& face,
                const ZcRgba32Pixel& colour, float height, double angle) {
  EXPECT_EQ(face.Std(), "Arial");
  EXPECT_EQ(angle, 0.0);
  EXPECT_EQ(colour.alpha, 255);
  EXPECT_TRUE(colour.red == colour.green && colour.green == colour.blue);
  Drawn().push_back(DrawnText{text.StdCopy(), position.x, position.y, colour.red, height});
}

// Most tests start from a 200 x 30 gauge at (10, 20) in the host, showing 25 of 100.
class GaugeTest : public WinHostTest {
 protected:
  void SetUp() override {
    WinHostTest::SetUp();
    // The renderer in use before is kept and put back by TearDown; otherwise later tests would go
    // on drawing into the record.
    m_Renderer = InstallDrawTextInImage(&RecordText);
    Drawn().clear();
    gauge = AddWindow<ZcPositionGauge>(*host, ZcPoint(10, 20), ZcPoint(200, 30));
    gauge->Position().SetValue(25.0f);
    gauge->Maximum().SetValue(100.0f);
  }
  void TearDown() override {
    InstallDrawTextInImage(m_Renderer);
    WinHostTest::TearDown();
  }

  // Reads the gauge's own picture without a null check, so Render must have run first.
  ZcRgba32Pixel At(int32_t x, int32_t y) const { return gauge->TransparentCanvas()->GetPixelRgba32(x, y); }
  // How much of the pixel the navy marker covers, from its red against the panel's.
  double MarkerCover(int32_t x, int32_t y) const { return (204.0 - At(x, y).red) / 204.0; }
  // The marker's centre in a row, weighted by its cover.
  double MarkerCentre(int32_t y) const {
    double sum = 0.0;
    double weight = 0.0;
    for (int32_t x = 1; x < 199; ++x) {
      const ZcRgba32Pixel pixel = At(x, y);
      // Panel, frame, scale and ticks are greys with equal blue and red, so only the navy marker
      // passes. Without this test the black scale in row 10 would count as fully covered.
      if (pixel.blue <= pixel.red) continue;
      sum += MarkerCover(x, y) * x;
      weight += MarkerCover(x, y);
    }
    // A centre that was found is at least 1, so callers can take a negative result as "no marker
    // in this row".
    return weight > 0.0 ? sum / weight : -1.0;
  }
  bool HasMarker() const {
    // These rows run from below the top frame to the row under the scale line, which is as far
    // down as the marker reaches.
    for (int32_t y = 1; y <= 11; ++y) {
      if (MarkerCentre(y) >= 0.0) return true;
    }
    return false;
  }

  ZcPositionGauge* gauge = nullptr;

 private:
  ZcDrawTextInImage m_Renderer = nullptr;
};

TEST_F(GaugeTest, PanelFrameScaleAndTicks) {
  gauge->Render(false);
  ASSERT_NE(gauge->TransparentCanvas().Get(), nullptr);
  struct Case {
    const char* what;
    int32_t x, y;
    int grey;
  };
  // The scale runs from x = 4 to 195 in row 10. Its inner ticks stand at quarters of those 191
  // pixels, cut to whole pixels: 4 + 47.75 gives 51, 4 + 95.5 gives 99 and 4 + 143.25 gives 147.
  // The sample just under a tick must be panel again, which fixes the tick's length.
  const Case cases[] = {
      {"panel", 60, 14, 204},          {"top frame", 120, 0, 127},       {"left frame", 0, 25, 127},
      {"bottom frame", 120, 29, 216},  {"right frame", 199, 25, 216},    {"scale start", 4, 10, 0},
      {"scale end", 195, 10, 0},       {"scale", 120, 10, 0},            {"left end tick", 4, 20, 0},
      {"below the left tick", 4, 21, 204}, {"right end tick", 195, 20, 0}, {"first quarter tick", 51, 15, 0},
      {"below the quarter tick", 51, 16, 204}, {"third quarter tick", 147, 15, 0}, {"middle tick", 99, 17, 0},
      {"below the middle tick", 99, 18, 204}, {"right of the scale", 196, 10, 204},
  };
  for (const Case& c : cases) {
    const ZcRgba32Pixel pixel = At(c.x, c.y);
    // One grey level of rounding is allowed, but red and blue must agree exactly, so a trace of
    // the marker would fail.
    EXPECT_LE(std::abs(pixel.red - c.grey), 1) << c.what;
    EXPECT_EQ(pixel.red, pixel.blue) << c.what;
  }
}

TEST_F(GaugeTest, LabelsAtTheirEstimatedPlaces) {
  gauge->Render(false);
  // The order is part of the check: zero, maximum, then position, which the indices below rely on.
  // The position's label is lighter and stands near the middle of the gauge, at 92.5, not under
  // the marker at 51.75.
  const std::vector<DrawnText> expected = {
      {"0", 5.0, 17.0, 63, 11.0f}, {"100", 177.5, 17.0, 63, 11.0f}, {"25", 92.5, 17.0, 127, 11.0f}};
  EXPECT_EQ(Drawn(), expected);

  Drawn().clear();
  gauge->Position().SetValue(12.5f);
  gauge->Maximum().SetValue(500.0f);
  gauge->Render(false);
  ASSERT_EQ(Drawn().size(), 3u);
  EXPECT_EQ(Drawn()[1].text, "500");
  EXPECT_EQ(Drawn()[2].text, "12.5");
}

TEST_F(GaugeTest, TheMarkerPointsAtThePosition) {
  struct Case {
    float position;
    double tip;
  };
  // (200 - 9) x position / 100 + 4: the ends of the scale at 0 and the maximum.
  for (const Case& c : {Case{25.0f, 51.75}, Case{0.0f, 4.0}, Case{100.0f, 195.0}}) {
    gauge->Position().SetValue(c.position);
    gauge->Render(false);
    // Row 8 is 3 rows above the tip: the marker is two pixels wide there.
    EXPECT_NEAR(MarkerCentre(8), c.tip, 0.75) << c.position;
    // Row 2 is nearer the marker's wide end; the same centre there shows that it stands upright
    // and even over its tip.
    EXPECT_NEAR(MarkerCentre(2), c.tip, 0.75) << c.position;
    // Nothing of it below the row under the scale line.
    EXPECT_LT(MarkerCentre(12), 0.0) << c.position;
  }
  gauge->Position().SetValue(25.0f);
  gauge->Render(false);
  // In row 3 the marker covers its centre column but has ended 7 pixels to the left and 8 to the
  // right.
  EXPECT_GT(MarkerCover(51, 3), 0.9);
  EXPECT_LT(MarkerCover(44, 3), 0.1);
  EXPECT_LT(MarkerCover(59, 3), 0.1);
}

TEST_F(GaugeTest, AMaximumNearZeroHidesLabelsAndMarker) {
  struct Case {
    float maximum;
    bool shown;
  };
  // The limit lies between 0.00001 and 0.0001 and goes by magnitude, as the small negative maximum
  // is hidden too.
  for (const Case& c : {Case{0.0f, false}, Case{0.00001f, false}, Case{-0.00001f, false}, Case{0.0001f, true}}) {
    Drawn().clear();
    gauge->Maximum().SetValue(c.maximum);
    // At position 0 the marker belongs at x = 4 for any maximum that is shown, so the tiny maximum
    // 0.0001 cannot push it out of the picture.
    gauge->Position().SetValue(0.0f);
    gauge->Render(false);
    EXPECT_EQ(!Drawn().empty(), c.shown) << c.maximum;
    EXPECT_EQ(HasMarker(), c.shown) << c.maximum;
    EXPECT_EQ(At(120, 10).red, 0) << "the scale is always drawn";
  }
}

// The values come from another window's events: one that is not a number
// draws the scale alone, and one that puts the marker far off the scale draws
// it just outside the picture, never at coordinates the drawing cannot hold.
TEST_F(GaugeTest, ValuesOffTheScaleOrNotNumbersAreDrawnSafely) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float position, maximum;
    double tip;  // negative: no marker
  };
  // 3.0e38 is still a finite float, but divided by 0.0001 it exceeds the float range. The last
  // case is an ordinary one, 191 x 0.99 + 4 = 193.09, and shows that the same gauge draws its
  // marker again after the bad values.
  for (const Case& c : {Case{nan, 100.0f, -1.0}, Case{25.0f, nan, -1.0}, Case{inf, 100.0f, -1.0},
                        Case{25.0f, -inf, -1.0}, Case{3.0e38f, 0.0001f, -1.0}, Case{-3.0e38f, 0.0001f, -1.0},
                        Case{99.0f, 100.0f, 193.09}}) {
    gauge->Position().SetValue(c.position);
    gauge->Maximum().SetValue(c.maximum);
    gauge->Render(false);
    EXPECT_EQ(At(120, 10).red, 0) << "the scale is always drawn";
    if (c.tip < 0.0) {
      EXPECT_FALSE(HasMarker()) << c.position << " / " << c.maximum;
    } else {
      EXPECT_NEAR(MarkerCentre(8), c.tip, 0.75) << c.position << " / " << c.maximum;
    }
  }
}

TEST_F(GaugeTest, ItsCodeSetsBothValuesAndDrawsIntoTheParent) {
  host->CreateChildren();
  // Hidden first, so that the checks below can tell which event shows it.
  gauge->Shown().SetValue(false);
  // The code must be set before Connect, which subscribes to the code the gauge holds then.
  gauge->PrgEvent().SetValue(Code("GAvl"));
  gauge->Connect();
  auto send = [](ZcEventData* payload, bool query) {
    ZcPtr<ZcEventData> held = ZcPtr<ZcEventData>::Adopt(payload);
    ZcEventQue::Get()->Send(Code("GAvl"), nullptr, held, query);
  };
  // A query, a single number and an empty event must each leave the values and the hidden state
  // alone.
  send(new ZcFloatPairEventData(30.0f, 60.0f), true);
  send(new ZcFloatEventData(30.0), false);
  send(nullptr, false);
  EXPECT_EQ(gauge->Position().Value(), 25.0f);
  EXPECT_FALSE(gauge->Shown().Value());

  // The pair's first number is the position, its second the maximum.
  send(new ZcFloatPairEventData(30.0f, 60.0f), false);
  EXPECT_EQ(gauge->Position().Value(), 30.0f);
  EXPECT_EQ(gauge->Maximum().Value(), 60.0f);
  EXPECT_TRUE(gauge->Shown().Value());
  EXPECT_TRUE(IsWindowVisible(gauge->NativeWindow()));
  // The parent's picture holds the gauge at its place: the scale's start.
  ASSERT_NE(host->Buffer().Get(), nullptr);
  // The gauge's place is added to its own coordinates: its scale start (4, 10) is (14, 30) in the
  // parent, and its panel sample (60, 14) is (70, 34).
  EXPECT_EQ(host->Buffer()->GetPixelRgba32(10 + 4, 20 + 10).red, 0);
  EXPECT_EQ(host->Buffer()->GetPixelRgba32(10 + 60, 20 + 14).red, 204);
}

TEST_F(GaugeTest, AMainFrameGaugeKeepsItsPictureToItself) {
  // With this style Render must not compose into the parent, whose picture therefore stays unmade.
  gauge->FrameStyle().SetValue(ZcWindowFrameStyle::kMain);
  gauge->Render(false);
  EXPECT_EQ(host->Buffer().Get(), nullptr);
}

TEST_F(GaugeTest, KeywordsAreReadWrittenAndCloned) {
  ZcPtr<ZcPositionGauge> read = ZcMake<ZcPositionGauge>();
  ReadBodyFrom(*read, "{ Size(200,30) Maximum(100) PrgEvent(GAvl) }");
  // Position is not in the text, so this is its default, and the written body leaves it out for
  // the same reason.
  EXPECT_EQ(read->Position().Value(), 500.0f);
  EXPECT_EQ(read->Maximum().Value(), 100.0f);
  const std::string written = WrittenBody(*read);
  EXPECT_NE(written.find("Maximum(100"), std::string::npos) << written;
  EXPECT_NE(written.find("PrgEvent(GAvl)"), std::string::npos) << written;
  EXPECT_EQ(written.find("Position"), std::string::npos) << written;

  ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(read->Clone());
  ASSERT_NE(dynamic_cast<ZcPositionGauge*>(copy.Get()), nullptr);
  EXPECT_EQ(WrittenBody(*copy), written);

  // False means that the class was registered already, which making an object by its name then
  // confirms.
  EXPECT_FALSE(ZcPositionGauge::RegisterClass(true));
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcPositionGauge")));
  EXPECT_NE(dynamic_cast<ZcPositionGauge*>(made.Get()), nullptr);
}

}  // namespace
