// Appending a fixed 8 x 8 picture as frame 1 to any bytes: the append
// decodes the frames already in the stream (outside data) before it writes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcMemoryStream.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"
#include "image/typed/ZcTypedImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // The frames already in the stream are decoded: past the small ones they
  // cost time and find nothing more (FuzzPictureClaims.h).
  if (!FuzzClaimWorthReading("flic", std::string(reinterpret_cast<const char*>(data), size))) return 0;
  StartCodecsForFuzzing();
  // Three colours: the write quantises the picture on every input, and its
  // colour table's work grows with every colour it adds (64 distinct ones
  // cost more than the whole replay of the frames). Even rows are two
  // stretches of two equal words, odd ones four words each unlike its left
  // neighbour, so the frame delta meets its repeats and its literals.
  static ZcPtr<ZcImage> picture = [] {
    static const uint8_t kColours[3][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(8, 8));
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        const uint8_t* colour = kColours[(y % 2 == 0 ? x / 4 + y : x / 2 + y) % 3];
        ZcRgba32Pixel pixel;
        pixel.red = colour[0];
        pixel.green = colour[1];
        pixel.blue = colour[2];
        pixel.alpha = 255;
        image->PutPixelRgba32(pixel, x, y);
      }
    }
    return image;
  }();
  ZcMemoryStream stream;
  stream.WriteBytes(data, static_cast<uint32_t>(size));
  stream.Seek(0);
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->frameNumber = 1;
  info->frameCount = 2;
  ZcCodecFlc codec;
  codec.Write(stream, picture.Get(), info, nullptr);
  return 0;
}
