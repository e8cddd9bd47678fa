// A picture in the Image View, fitted to what the screen shows of the
// picture window: where the view's layout is larger than the screen (800 x
// 600, 1024 x 600 at a display scale of 2) the window shows part of its
// client area, and "Fit" ("Fit the image to the window") and the first
// showing fit the picture to that part, not to the layout's whole picture
// area, which cut the picture at the screen's edge. The ctest entries
// tests_program_gtk.<screen>.scale<k> run these on each screen and scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "app/ZcProcessHandles.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcValueEventData.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "tests/program/gtk/ManagedProgramTest.h"
#include "tests/program/gtk/ScreenPixels.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr COLORREF kPictureColour = RGB(200, 40, 40);
constexpr COLORREF kMarkColour = RGB(40, 40, 200);

// A picture of kPictureColour whose eight middle columns and eight middle
// rows are of kMarkColour (still a band where the screen shows the picture
// at less than half its size), shown in the Image View. False where it was
// not shown.
bool ShowMarkedPicture(int32_t width, int32_t height) {
  const std::shared_ptr<ZgPixelBuffer> pixels = ZgPixelBuffer::Create(width, height, 32, true);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = pixels->Row(y);
    for (int32_t x = 0; x < width; ++x) {
      const bool mark = std::abs(2 * x + 1 - width) <= 8 || std::abs(2 * y + 1 - height) <= 8;
      const COLORREF colour = mark ? kMarkColour : kPictureColour;
      row[x * 4] = GetBValue(colour);
      row[x * 4 + 1] = GetGValue(colour);
      row[x * 4 + 2] = GetRValue(colour);
    }
  }
  return ShowPixels(*pixels);
}

// A rectangle of a window of the Image View's layout (its own coordinates,
// right and bottom inclusive) in the view's client area.
RECT InTheView(ZcWin& window, HWND view, const ZcRect& rect) {
  RECT at{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  MapWindowPoints(window.NativeWindow(), view, reinterpret_cast<POINT*>(&at), 2);
  return at;
}

// The part of the view's client area the screen shows now.
RECT PartShown(HWND view) {
  const POINT from = ZxProbe::ClientScrolledTo(view);
  const SIZE shown = ZxProbe::ClientPartShown(view);
  return RECT{from.x, from.y, from.x + shown.cx, from.y + shown.cy};
}

// Where a capture of the part of the view it shows (CapturePartShown) has
// the picture's colour, in the view's client area; empty where it has none.
RECT PictureIn(const ZxProbe::Capture& seen, HWND view) {
  if (seen.width == 0) return RECT{0, 0, 0, 0};
  // The display's, not the capture's width over the part's: the capture
  // ends at the screen's edge, which a window may run past by a pixel.
  const int scale = std::max(1, ZxProbe::ScaleFactor(view));
  // One screen pixel of each of the window's (a square of `scale` pixels).
  RECT box{seen.width, seen.height, 0, 0};
  for (int y = 0; y < seen.height; y += scale) {
    for (int x = 0; x < seen.width; x += scale) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(seen.width) + static_cast<size_t>(x)) * 4;
      if (seen.rgba[i] != GetRValue(kPictureColour) || seen.rgba[i + 1] != GetGValue(kPictureColour) ||
          seen.rgba[i + 2] != GetBValue(kPictureColour))
        continue;
      box = RECT{std::min<LONG>(box.left, x / scale), std::min<LONG>(box.top, y / scale),
                 std::max<LONG>(box.right, x / scale + 1), std::max<LONG>(box.bottom, y / scale + 1)};
    }
  }
  if (box.right <= box.left) return RECT{0, 0, 0, 0};
  const POINT from = ZxProbe::ClientScrolledTo(view);
  return RECT{from.x + box.left, from.y + box.top, from.x + box.right, from.y + box.bottom};
}

