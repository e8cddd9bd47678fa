// The image window and the mouse on the product's main view: the pan and
// magnifier tools with their clicks, the mouse reports with their actions
// and image geometry, a subscriber taking the tools over or asking for a
// repaint, and files dropped on the view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ZcDefaultPrefs.h"
#include "app/ZcNumberPrefs.h"
#include "foundation/ZcTextEventData.h"
#include "tests/ui/extra/ImageWindowTestSupport.h"

namespace {

class ImageWindowMouseTest : public ImageWindowTest {
 protected:
  void SetUp() override {
    ImageWindowTest::SetUp();
    // The program's defaults: the tool is 'Pant'.
    RegisterDefaultPrefs(true);
  }
  void TearDown() override {
    driver.KeyUp(VK_MENU);
    driver.RunUntilIdle();
    ImageWindowTest::TearDown();
  }

  static void UseTool(const char* tool) {
    auto* pref = ZcPrefCast<ZcIDPref>(GetPrefList()->FindPref(ZcString("Tool")));
    ASSERT_NE(pref, nullptr);
    pref->SetValue(Code(tool));
  }

  // The main view showing a picture of the size.
  CountingImageWindow* MainView(int32_t width, int32_t height, const std::string& more = "") {
    auto* view = Place<CountingImageWindow>(kMainViewBlock + " " + more);
    ShowPicture("VWiM", Picture(width, height));
    driver.RunUntilIdle();
    view->renders.clear();
    return view;
  }

