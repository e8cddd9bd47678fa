// Window creation (native window by frame letter, show, failure, children)
// and the window procedure's message table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcControlRegistry.h"
#include "app/ZcKeyBinding.h"
#include "app/ZcKeys.h"
#include "foundation/ZcEventQue.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/ui/UiDriver.h"
#include "tests/ui/WinHostTest.h"
#include "ui/ZcWindowClasses.h"
#include "ui/win/FrameStyleTraits.h"
#include "platform/win32/Shell32.h"
#include "ui/win/ZcWin.h"

namespace {

// Records the calls the dispatch makes and the order creation visits windows.
class ProbeWin : public ZcWin {
 public:
  // The log may be null, in which case creation leaves no trace. Windows of one tree share a log,
  // so its entries give the order across the tree.
  explicit ProbeWin(std::vector<std::string>* log = nullptr, std::string name = "") : m_Log(log), m_Name(name) {}

  // Writes its entry before the base class does its work, so a window that is visited but makes
  // nothing still appears in the log.
  void Create(bool withChildren) override {
    // "?" marks a window asked before its parent had a native window.
    if (m_Log) m_Log->push_back(m_Name + (GetParentHwnd() ? "" : "?"));
    ZcWin::Create(withChildren);
  }
  // Like the other handlers below, this records the call without passing it on to ZcWin, so the
  // tests see what the dispatch delivers and not what the base class would do in reply.
  void OnSize(uint32_t, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) override {
    calls.push_back("size " + std::to_string(width) + "," + std::to_string(height) + " from " +
                    std::to_string(oldWidth) + "," + std::to_string(oldHeight));
  }
  // The " held" ending shows the state of the left button flag while the handler runs, which tells
  // whether the flag changes before or after the call.
  void OnLeftDown(int32_t x, int32_t y, uint32_t keys) override {
    calls.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(keys) +
                    (LeftButtonDown() ? " held" : ""));
  }
  void OnLeftUp(int32_t x, int32_t y, uint32_t keys) override {
    calls.push_back("up " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(keys) +
                    (LeftButtonDown() ? " held" : ""));
  }
  void OnDoubleClick(int32_t x, int32_t y, uint32_t keys) override {
    calls.push_back("double " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(keys));
  }
  void OnRightDown(int32_t x, int32_t y, uint32_t keys) override {
    calls.push_back("right down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(keys));
  }
  void OnRightUp(int32_t x, int32_t y, uint32_t keys) override {
    calls.push_back("right up " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(keys));
  }
  void OnMouseMove(uint32_t keys, const ZcPoint& point) override {
    calls.push_back("move " + std::to_string(point.x) + "," + std::to_string(point.y) + " " + std::to_string(keys));
  }
  // Returns true, reporting the turn as handled. The keys come first, then the signed distance,
  // then the point.
  bool OnMouseWheel(uint32_t keys, int32_t delta, const ZcPoint& point) override {
    calls.push_back("wheel " + std::to_string(keys) + " " + std::to_string(delta) + " at " +
                    std::to_string(point.x) + "," + std::to_string(point.y));
    return true;
  }
  bool OnMouseWheelAcross(uint32_t keys, int32_t delta, const ZcPoint& point) override {
    calls.push_back("tilt " + std::to_string(keys) + " " + std::to_string(delta) + " at " +
                    std::to_string(point.x) + "," + std::to_string(point.y));
    return true;
  }
  void OnRepeatTimer() override { calls.push_back("repeat"); }
  // Joins the whole drop into one entry, the paths in the order received, so a single comparison
  // covers order, point and the last argument.
  void OnFilesDropped(const std::vector<ZcString>& files, const ZcPoint& point, int32_t zero) override {
    std::string call = "drop";
    for (const ZcString& file : files) call += " " + file.Std();
    call += " at " + std::to_string(point.x) + "," + std::to_string(point.y) + " " + std::to_string(zero);
    // The handle must be released before the window hears of the drop.
    if (DragQueryFileA(watchedDrop, 0xFFFFFFFF, nullptr, 0) != 0) call += " (handle still open)";
    calls.push_back(call);
  }
  void OnFocus(bool gained) override { calls.push_back(gained ? "focus" : "blur"); }

  std::vector<std::string> calls;
  // Set by the test from the waiting message, before that message is dispatched.
  HDROP watchedDrop = nullptr;

 private:
  std::vector<std::string>* m_Log;
  std::string m_Name;
};

class WinCreateTest : public WinHostTest {
 protected:
  // A new child at the end of the parent's list.
  static ProbeWin* AddChild(ZcWin& parent, std::vector<std::string>* log = nullptr, const std::string& name = "") {
    // Makes no native window; a test calls Create when its keywords are set. The list takes over
    // the one reference, so the returned pointer is good as long as the child stays in the list.
    // Later numbers rest on this Pos and Size: a wheel turn at 110,220 on the screen arrives at
    // 100,200.
    auto* child = new ProbeWin(log, name);
    child->Parent() = &parent;
    child->Pos().Value() = ZcPoint(10, 20);
    child->Size().Value() = ZcPoint(300, 200);
    parent.ChildWindows().List().push_back(ZcPtr<ZcWin>::Adopt(child));
    return child;
  }

