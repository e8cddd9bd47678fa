// Bitmaps and pixel transfers: DIB sections, BitBlt, StretchBlt, PatBlt,
// SetDIBitsToDevice, StretchDIBits and single pixels.

#include <algorithm>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/PrinterDc.h"
#include "platform/gdi/RectOps.h"
#include "platform/win32/Kernel32.h"

// The caller clips `r` to the pixel memory first; nothing is checked here. The 32-bit path builds
// the pixel once and copies it: blue 0x10, green 0x20, red 0x30 give 0x00302010, with the top byte
// zero. Other depths go through ZgWritePixel.
void ZgFillPixels(const ZgPixels& p, const RECT& r, ZgBgr c) {
  if (ZgRectEmpty(r)) return;
  if (p.bitsPerPixel == 32) {
    const uint32_t value = uint32_t{c.b} | (uint32_t{c.g} << 8) | (uint32_t{c.r} << 16);
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint8_t* row = p.Row(y) + r.left * 4;
      for (LONG x = r.left; x < r.right; ++x, row += 4) std::memcpy(row, &value, 4);
    }
    return;
  }
  for (LONG y = r.top; y < r.bottom; ++y) {
    uint8_t* row = p.Row(y);
    for (LONG x = r.left; x < r.right; ++x) ZgWritePixel(p, row, x, c);
  }
}

