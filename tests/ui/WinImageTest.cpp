// The displayed image of a window: where each Fit letter places it between
// the bands and the inset, the zoom about its centre, the mapping of window
// points into the image, what a new image marks for redraw, and the
// background the SetBack code puts into the skin's centre part.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/ui/SkinPictureSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WinHostTest.h"
#include "ui/win/ZcWin.h"

namespace {

// Records the dirty rectangle at each paint request.
class PaintProbe : public ZcWin {
 public:
  void Paint(bool) override { painted.push_back(DirtyRect()); }
  std::vector<ZcRect> painted;
};

// Answers queries on its code with a payload made for each query, and
// records who asked.
class ImageAnswerer : public ZcEventRecipient {
 public:
  using Maker = ZcPtr<ZcEventData> (*)();
  ImageAnswerer(ZcID code, Maker maker) : m_Maker(maker) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>&, bool query) override {
    if (!query) return ZcPtr<ZcEventData>();
    senders.push_back(sender);
    return m_Maker ? m_Maker() : ZcPtr<ZcEventData>();
  }
  std::vector<ZcEventRecipient*> senders;

 private:
  Maker m_Maker;
};

ZcPtr<ZcImage> ImagePicture(int32_t width, int32_t height) {
  return ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
}

ZcRgbaFloats Floats(const ZcRgba32Pixel& pixel) {
  return ZcRgbaFloats(pixel.red / 255.0f, pixel.green / 255.0f, pixel.blue / 255.0f, pixel.alpha / 255.0f);
}

std::string WinImagePixelText(const ZcRgba32Pixel& pixel) {
  return std::to_string(pixel.red) + "," + std::to_string(pixel.green) + "," + std::to_string(pixel.blue) + "," +
         std::to_string(pixel.alpha);
}

struct Placement {
  const char* name;
  ZcPoint window;
  int32_t hideTop, hideBase;
  ZcPoint inset;
  char fit;
  double zoom;
  ZcPoint image;
  ZcRect expected;
};

