#pragma once
// The PCX header walked one field at a time, each file built from a
// small picture and held against MagickCore by the reference check:
// versions, encodings, bits a plane and planes (1 to 8 bits, 1 to 4
// planes), the colour map in the header (EGA) and at the end (VGA), the
// window's sizes, bytes a line odd, short and long, and data cut short.


#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> PcxFieldWalkCases();
