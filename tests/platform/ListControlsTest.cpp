// The system list box and drop-down combo box: what they draw, how the
// mouse and the keys change their selection, what their parent and a
// subclass hear of it, and the indexes they refuse.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/DisplayInput.h"
#include "tests/platform/ReferenceImage.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

// Passed as the child window's id, which comes back in the low word of WM_COMMAND's wParam.
// Notifications() matches on it, so two lists made by CreateList() share one count.
constexpr int kListId = 31;
constexpr int kComboId = 32;
// Without LBS_NOTIFY a list box sends its parent no LBN_ messages, and the notification counts
// below would stay at zero.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// CBS_DROPDOWNLIST has no edit field, so the window text that the tests read back is the selected
// item.
constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP;

class ListControlsTest : public WindowTest {
 protected:
  // A fatal failure here keeps the test body from running, so tests may use parent without
  // checking it.
  void SetUp() override {
    WindowTest::SetUp();
    parent = CreateTopLevel(300, 240);
    ASSERT_NE(parent, nullptr);
  }

  // Fills the list with "Item 0", "Item 1" and so on, then lets the driver settle so that the
  // first paint is done before a test looks at pixels. Each temporary string lives until its
  // SendMessageA returns. The list is a child of parent, so it is not one of the windows
  // OpenLists() looks for.
  HWND CreateList(int items, int width = 100, int height = 60) {
    const HWND list = CreateWindowExA(0, "LISTBOX", "Choices", kListStyle, 10, 10, width, height, parent,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
    for (int i = 0; i < items; ++i)
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
    driver->RunUntilIdle();
    return list;
  }

  // The class name is a parameter so that ComboTest can build the same control from its subclass.
  // The height of 120 covers the face and the dropped list together; the face alone is much lower.
  HWND CreateCombo(const char* className = "ComboBox") {
    const HWND combo = CreateWindowExA(0, className, "", kComboStyle, 20, 30, 150, 120, parent,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboId)), nullptr, nullptr);
    for (const char* item : {"Blowfish", "Twofish", "Serpent"})
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    driver->RunUntilIdle();
    return combo;
  }

  // The notifications `code` from control `id` that reached the parent.
  int Notifications(int id, WORD code) {
    // Counts everything since the record was last cleared, so a test that checks after several
    // steps must either clear Recorded() or expect a running total.
    int count = 0;
    for (const RecordedMessage& m : Recorded())
      if (m.hwnd == parent && m.message == WM_COMMAND && m.wParam == MAKEWPARAM(id, code)) ++count;
    return count;
  }

  // The visible top-level list boxes: an open drop-down list.
  static std::vector<HWND> OpenLists() {
    // A dropped list is found by its class name because the combo box offers the test no handle to
    // it. The comparison is case-sensitive and expects the name as GetClassNameA reports it,
    // "ListBox", whatever case a creator used.
    std::vector<HWND> lists;
    for (const HWND top : ZuTopLevelWindows()) {
      char name[32] = {};
      GetClassNameA(top, name, sizeof name);
      if (IsWindowVisible(top) && std::string(name) == "ListBox") lists.push_back(top);
    }
    return lists;
  }

  // The middle of item `index` of an open drop-down list, client coordinates.
  static POINT ItemPoint(HWND list, int index) {
    RECT client{};
    GetClientRect(list, &client);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    // The list draws a one-pixel border inside its own client area, hence the 2 here and the 1
    // below. This holds only for a list that has items and shows them all without scrolling. With
    // a client height of 50 and 3 items the height is 16, and item 1 is hit at y = 1 + 16 + 8 =
    // 25.
    const int height = (client.bottom - 2) / count;
    return POINT{client.right / 2, 1 + index * height + height / 2};
  }

  HWND parent = nullptr;
};

