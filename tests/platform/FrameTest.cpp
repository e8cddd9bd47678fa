// The frames of child windows worked with the mouse: hit-testing, the close
// box, moving and sizing by the caption and the border, the standard scroll
// bars; siblings' stacking; pop-ups shown without activation.

#include <algorithm>
#include <functional>

#include "platform/backend/DisplayInput.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using FrameTest = WindowTest;

// A point of a child window (window coordinates) in its parent's client
// coordinates, where the driver's mouse input takes it.
POINT InParent(HWND child, LONG x, LONG y) {
  // The window rectangle comes in screen coordinates, so the point is first placed on the screen
  // and then brought into the parent's client area. For a child whose corner lies at 20, 20 there,
  // the window point 60, 10 becomes 80, 30. The answer holds for the child's place at the time of
  // the call, so a test that moves or sizes the child has to ask again.
  RECT r{};
  GetWindowRect(child, &r);
  POINT p{r.left + x, r.top + y};
  ScreenToClient(GetParent(child), &p);
  return p;
}

// Asks the window directly with a sent message, so no mouse input passes through the driver and
// the pointer stays where it is. WM_NCHITTEST takes screen coordinates packed as two 16-bit words,
// hence the window's corner added to x and y.
LRESULT HitAt(HWND hwnd, LONG x, LONG y) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return SendMessageA(hwnd, WM_NCHITTEST, 0,
                      MAKELPARAM(static_cast<WORD>(r.left + x), static_cast<WORD>(r.top + y)));
}

// The centre of the close box, found as the mouse finds it.
POINT CloseBoxCentre(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // The box starts inside out, its left and top at the window's far edges and its right and bottom
  // at 0, so that the first hit replaces all four. The window has to have a close box: with no
  // hit, this starting value is what gets halved below.
  RECT box{r.right, r.bottom, 0, 0};
  // The scan covers the top 40 rows, enough for a border and a caption, and goes by window
  // coordinates, which are also what is returned. Right and bottom end as the last pixels hit:
  // columns 176 to 193 would give 184.
  for (LONG y = 0; y < 40; ++y)
    for (LONG x = 0; x < r.right - r.left; ++x)
      if (HitAt(hwnd, x, y) == HTCLOSE) {
        box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
      }
  return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// The scroll codes a window received, with the position of thumb messages
// and the tracking position GetScrollInfo gave while they ran.
struct ScrollSeen {
  WORD code;
  // The high word of wParam read as a signed 16-bit number, which the positions used here, up to
  // 999, fit.
  int pos;
  int trackPos;
};

// One list shared by the tests of the process, so a test has to clear it before it counts. The
// reference stays good as messages are added, but element references and iterators do not.
std::vector<ScrollSeen>& Scrolls() {
  static std::vector<ScrollSeen> seen;
  return seen;
}

// A message handler for SetHandler: true means the message is answered with `result`, false leaves
// it to the window's usual handling. It records and does not scroll, so the bar's position stays
// what the test set.
bool RecordScrolls(HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_VSCROLL && message != WM_HSCROLL) return false;
  // The tracking position has meaning while the thumb is being dragged, so it has to be asked for
  // here, inside the message, and not by the test afterwards.
  SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, message == WM_VSCROLL ? SB_VERT : SB_HORZ, &info);
  Scrolls().push_back(ScrollSeen{LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)), info.nTrackPos});
  result = 0;
  return true;
}

// Returns a copy, so codes taken at one moment can still be compared after more messages have come
// in.
std::vector<WORD> ScrollCodes() {
  std::vector<WORD> codes;
  for (const ScrollSeen& s : Scrolls()) codes.push_back(s.code);
  return codes;
}

constexpr DWORD kEveryPart = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL;

