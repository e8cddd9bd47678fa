#pragma once
// The font a window gives its native window (framework windows, and text,
// number, combo and list boxes) right after the native window exists: the stock system font's record
// with the face of `Font`, a height from `FontSize`, width 0, normal weight
// and proof quality. Later changes of the two keywords do not reach it.

#include "platform/win32/Gdi32.h"

class ZcWin;

enum class ZcControlFontKind {
  kTextBox,  // text and number boxes: FontSize x 1.3, truncated
  kListBox,  // combo and list boxes: FontSize as it is
  kWindow,   // the framework's own windows: FontSize as it is
};

// The record the control's font is made from. A face longer than the record
// holds is cut to its first 31 bytes.
LOGFONTA ControlFontRecord(const ZcWin& window, ZcControlFontKind kind);
// The platform font of that record (null when the platform cannot make it);
// the caller deletes it when its control ends.
HFONT CreateControlFont(const ZcWin& window, ZcControlFontKind kind);
