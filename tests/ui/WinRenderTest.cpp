// Rendering a window into its buffers: their sizing and growth, the render
// pass that every style shares, the standard style's steps (skin, displayed
// image, text, composition over the parent) and the composite buffer the
// children's pictures are laid into.

#include <gtest/gtest.h>

#include "image/typed/ZcTypedImage.h"
#include "tests/ui/RenderTestSupport.h"

namespace {

using BufferFetch = ZcPtr<ZcImage> (ZcWin::*)();
// Pointers to the two fetch methods let the sizing tests run the same cases against both buffers,
// so a rule that held for only one of them would fail with that buffer's name in the trace.
const std::pair<const char*, BufferFetch> kFetches[] = {{"layer", &ZcWin::GetLayerBuffer},
                                                        {"window", &ZcWin::GetWindowBuffer}};

class WinRenderTest : public RenderTest {};

// Each axis is clamped separately. A plain window gets at least 1 pixel, so -5 x 3 gives 1 x 3.
// The main window gets at least 800 x 600, so 1024 x 500 keeps its width and only the height is
// raised, to 1024 x 600. The pref is compared with its case: "mwin" gets no minimum.
TEST_F(WinRenderTest, BuffersAreMadeAtTheWindowSizeAndTheMainWindowsAtLeast800By600) {
  struct Case {
    const char* pref;
    ZcPoint size;
    ZcPoint buffer;
  };
  const Case cases[] = {
      {"", {300, 20}, {300, 20}},    {"", {0, 0}, {1, 1}},          {"", {-5, 3}, {1, 3}},
      {"MWin", {640, 480}, {800, 600}}, {"MWin", {1024, 500}, {1024, 600}}, {"mwin", {640, 480}, {640, 480}},
  };
  for (const auto& [name, fetch] : kFetches) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.pref + " " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
      ZcPtr<ZcWin> window = NewWin(c.size);
      window->WindowPref().SetValue(ZcString(c.pref));
      const ZcPtr<ZcImage> buffer = (window.Get()->*fetch)();
      ASSERT_TRUE(buffer);
      EXPECT_EQ(buffer->GetSizePoint(), c.buffer);
      EXPECT_EQ(buffer->GetBitsPerPixel(), 32);
      EXPECT_NE(buffer->GetOffscreenDc(), nullptr);
      // Making the buffer marks the window's area, not the buffer's: for "MWin" at 640 x 480 the
      // mark ends at (639, 479) although the buffer is 800 x 600. Rectangles here include their
      // last row and column, hence the minus one.
      if (c.size.x > 0) {
        EXPECT_EQ(window->DirtyRect(), ZcRect(0, 0, c.size.x - 1, c.size.y - 1));
      }
    }
  }
}

TEST_F(WinRenderTest, ABufferLargeEnoughStaysAndAGrownOneKeepsItsPixels) {
  for (const auto& [name, fetch] : kFetches) {
    SCOPED_TRACE(name);
    ZcPtr<ZcWin> window = NewWin(ZcPoint(800, 600));
    const ZcPtr<ZcImage> first = (window.Get()->*fetch)();
    // Row 499 is the last one a buffer 500 high can hold and column 799 the last of the old width,
    // so this pixel sits at the very corner of what the later growth has to carry over.
    first->PutPixelRgba32(kRed, 799, 499);
    first->PutPixelRgba32(kGreen, 10, 599);
    // The first fetch marked the whole window. Without this reset the checks below could not tell
    // that mark from one made by a later fetch.
    window->DirtyRect() = kEmptyRect;

    // 700 x 500 fits inside 800 x 600 on both axes, so the fetch must return the same image object
    // and mark nothing. A buffer is not shrunk merely because its window became smaller.
    window->Size().Value() = ZcPoint(700, 500);
    EXPECT_EQ((window.Get()->*fetch)().Get(), first.Get());
    EXPECT_TRUE(window->DirtyRect().IsEmpty());

    // Wider but lower: exactly the wanted size, the old pixels cut at row 499.
    window->Size().Value() = ZcPoint(900, 500);
    // One axis that is too short is enough to replace the buffer: 900 exceeds 800, although 500 is
    // below 600. The test still holds the old image through its own pointer, so comparing
    // addresses is reliable.
    const ZcPtr<ZcImage> grown = (window.Get()->*fetch)();
    ASSERT_NE(grown.Get(), first.Get());
    EXPECT_EQ(grown->GetSizePoint(), ZcPoint(900, 500));
    EXPECT_TRUE(SamePixel(grown->GetPixelRgba32(799, 499), kRed));
    // Only the new strip was dirty; united into the reset rectangle it
    // reaches back to (0, 0).
    EXPECT_EQ(window->DirtyRect(), ZcRect(0, 0, 899, 499));
  }
}

