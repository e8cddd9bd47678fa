#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/Sight.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/win32/Kernel32.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

using CreationTest = WindowTest;

TEST_F(CreationTest, TopLevelCreationSendsItsMessagesInOrder) {
  const HWND hwnd = CreateTopLevel(300, 200, WS_OVERLAPPEDWINDOW);
  ASSERT_NE(hwnd, nullptr);
  const std::vector<UINT> expected = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(RecordedMessages(hwnd), expected);
  char text[16];
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 3);
  EXPECT_STREQ(text, "Top");
}

TEST_F(CreationTest, ChildCreationNotifiesTheParentAfterItsOwnMessages) {
  const HWND parent = CreateTopLevel();
  Recorded().clear();
  const HWND child = CreateChild(parent, 5, 6, 50, 40, WS_CHILD, 7);
  ASSERT_NE(child, nullptr);
  std::vector<std::pair<HWND, UINT>> seen;
  for (const RecordedMessage& m : Recorded()) seen.emplace_back(m.hwnd, m.message);
  const std::vector<std::pair<HWND, UINT>> expected = {
      {child, WM_NCCREATE}, {child, WM_NCCALCSIZE}, {child, WM_CREATE}, {child, WM_SIZE},
      {child, WM_MOVE},     {parent, WM_PARENTNOTIFY}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Recorded().back().wParam, MAKEWPARAM(WM_CREATE, 7));
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetDlgItem(parent, 7), child);
}

TEST_F(CreationTest, VisibleStyleShowsAndActivatesTheTopLevelWindow) {
  const HWND hwnd = CreateTopLevel();
  const std::vector<UINT> messages = RecordedMessages(hwnd);
  const std::vector<UINT> tail(messages.begin() + 6, messages.end());
  const std::vector<UINT> expected = {WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS};
  EXPECT_EQ(tail, expected);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetActiveWindow(), hwnd);
  EXPECT_EQ(GetFocus(), hwnd);
}