// Measures the text cell of the window's current font, which the tests take as the height of one
// item. It asks the window each time, so the answer follows a WM_SETFONT.
int ItemHeightOf(HWND list) {
  TEXTMETRICA metrics{};
  const HDC dc = GetDC(list);
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0));
  // WM_GETFONT gives null for a window that was never given a font; such a window draws with the
  // system font.
  const HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  GetTextMetricsA(dc, &metrics);
  // The old font goes back before the DC is released, so the window's font is not left selected in
  // it.
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  return metrics.tmHeight;
}

TEST_F(ListControlsTest, AListBoxDrawsItsItemsSelectionFocusAndBar) {
  const HWND list = CreateList(5);
  ASSERT_NE(list, nullptr);
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  // The reference image includes the focus mark, so the focus must be set before the list is
  // painted.
  SetFocus(list);
  driver->RunUntilIdle();
  // Five items do not fit in 60 pixels: the bar shows, in step with the list.
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
  RECT client{};
  GetClientRect(list, &client);
  // Integer division counts whole items only; a partly visible last row does not add to the page.
  const int visible = client.bottom / ItemHeightOf(list);
  // The range runs over item indexes, so five items end at 4, not 5.
  EXPECT_EQ(info.nMax, 4);
  EXPECT_EQ(static_cast<int>(info.nPage), visible);
  EXPECT_EQ(info.nPos, 0);
  EXPECT_TRUE(WindowMatchesReference(*driver, list, "list-box"));
  // The selected item is highlighted, the others are not.
  const int height = ItemHeightOf(list);
  // Four pixels from the right edge lies past the short item text, so the pixel shows the row's
  // background. The y value is the middle of item 1.
  EXPECT_EQ(driver->PixelAt(list, client.right - 4, height + height / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(driver->PixelAt(list, client.right - 4, height / 2), GetSysColor(COLOR_WINDOW));

  // Scrolling moves the bar with the top item; a short list hides the bar.
  SendMessageA(list, LB_SETCURSEL, 4, 0);
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
  EXPECT_EQ(info.nPos, static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)));
  EXPECT_GT(info.nPos, 0);
  // Index 0 is deleted three times because the remaining items move up after each call. Two of the
  // five are left, few enough to fit.
  SendMessageA(list, LB_DELETESTRING, 0, 0);
  SendMessageA(list, LB_DELETESTRING, 0, 0);
  SendMessageA(list, LB_DELETESTRING, 0, 0);
  EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListControlsTest, AClickSelectsTheItemUnderThePointerAndTellsTheParentOnce) {
  const HWND list = CreateList(5);
  const int height = ItemHeightOf(list);
  // The middle of the third row: with a height of 16, y is 32 + 8 = 40, which is item 2.
  driver->Click(list, 20, 2 * height + height / 2);
  driver->RunUntilIdle();
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(Notifications(kListId, LBN_SELCHANGE), 1);
  // The same item again is no change.
  driver->Click(list, 20, 2 * height + 1);
  driver->RunUntilIdle();
  EXPECT_EQ(Notifications(kListId, LBN_SELCHANGE), 1);

  // Below the last item nothing changes and nothing is said.
  const HWND shortList = CreateList(2, 100, 120);
  SendMessageA(shortList, LB_SETCURSEL, 0, 0);
  // Both lists carry the same id, so the first list's notification must be cleared out before the
  // second is counted.
  Recorded().clear();
  // Two items end at 2 * height, and the list is 120 pixels high, so this point is in the empty
  // part of the client area.
  driver->Click(shortList, 20, 5 * height);
  driver->RunUntilIdle();
  EXPECT_EQ(SendMessageA(shortList, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Notifications(kListId, LBN_SELCHANGE), 0);

  // A double click on an item says so.
  driver->DoubleClick(shortList, 20, height + 1);
  driver->RunUntilIdle();
  EXPECT_EQ(SendMessageA(shortList, LB_GETCURSEL, 0, 0), 1);
  // The first press of the double click moves the selection from 0 to 1 and the second finds it
  // already there, so there is one change beside the one double click.
  EXPECT_EQ(Notifications(kListId, LBN_SELCHANGE), 1);
  EXPECT_EQ(Notifications(kListId, LBN_DBLCLK), 1);
}

TEST_F(ListControlsTest, KeysMoveTheSelectionIntoViewAndTellTheParent) {
  const HWND list = CreateList(20);
  SetFocus(list);
  RECT client{};
  GetClientRect(list, &client);
  const int page = client.bottom / ItemHeightOf(list);
  struct Step {
    UINT key;
    int selection;
    bool notified;
  };
  // Each step starts from the selection the previous one left. With nothing selected, the first
  // Down lands on item 0. The page keys move by page - 1, which keeps one item of the old view:
  // with a page of 3, Page Up goes from 19 to 17 and Page Down from 0 to 2. A key that cannot move
  // further sends no notification.
  const Step steps[] = {
      {VK_DOWN, 0, true},            {VK_DOWN, 1, true},        {VK_UP, 0, true},
      {VK_UP, 0, false},             {VK_END, 19, true},        {VK_END, 19, false},
      {VK_PRIOR, 19 - (page - 1), true}, {VK_HOME, 0, true},    {VK_NEXT, page - 1, true},
  };
  int expected = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key << " to " << step.selection);
    driver->Press(step.key);
    driver->RunUntilIdle();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), step.selection);
    // The record is not cleared between steps, so the expected count is a running total; true adds
    // one and false adds none.
    expected += step.notified;
    EXPECT_EQ(Notifications(kListId, LBN_SELCHANGE), expected);
    const auto top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    // Together with the next check this says the selection is in view: top <= selection < top +
    // page.
    EXPECT_LE(top, step.selection);
    EXPECT_GT(top + page, step.selection);
  }
}

