// The tiled and the typed image of each pixel type, filled with the same
// seeded pixels, run every operation of one argument table; inside the
// image they must answer the same channel values afterwards; the index
// images, plain and palette, run the same table. Later tiled operations add
// their rows here.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "image/tiled/ZcIndexedImage.h"
#include "image/tiled/ZcTiledIndexedImage.h"
#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int32_t kWidth = 150;
constexpr int32_t kHeight = 140;
// The clip rectangle of the clipped rows. The rows keep a pointer to it and
// run long after the functions that list them have returned: it lives as
// long as the program.
const ZcRect kClip(20, 3, 135, 133);

template <typename P>
void Fill(ZcImageTiled<P>& tiled, ZcTypedImage<P>& typed, uint32_t seed) {
  std::mt19937 random(seed);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const P pixel = tiled_test::RandomPixel<P>(random);
      tiled.SetTiledPixel(pixel, x, y);
      typed.PutPixel(pixel, x, y);
    }
  }
}

// One operation: what it does to an image, given a second image of the same
// storage and a foreign image shared by both runs.
struct Operation {
  std::string name;
  std::function<void(ZcImage& image, ZcImage& second, ZcImage& foreign)> run;
};

// The masks and other-class sources shared by both runs of the compositing
// rows: coverage 0, 128 and 255 in stripes, a mask without alpha, and a
// tiled source of another pixel type.
struct Sources {
  ZcTypedImage<ZcAlpha8Pixel> mask{kWidth, kHeight};
  ZcTypedImage<ZcRgb24Pixel> colourMask{kWidth, kHeight};
  ZcImageTiled<ZcRgba64Pixel> tiledWide{kWidth - 20, kHeight + 5};
  ZcImageTiled<ZcRgb48Pixel> tiledWords{kWidth - 20, kHeight + 5};
  // The tiled source of another type than the images under test.
  ZcImage* tiledForeign = &tiledWide;
  Sources() {
    std::mt19937 random(5);
    const uint8_t levels[] = {0, 128, 255};
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        mask.PutPixelAlpha8(levels[(x / 3 + y) % 3], x, y);
        colourMask.PutPixelRgb24(ZcRgb24Pixel{levels[x % 3], levels[y % 3], levels[(x + y) % 3]}, x, y);
      }
    }
    for (int32_t y = 0; y < kHeight + 5; ++y) {
      for (int32_t x = 0; x < kWidth - 20; ++x) {
        tiledWide.SetTiledPixel(tiled_test::RandomPixel<ZcRgba64Pixel>(random), x, y);
        tiledWords.SetTiledPixel(tiled_test::RandomPixel<ZcRgb48Pixel>(random), x, y);
      }
    }
  }
};

Sources& SharedSources() {
  static Sources* sources = new Sources();
  return *sources;
}

