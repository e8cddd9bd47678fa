// The image viewer: its answers to queries, actual size and fit, turns and
// print, the show notices, letting the viewed picture go when the view stops
// showing it (and the pixels cleared as they are freed), and the chain from
// the zoom slider through the viewer to the image window.

#include "ui/extra/view/ZcImageViewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/core/ZcImageEventData.h"
#include "image/core/ZcPictureMemory.h"
#include "tests/ui/extra/ImageWindowTestSupport.h"
#include "tests/ui/extra/SliderTestSupport.h"

namespace {

// A send's code, value, final flag and sender.
struct Sent {
  std::string code;
  std::string value;
  bool final;
  const ZcEventRecipient* sender;
  ZcPtr<ZcImage> image;
  std::string name;
  bool fit = false;
};

class Recorder : public ZcEventRecipient {
 public:
  explicit Recorder(const std::vector<const char*>& codes) {
    for (const char* code : codes) ZcEventQue::Get()->AddRecipient(Code(code), this, 0);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    if (query) return ZcPtr<ZcEventData>();
    Sent sent{CodeChars(code), PayloadText(payload), payload ? payload->isFinal : true, sender, {}, {}, false};
    if (auto* pair = ZcEventCast<ZcBoolPairEventData>(payload)) {
      sent.value = std::string(pair->value ? "true" : "false") + "," + (pair->activate ? "true" : "false");
    }
    if (auto* picture = ZcEventCast<ZcImageEventData>(payload)) {
      sent.image = picture->image;
      sent.name = picture->name.Std();
      sent.fit = picture->fit;
      sent.value = picture->image ? "image" : "none";
    }
    seen.push_back(sent);
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const Sent& one : seen) codes.push_back(one.code + "=" + one.value);
    return codes;
  }
  std::vector<Sent> seen;
};

// Blocks of pixel memory freed while a test watches: where, and whether
// every byte was zero when it went.
struct Freed {
  const uint8_t* pixels;
  bool zero;
};
std::vector<Freed>& FreedBlocks() {
  static std::vector<Freed> blocks;
  return blocks;
}
void NoteFreed(const uint8_t* pixels, int64_t size) {
  bool zero = true;
  for (int64_t i = 0; i < size && zero; ++i) zero = pixels[i] == 0;
  FreedBlocks().push_back({pixels, zero});
}
bool FreedZeroed(const void* pixels) {
  for (const Freed& block : FreedBlocks())
    if (block.pixels == pixels) return block.zero;
  return false;
}
bool WasFreed(const void* pixels) {
  for (const Freed& block : FreedBlocks())
    if (block.pixels == pixels) return true;
  return false;
}

using Codes = std::vector<std::string>;

class ImageViewerTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    host->Size().Value() = ZcPoint(1024, 768);
    ZcImageViewer::Install(true);
  }
  void TearDown() override {
    TheImageViewer().Reset();
    HoveredWindows().clear();
    host->ChildWindows().List().clear();
    SliderTest::TearDown();
  }

  ZcImageViewer& Viewer() { return *TheImageViewer(); }
  CountingImageWindow* MainView() { return Place<CountingImageWindow>("{ " + kMainViewBlock + " }"); }
  // The payload sent on the code as another component would: no sender.
  static ZcPtr<ZcEventData> Send(const char* code, ZcEventData* payload = nullptr, bool query = false) {
    return ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>::Adopt(payload), query);
  }
  static void View(const ZcPtr<ZcImage>& picture) { Send("VWiM", new ZcImageEventData(picture)); }
};

TEST_F(ImageViewerTest, QueriesGetTheFixedAnswersAndChangeNothing) {
  const ZcPtr<ZcImage> picture = Picture(300, 200);
  View(picture);
  Recorder log({"IMzz", "IMzo", "VWiM", "PTsi", "QVes", "QVup"});
  struct Case {
    const char* code;
    double answer;  // < -1000: none
  };
  const Case cases[] = {{"IM11", 1.0}, {"IMzn", 0.0},   {"IMzo", 0.0},   {"QVrL", -9999}, {"QVrR", -9999},
                        {"QVr1", -9999}, {"QVpr", -9999}, {"QVew", -9999}, {"QVeC", -9999}, {"QVes", -9999},
                        {"QVeo", -9999}, {"VWiM", -9999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Asked with the viewer as the only subscriber of the code that answers.
    const ZcPtr<ZcEventData> reply = Send(c.code, nullptr, true);
    if (c.answer < -1000) {
      EXPECT_FALSE(reply);
      continue;
    }
    const auto* value = ZcEventCast<ZcFloatEventData>(reply);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, c.answer);
  }
  EXPECT_TRUE(log.seen.empty());
  EXPECT_EQ(picture->GetSizePoint().x, 300);
  EXPECT_EQ(Viewer().Image().Get(), picture.Get());
}