// The same of what the screen shows now; empty while there is no capture.
RECT PictureSeen(HWND view) { return PictureIn(ZxProbe::CapturePartShown(view), view); }

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class ImageFitOnScreenTest : public ManagedProgramTest {
 protected:
  // The panels a test showed go with it, whatever stopped it.
  void TearDown() override {
    ZxProbe::ReleasePanels();
    ManagedProgramTest::TearDown();
  }

  // The program started and a picture of 640 x 480 shown in the Image View
  // (`view`, its picture window `picture`), which has the keyboard.
  // With `marked`, the picture's middle columns and rows are of kMarkColour
  // (ShowMarkedPicture).
  bool PictureShown(CMainApp& app, bool marked = false) {
    if (!Started(app)) return false;
    picture = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
    if (picture == nullptr || picture->NativeWindow() == nullptr) return false;
    view = GetAncestor(picture->NativeWindow(), GA_ROOT);
    return (marked ? ShowMarkedPicture(640, 480) : ShowPicture(640, 480, kPictureColour)) &&
           PumpUntil([this] { return ActiveWithTheKeyboardInSight(view); });
  }

  // The picture fitted to what the screen shows of the picture window now:
  // centred in it, touching two of its edges, and on the screen whole. The
  // pointer rests off the view first: over "Fit" it brings the button's
  // help over the part shown. `meanwhile`, where given, runs as soon as the
  // screen first shows the picture fitted.
  void ExpectFittedToThePartShown(const char* when, const std::function<void()>& meanwhile = nullptr) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(RestPointerOnTitleBar(view));
    ZcImage* image = picture->DisplayImage().Get();
    ASSERT_NE(image, nullptr);
    RECT placed{};
    EXPECT_TRUE(PumpUntil([&] {
      placed = InTheView(*picture, view, picture->ImageRect());
      return picture->Zoom() == 1.0 && PictureSeen(view).right == placed.right;
    })) << "placed at " << Text(placed) << ", the screen shows it at " << Text(PictureSeen(view));
    if (meanwhile) meanwhile();
    // Judged once the display has settled, the picture's place read anew:
    // the part shown may still change after the screen first showed the
    // fit (the window manager's last word on a restored size), and the
    // picture is then fitted anew.
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    placed = InTheView(*picture, view, picture->ImageRect());
    // What the screen shows of the picture window.
    const RECT window = InTheView(*picture, view, picture->GetLocalRect());
    const RECT shown = PartShown(view);
    const RECT part{std::max(window.left, shown.left), std::max(window.top, shown.top),
                    std::min(window.right, shown.right), std::min(window.bottom, shown.bottom)};
    EXPECT_TRUE(ZxProbe::InThePartShown(view, placed))
        << "the picture at " << Text(placed) << ", the screen shows " << Text(PartShown(view));
    EXPECT_LE(std::abs((placed.left + placed.right) - (part.left + part.right)), 2) << Text(part);
    EXPECT_LE(std::abs((placed.top + placed.bottom) - (part.top + part.bottom)), 2) << Text(part);
    EXPECT_TRUE(placed.right - placed.left == part.right - part.left || placed.bottom - placed.top == part.bottom - part.top)
        << "the picture at " << Text(placed) << " does not fill " << Text(part);
    ZxProbe::Capture shownNow;
    ASSERT_TRUE(PumpUntil([&] { return (shownNow = ZxProbe::CapturePartShown(view)).width > 0; }))
        << "another window stays over the part shown";
    const RECT seen = PictureIn(shownNow, view);
    EXPECT_TRUE(EqualRect(&seen, &placed)) << "the screen shows the picture at " << Text(seen);
  }

  ZcWin* picture = nullptr;
  HWND view = nullptr;
};

// One notch of the wheel with Shift held (button 5 down, 4 up, as X has
// them) at a point of the view's client area: true once it is sent.
bool ShiftNotch(HWND view, POINT at, int button) {
  return ZxDisplayWait::Until([&] { return ZxProbe::KeyAtFocus(view, "Shift_L", true); }) &&
         ZxDisplayWait::Until([&] { return ZxProbe::SimulateClick(view, at.x, at.y, button); }) &&
         ZxDisplayWait::Until([&] { return ZxProbe::KeyAtFocus(view, "Shift_L", false); });
}