TEST_F(ListControlsTest, TheProgramsSelectionScrollsIntoViewClearsAndRefusesIndexesOutside) {
  const HWND list = CreateList(50);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 40, 0), 40);
  const auto top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_LE(top, 40);
  EXPECT_GT(top + client.bottom / ItemHeightOf(list), 40);
  // Index -1 is the request to clear the selection. LB_ERR is its normal answer, so the return
  // value alone does not tell clearing from refusal.
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), -1);
  // An item is selected again first, so that the -1 read after the refused index 50 shows that the
  // refusal itself cleared the selection.
  SendMessageA(list, LB_SETCURSEL, 3, 0);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 50, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(Notifications(kListId, LBN_SELCHANGE), 0);  // the program's changes are not told

  // The cast turns -1 into the largest WPARAM, 50 is the first index past the end, and 1000000 is
  // far beyond it.
  for (const WPARAM index : {static_cast<WPARAM>(-1), WPARAM{50}, WPARAM{1000000}}) {
    SCOPED_TRACE(static_cast<intptr_t>(index));
    char buffer[16];
    // The fill makes any write visible: a refused LB_GETTEXT must not even store a terminator.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, index, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, index, 0), LB_ERR);
  }
  // All 50 items remain, so none of the refused deletions took one out.
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 50);
  // Without a buffer the length comes back and nothing is written.
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 7, 0), 6);
  // The returned length of 6 leaves out the terminating null, so the buffer needs at least 7 bytes
  // for "Item 7".
  char text[16] = {};
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 7, reinterpret_cast<LPARAM>(text)), 6);
  EXPECT_STREQ(text, "Item 7");
}