namespace {

// The raster operations this layer carries out, split by UsesSource into those that read a source
// and those that fill.
enum class Rop : uint8_t { Copy, Paint, And, Invert, NotCopy, DstInvert, PatCopy, Black, White, Unsupported };

Rop DecodeRop(DWORD rop) {
  switch (rop) {
    case SRCCOPY: return Rop::Copy;
    case SRCPAINT: return Rop::Paint;
    case SRCAND: return Rop::And;
    case SRCINVERT: return Rop::Invert;
    case NOTSRCCOPY: return Rop::NotCopy;
    case DSTINVERT: return Rop::DstInvert;
    case PATCOPY: return Rop::PatCopy;
    case BLACKNESS: return Rop::Black;
    case WHITENESS: return Rop::White;
    // The public functions turn this into a failure return before they draw.
    default: return Rop::Unsupported;
  }
}

// False for Unsupported as well, so callers have to test for that one separately.
bool UsesSource(Rop rop) {
  return rop == Rop::Copy || rop == Rop::Paint || rop == Rop::And || rop == Rop::Invert || rop == Rop::NotCopy;
}

// For operations that read a source; Copy takes the default and returns `s`. The casts drop the
// high bits that integer promotion adds: ~0x0F is an int with all its upper bits set, and becomes
// 0xF0.
ZgBgr Combine(Rop rop, ZgBgr s, ZgBgr d) {
  switch (rop) {
    case Rop::Paint: return ZgBgr{uint8_t(s.b | d.b), uint8_t(s.g | d.g), uint8_t(s.r | d.r)};
    case Rop::And: return ZgBgr{uint8_t(s.b & d.b), uint8_t(s.g & d.g), uint8_t(s.r & d.r)};
    case Rop::Invert: return ZgBgr{uint8_t(s.b ^ d.b), uint8_t(s.g ^ d.g), uint8_t(s.r ^ d.r)};
    case Rop::NotCopy: return ZgBgr{uint8_t(~s.b), uint8_t(~s.g), uint8_t(~s.r)};
    default: return s;
  }
}

// Copies a w x h block that lies inside both pixel memories. The same memory
// may be source and destination (scrolling): rows then run in the order that
// reads each row before it is overwritten.
void CopyBlock(const ZgPixels& src, LONG sx, LONG sy, const ZgPixels& dst, LONG dx, LONG dy, LONG w, LONG h,
               Rop rop) {
  // Two views of one bitmap start at the same top row, so comparing that pointer is enough to
  // tell.
  const bool sameMemory = src.top == dst.top;
  // Scrolling 100 rows down from row 0 to row 10 copies row 99 to 109 first. From the top, row 0
  // would overwrite row 10 before row 10 had been read.
  const bool upward = sameMemory && dy > sy;
  for (LONG i = 0; i < h; ++i) {
    const LONG row = upward ? h - 1 - i : i;
    const uint8_t* s = src.Row(sy + row);
    uint8_t* d = dst.Row(dy + row);
    // With equal depths the bytes can move as they are. 8-bit pixels are left out because they are
    // palette indexes, which mean the same colour only under the same palette. It is memmove, not
    // memcpy, since a sideways scroll overlaps within the row.
    if (rop == Rop::Copy && src.bitsPerPixel == dst.bitsPerPixel && src.bitsPerPixel != 8) {
      const int bytes = src.bitsPerPixel / 8;
      std::memmove(d + dx * bytes, s + sx * bytes, static_cast<size_t>(w) * static_cast<size_t>(bytes));
      continue;
    }
    // Compares the palette pointers, not their colours: equal palettes at two addresses take the
    // pixel-by-pixel way below, with the same colours read.
    if (rop == Rop::Copy && src.bitsPerPixel == 8 && dst.bitsPerPixel == 8 && src.palette == dst.palette) {
      std::memmove(d + dx, s + sx, static_cast<size_t>(w));
      continue;
    }
    // For operations that combine pixels while moving right within one bitmap, such as SRCINVERT.
    // From left to right, a source pixel would be overwritten before its turn to be read.
    if (sameMemory && dx > sx) {
      for (LONG x = w - 1; x >= 0; --x) {
        const ZgBgr value = Combine(rop, ZgReadPixel(src, s, sx + x), ZgReadPixel(dst, d, dx + x));
        ZgWritePixel(dst, d, dx + x, value);
      }
      continue;
    }
    for (LONG x = 0; x < w; ++x) {
      const ZgBgr sv = ZgReadPixel(src, s, sx + x);
      // A plain copy between unlike formats has no use for the old destination pixel, so it is not
      // read.
      const ZgBgr value = rop == Rop::Copy ? sv : Combine(rop, sv, ZgReadPixel(dst, d, dx + x));
      ZgWritePixel(dst, d, dx + x, value);
    }
  }
}

// Operations without a source: a fill with the brush, black, white, or an
// inversion of the destination.
void FillWithRop(ZgDC& dc, const RECT& logical, Rop rop) {
  if (!dc.HasPixels()) return;
  const ZgPixels p = ZgView(*dc.target);
  // Black is the starting colour, so BLACKNESS needs no case of its own.
  ZgBgr color{0, 0, 0};
  if (rop == Rop::White) color = ZgBgr{255, 255, 255};
  if (rop == Rop::PatCopy) {
    COLORREF brush = 0;
    // Without a brush, or with one that yields no colour, the destination stays as it is; the
    // callers still report success.
    if (!dc.state.brush || !ZgBrushColor(static_cast<HBRUSH>(dc.state.brush->handle), brush)) return;
    color = ZgFromColor(brush);
  }
  const RECT device = dc.ToDevice(logical);
  // The clip is a list of device rectangles, and the part of the fill inside each is done in turn.
  // Inversion depends on their not overlapping: a pixel in two of them would be flipped back.
  for (const RECT& clip : dc.state.clip) {
    const RECT r = ZgIntersect(device, clip);
    if (ZgRectEmpty(r)) continue;
    if (rop != Rop::DstInvert) {
      ZgFillPixels(p, r, color);
      continue;
    }
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint8_t* row = p.Row(y);
      for (LONG x = r.left; x < r.right; ++x) {
        const ZgBgr v = ZgReadPixel(p, row, x);
        ZgWritePixel(p, row, x, ZgBgr{uint8_t(~v.b), uint8_t(~v.g), uint8_t(~v.r)});
      }
    }
  }
}

