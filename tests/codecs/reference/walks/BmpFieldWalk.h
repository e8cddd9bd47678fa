#pragma once
// The bitmap field walk: one 5 x 3 picture written in every header size
// (12, 16, 40, 52, 56, 64, 108, 124), bit count (1, 2, 4, 8, 16, 24, 32)
// and compression (none, RLE8, RLE4, bit fields, alpha bit fields, JPEG,
// PNG, and values past them), with the image size given and 0, bottom-up
// and top-down, with palettes short and long; each case a row of data
// (BmpFieldWalk.cpp).

#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> BmpFieldWalkCases();
