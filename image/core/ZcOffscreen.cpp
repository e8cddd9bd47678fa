#include "image/core/ZcOffscreen.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/ZcSystemUi.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"
#include "platform/win32/Kernel32.h"

namespace {

int32_t& LiveCount() {
  static int32_t count = 0;
  return count;
}

// Why a section cannot be made, as the box says it: a size of no pixels
// and one past the cap are refused before the system is asked, each with
// its own reason; otherwise the system's text of its error.
std::string SectionFailureReason(int32_t width, int32_t height, int64_t size, DWORD error) {
  if (width <= 0 || height <= 0) return "A bitmap needs a width and a height of at least 1 pixel";
  if (size < 0 || size > kZcAllocationCap) {
    return "The bitmap would take more than the " + std::to_string(kZcAllocationCap / 1000000) +
           " MB a bitmap may take";
  }
  char system[120] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0, system, sizeof system, nullptr);
  return system;
}

// The text of the box shown when a section cannot be made.
ZcString SectionFailureText(int32_t width, int32_t height, int32_t depth, const std::string& reason) {
  ZcString text("Could not create bitmap W ");
  text.AppendInt(width, 1, false, true);
  text.AppendText(" H ");
  text.AppendInt(height, 1, false, true);
  text.AppendText(" Depth ");
  text.AppendInt(depth, 1, false, true);
  text.AppendText(" ");
  text.AppendText(reason.c_str());
  return text;
}

}  // namespace

int64_t OffscreenRowBytes(int32_t width, int32_t depth) {
  return (static_cast<int64_t>(width) * depth + 31) / 32 * 4;
}

int32_t LiveOffscreenBitmaps() { return LiveCount(); }

void* CreateOffscreenBitmap(int32_t width, int32_t height, int32_t depth, HBITMAP& bitmap, HDC& dc,
                            HWND window) {
  std::unique_ptr<BITMAPINFO> info(new (std::nothrow) BITMAPINFO());
  if (info == nullptr) return nullptr;
  // The section's size passes the program's allocation guard like any other
  // pixel memory; a refused size is reported as a failed section.
  const int64_t rowBytes = OffscreenRowBytes(width, depth);
  const int64_t size = width > 0 && height > 0 ? ZcSizeProduct(rowBytes, height) : -1;
  const bool sizeOk = size > 0 && size <= kZcAllocationCap;
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = -height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(depth);
  h.biCompression = BI_RGB;
  h.biSizeImage = sizeOk ? static_cast<DWORD>(size) : 0;
  h.biXPelsPerMeter = 3000;
  h.biYPelsPerMeter = 3000;
  h.biClrUsed = 0;
  h.biClrImportant = 0;
  info->bmiColors[0] = RGBQUAD{255, 255, 255, 255};
  void* bits = nullptr;
  HBITMAP section = nullptr;
  if (sizeOk) section = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section != nullptr) {
    bitmap = section;
    HDC screen = GetDC(window);
    dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    SelectObject(dc, bitmap);
    ++LiveCount();
    return bits;
  }
  const std::string reason = SectionFailureReason(width, height, size, sizeOk ? GetLastError() : 0);
  GetSystemUi().ShowBox(nullptr, SectionFailureText(width, height, depth, reason), ZcString("Note"),
                        MB_OK | MB_ICONINFORMATION);
  bitmap = nullptr;
  dc = nullptr;
  return nullptr;
}

void ReleaseOffscreen(HBITMAP& bitmap, HDC& dc) {
  if (dc != nullptr) {
    DeleteDC(dc);
    dc = nullptr;
  }
  if (bitmap != nullptr) {
    DeleteObject(bitmap);
    bitmap = nullptr;
    if (LiveCount() > 0) --LiveCount();
  }
}

