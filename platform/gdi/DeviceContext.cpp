/*
 * Keeps a pool of device contexts and turns HDC handles into pool entries. Acquire takes the first
 * idle slot and gives it a fresh handle and default state; Release drops what the slot holds but
 * leaves its storage for the next user. Calls that work on an existing context first go through
 * ZgFindDC, which turns away foreign, stale and idle handles, and then read or change the entry's
 * state. Drawing code relies on the clip list kept here: window contexts get theirs at creation,
 * memory contexts whenever a bitmap is selected.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/RectOps.h"

namespace {

// Context handles carry their pool slot (bits 4 to 23) and the slot's
// generation (bits 24 to 47), so a dead handle never names a later context;
// the high tag keeps them apart from the other handles of the layer.
constexpr uintptr_t kDCTag = uintptr_t{0x7DC} << 48;
constexpr uintptr_t kTagMask = ~((uintptr_t{1} << 48) - 1);
// Both the slot limit and the 20-bit mask that ZgFindDC applies. Handles store slot + 1, so the
// last usable index still fits the field and a stored 0 can mean no slot.
constexpr size_t kMaxSlots = (size_t{1} << 20) - 1;

// Never destroyed: images and windows that static objects hold (a print
// dialog holding its printer context among them) release their contexts into
// it at exit, after every later-made static has ended.
std::vector<std::unique_ptr<ZgDC>>& Pool() {
  static auto* const pool = new std::vector<std::unique_ptr<ZgDC>>();
  return *pool;
}

ZgDC* Acquire(ZgDCKind kind) {
  auto& pool = Pool();
  size_t slot = 0;
  while (slot < pool.size() && pool[slot]->inUse) ++slot;
  if (slot == kMaxSlots) return nullptr;
  // The pool holds pointers, so growing the vector does not move contexts that callers already
  // point to.
  if (slot == pool.size()) pool.push_back(std::make_unique<ZgDC>());
  ZgDC* dc = pool[slot].get();
  dc->generation = (dc->generation + 1) & 0xFFFFFF;
  // The first life of slot 0 gives 0x07DC000001000010: the tag, generation 1, and slot + 1 = 1
  // shifted past the low four bits.
  dc->handle = reinterpret_cast<HDC>(kDCTag | (uintptr_t{dc->generation} << 24) | ((slot + 1) << 4));
  dc->kind = kind;
  dc->inUse = true;
  dc->window = nullptr;
  dc->target.reset();
  dc->origin = POINT{0, 0};
  // The clip vector is swapped out around the state reset and back in emptied, so its capacity
  // survives for the next painting.
  std::vector<RECT> keptClip;
  keptClip.swap(dc->state.clip);
  dc->state = ZgDCState{};
  keptClip.clear();
  dc->state.clip.swap(keptClip);
  dc->state.brush = ZgFindObject(GetStockObject(WHITE_BRUSH));
  dc->state.pen = ZgFindObject(GetStockObject(BLACK_PEN));
  dc->state.font = ZgFindObject(GetStockObject(SYSTEM_FONT));
  return dc;
}

void Release(ZgDC* dc) {
  // The handle stays in the entry: until reuse inUse rejects it, and after reuse the new
  // generation does. The references are dropped now so that an idle slot does not keep bitmaps or
  // pixel memory alive.
  dc->inUse = false;
  dc->printer.reset();
  dc->target.reset();
  dc->state.bitmap.reset();
  dc->state.brush.reset();
  dc->state.pen.reset();
  dc->state.font.reset();
}

// A memory context's clip is its bitmap's bounds.
void ResetMemoryClip(ZgDC& dc) {
  dc.state.clip.clear();
  if (dc.target) dc.state.clip.push_back(dc.target->Bounds());
}

}  // namespace

ZgDC* ZgFindDC(HDC handle) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if ((value & kTagMask) != kDCTag) return nullptr;
  const size_t slot = (value >> 4) & kMaxSlots;
  auto& pool = Pool();
  if (slot == 0 || slot > pool.size()) return nullptr;
  ZgDC* dc = pool[slot - 1].get();
  return dc->inUse && dc->handle == handle ? dc : nullptr;
}

HDC ZgCreateSurfaceDC(const std::shared_ptr<ZgPixelBuffer>& target, POINT origin, const std::vector<RECT>& clip,
                      HWND window) {
  ZgDC* dc = Acquire(ZgDCKind::Window);
  if (dc == nullptr) return nullptr;
  dc->target = target;
  dc->origin = origin;
  dc->window = window;
  dc->state.clip.assign(clip.begin(), clip.end());
  // Cutting the clip to the buffer here is what lets the fills write clipped rectangles without a
  // bounds check of their own.
  if (target) ZgIntersectList(dc->state.clip, target->Bounds());
  return dc->handle;
}

HDC ZgCreateScreenDC() {
  ZgDC* dc = Acquire(ZgDCKind::Screen);
  return dc ? dc->handle : nullptr;
}

ZgDC* ZgNewDC(ZgDCKind kind) { return Acquire(kind); }

void ZgReleaseDC(HDC handle) {
  ZgDC* dc = ZgFindDC(handle);
  // Memory contexts are left alone here; they end through DeleteDC.
  if (dc && dc->kind != ZgDCKind::Memory) Release(dc);
}

// ---------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  ZgDC* dc = Acquire(ZgDCKind::Memory);
  if (dc == nullptr) return nullptr;
  // A new memory context holds the stock 1 x 1 bitmap, which has no pixels here.
  static const HGDIOBJ stockBitmap = [] {
    auto placeholder = std::make_shared<ZgGdiObject>();
    placeholder->kind = ZgObjectKind::Bitmap;
    placeholder->stock = true;
    return ZgAddObject(placeholder);
  }();
  // The placeholder is shared by the memory contexts and has no pixels, so target stays null and
  // the clip empty until a real bitmap is selected.
  dc->state.bitmap = ZgFindObject(stockBitmap);
  return dc->handle;
}

BOOL DeleteDC(HDC handle) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr) return FALSE;
  Release(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
  ZgDC* dc = ZgFindDC(handle);
  const auto object = ZgFindObject(objectHandle);
  if (dc == nullptr || !object) return nullptr;
  std::shared_ptr<ZgGdiObject>* slot = nullptr;
  switch (object->kind) {
    case ZgObjectKind::Bitmap:
      if (dc->kind != ZgDCKind::Memory) return nullptr;
      slot = &dc->state.bitmap;
      break;
    case ZgObjectKind::Brush: slot = &dc->state.brush; break;
    case ZgObjectKind::Pen: slot = &dc->state.pen; break;
    case ZgObjectKind::Font: slot = &dc->state.font; break;
    // A palette is not stored in the context; the stock palette is reported as the previous one.
    case ZgObjectKind::Palette: return GetStockObject(DEFAULT_PALETTE);
  }
  // Read before the slot is overwritten, because callers select this handle again to restore the
  // context.
  HGDIOBJ previous = *slot ? (*slot)->handle : nullptr;
  *slot = object;
  if (object->kind == ZgObjectKind::Bitmap) {
    // Target and clip must change together. Selecting the placeholder back sets target to null,
    // and ResetMemoryClip then leaves the clip empty.
    dc->target = object->pixels;
    ResetMemoryClip(*dc);
  }
  return previous;
}

int GetClipBox(HDC handle, LPRECT rect) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || rect == nullptr) return ERROR;
  RECT box{0, 0, 0, 0};
  // The union is taken in device pixels and moved to logical units afterwards: with origin (10,
  // 20), a clip of {10, 20, 110, 70} is reported as {0, 0, 100, 50}.
  for (const RECT& r : dc->state.clip) box = ZgUnion(box, r);
  *rect = ZgOffset(box, -dc->DX(), -dc->DY());
  if (ZgRectEmpty(box)) return NULLREGION;
  return dc->state.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  const COLORREF previous = dc->state.textColor;
  // Clearing the high byte also means that a stored color can never equal CLR_INVALID, the failure
  // result.
  dc->state.textColor = color & 0x00FFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC handle) {
  const ZgDC* dc = ZgFindDC(handle);
  return dc ? dc->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr) return CLR_INVALID;
  const COLORREF previous = dc->state.bkColor;
  dc->state.bkColor = color & 0x00FFFFFF;
  return previous;
}

int SetBkMode(HDC handle, int mode) {
  ZgDC* dc = ZgFindDC(handle);
  // 0 is neither of the two modes, so callers can tell a refusal from a previous mode.
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = dc->state.bkMode;
  dc->state.bkMode = mode;
  return previous;
}

UINT SetTextAlign(HDC handle, UINT align) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr) return GDI_ERROR;
  const UINT previous = dc->state.textAlign;
  dc->state.textAlign = align;
  return previous;
}

int SetStretchBltMode(HDC handle, int mode) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = dc->state.stretchMode;
  dc->state.stretchMode = mode;
  return previous;
}