// Copies the source block whose top-left device pixel is (sx, sy) to the
// destination's device rectangle `dest`, within the destination's clip.
void Transfer(ZgDC& dst, const RECT& dest, const ZgPixels& src, LONG sx, LONG sy, Rop rop) {
  // Destination pixels that the source cannot supply keep their old value. With a source 100 wide,
  // sx 90 and a destination from 0 to 50, the source bounds shift to -90..10, so just columns 0 to
  // 9 are written.
  const ZgPixels d = ZgView(*dst.target);
  // The part of `dest` that the source can supply.
  const RECT supplied = ZgIntersect(dest, ZgOffset(src.Bounds(), dest.left - sx, dest.top - sy));
  for (const RECT& clip : dst.state.clip) {
    const RECT r = ZgIntersect(supplied, clip);
    if (ZgRectEmpty(r)) continue;
    // The source start moves by as much as the clip cut off the destination's left and top, which
    // keeps the picture in place under the clip.
    CopyBlock(src, sx + (r.left - dest.left), sy + (r.top - dest.top), d, r.left, r.top, r.right - r.left,
              r.bottom - r.top, rop);
  }
}

// A view of the caller's DIB bits as a BITMAPINFO describes them; false when
// the description is not one this layer reads.
bool DescribeBits(const void* bits, const BITMAPINFO* info, UINT scanLines, ZgPixels& view, bool& topDown) {
  if (bits == nullptr || info == nullptr) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  if (h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && h.biBitCount == 32)) return false;
  topDown = h.biHeight < 0;
  // Widened before it is negated, since the lowest 32-bit height has no positive counterpart in 32
  // bits.
  const int64_t height = topDown ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  const int64_t rowBytes = ZgPixelBuffer::RowBytes(h.biWidth, h.biBitCount);
  // The view covers the lines the caller supplies, which may be fewer than the header's height.
  const int64_t lines = std::min<int64_t>(scanLines, height);
  if (lines <= 0 || rowBytes * lines > kZgMaxBitmapBytes) return false;
  view.width = h.biWidth;
  view.height = static_cast<int32_t>(lines);
  view.bitsPerPixel = h.biBitCount;
  // The view's pointer is writable although the caller's bits are const; the functions here use
  // such a view as a source and do not write through it.
  auto* base = static_cast<uint8_t*>(const_cast<void*>(bits));
  if (topDown) {
    view.top = base;
    view.stride = static_cast<ptrdiff_t>(rowBytes);
  } else {
    // Bottom-up bits begin with the lowest row, so the view starts at the last row in memory and
    // steps backwards. With 32 bytes a row and 5 lines, `top` is 128 bytes in and the stride is
    // -32. Code that uses Row() then need not care about the direction.
    view.top = base + (lines - 1) * rowBytes;
    view.stride = -static_cast<ptrdiff_t>(rowBytes);
  }
  if (h.biBitCount == 8) {
    // Points into the caller's BITMAPINFO, so the view must not outlive it.
    view.palette = info->bmiColors;
    // A colour count of zero stands for the full 256 of an 8-bit DIB.
    view.paletteSize = h.biClrUsed == 0 ? 256 : static_cast<int32_t>(std::min<DWORD>(h.biClrUsed, 256));
  }
  return true;
}

// Source columns (or rows) of a stretched copy: destination index i takes the
// source index at the centre of its span; mirrored spans count from the end.
void BuildMap(std::vector<int32_t>& map, LONG destCount, LONG sourceStart, LONG sourceCount, bool mirror) {
  // Needs a destCount above zero. Two source columns over four destination ones give 0, 0, 1, 1,
  // or mirrored 1, 1, 0, 0; six over two give 1 and 4. The offset stays below sourceCount, but
  // with the start added the index may lie outside the bitmap, which Stretch checks.
  map.resize(static_cast<size_t>(destCount));
  for (LONG i = 0; i < destCount; ++i) {
    const int64_t offset = (int64_t{2} * i + 1) * sourceCount / (int64_t{2} * destCount);
    map[static_cast<size_t>(i)] = static_cast<int32_t>(mirror ? sourceStart + sourceCount - 1 - offset
                                                               : sourceStart + offset);
  }
}