TEST_F(CreationTest, RefusedCreationsReturnNull) {
  // WM_NCCREATE refused: the window gets only WM_NCDESTROY.
  SetHandler([](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_NCCREATE) return false;
    result = FALSE;
    return true;
  });
  EXPECT_EQ(CreateTopLevel(100, 100, WS_OVERLAPPEDWINDOW), nullptr);
  EXPECT_EQ(RecordedMessages().back(), static_cast<UINT>(WM_NCDESTROY));

  // WM_CREATE answering -1: the window is destroyed.
  Recorded().clear();
  SetHandler([](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_CREATE) return false;
    result = -1;
    return true;
  });
  EXPECT_EQ(CreateTopLevel(100, 100, WS_OVERLAPPEDWINDOW), nullptr);
  const std::vector<UINT> messages = RecordedMessages();
  const std::vector<UINT> tail(messages.end() - 2, messages.end());
  EXPECT_EQ(tail, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));

  SetHandler(nullptr);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  EXPECT_EQ(CreateWindowExA(0, kRecordingClass, "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

TEST_F(CreationTest, DestructionSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  const HWND parent = CreateTopLevel();
  const HWND child = CreateChild(parent, 0, 0, 50, 50);
  const HWND grandchild = CreateChild(child, 0, 0, 10, 10);
  const HWND owned = CreateWindowExA(0, kRecordingClass, "Owned", WS_POPUP, 0, 0, 30, 30, parent, nullptr, nullptr,
                                     nullptr);
  ASSERT_NE(owned, nullptr);
  Recorded().clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> seen;
  for (const RecordedMessage& m : Recorded())
    if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) seen.emplace_back(m.hwnd, m.message);
  const std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY},      {owned, WM_NCDESTROY},      {parent, WM_DESTROY},     {child, WM_DESTROY},
      {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
  EXPECT_EQ(seen, expected);
  for (HWND gone : {parent, child, grandchild, owned}) EXPECT_FALSE(IsWindow(gone));
}

TEST_F(CreationTest, CallsOnADestroyedHandleDoNothingAndHandlesAreNotReused) {
  const HWND first = CreateTopLevel();
  DestroyWindow(first);
  Recorded().clear();
  EXPECT_FALSE(DestroyWindow(first));
  EXPECT_EQ(SendMessageA(first, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessageA(first, WM_USER, 1, 2));
  EXPECT_FALSE(ShowWindow(first, SW_SHOW));
  EXPECT_FALSE(MoveWindow(first, 0, 0, 10, 10, TRUE));
  EXPECT_FALSE(InvalidateRect(first, nullptr, TRUE));
  EXPECT_EQ(SetTimer(first, 1, 100, nullptr), 0u);
  EXPECT_EQ(GetDC(first), nullptr);
  RECT r{1, 2, 3, 4};
  EXPECT_FALSE(GetClientRect(first, &r));
  EXPECT_TRUE(Recorded().empty());
  for (int i = 0; i < 20; ++i) {
    const HWND next = CreateTopLevel(50, 50, WS_OVERLAPPEDWINDOW);
    EXPECT_NE(next, first);
    DestroyWindow(next);
  }
}

TEST_F(CreationTest, DestroyingInsideItsOwnMessageIsSafe) {
  SetHandler([](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_USER) return false;
    DestroyWindow(hwnd);
    result = 5;
    return true;
  });
  const HWND hwnd = CreateTopLevel();
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(CreationTest, RectanglesFollowTheFrameOfTheStyle) {
  const HWND top = CreateWindowExA(0, kRecordingClass, "", WS_OVERLAPPEDWINDOW, 100, 50, 400, 300, nullptr, nullptr,
                                   nullptr, nullptr);
  RECT window{}, client{};
  GetWindowRect(top, &window);
  GetClientRect(top, &client);
  EXPECT_EQ(window.left, 100);
  EXPECT_EQ(window.right - window.left, 400);
  const int frame = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(client.right, 400 - 2 * frame);
  EXPECT_EQ(client.bottom, 300 - 2 * frame - GetSystemMetrics(SM_CYCAPTION));
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  EXPECT_EQ(origin.x, 100 + frame);
  EXPECT_EQ(origin.y, 50 + frame + GetSystemMetrics(SM_CYCAPTION));

  const HWND child = CreateWindowExA(WS_EX_CLIENTEDGE, kRecordingClass, "", WS_CHILD | WS_VSCROLL, 10, 20, 100, 80,
                                     top, nullptr, nullptr, nullptr);
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 100 - 4 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 80 - 4);
  POINT p{0, 0};
  MapWindowPoints(child, top, &p, 1);
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 22);

  RECT adjusted{0, 0, 200, 100};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 200 + 2 * frame);
}

TEST_F(CreationTest, MovingSendsPositionMessagesAndMaximisingFillsTheScreen) {
  const HWND hwnd = CreateTopLevel(300, 200, WS_OVERLAPPEDWINDOW);
  Recorded().clear();
  MoveWindow(hwnd, 40, 30, 500, 400, FALSE);
  const std::vector<UINT> expected = {WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE,
                                      WM_WINDOWPOSCHANGED,  WM_MOVE,          WM_SIZE};
  EXPECT_EQ(RecordedMessages(hwnd), expected);

  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(hwnd));
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(hwnd, &placement);
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(placement.rcNormalPosition.left, 40);
  EXPECT_EQ(placement.rcNormalPosition.right, 540);
  ShowWindow(hwnd, SW_RESTORE);
  RECT window{};
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.left, 40);
  EXPECT_EQ(window.bottom, 430);

  // A placement given back: maximised, returning to its own normal place.
  placement.rcNormalPosition = RECT{100, 50, 900, 650};
  placement.showCmd = SW_SHOWMAXIMIZED;
  EXPECT_TRUE(SetWindowPlacement(hwnd, &placement));
  EXPECT_TRUE(IsZoomed(hwnd));
  ShowWindow(hwnd, SW_RESTORE);
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.left, 100);
  EXPECT_EQ(window.bottom, 650);
}