TEST_F(ListControlsTest, TheBarAndTheWheelScrollWithinTheList) {
  const HWND list = CreateList(50);
  RECT client{};
  GetClientRect(list, &client);
  // The largest top index is the one that still fills the page. With a page of 3 it is 47, which
  // shows items 47 to 49.
  const int page = client.bottom / ItemHeightOf(list), last = 50 - page;
  struct Step {
    const char* name;
    UINT message;
    WPARAM wParam;
    int top;
  };
  // The steps build on each other. With a page of 3 the top goes 0, 1, 4, 47, 47, 44, 41, 0: one
  // wheel notch is three lines, and scrolling past either end stops there.
  const Step steps[] = {
      {"line up at the top", WM_VSCROLL, SB_LINEUP, 0},
      {"line down", WM_VSCROLL, SB_LINEDOWN, 1},
      {"page down", WM_VSCROLL, SB_PAGEDOWN, 1 + page},
      {"bottom", WM_VSCROLL, SB_BOTTOM, last},
      {"line down at the bottom", WM_VSCROLL, SB_LINEDOWN, last},
      {"wheel up", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), last - 3},
      {"page up", WM_VSCROLL, SB_PAGEUP, last - 3 - page},
      {"top", WM_VSCROLL, SB_TOP, 0},
  };
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    SendMessageA(list, step.message, step.wParam, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), step.top);
    // The bar's position is checked beside the top index because a scroll that moved only one of
    // them would leave the thumb out of step with the items.
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nPos, step.top);
  }
}

TEST_F(ListControlsTest, AListBoxAnswersItsWindowTextAndTakesAFontAtTheNextPaint) {
  const HWND list = CreateList(3, 100, 120);
  char text[16] = {};
  // A list box does not show its window text but must still keep it and return it.
  EXPECT_EQ(GetWindowTextA(list, text, sizeof text), 7);
  EXPECT_STREQ(text, "Choices");
  const int before = ItemHeightOf(list);
  LOGFONTA large{};
  // A negative lfHeight asks for a character height rather than a cell height, so the new cell is
  // measured below instead of computed.
  large.lfHeight = -2 * before;
  std::strcpy(large.lfFaceName, "DejaVu Sans");
  const HFONT font = CreateFontIndirectA(&large);
  SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // WM_SETFONT was sent with a redraw flag of FALSE, so the repaint has to be asked for here.
  InvalidateRect(list, nullptr, FALSE);
  driver->RunUntilIdle();
  const int after = ItemHeightOf(list);
  // The margin keeps the pixel rows below meaningful: after - 2 must lie past the old cell's end,
  // where the old layout would no longer draw item 0.
  ASSERT_GT(after, before + 4);
  // Item 1 now starts where the larger cell says, highlighted when selected.
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  driver->RunUntilIdle();
  EXPECT_EQ(driver->PixelAt(list, 90, after + 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(driver->PixelAt(list, 90, after - 2), GetSysColor(COLOR_WINDOW));
  // The window goes first because it still uses the font; deleting the font earlier would leave it
  // with a dead handle.
  DestroyWindow(list);
  DeleteObject(font);
}

// A subclass of the system combo box, made as the framework makes it: the
// class read with GetClassInfoExA, registered under another name with its
// own procedure, which passes every message on to the saved one.
WNDPROC g_SavedComboProc = nullptr;
// One log for the subclass procedure and the parent's handler, so that the order between them can
// be compared. It is global because a window procedure is a plain function with no fixture to
// reach.
std::vector<std::string> g_Events;

// Logs a selection change on both sides of the call to the saved procedure. The combo box stores
// the new selection and tells its parent inside that call, so "parent told" lands between the two
// entries, and CB_GETCURSEL already gives the new index afterwards.
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) g_Events.push_back("subclass gets the change");
  const LRESULT result = CallWindowProcA(g_SavedComboProc, hwnd, message, wParam, lParam);
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE)
    g_Events.push_back("subclass sees " + std::to_string(SendMessageA(hwnd, CB_GETCURSEL, 0, 0)));
  if (message == WM_LBUTTONDOWN) g_Events.push_back("subclass click");
  return result;
}

