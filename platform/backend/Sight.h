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
struct ZbSight {
  RECT produced{0, 0, 0, 0};
  std::vector<RECT> messagePlaces;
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