// The full-screen form of a window: a visible, maximised top-level pop-up
// without owner or caption lies over the whole screen, is active, and shows
// its class brush before it paints anything itself.
TEST_F(CreationTest, AMaximisedPopupWithoutOwnerCoversTheScreenInItsClassBrush) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.hCursor = LoadCursorA(nullptr, "Cursor");
  wc.lpszClassName = "ZcBlackPopup";
  EXPECT_EQ(wc.hCursor, nullptr);
  ASSERT_NE(RegisterClassA(&wc), 0);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, "ZcBlackPopup", nullptr,
                                    WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_MAXIMIZE, 0, 0, width, height, nullptr,
                                    nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(IsZoomed(hwnd));
  RECT window{};
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.top, 0);
  EXPECT_EQ(window.right, width);
  EXPECT_EQ(window.bottom, height);
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, width);
  EXPECT_EQ(client.bottom, height);
  EXPECT_EQ(GetActiveWindow(), hwnd);
  driver->RunUntilIdle();
  EXPECT_EQ(driver->PixelAt(hwnd, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(driver->PixelAt(hwnd, width - 1, height - 1), RGB(0, 0, 0));
  SetWindowTextA(hwnd, "Shown");
  char title[16] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "Shown");
  DestroyWindow(hwnd);
  UnregisterClassA("ZcBlackPopup", nullptr);
}

TEST_F(CreationTest, ExtremePositionsAndSizesNeitherOverflowNorTurnTheWindowInsideOut) {
  const int kMax = 2147483647;
  const int kMin = -kMax - 1;
  struct Case {
    int x, y, cx, cy;
  };
  const Case cases[] = {
      {kMax - 47, kMax - 47, 48, 48}, {kMin, kMin, kMax, kMax}, {kMax, kMax, kMax, kMax},
      {kMin, 0, 100, 100},           {0, 0, kMin, kMin},       {kMax - 2, kMin + 2, 4, 4},
  };
  const HWND hwnd = CreateTopLevel(300, 200, WS_OVERLAPPEDWINDOW);
  for (const Case& c : cases) {
    MoveWindow(hwnd, c.x, c.y, c.cx, c.cy, TRUE);
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    EXPECT_LE(window.left, window.right) << c.x << "," << c.y << "," << c.cx << "," << c.cy;
    EXPECT_LE(window.top, window.bottom) << c.x << "," << c.y << "," << c.cx << "," << c.cy;
    EXPECT_GE(client.right, 0);
    EXPECT_GE(client.bottom, 0);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ShowWindow(hwnd, SW_RESTORE);
  }
  // Created at those values, top-level and child windows are held the same
  // way (the minimum, kMin, asks for the default place or size).
  MoveWindow(hwnd, 0, 0, 300, 200, TRUE);
  for (const Case& c : cases) {
    for (const HWND parent : {HWND{nullptr}, hwnd}) {
      const DWORD style = parent ? WS_CHILD : WS_OVERLAPPED;
      const HWND made =
          CreateWindowExA(0, kRecordingClass, "", style, c.x, c.y, c.cx, c.cy, parent, nullptr, nullptr, nullptr);
      ASSERT_NE(made, nullptr);
      RECT window{};
      GetWindowRect(made, &window);
      const std::string where = std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.cx) + "," +
                                std::to_string(c.cy) + (parent ? " child" : " top-level");
      EXPECT_LE(window.left, window.right) << where;
      EXPECT_LE(window.top, window.bottom) << where;
      EXPECT_LE(std::abs(int64_t{window.right}), int64_t{1} << 30) << where;
      EXPECT_LE(std::abs(int64_t{window.bottom}), int64_t{1} << 30) << where;
      DestroyWindow(made);
    }
  }
}