// Even a style that draws nothing must complete the pass: the dirty rectangle is emptied, the
// window counts as rendered and the running flag is down again. A flag left up would make later
// renders return at once.
TEST_F(WinRenderTest, EveryRenderEmptiesTheDirtyRectangleAndAnUnknownStyleDrawsNothing) {
  const ZcID styles[] = {kNilID, kFadeStyle, kParentCopyStyle, SkinId("Xyzw")};
  for (const ZcID style : styles) {
    SCOPED_TRACE(style);
    ZcPtr<ZcWin> window = NewWin(ZcPoint(20, 10));
    window->Style().SetValue(style);
    // Green stands for what was there before the render. The buffer is fetched before the dirty
    // rectangle is set because making it writes that rectangle as well.
    FillImage(*window->GetWindowBuffer(), kGreen);
    window->DirtyRect() = ZcRect(0, 0, 19, 9);
    window->Render(false);
    EXPECT_EQ(window->DirtyRect(), kEmptyRect);
    EXPECT_TRUE(window->Rendered());
    EXPECT_FALSE(window->Rendering());
    // Fading and copying the parent do change the picture, so green must be gone for those two.
    // The nil style and the unknown one have to leave it as it was.
    const bool keeps = style != kFadeStyle && style != kParentCopyStyle;
    EXPECT_EQ(SamePixel(window->OpaqueCanvas()->GetPixelRgba32(5, 5), kGreen), keeps);
  }
}

TEST_F(WinRenderTest, ARenderAskedForFromInsideARenderReturnsAtOnce) {
  auto window = Configure(ZcPtr<CountingWin>::Adopt(new CountingWin()), ZcPoint(20, 10), ZcPoint(0, 0), false);
  // Makes the window ask for another render while its own is running. Were the nested call let
  // through, the count below would exceed 1.
  window->renderAgain = true;
  window->Render(false);
  EXPECT_EQ(window->renders, 1);
  EXPECT_TRUE(window->Rendered());
  EXPECT_FALSE(window->Rendering());
}

TEST_F(WinRenderTest, FramedChildrenNeverHandTheirPictureToTheParent) {
  // The case of the letter matters: 'w' and 'c' hand their picture up while 'W' and 'C' do not.
  // The 0 entry stands for a window without a frame letter.
  const std::pair<char, bool> letters[] = {{0, true},    {'w', true},  {'r', true},  {'c', true}, {'W', false},
                                           {'M', false}, {'C', false}, {'q', false}, {'P', false}};
  for (const auto& [letter, handsUp] : letters) {
    SCOPED_TRACE(std::string(1, letter ? letter : '0'));
    ZcPtr<ZcWin> parent = NewWin(ZcPoint(400, 300));
    ZcPtr<ZcWin> child = NewWin(ZcPoint(50, 40), ZcPoint(10, 10));
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(letter));
    Adopt(*parent, child);
    child->Render(false);
    // A composite buffer on the parent is the sign that a picture was handed up, since laying one
    // in creates the buffer. The parent is new for each letter, so nothing is left over from the
    // letter before.
    EXPECT_EQ(parent->Buffer().Get() != nullptr, handsUp);
  }
}