  // Pointer input in the view's client coordinates, each handled before the
  // next, as a hand would give it.
  void Press(ZcWin& view, int x, int y, ZuMouseButton button = ZuMouseButton::Left) {
    driver.MouseDown(view.NativeWindow(), x, y, button);
    driver.RunUntilIdle();
  }
  void Move(ZcWin& view, int x, int y) {
    driver.MouseMove(view.NativeWindow(), x, y);
    driver.RunUntilIdle();
  }
  void Release(ZcWin& view, int x, int y, ZuMouseButton button = ZuMouseButton::Left) {
    driver.MouseUp(view.NativeWindow(), x, y, button);
    driver.RunUntilIdle();
  }
  void Drag(ZcWin& view, ZcPoint from, ZcPoint to) {
    Press(view, from.x, from.y);
    Move(view, to.x, to.y);
    Release(view, to.x, to.y);
  }
};

TEST_F(ImageWindowMouseTest, APanClickIsAPressAndReleaseThatDidNotMoveTheImage) {
  struct Case {
    const char* name;
    std::vector<ZcPoint> moves;  // between the press at (100,100) and the release
    size_t clicks;
  };
  const Case cases[] = {
      {"no move", {}, 1},
      {"a move back to the press point", {ZcPoint(100, 100)}, 1},
      {"a drag", {ZcPoint(130, 100)}, 0},
      {"a drag back to the press point", {ZcPoint(130, 100), ZcPoint(100, 100)}, 0},
  };
  auto* view = MainView(2000, 1000);
  UiEventTap tap({Code("VWcl")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap.Clear();
    // Apart from the last press, so this one is no double click.
    driver.Advance(GetDoubleClickTime() + 1);
    Press(*view, 100, 100);
    for (const ZcPoint& point : c.moves) Move(*view, point.x, point.y);
    const ZcPoint last = c.moves.empty() ? ZcPoint(100, 100) : c.moves.back();
    Release(*view, last.x, last.y);
    EXPECT_EQ(tap.Sends().size(), c.clicks);
  }
  // Nothing to scroll at 1.0: the drags moved nothing and drew nothing.
  EXPECT_TRUE(view->renders.empty());
  EXPECT_EQ(view->HPos().Value(), 0.0);
  EXPECT_EQ(view->VPos().Value(), 0.0);
}

TEST_F(ImageWindowMouseTest, APanMovesTheViewWithThePointerWithinItsRange) {
  // A 2000 x 500 picture at 1.5: only the horizontal bar, range 0 .. 499.
  auto* view = MainView(2000, 500);
  SendZoom(12.5);
  ASSERT_TRUE(view->ShowHScroll().Value());
  ASSERT_FALSE(view->ShowVScroll().Value());
  view->HPos().SetValue(10);
  SetScrollPos(view->NativeWindow(), SB_HORZ, 10, FALSE);
  view->renders.clear();

  Press(*view, 200, 200);
  Move(*view, 250, 230);
  EXPECT_EQ(view->HPos().Value(), 0.0);
  EXPECT_EQ(ReadNativeBar(view->NativeWindow(), SB_HORZ).pos, 0);
  ASSERT_EQ(view->renders.size(), 1u);
  EXPECT_EQ(RectText(view->renders[0]), "(0,0)-(999,693)");
  // Further right the position stays at 0: nothing to repaint.
  Move(*view, 300, 230);
  EXPECT_EQ(view->renders.size(), 1u);
  // Far left it stops at the extent less the client width.
  Move(*view, -3000, 230);
  EXPECT_EQ(view->HPos().Value(), 1499.0 - 1000.0);
  EXPECT_EQ(ReadNativeBar(view->NativeWindow(), SB_HORZ).pos, 499);
  EXPECT_EQ(view->renders.size(), 2u);
  Release(*view, -3000, 230);
  EXPECT_EQ(view->VPos().Value(), 0.0);
}

TEST_F(ImageWindowMouseTest, TheMagnifierZoomsOntoTheDraggedBoxOrStepsInOrOut) {
  struct Case {
    const char* name;
    ZcPoint from;
    ZcPoint to;
    bool alt;
    double zoom;
  };
  // The 2000 x 1000 picture fits 1000 x 500; one step in from 1.0 is 1.5,
  // one step out 0.5.
  const Case cases[] = {
      {"a box 11 x 21 fills the window's height", ZcPoint(100, 100), ZcPoint(110, 120), false, 694.0 / 21},
      {"the same box dragged up and left", ZcPoint(110, 120), ZcPoint(100, 100), false, 694.0 / 21},
      {"a box 4 x 4 steps in", ZcPoint(100, 100), ZcPoint(103, 103), false, 1.5},
      {"a box of no height steps in", ZcPoint(100, 100), ZcPoint(150, 100), false, 1.5},
      {"with Alt a step out", ZcPoint(100, 100), ZcPoint(110, 120), true, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = MainView(2000, 1000);
    view->draw = false;
    UseTool("Magn");
    if (c.alt) driver.KeyDown(VK_MENU);
    driver.RunUntilIdle();
    Press(*view, c.from.x, c.from.y);
    Move(*view, c.to.x, c.to.y);
    // The box, normalised; none while Alt is held.
    EXPECT_EQ(RectText(view->ZoomBox()), c.alt ? RectText(kEmptyRect) : [&] {
      ZcRect box(c.from.x, c.from.y, c.to.x, c.to.y);
      box.Normalize();
      return RectText(box);
    }());
    Release(*view, c.to.x, c.to.y);
    if (c.alt) driver.KeyUp(VK_MENU);
    EXPECT_DOUBLE_EQ(view->Zoom(), c.zoom);
    EXPECT_TRUE(view->ZoomBox().IsEmpty());
    host->ChildWindows().List().clear();
  }
}

// Notes the view's zoom factor when the click arrives.
class ClickWatcher : public ZcEventRecipient {
 public:
  ClickWatcher(ZcID code, const ZcWin& view) : m_View(view) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (!query) zooms.push_back(m_View.Zoom());
    return ZcPtr<ZcEventData>();
  }
  std::vector<double> zooms;

 private:
  const ZcWin& m_View;
};

TEST_F(ImageWindowMouseTest, AMagnifierReleaseClicksBeforeItZoomsAndADoubleClickZoomsTwice) {
  auto* view = MainView(2000, 1000);
  UseTool("Magn");
  ClickWatcher watcher(Code("VWcl"), *view);
  Drag(*view, ZcPoint(100, 100), ZcPoint(110, 120));
  EXPECT_EQ(watcher.zooms, std::vector<double>{1.0});

  SendZoom(-99);
  watcher.zooms.clear();
  driver.DoubleClick(view->NativeWindow(), 300, 300);
  driver.RunUntilIdle();
  // Press, release, double click, release: each release steps in once.
  EXPECT_EQ(watcher.zooms, (std::vector<double>{1.0, 1.5}));
  EXPECT_EQ(view->Zoom(), 2.0);
}

TEST_F(ImageWindowMouseTest, TheZoomBoxFlipsTheSurfacesTopBitsAndDrawnAgainRestoresThem) {
  const ZcRgba32Pixel colour = Pixel(10, 200, 30, 255);
  auto* view = Place<CountingImageWindow>("Size(300,200) Transparent(n) Fit(F)");
  view->SetDisplayImage(Picture(30, 20, colour));
  view->Paint(true);
  UseTool("Magn");
  ZcImage* surface = view->GetSurface();
  ASSERT_NE(surface, nullptr);
  view->renders.clear();

  Press(*view, 100, 100);
  Move(*view, 110, 120);
  EXPECT_EQ(PixelText(surface->GetPixelRgba32(105, 100)), "138,72,158,255");
  EXPECT_EQ(PixelText(surface->GetPixelRgba32(110, 110)), "138,72,158,255");
  EXPECT_EQ(PixelText(surface->GetPixelRgba32(105, 110)), PixelText(colour));
  // Straight into the surface: nothing is rendered, and the screen shows it.
  EXPECT_TRUE(view->renders.empty());
  EXPECT_EQ(driver.PixelAt(view->NativeWindow(), 105, 100), RGB(138, 72, 158));

  // The old box goes as the new one comes: its right edge lies inside the
  // new box.
  Move(*view, 130, 140);
  EXPECT_EQ(PixelText(surface->GetPixelRgba32(110, 110)), PixelText(colour));
  EXPECT_EQ(PixelText(surface->GetPixelRgba32(120, 140)), "138,72,158,255");
  EXPECT_EQ(PixelText(surface->GetPixelRgba32(130, 130)), "138,72,158,255");
  EXPECT_TRUE(view->renders.empty());
}

TEST_F(ImageWindowMouseTest, AReportThatNobodyAnswersTakesTheToolsOverAndAFalseAnswerGivesThemBack) {
  struct Case {
    const char* name;
    bool listening;
    MouseListener::Reply reply;
    bool toolsAct;
  };
  const Case cases[] = {
      {"nobody subscribed", false, MouseListener::Reply::kNone, false},
      {"no answer", true, MouseListener::Reply::kNone, false},
      {"true", true, MouseListener::Reply::kTrue, false},
      {"false", true, MouseListener::Reply::kFalse, true},
  };
  for (const char* tool : {"Pant", "Magn"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tool) + ", " + c.name);
      auto* view = MainView(2000, 500, "MouseMoveEvent(IWmm)");
      // Only the numbers count here.
      view->draw = false;
      SendZoom(12.5);
      UseTool(tool);
      MouseListener listener(c.listening ? Code("IWmm") : Code("IWxx"));
      listener.reply = c.reply;
      const double pos = view->HPos().Value();
      Press(*view, 200, 200);
      Move(*view, 180, 220);
      if (std::string(tool) == "Pant") {
        EXPECT_EQ(view->HPos().Value(), c.toolsAct ? pos + 20 : pos);
      } else {
        EXPECT_EQ(view->ZoomBox().IsEmpty(), !c.toolsAct);
      }
      Release(*view, 180, 220);
      EXPECT_EQ(view->Zoom() != 1.5f, c.toolsAct && std::string(tool) == "Magn");
      host->ChildWindows().List().clear();
    }
  }
}