// The rows of the operations run through the shared storage seam:
// resampling, composition, blending, transfer, matte and field operations.
void AddSeamOperations(std::vector<Operation>& out) {
  Sources& shared = SharedSources();
  const struct {
    const char* name;
    ZcRect source;
    ZcRect destination;
    const ZcRect* clip;
  } maps[] = {
      {"equal", ZcRect(0, 0, 99, 99), ZcRect(10, 5, 109, 104), nullptr},
      {"one column", ZcRect(0, 0, 99, 99), ZcRect(30, 0, 30, 139), nullptr},
      {"mirrored", ZcRect(140, 0, 10, 130), ZcRect(0, 0, 149, 139), nullptr},
      {"offset enlarge", ZcRect(-5, 10, 40, 50), ZcRect(3, -7, 160, 150), nullptr},
      {"beyond", ZcRect(0, 0, 149, 139), ZcRect(120, 100, 400, 300), nullptr},
      {"reduce clipped", ZcRect(0, 0, 149, 139), ZcRect(-10, 0, 60, 50), &kClip},
  };
  const uint8_t modes[] = {0, 1, 2, 3, 5, 7, 9};
  for (const auto& m : maps) {
    for (const uint8_t mode : modes) {
      const std::string at = std::string(m.name) + " mode " + std::to_string(mode);
      out.push_back({"ResampleRect same class " + at, [m, mode](ZcImage& image, ZcImage& second, ZcImage&) {
                       image.ResampleRect(second, m.source, m.destination, mode, m.clip);
                     }});
      out.push_back({"ResampleRect foreign " + at, [m, mode](ZcImage& image, ZcImage&, ZcImage& foreign) {
                       image.ResampleRect(foreign, m.source, m.destination, mode, m.clip);
                     }});
      out.push_back({"ResampleRectPrecise tiled foreign " + at, [m, mode, &shared](ZcImage& image, ZcImage&, ZcImage&) {
                       ZcDRect s;
                       ZcDRect d;
                       s.FromRect(m.source);
                       d.FromRect(m.destination);
                       d.right += 0.5;
                       image.ResampleRectPrecise(*shared.tiledForeign, s, d, mode, m.clip);
                     }});
      out.push_back({"BlendRect same class " + at, [m, mode](ZcImage& image, ZcImage& second, ZcImage&) {
                       image.BlendRect(&second, m.source, m.destination, 0.995f, mode, m.clip);
                     }});
      out.push_back({"BlendRect foreign half " + at, [m, mode](ZcImage& image, ZcImage&, ZcImage& foreign) {
                       image.BlendRect(&foreign, m.source, m.destination, 0.5f, mode, m.clip);
                     }});
    }
  }
  const float opacities[] = {1.0f, 0.995f, 0.99f, 0.98f, 0.5f, 0.0f};
  const struct {
    ZcRect source;
    ZcPoint destination;
    const ZcRect* clip;
  } places[] = {
      {ZcRect(-5, 0, 100, 100), ZcPoint(-10, 0), nullptr},
      {ZcRect(0, 0, 149, 139), ZcPoint(-3, 0), &kClip},
      {ZcRect(10, 20, 149, 139), ZcPoint(120, 125), nullptr},
  };
  for (const auto& p : places) {
    const std::string where = std::to_string(p.source.left) + " to " + std::to_string(p.destination.x) + "," +
                              std::to_string(p.destination.y) + (p.clip != nullptr ? " clipped" : "");
    out.push_back({"CompositeRect same class " + where, [p](ZcImage& image, ZcImage& second, ZcImage&) {
                     image.CompositeRect(second, p.source, p.destination, p.clip);
                   }});
    out.push_back({"CompositeRect foreign " + where, [p](ZcImage& image, ZcImage&, ZcImage& foreign) {
                     image.CompositeRect(foreign, p.source, p.destination, p.clip);
                   }});
    for (const float opacity : opacities) {
      const std::string at = where + " opacity " + std::to_string(opacity);
      out.push_back({"CompositeImage same class " + at, [p, opacity](ZcImage& image, ZcImage& second, ZcImage&) {
                       image.CompositeImage(&second, p.source, p.destination, opacity, p.clip);
                     }});
      out.push_back({"CompositeImage self " + at, [p, opacity](ZcImage& image, ZcImage&, ZcImage&) {
                       image.CompositeImage(&image, p.source, p.destination, opacity, p.clip);
                     }});
      out.push_back({"CompositeImage foreign " + at, [p, opacity](ZcImage& image, ZcImage&, ZcImage& foreign) {
                       image.CompositeImage(&foreign, p.source, p.destination, opacity, p.clip);
                     }});
      out.push_back({"CompositeImage tiled foreign " + at, [p, opacity, &shared](ZcImage& image, ZcImage&, ZcImage&) {
                       image.CompositeImage(shared.tiledForeign, p.source, p.destination, opacity, p.clip);
                     }});
      out.push_back({"CompositeImageMasked same class " + at,
                     [p, opacity, &shared](ZcImage& image, ZcImage& second, ZcImage&) {
                       image.CompositeImageMasked(&second, &shared.mask, p.source, p.destination, opacity, p.clip);
                     }});
      out.push_back({"CompositeImageMasked foreign " + at,
                     [p, opacity, &shared](ZcImage& image, ZcImage&, ZcImage& foreign) {
                       image.CompositeImageMasked(&foreign, &shared.mask, p.source, p.destination, opacity, p.clip);
                     }});
    }
  }
  const ZcRgbaFloats colour(0.9f, 0.2f, 0.4f, 0.8f);
  const ZcPoint points[] = {ZcPoint(-10, 0), ZcPoint(-3, 0), ZcPoint(20, 30)};
  const ZcRect maskRect(0, 0, 99, 99);
  for (const ZcPoint& point : points) {
    for (const float opacity : {1.0f, 0.5f}) {
      const std::string at = std::to_string(point.x) + "," + std::to_string(point.y) + " opacity " +
                             std::to_string(opacity);
      out.push_back({"BlendAtPoint " + at, [=, &shared](ZcImage& image, ZcImage&, ZcImage&) {
                       image.BlendAtPoint(colour, &shared.mask, maskRect, point, opacity, &kClip);
                     }});
      out.push_back({"BlendAtPoint colour mask " + at, [=, &shared](ZcImage& image, ZcImage&, ZcImage&) {
                       image.BlendAtPoint(colour, &shared.colourMask, maskRect, point, opacity, nullptr);
                     }});
      out.push_back({"BlendRectOpacity " + at, [=, &shared](ZcImage& image, ZcImage&, ZcImage&) {
                       image.BlendRectOpacity(colour, &shared.mask, maskRect, point, opacity, nullptr);
                     }});
      out.push_back({"BlendRectOpacity colour mask " + at, [=, &shared](ZcImage& image, ZcImage&, ZcImage&) {
                       image.BlendRectOpacity(colour, &shared.colourMask, maskRect, point, opacity, nullptr);
                     }});
    }
  }
  out.push_back({"BlendAtSubpixel 2.5,0", [colour, maskRect, &shared](ZcImage& image, ZcImage&, ZcImage&) {
                   image.BlendAtSubpixel(colour, &shared.mask, maskRect, ZcDPoint2d(2.5, 0.0), 0.98f, nullptr);
                 }});
  const ZcRect swaps[] = {ZcRect(-5, -5, 60, 60), ZcRect(100, 100, 300, 300), ZcRect(0, 0, 149, 139)};
  for (const ZcRect& r : swaps) {
    const std::string at = std::to_string(r.left) + "," + std::to_string(r.top);
    out.push_back({"SwapRect same class " + at, [r](ZcImage& image, ZcImage& second, ZcImage&) {
                     image.SwapRect(second, ZcPoint(7, -3), r);
                   }});
    out.push_back({"SwapRect self " + at, [r](ZcImage& image, ZcImage&, ZcImage&) {
                     image.SwapRect(image, ZcPoint(r.left + 1, r.top), r);
                   }});
  }
  for (const float amount : {0.0f, 0.25f, 1.0f}) {
    const std::string at = std::to_string(amount);
    out.push_back({"CopyPixelsFrom same class " + at, [amount](ZcImage& image, ZcImage& second, ZcImage&) {
                     image.CopyPixelsFrom(second, amount);
                   }});
    out.push_back({"CopyPixelsFrom foreign " + at, [amount](ZcImage& image, ZcImage&, ZcImage& foreign) {
                     image.CopyPixelsFrom(foreign, amount);
                   }});
  }
  const ZcRect mattes[] = {ZcRect(-20, 10, 70, 300), ZcRect(0, 0, kWidth - 1, kHeight - 1)};
  for (const ZcRect& r : mattes) {
    out.push_back({"MatteRect " + std::to_string(r.left), [r, colour](ZcImage& image, ZcImage&, ZcImage&) {
                     image.MatteRect(colour, &r);
                   }});
  }
  for (const bool field : {false, true}) {
    for (uint8_t mode = 0; mode <= 5; ++mode) {
      out.push_back({"Deinterlace " + std::to_string(field) + " mode " + std::to_string(mode),
                     [field, mode](ZcImage& image, ZcImage&, ZcImage&) { image.Deinterlace(field, mode); }});
    }
    out.push_back({"MergeFieldRows same class " + std::to_string(field),
                   [field](ZcImage& image, ZcImage& second, ZcImage&) { image.MergeFieldRows(&second, field); }});
    out.push_back({"MergeFieldRows foreign " + std::to_string(field),
                   [field](ZcImage& image, ZcImage&, ZcImage& foreign) { image.MergeFieldRows(&foreign, field); }});
  }
  // The aliased drawing: regions, masks, exclusive-or, dashes and modes.
  const ZcRgbaFloats grey(0.5f, 0.5f, 0.5f, 1.0f);
  const ZcRgbaFloats translucent(0.2f, 0.7f, 0.9f, 0.4f);
  const ZcRect regions[] = {ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcRect(1, 2, 130, 129)};
  for (const ZcRect& region : regions) {
    const std::string in = " region " + std::to_string(region.left);
    auto drawing = [region](std::function<void(ZcImage&)> draw) {
      return [region, draw](ZcImage& image, ZcImage&, ZcImage&) {
        image.SetRegion(region);
        draw(image);
      };
    };
    out.push_back({"FillRegion" + in, drawing([grey](ZcImage& image) { image.FillRegion(grey); })});
    out.push_back({"FillRegion zero" + in,
                   drawing([](ZcImage& image) { image.FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f)); })});
    for (uint8_t mode = 0; mode <= 2; ++mode) {
      for (const int32_t filled : {0, 1}) {
        const std::string at = in + " mode " + std::to_string(mode) + " filled " + std::to_string(filled);
        out.push_back({"FillRectAliased" + at, drawing([=](ZcImage& image) {
                         image.FillRectAliased(ZcRect(-4, 5, 129, 200), translucent, filled, mode, nullptr);
                         image.FillRectAliased(ZcRect(0, 0, 2, 1), grey, filled, mode, nullptr);
                       })});
      }
    }
    for (const bool exclusiveOr : {false, true}) {
      for (const int32_t dash : {0, 2}) {
        const std::string at = in + " xor " + std::to_string(exclusiveOr) + " dash " + std::to_string(dash);
        out.push_back({"DrawLineAliased" + at, drawing([=](ZcImage& image) {
                         image.DrawLineAliased(ZcPoint(0, 0), ZcPoint(10, 3), grey, 0, exclusiveOr, nullptr, dash);
                         image.DrawLineAliased(ZcPoint(10, 0), ZcPoint(0, 3), grey, 0, exclusiveOr, nullptr, dash);
                         image.DrawLineAliased(ZcPoint(-20, 139), ZcPoint(170, -5), translucent, 0, exclusiveOr,
                                               nullptr, dash);
                       })});
      }
      for (const int32_t filled : {0, 1}) {
        const std::string at = in + " xor " + std::to_string(exclusiveOr) + " filled " + std::to_string(filled);
        out.push_back({"DrawEllipseAliased" + at, drawing([=](ZcImage& image) {
                         image.DrawEllipseAliased(ZcRect(0, 0, 4, 4), grey, filled, exclusiveOr, nullptr);
                         image.DrawEllipseAliased(ZcRect(0, 0, 6, 3), grey, filled, exclusiveOr, nullptr);
                         image.DrawEllipseAliased(ZcRect(-30, 20, 160, 135), translucent, filled, exclusiveOr,
                                                  nullptr);
                       })});
      }
    }
  }
  // A painted-once mask: each run gets its own, cleared.
  out.push_back({"Aliased drawing through a painted-once mask", [grey](ZcImage& image, ZcImage&, ZcImage&) {
                   ZcTypedImage<ZcAlpha8Pixel> once(100, 100);
                   once.Clear();
                   once.PutPixelAlpha8(255, 5, 5);
                   image.FillRectAliased(ZcRect(0, 0, 120, 120), grey, 1, 1, &once);
                   image.DrawLineAliased(ZcPoint(0, 0), ZcPoint(99, 99), grey, 0, true, &once, 0);
                 }});
  out.push_back({"CopyContentsFrom same class",
                 [](ZcImage& image, ZcImage& second, ZcImage&) { image.CopyContentsFrom(second); }});
  out.push_back({"CopyContentsFrom foreign",
                 [](ZcImage& image, ZcImage&, ZcImage& foreign) { image.CopyContentsFrom(foreign); }});
}