// The size follows the window, never the area or the picture. For 401 x 301, adding 32 gives 433 x
// 333, which rounds up to 436 x 336; 400 x 300 gives 432 x 332, already multiples of 4. The main
// window starts from its minimum of 800 x 600 and so reaches 832 x 632, even with a size of 0 x 0.
TEST_F(WinRenderTest, TheCompositeBufferIsTheWindowsBufferSizeWhateverItIsHanded) {
  struct Case {
    const char* name;
    ZcPoint window;  // with a window buffer unless the pref is MWin
    const char* pref;
    // An existing composite may be larger than needed, within limits. One of 1400 x 1300, which is
    // 1000 more than the 400 x 300 window each way, is kept, while one 5000 wide is replaced by
    // the normal size.
    ZcPoint held;  // a composite there already; 0 x 0: none
    ZcRect area;
    ZcPoint expected;
  };
  // The window plus a margin of 32, rounded up to multiples of 4.
  const Case cases[] = {
      {"inside 400 x 300", {400, 300}, "", {0, 0}, {0, 0, 49, 39}, {432, 332}},
      {"inside 401 x 301", {401, 301}, "", {0, 0}, {0, 0, 49, 39}, {436, 336}},
      {"past the window buffer", {100, 80}, "", {0, 0}, {0, 0, 149, 39}, {132, 112}},
      {"far past the window, as a zoomed child marks", {400, 300}, "", {0, 0}, {-9000, -50, 124967, 831}, {432, 332}},
      {"main window, small area", {0, 0}, "MWin", {0, 0}, {0, 0, 9, 9}, {832, 632}},
      {"grown far past the window before: given back", {400, 300}, "", {5000, 332}, {0, 0, 49, 39}, {432, 332}},
      {"larger by what a resize keeps: kept", {400, 300}, "", {1400, 1300}, {0, 0, 49, 39}, {1400, 1300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<ZcWin> parent = NewWin(c.window);
    parent->WindowPref().SetValue(ZcString(c.pref));
    if (c.window.x > 0) parent->GetWindowBuffer();
    if (c.held.x > 0) parent->Buffer() = SolidPicture(c.held.x, c.held.y, kBlue);
    ZcPtr<ZcImage> picture = SolidPicture(50, 40, kRed);
    parent->BlitToBuffer(c.area, ZcPoint(0, 0), picture.Get());
    ASSERT_TRUE(parent->Buffer());
    EXPECT_EQ(parent->Buffer()->GetSizePoint(), c.expected);
    // Pixel (5, 5) lies inside the area, the window and the 50 x 40 picture in each case, so it
    // must be red even where the area starts far left of the window or a composite was there
    // already.
    EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(5, 5), kRed));
  }
  // Growth with the window keeps the pixels in place and greys the new area.
  ZcPtr<ZcWin> parent = NewWin(ZcPoint(40, 30));
  // A new composite starts from the window's own picture, so blue marks the places where nothing
  // has been laid. The size checked below comes from 40 + 32 = 72 and 30 + 32 = 62, rounded up to
  // 64.
  FillImage(*parent->GetWindowBuffer(), kBlue);
  ZcPtr<ZcImage> picture = SolidPicture(200, 100, kRed);
  parent->BlitToBuffer(ZcRect(0, 0, 9, 9), ZcPoint(0, 0), picture.Get());
  ASSERT_EQ(parent->Buffer()->GetSizePoint(), ZcPoint(72, 64));
  // Past the window nothing is laid.
  parent->BlitToBuffer(ZcRect(90, 70, 99, 79), ZcPoint(0, 0), picture.Get());
  // The area starts at (90, 70), beyond both the 40 x 30 window and the 72 x 64 composite. It must
  // neither enlarge the buffer nor leave pixels in it.
  ASSERT_EQ(parent->Buffer()->GetSizePoint(), ZcPoint(72, 64));
  EXPECT_FALSE(SamePixel(parent->Buffer()->GetPixelRgba32(60, 50), kRed));
  // The same area now lies inside the window, so repeating the call lays the picture and enlarges
  // the composite to 100 + 32 by 80 + 32.
  parent->Size().Value() = ZcPoint(100, 80);
  parent->BlitToBuffer(ZcRect(90, 70, 99, 79), ZcPoint(0, 0), picture.Get());
  ZcImage& grown = *parent->Buffer();
  ASSERT_EQ(grown.GetSizePoint(), ZcPoint(132, 112));
  // The probes cover four origins: the window's old picture, the first picture laid, the second
  // one at its new place, and (120, 100), which the old 72 x 64 buffer did not reach and which is
  // therefore filled with opaque grey.
  EXPECT_TRUE(SamePixel(grown.GetPixelRgba32(35, 25), kBlue));
  EXPECT_TRUE(SamePixel(grown.GetPixelRgba32(5, 5), kRed));
  EXPECT_TRUE(SamePixel(grown.GetPixelRgba32(95, 75), kRed));
  EXPECT_EQ(PixelText(grown.GetPixelRgba32(120, 100)), "204,204,204,255");
}

// A zoomed image marks its whole placement, far past its window: the render
// draws and hands up only the window's own area, at the child's place.
TEST_F(WinRenderTest, AChildsMarkPastItsWindowIsCutToTheWindowBeforeItIsHandedUp) {
  ZcPtr<ZcWin> parent = NewWin(ZcPoint(400, 300));
  FillImage(*parent->GetWindowBuffer(), kBlue);
  ZcPtr<ZcWin> child = NewWin(ZcPoint(50, 40), ZcPoint(10, 10));
  Adopt(*parent, child);
  FillImage(*child->GetWindowBuffer(), kRed);
  // Only columns 0 to 49 and rows 0 to 39 of this mark belong to the child. The render must
  // neither enlarge the child's buffer to the mark nor use the mark's negative corner as an offset
  // in the parent.
  child->DirtyRect() = ZcRect(-9000, -50, 4999, 831);
  child->Render(false);
  EXPECT_TRUE(child->DirtyRect().IsEmpty());
  EXPECT_EQ(child->OpaqueCanvas()->GetSizePoint(), ZcPoint(50, 40));
  ASSERT_TRUE(parent->Buffer());
  EXPECT_EQ(parent->Buffer()->GetSizePoint(), ZcPoint(432, 332));
  ZcImage& composite = *parent->Buffer();
  // The child at (10, 10) covers the parent from (10, 10) to (59, 49). Both corners must be red,
  // and the pixels just outside, (60, 49) and (9, 9), must still show the parent.
  EXPECT_TRUE(SamePixel(composite.GetPixelRgba32(10, 10), kRed));
  EXPECT_TRUE(SamePixel(composite.GetPixelRgba32(59, 49), kRed));
  EXPECT_TRUE(SamePixel(composite.GetPixelRgba32(60, 49), kBlue));
  EXPECT_TRUE(SamePixel(composite.GetPixelRgba32(9, 9), kBlue));
}