TEST_F(FrameTest, EveryPartOfAChildFrameAnswersItsHitTestCode) {
  const HWND top = CreateTopLevel(400, 300);
  // At 200 by 150 the sizing border takes columns 196 to 199 and rows 146 to 149, and the caption
  // rows 4 to 25. The bars lie inside the border: the vertical one in columns 180 to 195, the
  // horizontal one in rows 130 to 145. So 185, 135 is in the corner where the two meet, and 300,
  // 200 is outside the window.
  const HWND child = CreateChild(top, 20, 20, 200, 150, kEveryPart);
  // Border 4, caption 22 with an 18-pixel close box at its right end, bars 16.
  const struct {
    LONG x, y;
    LRESULT hit;
  } cases[] = {
      {1, 1, HTTOPLEFT},     {100, 1, HTTOP},      {198, 1, HTTOPRIGHT},  {1, 75, HTLEFT},
      {198, 75, HTRIGHT},    {1, 148, HTBOTTOMLEFT}, {100, 148, HTBOTTOM}, {198, 148, HTBOTTOMRIGHT},
      {1, 10, HTTOPLEFT},    {100, 15, HTCAPTION}, {185, 15, HTCLOSE},    {50, 50, HTCLIENT},
      {185, 60, HTVSCROLL},  {60, 135, HTHSCROLL}, {185, 135, HTSIZE},    {300, 200, HTNOWHERE},
  };
  for (const auto& c : cases) EXPECT_EQ(HitAt(child, c.x, c.y), c.hit) << c.x << ", " << c.y;

  // Without a sizing border its place is an ordinary border; the caption ends
  // where the client area begins.
  const HWND plain = CreateChild(top, 230, 20, 150, 100, WS_CHILD | WS_VISIBLE | WS_CAPTION);
  const LONG border = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(HitAt(plain, 0, 50), HTBORDER);
  EXPECT_EQ(HitAt(plain, 140, border + 5), HTCAPTION);  // no close box without WS_SYSMENU
  // The last row of the caption and the first of the client area are checked as a pair, so a
  // layout one row off fails one of the two.
  EXPECT_EQ(HitAt(plain, 50, border + caption - 1), HTCAPTION);
  EXPECT_EQ(HitAt(plain, 50, border + caption), HTCLIENT);

  // A page of 30 in a range of 0 to 99 at position 40 gives both bars a thumb away from the ends
  // for the picture. The picture is saved, not compared; the check is that saving worked.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 30, 40, 0};
  SetScrollInfo(child, SB_VERT, &info, TRUE);
  SetScrollInfo(child, SB_HORZ, &info, TRUE);
  driver->RunUntilIdle();
  EXPECT_TRUE(driver->SaveSurface(top, ZcTestOutputPath("child-frames.png")));
}

TEST_F(FrameTest, AFrameWithCaptionAndMenuHasItsClientArea46PixelsBelowItsTop) {
  const HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, 1, "File");
  const HWND frame = CreateWindowExA(0, kRecordingClass, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 400, 300,
                                     nullptr, menu, nullptr, nullptr);
  RECT window{};
  GetWindowRect(frame, &window);
  POINT origin{0, 0};
  ClientToScreen(frame, &origin);
  // The offset is measured on a real window here and added up from the system metrics below, so
  // the layout and the metrics cannot drift apart unnoticed.
  EXPECT_EQ(origin.y - window.top, 46);
  EXPECT_EQ(GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU), 46);
  EXPECT_EQ(origin.x - window.left, GetSystemMetrics(SM_CXFRAME));
}