// Where the screen shows the mark across the picture's middle (its middle
// columns and rows, of kMarkColour), in the view's client area,
// looked for near `at`: the middle of the columns of that colour on a row
// a little below `at`, and of the rows on a column a little right of it
// (each off the other band); -1 where the screen shows none.
POINT MarkSeen(HWND view, POINT at) {
  const ZxProbe::Capture seen = ZxProbe::CapturePartShown(view);
  const int scale = std::max(1, ZxProbe::ScaleFactor(view));
  const POINT from = ZxProbe::ClientScrolledTo(view);
  const int x = (at.x + 12 - from.x) * scale, y = (at.y + 12 - from.y) * scale;
  if (seen.width == 0 || x < 0 || y < 0 || x >= seen.width || y >= seen.height) return POINT{-1, -1};
  // The mark's blue against the picture's red: resampled, its edges blend.
  const auto marked = [&](int column, int row) {
    const uint8_t* pixel = &seen.rgba[(static_cast<size_t>(row) * seen.width + column) * 4];
    return pixel[0] < 120 && pixel[2] > 120;
  };
  double across = 0, down = 0;
  int columns = 0, rows = 0;
  for (int column = 0; column < seen.width; ++column) {
    if (marked(column, y)) across += column, ++columns;
  }
  for (int row = 0; row < seen.height; ++row) {
    if (marked(x, row)) down += row, ++rows;
  }
  if (columns == 0 || rows == 0) return POINT{-1, -1};
  return POINT{from.x + static_cast<LONG>(std::lround((across / columns + 0.5) / scale)),
               from.y + static_cast<LONG>(std::lround((down / rows + 0.5) / scale))};
}

