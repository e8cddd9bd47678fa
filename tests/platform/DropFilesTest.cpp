/*
 * Drops files on test windows through the driver and checks what arrives as WM_DROPFILES and what
 * the drag query calls tell about it. A drop is posted, so each test runs the driver until idle
 * before it reads the recorded messages. DropsTo picks the handles out of that record, and the
 * tests query them until DragFinish ends them. The cases cover the search for an accepting window,
 * names cut to a buffer, refused drops, and a point on the window's frame.
 */
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Shell32.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

using DropFilesTest = WindowTest;

// As the index, this value makes DragQueryFileA return the number of files instead of a name.
constexpr UINT kCount = 0xFFFFFFFF;

// The drop handles that reached a window, in order.
std::vector<HDROP> DropsTo(HWND hwnd) {
  std::vector<HDROP> drops;
  // The drop handle travels in wParam. It is not released here, so a test that receives one calls
  // DragFinish itself.
  for (const RecordedMessage& m : Recorded())
    if (m.hwnd == hwnd && m.message == WM_DROPFILES) drops.push_back(reinterpret_cast<HDROP>(m.wParam));
  return drops;
}

std::string FileAt(HDROP drop, UINT index) {
  // With a null buffer the call returns the length without the terminating zero, hence the extra
  // byte. The second call returns the bytes copied, and resizing to that drops the zero again.
  std::string name(DragQueryFileA(drop, index, nullptr, 0) + size_t{1}, '\0');
  name.resize(DragQueryFileA(drop, index, name.data(), static_cast<UINT>(name.size())));
  return name;
}

TEST_F(DropFilesTest, ADropReachesTheAcceptingWindowWithItsFilesAndClientPoint) {
  const HWND top = CreateTopLevel(300, 200);
  const HWND target = CreateChild(top, 20, 30, 200, 150);
  const HWND inner = CreateChild(target, 50, 40, 60, 50);  // takes no files itself
  DragAcceptFiles(target, TRUE);
  EXPECT_TRUE(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  driver->RunUntilIdle();
  // Messages from creating the windows are dropped, so the record holds only what the drop causes.
  Recorded().clear();

  const std::vector<std::string> files{"/home/u/a.zcx", "/home/u/\xC3\xA9t\xC3\xA9.png", "/tmp/c"};
  ASSERT_TRUE(driver->DropFiles(inner, 5, 7, files));
  EXPECT_TRUE(DropsTo(target).empty());  // posted, not sent
  driver->RunUntilIdle();
  EXPECT_TRUE(DropsTo(inner).empty());
  const std::vector<HDROP> drops = DropsTo(target);
  ASSERT_EQ(drops.size(), 1u);
  const HDROP drop = drops[0];

  ASSERT_EQ(DragQueryFileA(drop, kCount, nullptr, 0), 3u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(DragQueryFileA(drop, i, nullptr, 0), files[i].size());
    EXPECT_EQ(FileAt(drop, i), files[i]);
  }
  EXPECT_EQ(DragQueryFileA(drop, 3, nullptr, 0), 0u);  // past the last file
  POINT point{-1, -1};
  EXPECT_TRUE(DragQueryPoint(drop, &point));
  // The drop was at 5, 7 in inner, which sits at 50, 40 in target: 50 + 5 = 55 and 40 + 7 = 47.
  EXPECT_EQ(point.x, 55);
  EXPECT_EQ(point.y, 47);

  DragFinish(drop);
  EXPECT_EQ(DragQueryFileA(drop, kCount, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 0u);
  point = POINT{7, 8};
  EXPECT_FALSE(DragQueryPoint(drop, &point));
  EXPECT_EQ(point.x, 7);  // left alone
  EXPECT_EQ(point.y, 8);
}

TEST_F(DropFilesTest, ANameIsCutToTheBufferWithItsTerminatingZero) {
  const HWND top = CreateTopLevel();
  DragAcceptFiles(top, TRUE);
  ASSERT_TRUE(driver->DropFiles(top, 10, 10, {"/tmp/abcdef"}));  // 11 bytes
  driver->RunUntilIdle();
  const std::vector<HDROP> drops = DropsTo(top);
  ASSERT_EQ(drops.size(), 1u);
  struct Case {
    UINT size;
    UINT copied;
    const char* text;
  };
  // The size counts the terminating zero, so at most size - 1 bytes are copied: 12 just holds all
  // 11, while 11 leaves room for 10.
  const Case cases[] = {
      {64, 11, "/tmp/abcdef"}, {12, 11, "/tmp/abcdef"}, {11, 10, "/tmp/abcde"}, {2, 1, "/"}, {1, 0, ""},
  };
  for (const Case& c : cases) {
    char buffer[65];  // one byte beyond the largest size, to see nothing is written there
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(DragQueryFileA(drops[0], 0, buffer, c.size), c.copied) << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer of " << c.size;
  }
  // A real buffer of size 0 gets nothing, not even the zero, and the result is 0 rather than the
  // length a null buffer would ask for.
  char untouched = 'x';
  EXPECT_EQ(DragQueryFileA(drops[0], 0, &untouched, 0), 0u);
  EXPECT_EQ(untouched, 'x');
  DragFinish(drops[0]);
}

TEST_F(DropFilesTest, NothingIsPostedWhereNoWindowTakesFiles) {
  const HWND top = CreateTopLevel();
  const HWND child = CreateChild(top, 10, 10, 100, 100);
  driver->RunUntilIdle();
  Recorded().clear();
  EXPECT_FALSE(driver->DropFiles(child, 5, 5, {"/tmp/a"}));  // nobody accepts

  DragAcceptFiles(child, TRUE);
  // The child accepts files by now, so only the empty list can make this fail.
  EXPECT_FALSE(driver->DropFiles(child, 5, 5, {}));  // nothing dropped
  DragAcceptFiles(child, FALSE);
  EXPECT_FALSE(GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_FALSE(driver->DropFiles(child, 5, 5, {"/tmp/a"}));
  // Without this run a wrongly posted drop would still be waiting in the queue and the checks
  // below would pass.
  driver->RunUntilIdle();
  EXPECT_TRUE(DropsTo(top).empty());
  EXPECT_TRUE(DropsTo(child).empty());

  // A made-up handle reaches no drop.
  const HDROP madeUp = reinterpret_cast<HDROP>(uintptr_t{0x1234});
  EXPECT_EQ(DragQueryFileA(madeUp, kCount, nullptr, 0), 0u);
  POINT point{};
  EXPECT_FALSE(DragQueryPoint(madeUp, &point));
  DragFinish(madeUp);
}

TEST_F(DropFilesTest, ADropOnTheFrameGivesAPointOutsideTheClientArea) {
  const HWND top = CreateTopLevel(300, 200);
  const HWND framed = CreateChild(top, 20, 30, 200, 150, WS_CHILD | WS_VISIBLE | WS_CAPTION);
  DragAcceptFiles(framed, TRUE);
  driver->RunUntilIdle();
  Recorded().clear();
  ASSERT_TRUE(driver->DropFiles(framed, 40, -5, {"/tmp/a"}));  // on the caption
  driver->RunUntilIdle();
  const std::vector<HDROP> drops = DropsTo(framed);
  ASSERT_EQ(drops.size(), 1u);
  POINT point{};
  // FALSE here means outside the client area, not failure: the point is still filled in, unlike
  // with a finished handle.
  EXPECT_FALSE(DragQueryPoint(drops[0], &point));
  EXPECT_EQ(point.x, 40);
  EXPECT_EQ(point.y, -5);
  DragFinish(drops[0]);
}

}  // namespace