// The rows of the polygon fill, the whole-image operations, the turns and
// the resizes whose pixels both storages agree on (the tiled growth rules
// that keep the old extent's tiles are tested on their own).
void AddWholeImageOperations(std::vector<Operation>& out) {
  const ZcRgbaFloats grey(0.5f, 0.5f, 0.5f, 1.0f);
  const ZcRgbaFloats translucent(0.9f, 0.2f, 0.4f, 0.5f);
  const std::vector<ZcPoint> star = {ZcPoint(75, -10), ZcPoint(95, 60),  ZcPoint(170, 70), ZcPoint(100, 90),
                                     ZcPoint(120, 150), ZcPoint(75, 105), ZcPoint(30, 150), ZcPoint(50, 90),
                                     ZcPoint(-10, 70),  ZcPoint(55, 60)};
  const std::vector<ZcPoint> square = {ZcPoint(0, 0), ZcPoint(3, 0), ZcPoint(3, 3), ZcPoint(0, 3)};
  const struct {
    const char* name;
    bool fill;
    bool exclusiveOr;
    bool clampToImage;
    int16_t dash;
    float softness;
    bool clipped;
  } polygons[] = {
      {"hard fill", true, false, false, 0, 0.0f, false},    {"hard fill xor", true, true, false, 0, 0.0f, false},
      {"soft fill", true, false, false, 0, 1.5f, false},    {"soft fill clipped", true, false, false, 0, 1.0f, true},
      {"outline", false, false, false, 0, 0.0f, false},     {"outline xor", false, true, true, 0, 0.0f, false},
      {"outline dashed", false, false, false, 3, 0.0f, true}, {"outline feathered", false, false, true, 0, 1.0f, false},
  };
  for (const auto& polygon : polygons) {
    for (const bool translucentColour : {false, true}) {
      const ZcRgbaFloats colour = translucentColour ? translucent : grey;
      out.push_back({std::string("FillPolygonAATyped ") + polygon.name + (translucentColour ? " translucent" : ""),
                     [=](ZcImage& image, ZcImage&, ZcImage&) {
                       const ZcRect* within = polygon.clipped ? &kClip : nullptr;
                       for (const std::vector<ZcPoint>* points : {&star, &square}) {
                         image.FillPolygonAATyped(static_cast<uint32_t>(points->size()), points->data(), colour,
                                                  polygon.fill, polygon.exclusiveOr, false, polygon.clampToImage, true,
                                                  polygon.dash, polygon.softness, nullptr, within);
                       }
                     }});
    }
  }
  out.push_back({"FillPolygonAATyped through a painted-once mask", [grey](ZcImage& image, ZcImage&, ZcImage&) {
                   ZcTypedImage<ZcAlpha8Pixel> once(kWidth, kHeight);
                   once.Clear();
                   once.FillRectAliased(ZcRect(40, 40, 80, 80), ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), 1, 0, nullptr);
                   const ZcPoint points[] = {ZcPoint(10, 10), ZcPoint(140, 30), ZcPoint(60, 130)};
                   image.FillPolygonAATyped(3, points, grey, true, false, false, false, true, 0, 0.0f, &once, nullptr);
                   image.FillPolygonAATyped(3, points, grey, false, true, false, false, true, 0, 0.0f, &once, nullptr);
                 }});

  out.push_back({"Invert", [](ZcImage& image, ZcImage&, ZcImage&) { image.Invert(); }});
  const ZcPoint scrolls[] = {ZcPoint(3, 0), ZcPoint(-3, 0), ZcPoint(5, -7), ZcPoint(-130, 129), ZcPoint(0, 0),
                             ZcPoint(200, 0)};
  for (const ZcPoint& offset : scrolls) {
    out.push_back({"Scroll " + std::to_string(offset.x) + "," + std::to_string(offset.y),
                   [offset](ZcImage& image, ZcImage&, ZcImage&) { image.Scroll(offset); }});
  }
  for (const char code : {'h', 'v', 'x', 'a', 'l', 'r', 'q'}) {
    out.push_back({std::string("Flip ") + code, [code](ZcImage& image, ZcImage&, ZcImage&) { image.Flip(code); }});
    out.push_back({std::string("RotateQuarter ") + code,
                   [code](ZcImage& image, ZcImage&, ZcImage&) { image.RotateQuarter(code); }});
  }
  out.push_back({"RotateQuarter r then a then l", [](ZcImage& image, ZcImage&, ZcImage&) {
                   image.RotateQuarter('r');
                   image.RotateQuarter('a');
                   image.RotateQuarter('l');
                 }});
  for (const double angle : {0.5236, 1.5707963267948966, 3.141592653589793, -0.3}) {
    for (const bool grow : {false, true}) {
      for (const bool bilinear : {false, true}) {
        out.push_back({"RotateByAngle " + std::to_string(angle) + " grow " + std::to_string(grow) + " bilinear " +
                           std::to_string(bilinear),
                       [=](ZcImage& image, ZcImage&, ZcImage&) {
                         image.RotateByAngle(angle, bilinear, grow, ZcRgbaFloats(0.2f, 0.6f, 1.0f, 0.7f));
                       }});
      }
    }
  }
  // Sizes and modes whose pixels both storages agree on: scaling (the
  // region filled first), in-place growth painted with a colour, and crops.
  const struct {
    int32_t width;
    int32_t height;
    uint8_t mode;
    ZcRgbaFloats fill;
  } resizes[] = {
      {300, 200, 1, grey},       {75, 70, 1, translucent},  {200, 100, 0, grey},        {100, 160, 5, grey},
      {200, 200, 6, grey},       {300, 200, 9, grey},       {160, 130, 9, translucent}, {100, 90, 9, grey},
      {0, -5, 1, grey},          {150, 300, 2, grey},
  };
  for (const auto& r : resizes) {
    out.push_back({"Resize " + std::to_string(r.width) + "x" + std::to_string(r.height) + " mode " +
                       std::to_string(r.mode),
                   [r](ZcImage& image, ZcImage&, ZcImage&) { image.Resize(r.width, r.height, true, r.mode, r.fill); }});
  }
  out.push_back({"Resize inside a region", [grey](ZcImage& image, ZcImage&, ZcImage&) {
                   image.SetRegion(ZcRect(10, 12, 120, 130));
                   image.Resize(200, 100, true, 1, grey);
                 }});
}

