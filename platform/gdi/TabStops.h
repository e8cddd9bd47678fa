#pragma once
// The tab stops of plain text: every eight columns, where a column is a
// character of a fixed-pitch font and the average character width of any
// font. The edit control draws a tab to the next stop, and a text wrapped
// for it counts its tabs the same way, so a wrapped line fits where it is
// drawn (and prints where it is shown).

#include <cstdint>

constexpr int32_t kZgTabStopColumns = 8;

// The column that a tab standing at `column` (0 for a line's first) moves
// the text on to.
constexpr int64_t ZgNextTabStop(int64_t column) { return (column / kZgTabStopColumns + 1) * kZgTabStopColumns; }
