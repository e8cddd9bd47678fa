// The window's scroll model (requests, wheel, range setters), its timers on
// the virtual clock, the mouse capture, the pointer list and the text box's
// bar threshold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WinHostTest.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/ZcWin.h"

namespace {

// Records the pointer calls the tests look at.
class ScrollProbeWin : public ZcWin {
 public:
  explicit ScrollProbeWin(int* ended = nullptr) : m_Ended(ended) {}
  ~ScrollProbeWin() override {
    if (m_Ended) ++*m_Ended;
  }
  void OnMouseLeave() override { ++leaves; }
  void OnLeftDown(int32_t, int32_t, uint32_t) override { CaptureMouse(); }
  void OnLeftUp(int32_t, int32_t, uint32_t) override { ReleaseMouse(); }
  void OnMouseMove(uint32_t, const ZcPoint& point) override {
    moves.push_back(std::to_string(point.x) + "," + std::to_string(point.y));
  }

  int leaves = 0;
  std::vector<std::string> moves;

 private:
  int* m_Ended;
};

// Every send of its code: the virtual time, and whether it came with a
// payload, a sender or as a query.
class TickListener : public ZcEventRecipient {
 public:
  TickListener(ZcID code, ZhDriver& driver) : m_Driver(driver) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override {
    ticks.push_back(m_Driver.Now());
    if (payload || sender || query) ++unusual;
    return ZcPtr<ZcEventData>();
  }

  std::vector<uint64_t> ticks;
  int unusual = 0;

 private:
  ZhDriver& m_Driver;
};

struct Bar {
  bool exists = false;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
};

Bar ReadBar(HWND window, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  Bar read;
  read.exists = GetScrollInfo(window, bar, &info) != FALSE;
  read.max = info.nMax;
  read.page = info.nPage;
  read.pos = info.nPos;
  read.trackPos = info.nTrackPos;
  return read;
}

// One axis as the tests drive it: its bar, its message and its keywords.
struct AxisCase {
  const char* name;
  int bar;
  UINT message;
  ZcSerialMember<double>& (ZcWin::*extent)();
  ZcSerialMember<double>& (ZcWin::*span)();
  ZcSerialMember<double>& (ZcWin::*pos)();
  void (ZcWin::*setRange)(double);
};

const AxisCase kAxes[] = {
    {"vertical", SB_VERT, WM_VSCROLL, &ZcWin::VExtent, &ZcWin::VSpan, &ZcWin::VPos, &ZcWin::SetVScrollRange},
    {"horizontal", SB_HORZ, WM_HSCROLL, &ZcWin::HExtent, &ZcWin::HSpan, &ZcWin::HPos, &ZcWin::SetHScrollRange},
};

class WinScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    host = HostOnFrame(frame, ZcPoint(1000, 700));
  }
  void TearDown() override {
    HoveredWindows().clear();
    ReleaseCapture();
    host->ChildWindows().List().clear();
    ReleaseHost(host);
    UiTest::TearDown();
  }

  // A new child at the end of the parent's list; `bars` holds 'H' and 'V'
  // for the scroll keywords.
  template <typename W = ScrollProbeWin>
  static W* AddChild(ZcWin& parent, ZcPoint pos, ZcPoint size, const std::string& bars = "") {
    auto* child = new W();
    child->Parent() = &parent;
    child->Pos().Value() = pos;
    child->Size().Value() = size;
    child->HScroll().SetValue(bars.find('H') != std::string::npos);
    child->VScroll().SetValue(bars.find('V') != std::string::npos);
    parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(child));
    return child;
  }

  // A created window 500 long on the axis, 200 across, with that axis's bar.
  ZcWin* AxisWindow(const AxisCase& axis) {
    const bool vertical = axis.bar == SB_VERT;
    ZcWin* window = AddChild(*host, ZcPoint(10, 10), vertical ? ZcPoint(200, 500) : ZcPoint(500, 200),
                             vertical ? "V" : "H");
    window->Create(false);
    return window;
  }

  static void Request(ZcWin& window, const AxisCase& axis, int code) {
    EXPECT_EQ(SendMessageA(window.NativeWindow(), axis.message, static_cast<WPARAM>(code), 0), 0);
  }

  ZcPtr<ZcWin> host;
};