TEST_F(WinRenderTest, APictureWithTransparencyIsCompositedIntoTheParentAndAnOpaqueOneCopied) {
  ZcPtr<ZcWin> parent = NewWin(ZcPoint(40, 30));
  FillImage(*parent->GetWindowBuffer(), kBlue);
  ZcPtr<ZcImage> picture = SolidPicture(4, 4, kRed);
  // One clear pixel is enough to have the picture composited. A plain copy would put the clear
  // pixel into the parent's composite instead of leaving the blue there.
  picture->PutPixelRgba32(kClear, 0, 0);
  parent->BlitToBuffer(ZcRect(0, 0, 3, 3), ZcPoint(10, 10), picture.Get());
  EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(10, 10), kBlue));
  EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(11, 10), kRed));
  // Only the area handed up is laid in.
  picture->PutPixelRgba32(kGreen, 0, 0);
  parent->BlitToBuffer(ZcRect(0, 0, 0, 0), ZcPoint(20, 10), picture.Get());
  // Since rectangles include their ends, the area (0, 0, 0, 0) is one pixel rather than none: (20,
  // 10) is laid and its neighbour (21, 10) stays blue.
  EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(20, 10), kGreen));
  EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(21, 10), kBlue));
  // A clear pixel at the area's far corner is composited too.
  ZcPtr<ZcImage> cornered = SolidPicture(6, 6, kRed);
  // The area ends at 3 inclusive, so (3, 3) is its last pixel, though not the last of the 6 x 6
  // picture. A search for transparency that stopped one short would take the area for opaque and
  // copy it, clear pixel included, to (33, 23).
  cornered->PutPixelRgba32(kClear, 3, 3);
  parent->BlitToBuffer(ZcRect(0, 0, 3, 3), ZcPoint(30, 20), cornered.Get());
  EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(33, 23), kBlue));
  EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(32, 23), kRed));
  // A null picture lays nothing and makes no buffer.
  ZcPtr<ZcWin> other = NewWin(ZcPoint(40, 30));
  other->BlitToBuffer(ZcRect(0, 0, 3, 3), ZcPoint(0, 0), nullptr);
  EXPECT_FALSE(other->Buffer());
}

// The skin of the composition tests: a 4 x 4 picture drawn once at the
// top-left corner, its own top-left pixel clear.
class CompositionTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ZcPtr<ZcImage> tile = SolidPicture(4, 4, kGreen);
    tile->PutPixelRgba32(kClear, 0, 0);
    AddSkin("Hole", tile, {'L', 'L'});
    parent = NewWin(ZcPoint(60, 40));
    FillImage(*parent->GetWindowBuffer(), kRed);
    parent->DirtyRect() = kEmptyRect;
    // A transparent child renders its parent first if that has never rendered. Setting the flag
    // keeps the parent's red fill as the background that the tests compare against.
    parent->Rendered() = true;
  }
  ZcPtr<ZcWin> parent;
};

TEST_F(CompositionTest, ATransparentChildShowsItsParentWhereItsSkinIsClear) {
  ZcWin& child = Adopt(*parent, NewWin(ZcPoint(20, 10), ZcPoint(10, 10), true));
  UseSkin(child, "Hole");
  child.Render(false);
  ZcImage& picture = *child.OpaqueCanvas();
  // Three places are probed: the skin's clear pixel, a drawn one beside it, and (10, 5), which the
  // 4 x 4 tile does not reach. The parent's red must show at the first and last.
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(0, 0), kRed));
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(1, 0), kGreen));
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(10, 5), kRed));
  // The layer keeps the window's own drawing over transparent black.
  EXPECT_TRUE(SamePixel(child.TransparentCanvas()->GetPixelRgba32(0, 0), kClear));
  // The fresh picture went into the parent's composite buffer at Pos.
  EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(11, 10), kGreen));
  EXPECT_TRUE(SamePixel(parent->Buffer()->GetPixelRgba32(10, 10), kRed));
}

