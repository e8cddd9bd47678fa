#pragma once
// The icon file walked one field at a time, each file built from a
// small picture and held against MagickCore by the reference check: the
// bits a pixel and the compression of a bitmap entry, its colours used, its
// height given doubled or not, the AND mask, entry sizes (0 for 256), PNG
// entries, the choice among several entries, and entries cut short.


#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> IcoFieldWalkCases();
