#pragma once
// The TIFF field walk: the header fields of the public definition walked
// one at a time, each file built from a small picture (TiffFieldWalk.cpp
// says which), in groups of one field each; the fields that shape the
// picture together crossed; and the forms MagickCore reads otherwise than
// libtiff.

#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

struct TiffWalkGroup {
  const char* name;  // the field walked
  std::vector<FieldWalkCase> (*cases)();
};

// Each field's group, held against libtiff.
const std::vector<TiffWalkGroup>& TiffFieldWalkGroups();
// BitsPerSample, PhotometricInterpretation, ColorMap, Compression and
// FillOrder crossed, every two values of any two of them in some file;
// held against libtiff and MagickCore.
std::vector<FieldWalkCase> TiffCrossedFieldWalkCases();
// The forms MagickCore reads otherwise than libtiff, held against it.
std::vector<FieldWalkCase> TiffMagickFieldWalkCases();