TEST_F(CompositionTest, AnOpaqueChildKeepsItsOwnEarlierPixelsWhereItsSkinIsClear) {
  ZcWin& child = Adopt(*parent, NewWin(ZcPoint(20, 10), ZcPoint(10, 10), false));
  UseSkin(child, "Hole");
  FillImage(*child.GetWindowBuffer(), kBlue);
  child.Render(false);
  ZcImage& picture = *child.OpaqueCanvas();
  // Nothing is taken from the parent here. Outside the tile the blue that was in the window's
  // buffer remains, because an opaque render does not clear the buffer first, and no layer is
  // made.
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(10, 5), kBlue));
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(1, 0), kGreen));
  EXPECT_FALSE(child.TransparentCanvas());
}

TEST_F(CompositionTest, ATransparentWindowThatIsNoPaneDrawsIntoItsLayerOnly) {
  const char letters[] = {'r', 'c', 'P'};
  for (const char letter : letters) {
    SCOPED_TRACE(letter);
    // A new child is needed for each letter: what is checked is which buffers exist, and those
    // made for one letter would still be there for the next.
    ZcPtr<ZcWin> child = NewWin(ZcPoint(20, 10), ZcPoint(10, 10), true);
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(letter));
    Adopt(*parent, child);
    UseSkin(*child, "Hole");
    child->Render(false);
    EXPECT_TRUE(child->TransparentCanvas());
    EXPECT_FALSE(child->OpaqueCanvas());
  }
  // 'W', 'M', 'w' and 'q' are drawn opaque whatever Transparent says.
  for (const char letter : {'W', 'M', 'w', 'q'}) {
    SCOPED_TRACE(letter);
    ZcPtr<ZcWin> child = NewWin(ZcPoint(20, 10), ZcPoint(10, 10), true);
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(letter));
    Adopt(*parent, child);
    child->Render(false);
    EXPECT_FALSE(child->TransparentCanvas());
    EXPECT_TRUE(child->OpaqueCanvas());
  }
}

TEST_F(WinRenderTest, AParentThatNeverRenderedRendersFirstWithoutInvalidating) {
  auto parent = Configure(ZcPtr<CountingWin>::Adopt(new CountingWin()), ZcPoint(60, 40), ZcPoint(0, 0), false);
  // The child is transparent because it then needs the parent's picture beneath its own, which is
  // what makes a parent that has never rendered render first.
  ZcWin& child = Adopt(*parent, NewWin(ZcPoint(20, 10), ZcPoint(5, 5), true));
  child.Render(false);
  EXPECT_EQ(parent->renders, 1);
  EXPECT_TRUE(parent->Rendered());
  // Gives the second render an area to draw again. The parent is marked as rendered by now, so its
  // picture is used as it is and its count stays at 1.
  child.DirtyRect() = ZcRect(0, 0, 19, 9);
  child.Render(false);
  EXPECT_EQ(parent->renders, 1);
}

TEST_F(WinRenderTest, TheDisplayedImageIsResampledByTheModeItsPlacementAsks) {
  // Mode 6 draws nothing, so what is drawn shows which mode was chosen.
  const auto kNothing = static_cast<ZcInterpolationMethod>(6);
  struct Case {
    const char* name;
    ZcRect placed;
    ZcInterpolationMethod interp;
    ZcInterpolationMethod reduction;
    bool drawn;
  };
  // The image is 10 x 10 and the placements include their ends. (0, 0, 19, 4) is 20 x 5, smaller
  // on one axis only, and uses Interp; (0, 0, 4, 4) is 5 x 5, smaller on both, and uses Reduction.
  // At its own size the image is drawn though both modes are the one that draws nothing, so
  // neither is consulted.
  const Case cases[] = {
      {"own size: copied", {0, 0, 9, 9}, kNothing, kNothing, true},
      {"wider, lower: Interp", {0, 0, 19, 4}, ZcInterpolationMethod::kNearest, kNothing, true},
      {"wider, lower: not Reduction", {0, 0, 19, 4}, kNothing, ZcInterpolationMethod::kNearest, false},
      {"reduced: Reduction", {0, 0, 4, 4}, kNothing, ZcInterpolationMethod::kNearest, true},
      {"reduced: not Interp", {0, 0, 4, 4}, ZcInterpolationMethod::kNearest, kNothing, false},
  };
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(10, 10));
  FillImage(*image, kRed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<PlacedWin> window = Configure(ZcPtr<PlacedWin>::Adopt(new PlacedWin()), ZcPoint(40, 20), ZcPoint(), false);
    FillImage(*window->GetWindowBuffer(), kBlue);
    window->DisplayImage() = image;
    window->placement = c.placed;
    window->Interp().SetValue(c.interp);
    window->Reduction().SetValue(c.reduction);
    window->Render(false);
    // Pixel (2, 2) lies inside even the smallest placement, 5 x 5. Red means the mode that was
    // chosen drew the image, blue that it was the one that draws nothing.
    EXPECT_EQ(SamePixel(window->OpaqueCanvas()->GetPixelRgba32(2, 2), kRed), c.drawn);
  }
}

