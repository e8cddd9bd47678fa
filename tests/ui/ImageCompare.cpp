/*
 * Decides whether a picture drawn by a test still looks like its stored PNG, and leaves pictures
 * on disk when it does not. The picture can come from a window's surface, copied pixel by pixel
 * into an image of its own. The comparison loads the reference, requires equal sizes, then counts
 * the pixels whose worst channel is beyond the tolerance. The failure picture applies the same
 * per-pixel test, so its red pixels are exactly the counted ones. In update mode the reference is
 * overwritten and nothing is compared.
 */
#include "tests/ui/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "codecs/common/PngReader.h"
#include "codecs/common/ZcCodecPng.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "platform/backend/DisplayInput.h"
#include "tests/support/TestSupport.h"

namespace {

std::string ReferencePath(const std::string& folder, const std::string& name) {
  return ZcTestSourceDir() + "/" + folder + "/" + name + ".png";
}

// Only the exact value "1" turns updating on; unset, empty or any other text means compare.
bool UpdatingReferences() {
  const char* update = std::getenv("ZC_UPDATE_REFERENCES");
  return update && std::string(update) == "1";
}

bool LeftOut(const std::vector<ZcRect>& rects, int32_t x, int32_t y) {
  return std::any_of(rects.begin(), rects.end(), [&](const ZcRect& r) { return r.Contains(ZcPoint(x, y)); });
}

// The largest single channel difference, not the sum, and alpha counts like a colour. For example
// 10,20,30,255 against 12,20,25,255 gives 5.
int32_t ChannelDifference(const ZcRgba32Pixel& a, const ZcRgba32Pixel& b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                   std::abs(a.alpha - b.alpha)});
}

// Differing pixels red, the others a faint copy of the actual picture, so a
// person sees where the difference lies.
ZcPtr<ZcImage> DifferencePicture(ZcImage& actual, ZcImage& reference, const ZcImageTolerance& tolerance) {
  // The size is taken from the actual picture alone, so the caller must have checked that the
  // reference has the same one.
  const ZcPoint size = actual.GetSizePoint();
  ZcPtr<ZcImage> picture = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(size.x, size.y));
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      const ZcRgba32Pixel a = actual.GetPixelRgba32(x, y);
      ZcRgba32Pixel shown;
      shown.alpha = 255;
      if (!LeftOut(tolerance.leftOut, x, y) && ChannelDifference(a, reference.GetPixelRgba32(x, y)) > tolerance.channel) {
        shown.red = 255;
      } else {
        // The sum of three channels is 0 to 765, so the grey runs from 192 for black to 192 + 63 =
        // 255 for white. It fits a byte and stays pale beside the red.
        const auto faint = static_cast<uint8_t>(192 + (a.red + a.green + a.blue) / 12);
        shown.red = shown.green = shown.blue = faint;
      }
      picture->PutPixelRgba32(shown, x, y);
    }
  }
  return picture;
}

void WriteBesideOutput(ZcImage& picture, const std::string& name) {
  WritePngFile(picture, ZcTestOutputPath(name.c_str()));
}

}  // namespace

ZcPtr<ZcImage> ReadPngFile(const std::string& path) {
  std::string bytes = ZcReadTestFile(path);
  // No bytes means no image, which MatchesReference reports as a missing reference.
  if (bytes.empty()) return ZcPtr<ZcImage>();
  // The reader makes its image through the image factory.
  RegisterTypedImageMakers();
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  bool complete = false;
  ZcPtr<ZcImage> image = ReadPngImage(stream, false, complete);
  // An image the reader did not finish is dropped, so a truncated file cannot serve as a
  // reference.
  return complete ? image : ZcPtr<ZcImage>();
}