// Normalises a possibly negative extent to a positive one and a mirror flag.
void Normalise(int& start, int& extent, bool& mirror) {
  if (extent < 0) {
    // A start of 10 with an extent of -4 becomes 6 with 4, the same span. The flag is toggled
    // rather than set, because Stretch passes one flag for both destination and source: two
    // negative extents cancel out.
    start += extent;
    extent = -extent;
    mirror = !mirror;
  }
}

// The average of the source block that destination pixel (i, j) covers, for
// the HALFTONE mode when shrinking.
ZgBgr AverageBlock(const ZgPixels& src, LONG x0, LONG x1, LONG y0, LONG y1) {
  // The block is half-open and cut to the bitmap. At least one column and one row are asked for,
  // as an axis that is not shrunk can give an empty span.
  x0 = std::max<LONG>(x0, 0);
  y0 = std::max<LONG>(y0, 0);
  x1 = std::min<LONG>(std::max(x1, x0 + 1), src.width);
  y1 = std::min<LONG>(std::max(y1, y0 + 1), src.height);
  uint32_t sb = 0, sg = 0, sr = 0, n = 0;
  for (LONG y = y0; y < y1; ++y) {
    const uint8_t* row = src.Row(y);
    for (LONG x = x0; x < x1; ++x) {
      const ZgBgr v = ZgReadPixel(src, row, x);
      sb += v.b;
      sg += v.g;
      sr += v.r;
      ++n;
    }
  }
  // Reached when the block lies wholly outside the bitmap; it also keeps the division below from
  // dividing by zero.
  if (n == 0) return ZgBgr{0, 0, 0};
  // Adding half the count rounds to the nearest value: a sum of 7 over 2 pixels gives 4, not 3.
  return ZgBgr{uint8_t((sb + n / 2) / n), uint8_t((sg + n / 2) / n), uint8_t((sr + n / 2) / n)};
}

// Works by lookup: one map gives the source column for each destination column, another the source
// row, and the loops walk the clipped destination through them. Source coordinates are device
// pixels of `src`; destination ones are logical and converted here.
BOOL Stretch(ZgDC& dst, int x, int y, int w, int h, const ZgPixels& src, int sx, int sy, int sw, int sh,
             Rop rop) {
  bool mirrorX = false, mirrorY = false;
  Normalise(x, w, mirrorX);
  Normalise(y, h, mirrorY);
  Normalise(sx, sw, mirrorX);
  Normalise(sy, sh, mirrorY);
  // An empty side is a success with nothing drawn, and the maps and averages below divide by w and
  // h.
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
  // Kept between calls to save allocations, one pair per thread; BuildMap resizes them and
  // rewrites their entries.
  static thread_local std::vector<int32_t> columns, rows;
  BuildMap(columns, w, sx, sw, mirrorX);
  BuildMap(rows, h, sy, sh, mirrorY);
  // One shrinking axis is enough. Mirrored copies take single pixels, since the block limits below
  // are counted from the unmirrored start.
  const bool average = dst.state.stretchMode == HALFTONE && (sw > w || sh > h) && !mirrorX && !mirrorY;
  const ZgPixels d = ZgView(*dst.target);
  const RECT dest = dst.ToDevice(RECT{x, y, x + w, y + h});
  for (const RECT& clip : dst.state.clip) {
    const RECT r = ZgIntersect(dest, clip);
    for (LONG dy = r.top; dy < r.bottom; ++dy) {
      // The maps are indexed from the unclipped destination edge, so clipping does not shift the
      // picture. This relies on ToDevice keeping the size, as the maps have just w and h entries.
      const LONG j = dy - dest.top;
      const int32_t syRow = rows[static_cast<size_t>(j)];
      // Rows, and below them columns, that fall outside the source leave the destination as it
      // was.
      if (syRow < 0 || syRow >= src.height) continue;
      const uint8_t* s = src.Row(syRow);
      uint8_t* drow = d.Row(dy);
      for (LONG dx = r.left; dx < r.right; ++dx) {
        const LONG i = dx - dest.left;
        const int32_t sxCol = columns[static_cast<size_t>(i)];
        if (sxCol < 0 || sxCol >= src.width) continue;
        // Shrinking 10 columns to 4, destination column 1 covers 1 * 10 / 4 = 2 up to 2 * 10 / 4 =
        // 5, so columns 2, 3 and 4 are averaged. The 64-bit products keep large extents from
        // overflowing.
        ZgBgr value = average ? AverageBlock(src, sx + int64_t{i} * sw / w, sx + int64_t{i + 1} * sw / w,
                                             sy + int64_t{j} * sh / h, sy + int64_t{j + 1} * sh / h)
                              : ZgReadPixel(src, s, sxCol);
        if (rop != Rop::Copy) value = Combine(rop, value, ZgReadPixel(d, drow, dx));
        ZgWritePixel(d, drow, dx, value);
      }
    }
  }
  return TRUE;
}

