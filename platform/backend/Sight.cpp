#include "platform/backend/Sight.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Where a scroll bar that shows `page` units from `value` stands once it
// shows [lower, upper) whole by the least move, or where the range starts
// when the page is smaller than it: how GTK's scrolled windows follow the
// focus, and what a part brought into sight does.
LONG LeastScroll(LONG value, LONG page, LONG lower, LONG upper) {
  if (upper > value + page) value = upper - page;
  return lower < value ? lower : value;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Joined(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool Holds(const RECT& shown, const RECT& part) {
  return part.right - part.left <= shown.right - shown.left && part.bottom - part.top <= shown.bottom - shown.top;
}

// Where the part shown starts once it holds `needed`, whole where it can,
// else from its top-left corner.
POINT Showing(const RECT& shown, const RECT& needed) {
  const LONG across = shown.right - shown.left;
  LONG x = LeastScroll(shown.left, across, needed.left, needed.right);
  if (x != shown.left && needed.right <= across) x = 0;
  return POINT{x, LeastScroll(shown.top, shown.bottom - shown.top, needed.top, needed.bottom)};
}

LONG MoveOf(const RECT& shown, POINT to) { return std::labs(to.x - shown.left) + std::labs(to.y - shown.top); }

// The start of the part shown that holds `with` and one of `places` whole,
// by the least move; false where no place can stand whole beside it.
bool NearestWith(const RECT& shown, const RECT* with, const std::vector<RECT>& places, POINT& to) {
  bool found = false;
  for (const RECT& place : places) {
    const RECT needed = with != nullptr ? Joined(*with, place) : place;
    if (!Holds(shown, needed)) continue;
    const POINT start = Showing(shown, needed);
    if (!found || MoveOf(shown, start) < MoveOf(shown, to)) to = start;
    found = true;
  }
  return found;
}

}  // namespace

ZbSight ZbSightOf(const RECT& part) {
  ZbSight sight;
  sight.produced = part;
  return sight;
}

POINT ZbSightScroll(const RECT& shown, const ZbSight& sight) {
  const bool produced = !IsEmpty(sight.produced);
  POINT to{shown.left, shown.top};
  if (produced) {
    if (NearestWith(shown, &sight.produced, sight.messagePlaces, to)) return to;
    return Showing(shown, sight.produced);
  }
  if (NearestWith(shown, nullptr, sight.messagePlaces, to)) return to;
  // A place wider or taller than the part shown, from its top-left corner.
  for (const RECT& place : sight.messagePlaces) {
    const POINT start = Showing(shown, place);
    if (&place == &sight.messagePlaces.front() || MoveOf(shown, start) < MoveOf(shown, to)) to = start;
  }
  return to;
}

POINT ZbSightMoves::Scroll(const RECT& shown, const ZbSight& sight) {
  const bool workInSight = m_workShown && m_work.top >= shown.top && m_work.bottom <= shown.bottom;
  POINT to{shown.left, shown.top};
  bool acrossOnly = false;
  if (sight.endsAStep && workInSight) {
    for (const RECT& place : sight.messagePlaces) {
      const RECT needed = IsEmpty(sight.produced) ? place : Joined(sight.produced, place);
      if (!Holds(shown, needed) || needed.top < shown.top || needed.bottom > shown.bottom) continue;
      const POINT start = Showing(shown, needed);
      if (!acrossOnly || MoveOf(shown, start) < MoveOf(shown, to)) to = start;
      acrossOnly = true;
    }
  }
  if (!acrossOnly) {
    const POINT from = sight.endsAStep && workInSight ? m_before : POINT{shown.left, shown.top};
    to = ZbSightScroll(RECT{from.x, from.y, from.x + shown.right - shown.left, from.y + shown.bottom - shown.top},
                       sight);
  }
  if (!sight.endsAStep && !workInSight) m_before = POINT{shown.left, shown.top};
  m_workShown = !sight.endsAStep;
  m_work = sight.produced;
  return to;
}