  static std::string WindowText(HWND window) {
    // Zero-filled, so a failed read gives an empty string; a text longer than 63 characters is
    // cut.
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
  }

};

// One child per row, each left under the host as the next is made. A row fixes the whole outcome
// of a frame letter: styles, text, class and outer size.
TEST_F(WinCreateTest, EachFrameLetterMakesItsNativeWindow) {
  struct Case {
    char letter;
    const char* pref;
    bool hScroll, vScroll;
    DWORD exStyle;
    DWORD style;  // without WS_VISIBLE, which showing sets
    const char* text;
    const char* className;
  };
  const Case cases[] = {
      {0, "", false, false, 0, 0x40000000, "", kChildWindowClassName},
      {'M', "", false, false, 0, 0x40000000, "", kChildWindowClassName},
      {'x', "", false, false, 0, 0x40000000, "", kChildWindowClassName},
      {'t', "", false, false, 0x200, 0x40000000, "", kChildWindowClassName},
      {'w', "", false, false, 0x1, 0x42C80000, " Title", kChildWindowClassName},
      // A pop-up clips its children, which paint themselves.
      {'r', "", false, false, 0x1, 0x82CD0000, " Title", kChildWindowClassName},
      {'c', "", false, false, 0x1, 0x42CC0000, " Title", kChildWindowClassName},
      {'W', "", false, false, 0x80, 0x80C80000, " Title", kChildWindowClassName},
      {'q', "", false, false, 0x08000180, 0x80C80000, " Title", kChildWindowClassName},
      {'T', "", false, false, 0, 0x40C40000, " Title", kChildWindowClassName},
      {'P', "", false, false, 0x80, 0x80000000, " Title", kChildWindowClassName},
      {'C', "", true, true, 0x200, 0x42300000, "", "MDICLIENT"},
      {'I', "", true, true, 0x40, 0x40CF0000, "Project", kChildWindowClassName},
      // The pop-up preference wins over the letter, but not in its case.
      {'W', "XAWin", false, false, 0x1, 0x82CD0000, " Title", kChildWindowClassName},
      {0, "XAWin", false, false, 0x1, 0x82CD0000, " Title", kChildWindowClassName},
      {'W', "xawin", false, false, 0x80, 0x80C80000, " Title", kChildWindowClassName},
      // The scroll keywords add their bars to the letter's style.
      {'w', "", false, true, 0x1, 0x42C80000 | WS_VSCROLL, " Title", kChildWindowClassName},
      {0, "", true, true, 0, 0x40000000 | WS_HSCROLL | WS_VSCROLL, "", kChildWindowClassName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("letter ") + (c.letter ? std::string(1, c.letter) : "0") + " pref " + c.pref);
    ProbeWin* child = AddChild(*host);
    // The letter is cast straight to the enum, which lets the table try 0 and letters without a
    // style of their own, such as 'x'; these come out as plain child windows.
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(c.letter));
    child->WindowPref().SetValue(ZcString(c.pref));
    child->Title().SetValue(ZcString(" Title"));
    child->HScroll().SetValue(c.hScroll);
    child->VScroll().SetValue(c.vScroll);
    child->Create(false);
    HWND window = child->NativeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(child->Created());
    EXPECT_EQ(ControlRegistryFind(window), child);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), c.exStyle);
    // WS_VISIBLE is masked out because creation also shows the window, and whether it is shown is
    // a matter for TheFirstShowFollowsShownAndMax.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE, c.style);
    EXPECT_EQ(WindowText(window), c.text);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, c.className);
    RECT rect{};
    GetWindowRect(window, &rect);
    // For most letters Size is the outer size, frame included, so a captioned window still
    // measures 300 x 200. For 'I' the frame is added around it.
    const ZcPoint extra = c.letter == 'I' ? child->GetFrameExtra() : ZcPoint();
    EXPECT_EQ(rect.right - rect.left, 300 + extra.x);
    EXPECT_EQ(rect.bottom - rect.top, 200 + extra.y);
  }
}