TEST(WinImageTest, EachFitLetterPlacesTheImageBetweenTheBandsAndTheInset) {
  const ZcPoint small(200, 100);
  const ZcPoint wide(400, 300);
  const Placement cases[] = {
      {"A larger than the window", wide, 0, 0, {}, 'A', 1.0, {800, 400}, {0, 50, 399, 249}},
      {"L", wide, 0, 0, {}, 'L', 1.0, {800, 400}, {0, 50, 399, 249}},
      {"F", wide, 0, 0, {}, 'F', 1.0, {800, 400}, {0, 0, 399, 299}},
      {"O wider", wide, 0, 0, {}, 'O', 1.0, {800, 400}, {-99, 0, 498, 299}},
      {"O taller", {100, 100}, 0, 0, {}, 'O', 1.0, {100, 200}, {0, -49, 99, 148}},
      {"A at its own size", small, 0, 0, {}, 'A', 1.0, {100, 50}, {50, 25, 149, 74}},
      {"A ignores the inset", small, 0, 0, {10, 5}, 'A', 1.0, {100, 50}, {50, 25, 149, 74}},
      {"A wider than the inset area", small, 0, 0, {10, 5}, 'A', 1.0, {195, 50}, {2, 25, 196, 74}},
      {"A reduced into the inset area", small, 0, 0, {10, 5}, 'A', 1.0, {400, 100}, {10, 27, 189, 71}},
      {"A at the area's width", small, 0, 0, {}, 'A', 1.0, {200, 50}, {0, 25, 199, 74}},
      {"A one pixel wider", small, 0, 0, {}, 'A', 1.0, {201, 50}, {0, 25, 199, 73}},
      {"A one pixel higher", small, 0, 0, {}, 'A', 1.0, {100, 101}, {50, 0, 148, 99}},
      {"an unknown letter as A", small, 0, 0, {}, 'Z', 1.0, {100, 50}, {50, 25, 149, 74}},
      {"L enlarges", small, 0, 0, {10, 5}, 'L', 1.0, {20, 10}, {10, 5, 189, 94}},
      {"F in the inset area", small, 0, 0, {10, 5}, 'F', 1.0, {7, 300}, {10, 5, 189, 94}},
      {"O over the inset area", small, 0, 0, {10, 5}, 'O', 1.0, {400, 100}, {-78, 5, 277, 94}},
      // 99 x 30000000 does not fit in 32 bits.
      {"O of a very wide image", small, 0, 0, {}, 'O', 1.0, {30000000, 1000}, {-1484900, 0, 1485099, 99}},
      {"F between the bands", small, 20, 10, {}, 'F', 1.0, {50, 50}, {0, 20, 199, 89}},
      {"A between the main window's bands", {800, 600}, 72, 18, {}, 'A', 1.0, {100, 100}, {350, 277, 449, 376}},
      {"F between the main window's bands", {800, 600}, 72, 18, {}, 'F', 1.0, {100, 100}, {0, 72, 799, 581}},
      {"a negative inset", small, 0, 0, {-10, -10}, 'F', 1.0, {50, 50}, {-10, -10, 209, 109}},
      {"zoom 2", small, 0, 0, {10, 5}, 'F', 2.0, {50, 50}, {-79, -39, 279, 139}},
      {"zoom 2 about the centre", {100, 100}, 0, 0, {}, 'F', 2.0, {50, 50}, {-49, -49, 149, 149}},
      {"zoom near 1", small, 0, 0, {10, 5}, 'F', 1.00000005, {50, 50}, {10, 5, 189, 94}},
      {"zoom 0.5", small, 0, 0, {}, 'A', 0.5, {100, 50}, {74, 37, 123, 61}},
      // Nothing to place, or nowhere to place it: the empty rectangle.
      {"inset area crossed", small, 0, 0, {100, 0}, 'F', 1.0, {50, 50}, kEmptyRect},
      {"no width", small, 0, 0, {}, 'A', 1.0, {0, 50}, kEmptyRect},
      {"no height under O", small, 0, 0, {}, 'O', 1.0, {50, 0}, kEmptyRect},
      {"no height under L", small, 0, 0, {}, 'L', 1.0, {50, 0}, kEmptyRect},
      {"no rows between the bands", small, 60, 40, {}, 'A', 1.0, {10, 10}, kEmptyRect},
      {"no rows between the bands under O", small, 60, 40, {}, 'O', 2.0, {10, 10}, kEmptyRect},
      {"a window without width", {0, 100}, 0, 0, {}, 'L', 1.0, {10, 10}, kEmptyRect},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    ZcWin win;
    win.Size().Value() = c.window;
    win.HideTop().SetValue(c.hideTop);
    win.HideBase().SetValue(c.hideBase);
    win.ImageInset().Value() = c.inset;
    win.Fit().SetValue(static_cast<ZcImageFitting>(c.fit));
    win.Zoom() = c.zoom;
    EXPECT_EQ(RectNumbers(win.ImageRectForSize(c.image)), RectNumbers(c.expected));
  }
}

TEST(WinImageTest, ImageRectPlacesTheDisplaySizeOrTheAreaWithoutAnImage) {
  ZcWin win;
  win.Size().Value() = ZcPoint(400, 300);
  // Without any image an 800 x 600 area is placed.
  EXPECT_EQ(RectNumbers(win.ImageRect()), RectNumbers(ZcRect(0, 0, 399, 299)));
  {
    ImageAnswerer width(Code("SExw"), [] { return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(200)); });
    ImageAnswerer height(Code("SEyw"), [] { return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(100)); });
    EXPECT_EQ(RectNumbers(win.ImageRect()), RectNumbers(ZcRect(100, 100, 299, 199)));
  }
  {
    // A reply of another class keeps the default side.
    ImageAnswerer width(Code("SExw"), [] { return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)); });
    EXPECT_EQ(RectNumbers(win.ImageRect()), RectNumbers(ZcRect(0, 0, 399, 299)));
  }
  // Pixels twice as high as wide: a 100 x 50 image shows 100 x 100.
  ZcPtr<ZcImage> tall = ImagePicture(100, 50);
  tall->SetResolution(144.0f, 72.0f);
  win.DisplayImage() = tall;
  EXPECT_EQ(RectNumbers(win.ImageRect()), RectNumbers(ZcRect(150, 100, 249, 199)));
  // A given image is placed instead of the displayed one.
  ZcPtr<ZcImage> other = ImagePicture(20, 10);
  EXPECT_EQ(RectNumbers(win.ImageRect(other.Get())), RectNumbers(ZcRect(190, 145, 209, 154)));
}