class ComboTest : public ListControlsTest {
 protected:
  void SetUp() override {
    ListControlsTest::SetUp();
    g_Events.clear();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExA(nullptr, "ComboBox", &wc));
    // The original procedure must be saved before the field is overwritten; SubclassProc would
    // otherwise have nothing to pass messages on to.
    g_SavedComboProc = wc.lpfnWndProc;
    wc.lpfnWndProc = &SubclassProc;
    wc.lpszClassName = "comboTest";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    // The whole wParam is compared, so both the control id in the low word and the code in the
    // high word must match.
    SetHandler([](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
      if (message == WM_COMMAND && wParam == MAKEWPARAM(kComboId, CBN_SELCHANGE)) g_Events.push_back("parent told");
      return false;
    });
    combo = CreateCombo("comboTest");
    ASSERT_NE(combo, nullptr);
  }

  // Clicks the face and returns the dropped list, or null unless exactly one list is open. The
  // click itself adds "subclass click" to g_Events.
  HWND Open() {
    driver->Click(combo, 10, 5);
    driver->RunUntilIdle();
    const std::vector<HWND> lists = OpenLists();
    return lists.size() == 1 ? lists[0] : nullptr;
  }

  HWND combo = nullptr;
};

TEST_F(ComboTest, AClickOnTheFaceDropsATopLevelListBelowIt) {
  RECT face{};
  GetWindowRect(combo, &face);
  const int faceHeight = face.bottom - face.top;
  EXPECT_LT(faceHeight, 40);  // the face only: 120 is the height with the list dropped
  EXPECT_GT(faceHeight, ItemHeightOf(combo));
  EXPECT_TRUE(OpenLists().empty());
  const HWND list = Open();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(g_Events, std::vector<std::string>{"subclass click"});  // the subclass heard it first
  // A child window would be clipped to the parent; the dropped list has to be able to reach past
  // it.
  EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_CHILD, 0);
  RECT dropped{};
  GetWindowRect(list, &dropped);
  EXPECT_EQ(dropped.left, face.left);
  EXPECT_EQ(dropped.right, face.right);
  EXPECT_EQ(dropped.top, face.bottom);
  // The created height covers both parts, so the list gets what the face leaves: with a face of 24
  // pixels, at most 96.
  EXPECT_LE(dropped.bottom - dropped.top, 120 - faceHeight);
  // The capture brings clicks outside the list to it, which is how it learns that it should close.
  // The next check asks the same of the display backend.
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(driver->Backend().PointerHolder(), list);
  EXPECT_EQ(GetFocus(), combo);  // the list never takes the keyboard
  EXPECT_TRUE(WindowMatchesReference(*driver, list, "combo-open-list"));
}

TEST_F(ComboTest, PickingAnItemReachesTheSubclassBeforeTheParent) {
  const HWND list = Open();
  ASSERT_NE(list, nullptr);
  const POINT item = ItemPoint(list, 1);
  driver->Click(list, item.x, item.y);
  driver->RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(OpenLists().empty());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(driver->Backend().PointerHolder(), nullptr);
  // The combo box hears of the pick as a WM_COMMAND from its list, so a subclass can act on it
  // before the parent does. The parent is told while the saved procedure runs.
  EXPECT_EQ(g_Events, (std::vector<std::string>{"subclass click", "subclass gets the change", "parent told", "subclass sees 1"}));
  char text[16] = {};
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "Twofish");
}