// The first showing fits the picture to what the screen shows of the
// picture window; each notch of the wheel over it then zooms it about the
// middle of that part, the picture's middle kept there (at 800 x 600 it
// jumped 85 px right at the notch where the picture first outgrew the
// picture window, its scroll held to the window's far edge, past the
// screen's); fitted again by "Fit" (the button's click) it is as it was;
// the view scrolled across to its end and "Fit" asked again, the picture is
// fitted to what the screen shows then.
TEST_F(ImageFitOnScreenTest, FitFitsThePictureToWhatTheScreenShowsOfTheWindow) {
  CMainApp app(hooks);
  ASSERT_TRUE(PictureShown(app, true));
  ExpectFittedToThePartShown("shown first");

  // The middle of what the screen shows of the picture window's client
  // area (its scroll bars, which come with the zoom, left out).
  const auto middle = [this] {
    const ZcPoint inside = picture->GetClientSize();
    const RECT client = InTheView(*picture, view, ZcRect(0, 0, inside.x - 1, inside.y - 1));
    const RECT shown = PartShown(view);
    return POINT{(std::max(client.left, shown.left) + std::min(client.right, shown.right)) / 2,
                 (std::max(client.top, shown.top) + std::min(client.bottom, shown.bottom)) / 2};
  };
  const POINT over = middle();
  // Until two notches past the one that gave the picture its scroll across.
  for (int notch = 0, past = 0; past < 3 && notch < 40; ++notch) {
    const double zoom = picture->Zoom();
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(view, over.x, over.y, 4); }));
    ASSERT_TRUE(PumpUntil([&] { return picture->Zoom() > zoom; })) << "the wheel did not zoom";
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    const POINT centre = middle();
    POINT mark{-1, -1};
    EXPECT_TRUE(PumpUntil([&] {
      mark = MarkSeen(view, centre);
      return std::abs(mark.x - centre.x) <= 2 && std::abs(mark.y - centre.y) <= 2;
    })) << "notch " << notch << " at a zoom of " << picture->Zoom() << ": the picture's middle stands at " << mark.x
        << "," << mark.y << ", the middle of the part shown at " << centre.x << "," << centre.y;
    if (picture->ShowHScroll().Value()) ++past;
    if (testing::Test::HasFailure()) break;
  }
  // Shift and the wheel move it across from there, the way the wheel is
  // turned, by what its scroll moved (rather than its scroll held to an end
  // past the screen's edge, the picture jumping the other way).
  for (const int button : {5, 4}) {
    const double before = picture->HPos().Value();
    const POINT was = MarkSeen(view, middle());
    ASSERT_TRUE(ShiftNotch(view, over, button));
    ASSERT_TRUE(PumpUntil([&] { return picture->HPos().Value() != before; })) << "the picture did not move";
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    const LONG moved = TruncToInt32(picture->HPos().Value()) - TruncToInt32(before);
    EXPECT_TRUE(button == 5 ? moved > 0 : moved < 0) << "moved by " << moved << " with button " << button;
    POINT mark{-1, -1};
    EXPECT_TRUE(PumpUntil([&] { return std::abs((mark = MarkSeen(view, middle())).x - (was.x - moved)) <= 2; }))
        << "the screen shows the picture's middle at " << mark.x << ", moved from " << was.x << " by " << moved;
  }
  ZcWin* fit = FindWindowByEvent(*root, ZcFourCC("IMzn"));
  ASSERT_TRUE(fit && fit->NativeWindow());
  RECT button{};
  GetWindowRect(fit->NativeWindow(), &button);
  MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&button), 2);
  ASSERT_TRUE(ZxProbe::InThePartShown(view, button));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClickAtCentre(view, button); }));
  // The click taken before the pointer leaves the button to rest off the view.
  ASSERT_TRUE(PumpUntil([this] { return picture->Zoom() == 1.0; }));
  ExpectFittedToThePartShown("fitted again");

  RECT client{};
  GetClientRect(view, &client);
  ASSERT_TRUE(ZxProbe::ScrollClientTo(view, client.right, 0));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientScrolledTo(view).x + ZxProbe::ClientPartShown(view).cx == client.right; }));
  // As the button raises it.
  ZcEventQue::Get()->Send(ZcFourCC("IMzn"), nullptr, ZcPtr<ZcEventData>(), false);
  ExpectFittedToThePartShown("fitted scrolled across");

  // Maximised by the program, and restored, the picture window takes its
  // new size before the display shows the window's new part: fitted to the
  // part the display will show.
  for (const int command : {SW_MAXIMIZE, SW_RESTORE}) {
    ShowWindow(view, command);
    ExpectFittedToThePartShown(command == SW_MAXIMIZE ? "maximised" : "restored");
  }
  // Made a little shorter from the display just as the screen first shows
  // the picture fitted: fitted to the part shown once that has settled.
  ExpectFittedToThePartShown("resized", [this] {
    const SIZE shown = ZxProbe::ClientPartShown(view);
    ASSERT_TRUE(ZxProbe::ResizeFromDisplay(view, shown.cx, shown.cy - 24));
  });
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The wheel turned with Shift over the grey beside the picture (the
// picture window's own background) scrolls the view across where it shows
// only part of its width, as over a caption: no zoom. It goes on scrolling
// once the scroll has brought the picture under the pointer, to the end and
// back (the same gesture zoomed the picture there, and the view could not
// be scrolled back by it): a picture fitted to the view has no room to move
// across (a zoomed one under the pointer moves instead, below). Without
// Shift the wheel zooms beside the picture, as over it.
TEST_F(ImageFitOnScreenTest, ShiftAndTheWheelScrollAcrossEverywhereInTheView) {
  CMainApp app(hooks);
  ASSERT_TRUE(PictureShown(app));
  ExpectFittedToThePartShown("shown");
  const RECT placed = InTheView(*picture, view, picture->ImageRect());
  const RECT window = InTheView(*picture, view, picture->GetLocalRect());
  ASSERT_GT(placed.left - window.left, 8) << "no grey beside the picture";
  const POINT beside{(window.left + placed.left) / 2, (placed.top + placed.bottom) / 2};
  RECT client{};
  GetClientRect(view, &client);
  const LONG end = client.right - ZxProbe::ClientPartShown(view).cx;
  // The pointer stays where it is on the screen; the view moves under it.
  const auto under = [this, beside] { return POINT{beside.x + ZxProbe::ClientScrolledTo(view).x, beside.y}; };
  bool overThePicture = false;
  for (int notches = 0; end > 0 && ZxProbe::ClientScrolledTo(view).x < end && notches < 100; ++notches) {
    const LONG before = ZxProbe::ClientScrolledTo(view).x;
    ASSERT_TRUE(ShiftNotch(view, under(), 5));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientScrolledTo(view).x > before; }))
        << "not scrolled across from " << before << (overThePicture ? ", the picture under the pointer" : "");
    ASSERT_EQ(picture->Zoom(), 1.0) << "zoomed at a scroll of " << before;
    overThePicture = overThePicture || (under().x > placed.left && under().x < placed.right);
  }
  if (end > placed.left - beside.x) {
    EXPECT_TRUE(overThePicture) << "the scroll never brought the picture under the pointer";
  }
  while (ZxProbe::ClientScrolledTo(view).x > 0) {
    const LONG before = ZxProbe::ClientScrolledTo(view).x;
    ASSERT_TRUE(ShiftNotch(view, under(), 4));
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientScrolledTo(view).x < before; }))
        << "not scrolled back from " << before;
    ASSERT_EQ(picture->Zoom(), 1.0) << "zoomed at a scroll of " << before;
  }
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(view, beside.x, beside.y, 4); }));
  EXPECT_TRUE(PumpUntil([this] { return picture->Zoom() > 1.0; })) << "the wheel beside the picture did not zoom";
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// A picture whose every pixel differs from its neighbours across and down,
// shown in the Image View: `width` x `height` pixels of a pattern, from the
// bytes of a PNG file. False where it was not shown.
bool ShowPatternPicture(int32_t width, int32_t height) {
  const std::shared_ptr<ZgPixelBuffer> pixels = ZgPixelBuffer::Create(width, height, 32, true);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = pixels->Row(y);
    for (int32_t x = 0; x < width; ++x) {
      row[x * 4] = static_cast<uint8_t>(x * 7 + y * 3);
      row[x * 4 + 1] = static_cast<uint8_t>(x * 13);
      row[x * 4 + 2] = static_cast<uint8_t>(y * 11 + (x >> 3));
    }
  }
  return ShowPixels(*pixels);
}

