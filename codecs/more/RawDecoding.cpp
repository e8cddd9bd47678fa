// The raw codec's decoder: the ten layouts a ZcRawSpec can describe, read a
// unit at a time (a row, a channel row or a pixel) through one work buffer.
// A short read ends the decoding after the samples it completed; what no
// data reached keeps the clear value.

#include <cstdint>
#include <vector>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/more/ZcCodecRaw.h"
#include "codecs/more/ZcRawSpec.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/kernel/SecureZero.h"

namespace {

struct RawImageKind {
  int32_t bitsPerPixel;
  uint32_t pixelType;
};

// The image a type and depth make: 8-bit channels up to 8 bits, 16-bit ones
// above; a type outside the three as RGB.
RawImageKind RawKindOf(uint8_t type, int32_t depth) {
  const bool wide = depth > 8;
  switch (type) {
    case RawRgba:
      return wide ? RawImageKind{64, ZcFourCC("Rg64")} : RawImageKind{32, ZcFourCC("Rgba")};
    case RawGray:
      return wide ? RawImageKind{16, ZcFourCC("Gr16")} : RawImageKind{8, ZcFourCC("GraB")};
    default:
      return wide ? RawImageKind{48, ZcFourCC("RG48")} : RawImageKind{24, ZcFourCC("RG24")};
  }
}

uint16_t RawSample16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

class RawDecoder {
 public:
  RawDecoder(ZcStream& stream, ZcImage& image, uint8_t* buffer, int32_t width, int32_t height)
      : m_Stream(stream), m_Image(image), m_Buffer(buffer), m_Width(width), m_Height(height) {}

  // Layouts 1 and 2: grey rows, written natively.
  template <typename P>
  bool GreyRows(int32_t bytesPerSample) {
    auto* grey = dynamic_cast<ZcTypedImage<P>*>(&m_Image);
    if (!grey) return false;
    const uint32_t rowBytes = static_cast<uint32_t>(m_Width) * bytesPerSample;
    for (int32_t y = 0; y < m_Height; ++y) {
      const uint32_t got = m_Stream.ReadBytes(m_Buffer, rowBytes);
      const int32_t samples = static_cast<int32_t>(got / bytesPerSample);
      for (int32_t x = 0; x < samples; ++x) {
        P pixel;
        pixel.grey = bytesPerSample == 1 ? m_Buffer[x] : RawSample16(m_Buffer + 2 * x);
        grey->PutPixel(pixel, x, y);
      }
      if (got < rowBytes) return false;
    }
    return true;
  }

  // Layouts 3 to 6: whole pixels, `channels` samples of `bytesPerSample`.
  bool Pixels(int32_t channels, int32_t bytesPerSample) {
    const uint32_t pixelBytes = static_cast<uint32_t>(channels * bytesPerSample);
    for (int32_t y = 0; y < m_Height; ++y) {
      for (int32_t x = 0; x < m_Width; ++x) {
        if (m_Stream.ReadBytes(m_Buffer, pixelBytes) < pixelBytes) return false;
        if (bytesPerSample == 1) {
          ZcRgba32Pixel pixel;
          pixel.red = m_Buffer[0];
          pixel.green = m_Buffer[1];
          pixel.blue = m_Buffer[2];
          pixel.alpha = channels == 4 ? m_Buffer[3] : 255;
          m_Image.PutPixelRgba32(pixel, x, y);
        } else {
          ZcRgba64Pixel pixel;
          pixel.red = RawSample16(m_Buffer);
          pixel.green = RawSample16(m_Buffer + 2);
          pixel.blue = RawSample16(m_Buffer + 4);
          pixel.alpha = channels == 4 ? RawSample16(m_Buffer + 6) : 65535;
          m_Image.PutPixelRgba64(pixel, x, y);
        }
      }
    }
    return true;
  }

