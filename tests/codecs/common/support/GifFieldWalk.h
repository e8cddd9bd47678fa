#pragma once
// The GIF field walk: files built from a small picture that set the fields
// of the format one at a time (the version, colour tables of every size,
// interlacing, transparency, disposal, images reaching past the screen,
// LZW minimum code sizes, codes cut with and without their end code, a file
// cut inside an image, several images, extensions), each with what our
// reader must answer. The reference checks hold every case against giflib,
// stb_image and MagickCore.

#include <cstdint>
#include <string>
#include <vector>

struct GifWalkCase {
  std::string name;
  std::string bytes;
  // What our reader must answer: "whole", "partial" or "refused" (the
  // reference check's outcome names).
  std::string ours;
};

std::vector<GifWalkCase> GifFieldWalkCases();