TEST_F(CreationTest, UserResizeKeepsTheTrackingSizesAndAMaximisedWindowTakesTheGivenSize) {
  SetHandler([](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (message != WM_GETMINMAXINFO) return false;
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{434, 288};
    result = 0;
    return true;
  });
  const HWND hwnd = CreateTopLevel(800, 600, WS_OVERLAPPEDWINDOW);
  driver->UserResize(hwnd, 200, 100);
  RECT window{};
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(window.right - window.left, 434);
  EXPECT_EQ(window.bottom - window.top, 288);

  // The largest tracking size holds the user's size to the screen's and a
  // little more; a maximised window takes the size the window manager gives
  // it, which the layer's frame may take past that.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "restored");
    const HWND sized = CreateTopLevel(800, 600, WS_OVERLAPPEDWINDOW);
    if (maximised) ShowWindow(sized, SW_SHOWMAXIMIZED);
    driver->UserResize(sized, screenWidth + 40, screenHeight + 30);
    GetWindowRect(sized, &window);
    EXPECT_EQ(window.right - window.left, maximised ? screenWidth + 40 : screenWidth + 12);
    EXPECT_EQ(window.bottom - window.top, maximised ? screenHeight + 30 : screenHeight + 12);
  }
}

// The least size wins over the screen's too: a maximised resizable window
// is no smaller than its minimum tracking size (a layout larger than a
// screen that a display scale makes small), which the display scrolls; one
// whose least size the screen holds fills the screen as before.
TEST_F(CreationTest, AMaximisedWindowKeepsItsMinimumTrackingSize) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const POINT cases[] = {{screenWidth + 200, screenHeight + 100}, {434, 288}};
  for (const POINT& least : cases) {
    SetHandler([&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
      if (message != WM_GETMINMAXINFO) return false;
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = least;
      result = 0;
      return true;
    });
    const HWND hwnd = CreateTopLevel(300, 200, WS_OVERLAPPEDWINDOW);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    EXPECT_GE(window.right - window.left, least.x);
    EXPECT_GE(window.bottom - window.top, least.y);
    EXPECT_GE(client.right, screenWidth);
    EXPECT_GE(client.bottom, screenHeight - GetSystemMetrics(SM_CYCAPTION));
    DestroyWindow(hwnd);
  }
}

// A top-level window made at CW_USEDEFAULT is placed by the display (a
// desktop's window manager chooses its place) until the program places it or
// the display tells where it went; sizing it keeps that, and a child or a
// window made at a place of the program's never is.
TEST_F(CreationTest, AWindowMadeAtTheDefaultPlaceIsTheDisplaysToPlace) {
  const auto made = [](int x, HWND parent, DWORD style) {
    return CreateWindowExA(0, kRecordingClass, "Top", style, x, x == CW_USEDEFAULT ? 0 : 20, 300, 200, parent,
                           nullptr, nullptr, nullptr);
  };
  const HWND byDisplay = made(CW_USEDEFAULT, nullptr, WS_OVERLAPPEDWINDOW);
  EXPECT_TRUE(ZuPlacedByDisplay(byDisplay));
  SetWindowPos(byDisplay, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(ZuPlacedByDisplay(byDisplay)) << "sized only";
  ZuInputUserMove(byDisplay, 200, 150);
  EXPECT_FALSE(ZuPlacedByDisplay(byDisplay)) << "the display told where it went";
  const HWND moved = made(CW_USEDEFAULT, nullptr, WS_OVERLAPPEDWINDOW);
  MoveWindow(moved, 0, 0, 300, 200, FALSE);
  EXPECT_FALSE(ZuPlacedByDisplay(moved)) << "the program placed it, at the corner too";
  EXPECT_FALSE(ZuPlacedByDisplay(made(40, nullptr, WS_OVERLAPPEDWINDOW)));
  EXPECT_FALSE(ZuPlacedByDisplay(made(CW_USEDEFAULT, byDisplay, WS_CHILD)));
}

TEST_F(CreationTest, WindowLongsAndExtraBytes) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.cbWndExtra = 16;
  wc.lpszClassName = "ZcExtraBytes";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  const HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, "ZcExtraBytes", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    instance, nullptr);
  EXPECT_EQ(GetWindowLongA(hwnd, 0), 0);
  SetWindowLongA(hwnd, 4, 0x12345678);
  EXPECT_EQ(GetWindowLongA(hwnd, 4), 0x12345678);
  EXPECT_EQ(SetWindowLongPtrA(hwnd, 8, 77), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 8), 77);
  EXPECT_EQ(GetWindowLongA(hwnd, 14), 0);  // past the end: refused
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), WS_POPUP);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
  // The module handle is small enough for a 32-bit window long.
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(GetWindowLongA(hwnd, GWL_HINSTANCE))), instance);
}