void FillBitmapInfoHeader(const ZcImage& image, BITMAPINFO& info) {
  BITMAPINFOHEADER& h = info.bmiHeader;
  const int32_t bytesPerPixel = image.GetBytesPerPixel();
  h.biSize = sizeof(BITMAPINFOHEADER);
  // The row stride in pixels; an image of less than a byte per pixel has
  // no stride in pixels and gives its row bytes.
  h.biWidth = bytesPerPixel > 0 ? image.GetRowBytes() / bytesPerPixel : image.GetRowBytes();
  h.biHeight = -image.GetSizePoint().y;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(image.GetBitsPerPixel());
  h.biCompression = BI_RGB;
  h.biSizeImage = 0;
  h.biXPelsPerMeter = 4000;
  h.biYPelsPerMeter = 4000;
  h.biClrUsed = 0;
  h.biClrImportant = 0;
  info.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
}

namespace {

// Draws the rectangle (already limited to the image) through a top-down
// 32-bit copy of its pixels.
void DrawThroughRgba32(ZcImage& image, HDC dc, const ZcRect& area, const ZcPoint& destination) {
  const int32_t w = area.right - area.left + 1;
  const int32_t h = area.bottom - area.top + 1;
  const int64_t size = ZcSizeProduct(ZcSizeProduct(w, h), 4);
  if (!ZcCheckAllocation(size, kZcUnknownInput, ZcAllocationKind::kMemory)) return;
  ZcPictureVector<uint8_t> bytes(static_cast<size_t>(size));
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = bytes.data() + static_cast<size_t>(y) * w * 4;
    for (int32_t x = 0; x < w; ++x) {
      const ZcRgba32Pixel p = image.GetPixelRgba32(area.left + x, area.top + y);
      std::memcpy(row + static_cast<size_t>(x) * 4, &p, 4);
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, destination.x, destination.y, w, h, 0, 0, 0, h, bytes.data(), &info,
                    DIB_RGB_COLORS);
}

constexpr int32_t kTileSize = 128;

}  // namespace

void DrawImageToDC(ZcImage& image, HDC dc, const ZcRect& source, const ZcPoint& destination) {
  const int32_t w = source.right - source.left + 1;
  const int32_t h = source.bottom - source.top + 1;
  if (image.GetOffscreenDc() != nullptr) {
    BitBlt(dc, destination.x, destination.y, w, h, image.GetOffscreenDc(), source.left, source.top, SRCCOPY);
    return;
  }
  if (source.IsEmpty()) return;
  const int32_t bits = image.GetBitsPerPixel();
  if (bits != 24 && bits != 32) {
    ZcRect area = source;
    area.IntersectWith(image.GetBounds());
    if (area.IsEmpty()) return;
    DrawThroughRgba32(image, dc, area,
                      ZcPoint{destination.x + area.left - source.left, destination.y + area.top - source.top});
    return;
  }
  BITMAPINFO info{};
  FillBitmapInfoHeader(image, info);
  if (!image.IsTiled()) {
    // The device counts source rows from the bitmap's lower-left corner, so
    // the rectangle's top row lies height - 1 - bottom rows up.
    SetDIBitsToDevice(dc, destination.x, destination.y, w, h, source.left, image.GetSizePoint().y - 1 - source.bottom,
                      0, image.GetSizePoint().y, image.GetPixelBase(), &info, DIB_RGB_COLORS);
    return;
  }
  info.bmiHeader.biWidth = kTileSize;
  info.bmiHeader.biHeight = -kTileSize;
  std::vector<ZcPixelBlock> blocks;
  image.GetPixelBlocks(blocks, source);
  for (const ZcPixelBlock& block : blocks) {
    if (block.pixels == nullptr) continue;
    ZcRect part{block.left, block.top, block.right, block.bottom};
    part.IntersectWith(source);
    if (part.IsEmpty()) continue;
    SetDIBitsToDevice(dc, destination.x + part.left - source.left, destination.y + part.top - source.top,
                      part.right - part.left + 1, part.bottom - part.top + 1, part.left - block.left,
                      block.bottom - part.bottom, 0, kTileSize, block.pixels, &info, DIB_RGB_COLORS);
  }
}
