#pragma once
// The Photoshop field walk: one 5 x 3 composite in every version (0 to 3),
// depth (1, 8, 16, 32) and colour mode (bitmap, grey, indexed, RGB, CMYK,
// multichannel, duotone, Lab), with and without alpha, raw and PackBits,
// and cut short; each case a row of data (PsdFieldWalk.cpp).

#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> PsdFieldWalkCases();