TEST(WindowClasses, ATakenNameFailsAndBuiltinClassesExist) {
  ZhDriver driver;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "ZcTwiceRegistered";
  EXPECT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  wc.lpszClassName = "zctwiceregistered";  // class names ignore case
  EXPECT_EQ(RegisterClassA(&wc), 0);

  WNDCLASSA info{};
  EXPECT_TRUE(GetClassInfoA(nullptr, "ZcTwiceRegistered", &info));
  EXPECT_EQ(info.lpfnWndProc, &DefWindowProcA);
  EXPECT_FALSE(GetClassInfoA(nullptr, "ZcNeverRegistered", &info));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  for (const char* name : {"EDIT", "ComboBox", "ListBox", "MDICLIENT"}) EXPECT_TRUE(GetClassInfoA(nullptr, name, &info)) << name;

  const HWND hwnd = CreateWindowExA(0, "ZcTwiceRegistered", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
  EXPECT_FALSE(UnregisterClassA("ZcTwiceRegistered", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(hwnd);
  EXPECT_TRUE(UnregisterClassA("ZcTwiceRegistered", nullptr));
  EXPECT_NE(RegisterClassA(&wc), 0);
}

TEST(WindowClasses, ComboAndListBoxesKeepTheirItemsAndSelection) {
  ZhDriver driver;
  const HWND top = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  const HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD, 0, 0, 80, 20, top, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one")), 0);
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two")), 1);
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  char text[8];
  GetWindowTextA(combo, text, sizeof text);
  EXPECT_STREQ(text, "two");
  EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 0, 0), 1);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 5, 0), CB_ERR);

  const HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 80, 80, top, nullptr, nullptr, nullptr);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha"));
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 0, 0), 5);
  SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "alpha");
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
}

TEST(System, VersionReportsTheNtFamily) {
  EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
  EXPECT_GE(LOBYTE(GetVersion()), 5);
}