TEST(WinImageTest, WindowPointsMapIntoImagePixelsAtEveryZoom) {
  struct Case {
    const char* name;
    double zoom;
    ZcPoint point;
    ZcDPoint2d expected;
  };
  // A 100 x 50 image in a 200 x 100 window: (50,25)-(149,74) at zoom 1,
  // (0,0)-(199,99) at zoom 2.
  const Case cases[] = {
      {"top left", 1.0, {50, 25}, {0, 0}},
      {"bottom right", 1.0, {149, 74}, {99, 49}},
      {"centre", 1.0, {99, 49}, {49, 24}},
      {"left of and above", 1.0, {40, 20}, {-10, -5}},
      {"zoom 2 top left", 2.0, {0, 0}, {0, 0}},
      {"zoom 2 bottom right", 2.0, {199, 99}, {99, 49}},
      {"zoom 2 centre", 2.0, {100, 50}, {100 * 99 / 199.0, 50 * 49 / 99.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcWin win;
    win.Size().Value() = ZcPoint(200, 100);
    win.DisplayImage() = ImagePicture(100, 50);
    win.Zoom() = c.zoom;
    const ZcDPoint2d mapped = win.WindowToImagePoint(c.point);
    EXPECT_DOUBLE_EQ(mapped.x, c.expected.x);
    EXPECT_DOUBLE_EQ(mapped.y, c.expected.y);
  }
}

TEST(WinImageTest, MappingUsesPixelSizesAndGuardsAnEmptySpan) {
  ZcWin win;
  win.Size().Value() = ZcPoint(200, 100);
  // No image: the 800 x 600 area, placed at (33,0)-(165,99).
  ZcDPoint2d far = win.WindowToImagePoint(ZcPoint(165, 99));
  EXPECT_DOUBLE_EQ(far.x, 799.0);
  EXPECT_DOUBLE_EQ(far.y, 599.0);
  // Placed by its display size, mapped to its pixels.
  ZcPtr<ZcImage> tall = ImagePicture(100, 50);
  tall->SetResolution(144.0f, 72.0f);
  win.DisplayImage() = tall;
  far = win.WindowToImagePoint(ZcPoint(149, 99));
  EXPECT_DOUBLE_EQ(far.x, 99.0);
  EXPECT_DOUBLE_EQ(far.y, 49.0);
  // An image one pixel wide is placed in one column: every x maps to 0.
  win.DisplayImage() = ImagePicture(1, 50);
  EXPECT_DOUBLE_EQ(win.WindowToImagePoint(ZcPoint(99, 25)).x, 0.0);
  EXPECT_DOUBLE_EQ(win.WindowToImagePoint(ZcPoint(150, 25)).x, 0.0);
}

TEST(WinImageTest, ANewImageKeepsTheZoomOnlyAtTheSamePixelSize) {
  struct Case {
    const char* name;
    ZcPoint before;  // (0, 0): no image
    ZcPoint after;   // (0, 0): none
    double zoom;
  };
  const Case cases[] = {
      {"same size", {100, 50}, {100, 50}, 3.0},   {"other width", {100, 50}, {101, 50}, 1.0},
      {"other height", {100, 50}, {100, 49}, 1.0}, {"none before", {0, 0}, {100, 50}, 1.0},
      {"none after", {100, 50}, {0, 0}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintProbe win;
    win.Size().Value() = ZcPoint(200, 100);
    if (c.before.x) win.DisplayImage() = ImagePicture(c.before.x, c.before.y);
    win.Zoom() = 3.0;
    win.SetDisplayImage(c.after.x ? ImagePicture(c.after.x, c.after.y) : ZcPtr<ZcImage>());
    EXPECT_EQ(win.Zoom(), c.zoom);
  }
  // The image already shown: the zoom stays and so does its count.
  PaintProbe win;
  ZcPtr<ZcImage> image = ImagePicture(10, 10);
  win.DisplayImage() = image;
  win.Zoom() = 2.0;
  const uint32_t count = image->RefCount();
  win.SetDisplayImage(win.DisplayImage());
  EXPECT_EQ(win.Zoom(), 2.0);
  EXPECT_EQ(image->RefCount(), count);
}

TEST(WinImageTest, ANewImageRedrawsTheOldAndTheNewPlacementOfAShownWindow) {
  PaintProbe win;
  win.Size().Value() = ZcPoint(200, 100);
  win.ImageBounds() = ZcRect(10, 10, 109, 59);
  win.SetDisplayImage(ImagePicture(100, 100));
  EXPECT_EQ(win.painted.size(), 1u);
  EXPECT_EQ(RectNumbers(win.DirtyRect()), RectNumbers(ZcRect(10, 0, 149, 99)));

  // Taken away: the old placement and the whole window.
  win.DirtyRect() = kEmptyRect;
  win.ImageBounds() = ZcRect(-20, -20, 10, 10);
  win.SetDisplayImage(ZcPtr<ZcImage>());
  EXPECT_EQ(RectNumbers(win.DirtyRect()), RectNumbers(ZcRect(-20, -20, 199, 99)));
  EXPECT_EQ(win.painted.size(), 2u);

  // A hidden window only stores the image.
  PaintProbe hidden;
  hidden.Size().Value() = ZcPoint(200, 100);
  hidden.Shown().SetValue(false);
  ZcPtr<ZcImage> image = ImagePicture(100, 100);
  hidden.SetDisplayImage(image);
  EXPECT_EQ(hidden.DisplayImage(), image);
  EXPECT_TRUE(hidden.DirtyRect().IsEmpty());
  EXPECT_TRUE(hidden.painted.empty());
}

TEST(WinImageTest, ShowImageSetsThePlacementKeywordsAndMarksTheAreaBetweenTheBands) {
  PaintProbe win;
  win.Size().Value() = ZcPoint(200, 100);
  win.HideTop().SetValue(20);
  win.HideBase().SetValue(10);
  win.DisplayImage() = ImagePicture(30, 30);
  win.Zoom() = 2.0;
  // Another size, yet the zoom stays: the image is shown before the zoom
  // rule sees it. 'Z' places as 'A'.
  win.ShowImage(ImagePicture(50, 20), static_cast<ZcImageFitting>('Z'), ZcInterpolationMethod::kNearest,
                static_cast<ZcInterpolationMethod>(5), false);
  EXPECT_EQ(win.Fit().Value(), static_cast<ZcImageFitting>('Z'));
  EXPECT_EQ(win.Interp().Value(), ZcInterpolationMethod::kNearest);
  EXPECT_EQ(static_cast<int>(win.Reduction().Value()), 5);
  EXPECT_EQ(win.Zoom(), 2.0);
  // The banded client rectangle reaches one row into the bottom band.
  ASSERT_EQ(win.painted.size(), 2u);
  EXPECT_EQ(RectNumbers(win.painted[0]), RectNumbers(ZcRect(50, 35, 149, 74)));
  EXPECT_EQ(RectNumbers(win.painted[1]), RectNumbers(ZcRect(0, 20, 199, 90)));

  win.DirtyRect() = kEmptyRect;
  win.painted.clear();
  win.ShowImage(ZcPtr<ZcImage>(), ZcImageFitting::kAuto, ZcInterpolationMethod::kBilinear,
                ZcInterpolationMethod::kBilinear, false);
  EXPECT_EQ(win.Zoom(), 1.0);
  EXPECT_FALSE(win.DisplayImage());
}

using WinImageNativeTest = WinHostTest;

TEST_F(WinImageNativeTest, ShowImageInvalidatesTheMarkedAreaOnlyWhenAskedToRedraw) {
  for (bool redraw : {false, true}) {
    SCOPED_TRACE(redraw ? "redraw" : "no redraw");
    PaintProbe* win = AddWindow<PaintProbe>(*host);
    win->Create(false);
    HWND window = win->NativeWindow();
    ASSERT_NE(window, nullptr);
    win->HideTop().SetValue(20);
    win->HideBase().SetValue(10);
    // Nothing left invalid from the window's first show.
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    win->ShowImage(ImagePicture(50, 20), ZcImageFitting::kAuto, ZcInterpolationMethod::kBilinear,
                   ZcInterpolationMethod::kBilinear, redraw);
    // The client rectangle cut at the bands, (0,20)-(299,190), passed with
    // exclusive right and bottom edges.
    RECT invalid{};
    EXPECT_EQ(GetUpdateRect(window, &invalid, FALSE) != FALSE, redraw);
    if (redraw) {
      EXPECT_EQ(invalid.left, 0);
      EXPECT_EQ(invalid.top, 20);
      EXPECT_EQ(invalid.right, 300);
      EXPECT_EQ(invalid.bottom, 191);
    }
  }
}

// The SetBack code's answer becomes the skin's centre part.
class WinBackgroundTest : public SkinFixture {
 protected:
  static ZcPtr<ZcEventData> Colour() {
    return ZcPtr<ZcEventData>::Adopt(new ZcRgbaEventData(Floats(LetterColors().at('K'))));
  }
};

TEST_F(WinBackgroundTest, AColourFillsTheWindowsOwnTileAndANewColourRefillsIt) {
  PaintProbe win;
  win.Size().Value() = ZcPoint(30, 20);
  const ZcRgbaFloats orange(1.0f, 0.5f, 0.0f, 1.0f);
  win.SetBackColor(orange, false);
  ZcUiMember& centre = win.Tiles().MemberAt(0);
  ASSERT_TRUE(centre.ElementImage);
  ZcImage* tile = centre.ElementImage.Get();
  EXPECT_EQ(tile->GetSizePoint(), ZcPoint(64, 64));
  ZcRgba32Pixel filled;
  filled.FromRgbaFloats(orange);
  EXPECT_EQ(WinImagePixelText(tile->GetPixelRgba32(63, 63)), WinImagePixelText(filled));
  // Truncated, not rounded.
  EXPECT_EQ(WinImagePixelText(centre.FillColor), "255,127,0,255");
  EXPECT_TRUE(centre.Resolved);
  EXPECT_EQ(centre.HTiling, 'T');
  EXPECT_EQ(centre.VTiling, 'T');
  EXPECT_TRUE(win.painted.empty());

  // Shown and redrawn: the same tile, refilled, the whole window marked.
  win.SetBackColor(ZcRgbaFloats(0.0f, 0.0f, 1.0f, 1.0f), true);
  EXPECT_EQ(win.Tiles().MemberAt(0).ElementImage.Get(), tile);
  EXPECT_EQ(WinImagePixelText(tile->GetPixelRgba32(0, 0)), "0,0,255,255");
  ASSERT_EQ(win.painted.size(), 1u);
  EXPECT_EQ(RectNumbers(win.painted[0]), RectNumbers(ZcRect(0, 0, 29, 19)));

  // A copy makes a tile of its own on its next colour; the original's stays.
  ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(win.Clone());
  copy->SetBackColor(ZcRgbaFloats(0.0f, 1.0f, 0.0f, 1.0f), false);
  EXPECT_NE(copy->Tiles().MemberAt(0).ElementImage.Get(), tile);
  EXPECT_EQ(WinImagePixelText(tile->GetPixelRgba32(0, 0)), "0,0,255,255");
}

TEST_F(WinBackgroundTest, AnImageIsShownAsItIsAndNeverWrittenTo) {
  PaintProbe win;
  win.Shown().SetValue(false);
  win.Size().Value() = ZcPoint(30, 20);
  // A sender's image of the colour tile's size, and a skin picture.
  const ZcRgba32Pixel red = Pixel(255, 0, 0, 255);
  for (ZcPtr<ZcImage> given : {SolidPicture(64, 64, red), LetterPicture(64, 64, 'K')}) {
    const ZcRgba32Pixel before = given->GetPixelRgba32(5, 5);
    win.SetBackImage(given, true);
    ZcUiMember& centre = win.Tiles().MemberAt(0);
    EXPECT_EQ(centre.ElementImage, given);
    EXPECT_TRUE(centre.Resolved);
    // Hidden: marked, not painted.
    EXPECT_EQ(RectNumbers(win.DirtyRect()), RectNumbers(ZcRect(0, 0, 29, 19)));
    EXPECT_TRUE(win.painted.empty());
    win.SetBackColor(ZcRgbaFloats(0.0f, 0.0f, 1.0f, 1.0f), false);
    EXPECT_NE(win.Tiles().MemberAt(0).ElementImage, given);
    EXPECT_EQ(WinImagePixelText(given->GetPixelRgba32(5, 5)), WinImagePixelText(before));
  }
  // No image: resolved, so the skin element is never looked up.
  win.Tiles().MemberAt(0).SetElementID(SkinId("KKKK"));
  win.SetBackImage(ZcPtr<ZcImage>(), false);
  EXPECT_FALSE(win.Tiles().MemberAt(0).ElementImage);
  EXPECT_TRUE(win.Tiles().MemberAt(0).Resolved);
  EXPECT_EQ(win.Tiles().Ctr.Value(), kNilID);
}

TEST_F(WinBackgroundTest, TheSetBackAnswerIsAppliedByItsClass) {
  struct Case {
    const char* name;
    ImageAnswerer::Maker maker;
    bool coloured;
    bool imaged;
  };
  const Case cases[] = {
      {"colour", &WinBackgroundTest::Colour, true, false},
      {"image", [] { return ZcPtr<ZcEventData>::Adopt(new ZcImageEventData(LetterPicture(3, 3, 'A'))); }, false,
       true},
      {"another class", [] { return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(3)); }, false, false},
      {"no answer", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageAnswerer answerer(Code("BkGd"), c.maker);
    ZcWin win;
    win.SetBack().SetValue(Code("BkGd"));
    // The window asks as itself, so its own handler is never asked.
    ZcEventQue::Get()->AddRecipient(Code("BkGd"), &win, 1);
    win.QuerySetBack(false);
    ASSERT_EQ(answerer.senders.size(), 1u);
    EXPECT_EQ(answerer.senders[0], &win);
    const ZcUiTiles& tiles = win.Tiles();
    EXPECT_EQ(!tiles.empty() && tiles[0].ElementImage && tiles[0].ElementImage->GetSizePoint() == ZcPoint(64, 64),
              c.coloured);
    EXPECT_EQ(!tiles.empty() && tiles[0].ElementImage && tiles[0].ElementImage->GetSizePoint() == ZcPoint(3, 3),
              c.imaged);
    if (!c.coloured && !c.imaged) {
      EXPECT_TRUE(tiles.empty());
    }
  }
  // No SetBack code: nothing is asked.
  ImageAnswerer answerer(kNilID, &WinBackgroundTest::Colour);
  ZcWin win;
  win.QuerySetBack(false);
  EXPECT_TRUE(answerer.senders.empty());
  EXPECT_TRUE(win.Tiles().empty());
}

TEST_F(WinBackgroundTest, ANinePartSkinKeepsItsBordersAroundTheBackground) {
  for (char letter : std::string("ABCDTMLRZ")) AddLetter(letter, letter == 'Z' ? 1 : 2, letter == 'Z' ? 1 : 2);
  AddComposite("Cmps", {{"TL", "AAAA"},
                        {"TR", "BBBB"},
                        {"BL", "CCCC"},
                        {"BR", "DDDD"},
                        {"Top", "TTTT"},
                        {"Bottom", "MMMM"},
                        {"Left", "LLLL"},
                        {"Right", "RRRR"},
                        {"Ctr", "ZZZZ"}});
  Install();
  ImageAnswerer answerer(Code("BkGd"), &WinBackgroundTest::Colour);
  ZcWin win;
  win.UI().SetValue(SkinId("Cmps"));
  win.SetBack().SetValue(Code("BkGd"));

  ZcUiTiles& tiles = win.GetTiles();
  EXPECT_TRUE(tiles.loaded);
  ZcPtr<ZcImage> target = ImagePicture(7, 5);
  tiles.Draw(target.Get(), nullptr, 1.0f, 0, nullptr, nullptr);
  EXPECT_EQ(LetterRows(*target), (std::vector<std::string>{"AATTTBB", "AATTTBB", "LLKKKRR", "CCMMMDD", "CCMMMDD"}));
  EXPECT_TRUE(Boxes().empty());

  // Loaded once: later calls ask nothing.
  win.GetTiles();
  EXPECT_EQ(answerer.senders.size(), 1u);
  // Tiles loaded elsewhere first are never asked for their background here.
  ZcWin preloaded;
  preloaded.SetBack().SetValue(Code("BkGd"));
  preloaded.Tiles().loaded = true;
  preloaded.GetTiles();
  EXPECT_EQ(answerer.senders.size(), 1u);
}

}  // namespace