TEST_F(WinRenderTest, TheDisplayedImageIsCutByTheInsetAndBlendedWhenItHasAlpha) {
  ZcPtr<ZcImage> image = SolidPicture(10, 10, Pixel(255, 0, 0, 128));
  ASSERT_TRUE(image->HasAlphaChannel());
  ZcPtr<PlacedWin> window = Configure(ZcPtr<PlacedWin>::Adopt(new PlacedWin()), ZcPoint(40, 20), ZcPoint(), false);
  FillImage(*window->GetWindowBuffer(), kBlue);
  window->DisplayImage() = image;
  window->placement = ZcRect(0, 0, 9, 9);
  window->ImageInset().Value() = ZcPoint(3, 1);
  // Not limited by the dirty rectangle: the whole image on every render.
  window->DirtyRect() = ZcRect(30, 15, 30, 15);
  // The dirty rectangle is the single pixel (30, 15), well away from the image, yet the image must
  // still be drawn.
  window->Render(false);
  ZcImage& picture = *window->OpaqueCanvas();
  // An inset of (3, 1) leaves out columns 0 to 2 and row 0, so (2, 5) and (5, 0) keep the blue,
  // while (5, 5) lies past both limits and is drawn.
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(2, 5), kBlue));
  EXPECT_TRUE(SamePixel(picture.GetPixelRgba32(5, 0), kBlue));
  const ZcRgba32Pixel blended = picture.GetPixelRgba32(5, 5);
  // Alpha 128 of 255 mixes about half of each colour, so red and blue both end near 128. A copy
  // would leave no blue, and a skipped draw no red.
  EXPECT_GT(blended.red, 100);
  EXPECT_GT(blended.blue, 100);
  // The recorded bounds are the whole placement. The inset cuts what is drawn but not what is
  // reported.
  EXPECT_EQ(window->ImageBounds(), ZcRect(0, 0, 9, 9));
}

TEST_F(WinRenderTest, GetBackgroundRendersOnceAndTheMainWindowOnceMoreOnTheFirstCall) {
  // The flag is shared by all windows and outlives a test, so it is reset here; otherwise an
  // earlier call could already have used up the extra render.
  ZcWin::FirstMainBackground() = false;
  auto main = Configure(ZcPtr<CountingWin>::Adopt(new CountingWin()), ZcPoint(100, 80), ZcPoint(0, 0), false);
  main->WindowPref().SetValue(ZcString("MWin"));
  // A window marked as rendered would normally not render again for its background, so the single
  // render counted below can only be the main window's extra one.
  main->Rendered() = true;
  ZcImage* background = main->GetBackground();
  EXPECT_EQ(background, main->OpaqueCanvas().Get());
  EXPECT_EQ(main->renders, 1);
  EXPECT_TRUE(ZcWin::FirstMainBackground());
  main->GetBackground();
  EXPECT_EQ(main->renders, 1);

  auto other = Configure(ZcPtr<CountingWin>::Adopt(new CountingWin()), ZcPoint(100, 80), ZcPoint(0, 0), false);
  background = other->GetBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(other->renders, 1);
  other->GetBackground();
  EXPECT_EQ(other->renders, 1);
}

