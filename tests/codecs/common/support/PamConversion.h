#pragma once
// Between images of the image model and PAM pictures, and the comparison of
// two pictures, for the codec tests and the image tool.

#include <gtest/gtest.h>

#include <string>

#include "tests/codecs/common/support/PamImage.h"

class ZcImage;

// The picture of `image`: grey, grey with alpha, RGB, RGB with alpha or CMYK
// at the image's 8 or 16 bits per channel; palette images as RGB (with alpha
// when the image has it). False with the reason for a kind PAM cannot hold
// (floating-point channels).
bool PamFromImage(ZcImage& image, PamImage& picture, std::string& error);

// A new image (count 1) of the type that matches the picture, made by the
// image factory (or directly, for the kinds the factory has no row for),
// after the readers' size check; null with the reason when this build has
// no such image class or the size is refused. `tiled` asks the factory for
// its tiled class.
ZcImage* ImageFromPam(const PamImage& picture, std::string& error, bool tiled = false);

// Whether `actual` shows the picture `expected` to within `tolerance` per
// sample. Grey compares with colour whose three channels agree, and a
// picture without alpha with one whose alpha is everywhere opaque. A failure
// names the first pixel and sample that differ.
testing::AssertionResult PamMatches(const PamImage& expected, const PamImage& actual, int32_t tolerance);