// The object has no handle yet; callers finish it and pass it to ZgAddObject. It shares ownership
// of the pixels.
std::shared_ptr<ZgGdiObject> NewBitmap(const std::shared_ptr<ZgPixelBuffer>& pixels) {
  auto object = std::make_shared<ZgGdiObject>();
  object->kind = ZgObjectKind::Bitmap;
  object->pixels = pixels;
  return object;
}

}  // namespace

// ---------------------------------------------------------------------------

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared first, so that the caller holds null after any of the failures below.
  if (bits) *bits = nullptr;
  // Colour tables of palette indexes and bits in a file mapping are not supported.
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const bool formatOk = h.biSize >= sizeof(BITMAPINFOHEADER) && h.biPlanes == 1 &&
                        (h.biBitCount == 8 || h.biBitCount == 24 || h.biBitCount == 32) &&
                        (h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && h.biBitCount == 32));
  // INT32_MIN is refused because negating it below would overflow.
  if (!formatOk || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool topDown = h.biHeight < 0;
  const int32_t height = topDown ? -h.biHeight : h.biHeight;
  auto pixels = ZgPixelBuffer::Create(h.biWidth, height, h.biBitCount, topDown);
  if (!pixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (h.biBitCount == 8) {
    // Copies no more entries than the header announces, 256 at most; the rest stay as Create left
    // them.
    const DWORD used = h.biClrUsed == 0 ? 256 : std::min<DWORD>(h.biClrUsed, 256);
    for (DWORD i = 0; i < used; ++i) pixels->palette[i] = info->bmiColors[i];
  }
  auto object = NewBitmap(pixels);
  object->dibSection = true;
  object->header = h;
  // The caller's size field may be zero or wrong, so the stored header gets the size actually
  // allocated.
  object->header.biSizeImage = static_cast<DWORD>(pixels->byteSize);
  // Direct access to the bitmap's own memory: what the caller writes here is what later blits
  // read.
  if (bits) *bits = pixels->base;
  return static_cast<HBITMAP>(ZgAddObject(object));
}

// Compatible bitmaps are 32-bit: the format of the screen and of every
// window's backing store.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // The device context is not consulted. Whatever makes Create refuse the size is reported as a
  // lack of memory.
  auto pixels = ZgPixelBuffer::Create(width, height, 32, true);
  if (!pixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HBITMAP>(ZgAddObject(NewBitmap(pixels)));
}

BOOL BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY,
            DWORD ropCode) {
  ZgDC* dst = ZgFindDC(destHandle);
  const Rop rop = DecodeRop(ropCode);
  if (dst == nullptr || rop == Rop::Unsupported) return FALSE;
  // StretchBlt hands equal sizes back to BitBlt, but it deals with printers before that, so the
  // two do not call each other endlessly.
  if (dst->kind == ZgDCKind::Printer)
    return StretchBlt(destHandle, x, y, width, height, sourceHandle, sourceX, sourceY, width, height, ropCode);
  // A negative size draws nothing here, unlike in StretchBlt and PatBlt, which turn it round.
  if (width <= 0 || height <= 0 || !dst->HasPixels()) return TRUE;
  if (!UsesSource(rop)) {
    FillWithRop(*dst, RECT{x, y, x + width, y + height}, rop);
    return TRUE;
  }
  ZgDC* src = ZgFindDC(sourceHandle);
  if (src == nullptr) return FALSE;
  if (!src->HasPixels()) return TRUE;
  const RECT dest = dst->ToDevice(RECT{x, y, x + width, y + height});
  // The source position gets its own context's offset, as the destination got its own through
  // ToDevice.
  Transfer(*dst, dest, ZgView(*src->target), sourceX + src->DX(), sourceY + src->DY(), rop);
  return TRUE;
}

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD ropCode) {
  ZgDC* dst = ZgFindDC(destHandle);
  const Rop rop = DecodeRop(ropCode);
  if (dst == nullptr || rop == Rop::Unsupported) return FALSE;
  // Printers come before the test for a source, so here even a plain fill needs a source context
  // with pixels.
  if (dst->kind == ZgDCKind::Printer) {
    ZgDC* src = ZgFindDC(sourceHandle);
    if (src == nullptr || !src->HasPixels()) {
      SetLastError(src == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return ZgPrinterBlit(*dst, x, y, width, height, ZgView(*src->target), sourceX + src->DX(), sourceY + src->DY(),
                         sourceWidth, sourceHeight, ropCode);
  }
  if (!UsesSource(rop)) {
    // Required by Normalise but not used: a fill in one colour or an inversion looks the same
    // mirrored.
    bool mirror = false;
    Normalise(x, width, mirror);
    Normalise(y, height, mirror);
    FillWithRop(*dst, RECT{x, y, x + width, y + height}, rop);
    return TRUE;
  }
  ZgDC* src = ZgFindDC(sourceHandle);
  if (src == nullptr) return FALSE;
  if (!dst->HasPixels() || !src->HasPixels()) return TRUE;
  // BitBlt moves whole rows and orders them for overlapping scrolls. Both sizes must be positive,
  // since it ignores negative ones, which Stretch would mirror.
  if (width == sourceWidth && height == sourceHeight && width > 0 && height > 0)
    return BitBlt(destHandle, x, y, width, height, sourceHandle, sourceX, sourceY, ropCode);
  return Stretch(*dst, x, y, width, height, ZgView(*src->target), sourceX + src->DX(), sourceY + src->DY(),
                 sourceWidth, sourceHeight, rop);
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD ropCode) {
  ZgDC* dc = ZgFindDC(handle);
  const Rop rop = DecodeRop(ropCode);
  // There is no source here, so an operation that needs one fails, as does an unknown code.
  if (dc == nullptr || UsesSource(rop) || rop == Rop::Unsupported) return FALSE;
  bool mirror = false;
  Normalise(x, width, mirror);
  Normalise(y, height, mirror);
  FillWithRop(*dc, RECT{x, y, x + width, y + height}, rop);
  return TRUE;
}

// The source rectangle of a DIB is given from the DIB's lower-left corner
// (its rows counted bottom-up), for top-down DIBs as well: the destination's
// top row shows DIB row sourceY + height - 1 counted from the bottom.
int SetDIBitsToDevice(HDC handle, int destX, int destY, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  ZgDC* dc = ZgFindDC(handle);
  ZgPixels src;
  bool topDown = false;
  if (dc == nullptr || usage != DIB_RGB_COLORS || !DescribeBits(bits, info, scanLines, src, topDown)) return 0;
  // The result is the number of lines described, even when nothing is drawn; zero is kept for
  // failure.
  if (!dc->HasPixels() || width == 0 || height == 0) return static_cast<int>(src.height);
  const int64_t dibHeight = std::abs(int64_t{info->bmiHeader.biHeight});
  const int64_t first = startScan;  // lowest DIB row (bottom-up) the bits hold
  // One past the highest DIB row supplied. With startScan 20 and 10 lines the bits hold rows 20 to
  // 29, so a picture can be sent in bands.
  const int64_t last = std::min<int64_t>(first + src.height, dibHeight);
  const ZgPixels d = ZgView(*dc->target);
  // A plain cast would make a width above the LONG range negative.
  const LONG w = static_cast<LONG>(std::min<DWORD>(width, 0x7FFFFFFF));
  const LONG h = static_cast<LONG>(std::min<DWORD>(height, 0x7FFFFFFF));
  const RECT dest = dc->ToDevice(RECT{destX, destY, destX + w, destY + h});
  for (const RECT& clip : dc->state.clip) {
    const RECT r = ZgIntersect(dest, clip);
    for (LONG dy = r.top; dy < r.bottom; ++dy) {
      // With sourceY 0 and a height of 10, the destination's top row takes DIB row 9 and its
      // bottom row takes row 0. Rows outside the supplied band are skipped and stay for another
      // call.
      const int64_t dibRow = int64_t{sourceY} + (h - 1) - (dy - dest.top);  // bottom-up
      if (dibRow < first || dibRow >= last) continue;
      // The view of the supplied lines has the highest of them as its top row.
      const uint8_t* s = src.Row(static_cast<int32_t>(last - 1 - dibRow));
      uint8_t* drow = d.Row(dy);
      // A sourceX of -5 leaves the first five destination columns alone; the right end stops where
      // the source's columns run out.
      const LONG x0 = std::max<LONG>(r.left, dest.left + std::max(0, -sourceX));
      const LONG x1 = std::min<LONG>(r.right, dest.left + (src.width - sourceX));
      for (LONG dx = x0; dx < x1; ++dx) ZgWritePixel(d, drow, dx, ZgReadPixel(src, s, sourceX + (dx - dest.left)));
    }
  }
  return static_cast<int>(src.height);
}

// StretchDIBits measures its source rectangle from the DIB's top-left corner
// for a top-down DIB and from its lower-left corner for a bottom-up one.
int StretchDIBits(HDC handle, int destX, int destY, int destWidth, int destHeight, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD ropCode) {
  ZgDC* dc = ZgFindDC(handle);
  const Rop rop = DecodeRop(ropCode);
  ZgPixels src;
  bool topDown = false;
  if (dc == nullptr || usage != DIB_RGB_COLORS || rop == Rop::Unsupported) return 0;
  // Reads the header before DescribeBits has checked `info`, hence the null test; a null then
  // gives zero lines and DescribeBits refuses it. The full height is passed because this function
  // takes the whole DIB.
  const UINT allLines = static_cast<UINT>(std::abs(int64_t{info ? info->bmiHeader.biHeight : 0}));
  if (!DescribeBits(bits, info, allLines, src, topDown)) return 0;
  if (!dc->HasPixels()) return src.height;
  // Turns a distance from the bottom into a row of the view, which counts from the top. In a
  // bottom-up DIB of 100 rows, sourceY 10 and a height of 20 give 100 - 30 = 70, so rows 70 to 89.
  const int top = topDown ? sourceY : src.height - (sourceY + sourceHeight);
  Stretch(*dc, destX, destY, destWidth, destHeight, src, sourceX, top, sourceWidth, sourceHeight, rop);
  return src.height;
}

// A point outside the clip gives CLR_INVALID even when the bitmap has a pixel there. The first
// clip rectangle that holds the point settles it.
COLORREF GetPixel(HDC handle, int x, int y) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || !dc->HasPixels()) return CLR_INVALID;
  const LONG dx = x + dc->DX(), dy = y + dc->DY();
  for (const RECT& clip : dc->state.clip) {
    if (!ZgContains(clip, dx, dy)) continue;
    const ZgPixels p = ZgView(*dc->target);
    return ZgToColor(ZgReadPixel(p, p.Row(dy), dx));
  }
  return CLR_INVALID;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || !dc->HasPixels()) return CLR_INVALID;
  const LONG dx = x + dc->DX(), dy = y + dc->DY();
  for (const RECT& clip : dc->state.clip) {
    if (!ZgContains(clip, dx, dy)) continue;
    const ZgPixels p = ZgView(*dc->target);
    ZgWritePixel(p, p.Row(dy), dx, ZgFromColor(color));
    // The colour asked for without its top byte; it is not read back from the bitmap, whose format
    // may have stored another.
    return color & 0x00FFFFFF;
  }
  return CLR_INVALID;
}