TEST_F(ComboTest, EscOrAClickOutsideClosesTheListUnchanged) {
  // The selection set before opening is the one that must survive all three ways of closing.
  SendMessageA(combo, CB_SETCURSEL, 2, 0);
  enum class How { Esc, ClickOutside, CaptureTaken };
  struct Case {
    const char* name;
    How how;
  };
  for (const Case& c : {Case{"Esc", How::Esc}, Case{"a click outside", How::ClickOutside},
                        Case{"another window takes the mouse", How::CaptureTaken}}) {
    SCOPED_TRACE(c.name);
    g_Events.clear();
    const HWND list = Open();
    ASSERT_NE(list, nullptr);
    driver->Press(VK_DOWN);  // moves the highlight only
    driver->RunUntilIdle();
    if (c.how == How::Esc) {
      driver->Press(VK_ESCAPE);
    } else if (c.how == How::ClickOutside) {
      // This point is inside the parent but clear of the combo box, which ends at x = 170, and of
      // the list below it.
      driver->Click(parent, 250, 200);
    } else {
      // Taking the capture away is what closes the list here. The parent then lets go at once, so
      // the check for no capture below holds in this case too.
      SetCapture(parent);
      ReleaseCapture();
    }
    driver->RunUntilIdle();
    EXPECT_TRUE(OpenLists().empty());
    EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(driver->Backend().PointerHolder(), nullptr);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notifications(kComboId, CBN_SELCHANGE), 0);
  }
}

TEST_F(ComboTest, KeysOnTheFaceChangeTheSelectionThroughTheSamePath) {
  SetFocus(combo);
  // A selection set by the program logs nothing, so the events compared below come from the key
  // alone.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  driver->Press(VK_DOWN);
  driver->RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  // With the list closed, a key still produces the same three events in the same order as a pick
  // with the mouse, so a subclass needs only one place to handle a change.
  EXPECT_EQ(g_Events, (std::vector<std::string>{"subclass gets the change", "parent told", "subclass sees 1"}));
  EXPECT_TRUE(OpenLists().empty());
  // The face shows the item, highlighted with the focus, beside its arrow.
  EXPECT_TRUE(WindowMatchesReference(*driver, combo, "combo-face"));

  // F4 and Alt+Down drop the list; Down then Enter picks the next item.
  for (const std::vector<UINT>& opener : {std::vector<UINT>{VK_F4}, std::vector<UINT>{VK_MENU, VK_DOWN}}) {
    g_Events.clear();
    const int before = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    const UINT key = opener.back();
    // The last key of the opener is pressed and those before it are held as modifiers: F4 gets an
    // empty list, while Alt+Down presses VK_DOWN with VK_MENU held.
    driver->Press(key, std::vector<UINT>(opener.begin(), opener.end() - 1));
    driver->RunUntilIdle();
    ASSERT_EQ(OpenLists().size(), 1u) << key;
    // Down has nowhere to go from the last item, so the direction turns there. The first round
    // goes from 1 to 2, the second from 2 back to 1.
    driver->Press(before == 2 ? VK_UP : VK_DOWN);
    driver->Press(VK_RETURN);
    driver->RunUntilIdle();
    const int after = before == 2 ? 1 : before + 1;
    EXPECT_TRUE(OpenLists().empty());
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), after);
    // One set of events for two keys: the arrow in the open list reports nothing, and only Enter
    // makes the change.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"subclass gets the change", "parent told", "subclass sees " + std::to_string(after)}));
  }
}

TEST_F(ComboTest, TheProgramsSelectionChangesTheFaceAndTellsNobody) {
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 2, 0), 2);
  driver->RunUntilIdle();
  char text[16] = {};
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "Serpent");
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 2, 0), 7);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  // Three items end at index 2, so 3 is refused, and as in the list box the refusal clears the
  // selection. The face then has no text.
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 3, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), -1);
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(g_Events.empty());
  EXPECT_EQ(Notifications(kComboId, CBN_SELCHANGE), 0);
}

TEST_F(ComboTest, DestroyingTheComboWithItsListOpenLeavesNoWindowAndNoCapture) {
  ASSERT_NE(Open(), nullptr);
  // Counted with the list open. The combo box is a child and not in this count, so destroying it
  // must lower the number by exactly one, the list.
  const size_t before = ZuTopLevelWindows().size();
  DestroyWindow(combo);
  driver->RunUntilIdle();
  EXPECT_TRUE(OpenLists().empty());
  EXPECT_EQ(ZuTopLevelWindows().size(), before - 1);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(driver->Backend().PointerHolder(), nullptr);
  // The parent still takes clicks.
  Recorded().clear();
  driver->Click(parent, 250, 200);
  driver->RunUntilIdle();
  // A capture left behind on the destroyed list would keep this click from reaching the parent.
  EXPECT_EQ(RecordedMessages(parent).empty(), false);
}

