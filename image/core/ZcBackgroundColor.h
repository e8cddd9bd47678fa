#pragma once
// The image module's background colour: what a new tiled image reads as
// where nothing was painted yet. Transparent black until something sets it.

#include "foundation/ZcRgbaFloats.h"

const ZcRgbaFloats& GetImageBackgroundColor();
void SetImageBackgroundColor(const ZcRgbaFloats& color);
