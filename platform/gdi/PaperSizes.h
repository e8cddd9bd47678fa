#pragma once
// The sheet of each paper code a DEVMODEA names (DMPAPER_LETTER = 1 through
// DMPAPER_FANFOLD_LGL_GERMAN = 41), as the system defines it: in inches or in
// millimetres, whichever the paper is defined in, so a caller converts once
// with its own factor.

#include "platform/win32/Gdi32.h"

// Width and height as the system defines the paper (a few, Ledger among
// them, are wider than high).
struct ZgPaper {
  double width = 0;
  double height = 0;
  bool millimetres = false;
};

// False for a code outside 1..41.
bool ZgPaperSize(int code, ZgPaper& paper);