std::vector<Operation> Operations() {
  std::vector<Operation> out;
  const ZcRect rects[] = {ZcRect(-5, -5, 10, 10), ZcRect(100, 120, 400, 400), ZcRect(10, 10, 5, 5),
                          ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcRect(127, 0, 128, kHeight + 20)};
  for (const ZcRect& r : rects) {
    const std::string at = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                           "," + std::to_string(r.bottom);
    out.push_back({"ClearRect " + at, [r](ZcImage& image, ZcImage&, ZcImage&) { image.ClearRect(r); }});
  }
  const struct {
    ZcRect source;
    ZcPoint destination;
    const ZcRect* clip;
  } copies[] = {
      {ZcRect(-10, -20, 60, 50), ZcPoint(5, 7), nullptr},     {ZcRect(0, 0, 149, 139), ZcPoint(3, -2), nullptr},
      {ZcRect(120, 100, 300, 300), ZcPoint(-4, 0), &kClip},    {ZcRect(0, 0, 149, 139), ZcPoint(-3, 4), &kClip},
      {ZcRect(5, 5, 100, 100), ZcPoint(130, 130), nullptr},   {ZcRect(0, 0, 149, 139), ZcPoint(200, 0), nullptr},
      {ZcRect(60, 60, 10, 90), ZcPoint(0, 0), nullptr},
  };
  for (const auto& c : copies) {
    const std::string at = std::to_string(c.source.left) + "," + std::to_string(c.source.top) + " to " +
                           std::to_string(c.destination.x) + "," + std::to_string(c.destination.y) +
                           (c.clip != nullptr ? " clipped" : "");
    out.push_back({"CopyRect self " + at, [c](ZcImage& image, ZcImage&, ZcImage&) {
                     image.CopyRect(image, c.source, c.destination, c.clip);
                   }});
    out.push_back({"CopyRect same class " + at, [c](ZcImage& image, ZcImage& second, ZcImage&) {
                     image.CopyRect(second, c.source, c.destination, c.clip);
                   }});
    out.push_back({"CopyRect foreign " + at, [c](ZcImage& image, ZcImage&, ZcImage& foreign) {
                     image.CopyRect(foreign, c.source, c.destination, c.clip);
                   }});
  }
  out.push_back({"PutRow", [](ZcImage& image, ZcImage& second, ZcImage&) {
                   ZcPictureBlock row = second.AllocRowBuffer(kWidth);
                   for (int32_t y = 0; y < kHeight; y += 7) {
                     second.GetRow(row.get(), 0, (y * 3) % kHeight, kWidth);
                     image.PutRow(row.get(), 0, y, kWidth);
                     image.PutRow(row.get(), 120, y + 1 < kHeight ? y + 1 : y, 30);
                   }
                 }});
  AddSeamOperations(out);
  AddWholeImageOperations(out);
  return out;
}