TEST(FrameStyleTraitsTest, EachLetterSetHoldsItsLetters) {
  // Per letter: framed, framed with the main window, never transparent,
  // hands its picture to the parent, composed by the parent, forwards size
  // reports, multiple-document kind, tool window.
  const struct {
    char letter;
    const char* sets;
  } cases[] = {
      {0, "...HC..."}, {'M', ".FN.C..."}, {'W', "FFN....T"}, {'q', "FFN....T"}, {'w', "FFNHCS.."},
      {'r', "FF.HCS.."}, {'c', "FF.HCS.."}, {'P', "FF......"}, {'T', "...HC..."}, {'t', "...HC..."},
      {'C', "....C.M."}, {'I', "...HCSM."}, {'x', "...HC..."},
  };
  for (const auto& c : cases) {
    const auto style = static_cast<ZcWindowFrameStyle>(c.letter);
    // The appends must keep the order of the table's columns, as a place in the string is all that
    // says which question it answers.
    std::string sets;
    sets += IsFramedStyle(style, false) ? 'F' : '.';
    sets += IsFramedStyle(style, true) ? 'F' : '.';
    sets += IsNeverTransparentStyle(style) ? 'N' : '.';
    sets += HandsPictureToParent(style) ? 'H' : '.';
    sets += IsComposedByParent(style) ? 'C' : '.';
    sets += ForwardsSizeMessages(style) ? 'S' : '.';
    sets += IsMdiStyle(style) ? 'M' : '.';
    sets += IsToolStyle(style) ? 'T' : '.';
    // A zero letter would put a null character into the message, so it is printed as '0'.
    EXPECT_EQ(sets, c.sets) << (c.letter ? c.letter : '0');
  }
}

TEST_F(WinCreateTest, FrameExtraFollowsTheSystemMetrics) {
  // Read at run time, so the expected sizes hold for whatever frame and caption the system uses.
  const int32_t fx = GetSystemMetrics(SM_CXFRAME);
  const int32_t fy = GetSystemMetrics(SM_CYFRAME);
  const int32_t caption = GetSystemMetrics(SM_CYCAPTION);
  const int32_t small = GetSystemMetrics(SM_CYSMCAPTION);
  // The constants are added on top of the metrics, and the sum may fall below zero: with a frame 4
  // wide, 'w' gives 2 * 4 - 10 = -2 across.
  const struct {
    char letter;
    ZcPoint extra;
  } cases[] = {
      {'I', ZcPoint(2 * fx + 4, 2 * fy + caption + 4)}, {'W', ZcPoint(2 * fx, 2 * fy + small + 6)},
      {'c', ZcPoint(2 * fx, 2 * fy + small + 4)},       {'w', ZcPoint(2 * fx - 10, 2 * fy + small - 6)},
      {'r', ZcPoint()},                                 {'M', ZcPoint()},
      {0, ZcPoint()},
  };
  for (const auto& c : cases) {
    // The window has no parent and no native window, so the answer comes from the letter and the
    // metrics, not from measuring a frame on the screen.
    ZcWin window;
    window.FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(c.letter));
    EXPECT_EQ(window.GetFrameExtra(), c.extra) << c.letter;
  }
}

