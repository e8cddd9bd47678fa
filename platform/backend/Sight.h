#pragma once
// What a window that the screen shows only part of brings into that part,
// and where the part then stands: one rule for every display that scrolls
// a window (the GTK display's scroll bars, the headless display's part set
// by a test). A part comes in by the least move that shows what is needed,
// so that the rest of the window stays where the user saw it.

#include <vector>

#include "platform/win32/WinTypes.h"

// What the part shown is to hold, in client coordinates.
//  - `produced`: a part wanted whole where the part shown can hold it, else
//    from its top-left corner (a control; what a step produced, such as a
//    text's first line). Empty where only a message is wanted.
//  - `messagePlaces`: the places that show the step's message (the alerts
//    box, the status line); one of them whole beside `produced` is enough.
//  - `endsAStep`: what a step produced as it ends (ZuBringResultIntoSight),
//    rather than where its work shows while it runs.
struct ZbSight {
  RECT produced{0, 0, 0, 0};
  std::vector<RECT> messagePlaces;
  bool endsAStep = false;
};

// A sight of one part: whole where the part shown can hold it, else from
// its top-left corner.
ZbSight ZbSightOf(const RECT& part);

// Where the part shown (`shown`, client coordinates) starts once it holds
// `sight`, moved as little as that takes:
//  - what was produced whole, with the message place that needs the least
//    move among those that can stand whole beside it;
//  - else what was produced alone (a message place cannot stand beside it
//    on this screen), or, with nothing produced, the nearest message place.
// Across, a move that can show the window's left edge as well stops there,
// not a few pixels past it, where the left column's labels would lose their
// first letters.
POINT ZbSightScroll(const RECT& shown, const ZbSight& sight);

// The sights a window was brought to, one after another. Where a step's
// work brought its place into sight (the status bar's progress) and the
// part shown still holds it from top to bottom as the step ends, the step's
// result comes in by the least move across only where a move across can
// show it (the status line wider than the part shown, say), so that the
// work's place stays where the user saw it: a form that moved back up
// would leave the pointer resting on the status bar's Cancel over another
// control. Where no move across shows it, the result comes in by the least
// move from where the user had the window before the work moved it (a
// result the user's part held all along leaves the window there), not
// from where the work left it. After the user scrolled the work's place
// away, or with no work shown, it comes in as ZbSightScroll has it.
class ZbSightMoves {
 public:
  // Where the part shown (`shown`) starts once it holds `sight`.
  POINT Scroll(const RECT& shown, const ZbSight& sight);

 private:
  bool m_workShown = false;
  RECT m_work{0, 0, 0, 0};  // the place the work's last sight brought in
  POINT m_before{0, 0};     // where the part shown started before that
};