TEST_F(ImageWindowMouseTest, ARepaintRequestShowsTheAreaAtOnceAndRendersItFirstWhenAsked) {
  for (bool renderFirst : {false, true}) {
    SCOPED_TRACE(renderFirst ? "rendered first" : "painted only");
    auto* view = MainView(1000, 694, "MouseMoveEvent(IWmm) Fit(F)");
    view->Paint(true);
    view->renders.clear();
    MouseListener listener(Code("IWmm"));
    listener.repaint = ZcRect(0, 0, 9, 9);
    listener.renderFirst = renderFirst;
    Press(*view, 200, 200);
    Move(*view, 210, 200);
    if (renderFirst) {
      // The render draws the picture back over the square.
      ASSERT_EQ(view->renders.size(), 1u);
      EXPECT_EQ(RectText(view->renders[0]), "(0,0)-(9,9)");
      EXPECT_EQ(driver.PixelAt(view->NativeWindow(), 5, 5), RGB(90, 120, 150));
    } else {
      EXPECT_TRUE(view->renders.empty());
      EXPECT_EQ(driver.PixelAt(view->NativeWindow(), 5, 5), RGB(0, 0, 0));
    }
    // Only the rectangle asked for went to the screen.
    EXPECT_EQ(driver.PixelAt(view->NativeWindow(), 15, 15), RGB(90, 120, 150));
    Release(*view, 210, 200);
    host->ChildWindows().List().clear();
  }
}

