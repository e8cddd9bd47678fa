#pragma once
// What the rich-text tests share: the three classes registered by name, the
// module's caches set aside for a test and put back after it, object files
// written to and read from memory, and an image that notes when it ends.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcOffscreen.h"
#include "image/core/ZcTransform.h"
#include "image/typed/ZcTypedImage.h"
#include "text/ZcRichText.h"
#include "text/ZcRichTextModule.h"
#include "tests/support/TestSupport.h"

// The text and page colours the tests draw with.
const ZcRgbaFloats kBlack(0, 0, 0, 1);
const ZcRgbaFloats kWhite(1, 1, 1, 1);

// Registers the character, the font and the rich text unless registered.
inline void RegisterRichTextClasses() {
  if (!GetClassRegistry().Lookup(ZcString("ZcCharFontPair"))) RegisterZcCharFontPair(true);
  if (!GetClassRegistry().Lookup(ZcString("ZcLogFont"))) RegisterZcLogFont(true);
  if (!GetClassRegistry().Lookup(ZcString("ZcRichText"))) RegisterZcRichText(true);
}

// Empties the module's scratch-image cache, font cache and measuring image
// for the life of the object and puts back what they held before.
class RichTextCachesSetAside {
 public:
  RichTextCachesSetAside() {
    ZcRichTextModule& module = *ZcRichTextModule::Get();
    m_Measuring = std::move(module.measuringImage);
    for (int32_t i = 0; i < ZcScratchImageCache::kEntries; ++i) {
      m_Images.push_back(std::move(module.scratchImages.Entry(i)));
    }
    m_Faces.swap(module.fontCache);
  }
  ~RichTextCachesSetAside() {
    ZcRichTextModule& module = *ZcRichTextModule::Get();
    for (int32_t i = 0; i < ZcScratchImageCache::kEntries; ++i) {
      module.scratchImages.Entry(i) = std::move(m_Images[static_cast<size_t>(i)]);
    }
    m_Faces.swap(module.fontCache);
    module.measuringImage = std::move(m_Measuring);
  }
  RichTextCachesSetAside(const RichTextCachesSetAside&) = delete;
  RichTextCachesSetAside& operator=(const RichTextCachesSetAside&) = delete;

 private:
  ZcPtr<ZcImage> m_Measuring;
  std::vector<ZcPtr<ZcImage>> m_Images;
  std::vector<LOGFONTA> m_Faces;
};

// The object file of `object` as the codec writes it, with or without
// object numbers.
inline std::string ObjectFileOf(ZcStreamable& object, bool objectIndexMode) {
  ZcMemoryStream stream;
  ZcStream::UseTextParser(&stream);
  stream.GetParser()->SetObjectIndexMode(objectIndexMode);
  ZcCodecZst codec;
  ZcPtr<ZcStreamingInfo> info;
  if (!codec.Write(stream, &object, info, nullptr)) return std::string();
  return std::string(reinterpret_cast<const char*>(stream.Block()), stream.GetSize());
}

// The object of an object file, or null.
inline ZcPtr<ZcStreamable> ReadObjectFile(const std::string& bytes) {
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
  ZcCodecZst codec;
  ZcPtr<ZcStreamingInfo> info;
  ZcPtr<ZcStreamable> object;
  if (!codec.Read(stream, object, info, nullptr)) return ZcPtr<ZcStreamable>();
  return object;
}

// A 24-bit image that adds its name to `ended` when it ends.
class NotedImage : public ZcTypedImage<ZcRgb24Pixel> {
 public:
  NotedImage(int32_t width, int32_t height, std::string name, std::vector<std::string>* ended)
      : ZcTypedImage<ZcRgb24Pixel>(width, height), m_Name(std::move(name)), m_Ended(ended) {}
  ~NotedImage() override {
    if (m_Ended != nullptr) m_Ended->push_back(m_Name);
  }

 private:
  std::string m_Name;
  std::vector<std::string>* m_Ended;
};

// One composition a drawing asked of its target, as the drawing gave it.
struct Composition {
  std::string kind;  // "blend", "4x", "transformed", "transformed 4x"
  ZcRect source;
  ZcPoint destination;  // axis-aligned kinds
  ZcRgbaFloats colour;
  float opacity = 0;
  // Transformed kinds: the transform as the drawing set it for the run.
  ZcDPoint2d centre;
  ZcDPoint2d anchor;
  ZcDPoint2d scale;
};

// An image that notes every composition asked of it, then carries it out.
template <typename P>
class RecordingImage : public ZcTypedImage<P> {
 public:
  using ZcTypedImage<P>::ZcTypedImage;

