#pragma once
// ZcImageStreamInfo: the image form of the streaming info. Its one field of
// its own asks the image readers for tiled images (sparse 128 x 128 tiles)
// instead of images with one pixel block. A reader finds it by a run-time
// type test (see ImageTiledFlag in codecs/common); any other info, or none,
// counts as not tiled. The program itself never makes one: it serves callers
// that want tiled images.

#include "foundation/ZcStreamingInfo.h"
#include "foundation/ZcString.h"

class ZcImageStreamInfo : public ZcStreamingInfo {
 public:
  ZcString ClassName() const override { return ZcString("ZcImageStreamInfo"); }

  bool tiled = false;
};