// With both buffers present, a transparent window takes its window buffer and an opaque one its
// layer. With only one present, that one is taken whatever Transparent says.
TEST_F(WinRenderTest, RefreshBufferTakesTheWindowsOwnPicture) {
  struct Case {
    const char* name;
    bool transparent;
    bool window;
    bool layer;
    ZcRgba32Pixel expected;
  };
  const Case cases[] = {
      {"transparent, both", true, true, true, kRed},
      {"opaque, both", false, true, true, kGreen},
      {"transparent, layer only", true, false, true, kGreen},
      {"opaque, window only", false, true, false, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<ZcWin> window = NewWin(ZcPoint(10, 10), ZcPoint(0, 0), c.transparent);
    if (c.window) FillImage(*window->GetWindowBuffer(), kRed);
    if (c.layer) FillImage(*window->GetLayerBuffer(), kGreen);
    window->Buffer() = SolidPicture(12, 12, kBlue);
    window->RefreshBuffer();
    EXPECT_TRUE(SamePixel(window->Buffer()->GetPixelRgba32(3, 3), c.expected));
  }
  // Refreshing only updates a composite that is already there. Without one, it must not create it,
  // even though the window has a picture to copy.
  ZcPtr<ZcWin> without = NewWin(ZcPoint(10, 10));
  without->GetWindowBuffer();
  without->RefreshBuffer();
  EXPECT_FALSE(without->Buffer());
}

TEST_F(WinRenderTest, ComposeChildrenLaysInTheShownPanesOverTheOwnPicture) {
  ZcPtr<ZcWin> parent = NewWin(ZcPoint(50, 30));
  FillImage(*parent->GetWindowBuffer(), kBlue);
  struct Child {
    int32_t x;
    char letter;
    bool shown;
    bool laidIn;
  };
  const Child children[] = {{0, 0, true, true},    {5, 'w', true, true},  {10, 0, false, false},
                            {15, 'W', true, false}, {20, 'P', true, false}, {25, 'q', true, false}};
  for (const Child& c : children) {
    ZcPtr<ZcWin> child = NewWin(ZcPoint(5, 5), ZcPoint(c.x, 0));
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(c.letter));
    child->Shown().SetValue(c.shown);
    FillImage(*child->GetWindowBuffer(), kRed);
    Adopt(*parent, child);
  }
  // A Composite child builds its own composite first, its child laid in.
  ZcPtr<ZcWin> group = NewWin(ZcPoint(10, 10), ZcPoint(30, 10));
  group->Composite().SetValue(true);
  FillImage(*group->GetWindowBuffer(), kGreen);
  ZcPtr<ZcWin> inner = NewWin(ZcPoint(2, 2), ZcPoint(4, 4));
  // This child has a layer but no window buffer, so its red can reach the composite only from the
  // layer.
  FillImage(*inner->GetLayerBuffer(), kRed);
  Adopt(*group, inner);
  Adopt(*parent, group);
  // A child with nothing drawn yet adds nothing.
  Adopt(*parent, NewWin(ZcPoint(5, 5), ZcPoint(0, 20)));

  parent->ComposeChildren(0);
  ZcImage& composite = *parent->Buffer();
  // 50 x 30 becomes 52 x 32, the next multiples of 4, without the margin of 32 that BlitToBuffer
  // adds; with it the size would be 84 x 64.
  EXPECT_EQ(composite.GetSizePoint(), ZcPoint(52, 32));
  for (const Child& c : children) {
    SCOPED_TRACE(c.x);
    // Each child is 5 wide and starts at a multiple of 5, so x + 2 is its middle column and cannot
    // fall on a neighbour.
    EXPECT_TRUE(SamePixel(composite.GetPixelRgba32(c.x + 2, 2), c.laidIn ? kRed : kBlue));
  }
  // The group sits at (30, 10) and its child at (4, 4) within it, so the inner red starts at (34,
  // 14) and (31, 11) still shows the group's green. The offsets add up through the nested
  // composite.
  EXPECT_TRUE(SamePixel(composite.GetPixelRgba32(31, 11), kGreen));
  EXPECT_TRUE(SamePixel(composite.GetPixelRgba32(34, 14), kRed));
  EXPECT_TRUE(SamePixel(composite.GetPixelRgba32(2, 22), kBlue));
}

TEST_F(WinRenderTest, ATransparentCompositeWindowStartsFromItsParentsLayer) {
  ZcPtr<ZcWin> parent = NewWin(ZcPoint(40, 30), ZcPoint(0, 0), true);
  // The parent's two buffers get different colours so that the result tells which was used: blue
  // in the child's composite can only come from the layer.
  FillImage(*parent->GetLayerBuffer(), kBlue);
  FillImage(*parent->GetWindowBuffer(), kGreen);
  ZcPtr<ZcWin> window = NewWin(ZcPoint(8, 8), ZcPoint(10, 10), true);
  window->Composite().SetValue(true);
  ZcImage& own = *window->GetWindowBuffer();
  FillImage(own, kClear);
  own.PutPixelRgba32(kRed, 1, 1);
  Adopt(*parent, window);
  window->ComposeChildren(0);
  EXPECT_TRUE(SamePixel(window->Buffer()->GetPixelRgba32(0, 0), kBlue));
  EXPECT_TRUE(SamePixel(window->Buffer()->GetPixelRgba32(1, 1), kRed));
  // Not Composite: a plain copy of the own picture.
  window->Composite().SetValue(false);
  window->ComposeChildren(0);
  EXPECT_TRUE(SamePixel(window->Buffer()->GetPixelRgba32(0, 0), kClear));
}

}  // namespace

