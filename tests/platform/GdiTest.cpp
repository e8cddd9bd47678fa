/*
 * Draws into small DIB sections through GDI calls and checks the outcome two ways: with GetPixel,
 * and by reading the bitmap memory directly, which also shows row padding, byte order and row
 * direction. Many tests paint a source with colours that encode each pixel's position, blit it,
 * and compare the target with the same formula at shifted coordinates. Bitmap owns a section and
 * the context it is selected into, and releases both when it goes out of scope. The last test runs
 * in a child process, where the exit code carries the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/FileApi.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"

namespace {

// A DIB section with its memory context.
struct Bitmap {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  // Points into memory that belongs to the section, so it is valid only while the bitmap lives,
  // and stays null if the section could not be made.
  uint8_t* bits = nullptr;
  int width = 0, height = 0, depth = 0;

  Bitmap(int w, int h, int bitsPerPixel, bool topDown = true) : width(w), height(h), depth(bitsPerPixel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height asks for top-down rows, a positive one for bottom-up.
    info.bmiHeader.biHeight = topDown ? -h : h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    void* memory = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<uint8_t*>(memory);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
  }
  // The context goes first, so the bitmap is no longer selected anywhere when it is deleted.
  ~Bitmap() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
  // 31) / 32 = 4 words, so 16 bytes.
  int Stride() const { return ((width * depth + 31) / 32) * 4; }
  // Top-down memory row of image row y.
  uint8_t* Pixel(int x, int y) { return bits + Stride() * y + x * (depth / 8); }
};

// Red gives the column and green the row, so a wrong colour tells which source pixel was read. The
// channels stay below 256 for the small sizes used here.
COLORREF Distinct(int x, int y) { return RGB(10 + x, 100 + y, 200 + x + y); }

void PaintDistinct(Bitmap& b) {
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) SetPixel(b.dc, x, y, Distinct(x, y));
}

TEST(Gdi, DibSectionRowsArePaddedToFourBytesAndZeroFilled) {
  Bitmap b(5, 3, 24);
  ASSERT_NE(b.bits, nullptr);
  DIBSECTION section{};
  // GetObject returns the bytes it filled in; the full size shows that the handle is a DIB section
  // and not a plain bitmap.
  ASSERT_EQ(GetObjectA(b.bitmap, sizeof section, &section), static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBm.bmWidthBytes, 16);
  EXPECT_EQ(section.dsBmih.biSizeImage, 48u);
  EXPECT_EQ(section.dsBm.bmBits, b.bits);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(b.bits[i], 0) << i;
  // A pixel written through GDI sits at y * 16 + x * 3, in B, G, R order.
  SetPixel(b.dc, 4, 2, RGB(1, 2, 3));
  EXPECT_EQ(b.bits[2 * 16 + 12], 3);
  EXPECT_EQ(b.bits[2 * 16 + 13], 2);
  EXPECT_EQ(b.bits[2 * 16 + 14], 1);
  EXPECT_EQ(GetPixel(b.dc, 4, 2), RGB(1, 2, 3));
  // Column 5 would fall on the padding byte, which exists in memory, so the bound has to come from
  // the width and not the stride.
  EXPECT_EQ(GetPixel(b.dc, 5, 2), CLR_INVALID);
}

TEST(Gdi, BitBltBetween24And32BitsKeepsRowPadding) {
  Bitmap source(5, 3, 24);
  PaintDistinct(source);
  // Mark the padding bytes of every row of a 24-bit target.
  Bitmap target(5, 3, 24);
  // 5 pixels take 15 bytes, which leaves byte 15 of each row as padding. The source has zeros
  // there, so a copy of whole strides would wipe the mark.
  for (int y = 0; y < 3; ++y) std::memset(target.bits + y * 16 + 15, 0xAB, 1);

  Bitmap wide(7, 4, 32);
  // Placed at (1, 1), the image leaves column 0, column 6 and row 0 untouched.
  ASSERT_TRUE(BitBlt(wide.dc, 1, 1, 5, 3, source.dc, 0, 0, SRCCOPY));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const uint8_t* p = wide.Pixel(x + 1, y + 1);
      EXPECT_EQ(RGB(p[2], p[1], p[0]), Distinct(x, y));
      EXPECT_EQ(p[3], 0);
    }
  }
  EXPECT_EQ(GetPixel(wide.dc, 0, 0), RGB(0, 0, 0));

  ASSERT_TRUE(BitBlt(target.dc, 0, 0, 5, 3, wide.dc, 1, 1, SRCCOPY));
  EXPECT_EQ(std::memcmp(target.bits, source.bits, 15), 0);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(std::memcmp(target.bits + y * 16, source.bits + y * 16, 15), 0) << y;
    EXPECT_EQ(target.bits[y * 16 + 15], 0xAB) << y;
  }
}

TEST(Gdi, BitBltClipsToBothBitmapsAndHandlesBottomUpMemory) {
  Bitmap source(4, 4, 32, false);  // bottom-up
  // Each row is 16 bytes, so image row 0 starts at byte 48, and byte 2 of a pixel is red.
  PaintDistinct(source);
  // Bottom-up: image row 0 is the last row in memory.
  EXPECT_EQ(source.bits[3 * 16 + 2], GetRValue(Distinct(0, 0)));
  Bitmap target(3, 3, 24);
  const RECT all{0, 0, 3, 3};
  FillRect(target.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Source column 0 and rows 2 and 3 fall outside the target. What remains is shifted, so target
  // (x, y) shows source (x + 1, y - 1), and row 0 keeps its white.
  ASSERT_TRUE(BitBlt(target.dc, -1, 1, 4, 4, source.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(target.dc, 0, 1), Distinct(1, 0));
  EXPECT_EQ(GetPixel(target.dc, 2, 2), Distinct(3, 1));
}

TEST(Gdi, OverlappingBlitWithinOneBitmapScrolls) {
  Bitmap b(6, 6, 32);
  PaintDistinct(b);
  // Source and target overlap down and to the right. Copied in plain forward order, (2, 2) would
  // read (1, 1) after it had already been overwritten with the colour of (0, 0).
  ASSERT_TRUE(BitBlt(b.dc, 1, 1, 5, 5, b.dc, 0, 0, SRCCOPY));
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) EXPECT_EQ(GetPixel(b.dc, x, y), Distinct(x - 1, y - 1)) << x << "," << y;
}

TEST(Gdi, StretchBltScalesAndMirrors) {
  Bitmap source(2, 2, 32);
  PaintDistinct(source);
  Bitmap target(4, 4, 32);
  // Each source pixel covers a 2 x 2 block, so target (2, 1) comes from source (1, 0).
  ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(target.dc, 1, 1), Distinct(0, 0));
  EXPECT_EQ(GetPixel(target.dc, 2, 1), Distinct(1, 0));
  EXPECT_EQ(GetPixel(target.dc, 3, 3), Distinct(1, 1));
  // A negative width mirrors.
  ASSERT_TRUE(StretchBlt(target.dc, 4, 0, -4, 4, source.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(target.dc, 0, 0), Distinct(1, 0));
  EXPECT_EQ(GetPixel(target.dc, 3, 0), Distinct(0, 0));
  // Shrinking with HALFTONE averages.
  Bitmap small(1, 1, 32);
  // The mode is taken from the target context, so it has to be set there before the blit.
  SetStretchBltMode(small.dc, HALFTONE);
  Bitmap checker(2, 2, 32);
  SetPixel(checker.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(checker.dc, 1, 0, RGB(200, 200, 200));
  SetPixel(checker.dc, 0, 1, RGB(200, 200, 200));
  SetPixel(checker.dc, 1, 1, RGB(0, 0, 0));
  StretchBlt(small.dc, 0, 0, 1, 1, checker.dc, 0, 0, 2, 2, SRCCOPY);
  // (0 + 200 + 200 + 0) / 4 = 100 in each channel.
  EXPECT_EQ(GetPixel(small.dc, 0, 0), RGB(100, 100, 100));
}

// SetDIBitsToDevice measures its source rectangle from the DIB's lower-left
// corner, also for top-down bits.
TEST(Gdi, SetDIBitsToDeviceCountsSourceRowsFromTheBottom) {
  const int size = 8;
  std::vector<uint8_t> bits(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* p = &bits[(static_cast<size_t>(y) * size + x) * 4];
      // Blue holds the column and green the row, counted from the top, so each copied pixel names
      // its origin.
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 77;
    }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  Bitmap target(4, 4, 32);
  // Rows 2..4 (top-down) and columns 1..3 of the block: source y is the
  // block's bottom (7) minus the rectangle's bottom row (4).
  const int copied = SetDIBitsToDevice(target.dc, 0, 0, 3, 3, 1, 7 - 4, 0, size, bits.data(), &info, DIB_RGB_COLORS);
  // The result counts the scan lines handed over, 8, not the 3 rows drawn.
  EXPECT_EQ(copied, size);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(target.dc, x, y), RGB(77, y + 2, x + 1)) << x << "," << y;
}

TEST(Gdi, FillRectWithStockAndSystemColourBrushes) {
  Bitmap b(4, 4, 32);
  // A non-zero fill of all 4 * 4 * 4 bytes makes the clearing of the fourth byte visible.
  std::memset(b.bits, 0x55, 64);
  const RECT all{0, 0, 4, 4};
  EXPECT_TRUE(FillRect(b.dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
  EXPECT_EQ(GetPixel(b.dc, 3, 3), RGB(128, 128, 128));
  EXPECT_EQ(b.Pixel(3, 3)[3], 0);  // GDI clears the fourth byte
  const RECT corner{2, 2, 10, 10};
  // A system colour index plus one can stand in for a brush handle; the one keeps index 0 apart
  // from null. The rectangle reaches past the bitmap and is clipped.
  FillRect(b.dc, &corner, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(GetPixel(b.dc, 3, 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetPixel(b.dc, 1, 1), RGB(128, 128, 128));
  FillRect(b.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(GetPixel(b.dc, 1, 1), RGB(128, 128, 128));
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The frame is one pixel wide, so (0, 3) turns red while (1, 1) inside it keeps its grey.
  FrameRect(b.dc, &all, red);
  EXPECT_EQ(GetPixel(b.dc, 0, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(b.dc, 1, 1), RGB(128, 128, 128));
  DeleteObject(red);
}

TEST(Gdi, DeletingASelectedBitmapKeepsTheContextUsable) {
  Bitmap b(2, 2, 32);
  const HBITMAP other = CreateCompatibleBitmap(b.dc, 3, 3);
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ original = SelectObject(dc, other);
  EXPECT_NE(original, nullptr);
  EXPECT_TRUE(DeleteObject(other));
  // The context can still draw into the deleted bitmap, because it remains selected.
  EXPECT_EQ(SetPixel(dc, 2, 2, RGB(9, 9, 9)), RGB(9, 9, 9));
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  SelectObject(dc, original);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // the default 1 x 1 bitmap has no pixels here
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetObjectType(other), 0u);
}

TEST(Gdi, RefusedDibSectionsReportWhy) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // 100000 * 100000 * 4 bytes is 40 billion, more than a 32-bit size can hold.
  info.bmiHeader.biWidth = 100000;
  info.bmiHeader.biHeight = -100000;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  // Starts non-null, so that a null afterwards proves the failing call wrote it.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  info.bmiHeader.biWidth = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// At exit, a static made before the layer's first context, object, menu and
// handle ends after the tables that hold them, and must still be able to
// release them there (a touch of a freed table is a sanitizer failure).
struct HeldUntilExit {
  Bitmap* image = nullptr;
  HBRUSH brush = nullptr;
  HMENU menu = nullptr;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Runs during std::exit, and its _Exit replaces the status given there. The first release that
  // fails skips the rest and yields 4.
  ~HeldUntilExit() {
    delete image;
    const bool released = DeleteObject(brush) && DestroyMenu(menu) && CloseHandle(file);
    std::_Exit(released ? 0 : 4);
  }
};

void HoldUntilExit() {
  static HeldUntilExit held;  // made first, so ended last
  held.image = new Bitmap(4, 4, 32);
  held.brush = CreateSolidBrush(RGB(1, 2, 3));
  held.menu = CreateMenu();
  const std::string home = std::getenv("HOME");
  held.file = CreateFileA((home + "/held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
  if (held.image->bits == nullptr || held.brush == nullptr || held.menu == nullptr ||
      held.file == INVALID_HANDLE_VALUE) {
    // _Exit skips the destructor of the static, so 3 means the setup failed and 4 that a release
    // did.
    std::_Exit(3);
  }
  // The home is the parent's, which the parent removes as it ends.
  std::exit(0);
}

TEST(GdiDeathTest, WhatStaticsHoldIsReleasedIntoTablesThatOutliveThem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose tables do not exist yet
  EXPECT_EXIT(HoldUntilExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
