#pragma once
// The GIF field walk: files built from a small picture that set the fields
// of the format one at a time (the version, colour tables of every size,
// interlacing, transparency, disposal, images reaching past the screen,
// LZW minimum code sizes, codes cut with and without their end code, a file
// cut inside an image, several images, extensions), each with what our
// reader must answer. The reference tests hold every case against giflib,
// stb_image and MagickCore (RunFieldWalk).

#include <vector>

#include "tests/codecs/reference/walks/FieldWalk.h"

std::vector<FieldWalkCase> GifFieldWalkCases();
