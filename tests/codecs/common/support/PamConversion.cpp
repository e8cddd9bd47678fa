#include "tests/codecs/common/support/PamConversion.h"

#include <cstdlib>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcFourCC.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcImageMakers.h"

namespace {

bool IsCmykType(uint32_t pixelType) {
  return pixelType == ZcFourCC("Cmyk") || pixelType == ZcFourCC("Cmya") || pixelType == ZcFourCC("Cm64");
}

// The picture in one of two common forms: RGBA (grey spread over the three
// colours, opaque alpha added) or CMYK with alpha.
struct CommonForm {
  bool cmyk = false;
  std::vector<uint16_t> samples;  // 5 per pixel for CMYK, else 4
  int32_t stride = 4;
};

CommonForm ToCommonForm(const PamImage& picture) {
  CommonForm form;
  form.cmyk = picture.tupleType.rfind("CMYK", 0) == 0;
  form.stride = form.cmyk ? 5 : 4;
  const uint16_t opaque = static_cast<uint16_t>(picture.MaxValue());
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  form.samples.reserve(pixels * static_cast<size_t>(form.stride));
  const bool grey = picture.tupleType.rfind("GRAYSCALE", 0) == 0;
  const bool alpha = picture.tupleType == "GRAYSCALE_ALPHA" || picture.tupleType == "RGB_ALPHA" ||
                     picture.tupleType == "CMYK_ALPHA";
  for (size_t p = 0; p < pixels; ++p) {
    const uint16_t* s = picture.samples.data() + p * static_cast<size_t>(picture.depth);
    if (form.cmyk) {
      form.samples.insert(form.samples.end(), {s[0], s[1], s[2], s[3], alpha ? s[4] : opaque});
    } else if (grey) {
      form.samples.insert(form.samples.end(), {s[0], s[0], s[0], alpha ? s[1] : opaque});
    } else {
      form.samples.insert(form.samples.end(), {s[0], s[1], s[2], alpha ? s[3] : opaque});
    }
  }
  return form;
}

const char* const kRgbaNames[] = {"red", "green", "blue", "alpha"};
const char* const kCmykNames[] = {"cyan", "magenta", "yellow", "black", "alpha"};

}  // namespace

bool PamFromImage(ZcImage& image, PamImage& picture, std::string& error) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  picture.width = width;
  picture.height = height;
  picture.samples.clear();
  if (image.GetPalette() != nullptr) {
    const bool alpha = image.HasAlphaChannel();
    picture.bits = 8;
    picture.depth = alpha ? 4 : 3;
    picture.tupleType = alpha ? "RGB_ALPHA" : "RGB";
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
        picture.samples.insert(picture.samples.end(), {pixel.red, pixel.green, pixel.blue});
        if (alpha) picture.samples.push_back(pixel.alpha);
      }
    }
    return true;
  }
  const int32_t bits = image.GetBitsPerChannel();
  if (bits != 8 && bits != 16) {
    error = "no PAM form for " + std::to_string(bits) + " bits per channel";
    return false;
  }
  const int32_t channels = image.GetChannelCount();
  if (IsCmykType(image.GetPixelType())) {
    picture.tupleType = channels == 5 ? "CMYK_ALPHA" : "CMYK";
  } else if (channels <= 2) {
    picture.tupleType = channels == 2 ? "GRAYSCALE_ALPHA" : "GRAYSCALE";
  } else {
    picture.tupleType = channels == 4 ? "RGB_ALPHA" : "RGB";
  }
  picture.depth = channels;
  picture.bits = bits;
  picture.samples.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int16_t c = 0; c < channels; ++c) {
        uint16_t wide = 0;
        uint8_t narrow = 0;
        image.GetChannelValue(bits == 16 ? static_cast<void*>(&wide) : static_cast<void*>(&narrow), x, y, c);
        picture.samples.push_back(bits == 16 ? wide : narrow);
      }
    }
  }
  return true;
}

ZcImage* ImageFromPam(const PamImage& picture, std::string& error, bool tiled) {
  if (!ImageSizeAllowed(picture.width, picture.height, picture.depth * picture.bits)) {
    error = "the size is refused";
    return nullptr;
  }
  const bool wide = picture.bits == 16;
  ZcImage* image = nullptr;
  if (picture.tupleType == "GRAYSCALE_ALPHA") {
    // The factory has no grey-with-alpha row.
    image = MakeImage(ZcString(wide ? "ZcImageGrayA32" : "ZcImageGrayA16"), picture.width, picture.height);
  } else if (picture.tupleType == "CMYK" && wide) {
    image = MakeImage(ZcString("ZcImageCmyk64"), picture.width, picture.height);
  } else {
    const bool cmyk = picture.tupleType.rfind("CMYK", 0) == 0;
    const int32_t bits = picture.depth * picture.bits;
    image = CreateImageOfType(picture.width, picture.height, bits, ZcFourCC(cmyk ? "Cmyk" : "GraB"), tiled, 0, nullptr);
  }
  if (image == nullptr) {
    error = "this build has no image class for " + std::to_string(picture.bits) + "-bit " + picture.tupleType;
    return nullptr;
  }
  if (image->GetChannelCount() != picture.depth || image->GetBitsPerChannel() != picture.bits) {
    error = "the image class made for " + picture.tupleType + " does not fit it";
    image->Release();
    return nullptr;
  }
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      for (int16_t c = 0; c < picture.depth; ++c) {
        const uint16_t value = picture.At(x, y, c);
        const uint8_t narrow = static_cast<uint8_t>(value);
        image->PutChannelValue(wide ? static_cast<const void*>(&value) : static_cast<const void*>(&narrow), x, y, c);
      }
    }
  }
  image->MarkPixelsChanged();
  return image;
}

testing::AssertionResult PamMatches(const PamImage& expected, const PamImage& actual, int32_t tolerance) {
  if (expected.width != actual.width || expected.height != actual.height) {
    return testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                       << expected.width << " x " << expected.height;
  }
  if (expected.bits != actual.bits) {
    return testing::AssertionFailure() << actual.bits << " bits per sample, expected " << expected.bits;
  }
  const CommonForm want = ToCommonForm(expected);
  const CommonForm got = ToCommonForm(actual);
  if (want.cmyk != got.cmyk) {
    return testing::AssertionFailure() << "tuple type " << actual.tupleType << ", expected " << expected.tupleType;
  }
  const char* const* names = want.cmyk ? kCmykNames : kRgbaNames;
  for (int32_t y = 0; y < expected.height; ++y) {
    for (int32_t x = 0; x < expected.width; ++x) {
      const size_t base = (static_cast<size_t>(y) * static_cast<size_t>(expected.width) + static_cast<size_t>(x)) *
                          static_cast<size_t>(want.stride);
      for (int32_t c = 0; c < want.stride; ++c) {
        const int32_t a = want.samples[base + static_cast<size_t>(c)];
        const int32_t b = got.samples[base + static_cast<size_t>(c)];
        if (std::abs(a - b) > tolerance) {
          return testing::AssertionFailure() << "first difference at pixel (" << x << ", " << y << ") " << names[c]
                                             << ": " << b << ", expected " << a << " (tolerance " << tolerance << ")";
        }
      }
    }
  }
  return testing::AssertionSuccess();
}
