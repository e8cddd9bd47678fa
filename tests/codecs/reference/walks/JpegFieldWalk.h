#pragma once
// The JPEG walk: narrow pictures, 1 to 8 columns and 1 to 64 rows, in each
// subsampling (4:4:4, 4:2:2, 4:2:0, 4:4:0, 4:1:1 and 4:1:0), baseline and
// progressive, written by libjpeg in the test: where a chroma component
// has at most two samples a row, libjpeg repeats them and stb_image
// interpolates them, and the pictures of a few columns are where the
// readers' upsampling parts.

#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> JpegFieldWalkCases();

// Progressive pictures whose scans stop before every coefficient is sent (a
// DC scan alone, its first pass alone, or the DC and the luma's first AC
// band), in 4:4:4 and 4:2:0: libjpeg shows them through its block smoothing, stb_image as
// sent. Most of each picture is flat, which smoothing leaves as it is.
std::vector<FieldWalkCase> JpegSmoothedFieldWalkCases();

// Progressive pictures of two blocks a component whose luma's first band's
// refinement makes a coefficient non-zero after a run of zeros past the
// band, which libjpeg puts at the place after it and stb_image drops; then
// no refinement of that place, or one that stb_image reads out of step,
// coming to a symbol of a new coefficient of 2 bits, of 1 bit, or to a code
// of no symbol.
std::vector<FieldWalkCase> JpegRefinementFieldWalkCases();