// Whether `after` shows the band of `before` (the capture's pixels inside
// `band`) moved `dx` pixels to the left: every pixel whose place in
// `before` lies in the band at both places.
bool MovedAcross(const ZxProbe::Capture& before, const ZxProbe::Capture& after, const RECT& band, int dx) {
  if (before.width != after.width || before.height != after.height || band.left < 0 || band.top < 0 ||
      band.right > before.width || band.bottom > before.height || std::abs(dx) >= band.right - band.left)
    return false;
  for (int y = band.top; y < band.bottom; ++y) {
    for (int x = band.left + std::max(0, -dx); x < band.right - std::max(0, dx); ++x) {
      const size_t from = (static_cast<size_t>(y) * before.width + x + dx) * 4;
      const size_t to = (static_cast<size_t>(y) * after.width + x) * 4;
      if (!std::equal(&before.rgba[from], &before.rgba[from] + 3, &after.rgba[to])) return false;
    }
  }
  return true;
}

// A picture larger than the view, zoomed in, the pointer over it where the
// screen shows it: each notch of the wheel turned with Shift, and each tilt
// of the wheel, moves the picture across on the screen by what its scroll
// moved, the view itself not scrolled (they changed no pixel of it at
// 1280 x 1024, and at 800 x 600 scrolled the view's own layout instead);
// turned back, or tilted the other way, it moves back.
TEST_F(ImageFitOnScreenTest, ShiftAndTheWheelAndItsTiltMoveAZoomedPictureAcross) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  picture = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
  ASSERT_TRUE(picture && picture->NativeWindow());
  view = GetAncestor(picture->NativeWindow(), GA_ROOT);
  ASSERT_TRUE(ShowPatternPicture(1600, 1200));
  ASSERT_TRUE(PumpUntil([this] { return ActiveWithTheKeyboardInSight(view); }));
  // The middle of what the screen shows of the picture window.
  const RECT window = InTheView(*picture, view, picture->GetLocalRect());
  const RECT shown = PartShown(view);
  const RECT part{std::max(window.left, shown.left), std::max(window.top, shown.top),
                  std::min(window.right, shown.right), std::min(window.bottom, shown.bottom)};
  const POINT over{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
  // Zoomed until the picture has room to move across by all the notches
  // below from the middle, where the zoom leaves its scroll.
  const auto roomEachWay = [this] {
    return picture->ShowHScroll().Value() ? (picture->HExtent().Value() - picture->Size().Value().x) / 2 : 0.0;
  };
  for (int notches = 0; roomEachWay() < 0.8 * picture->Size().Value().x && notches < 80; ++notches) {
    const double zoom = picture->Zoom();
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(view, over.x, over.y, 4); }));
    ASSERT_TRUE(PumpUntil([&] { return picture->Zoom() > zoom; })) << "the wheel did not zoom";
  }
  ASSERT_GE(roomEachWay(), 0.8 * picture->Size().Value().x) << "zoomed, the picture has no room to move across";
  const double zoomed = picture->Zoom();
  const POINT scrolled = ZxProbe::ClientScrolledTo(view);
  const int scale = std::max(1, ZxProbe::ScaleFactor(view));
  // A band of rows across the picture's middle, inside the picture window's
  // client area (its own scroll bars left out), in the capture's pixels.
  const ZcPoint inside = picture->GetClientSize();
  const RECT client = InTheView(*picture, view, ZcRect(0, 0, inside.x - 1, inside.y - 1));
  const RECT band{(std::max(client.left, part.left) - scrolled.x) * scale, (over.y - 10 - scrolled.y) * scale,
                  (std::min(client.right, part.right) - scrolled.x) * scale, (over.y + 10 - scrolled.y) * scale};
  const struct {
    const char* what;
    int button;
    bool withShift;
    int notches;
    int towards;  // the picture's scroll: +1 onwards (its content moves left on the screen), -1 back
  } turns[] = {
      {"Shift and the wheel turned down", 5, true, 8, 1},
      {"Shift and the wheel turned up", 4, true, 3, -1},
      {"the wheel tilted right", 7, false, 3, 1},
      {"the wheel tilted left", 6, false, 3, -1},
  };
  // Each notch's capture after it is the next one's before it: the pointer
  // rests on the title bar, nothing helped, in both (the captures of the part
  // shown, 8 MB each at 1921 x 1081, are most of the test's time).
  ZxProbe::Capture before;
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.what);
    for (int notch = 0; notch < turn.notches; ++notch) {
      ASSERT_TRUE(RestPointerOnTitleBar(view));
      ASSERT_TRUE(PumpUntil(&NoHelpToComeUnderThePointer));
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
      if (before.width == 0) {
        ASSERT_TRUE(PumpUntil([&] { return (before = ZxProbe::CapturePartShown(view)).width > 0; }));
      }
      const LONG left = picture->ImageRect().left;
      const auto shift = [&](bool press) {
        return !turn.withShift || PumpUntil([&] { return ZxProbe::KeyAtFocus(view, "Shift_L", press); });
      };
      ASSERT_TRUE(shift(true));
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(view, over.x, over.y, turn.button); }));
      ASSERT_TRUE(shift(false));
      ASSERT_TRUE(RestPointerOnTitleBar(view));
      ASSERT_TRUE(PumpUntil(&NoHelpToComeUnderThePointer));
      ASSERT_TRUE(ZxDisplayWait::CaughtUp());
      const LONG moved = left - picture->ImageRect().left;
      EXPECT_TRUE(moved * turn.towards > 0) << "notch " << notch << ": the picture's place moved by " << -moved;
      const POINT now = ZxProbe::ClientScrolledTo(view);
      EXPECT_TRUE(now.x == scrolled.x && now.y == scrolled.y) << "the view scrolled to " << now.x << "," << now.y;
      ZxProbe::Capture after;
      ASSERT_TRUE(PumpUntil([&] { return (after = ZxProbe::CapturePartShown(view)).width > 0; }));
      EXPECT_TRUE(moved != 0 && MovedAcross(before, after, band, static_cast<int>(moved) * scale))
          << "notch " << notch << ": the screen does not show the picture moved by " << moved;
      before = std::move(after);
      if (testing::Test::HasFailure()) break;
    }
  }
  EXPECT_EQ(picture->Zoom(), zoomed) << "a notch zoomed the picture";
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// Zoomed and scrolled to its end on a screen that does not hold it whole
// (800 x 600, 1024 x 600 at a display scale of 2) and closed by Escape, the
// Image View shown again starts at its layout's left and top: the screen
// shows its buttons and the zoom slider where the layout has them, as they
// were drawn (rather than come back scrolled, "Fit", "Print" and "Zoom" cut
// at its left edge), and the picture it shows, the same one again or another
// wide or tall one, is fitted to the part the screen shows now (placed by the
// part the view showed before it was closed, a wide picture's centre would
// stand right of the part's at 800 x 600, its right part cut off, and at
// 1024 x 600 at a scale of 2 none of it would be in sight).
TEST_F(ImageFitOnScreenTest, TheViewShownAnewStartsAtItsLayoutsLeftAndTop) {
  CMainApp app(hooks);
  ASSERT_TRUE(Started(app));
  picture = FindWindowByWindowID(*root, ZcFourCC("Qviw"));
  ASSERT_TRUE(picture && picture->NativeWindow());
  view = GetAncestor(picture->NativeWindow(), GA_ROOT);
  const struct {
    const char* what;
    int32_t width, height;
  } pictures[] = {{"a wide picture", 1600, 700}, {"the same again", 1600, 700}, {"a tall picture", 500, 900}};
  for (size_t shown = 0; shown < std::size(pictures); ++shown) {
    const auto& next = pictures[shown];
    SCOPED_TRACE(next.what);
    ASSERT_TRUE(ShowPicture(next.width, next.height, kPictureColour));
    // Active, and the control that took the keyboard ("Fit") followed.
    ASSERT_TRUE(PumpUntil([this] { return ActiveWithTheKeyboardInSight(view); }));
    {
      ExpectFittedToThePartShown(shown == 0 ? "shown first" : "shown again");
      const POINT scrolled = ZxProbe::ClientScrolledTo(view);
      EXPECT_TRUE(scrolled.x == 0 && scrolled.y == 0) << "shown scrolled to " << scrolled.x << "," << scrolled.y;
      // The band above the picture, from the layout's corner to the far
      // edge of the zoom slider, as far as the screen holds it.
      ZcWin* slider = FindWindowByEvent(*root, ZcFourCC("IMzo"));
      ASSERT_TRUE(slider && slider->NativeWindow());
      RECT zoom{};
      GetWindowRect(slider->NativeWindow(), &zoom);
      MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&zoom), 2);
      const SIZE part = ZxProbe::ClientPartShown(view);
      const RECT band{0, 0, std::min<LONG>(zoom.right, part.cx), std::min<LONG>(zoom.bottom, part.cy)};
      ZxProbe::Capture seen;
      ASSERT_TRUE(PumpUntil([&] { return (seen = ZxProbe::CapturePartShown(view)).width > 0; }))
          << "another window stays over the part shown";
      EXPECT_TRUE(ShowsAsDrawnAt(seen, view, band, 0, 0, std::max(1, ZxProbe::ScaleFactor(view))))
          << "the screen does not show the view's buttons at its corner";
    }
    // The wide picture zoomed by ten notches of the wheel over its middle
    // (the picture after it, of the same size, is shown fitted all the
    // same), the view then scrolled to its far corner, and closed.
    const RECT placed = InTheView(*picture, view, picture->ImageRect());
    const POINT middle{(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
    for (int notch = 0; shown == 0 && notch < 10; ++notch) {
      const double zoom = picture->Zoom();
      ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(view, middle.x, middle.y, 4); }));
      ASSERT_TRUE(PumpUntil([&] { return picture->Zoom() > zoom; })) << "the wheel did not zoom";
    }
    RECT client{};
    GetClientRect(view, &client);
    ASSERT_TRUE(ZxProbe::ScrollClientTo(view, client.right, client.bottom));
    ASSERT_TRUE(PumpUntil([&] {
      const POINT scrolled = ZxProbe::ClientScrolledTo(view);
      const SIZE part = ZxProbe::ClientPartShown(view);
      return scrolled.x + part.cx >= client.right && scrolled.y + part.cy >= client.bottom;
    }));
    ASSERT_TRUE(PumpUntil([this] { return ZxProbe::PressKey(view, "Escape"); }));
    ASSERT_TRUE(PumpUntil([this] { return !ZxProbe::MappedOnTheDisplay(view); })) << "Escape did not close the view";
  }
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

