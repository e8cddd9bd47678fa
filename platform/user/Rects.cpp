// The USER32 rectangle helpers.

#include "platform/gdi/RectOps.h"
#include "platform/win32/User32.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

// A null rectangle counts as empty here, while EqualRect and PtInRect answer FALSE for one.
BOOL IsRectEmpty(const RECT* rect) { return rect == nullptr || ZgRectEmpty(*rect); }

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point) { return rect != nullptr && ZgContains(*rect, point.x, point.y); }

// Each edge moves outward, so the width changes by twice dx, and negative amounts shrink: with dx
// = -3, left 10 and right 20 become 13 and 17.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