TEST_F(ImageWindowMouseTest, ReportsCarryTheActionTheButtonsHeldAndTheWindow) {
  auto* view = MainView(400, 300, "MouseMoveEvent(IWmm)");
  MouseListener listener(Code("IWmm"));
  listener.reply = MouseListener::Reply::kFalse;
  Move(*view, 10, 10);
  Press(*view, 20, 20);
  Move(*view, 30, 30);
  Press(*view, 30, 30, ZuMouseButton::Right);
  Move(*view, 40, 40);
  Release(*view, 40, 40);
  Move(*view, 50, 50);
  Release(*view, 50, 50, ZuMouseButton::Right);
  Move(*view, 60, 60);
  driver.DoubleClick(view->NativeWindow(), 70, 70);
  driver.RunUntilIdle();
  view->Paint(true);
  // The driver moves the pointer to a button's point before the button
  // acts; a double click is press, release, double click, release.
  EXPECT_EQ(listener.Actions(), (std::vector<int>{0, 0, 1, 2, 2, 4, 2, 2, 3, 5, 5, 6, 0, 0, 1, 2, 3, 0, 7, 0, 3}));
  for (const MouseSeen& seen : listener.seen) {
    EXPECT_EQ(seen.window, view);
    EXPECT_EQ(seen.sender, static_cast<const ZcEventRecipient*>(view));
    EXPECT_EQ(seen.tag, Code("Qviw"));
    EXPECT_EQ(seen.surface, view->GetSurface());
  }
  bool overlay = false;
  for (const MouseSeen& seen : listener.seen) {
    if (seen.action != kMouseOverlay) continue;
    overlay = true;
    EXPECT_EQ(seen.point, ZcDPoint2d(0, 0));
    EXPECT_EQ(seen.windowPoint, ZcDPoint2d(0, 0));
  }
  EXPECT_TRUE(overlay);

  // A window without its native window reports no move.
  listener.seen.clear();
  DestroyWindow(view->NativeWindow());
  view->NativeWindow() = nullptr;
  view->OnMouseMove(0, ZcPoint(5, 5));
  EXPECT_TRUE(listener.seen.empty());
}

// A subscriber may keep a report beyond its send: each one is an object of
// its own, whole after the window has moved on.
TEST_F(ImageWindowMouseTest, ASubscriberThatKeepsTheReportsFindsThemWhole) {
  auto* view = MainView(400, 300, "MouseMoveEvent(IWmm)");
  MouseListener listener(Code("IWmm"));
  listener.keep = true;
  Press(*view, 20, 20);
  Move(*view, 30, 40);
  Release(*view, 30, 40);
  view->Paint(true);
  ASSERT_EQ(listener.kept.size(), listener.seen.size());
  ASSERT_GE(listener.kept.size(), 4u);
  for (size_t i = 0; i < listener.kept.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* report = ZcEventCast<ZcMouseEventData>(listener.kept[i]);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->RefCount(), 1u);  // the subscriber's alone
    EXPECT_EQ(report->Action, listener.seen[i].action);
    EXPECT_EQ(report->WindowPoint, listener.seen[i].windowPoint);
    EXPECT_EQ(report->WindowTag, Code("Qviw"));
    for (size_t j = 0; j < i; ++j) EXPECT_NE(listener.kept[j].Get(), listener.kept[i].Get());
  }
  listener.kept.clear();
}

// Answers the no-image size queries.
class SizeAnswerer : public ZcEventRecipient {
 public:
  SizeAnswerer(int32_t width, int32_t height) : m_Width(width), m_Height(height) {
    ZcEventQue::Get()->AddRecipient(Code("SExw"), this, 5);
    ZcEventQue::Get()->AddRecipient(Code("SEyw"), this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (!query) return ZcPtr<ZcEventData>();
    return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(code == Code("SExw") ? m_Width : m_Height));
  }

 private:
  int32_t m_Width;
  int32_t m_Height;
};