// The part of a window the screen shows moves as little as brings in what
// a step produced and one place of its message whole; what cannot stand
// whole comes in from its top-left corner, and a move that can show the
// window's left edge stops there.
TEST(SightScrollTest, ThePartShownMovesAsLittleAsBringsInWhatIsNeeded) {
  const RECT alerts{0, 0, 80, 10}, line{0, 200, 80, 210};
  const struct Case {
    const char* name;
    RECT shown;
    RECT produced;
    std::vector<RECT> places;
    POINT to;
  } cases[] = {
      {"the nearer place", RECT{0, 150, 100, 200}, RECT{}, {alerts, line}, POINT{0, 160}},
      {"no place can stand whole: the nearer from its top-left", RECT{0, 170, 100, 220}, RECT{},
       {RECT{0, 0, 300, 10}, RECT{0, 200, 300, 210}}, POINT{0, 170}},
      {"what was produced with the place that moves least beside it", RECT{0, 150, 100, 270}, RECT{10, 100, 60, 110},
       {alerts, line}, POINT{0, 100}},
      {"what was produced alone where no place stands beside it", RECT{0, 150, 100, 200}, RECT{10, 100, 60, 110},
       {alerts, line}, POINT{0, 100}},
      {"across, as far as the left edge", RECT{30, 0, 130, 50}, RECT{20, 10, 90, 20}, {}, POINT{0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZbSight sight;
    sight.produced = c.produced;
    sight.messagePlaces = c.places;
    const POINT to = ZbSightScroll(c.shown, sight);
    EXPECT_EQ(to.x, c.to.x);
    EXPECT_EQ(to.y, c.to.y);
  }
}

// Where a step's work brought its progress into sight and the window still
// stands there as the step ends, the result comes in by a move across only
// where one shows a message place whole, not back up to the nearer alerts;
// where none does (what the step produced stands at the top), by the least
// move from where the user had the window before the work; after a scroll
// of the user's in between, or with no work shown, by the least move.
TEST(SightScrollTest, AResultAfterTheWorksProgressMovesAcrossOnlyWhereThatShowsIt) {
  const RECT progress{0, 90, 80, 100}, alerts{0, 2, 80, 10}, line{60, 90, 160, 100};
  const struct Case {
    const char* name;
    bool work;       // the step's progress brought into sight first
    POINT movedTo;   // where the part was moved next by another; {-1, -1}: nowhere
    RECT produced;   // what the step handed a box
    POINT to;
  } cases[] = {
      {"after the work, across to the status line", true, POINT{-1, -1}, RECT{}, POINT{60, 50}},
      {"after the work, a result at the top: back where the user had it", true, POINT{-1, -1}, RECT{10, 5, 20, 15},
       POINT{0, 0}},
      {"the user's scroll after the work: the nearer place", true, POINT{0, 30}, RECT{}, POINT{0, 2}},
      {"no work shown: the nearer place", false, POINT{0, 50}, RECT{}, POINT{0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZbSightMoves moves;
    RECT shown{0, 0, 100, 50};
    const auto moveTo = [&shown](POINT at) { shown = RECT{at.x, at.y, at.x + 100, at.y + 50}; };
    if (c.work) {
      moveTo(moves.Scroll(shown, ZbSightOf(progress)));
      EXPECT_EQ(shown.top, 50) << "the progress did not come into sight";
    }
    if (c.movedTo.x >= 0) moveTo(c.movedTo);
    ZbSight result;
    result.endsAStep = true;
    result.produced = c.produced;
    result.messagePlaces = {alerts, line};
    const POINT to = moves.Scroll(shown, result);
    EXPECT_EQ(to.x, c.to.x);
    EXPECT_EQ(to.y, c.to.y);
  }
}


// The display's sights of a window last until its Reset, as the parts shown
// do: a window of the next test, at the same handle and standing where an
// earlier test's work left one, gets its result by the least move, as a
// window with no work shown does.
TEST(SightScrollTest, TheHeadlessDisplaysSightsEndWithItsReset) {
  ZhHeadlessBackend& display = ZhHeadlessBackend::Instance();
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x51647));
  display.Reset();
  display.SetClientPartShown(window, RECT{0, 0, 100, 50});
  display.BringIntoSight(window, ZbSightOf(RECT{0, 90, 80, 100}));  // the work's progress
  ASSERT_EQ(display.ClientPartShown(window).top, 50);
  display.Reset();
  display.SetClientPartShown(window, RECT{0, 50, 100, 100});
  ZbSight result;
  result.endsAStep = true;
  result.messagePlaces = {RECT{0, 2, 80, 10}, RECT{60, 90, 160, 100}};
  display.BringIntoSight(window, result);
  const RECT part = display.ClientPartShown(window);
  EXPECT_EQ(part.left, 0);
  EXPECT_EQ(part.top, 2);
  display.Reset();
}

}  // namespace
