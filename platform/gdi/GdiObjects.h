#pragma once
// The GDI object table: bitmaps, brushes, pens and fonts behind their handles,
// the stock objects and the system colours.
//
// A device context holds its selected objects by shared pointer, so deleting
// an object that is still selected only removes its handle; the object itself
// goes when the last context lets go of it.

#include <memory>

#include "platform/gdi/PixelBuffer.h"
#include "platform/win32/Gdi32.h"

class ZgSizedFont;

enum class ZgObjectKind : uint8_t { Bitmap, Brush, Pen, Font, Palette };

struct ZgGdiObject {
  ZgObjectKind kind = ZgObjectKind::Brush;
  HGDIOBJ handle = nullptr;
  bool stock = false;

  // Bitmap.
  std::shared_ptr<ZgPixelBuffer> pixels;  // null for the 1 x 1 default bitmap of a new memory context
  bool dibSection = false;
  BITMAPINFOHEADER header{};

  // Brush and pen.
  COLORREF color = 0;
  bool hollow = false;  // NULL_BRUSH, NULL_PEN
  int penWidth = 1;

  // Font: the record as given, and what it resolved to (made on first use).
  LOGFONTA logFont{};
  std::shared_ptr<ZgSizedFont> sized;
};

// The object of a handle, or null (unknown or deleted handle).
std::shared_ptr<ZgGdiObject> ZgFindObject(HGDIOBJ handle);
// Enters an object in the table under a new handle and returns the handle.
HGDIOBJ ZgAddObject(const std::shared_ptr<ZgGdiObject>& object);

// The system colours (GetSysColor), and the colour a brush handle paints
// with: a brush object, or a system colour index + 1 passed as a brush, as
// class backgrounds are given. False for a hollow or unknown brush.
COLORREF ZgSysColor(int index);
bool ZgBrushColor(HBRUSH brush, COLORREF& color);
// The brush of a system colour (GetSysColorBrush); null for a bad index.
HBRUSH ZgSysColorBrush(int index);