TEST_F(ImageWindowMouseTest, AReportPlacesThePointerOnTheImageOrOnTheAssumedArea) {
  struct Case {
    const char* name;
    int32_t picture;  // 0: no picture; else a 400 x 300 one
    int32_t answerWidth;  // -1: nobody answers
    ZcDPoint2d size;
    ZcDPoint2d origin;
    ZcDPoint2d scale;
  };
  // Fitted into 1000 x 694: the 4:3 area is 925 x 694 at (37,0).
  const Case cases[] = {
      {"a picture", 400, -1, ZcDPoint2d(400, 300), ZcDPoint2d(37, 0), ZcDPoint2d(925 / 400.0, 694 / 300.0)},
      {"none, the answered area", 0, 640, ZcDPoint2d(640, 480), ZcDPoint2d(37, 0),
       ZcDPoint2d(925 / 640.0, 694 / 480.0)},
      {"none, nobody answers", 0, -1, ZcDPoint2d(800, 600), ZcDPoint2d(37, 0),
       ZcDPoint2d(925 / 800.0, 694 / 600.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = Place<CountingImageWindow>(kMainViewBlock + " MouseMoveEvent(IWmm)");
    if (c.picture) ShowPicture("VWiM", Picture(400, 300));
    std::unique_ptr<SizeAnswerer> answerer;
    if (c.answerWidth >= 0) answerer = std::make_unique<SizeAnswerer>(c.answerWidth, c.answerWidth * 3 / 4);
    MouseListener listener(Code("IWmm"));
    driver.KeyDown(VK_SHIFT);
    Move(*view, 37 + 925 / 2, 347);
    driver.KeyUp(VK_SHIFT);
    driver.RunUntilIdle();
    ASSERT_FALSE(listener.seen.empty());
    const MouseSeen& seen = listener.seen.front();
    EXPECT_EQ(seen.size, c.size);
    EXPECT_EQ(seen.origin, c.origin);
    EXPECT_EQ(seen.scale, c.scale);
    EXPECT_EQ(seen.windowPoint, ZcDPoint2d(37 + 925 / 2, 347));
    EXPECT_EQ(seen.point, view->WindowToImagePoint(ZcPoint(37 + 925 / 2, 347)));
    EXPECT_TRUE(seen.shift);
    EXPECT_FALSE(seen.alt);
    host->ChildWindows().List().clear();
  }
}

TEST_F(ImageWindowMouseTest, AnAreaOfNoWidthHasNoScale) {
  auto* view = Place<CountingImageWindow>(kMainViewBlock + " MouseMoveEvent(IWmm)");
  SizeAnswerer answerer(0, 480);
  MouseListener listener(Code("IWmm"));
  Move(*view, 100, 100);
  ASSERT_FALSE(listener.seen.empty());
  EXPECT_EQ(listener.seen.front().scale.x, 0.0);
  EXPECT_EQ(listener.seen.front().size, ZcDPoint2d(0, 480));
}

// Keeps every dropped-files payload it is sent.
class DropListener : public ZcEventRecipient {
 public:
  explicit DropListener(ZcID code) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override {
    if (!query) {
      drops.push_back(payload);
      senders.push_back(sender);
    }
    return ZcPtr<ZcEventData>();
  }
  std::vector<ZcPtr<ZcEventData>> drops;
  std::vector<const ZcEventRecipient*> senders;
};

TEST_F(ImageWindowMouseTest, DroppedFilesAreSentWithTheirNamesInOrderAndTheDropPoint) {
  for (const char* keyword : {"DropFiles(VWdp)", "DropFiles(0)"}) {
    SCOPED_TRACE(keyword);
    auto* view = Place(std::string("Pos(4,72) Size(1000,694) ") + keyword);
    DropListener listener(Code("VWdp"));
    const std::vector<std::string> files = {"/tmp/first picture.png", "/tmp/second.zcx"};
    const bool accepted = driver.DropFiles(view->NativeWindow(), 120, 80, files);
    driver.RunUntilIdle();
    if (view->DropFiles().Value() == kNilID) {
      EXPECT_FALSE(accepted);
      EXPECT_TRUE(listener.drops.empty());
    } else {
      EXPECT_TRUE(accepted);
      ASSERT_EQ(listener.drops.size(), 1u);
      // Kept by the listener beyond the send.
      const auto* dropped = ZcEventCast<ZcStringListPointEventData>(listener.drops[0]);
      ASSERT_NE(dropped, nullptr);
      ASSERT_EQ(dropped->list.size(), 2u);
      EXPECT_EQ(dropped->list[0].Std(), files[0]);
      EXPECT_EQ(dropped->list[1].Std(), files[1]);
      EXPECT_EQ(dropped->point, ZcPoint(120, 80));
      EXPECT_EQ(listener.senders[0], static_cast<const ZcEventRecipient*>(view));
    }
    host->ChildWindows().List().clear();
  }
}

}  // namespace