TEST_F(FrameTest, TheCloseBoxClosesOnlyWhenPressedAndReleasedOnIt) {
  const struct {
    const char* name;
    bool releaseOnBox;
    bool keep;  // the procedure answers WM_CLOSE with 0
    // WM_CLOSE messages the child should receive. The default handling of WM_CLOSE destroys the
    // window, so it survives when none is sent or when its procedure answers the message itself.
    int closes;
    bool survives;
  } cases[] = {
      {"a click", true, false, 1, false},
      {"released outside", false, false, 0, true},
      {"kept by its procedure", true, true, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is shared between the cases, so each starts from an empty one.
    Recorded().clear();
    SetHandler([&c](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
      result = 0;
      return message == WM_CLOSE && c.keep;
    });
    const HWND top = CreateTopLevel(400, 300);
    const HWND child = CreateChild(top, 20, 20, 200, 120, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
    driver->RunUntilIdle();
    const POINT box = CloseBoxCentre(child);
    const POINT down = InParent(child, box.x, box.y);
    driver->MouseDown(top, down.x, down.y);
    driver->RunUntilIdle();
    // The press on the frame takes the capture, which is how the child learns of a release outside
    // the box.
    EXPECT_EQ(GetCapture(), child);
    // The point 60, 60 is in the child's client area, well below the caption.
    const POINT up = c.releaseOnBox ? down : InParent(child, 60, 60);
    driver->MouseMove(top, up.x, up.y);
    driver->MouseUp(top, up.x, up.y);
    driver->RunUntilIdle();
    EXPECT_EQ(CountOf(WM_CLOSE, child), c.closes);
    EXPECT_EQ(IsWindow(child) != FALSE, c.survives);
    EXPECT_EQ(GetCapture(), nullptr);
    // The press and release on the frame never reach the window as clicks.
    EXPECT_EQ(CountOf(WM_LBUTTONDOWN, child) + CountOf(WM_LBUTTONUP, child), 0);
    // Takes the child with it where the case left it alive, so no window of one case lies under
    // the next one's mouse input.
    DestroyWindow(top);
  }
}

TEST_F(FrameTest, ACaptionDragMovesTheChildUnderCaptureAndEndsWithWmMove) {
  const HWND top = CreateTopLevel(400, 300);
  const HWND child = CreateChild(top, 20, 20, 200, 120, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
  driver->RunUntilIdle();
  RECT before{};
  GetWindowRect(child, &before);
  // Drops the messages of creation, so that the counts below belong to the drag alone.
  Recorded().clear();
  const POINT grip = InParent(child, 60, 10);
  driver->MouseDown(top, grip.x, grip.y);
  driver->RunUntilIdle();
  EXPECT_EQ(GetCapture(), child);
  // Two moves, both given from the point of the press. The child has to end 30, 20 from its start;
  // adding the moves up would give 40, 25.
  driver->MouseMove(top, grip.x + 10, grip.y + 5);
  driver->MouseMove(top, grip.x + 30, grip.y + 20);
  driver->MouseUp(top, grip.x + 30, grip.y + 20);
  driver->RunUntilIdle();
  RECT after{};
  GetWindowRect(child, &after);
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(GetCapture(), nullptr);
  const std::vector<UINT> seen = RecordedMessages(child);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_EXITSIZEMOVE), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_MOUSEMOVE), 0);  // the drag kept them
  // The last move's WM_MOVE carries the client origin in the parent.
  const auto lastMove = std::find_if(Recorded().rbegin(), Recorded().rend(),
                                     [&](const RecordedMessage& m) { return m.hwnd == child && m.message == WM_MOVE; });
  // Stops the test before an end iterator is dereferenced below.
  ASSERT_NE(lastMove, Recorded().rend());
  POINT origin{0, 0};
  MapWindowPoints(child, top, &origin, 1);
  EXPECT_EQ(GET_X_LPARAM(lastMove->lParam), origin.x);
  EXPECT_EQ(GET_Y_LPARAM(lastMove->lParam), origin.y);
}