// The part the screen shows of the Image View changed after the picture was
// fitted, the view's own size the same: the window manager held the view to a
// narrower work area (as it holds the first window after it starts to the
// size it gives it a moment late), the view's layout kept at its least width
// and scrolled, a scroll bar across come with it. The picture the user has
// not zoomed is fitted again to the part shown now (rather than stay fitted
// to the part before, off its middle, its right cut off); zoomed, it stays
// where the user put it as the part grows again.
TEST_F(ImageFitOnScreenTest, APictureNotZoomedIsFittedAgainAsThePartShownChanges) {
  CMainApp app(hooks);
  ASSERT_TRUE(PictureShown(app));
  ExpectFittedToThePartShown("shown");
  RECT client{};
  GetClientRect(view, &client);
  const SIZE before = ZxProbe::ClientPartShown(view);
  const int scale = std::max(1, ZxProbe::ScaleFactor(view));
  const RECT onX = ZxProbe::GeometryOnX(view);
  // Panels that leave the view 80 of its pixels less than it has on the
  // screen now; the window manager then tells the view where it stands.
  const int work = static_cast<int>(onX.right - onX.left) - 80 * scale;
  ASSERT_GT(work, 200 * scale) << "the view stands " << onX.right - onX.left << " pixels wide";
  ASSERT_TRUE(ZxProbe::LeaveWorkAreaOfWidth(work));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::WorkArea().right - ZxProbe::WorkArea().left <= work / scale; }));
  ASSERT_TRUE(ZxProbe::TellPlaceFromAnotherProgram(view));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientPartShown(view).cx < before.cx; }))
      << "the part shown stayed " << before.cx << " x " << before.cy;
  // Its layout at its least width, wider than the part shown: no new size
  // of its own tells the view of the part's.
  GetClientRect(view, &client);
  ASSERT_GT(client.right, ZxProbe::ClientPartShown(view).cx) << "the view is not scrolled across";
  ExpectFittedToThePartShown("the part shown narrower");

  // Zoomed by the wheel over its middle, then the panels gone.
  const RECT fitted = InTheView(*picture, view, picture->ImageRect());
  const POINT middle{(fitted.left + fitted.right) / 2, (fitted.top + fitted.bottom) / 2};
  for (int notch = 0; notch < 3; ++notch) {
    const double zoom = picture->Zoom();
    ASSERT_TRUE(PumpUntil([&] { return ZxProbe::SimulateClick(view, middle.x, middle.y, 4); }));
    ASSERT_TRUE(PumpUntil([&] { return picture->Zoom() > zoom; })) << "the wheel did not zoom";
  }
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  const double zoomed = picture->Zoom();
  const ZcRect placed = picture->ImageRect();
  const SIZE narrower = ZxProbe::ClientPartShown(view);
  ZxProbe::ReleasePanels();
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::WorkArea().right - ZxProbe::WorkArea().left > work / scale; }));
  ASSERT_TRUE(ZxProbe::TellPlaceFromAnotherProgram(view));
  ASSERT_TRUE(PumpUntil([&] { return ZxProbe::ClientPartShown(view).cx > narrower.cx; }))
      << "the part shown stayed " << narrower.cx << " x " << narrower.cy;
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_EQ(picture->Zoom(), zoomed);
  EXPECT_TRUE(picture->ImageRect() == placed) << "the zoomed picture moved";
  ASSERT_TRUE(ZxProbe::CloseFromDisplay(frame));
  EXPECT_EQ(app.Run(), 0);
}

}  // namespace