// More items than the dropped height holds: the open list shows a bar of its
// own inside its border (nobody draws a pop-up's frame), which scrolls the
// items without choosing one or closing the list.
TEST_F(ComboTest, AnOverflowingListScrollsWithABarOfItsOwn) {
  constexpr int kItems = 20;
  // Starts at 3 because CreateCombo() already added three items.
  for (int i = 3; i < kItems; ++i)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Cipher " + std::to_string(i)).c_str()));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  const HWND list = Open();
  ASSERT_NE(list, nullptr);
  RECT client{};
  GetClientRect(list, &client);
  const int height = ItemHeightOf(list);
  // The 2 is the list's own border. With room for 5 rows, last is 20 - 5 = 15.
  const int visible = (client.bottom - 2) / height, last = kItems - visible;
  // The steps below go up a page and then at least one line from the last page, so the top must
  // not reach 0 on the way: with 5 rows it goes 15, 10, 9.
  ASSERT_GT(last, visible);  // room for a page up from the last page
  EXPECT_TRUE(WindowMatchesReference(*driver, list, "combo-open-list-bar"));
  const auto top = [list] { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); };
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  // The middle of the bar, which sits just inside the one-pixel right border.
  const int barX = client.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  // Items stop short of the bar: the pointer over the bar highlights none.
  driver->MouseMove(list, barX, 1 + height / 2);
  driver->RunUntilIdle();
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);

  // The thumb, at the top of the track, dragged past the end: the last page.
  driver->MouseDown(list, barX, 1 + arrow + 2);
  // The pointer leaves the list during the drag. The list still gets the move because it holds the
  // capture, and the position stops at the last page.
  driver->MouseMove(list, barX, client.bottom + 40);
  driver->RunUntilIdle();
  EXPECT_EQ(top(), last);
  driver->MouseUp(list, barX, client.bottom + 40);
  driver->RunUntilIdle();
  // The track above the thumb: a page up.
  driver->Click(list, barX, 1 + arrow + 1);
  driver->RunUntilIdle();
  // The thumb now sits at the bottom, so a press near the start of the track falls above it and
  // moves by one full page.
  EXPECT_EQ(top(), last - visible);
  // The up arrow: a line at once, then more while it is held, none after.
  driver->MouseDown(list, barX, 1 + arrow / 2);
  driver->RunUntilIdle();
  EXPECT_EQ(top(), last - visible - 1);
  driver->Advance(300);
  // Strictly less means that at least two more lines were scrolled while the button stayed down.
  // The exact number is left open because it depends on the repeat timing.
  EXPECT_LT(top(), last - visible - 2);
  driver->MouseUp(list, barX, 1 + arrow / 2);
  // Read after the button is released; the second wait then shows that the repeat has stopped.
  const int held = std::max(0, top());
  driver->Advance(300);
  EXPECT_EQ(top(), held);
  // The down arrow.
  driver->Click(list, barX, client.bottom - 1 - arrow / 2);
  driver->RunUntilIdle();
  EXPECT_EQ(top(), held + 1);

  EXPECT_EQ(OpenLists(), std::vector<HWND>{list});
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  // Only the click that opened the list is logged: presses on the bar reach neither the combo box
  // nor the parent as a choice.
  EXPECT_EQ(g_Events, std::vector<std::string>{"subclass click"});
  // The first item in view is picked as ever.
  driver->Click(list, 10, 1 + height / 2);
  driver->RunUntilIdle();
  // The first row shows the item at the top index, so the pick must take the scroll position into
  // account: with a top of held + 1, row 0 is item held + 1.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), held + 1);
  EXPECT_TRUE(OpenLists().empty());
}

}  // namespace
