/*
 * Keeps the GDI objects behind their handles: one process-wide table maps each handle to a shared
 * object, and creation, lookup, deletion and queries go through it. New objects enter through
 * ZgAddObject, and the other calls reach them through ZgFindObject or the table itself. System
 * colour brushes and stock objects are built on first request and their handles remembered in
 * static slots; their stock mark keeps DeleteObject from removing them, so a remembered handle
 * keeps resolving. GetObjectA turns an object back into the Win32 record for its kind.
 */
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/kernel/Handles.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"

namespace {

// Never destroyed: objects that static objects hold are deleted into it at
// exit, after every later-made static has ended.
std::unordered_map<HGDIOBJ, std::shared_ptr<ZgGdiObject>>& GdiTable() {
  static auto* const table = new std::unordered_map<HGDIOBJ, std::shared_ptr<ZgGdiObject>>();
  return *table;
}

// The classic Windows colour scheme, by COLOR_ index.
constexpr std::array<COLORREF, COLOR_COUNT> kSysColors = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
};

// Returns the slot by reference so that ZgSysColorBrush can fill it in place. The index is not
// checked here, so the caller must have limited it to 0..COLOR_COUNT-1.
HBRUSH& SysBrushSlot(int index) {
  static std::array<HBRUSH, COLOR_COUNT> brushes{};
  return brushes[static_cast<size_t>(index)];
}

}  // namespace

// The caller gets a share in the object, so it stays usable even if DeleteObject drops its table
// entry meanwhile. A null or unknown handle gives null.
std::shared_ptr<ZgGdiObject> ZgFindObject(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  auto& table = GdiTable();
  const auto found = table.find(handle);
  return found == table.end() ? nullptr : found->second;
}

// The table's share keeps the object alive until DeleteObject; the handle is also written into the
// object, so the object can name itself.
HGDIOBJ ZgAddObject(const std::shared_ptr<ZgGdiObject>& object) {
  HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(ZkNewHandleValue());
  object->handle = handle;
  GdiTable()[handle] = object;
  return handle;
}

// An index out of range gives 0, which is also the value of true black entries such as
// COLOR_WINDOWTEXT, so the result alone does not tell an error.
COLORREF ZgSysColor(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  return kSysColors[static_cast<size_t>(index)];
}

// Besides real handles, this takes the Win32 shorthand of a colour index plus one cast to HBRUSH.
// For example, COLOR_WINDOW is 5, so the value 6 gives entry 5, white. The plus one keeps index 0
// apart from a null brush. On false, `color` is left as it was.
bool ZgBrushColor(HBRUSH brush, COLORREF& color) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= static_cast<uintptr_t>(COLOR_COUNT)) {
    color = ZgSysColor(static_cast<int>(value) - 1);
    return true;
  }
  const auto object = ZgFindObject(brush);
  // A hollow brush paints nothing, so it reports no colour rather than the one stored in it.
  if (!object || object->kind != ZgObjectKind::Brush || object->hollow) return false;
  color = object->color;
  return true;
}

HBRUSH ZgSysColorBrush(int index) {
  if (index < 0 || index >= COLOR_COUNT) return nullptr;
  HBRUSH& slot = SysBrushSlot(index);
  if (slot == nullptr) {
    auto object = std::make_shared<ZgGdiObject>();
    object->kind = ZgObjectKind::Brush;
    object->stock = true;
    object->color = ZgSysColor(index);
    slot = static_cast<HBRUSH>(ZgAddObject(object));
  }
  return slot;
}

// ---------------------------------------------------------------------------
// Stock objects and the object calls.