TEST_F(WinCreateTest, PlacementKeepsTheFarEdgeAndClampsOnlyTheStoredPosOfAWindowOfItsOwn) {
  const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);

  ProbeWin* bar = AddChild(*host);
  // With the far edge kept, the y given by AddChild is replaced: the bar, 18 high, ends at 600,
  // which puts its top at 582. The stored Pos and the native window must agree on that.
  bar->VResize().SetValue(ZcViewSizing::kFarEdge);
  bar->Size().Value() = ZcPoint(1024, 18);
  bar->Create(false);
  EXPECT_EQ(bar->Pos().Value().y, 600 - 18);
  RECT rect{};
  GetWindowRect(bar->NativeWindow(), &rect);
  POINT origin{rect.left, rect.top};
  // GetWindowRect answers in screen coordinates, while Pos lies in the parent's client area, so
  // the corner is converted before comparing.
  ScreenToClient(frame, &origin);
  EXPECT_EQ(origin.y, 582);

  // Only a window on the screen of its own (a tool window) is brought back
  // onto the screen; a child's Pos lies in its parent, whatever the screen's
  // size (a layout taller than a small screen keeps its places).
  const struct {
    ZcWindowFrameStyle style;
    ZcPoint pos, stored;
  } cases[] = {
      {ZcWindowFrameStyle::kTool, ZcPoint(screenWidth - 3, screenHeight - 3), ZcPoint(screenWidth - 40, screenHeight - 40)},
      {ZcWindowFrameStyle::kTool, ZcPoint(screenWidth - 4, screenHeight - 4), ZcPoint(screenWidth - 4, screenHeight - 4)},
      {ZcWindowFrameStyle::kTool, ZcPoint(-50, -50), ZcPoint(-50, -50)},
      {ZcWindowFrameStyle::kNone, ZcPoint(screenWidth - 3, screenHeight - 3), ZcPoint(screenWidth - 3, screenHeight - 3)},
      {ZcWindowFrameStyle::kNone, ZcPoint(20, screenHeight + 100), ZcPoint(20, screenHeight + 100)},
  };
  for (const auto& c : cases) {
    ProbeWin* child = AddChild(*host);
    child->FrameStyle().SetValue(c.style);
    child->Pos().Value() = c.pos;
    child->Create(false);
    // The clamp shows in the stored Pos alone; the checks below find the native window at the
    // place first asked for.
    EXPECT_EQ(child->Pos().Value(), c.stored);
    GetWindowRect(child->NativeWindow(), &rect);
    POINT requested{rect.left, rect.top};
    // A tool window's place is already on the screen; a child's has to be brought into the frame's
    // client area.
    if (c.style == ZcWindowFrameStyle::kNone) ScreenToClient(frame, &requested);
    EXPECT_EQ(requested.x, c.pos.x);
    EXPECT_EQ(requested.y, c.pos.y);
  }
}

// Creation goes down each branch before it moves on to the next sibling, so a parent's native
// window is there when its children ask for it. The log gives the visits and the dump the result.
TEST_F(WinCreateTest, ATreeIsMadeParentsFirstInListOrderAndOnlyOnce) {
  std::vector<std::string> log;
  ProbeWin* a = AddChild(*host, &log, "a");
  ProbeWin* a1 = AddChild(*a, &log, "a1");
  AddChild(*a1, &log, "a1x");
  AddChild(*a, &log, "a2");
  ProbeWin* b = AddChild(*host, &log, "b");
  ProbeWin* b1 = AddChild(*b, &log, "b1");

  // Before its parent has a native window a child makes nothing and leaves
  // its own children alone.
  a1->Create(true);
  // Just a1 itself was visited: its child a1x has no entry, so creation stopped there although
  // children were asked for.
  EXPECT_EQ(log, (std::vector<std::string>{"a1?"}));
  EXPECT_EQ(a1->NativeWindow(), nullptr);
  EXPECT_FALSE(a1->Created());

  log.clear();
  host->Create(true);
  // No entry carries the "?" mark, so each window found its parent's native window ready.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a1", "a1x", "a2", "b", "b1"}));
  EXPECT_EQ(GetParent(a1->NativeWindow()), a->NativeWindow());
  EXPECT_EQ(GetParent(b1->NativeWindow()), b->NativeWindow());
  const std::string tree = DumpWindowTree(*host);
  EXPECT_EQ(tree.find("Native(none)"), std::string::npos) << tree;

  // A second creation makes nothing new.
  const HWND made = a1->NativeWindow();
  // The handle and the whole dump are compared with the first round, so a window made twice or put
  // in another place would show.
  host->Create(true);
  a1->Create(false);
  EXPECT_EQ(a1->NativeWindow(), made);
  EXPECT_EQ(DumpWindowTree(*host), tree);
}