bool WritePngFile(ZcImage& image, const std::string& path) {
  ZcMemoryStream stream;
  stream.Open();
  ZcPtr<ZcStreamingInfo> info;
  if (!ZcCodecPng().Write(stream, &image, info, nullptr)) return false;
  std::string bytes(stream.GetSize(), '\0');
  // Reading begins at the stream's position, so it must return to the start before the encoded
  // bytes are copied out.
  stream.Seek(0);
  stream.ReadRaw(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ZcWriteTestFile(path, bytes);
  // The write itself reports nothing here, so the file is read back to notice a failure. Only the
  // lengths are compared, not the contents.
  return ZcReadTestFile(path).size() == bytes.size();
}

ZcPtr<ZcImage> ClientAreaImage(HWND window) {
  POINT origin{0, 0};
  HWND top = nullptr;
  // The window may be a child that shares its top-level window's surface. With its client origin
  // at (10, 20) there, image pixel (0, 0) is read from surface pixel (10, 20).
  if (!ZuClientOriginInSurface(window, origin, top)) return ZcPtr<ZcImage>();
  const std::shared_ptr<ZgPixelBuffer> surface = ZuSurfaceOf(top);
  RECT client{};
  // The copy below steps four bytes per pixel, so a surface of another depth gives null rather
  // than wrong colours.
  if (!surface || surface->bitsPerPixel != 32 || !GetClientRect(window, &client)) return ZcPtr<ZcImage>();
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  if (width < 1 || height < 1) return ZcPtr<ZcImage>();
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t sx = origin.x + x;
      const int32_t sy = origin.y + y;
      ZcRgba32Pixel pixel;
      pixel.alpha = 255;
      // Part of the client area can lie outside the surface. Those pixels are not read, which
      // would run past its memory, and keep their default colour with full alpha.
      if (sx >= 0 && sy >= 0 && sx < surface->width && sy < surface->height) {
        // Surface bytes are in the order blue, green, red. The fourth byte is ignored, as alpha is
        // fixed at 255.
        const uint8_t* p = surface->Row(sy) + sx * 4;
        pixel.blue = p[0];
        pixel.green = p[1];
        pixel.red = p[2];
      }
      image->PutPixelRgba32(pixel, x, y);
    }
  }
  return image;
}

testing::AssertionResult MatchesReference(ZcImage& actual, const std::string& name,
                                          const ZcImageTolerance& tolerance, const std::string& folder) {
  const std::string path = ReferencePath(folder, name);
  // This comes before the reference is read, so a first run in update mode can create a file that
  // does not exist yet.
  if (UpdatingReferences()) {
    if (!WritePngFile(actual, path)) return testing::AssertionFailure() << "cannot write " << path;
    return testing::AssertionSuccess() << "rewrote " << path;
  }
  ZcPtr<ZcImage> reference = ReadPngFile(path);
  if (!reference) {
    WriteBesideOutput(actual, name + "-actual.png");
    return testing::AssertionFailure() << "no reference " << path
                                       << " (ZC_UPDATE_REFERENCES=1 writes it from this run)";
  }
  const ZcPoint size = actual.GetSizePoint();
  const ZcPoint expected = reference->GetSizePoint();
  // The loop reads both pictures at the same coordinates, so unequal sizes must end here. No
  // difference picture is made in this case.
  if (size != expected) {
    WriteBesideOutput(actual, name + "-actual.png");
    return testing::AssertionFailure() << name << ": " << size.x << " x " << size.y << " against the reference's "
                                       << expected.x << " x " << expected.y;
  }
  int64_t compared = 0;
  int64_t beyond = 0;
  int32_t largest = 0;
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      // Left-out pixels are not counted as compared either, so they do not raise the number of
      // differing pixels allowed.
      if (LeftOut(tolerance.leftOut, x, y)) continue;
      ++compared;
      const int32_t difference = ChannelDifference(actual.GetPixelRgba32(x, y), reference->GetPixelRgba32(x, y));
      largest = std::max(largest, difference);
      if (difference > tolerance.channel) ++beyond;
    }
  }
  // With the default share, 10000 compared pixels allow 10 beyond the tolerance and an 11th fails.
  // Below 1000 compared pixels even one fails. When everything is left out, 0 <= 0 passes.
  if (static_cast<double>(beyond) <= tolerance.pixelShare * static_cast<double>(compared)) {
    return testing::AssertionSuccess();
  }
  WriteBesideOutput(actual, name + "-actual.png");
  ZcPtr<ZcImage> difference = DifferencePicture(actual, *reference, tolerance);
  WriteBesideOutput(*difference, name + "-difference.png");
  return testing::AssertionFailure() << name << ": " << beyond << " of " << compared
                                     << " pixels differ by more than " << tolerance.channel << " (largest "
                                     << largest << "); see " << ZcTestOutputPath((name + "-actual.png").c_str());
}