namespace {

// The font records of the stock fonts: the System font is a bold 16-pixel
// cell, the GUI font an 8-point (11-pixel em) sans serif.
LOGFONTA StockFont(int index) {
  LOGFONTA font{};
  font.lfCharSet = ANSI_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const char* face = "System";
  switch (index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      font.lfHeight = 16;
      font.lfWidth = 7;
      font.lfWeight = FW_BOLD;
      font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      font.lfHeight = 12;
      font.lfWidth = 8;
      font.lfWeight = FW_NORMAL;
      font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      face = "Courier";
      break;
    case ANSI_VAR_FONT:
      font.lfHeight = 12;
      font.lfWeight = FW_NORMAL;
      font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      face = "MS Sans Serif";
      break;
    default:  // DEFAULT_GUI_FONT
      // Negative, so this is the em size and not the cell height: 8 points at 96 dots per inch is
      // 8 * 96 / 72 = 10.67, rounded to 11.
      font.lfHeight = -11;
      font.lfWeight = FW_NORMAL;
      font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      face = "MS Shell Dlg";
      break;
  }
  lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
  return font;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  static std::array<HGDIOBJ, DC_PEN + 1> stock{};
  // Win32 assigns no stock object to 9. Without this test it would reach the default case below
  // and come back as a font.
  if (index < 0 || index > DC_PEN || index == 9) return nullptr;
  HGDIOBJ& slot = stock[static_cast<size_t>(index)];
  if (slot != nullptr) return slot;

  auto object = std::make_shared<ZgGdiObject>();
  object->stock = true;
  // The brush cases set no kind, and BLACK_PEN and DC_PEN set no colour: they rely on the defaults
  // of ZgGdiObject, so a change to those defaults changes these objects.
  switch (index) {
    case WHITE_BRUSH: object->color = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: object->color = RGB(192, 192, 192); break;
    case GRAY_BRUSH: object->color = RGB(128, 128, 128); break;
    case DKGRAY_BRUSH: object->color = RGB(64, 64, 64); break;
    case BLACK_BRUSH: object->color = RGB(0, 0, 0); break;
    case NULL_BRUSH: object->hollow = true; break;
    case DC_BRUSH: object->color = RGB(255, 255, 255); break;
    case WHITE_PEN: object->kind = ZgObjectKind::Pen; object->color = RGB(255, 255, 255); break;
    case BLACK_PEN: case DC_PEN: object->kind = ZgObjectKind::Pen; break;
    case NULL_PEN: object->kind = ZgObjectKind::Pen; object->hollow = true; break;
    case DEFAULT_PALETTE: object->kind = ZgObjectKind::Palette; break;
    // With 9 refused and the brushes, pens and palette handled above, only the font indexes are
    // left.
    default:
      object->kind = ZgObjectKind::Font;
      object->logFont = StockFont(index);
      break;
  }
  slot = ZgAddObject(object);
  return slot;
}

// Erasing drops only the table's share: whoever still holds the object keeps it alive, but its
// handle no longer resolves. Deleting the same handle again therefore gives FALSE.
BOOL DeleteObject(HGDIOBJ handle) {
  auto& table = GdiTable();
  const auto found = table.find(handle);
  if (found == table.end()) return FALSE;
  if (found->second->stock) return TRUE;  // stock objects stay; deleting them is harmless
  table.erase(found);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  const auto object = ZgFindObject(handle);
  if (!object) return 0;
  switch (object->kind) {
    case ZgObjectKind::Bitmap: return OBJ_BITMAP;
    case ZgObjectKind::Brush: return OBJ_BRUSH;
    case ZgObjectKind::Pen: return OBJ_PEN;
    case ZgObjectKind::Font: return OBJ_FONT;
    case ZgObjectKind::Palette: return OBJ_PAL;
  }
  return 0;
}

namespace {

// Follows GetObject's size rules: a null `out` asks for the size needed, and a short buffer gets
// just the leading bytes. With a 60-byte LOGFONTA, a size of 100 copies 60 and a size of 20 copies
// 20; zero or a negative size copies nothing and returns 0.
int CopyOut(const void* record, int recordSize, int size, LPVOID out) {
  if (out == nullptr) return recordSize;
  const int count = std::min(size, recordSize);
  if (count <= 0) return 0;
  std::memcpy(out, record, static_cast<size_t>(count));
  return count;
}

BITMAP BitmapRecord(const ZgGdiObject& object) {
  BITMAP bm{};
  // A bitmap without pixels is described as 1 x 1 monochrome; its single bit still takes a 2-byte
  // row, since BITMAP rows are padded to 16 bits.
  if (!object.pixels) {
    bm.bmWidth = 1;
    bm.bmHeight = 1;
    bm.bmWidthBytes = 2;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 1;
    return bm;
  }
  const ZgPixelBuffer& p = *object.pixels;
  bm.bmWidth = p.width;
  bm.bmHeight = p.height;
  bm.bmWidthBytes = static_cast<LONG>(ZgPixelBuffer::RowBytes(p.width, p.bitsPerPixel));
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(p.bitsPerPixel);
  // Only a DIB section exposes its pixels, and the pointer leads to the object's own buffer, not
  // to a copy.
  bm.bmBits = object.dibSection ? p.base : nullptr;
  return bm;
}

}  // namespace

int GetObjectA(HGDIOBJ handle, int size, LPVOID out) {
  const auto object = ZgFindObject(handle);
  if (!object) return 0;
  switch (object->kind) {
    case ZgObjectKind::Font:
      return CopyOut(&object->logFont, sizeof(LOGFONTA), size, out);
    case ZgObjectKind::Brush: {
      const LOGBRUSH brush{object->hollow ? BS_NULL : BS_SOLID, object->color, 0};
      return CopyOut(&brush, sizeof brush, size, out);
    }
    case ZgObjectKind::Pen: {
      const LOGPEN pen{static_cast<UINT>(object->hollow ? PS_NULL : PS_SOLID), POINT{object->penWidth, 0},
                       object->color};
      return CopyOut(&pen, sizeof pen, size, out);
    }
    case ZgObjectKind::Bitmap: {
      // The longer record is given only when the buffer holds all of it. A smaller buffer, or a
      // null `out` asking for the size, is answered with a plain BITMAP, even for a DIB section.
      if (object->dibSection && size >= static_cast<int>(sizeof(DIBSECTION)) && out != nullptr) {
        DIBSECTION section{};
        section.dsBm = BitmapRecord(*object);
        section.dsBmih = object->header;
        return CopyOut(&section, sizeof section, size, out);
      }
      const BITMAP bm = BitmapRecord(*object);
      return CopyOut(&bm, sizeof bm, size, out);
    }
    case ZgObjectKind::Palette: {
      // For a palette, GetObject reports just the number of entries, as a WORD.
      const WORD entries = 20;
      return CopyOut(&entries, sizeof entries, size, out);
    }
  }
  return 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto object = std::make_shared<ZgGdiObject>();
  object->kind = ZgObjectKind::Brush;
  // Keeps the red, green and blue bytes and clears the top one, so 0x02FF0000 is stored as
  // 0x00FF0000.
  object->color = color & 0x00FFFFFF;
  return static_cast<HBRUSH>(ZgAddObject(object));
}