TEST_F(FrameTest, ABorderDragSizesTheChildWithinItsTrackingSizes) {
  // Changes the minimum tracking size alone and leaves the structure's other fields as they
  // arrive.
  SetHandler([](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (message != WM_GETMINMAXINFO) return false;
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{150, 100};
    result = 0;
    return true;
  });
  const HWND top = CreateTopLevel(500, 400);
  const HWND child = CreateChild(top, 20, 20, 200, 150, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
  driver->RunUntilIdle();
  Recorded().clear();
  // The bottom-right corner follows the pointer.
  POINT grip = InParent(child, 198, 148);
  driver->MouseDown(top, grip.x, grip.y);
  driver->MouseMove(top, grip.x + 40, grip.y + 30);
  driver->MouseUp(top, grip.x + 40, grip.y + 30);
  driver->RunUntilIdle();
  RECT r{};
  GetWindowRect(child, &r);
  // 200 + 40 wide and 150 + 30 high, both above the minimum of 150 by 100.
  EXPECT_EQ(r.right - r.left, 240);
  EXPECT_EQ(r.bottom - r.top, 180);
  // One question for the whole drag: the limits are not asked for again at each move.
  EXPECT_EQ(CountOf(WM_GETMINMAXINFO, child), 1);
  EXPECT_GE(CountOf(WM_SIZE, child), 1);
  // The left edge dragged far to the right stops at the minimum width, the
  // right edge staying where it was.
  grip = InParent(child, 1, 90);
  // The grip was taken anew because the child is now 240 by 180; 1, 90 is on its left border,
  // halfway down and clear of the corners. Moving 200 to the right would leave a width of 40, so
  // the minimum of 150 applies and the left edge stops after 90.
  driver->MouseDown(top, grip.x, grip.y);
  driver->MouseMove(top, grip.x + 200, grip.y);
  driver->MouseUp(top, grip.x + 200, grip.y);
  driver->RunUntilIdle();
  RECT held{};
  GetWindowRect(child, &held);
  EXPECT_EQ(held.right - held.left, 150);
  EXPECT_EQ(held.right, r.right);
}

class ScrollBarTest : public FrameTest {
 protected:
  // The list of scrolls outlives a test, so it is emptied before the handler that fills it is set.
  void SetUp() override {
    FrameTest::SetUp();
    Scrolls().clear();
    SetHandler(&RecordScrolls);
    top = CreateTopLevel(400, 600);
    // No border: the bar is the window's right 16 pixels, arrows 16 high.
    child = CreateChild(top, 10, 10, 200, 500, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    // With a range of 0 to 999 and a page of 100, the last position is 999 - 100 + 1 = 900. The
    // arrows leave 500 - 32 = 468 pixels of track, and the thumb takes a tenth of that, 46, so it
    // can travel 422.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 0, 0};
    SetScrollInfo(child, SB_VERT, &info, TRUE);
    driver->RunUntilIdle();
  }
  // SIF_POS alone leaves the range and the page as SetUp gave them.
  void SetPos(int pos) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(child, SB_VERT, &info, TRUE);
  }
  // Column 192 is the middle of the bar, which covers columns 184 to 199; y counts from the
  // child's top.
  POINT OnBar(LONG y) { return InParent(child, 192, y); }

  HWND top = nullptr;
  HWND child = nullptr;
};

// The thumb's span below is in the parent's coordinates, 10 more than the y of the cases. In the
// child's own, it starts at 16 + 422 * 500 / 900 = 250 and ends at 296, so 100 and 400 fall on
// either side of it.
TEST_F(ScrollBarTest, ClicksOnTheArrowsAndTheTrackScrollByLineAndPage) {
  // Track 468 pixels, thumb 46; at 500 the thumb spans 260-306.
  const struct {
    const char* name;
    LONG y;
    WORD code;
  } cases[] = {
      {"up arrow", 5, SB_LINEUP},
      {"down arrow", 495, SB_LINEDOWN},
      {"track above the thumb", 100, SB_PAGEUP},
      {"track below the thumb", 400, SB_PAGEDOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPos(500);
    Scrolls().clear();
    const POINT p = OnBar(c.y);
    driver->Click(top, p.x, p.y);
    driver->RunUntilIdle();
    // The whole list is compared, so a click that repeated its scroll or left out the closing
    // SB_ENDSCROLL fails.
    EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{c.code, SB_ENDSCROLL}));
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsUntilReleased) {
  const POINT p = OnBar(495);
  driver->MouseDown(top, p.x, p.y);
  driver->RunUntilIdle();
  // The first line is scrolled by the press itself, before any time has passed.
  EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{SB_LINEDOWN}));
  driver->Advance(1000);
  const std::vector<WORD> held = ScrollCodes();
  // A loose lower bound, so the test does not depend on the exact delay and rate of the repeats.
  EXPECT_GT(held.size(), 10u);
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](WORD code) { return code == SB_LINEDOWN; }));
  driver->MouseUp(top, p.x, p.y);
  driver->RunUntilIdle();
  EXPECT_EQ(ScrollCodes().back(), SB_ENDSCROLL);
  // Released, it stops.
  const size_t count = Scrolls().size();
  driver->Advance(1000);
  EXPECT_EQ(Scrolls().size(), count);

  // A held arrow left by the pointer pauses while the pointer is off it.
  Scrolls().clear();
  driver->MouseDown(top, p.x, p.y);
  driver->MouseMove(top, p.x, p.y - 200);
  driver->RunUntilIdle();
  driver->Advance(1000);
  // The one code is from the press; the time spent off the arrow adds none.
  EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{SB_LINEDOWN}));
  driver->MouseUp(top, p.x, p.y - 200);
  driver->RunUntilIdle();
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
  const POINT grip = OnBar(40);  // the thumb spans 26-72 at position 0
  driver->MouseDown(top, grip.x, grip.y);
  driver->RunUntilIdle();
  // Pressing the thumb without moving it sends nothing.
  EXPECT_TRUE(Scrolls().empty());
  for (LONG dy : {50, 120, 200}) driver->MouseMove(top, grip.x, grip.y + dy);
  driver->MouseUp(top, grip.x, grip.y + 200);
  driver->RunUntilIdle();
  const std::vector<ScrollSeen>& seen = Scrolls();
  // Three tracking messages, the final position and the end. The fixed indices below need this to
  // hold, hence the assertion.
  ASSERT_EQ(seen.size(), 5u);
  int previous = 0;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].code, SB_THUMBTRACK);
    EXPECT_GT(seen[i].trackPos, previous);
    EXPECT_EQ(seen[i].pos, seen[i].trackPos);
    previous = seen[i].trackPos;
  }
  EXPECT_EQ(seen[3].code, SB_THUMBPOSITION);
  EXPECT_EQ(seen[3].pos, previous);
  EXPECT_EQ(seen[4].code, SB_ENDSCROLL);
  // 200 of the 422 pixels the thumb can travel, of the 900 positions.
  EXPECT_EQ(previous, (200 * 900 + 211) / 422);
  // The window decides the position: nothing moved it.
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(child, SB_VERT, &info));
  EXPECT_EQ(info.nPos, 0);
}

