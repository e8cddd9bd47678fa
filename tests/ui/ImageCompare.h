#pragma once
// Comparing a picture with a reference PNG under tests/ui/references/ (or
// the references folder of another test program).
//
// Two pictures match when no more than a small share of the compared pixels
// differ by more than a small amount in some channel, so that a change of
// font hinting or rounding does not fail a test while a wrong placement or
// colour does. Rectangles can be left out (areas that show a run's temporary
// paths). A failed comparison writes the actual picture and a difference
// picture beside the test output; ZC_UPDATE_REFERENCES=1 rewrites the
// reference from the actual picture instead of comparing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcRect.h"
#include "image/core/ZcImage.h"
#include "platform/win32/WinTypes.h"

struct ZcImageTolerance {
  int32_t channel = 2;            // largest difference of a matching channel
  double pixelShare = 0.001;      // share of pixels allowed beyond it
  std::vector<ZcRect> leftOut;    // not compared
};

// Compares `actual` with <folder>/<name>.png, the folder under tests/.
testing::AssertionResult MatchesReference(ZcImage& actual, const std::string& name,
                                          const ZcImageTolerance& tolerance = ZcImageTolerance(),
                                          const std::string& folder = "ui/references");

// The client area of a window as its top-level window's backing store shows
// it, as an opaque Rgba32 image; null without a backing store.
ZcPtr<ZcImage> ClientAreaImage(HWND window);

// A PNG file read into an image (null when it cannot be read), and an image
// written as one (false on failure).
ZcPtr<ZcImage> ReadPngFile(const std::string& path);
bool WritePngFile(ZcImage& image, const std::string& path);
