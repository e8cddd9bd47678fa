#pragma once
// Rectangle arithmetic shared by the drawing and window code. Rectangles have
// exclusive right and bottom edges, as the Win32 calls use them.

#include <algorithm>
#include <vector>

#include "platform/win32/WinTypes.h"

inline bool ZgRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECT ZgIntersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (ZgRectEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
inline RECT ZgUnion(const RECT& a, const RECT& b) {
  if (ZgRectEmpty(a)) return b;
  if (ZgRectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

inline RECT ZgOffset(const RECT& r, LONG dx, LONG dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

inline bool ZgContains(const RECT& r, LONG x, LONG y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Removes `cut` from every rectangle of `list`, keeping the rest as up to four
// pieces each. `scratch` is working storage the caller keeps, so that repeated
// calls do not allocate.
inline void ZgSubtract(std::vector<RECT>& list, const RECT& cut, std::vector<RECT>& scratch) {
  if (ZgRectEmpty(cut)) return;
  scratch.clear();
  for (const RECT& r : list) {
    const RECT overlap = ZgIntersect(r, cut);
    if (ZgRectEmpty(overlap)) {
      scratch.push_back(r);
      continue;
    }
    if (r.top < overlap.top) scratch.push_back(RECT{r.left, r.top, r.right, overlap.top});
    if (overlap.bottom < r.bottom) scratch.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
    if (r.left < overlap.left) scratch.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < r.right) scratch.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
  }
  list.swap(scratch);
}

// Cuts every rectangle of `list` to `bound`, dropping those that vanish.
inline void ZgIntersectList(std::vector<RECT>& list, const RECT& bound) {
  size_t kept = 0;
  for (const RECT& r : list) {
    const RECT cut = ZgIntersect(r, bound);
    if (!ZgRectEmpty(cut)) list[kept++] = cut;
  }
  list.resize(kept);
}