  // Layouts 7 to 10: one run of a channel for a row; `planar` takes each
  // channel through every row before the next.
  bool ChannelRuns(int32_t channels, int32_t bytesPerSample, bool planar) {
    const int32_t outer = planar ? channels : m_Height;
    const int32_t inner = planar ? m_Height : channels;
    for (int32_t a = 0; a < outer; ++a) {
      for (int32_t b = 0; b < inner; ++b) {
        const int32_t y = planar ? b : a;
        const int32_t c = planar ? a : b;
        if (!ChannelRun(c, y, bytesPerSample)) return false;
      }
    }
    return true;
  }

 private:
  bool ChannelRun(int32_t channel, int32_t y, int32_t bytesPerSample) {
    const uint32_t runBytes = static_cast<uint32_t>(m_Width) * bytesPerSample;
    const uint32_t got = m_Stream.ReadBytes(m_Buffer, runBytes);
    const int32_t samples = static_cast<int32_t>(got / bytesPerSample);
    for (int32_t x = 0; x < samples; ++x) {
      // The pixel is read back so the channels set before stay.
      if (bytesPerSample == 1) {
        ZcRgba32Pixel pixel = m_Image.GetPixelRgba32(x, y);
        *pixel.ChannelAddress(channel) = m_Buffer[x];
        m_Image.PutPixelRgba32(pixel, x, y);
      } else {
        ZcRgba64Pixel pixel = m_Image.GetPixelRgba64(x, y);
        *pixel.ChannelAddress(channel) = RawSample16(m_Buffer + 2 * x);
        m_Image.PutPixelRgba64(pixel, x, y);
      }
    }
    return got == runBytes;
  }

  ZcStream& m_Stream;
  ZcImage& m_Image;
  uint8_t* m_Buffer;
  int32_t m_Width;
  int32_t m_Height;
};

}  // namespace

bool ZcCodecRaw::ReadRaw(ZcStream& stream, ZcRawSpec& spec) {
  const uint8_t type = spec.Type.Value();
  const uint8_t order = spec.Order.Value();
  const int32_t depth = spec.Depth.Value();
  const int32_t width = spec.Wid.Value();
  const int32_t height = spec.Hgt.Value();
  const RawImageKind kind = RawKindOf(type, depth);
  // A held image serves again only when it is of the type and the size asked
  // for: another size would be written outside it.
  if (!m_Held || m_Held->GetPixelType() != kind.pixelType || m_Held->GetSizePoint() != ZcPoint(width, height)) {
    m_Held = ZcPtr<ZcImage>();
    if (width < 1 || height < 1 || !ImageSizeAllowed(width, height, kind.bitsPerPixel)) return false;
    m_Held =
        ZcPtr<ZcImage>::Adopt(CreateImageOfType(width, height, kind.bitsPerPixel, kind.pixelType, false, 0, nullptr));
    if (!m_Held) return false;
  }
  m_Held->Clear();
  if (spec.Offset.Value() > 0) SeekWithinStream(stream, spec.Offset.Value());

  // The work buffer, cleared before it goes: it holds the file's samples.
  ZkCleared<std::vector<uint8_t>> buffer(2 * static_cast<size_t>(width) + 16);
  RawDecoder decoder(stream, *m_Held, buffer.Get().data(), width, height);
  const int32_t channels = type == RawRgba ? 4 : 3;
  if (type == RawGray && depth == 8) return decoder.GreyRows<ZcGray8Pixel>(1);
  if (type == RawGray && depth == 16) return decoder.GreyRows<ZcGray16Pixel>(2);
  if ((type == RawRgb || type == RawRgba) && order == RawInterleaved && (depth == 8 || depth == 16)) {
    return decoder.Pixels(channels, depth / 8);
  }
  if ((order == RawLineInterleaved || order == RawPlanar) && (depth == 8 || depth == 16)) {
    return decoder.ChannelRuns(channels, depth / 8, order == RawPlanar);
  }
  // No layout fits: the clear image and nothing read.
  ZcCheck(false);
  return false;
}