TEST_F(WinCreateTest, ARefusedWindowAlertsOnceAndIsMadeOnTheNextCreate) {
  // A parent whose native window has gone: the layer refuses the child.
  ProbeWin* parent = AddChild(*host);
  // A window made and destroyed at once leaves a handle that is not null but no longer names a
  // window. The parent looks created, so the child gets as far as asking the system, and the
  // system refuses.
  HWND gone = CreateWindowExA(0, kChildWindowClassName, "", WS_CHILD, 0, 0, 10, 10, frame, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  parent->NativeWindow() = gone;
  parent->Created() = true;
  ProbeWin* child = AddChild(*parent);
  child->FrameStyle().SetValue(ZcWindowFrameStyle::kCaptioned);

  UiEventTap tap({Code("MeTe")});
  // Drawing tries to create a window that is not there yet, and the alert names the caller, which
  // is why "Draw" is looked for below.
  child->Draw(0);
  EXPECT_EQ(child->NativeWindow(), nullptr);
  EXPECT_FALSE(child->Created());
  ASSERT_EQ(tap.Sends().size(), 1u);
  EXPECT_NE(tap.Sends()[0].find("Could not open window:"), std::string::npos) << tap.Sends()[0];
  EXPECT_NE(tap.Sends()[0].find("Draw"), std::string::npos) << tap.Sends()[0];

  // The multiple-document kinds first say so in a box of their own.
  const size_t boxes = driver.Boxes().size();
  ProbeWin* client = AddChild(*parent);
  client->FrameStyle().SetValue(ZcWindowFrameStyle::kMdiClient);
  client->Create(false);
  ASSERT_EQ(driver.Boxes().size(), boxes + 1);
  EXPECT_EQ(driver.Boxes().back().text, "Failed To Create The Client Window");
  EXPECT_EQ(driver.Boxes().back().caption, "Error");
  // The box comes in addition to the alert: one send from the child and one from the client make
  // 2.
  EXPECT_EQ(tap.Sends().size(), 2u);

  tap.Clear();
  // Gives the parent a live window in place of the dead one. The same child object is then created
  // without an alert, so an earlier refusal is not remembered.
  parent->NativeWindow() = CreateWindowExA(0, kChildWindowClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                           frame, nullptr, nullptr, nullptr);
  child->Create(false);
  EXPECT_NE(child->NativeWindow(), nullptr);
  EXPECT_TRUE(child->Created());
  EXPECT_TRUE(tap.Sends().empty());
}

// Max wins over a Shown that is off: 'c' with shown false and max true comes up visible and
// zoomed. 'P' stays hidden in both of its rows, even with both flags on.
TEST_F(WinCreateTest, TheFirstShowFollowsShownAndMax) {
  const struct {
    char letter;
    bool shown, max;
    bool visible, zoomed;
  } cases[] = {
      {0, true, false, true, false},    {0, false, false, false, false}, {'c', true, true, true, true},
      {'c', false, true, true, true},   {'P', true, false, false, false}, {'P', true, true, false, false},
      {'I', false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter ? c.letter : '0') + (c.shown ? " shown" : "") + (c.max ? " max" : ""));
    ProbeWin* child = AddChild(*host);
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(c.letter));
    child->Shown().SetValue(c.shown);
    child->Max().SetValue(c.max);
    child->Create(false);
    ASSERT_NE(child->NativeWindow(), nullptr);
    // IsWindowVisible also asks that the parents be visible, so the rows that expect true depend
    // on the host's window being shown.
    EXPECT_EQ(IsWindowVisible(child->NativeWindow()) != FALSE, c.visible);
    EXPECT_EQ(IsZoomed(child->NativeWindow()) != FALSE, c.zoomed);
  }
}

TEST_F(WinCreateTest, ACaptionedSizingChildTakesTheFocus) {
  ProbeWin* plain = AddChild(*host);
  plain->Create(false);
  // Checked first, so that the focus found on the second child comes from its style and not from
  // being created.
  EXPECT_NE(GetFocus(), plain->NativeWindow());
  ProbeWin* child = AddChild(*host);
  child->FrameStyle().SetValue(ZcWindowFrameStyle::kCaptionSizing);
  child->Create(false);
  EXPECT_EQ(GetFocus(), child->NativeWindow());
}