namespace {

// A nine-part skin of 6-pixel borders: corners and edges one colour, the
// centre another.
class SkinExtentTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddSkin("Edg1", SolidPicture(6, 6, kGreen));
    AddSkin("Ctr1", SolidPicture(4, 4, kRed));
    // The first name is the centre piece; the other eight are the corners and edges. They share
    // one colour, so a probe tells border from centre but not which border it hit.
    AddComposite("Butn", {"Ctr1", "Edg1", "Edg1", "Edg1", "Edg1", "Edg1", "Edg1", "Edg1", "Edg1"});
  }
  // The window's picture after one render of its whole area.
  ZcPtr<ZcImage> Drawn(const ZcPtr<ZcWin>& window) {
    UseSkin(*window, "Butn");
    // Blue marks what the skin did not cover. It has to be put in before the render, which draws
    // over it and does not clear it.
    FillImage(*window->GetWindowBuffer(), kBlue);
    const ZcPoint size = window->Size().Value();
    window->DirtyRect() = ZcRect(0, 0, size.x - 1, size.y - 1);
    window->Render(false);
    return window->OpaqueCanvas();
  }
};

TEST_F(SkinExtentTest, TileRSetsTheSkinsWidthAndAPopupsSkinIsSevenRowsTaller) {
  ZcPtr<ZcWin> narrow = NewWin(ZcPoint(300, 20));
  narrow->TileR().SetValue(100);
  ZcPtr<ZcImage> picture = Drawn(narrow);
  // A width of 100 puts the right border at columns 94 to 99: column 50 is centre, 99 the last
  // border column, and 100 is past the skin although the window goes on to 299.
  EXPECT_TRUE(SamePixel(picture->GetPixelRgba32(50, 10), kRed));
  EXPECT_TRUE(SamePixel(picture->GetPixelRgba32(99, 10), kGreen));
  EXPECT_TRUE(SamePixel(picture->GetPixelRgba32(100, 10), kBlue));

  // Rows 24 to 29 are centre for a 'P' window 30 high (its bottom border
  // lies at rows 31 to 36), bottom border for any other.
  for (const bool popup : {false, true}) {
    SCOPED_TRACE(popup);
    ZcPtr<ZcWin> window = NewWin(ZcPoint(60, 30));
    if (popup) window->FrameStyle().SetValue(ZcWindowFrameStyle::kBorderlessTool);
    // In a window 30 high the bottom border takes rows 24 to 29, so row 27 is green. For the popup
    // the skin is 30 + 7 = 37 high, which pushes that border below the window and leaves centre at
    // row 27.
    EXPECT_TRUE(SamePixel(Drawn(window)->GetPixelRgba32(30, 27), popup ? kRed : kGreen));
  }
}

TEST_F(SkinExtentTest, NegativeBandsReserveNothing) {
  ZcPtr<ZcWin> window = NewWin(ZcPoint(40, 20));
  window->HideTop().SetValue(-5);
  window->HideBase().SetValue(-3);
  ZcPtr<ZcImage> picture = Drawn(window);
  // The border must sit exactly in the window's first and last pixel. Negative bands taken at face
  // value would stretch the skin past the window and push its corners out of view.
  EXPECT_TRUE(SamePixel(picture->GetPixelRgba32(0, 0), kGreen));
  EXPECT_TRUE(SamePixel(picture->GetPixelRgba32(39, 19), kGreen));
  EXPECT_TRUE(SamePixel(picture->GetPixelRgba32(20, 10), kRed));
}

}  // namespace

namespace {

TEST_F(WinRenderTest, ACopyNamesTheSameParentSharesTheSlotAndKeepsTheControlFlag) {
  ZcPtr<ZcWin> parent = NewWin(ZcPoint(40, 30));
  ZcWin& window = Adopt(*parent, NewWin(ZcPoint(10, 10)));
  window.NativeControl() = true;
  window.Style().SetValue(kParentCopyStyle);
  // Clone returns a bare pointer that the caller owns, so it is adopted at once. The copy names
  // the parent but is not added to its list of children, which is why the list still holds one
  // entry.
  ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(window.Clone());
  EXPECT_EQ(copy->Parent(), parent.Get());
  EXPECT_EQ(parent->ChildWindows().List().size(), 1u);
  EXPECT_FALSE(copy->SharedSlot());
  EXPECT_TRUE(copy->GetAuxFlag());
  EXPECT_EQ(copy->Style().Value(), kParentCopyStyle);
  EXPECT_FALSE(NewWin(ZcPoint(1, 1))->GetAuxFlag());
}

}  // namespace
