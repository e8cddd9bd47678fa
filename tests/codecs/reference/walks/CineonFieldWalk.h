#pragma once
// The DPX and Cineon headers walked one field at a time, each file built
// here from a small picture and held against MagickCore by the reference
// check: byte orders, descriptors and channel counts, bits a sample,
// packing, encoding, orientation, elements, line padding, the sign of the
// data, the transfer, the offsets of the data, sizes, and data cut short.
//
// Every sample is code 0 or code 1023 (the dark one another code where a
// case says), which our printing-density table and MagickCore's codes show
// alike as black and full; a pattern of them that differs from channel to
// channel and row to row shows a sample read from the wrong place.


#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> DpxFieldWalkCases();
std::vector<FieldWalkCase> CineonFieldWalkCases();