TEST_F(WinScrollTest, RequestsMoveThePositionAndTheBarFollows) {
  for (const AxisCase& axis : kAxes) {
    SCOPED_TRACE(axis.name);
    host->ChildWindows().List().clear();
    ZcWin* window = AxisWindow(axis);
    (window->*axis.setRange)(1000.0);
    const struct {
      int code;
      double pos;
    } steps[] = {
        {SB_LINEDOWN, 25},   {SB_LINEUP, 0},       {SB_PAGEDOWN, 500}, {SB_PAGEDOWN, 500}, {SB_LINEUP, 475},
        {SB_THUMBPOSITION, 475}, {SB_TOP, 475}, {SB_BOTTOM, 475}, {9, 475}, {SB_PAGEUP, 0},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE("request " + std::to_string(step.code));
      (window->*axis.span)().SetValue(100.0);
      Request(*window, axis, step.code);
      EXPECT_EQ((window->*axis.pos)().Value(), step.pos);
      // Every request takes the span from Size, whatever else it does.
      EXPECT_EQ((window->*axis.span)().Value(), 500.0);
      const Bar bar = ReadBar(window->NativeWindow(), axis.bar);
      EXPECT_EQ(bar.pos, static_cast<int>(step.pos));
      // Range and page go back as they were read.
      EXPECT_EQ(bar.max, 1000);
      EXPECT_EQ(bar.page, 500u);
    }

    // Dragging the thumb: each track position becomes the position and the
    // bar's; the release's end scroll keeps it.
    const bool vertical = axis.bar == SB_VERT;
    const int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    const auto onBar = [&](int along) {
      // Frame client coordinates; the child has no border.
      return vertical ? POINT{10 + 200 - 8, 10 + along} : POINT{10 + along, 10 + 200 - 8};
    };
    const POINT grip = onBar(arrow + 10);
    driver.MouseDown(frame, grip.x, grip.y);
    const POINT dragged = onBar(arrow + 110);
    driver.MouseMove(frame, dragged.x, dragged.y);
    driver.RunUntilIdle();
    const Bar held = ReadBar(window->NativeWindow(), axis.bar);
    EXPECT_GT(held.trackPos, 100);
    EXPECT_EQ((window->*axis.pos)().Value(), held.trackPos);
    EXPECT_EQ(held.pos, held.trackPos);
    driver.MouseUp(frame, dragged.x, dragged.y);
    driver.RunUntilIdle();
    EXPECT_EQ((window->*axis.pos)().Value(), held.trackPos);
    EXPECT_EQ(ReadBar(window->NativeWindow(), axis.bar).pos, held.trackPos);
  }
}

TEST_F(WinScrollTest, LineAndPageStepsAreBoundedOnlyOnTheSideTheyMoveTo) {
  const struct {
    const char* name;
    int height;
    double extent, start;
    int code;
    double pos;
  } cases[] = {
      {"line down stops at the last page", 300, 1000, 695, SB_LINEDOWN, 700},
      {"page up stops at the start", 100, 1000, 30, SB_PAGEUP, 0},
      {"line up stops at the start", 500, 1000, 10, SB_LINEUP, 0},
      {"an extent below the span goes below 0", 500, 300, 0, SB_LINEDOWN, -200},
      {"a position below 0 is not raised moving down", 500, 1000, -50, SB_LINEDOWN, -25},
      {"a position beyond the end is not lowered moving up", 500, 1000, 800, SB_LINEUP, 775},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both bars: the span is the outer height, not the client height.
    ZcWin* window = AddChild(*host, ZcPoint(0, 0), ZcPoint(200, c.height), "VH");
    window->VExtent().SetValue(c.extent);
    window->VPos().SetValue(c.start);
    window->Create(false);
    window->OnVScroll(c.code, 0, 0);
    EXPECT_EQ(window->VPos().Value(), c.pos);
    EXPECT_EQ(window->VSpan().Value(), c.height);
  }
}

