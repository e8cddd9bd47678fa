#pragma once
// The SGI header walked one field at a time, each file built from a
// small picture and held against MagickCore by the reference check: storage,
// bytes a sample, dimension, channel count, colour map kind, sizes given and
// 0, and data cut short.


#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> SgiFieldWalkCases();