TEST_F(WinCreateTest, TheWindowFontTakesFaceAndSizeAndEndsWithTheWindow) {
  ProbeWin* child = AddChild(*host);
  child->Font().SetValue(ZcString("Courier New"));
  child->FontSize().SetValue(17);
  child->Create(false);
  // Asks the native window itself, which shows that the font was handed to it and not just kept in
  // the ZcWin.
  auto font = reinterpret_cast<HFONT>(SendMessageA(child->NativeWindow(), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, child->NativeFont());
  LOGFONTA record{};
  ASSERT_EQ(GetObjectA(font, sizeof record, &record), static_cast<int>(sizeof record));
  EXPECT_STREQ(record.lfFaceName, "Courier New");
  // Stays positive: Windows takes a positive height as the height of the character cell and a
  // negative one as that of the character alone.
  EXPECT_EQ(record.lfHeight, 17);
  EXPECT_EQ(record.lfWeight, FW_NORMAL);
  EXPECT_EQ(record.lfQuality, PROOF_QUALITY);

  // The list held the last reference, so clearing it ends the window, and child must not be used
  // from here on. The font handle is a plain value and can still be asked about.
  host->ChildWindows().List().clear();
  LOGFONTA after{};
  // GetObject gives 0 for a handle that no longer names an object, so the font went with its
  // window.
  EXPECT_EQ(GetObjectA(font, sizeof after, &after), 0);
}

TEST_F(WinCreateTest, ScrollBarsTakeTheirKeywordsCutTowardZero) {
  ProbeWin* child = AddChild(*host);
  child->VScroll().SetValue(true);
  child->HScroll().SetValue(true);
  child->VExtent().SetValue(1000.0);
  child->VSpan().SetValue(250.7);
  child->VPos().SetValue(10.9);
  child->HExtent().SetValue(100.0);
  child->Create(false);
  // Taken after creation, because the scroll bars themselves narrow the client area from which the
  // maxima are worked out.
  const ZcPoint client = child->GetClientSize();
  SCROLLINFO info{};
  // Windows reads this size to tell which form of the record it was given; without it the call
  // fails.
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(child->NativeWindow(), SB_VERT, &info));
  // The maximum is the extent less the visible height, so with a client area 180 high it would be
  // 820. Page and position drop their fractions: 250.7 becomes 250 and 10.9 becomes 10.
  EXPECT_EQ(info.nMax, 1000 - client.y);
  EXPECT_EQ(info.nPage, 250u);
  EXPECT_EQ(info.nPos, 10);
  ASSERT_TRUE(GetScrollInfo(child->NativeWindow(), SB_HORZ, &info));
  // An extent below the client width gives a maximum below the minimum.
  EXPECT_EQ(info.nMax, 100 - client.x);
}

// --- Dispatch ----------------------------------------------------------------

TEST_F(WinCreateTest, ClosingHidesThroughShowEventAndKeepsTheNativeWindow) {
  ProbeWin* child = AddChild(*host);
  child->FrameStyle().SetValue(ZcWindowFrameStyle::kCaptioned);
  child->ShowEvent().SetValue(Code("MEsh"));
  child->Create(false);
  UiEventTap tap({Code("MEsh")});
  // The 0 says the message was dealt with. Windows' default handling of WM_CLOSE would destroy the
  // window, so closing must end here for the window to be shown again later.
  EXPECT_EQ(SendMessageA(child->NativeWindow(), WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"MEsh=false"}));
  EXPECT_TRUE(IsWindow(child->NativeWindow()));
  // The registry entry has to outlive the close too, since it is how a native window leads back to
  // its object.
  EXPECT_EQ(ControlRegistryFind(child->NativeWindow()), child);
}