TEST_F(ScrollBarTest, GetScrollInfoFailsForABarTheWindowNeitherHasNorWasGiven) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(child, SB_HORZ, &info));
  EXPECT_TRUE(GetScrollInfo(child, SB_VERT, &info));
  const HWND plain = CreateChild(top, 250, 10, 50, 50);
  EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &info));
  // Values given to a bar the window does not show are kept for it.
  SCROLLINFO given{sizeof given, SIF_RANGE | SIF_POS, 0, 50, 0, 7, 0};
  // Giving values to the vertical bar is enough for it to be known from then on; the horizontal
  // one, given none, still fails below.
  SetScrollInfo(plain, SB_VERT, &given, FALSE);
  ASSERT_TRUE(GetScrollInfo(plain, SB_VERT, &info));
  EXPECT_EQ(info.nPos, 7);
  EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &info));
}

TEST_F(FrameTest, TheLaterOfOverlappingSiblingsIsOnTopForClicksAndPixels) {
  // One handler paints every window here, each in the colour kept in its user data, so a pixel's
  // colour tells which window drew it last.
  SetHandler([](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    result = 0;
    return true;
  });
  const HWND top = CreateTopLevel(300, 200);
  SetWindowLongPtrA(top, GWLP_USERDATA, RGB(0, 0, 255));
  const HWND earlier = CreateChild(top, 10, 10, 100, 100);
  SetWindowLongPtrA(earlier, GWLP_USERDATA, RGB(255, 0, 0));
  const HWND later = CreateChild(top, 60, 60, 100, 100);
  SetWindowLongPtrA(later, GWLP_USERDATA, RGB(0, 255, 0));
  // The colours are set after creation but before the messages are run.
  driver->RunUntilIdle();
  Recorded().clear();
  // Invalidating the parent (no WS_CLIPCHILDREN) repaints the children
  // there: the parent first, then the siblings from the bottom up.
  InvalidateRect(top, nullptr, TRUE);
  driver->RunUntilIdle();
  std::vector<HWND> painted;
  for (const RecordedMessage& m : Recorded())
    if (m.message == WM_PAINT) painted.push_back(m.hwnd);
  EXPECT_EQ(painted, (std::vector<HWND>{top, earlier, later}));
  // The siblings overlap from 60 to 110 in both directions, so 80, 80 is in both, 30, 30 in the
  // earlier one alone, and 200, 20 in neither.
  EXPECT_EQ(driver->PixelAt(top, 80, 80), RGB(0, 255, 0));
  EXPECT_EQ(driver->PixelAt(top, 30, 30), RGB(255, 0, 0));
  EXPECT_EQ(driver->PixelAt(top, 200, 20), RGB(0, 0, 255));

  Recorded().clear();
  driver->Click(top, 80, 80);
  driver->RunUntilIdle();
  EXPECT_EQ(CountOf(WM_LBUTTONDOWN, later), 1);
  EXPECT_EQ(CountOf(WM_LBUTTONDOWN, earlier), 0);

  // A window that validates without drawing leaves the old pixels.
  SetHandler([](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) return false;
    PAINTSTRUCT ps;
    // BeginPaint marks the area as valid even though nothing is drawn; without it WM_PAINT would
    // keep coming and the run would not become idle.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    result = 0;
    return true;
  });
  // FALSE asks for no erasing, so BeginPaint has no background to fill over the old pixels.
  InvalidateRect(later, nullptr, FALSE);
  driver->RunUntilIdle();
  EXPECT_EQ(driver->PixelAt(top, 80, 80), RGB(0, 255, 0));
}