template <typename P>
class TiledDifferentialTest : public testing::Test {};
TYPED_TEST_SUITE(TiledDifferentialTest, tiled_test::TiledPixelTypes);

TYPED_TEST(TiledDifferentialTest, EveryOperationMatchesTheTypedImage) {
  using P = TypeParam;
  // The foreign source: another class for both images, read through the
  // form the type's depth chooses.
  ZcTypedImage<ZcRgba32Pixel> bytes(kWidth + 10, kHeight - 10);
  ZcTypedImage<ZcRgb48Pixel> words(kWidth + 10, kHeight - 10);
  ZcTypedImage<ZcRgba64Pixel> wide(kWidth + 10, kHeight - 10);
  {
    std::mt19937 random(3);
    for (int32_t y = 0; y < kHeight - 10; ++y) {
      for (int32_t x = 0; x < kWidth + 10; ++x) {
        bytes.PutPixel(tiled_test::RandomPixel<ZcRgba32Pixel>(random), x, y);
        words.PutPixel(tiled_test::RandomPixel<ZcRgb48Pixel>(random), x, y);
        wide.PutPixel(tiled_test::RandomPixel<ZcRgba64Pixel>(random), x, y);
      }
    }
  }
  ZcImage* foreign = &bytes;
  if (ZcPixelTraits<P>::kBitsPerChannel > 8) foreign = &words;
  // A typed image of the type under test is no foreign source for the
  // typed twin: it would take the same-class paths.
  if (std::is_same<P, ZcRgb48Pixel>::value || std::is_same<P, ZcRgba32Pixel>::value) foreign = &wide;
  Sources& shared = SharedSources();
  shared.tiledForeign = std::is_same<P, ZcRgba64Pixel>::value ? static_cast<ZcImage*>(&shared.tiledWords)
                                                               : static_cast<ZcImage*>(&shared.tiledWide);
  // The seeded pixels are written once and copied into each operation's
  // images.
  ZcImageTiled<P> tiledFirst(kWidth, kHeight);
  ZcTypedImage<P> typedFirst(kWidth, kHeight);
  ZcImageTiled<P> tiledSecondSeed(kWidth, kHeight);
  ZcTypedImage<P> typedSecondSeed(kWidth, kHeight);
  Fill(tiledFirst, typedFirst, 126);
  Fill(tiledSecondSeed, typedSecondSeed, 127);
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(operation.name);
    ZcImageTiled<P> tiled(kWidth, kHeight);
    ZcTypedImage<P> typed(kWidth, kHeight);
    ZcImageTiled<P> tiledSecond(kWidth, kHeight);
    ZcTypedImage<P> typedSecond(kWidth, kHeight);
    tiled.CopyContentsFrom(tiledFirst);
    typed.CopyContentsFrom(typedFirst);
    tiledSecond.CopyContentsFrom(tiledSecondSeed);
    typedSecond.CopyContentsFrom(typedSecondSeed);
    operation.run(typed, typedSecond, *foreign);
    operation.run(tiled, tiledSecond, *foreign);
    if (std::is_same<P, ZcCmykaBytes>::value && operation.name == "FillRegion zero region 0") {
      // The one expected difference: the zero fill of the whole image is
      // Clear, which stores opaque black in a typed CMYK-with-alpha image
      // and frees every tile of a tiled one (the background reads again).
      EXPECT_EQ(tiled.GetContentBounds(), ZcRect(0, 0, -1, -1));
      continue;
    }
    EXPECT_EQ(tiled_test::FirstDifference(typed, tiled), "");
    EXPECT_EQ(tiled_test::FirstDifference(typedSecond, tiledSecond), "");
    // The grey reads keep to the image in both.
    EXPECT_EQ(tiled.GetGray8At(-1, 5), typed.GetGray8At(-1, 5));
    EXPECT_EQ(tiled.GetGray16At(5, kHeight), typed.GetGray16At(5, kHeight));
  }
}