TEST_F(ImageViewerTest, ActualSizeSendsTheSliderValueThatShowsOneImagePixelPerWindowPixel) {
  struct Case {
    int32_t width;  // 0: no image
    int32_t height;
    double value;
    double zoom;
  };
  const Case cases[] = {{2000, 1000, 25.0, 2.0}, {500, 347, -12.5, 0.5}, {0, 0, 25.0 * (1024.0 / 925.0 - 1.0), 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto* view = MainView();
    if (c.width) View(Picture(c.width, c.height));
    Recorder log({"IMzz", "IMzo"});
    Send("IM11", new ZcFloatEventData(1.0));
    ASSERT_EQ(log.Codes().size(), 3U);
    EXPECT_EQ(log.seen[0].code + "=" + log.seen[0].value, "IMzz=-88");
    EXPECT_EQ(log.seen[1].code, "IMzo");
    EXPECT_EQ(log.seen[1].sender, nullptr);
    // The viewer hears its own unsent-by-it value and passes it on.
    EXPECT_EQ(log.seen[2].code, "IMzz");
    const double value = std::stod(log.seen[1].value);
    EXPECT_NEAR(value, c.value, 1e-4);
    EXPECT_NEAR(std::stod(log.seen[2].value), c.value, 1e-4);
    EXPECT_NEAR(view->Zoom(), c.zoom, 1e-9);
    host->ChildWindows().List().clear();
    View(ZcPtr<ZcImage>());
  }
}

TEST_F(ImageViewerTest, ActualSizeOfAnImageThatFitsToNoWidthSendsNothingAfterTheRequest) {
  MainView();
  View(Picture(1, 100000, Pixel(1, 2, 3, 255)));
  Recorder log({"IMzz", "IMzo"});
  Send("IM11", new ZcFloatEventData(1.0));
  EXPECT_EQ(log.Codes(), Codes({"IMzz=-88"}));
}

TEST_F(ImageViewerTest, FitRequestsTheFittedSizeOnceAndPutsTheSliderBack) {
  MainView();
  Recorder log({"IMzz", "IMzo"});
  Send("IMzn", new ZcFloatEventData(1.0));
  EXPECT_EQ(log.Codes(), Codes({"IMzz=-99", "IMzo=0"}));
  EXPECT_EQ(log.seen[1].sender, &Viewer());
}

TEST_F(ImageViewerTest, ZoomValuesArePassedOnWithTheirFinalFlag) {
  Recorder log({"IMzz"});
  Send("IMzo", new ZcFloatEventData(30.0, false));
  Send("IMzo", new ZcFloatEventData(31.0, true));
  Send("IMzo", new ZcInt32EventData(5));
  ASSERT_EQ(log.Codes(), Codes({"IMzz=30", "IMzz=31"}));
  EXPECT_FALSE(log.seen[0].final);
  EXPECT_TRUE(log.seen[1].final);
  EXPECT_EQ(log.seen[0].sender, nullptr);
}

TEST_F(ImageViewerTest, ATurnIsMadeInPlaceAndTheViewIsHandedTheSameObject) {
  auto* view = MainView();
  const ZcPtr<ZcImage> picture = Picture(300, 200);
  View(picture);
  Recorder log({"VWiM"});
  Send("QVrR");
  ASSERT_EQ(log.seen.size(), 1U);
  EXPECT_EQ(log.seen[0].image.Get(), picture.Get());
  EXPECT_EQ(log.seen[0].sender, &Viewer());
  EXPECT_TRUE(log.seen[0].fit);
  EXPECT_EQ(view->DisplayImage().Get(), picture.Get());
  EXPECT_EQ(picture->GetSizePoint().x, 200);
  EXPECT_EQ(picture->GetSizePoint().y, 300);
  Send("QVr1");
  Send("QVrL");
  EXPECT_EQ(picture->GetSizePoint().x, 300);
  EXPECT_EQ(Viewer().Image().Get(), picture.Get());
}

TEST_F(ImageViewerTest, PrintSendsTheImageToThePrintModule) {
  const ZcPtr<ZcImage> picture = Picture(30, 20);
  Recorder log({"PTsi", "VWiM"});
  for (const char* code : {"QVrL", "QVrR", "QVr1", "QVpr"}) Send(code);
  EXPECT_TRUE(log.seen.empty());
  View(picture);
  log.seen.clear();
  Send("QVpr");
  ASSERT_EQ(log.seen.size(), 1U);
  EXPECT_EQ(log.seen[0].code, "PTsi");
  EXPECT_EQ(log.seen[0].image.Get(), picture.Get());
  EXPECT_EQ(log.seen[0].name, "");
  EXPECT_TRUE(log.seen[0].fit);
  EXPECT_EQ(log.seen[0].sender, &Viewer());
}

TEST_F(ImageViewerTest, ShowNoticesAnnounceTheViewUpAndHidingRetitlesTheFrame) {
  Recorder log({"QVes", "QVup", "MWst"});
  Send("QVes", new ZcBoolPairEventData(true, false));
  EXPECT_EQ(log.Codes(), Codes({"QVes=true,false", "QVup=true,true"}));
  log.seen.clear();
  Send("QVes", new ZcBoolPairEventData(false, false));
  Send("QVes", new ZcBoolEventData(false));
  EXPECT_EQ(log.Codes(), Codes({"QVes=false,false", "QVes=false"}));
  log.seen.clear();
  Send("QVes");
  EXPECT_EQ(log.Codes(), Codes({"QVes=-", "QVup=true,true"}));
  log.seen.clear();
  Send("QVew");
  EXPECT_EQ(log.Codes(), Codes({"QVes=true,true", "QVup=true,true", "QVup=true,true"}));
  log.seen.clear();
  Send("QVeC");
  EXPECT_EQ(log.Codes(), Codes({"QVes=false,false"}));
  log.seen.clear();
  Send("QVeo");
  ASSERT_EQ(log.Codes().size(), 2U);
  EXPECT_EQ(log.Codes()[0], "QVes=false");
  EXPECT_EQ(log.seen[0].sender, &Viewer());
  EXPECT_EQ(log.seen[1].code, "MWst");
}

// Decrypted pictures come this way: once the view stops showing one,
// neither the viewer nor the view keeps it or a resampled copy of it.
TEST_F(ImageViewerTest, ThePictureIsLetGoWhenTheViewStopsShowingIt) {
  const struct {
    const char* what;
    std::function<void()> trigger;
  } cases[] = {
      {"close", [] { Send("QVeC"); }},
      {"hide", [] { Send("QVeo"); }},
      {"hidden by another", [] { Send("QVes", new ZcBoolEventData(false)); }},
      {"another picture", [] { View(Picture(40, 30)); }},
      {"no picture", [] { View(ZcPtr<ZcImage>()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* view = MainView();
    const ZcPtr<ZcImage> picture = Picture(300, 200);
    View(picture);
    ASSERT_EQ(view->DisplayImage().Get(), picture.Get());
    ASSERT_TRUE(view->OpaqueCanvas() || view->TransparentCanvas());
    c.trigger();
    EXPECT_NE(view->DisplayImage().Get(), picture.Get());
    EXPECT_NE(Viewer().Image().Get(), picture.Get());
    EXPECT_EQ(picture->RefCount(), 1U);
    if (!view->DisplayImage()) {
      EXPECT_FALSE(view->OpaqueCanvas());
      EXPECT_FALSE(view->TransparentCanvas());
      EXPECT_FALSE(view->Buffer());
    }
    host->ChildWindows().List().clear();
    View(ZcPtr<ZcImage>());
  }
}

TEST_F(ImageViewerTest, TheSamePictureAgainLetsNothingGo) {
  auto* view = MainView();
  const ZcPtr<ZcImage> picture = Picture(300, 200);
  View(picture);
  Recorder log({"VWiM"});
  View(picture);
  EXPECT_EQ(log.seen.size(), 1U);
  EXPECT_EQ(Viewer().Image().Get(), picture.Get());
  EXPECT_EQ(view->DisplayImage().Get(), picture.Get());
  // Reopening after a close shows nothing.
  Send("QVeC");
  Send("QVew");
  EXPECT_FALSE(view->DisplayImage());
  EXPECT_FALSE(Viewer().Image());
}

class ImageViewerReleaseTest : public ImageViewerTest {
 protected:
  void SetUp() override {
    ImageViewerTest::SetUp();
    FreedBlocks().clear();
    m_Previous = WatchPictureClears(&NoteFreed);
  }
  void TearDown() override {
    WatchPictureClears(m_Previous);
    ImageViewerTest::TearDown();
  }

 private:
  PictureClearWatcher m_Previous = nullptr;
};

TEST_F(ImageViewerReleaseTest, WithTheViewerAsLastHolderThePixelsAndCanvasesAreZeroedAsTheyAreFreed) {
  auto* view = MainView();
  const void* pixels = nullptr;
  {
    const ZcPtr<ZcImage> picture = Picture(300, 200);
    pixels = picture->GetPixelBase();
    View(picture);
  }
  std::vector<const void*> canvases;
  for (ZcImage* canvas : {view->OpaqueCanvas().Get(), view->TransparentCanvas().Get(), view->Buffer().Get()}) {
    if (canvas) canvases.push_back(canvas->GetPixelBase());
  }
  ASSERT_FALSE(canvases.empty());
  ASSERT_FALSE(WasFreed(pixels));
  Send("QVeC");
  EXPECT_TRUE(FreedZeroed(pixels));
  for (const void* canvas : canvases) EXPECT_TRUE(FreedZeroed(canvas));
}

TEST_F(ImageViewerReleaseTest, AnotherHoldersPictureStaysWholeUntilItLetsGo) {
  MainView();
  ZcPtr<ZcImage> printJob = Picture(300, 200, Pixel(10, 20, 30, 255));
  const void* pixels = printJob->GetPixelBase();
  View(printJob);
  Send("QVeC");
  EXPECT_FALSE(WasFreed(pixels));
  const ZcRgba32Pixel first = printJob->GetPixelRgba32(0, 0);
  EXPECT_EQ(first.red, 10);
  EXPECT_EQ(first.blue, 30);
  printJob.Reset();
  EXPECT_TRUE(FreedZeroed(pixels));
}

// Notes the view's render count on every zoom value, before (priority 0)
// or after (priority 9) the viewer and the view have taken it.
class RenderWatch : public ZcEventRecipient {
 public:
  RenderWatch(CountingImageWindow& view, int16_t priority) : m_View(view) {
    ZcEventQue::Get()->AddRecipient(Code("IMzo"), this, priority);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (!query && payload) {
      counts.push_back(m_View.renders.size());
      finals.push_back(payload->isFinal);
    }
    return ZcPtr<ZcEventData>();
  }
  std::vector<size_t> counts;
  std::vector<bool> finals;

 private:
  CountingImageWindow& m_View;
};

TEST_F(ImageViewerTest, DraggingTheZoomSliderZoomsTheViewAndPaintsItOnlyForTheReleasesValue) {
  auto* view = MainView();
  View(Picture(2000, 1000));
  auto* slider = Slider(kZoomSliderBlock + " Pos(0,0)");
  RenderWatch before(*view, 0);
  RenderWatch after(*view, 9);
  const HWND knob = slider->NativeWindow();
  // At 0 the knob stands from -9: its visible part is pressed.
  ASSERT_EQ(KnobLeft(*slider), -9);
  Press(knob, 1, 10);
  // The track starts at -1: x 94 is the middle, value 50.
  Move(knob, 94, 10);
  EXPECT_NEAR(view->Zoom(), 1.0 + 4.0 * 50.0 / 100.0, 1e-6);
  Move(knob, 132, 10);
  EXPECT_NEAR(view->Zoom(), 1.0 + 4.0 * 70.0 / 100.0, 1e-6);
  ReleaseInPlace(knob, 132, 10);
  ASSERT_EQ(before.counts.size(), 3U);
  ASSERT_EQ(after.counts.size(), 3U);
  EXPECT_EQ(before.finals, std::vector<bool>({false, false, true}));
  // The moves' values are painted by no render of their own sends; the
  // release's value is painted once, at once.
  EXPECT_EQ(after.counts[0], before.counts[0]);
  EXPECT_EQ(after.counts[1], before.counts[1]);
  EXPECT_EQ(after.counts[2], before.counts[2] + 1);
  EXPECT_NEAR(view->Zoom(), 3.8, 1e-6);
}

TEST_F(ImageViewerTest, TheClassIsRegisteredByNameAndACloneSharesTheImage) {
  ZcImageViewer::RegisterClass(true);
  const ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcImageViewer")));
  EXPECT_NE(dynamic_cast<ZcImageViewer*>(made.Get()), nullptr);
  const ZcPtr<ZcImage> picture = Picture(3, 2);
  View(picture);
  const uint32_t count = picture->RefCount();
  const ZcPtr<ZcStreamable> copy = ZcPtr<ZcStreamable>::Adopt(Viewer().Clone());
  EXPECT_EQ(dynamic_cast<ZcImageViewer&>(*copy).Image().Get(), picture.Get());
  EXPECT_EQ(picture->RefCount(), count + 1);
  EXPECT_EQ(Flat(BodyText(Viewer())), "{ }");
}

}  // namespace