// A window the user sizes (a sizable frame) without a Min of its own keeps
// the least client area that shows its controls whole, with its frame: a
// control of 60 x 40 at 10,10 here.
TEST_F(WinCreateTest, MinimumSizeAnswersMinThenTheMainMinimumThenTheLeastSizeThenTheDefault) {
  // The rows follow the order of choice. One side of Min above zero is enough, as with 300,0; 'M'
  // without a Min takes 802 x 288, and with one takes its own.
  const struct {
    char letter;
    ZcPoint min;
    bool answered;
    ZcPoint track;  // for the least size: the least client area
    bool framed;    // `track` is a client area: the frame comes on top
  } cases[] = {
      {'r', ZcPoint(300, 0), true, ZcPoint(300, 0), false},
      {'M', ZcPoint(0, 0), true, ZcPoint(802, 288), false},
      {'M', ZcPoint(300, 200), true, ZcPoint(300, 200), false},
      {'r', ZcPoint(0, 0), false, ZcPoint(70, 50), true},
      {0, ZcPoint(0, 0), false, ZcPoint(7, 7), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter ? c.letter : '0'));
    ProbeWin* child = AddChild(*host);
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(c.letter));
    child->Min().Value() = c.min;
    child->Size().Value() = ZcPoint(400, 300);
    ProbeWin* control = AddChild(*child);
    // Sets the least client area of the sizable row: 10 + 60 = 70 across and 10 + 40 = 50 down.
    control->Pos().Value() = ZcPoint(10, 10);
    control->Size().Value() = ZcPoint(60, 40);
    child->Create(true);
    ZcPoint track = c.track;
    if (c.framed) {
      RECT outer{};
      RECT client{};
      GetWindowRect(child->NativeWindow(), &outer);
      GetClientRect(child->NativeWindow(), &client);
      // The frame is the outer size less the client size. A client rectangle starts at 0, so its
      // right and bottom are its width and height. An outer width of 400 around a client width of
      // 384 would make the answer 70 + 16 = 86.
      track.x += (outer.right - outer.left) - client.right;
      track.y += (outer.bottom - outer.top) - client.bottom;
    }
    MINMAXINFO info{};
    // Marks that show what was written: 7 must survive where no minimum applies, and 9 in each
    // row, since the maximum is not for this message's answer to change.
    info.ptMinTrackSize = POINT{7, 7};
    info.ptMaxTrackSize = POINT{9, 9};
    const LRESULT result =
        child->HandleMessage(child->NativeWindow(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (c.answered) {
      EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(info.ptMinTrackSize.x, track.x);
    EXPECT_EQ(info.ptMinTrackSize.y, track.y);
    EXPECT_EQ(info.ptMaxTrackSize.x, 9);
  }
}

TEST_F(WinCreateTest, ABoundKeyIsConsumedAndSendsItsCode) {
  const ZcPtr<ZcKeys> keys = ZcPtr<ZcKeys>::Adopt(new ZcKeys());
  auto* binding = new ZcKeyBinding();
  ReadBody(*binding, "{ Event(KyTs) Key(Q) }");
  keys->push_back(ZcPtr<ZcKeyBinding>::Adopt(binding));
  // Installed for the whole process, not for one window, which is why the test takes the keys out
  // again at the end, while its own reference still holds them.
  InstallKeys(keys.Get());
  ProbeWin* child = AddChild(*host);
  child->Create(false);
  UiEventTap tap({Code("KyTs")});
  // Key data: repeat count 1 and the key's scan code, which names the key.
  const LPARAM keyData = 1 | static_cast<LPARAM>(MapVirtualKeyA('Q', 0)) << 16;
  EXPECT_EQ(SendMessageA(child->NativeWindow(), WM_KEYDOWN, 'Q', keyData), 1);
  EXPECT_EQ(tap.Sends().size(), 1u);
  const LPARAM otherData = 1 | static_cast<LPARAM>(MapVirtualKeyA('Z', 0)) << 16;
  // An unbound key is not consumed, so its result is not 1, and the number of sends stays where it
  // was.
  EXPECT_NE(SendMessageA(child->NativeWindow(), WM_KEYDOWN, 'Z', otherData), 1);
  EXPECT_EQ(tap.Sends().size(), 1u);
  InstallKeys(nullptr);
}

// Activating makes the window's top-level window the active one (not a pop-up
// of its own); without a native window nothing happens.
TEST_F(WinCreateTest, ActivatingMakesTheTopLevelWindowActiveOnlyWhenThereIsOne) {
  ProbeWin* popup = AddChild(*host);
  popup->FrameStyle().SetValue(ZcWindowFrameStyle::kPopup);
  popup->Create(false);
  ProbeWin* child = AddChild(*host);
  // The pop-up is made active first, so there is something to lose: if activating a child without
  // a native window did anything, the next check would find another window active.
  SetActiveWindow(popup->NativeWindow());
  child->Activate();
  EXPECT_EQ(GetActiveWindow(), popup->NativeWindow());
  child->Create(false);
  child->Activate();
  // The child is not a top-level window, so the host above it becomes the active one. The pop-up,
  // asked in turn, is its own top-level window.
  EXPECT_EQ(GetActiveWindow(), host->NativeWindow());
  popup->Activate();
  EXPECT_EQ(GetActiveWindow(), popup->NativeWindow());
}

TEST_F(WinCreateTest, TimersShowHelpRepeatOrBroadcastTheTimerCode) {
  ProbeWin* child = AddChild(*host);
  child->Create(false);
  child->TimerCode() = Code("TiCk");
  UiEventTap tap({Code("TiCk")});
  // The timer's number picks the path: 31414 goes to the window's own repeat handler and sends
  // nothing, 31415 sends the window's timer code on the event table.
  EXPECT_EQ(SendMessageA(child->NativeWindow(), WM_TIMER, 31414, 0), 0);
  EXPECT_EQ(child->calls, (std::vector<std::string>{"repeat"}));
  EXPECT_TRUE(tap.Sends().empty());
  EXPECT_EQ(SendMessageA(child->NativeWindow(), WM_TIMER, 31415, 0), 0);
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"TiCk=-"}));
}

