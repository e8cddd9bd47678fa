#pragma once
// Offscreen backing: a device-independent bitmap section selected into a
// memory device context, whose bits serve as an image's pixel memory, so
// GDI drawing into the context and pixel access through the image meet in
// the same bytes. And the drawing of any image into a device context.

#include <cstdint>

#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

class ZcImage;

// A top-down DIB section of width x height at `depth` bits with a memory
// context that holds it; answers its bits. When the section cannot be made
// the "Note" box says why (through the system UI), both handles are null and
// the answer is null. `window` is the screen's owner, null for the screen.
void* CreateOffscreenBitmap(int32_t width, int32_t height, int32_t depth, HBITMAP& bitmap, HDC& dc,
                            HWND window);
// ((width * depth + 31) / 32) * 4 in 64 bits.
int64_t OffscreenRowBytes(int32_t width, int32_t depth);
// The number of sections made by CreateOffscreenBitmap and not yet given
// back through ReleaseOffscreen (for leak checks).
int32_t LiveOffscreenBitmaps();

// The header that describes the image's own buffer: the row stride in
// pixels as width, rows top-down, no colour table.
void FillBitmapInfoHeader(const ZcImage& image, BITMAPINFO& info);

// Draws `source` (image coordinates, right and bottom inclusive) with its
// top-left corner at `destination` of `dc`. An offscreen image blits from
// its own context; another image of 24 or 32 bits hands its rows to
// SetDIBitsToDevice (a tiled one block by block); any other depth draws
// through a 32-bit copy of the rectangle.
void DrawImageToDC(ZcImage& image, HDC dc, const ZcRect& source, const ZcPoint& destination);
