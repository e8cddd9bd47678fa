// ReadWithStb: stb_image over a file in memory.

#include <cstring>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "tests/codecs/reference/support/ReferenceCheck.h"

namespace {

// stb_image's reasons that speak of damaged data, as against a form it does
// not read ("unknown image type", "not supported", "bad bpp", ...).
bool StbCallsItDamaged(const std::string& reason) {
  for (const char* words : {"corrupt", "truncat", "premature", "no clear code", "bad code lengths",
                            "bad huffman", "bad codelengths", "illegal code"}) {
    if (reason.find(words) != std::string::npos) return true;
  }
  return false;
}


}  // namespace

DecodedPicture ReadWithStb(const std::string& bytes) {
  DecodedPicture decoded;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int components = 0;
  if (stbi_info_from_memory(data, size, &width, &height, &components) == 0) {
    decoded.reason = std::string("stb_image: ") + stbi_failure_reason();
    decoded.damaged = StbCallsItDamaged(decoded.reason);
    return decoded;
  }
  if (width <= 0 || height <= 0 || int64_t{width} * height > kReferenceMostPixels) {
    decoded.reason = "stb_image: no picture of a size to compare";
    return decoded;
  }
  const bool gif = bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
  const bool sixteen = !gif && stbi_is_16_bit_from_memory(data, size) != 0;
  const int32_t infoWidth = width;
  const int32_t infoHeight = height;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The picture loaded is taken only at the size its information gave.
  const auto sizeChanged = [&] { return width != infoWidth || height != infoHeight; };
  if (sixteen) {
    // Loaded in the file's own channels: this stb_image widens a 16-bit PNM
    // to four channels with its 8-bit conversion, overrunning its buffer.
    stbi_us* samples = stbi_load_16_from_memory(data, size, &width, &height, &components, 0);
    if (samples == nullptr) {
      decoded.reason = std::string("stb_image: ") + stbi_failure_reason();
      decoded.damaged = StbCallsItDamaged(decoded.reason);
      return decoded;
    }
    if (sizeChanged() || components < 1 || components > 4) {
      stbi_image_free(samples);
      decoded.reason = "stb_image: loaded at another size than its information gave";
      return decoded;
    }
    decoded.rgba.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
      const stbi_us* pixel = samples + i * static_cast<size_t>(components);
      uint16_t* rgba = &decoded.rgba[i * 4];
      const bool colour = components >= 3;
      rgba[0] = pixel[0];
      rgba[1] = colour ? pixel[1] : pixel[0];
      rgba[2] = colour ? pixel[2] : pixel[0];
      rgba[3] = components == 2 || components == 4 ? pixel[components - 1] : 65535;
    }
    decoded.bits = 16;
    stbi_image_free(samples);
  } else {
    // A GIF shows its last frame, as ours does; stb composites the frames.
    int frames = 1;
    int* delays = nullptr;
    stbi_uc* samples = gif ? stbi_load_gif_from_memory(data, size, &delays, &width, &height, &frames, &components, 4)
                           : stbi_load_from_memory(data, size, &width, &height, &components, 4);
    if (samples == nullptr) {
      decoded.reason = std::string("stb_image: ") + stbi_failure_reason();
      decoded.damaged = StbCallsItDamaged(decoded.reason);
      return decoded;
    }
    if (sizeChanged()) {
      stbi_image_free(samples);
      stbi_image_free(delays);
      decoded.reason = "stb_image: loaded at another size than its information gave";
      return decoded;
    }
    const stbi_uc* last = samples + pixels * 4 * static_cast<size_t>(frames > 0 ? frames - 1 : 0);
    decoded.rgba.resize(pixels * 4);
    for (size_t i = 0; i < pixels * 4; ++i) decoded.rgba[i] = static_cast<uint16_t>(last[i] * 257);
    stbi_image_free(samples);
    stbi_image_free(delays);
  }
  decoded.outcome = ReadOutcome::kWhole;
  decoded.width = width;
  decoded.height = height;
  return decoded;
}

namespace {
DecodedPicture StbReader(const std::string& bytes, const std::string&) { return ReadWithStb(bytes); }
}  // namespace

const ReferenceReader kStb{"stb", StbReader, {"bmp", "tga", "psd", "ppm", "gif"}};