  void BlendRectOpacity(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect, const ZcPoint& point,
                        float opacity, const ZcRect* clip) override {
    Note("blend", colour, rect, point, opacity, nullptr);
    ZcTypedImage<P>::BlendRectOpacity(colour, mask, rect, point, opacity, clip);
  }
  void ComposeColorMask4xAlt(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect, const ZcPoint& point,
                             float opacity, const ZcRect* clip) override {
    Note("4x", colour, rect, point, opacity, nullptr);
    ZcTypedImage<P>::ComposeColorMask4xAlt(colour, mask, rect, point, opacity, clip);
  }
  void ComposeColorMaskTransformed(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect,
                                   ZcTransform* transform, float opacity, const ZcRect* clip, ZcPolyPolygon* polygon,
                                   float softness) override {
    Note("transformed", colour, rect, ZcPoint(0, 0), opacity, transform);
    ZcTypedImage<P>::ComposeColorMaskTransformed(colour, mask, rect, transform, opacity, clip, polygon, softness);
  }
  void ComposeColorMaskTransformedB(const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect,
                                    ZcTransform* transform, float opacity, const ZcRect* clip, ZcPolyPolygon* polygon,
                                    float softness) override {
    Note("transformed 4x", colour, rect, ZcPoint(0, 0), opacity, transform);
    ZcTypedImage<P>::ComposeColorMaskTransformedB(colour, mask, rect, transform, opacity, clip, polygon, softness);
  }

  // The kinds asked for, in order, joined by blanks.
  std::string Kinds() const {
    std::string kinds;
    for (const Composition& c : compositions) kinds += (kinds.empty() ? "" : " ") + c.kind;
    return kinds;
  }

  std::vector<Composition> compositions;

 private:
  void Note(const char* kind, const ZcRgbaFloats& colour, const ZcRect& rect, const ZcPoint& point, float opacity,
            ZcTransform* transform) {
    Composition c;
    c.kind = kind;
    c.source = rect;
    c.destination = point;
    c.colour = colour;
    c.opacity = opacity;
    if (transform != nullptr) {
      c.centre = transform->GetCenter();
      c.anchor = transform->GetAnchor();
      c.scale = transform->size;
    }
    compositions.push_back(c);
  }
};

// A recording image of `width` x `height` filled with `fill`: 32-bit Rgba,
// or 24-bit over a bitmap section with its own context (as the offscreen
// images are, so that text can go straight into it).
inline ZcPtr<RecordingImage<ZcRgba32Pixel>> RecordingRgba(int32_t width, int32_t height, const ZcRgbaFloats& fill) {
  ZcPtr<RecordingImage<ZcRgba32Pixel>> image = ZcMake<RecordingImage<ZcRgba32Pixel>>(width, height);
  image->FillRegion(fill);
  return image;
}
inline ZcPtr<RecordingImage<ZcRgb24Pixel>> RecordingOffscreen24(int32_t width, int32_t height,
                                                                 const ZcRgbaFloats& fill) {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  void* bits = CreateOffscreenBitmap(width, height, 24, bitmap, dc, nullptr);
  const auto rowBytes = static_cast<int32_t>(OffscreenRowBytes(width, 24));
  ZcPtr<RecordingImage<ZcRgb24Pixel>> image = ZcMake<RecordingImage<ZcRgb24Pixel>>(width, height, rowBytes, bits);
  image->AdoptOffscreen(bitmap, dc);
  image->FillRegion(fill);
  return image;
}

// Whether two images hold the same pixels, channel by channel within
// `tolerance`; the message names the first pixel that differs.
inline testing::AssertionResult SamePixels(ZcImage& a, ZcImage& b, int32_t tolerance = 0) {
  int32_t width = 0;
  int32_t height = 0;
  a.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel p = a.GetPixelRgba32(x, y);
      const ZcRgba32Pixel q = b.GetPixelRgba32(x, y);
      const int32_t d = std::max({std::abs(p.red - q.red), std::abs(p.green - q.green), std::abs(p.blue - q.blue)});
      if (d > tolerance) {
        return testing::AssertionFailure() << "(" << x << ", " << y << "): " << int(p.red) << "," << int(p.green) << ","
                                           << int(p.blue) << " against " << int(q.red) << "," << int(q.green) << ","
                                           << int(q.blue);
      }
    }
  }
  return testing::AssertionSuccess();
}

// The pixels that differ from the first one (the background), as a box and
// a count.
struct Ink {
  ZcRect box = kEmptyRect;
  int32_t count = 0;
};
inline Ink InkOf(ZcImage& image) {
  Ink ink;
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  const ZcRgba32Pixel background = image.GetPixelRgba32(0, 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
      if (p.red == background.red && p.green == background.green && p.blue == background.blue &&
          p.alpha == background.alpha) {
        continue;
      }
      if (ink.count++ == 0) {
        ink.box = ZcRect(x, y, x, y);
      } else {
        ink.box.left = std::min(ink.box.left, x);
        ink.box.right = std::max(ink.box.right, x);
        ink.box.top = std::min(ink.box.top, y);
        ink.box.bottom = std::max(ink.box.bottom, y);
      }
    }
  }
  return ink;
}