TEST_F(WinScrollTest, EndScrollTakesTheBarsWholePosition) {
  ZcWin* window = AddChild(*host, ZcPoint(0, 0), ZcPoint(200, 250), "V");
  window->Create(false);
  window->SetVScrollRange(1000.0);
  window->OnVScroll(SB_LINEDOWN, 0, 0);
  EXPECT_EQ(window->VPos().Value(), 12.5);
  EXPECT_EQ(ReadBar(window->NativeWindow(), SB_VERT).pos, 12);
  window->OnVScroll(SB_ENDSCROLL, 0, 0);
  EXPECT_EQ(window->VPos().Value(), 12.0);
}

TEST_F(WinScrollTest, AWindowWithoutABarScrollsItsNumbersButShowsNoBar) {
  ZcWin* window = AddChild(*host, ZcPoint(0, 0), ZcPoint(300, 500));
  window->Create(false);
  // Made without the keywords: no scroll information at all.
  ASSERT_FALSE(ReadBar(window->NativeWindow(), SB_VERT).exists);
  window->VPos().SetValue(100.0);
  window->OnVScroll(SB_LINEDOWN, 0, 0);
  EXPECT_EQ(window->VPos().Value(), 125.0);
  window->OnMouseWheel(0, 120, ZcPoint(10, 10));
  EXPECT_EQ(window->VPos().Value(), 85.0);
  window->OnHScroll(SB_PAGEDOWN, 0, 0);
  EXPECT_EQ(window->HPos().Value(), 300.0);
  // Thumb track and end scroll have no bar to take a position from.
  window->OnVScroll(SB_THUMBTRACK, 40, 0);
  window->OnVScroll(SB_ENDSCROLL, 0, 0);
  EXPECT_EQ(window->VPos().Value(), 85.0);
  EXPECT_FALSE(ReadBar(window->NativeWindow(), SB_VERT).exists);
  EXPECT_FALSE(ReadBar(window->NativeWindow(), SB_HORZ).exists);
  EXPECT_EQ(GetWindowLongA(window->NativeWindow(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
}

TEST_F(WinScrollTest, WithoutANativeWindowNothingChanges) {
  ZcWin* window = AddChild(*host, ZcPoint(0, 0), ZcPoint(300, 500), "VH");
  window->VPos().SetValue(100.0);
  window->OnVScroll(SB_LINEDOWN, 0, 0);
  window->OnHScroll(SB_PAGEDOWN, 0, 0);
  window->OnMouseWheel(0, 120, ZcPoint(10, 10));
  window->SetVScrollRange(50.0);
  window->SetHScrollRange(50.0);
  EXPECT_EQ(window->VPos().Value(), 100.0);
  EXPECT_EQ(window->VSpan().Value(), 100.0);
  EXPECT_EQ(window->VExtent().Value(), 1000.0);
  EXPECT_EQ(window->HPos().Value(), 0.0);
  EXPECT_EQ(window->HSpan().Value(), 100.0);
  EXPECT_EQ(window->HExtent().Value(), 1000.0);
}

TEST_F(WinScrollTest, TheWheelScrollsVerticallyByAShareOfTheHeight) {
  const struct {
    int height;
    double extent, start;
    int delta;
    double pos;
  } cases[] = {
      {500, 1000, 100, 120, 60},   {500, 1000, 100, -120, 140}, {500, 1000, 50, 240, 0},
      {300, 1000, 100, 120, 76},   {300, 1000, 100, 240, 52},   {300, 1000, 680, -120, 700},
      // The start is tested first, so a short extent ends below 0.
      {500, 300, 100, -120, -200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " high at " + std::to_string(c.start) + " delta " +
                 std::to_string(c.delta));
    // Both bars: the wheel too takes the outer height.
    ZcWin* window = AddChild(*host, ZcPoint(0, 0), ZcPoint(200, c.height), "VH");
    window->VExtent().SetValue(c.extent);
    window->VPos().SetValue(c.start);
    window->Create(false);
    window->SetVScrollRange(c.extent);
    window->VPos().SetValue(c.start);
    window->OnMouseWheel(MK_SHIFT, c.delta, ZcPoint(5, 5));
    EXPECT_NEAR(window->VPos().Value(), c.pos, 1e-9);
    EXPECT_EQ(window->VSpan().Value(), c.height);
    if (c.pos >= 0) {
      EXPECT_EQ(ReadBar(window->NativeWindow(), SB_VERT).pos, static_cast<int>(std::trunc(c.pos)));
    }
    EXPECT_EQ(window->HPos().Value(), 0.0);
  }
}

TEST_F(WinScrollTest, TheWheelGoesToTheWindowUnderThePointer) {
  // Parent P holds A (with a bar, holding C) and B (later in the list,
  // overlapping A, hidden, without a bar).
  ZcWin* p = AddChild(*host, ZcPoint(10, 10), ZcPoint(400, 400), "V");
  ZcWin* a = AddChild(*p, ZcPoint(20, 30), ZcPoint(100, 100), "V");
  ZcWin* c = AddChild(*a, ZcPoint(10, 10), ZcPoint(30, 30), "V");
  ZcWin* b = AddChild(*p, ZcPoint(100, 100), ZcPoint(100, 100));
  b->Shown().SetValue(false);
  p->Create(true);
  const std::vector<std::pair<const char*, ZcWin*>> windows = {{"P", p}, {"A", a}, {"B", b}, {"C", c}};

  const struct {
    const char* name;
    ZcWin* target;
    ZcPoint point;
    const char* scrolled;
  } cases[] = {
      {"over A only", p, ZcPoint(25, 35), "A"},
      {"over C inside A", p, ZcPoint(35, 45), "C"},
      {"over A and B: the later one, hidden or not", p, ZcPoint(110, 110), "B"},
      {"over no child", p, ZcPoint(300, 300), "P"},
      {"left of A: up to P, over no child there", a, ZcPoint(-5, 10), "P"},
      {"right of C: up to A, beside C", c, ZcPoint(50, 5), "A"},
      {"at A's width: up to P, into B", a, ZcPoint(100, 80), "B"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    for (const auto& w : windows) w.second->VPos().SetValue(100.0);
    k.target->OnMouseWheel(0, 120, k.point);
    std::string scrolled;
    for (const auto& w : windows) {
      if (w.second->VPos().Value() != 100.0) scrolled += w.first;
    }
    EXPECT_EQ(scrolled, k.scrolled);
  }
  // B scrolled its numbers without gaining a bar.
  EXPECT_FALSE(ReadBar(b->NativeWindow(), SB_VERT).exists);

  // The message's screen point reaches the window under it the same way.
  for (const auto& w : windows) w.second->VPos().SetValue(100.0);
  const ZcPoint origin = p->ScreenToWindowPoint(ZcPoint(0, 0));
  SendMessageA(p->NativeWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(35 - origin.x, 45 - origin.y));
  EXPECT_NE(c->VPos().Value(), 100.0);
  EXPECT_EQ(a->VPos().Value(), 100.0);
}

// The wheel's tilt across is handed down as the wheel is, but a window of
// the base class never moves its own numbers across by it, bars or not: it
// is left to the display, which scrolls the frame's view across.
TEST_F(WinScrollTest, TheTiltAcrossMovesNoBaseWindowAndIsLeftToTheDisplay) {
  ZcWin* p = AddChild(*host, ZcPoint(10, 10), ZcPoint(400, 400), "VH");
  ZcWin* a = AddChild(*p, ZcPoint(20, 30), ZcPoint(100, 100), "VH");
  p->Create(true);
  for (ZcWin* w : {p, a}) {
    w->SetHScrollRange(1000.0);
    w->HPos().SetValue(100.0);
  }
  for (const int delta : {120, -120}) {
    SCOPED_TRACE(delta);
    EXPECT_FALSE(p->OnMouseWheelAcross(0, delta, ZcPoint(25, 35))) << "over A";
    EXPECT_FALSE(p->OnMouseWheelAcross(0, delta, ZcPoint(300, 300))) << "over no child";
    EXPECT_FALSE(a->OnMouseWheelAcross(0, delta, ZcPoint(-5, 10))) << "left of A, up to P";
    EXPECT_EQ(p->HPos().Value(), 100.0);
    EXPECT_EQ(a->HPos().Value(), 100.0);
    EXPECT_EQ(p->VPos().Value(), 0.0);
    EXPECT_EQ(a->VPos().Value(), 0.0);
  }
}

TEST_F(WinScrollTest, ARangeSetsExtentAndSpanAndMovesOnlyAPositionBeyondTheEnd) {
  const struct {
    int client;
    double start, extent, pos;
  } cases[] = {
      {300, 400, 500, 200}, {300, 50, 200, 0},     {500, 1600, 2000, 1500},
      {500, 1400, 2000, 1400}, {600, 800, 1200, 600}, {500, -20, 2000, -20},
  };
  for (const AxisCase& axis : kAxes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(axis.name) + " client " + std::to_string(c.client) + " extent " +
                   std::to_string(c.extent));
      // Both bars, so the client length is the window's less the other bar.
      const bool vertical = axis.bar == SB_VERT;
      const ZcPoint size = vertical ? ZcPoint(200, c.client + GetSystemMetrics(SM_CYHSCROLL))
                                    : ZcPoint(c.client + GetSystemMetrics(SM_CXVSCROLL), 200);
      ZcWin* window = AddChild(*host, ZcPoint(0, 0), size, "VH");
      window->Create(false);
      (window->*axis.pos)().SetValue(c.start);
      (window->*axis.setRange)(c.extent);
      EXPECT_EQ((window->*axis.span)().Value(), c.client);
      EXPECT_EQ((window->*axis.extent)().Value(), c.extent);
      EXPECT_EQ((window->*axis.pos)().Value(), c.pos);
      const Bar bar = ReadBar(window->NativeWindow(), axis.bar);
      EXPECT_EQ(bar.max, static_cast<int>(c.extent));
      // The bar, as the system's, holds no page longer than its range.
      EXPECT_EQ(bar.page, static_cast<UINT>(std::min(c.client, static_cast<int>(c.extent) + 1)));
      if (c.pos >= 0) {
        EXPECT_EQ(bar.pos, static_cast<int>(c.pos));
      }
    }
  }
}

TEST_F(WinScrollTest, TimerTicksSendTheCodeUntilStopped) {
  const ZcID tick = Code("Tick");
  TickListener listener(tick, driver);
  ZcWin* window = AddChild(*host, ZcPoint(0, 0), ZcPoint(100, 100));
  window->Create(false);
  const uint64_t start = driver.Now();
  window->SetWindowTimer(ZcWin::kWindowTimerId, 250, tick);
  EXPECT_EQ(window->TimerCode(), tick);
  driver.Advance(800);
  window->KillWindowTimer(ZcWin::kWindowTimerId);
  driver.Advance(1000);
  EXPECT_EQ(listener.ticks, (std::vector<uint64_t>{start + 250, start + 500, start + 750}));
  EXPECT_EQ(listener.unusual, 0);
  // Stopping keeps the code; stopping again changes nothing.
  EXPECT_EQ(window->TimerCode(), tick);
  window->KillWindowTimer(ZcWin::kWindowTimerId);

  // A second start replaces the first, counted from itself.
  listener.ticks.clear();
  const uint64_t restart = driver.Now();
  window->SetWindowTimer(ZcWin::kWindowTimerId, 200, tick);
  driver.Advance(100);
  window->SetWindowTimer(ZcWin::kWindowTimerId, 300, tick);
  driver.Advance(650);
  EXPECT_EQ(listener.ticks, (std::vector<uint64_t>{restart + 400, restart + 700}));

  // The timer ends with the native window.
  listener.ticks.clear();
  host->ChildWindows().List().clear();
  driver.Advance(1000);
  EXPECT_TRUE(listener.ticks.empty());
}

TEST_F(WinScrollTest, ATimerAskedForBeforeCreationStartsWithTheNativeWindow) {
  const ZcID tick = Code("Tick");
  TickListener listener(tick, driver);
  ZcWin* early = AddChild(*host, ZcPoint(0, 0), ZcPoint(100, 100));
  ZcWin* cancelled = AddChild(*host, ZcPoint(0, 0), ZcPoint(100, 100));
  early->SetWindowTimer(ZcWin::kWindowTimerId, 250, tick);
  cancelled->SetWindowTimer(ZcWin::kWindowTimerId, 100, tick);
  cancelled->KillWindowTimer(ZcWin::kWindowTimerId);
  EXPECT_EQ(early->TimerCode(), tick);
  // A copy takes the code but not the waiting timer.
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(early->Clone());
  EXPECT_EQ(copy->TimerCode(), tick);
  EXPECT_FALSE(copy->PendingTimer().waiting);
  driver.Advance(1000);
  EXPECT_TRUE(listener.ticks.empty());

  const uint64_t created = driver.Now();
  host->CreateChildren();
  driver.Advance(600);
  EXPECT_EQ(listener.ticks, (std::vector<uint64_t>{created + 250, created + 500}));
  EXPECT_EQ(listener.unusual, 0);
}

TEST_F(WinScrollTest, APressCapturesThePointerUntilTheRelease) {
  auto* window = AddChild<ScrollProbeWin>(*host, ZcPoint(200, 10), ZcPoint(100, 100));
  auto* beside = AddChild<ScrollProbeWin>(*host, ZcPoint(0, 0), ZcPoint(150, 150));
  host->CreateChildren();
  HWND native = window->NativeWindow();

  driver.MouseDown(native, 50, 50);
  driver.RunUntilIdle();
  EXPECT_EQ(GetCapture(), native);
  window->moves.clear();
  // Over the window beside it, the move still reaches the captured window.
  driver.MouseMove(native, -100, 30);
  driver.RunUntilIdle();
  EXPECT_EQ(window->moves, (std::vector<std::string>{"-100,30"}));
  EXPECT_TRUE(beside->moves.empty());

  driver.MouseUp(native, -100, 30);
  driver.RunUntilIdle();
  EXPECT_EQ(GetCapture(), nullptr);
  window->moves.clear();
  driver.MouseMove(native, -100, 40);
  driver.RunUntilIdle();
  EXPECT_TRUE(window->moves.empty());
  EXPECT_EQ(beside->moves, (std::vector<std::string>{"100,50"}));

  // The release ends the capture whichever window holds it; a window
  // without its native window takes none.
  window->CaptureMouse();
  beside->ReleaseMouse();
  EXPECT_EQ(GetCapture(), nullptr);
  AddChild<ScrollProbeWin>(*host, ZcPoint(0, 0), ZcPoint(10, 10))->CaptureMouse();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinScrollTest, ThePointerListTellsTheWindowLeftOnceAndKeepsTheNewOne) {
  int ended = 0;
  auto a = ZcPtr<ScrollProbeWin>::Adopt(new ScrollProbeWin(&ended));
  auto b = ZcPtr<ScrollProbeWin>::Adopt(new ScrollProbeWin(&ended));
  ZcWin::SetPointerWindow(a.Get());
  ZcWin::SetPointerWindow(a.Get());
  EXPECT_EQ(a->leaves, 0);
  ZcWin::SetPointerWindow(b.Get());
  EXPECT_EQ(a->leaves, 1);
  ZcWin::SetPointerWindow(b.Get());
  EXPECT_EQ(a->leaves, 1);
  EXPECT_EQ(b->leaves, 0);
  ASSERT_EQ(HoveredWindows().size(), 1u);
  EXPECT_EQ(HoveredWindows()[0].Get(), b.Get());

  // The list keeps the window the pointer is over alive until it moves on.
  ScrollProbeWin* held = b.Get();
  b.Reset();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(held->leaves, 0);
  ZcWin::SetPointerWindow(a.Get());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(a->leaves, 1);
  ZcWin::SetPointerWindow(nullptr);
  EXPECT_EQ(a->leaves, 2);
  EXPECT_TRUE(HoveredWindows().empty());
}

TEST_F(WinScrollTest, ATextBoxNeedsItsBarPastHalfTheCharactersAcross) {
  const struct {
    int width, fontSize;
    int returns;
    bool needed;
  } cases[] = {
      {380, 14, 13, false}, {380, 14, 14, true},
      // A font size that cannot divide counts as 12: 380 / 12 / 2 = 15.
      {380, 0, 15, false},  {380, 0, 16, true},  {380, -5, 16, true},
      {0, 14, 0, false},    {0, 14, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " wide, font " + std::to_string(c.fontSize) + ", " +
                 std::to_string(c.returns) + " returns");
    ZcWin window;
    window.Size().Value() = ZcPoint(c.width, 24);
    window.FontSize().SetValue(c.fontSize);
    std::string text = "line";
    for (int i = 0; i < c.returns; ++i) text += "\r\nline";
    // Line feeds alone are not counted.
    text += "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
    EXPECT_EQ(window.TextNeedsVScroll(ZcString(text.c_str())), c.needed);
  }
}

}  // namespace
