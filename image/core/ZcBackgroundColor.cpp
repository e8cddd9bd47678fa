/*
 * Holds one colour in a function-local static, initialised on first use; a reference from the
 * getter sees later sets.
 */
#include "image/core/ZcBackgroundColor.h"

#include "image/core/ZcNamedColors.h"

namespace {

ZcRgbaFloats& BackgroundColorSlot() {
  static ZcRgbaFloats color = ColorClearBlack;
  return color;
}

}  // namespace

const ZcRgbaFloats& GetImageBackgroundColor() { return BackgroundColorSlot(); }

void SetImageBackgroundColor(const ZcRgbaFloats& color) { BackgroundColorSlot() = color; }
