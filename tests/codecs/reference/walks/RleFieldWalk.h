#pragma once
// The Utah RLE header walked one field at a time, each file built from
// a small picture and held against MagickCore by the reference check: the
// flags (clear first, no background, alpha, comment), the colour channels,
// the bits a sample, the colour map, the instructions that leave pixels
// out, and data cut short.


#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> RleFieldWalkCases();