TEST_F(FrameTest, PopupsShownWithoutActivationLeaveTheActiveWindowAndTheFocus) {
  const struct {
    const char* name;
    DWORD exStyle;
    // Shows the pop-up, which is created hidden, in the way the case names.
    std::function<void(HWND)> show;
    bool activates;
  } cases[] = {
      {"SW_SHOWNA", WS_EX_TOOLWINDOW, [](HWND h) { ShowWindow(h, SW_SHOWNA); }, false},
      {"SW_SHOWNOACTIVATE", WS_EX_TOOLWINDOW, [](HWND h) { ShowWindow(h, SW_SHOWNOACTIVATE); }, false},
      {"SWP_NOACTIVATE", 0,
       [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE); },
       false},
      {"WS_EX_NOACTIVATE", WS_EX_NOACTIVATE, [](HWND h) { ShowWindow(h, SW_SHOW); }, false},
      {"SW_SHOW", 0, [](HWND h) { ShowWindow(h, SW_SHOW); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND frame = CreateTopLevel(400, 300);
    const HWND edit = CreateChild(frame, 10, 10, 100, 20);
    SetFocus(edit);
    // The frame has to be active before the pop-up appears, or the comparison afterwards would
    // show nothing.
    ASSERT_EQ(GetActiveWindow(), frame);
    // For a WS_POPUP window the parent argument names the owner, so the frame owns the pop-up and
    // destroying the frame at the end of the pass destroys both.
    const HWND popup = CreateWindowExA(c.exStyle, kRecordingClass, "", WS_POPUP, 100, 100, 120, 30, frame, nullptr,
                                       nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), frame);
    c.show(popup);
    driver->RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(GetActiveWindow() == popup, c.activates);
    EXPECT_EQ(GetFocus() == edit, !c.activates);
    // True for the first three cases, where the call itself asked for no activation. It is false
    // for SW_SHOW, which activates, and also for WS_EX_NOACTIVATE, where the window's style and
    // not the way of showing it prevents activation.
    EXPECT_EQ(ZuShownWithoutActivation(popup), !c.activates && c.exStyle != WS_EX_NOACTIVATE);
    DestroyWindow(frame);
  }
}

TEST_F(FrameTest, AnMdiClientIsAChildInTheWorkspaceColourThatHoldsChildren) {
  const HWND top = CreateTopLevel(300, 200);
  // An MDICLIENT window takes this record through the last argument of its creation: here no
  // window menu, and child identifiers counted from 1.
  CLIENTCREATESTRUCT record{nullptr, 1};
  const HWND client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200,
                                      150, top, nullptr, nullptr, &record);
  ASSERT_NE(client, nullptr);
  const HWND inner = CreateChild(client, 20, 20, 50, 40, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(GetParent(inner), client);
  driver->RunUntilIdle();
  // The inner child covers 20 to 70 across and 20 to 60 down, so this point shows the client
  // window's own background.
  EXPECT_EQ(driver->PixelAt(client, 150, 100), GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(driver->PixelAt(inner, 5, 5), RGB(255, 255, 255));
}

}  // namespace