TEST_F(WinCreateTest, SizeReportsReachOnlyTheSizableLetters) {
  for (char letter : std::string("Ircw")) {
    ProbeWin* child = AddChild(*host);
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(letter));
    child->Create(false);
    // Creating a window can bring size messages of its own; dropping them leaves just the one sent
    // below.
    child->calls.clear();
    // The width travels as an unsigned 16-bit word and must come out signed: 0xFFFE is -2. The old
    // size in the report is the 300 x 200 from AddChild.
    SendMessageA(child->NativeWindow(), WM_SIZE, 0, MAKELPARAM(0xFFFE, 120));
    EXPECT_EQ(child->calls, (std::vector<std::string>{"size -2,120 from 300,200"})) << letter;
  }
  for (char letter : std::string("MWqPtTC")) {
    ProbeWin* child = AddChild(*host);
    child->FrameStyle().SetValue(static_cast<ZcWindowFrameStyle>(letter));
    child->Create(false);
    child->calls.clear();
    // A new size unlike the stored one, so the missing report is due to the letter and not to an
    // unchanged size.
    SendMessageA(child->NativeWindow(), WM_SIZE, 0, MAKELPARAM(50, 60));
    EXPECT_TRUE(child->calls.empty()) << letter;
  }
}

TEST_F(WinCreateTest, MousePointsAreSignedAndTheLeftButtonIsBracketed) {
  ProbeWin* child = AddChild(*host);
  child->Create(false);
  HWND window = child->NativeWindow();
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
  // The button is released above and to the left of the window, where the coordinates are
  // negative. Read as unsigned words they would arrive as 65531 and 65529.
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-7)));
  // Neither entry ends in " held": the flag reads false while each handler runs, and it is false
  // again once both messages are done.
  EXPECT_EQ(child->calls, (std::vector<std::string>{"down 4,5 1", "up -5,-7 0"}));
  EXPECT_FALSE(child->LeftButtonDown());

  // Every other button and the pointer's moves, each to its own call.
  child->calls.clear();
  SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(6, 7));
  SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(8, 9));
  SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(10, static_cast<WORD>(-11)));
  SendMessageA(window, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(static_cast<WORD>(-12), 13));
  EXPECT_EQ(child->calls, (std::vector<std::string>{"double 6,7 1", "right down 8,9 2", "right up 10,-11 0",
                                                    "move -12,13 4"}));

  // The wheel's point is on the screen: less the Pos of the window and its
  // parents up to the first tool window. A tilt across (WM_MOUSEHWHEEL) is
  // the window's turn across, not its turn up and down.
  child->calls.clear();
  // The low word carries the keys and the high word the signed distance, so -120 has to pass
  // through a WORD and come back negative.
  const WPARAM wheel = MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120));
  SendMessageA(window, WM_MOUSEWHEEL, wheel, MAKELPARAM(110, 220));
  SendMessageA(window, WM_MOUSEHWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(111, 222));
  // The child stands at 10,20, so 110,220 becomes 100,200 and 111,222 becomes 101,202.
  EXPECT_EQ(child->calls, (std::vector<std::string>{"wheel 4 -120 at 100,200", "tilt 0 240 at 101,202"}));
}

TEST_F(WinCreateTest, DroppedFilesReachTheWindowInOrderAfterTheHandleIsReleased) {
  ProbeWin* child = AddChild(*host);
  child->Create(false);
  const HWND window = child->NativeWindow();
  DragAcceptFiles(window, TRUE);
  // Lets whatever creation left in the queue run out, so the calls cleared next and the message
  // looked for below belong to the drop.
  driver.RunUntilIdle();
  child->calls.clear();
  ASSERT_TRUE(driver.DropFiles(window, 10, 20, {"/data/b.zcx", "/data/a b.png", "/x"}));
  MSG pending{};
  // Looks at the waiting message without taking it out. That is the moment to learn the handle,
  // which the probe needs while the drop is being handled.
  ASSERT_TRUE(PeekMessageA(&pending, window, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
  child->watchedDrop = reinterpret_cast<HDROP>(pending.wParam);
  driver.RunUntilIdle();
  // A path with a space stays whole, the order is that of the drop, and the missing "(handle still
  // open)" shows that the handle was released before the call.
  EXPECT_EQ(child->calls, (std::vector<std::string>{"drop /data/b.zcx /data/a b.png /x at 10,20 0"}));
}

}  // namespace