// The index images run the same table: the tiled and the one-block image,
// plain and palette, filled with the same seeded indices (the palette pairs
// with one palette of 16 entries, some of them translucent).
ZcPalette DifferentialPalette() {
  ZcPalette palette;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    ZcRgba32Pixel& entry = palette.entries[i];
    entry.blue = static_cast<uint8_t>(i * 37);
    entry.green = static_cast<uint8_t>(i * 91);
    entry.red = static_cast<uint8_t>(i * 53);
    entry.alpha = i % 4 == 0 ? 128 : 255;
  }
  palette.count = 16;
  return palette;
}

template <typename Tiled, typename Typed>
void RunIndexTable(const ZcPalette* palette) {
  ZcTypedImage<ZcRgba32Pixel> foreign(kWidth + 10, kHeight - 10);
  std::mt19937 random(3);
  for (int32_t y = 0; y < kHeight - 10; ++y) {
    for (int32_t x = 0; x < kWidth + 10; ++x) foreign.PutPixel(tiled_test::RandomPixel<ZcRgba32Pixel>(random), x, y);
  }
  SharedSources().tiledForeign = &SharedSources().tiledWide;
  const auto withPalette = [palette](ZcImage& image) {
    if (palette != nullptr) image.GetPalette()->CopyAll(*palette);
  };
  // Indices below the palette's count, so every one has a colour.
  const uint8_t mask = palette != nullptr ? 15 : 255;
  const auto seed = [&](Tiled& tiled, Typed& typed, uint32_t seedValue) {
    std::mt19937 indices(seedValue);
    withPalette(tiled);
    withPalette(typed);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const ZcIndexed8Pixel pixel{static_cast<uint8_t>(indices() & mask)};
        tiled.SetTiledPixel(pixel, x, y);
        typed.PutPixel(pixel, x, y);
      }
    }
  };
  Tiled tiledFirst(kWidth, kHeight);
  Typed typedFirst(kWidth, kHeight);
  Tiled tiledSecondSeed(kWidth, kHeight);
  Typed typedSecondSeed(kWidth, kHeight);
  seed(tiledFirst, typedFirst, 126);
  seed(tiledSecondSeed, typedSecondSeed, 127);
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(operation.name);
    Tiled tiled(kWidth, kHeight);
    Typed typed(kWidth, kHeight);
    Tiled tiledSecond(kWidth, kHeight);
    Typed typedSecond(kWidth, kHeight);
    for (ZcImage* image : {static_cast<ZcImage*>(&tiled), static_cast<ZcImage*>(&typed),
                           static_cast<ZcImage*>(&tiledSecond), static_cast<ZcImage*>(&typedSecond)}) {
      withPalette(*image);
    }
    tiled.CopyContentsFrom(tiledFirst);
    typed.CopyContentsFrom(typedFirst);
    tiledSecond.CopyContentsFrom(tiledSecondSeed);
    typedSecond.CopyContentsFrom(typedSecondSeed);
    operation.run(typed, typedSecond, foreign);
    operation.run(tiled, tiledSecond, foreign);
    EXPECT_EQ(tiled_test::FirstDifference(typed, tiled), "");
    EXPECT_EQ(tiled_test::FirstDifference(typedSecond, tiledSecond), "");
    ASSERT_EQ(tiled.GetSizePoint(), typed.GetSizePoint());
    EXPECT_EQ(tiled.GetGray8At(0, 0), typed.GetGray8At(0, 0));
    EXPECT_TRUE(tiled.GetPixelRgba32(0, 0).Equals(typed.GetPixelRgba32(0, 0)));
  }
}

TEST(TiledIndexDifferentialTest, PlainIndexImagesMatchTheOneBlockImage) {
  RunIndexTable<ZcImageTiled<ZcIndexed8Pixel>, ZcTypedIndexedImage>(nullptr);
}

TEST(TiledIndexDifferentialTest, PaletteImagesMatchTheOneBlockImage) {
  const ZcPalette palette = DifferentialPalette();
  RunIndexTable<ZcTiledPaletteImage, ZcPaletteImage>(&palette);
}

}  // namespace
