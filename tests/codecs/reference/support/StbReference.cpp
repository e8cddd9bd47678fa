// ReadWithStb: stb_image over a file in memory.

#include <cstdlib>
#include <cstring>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>
#include "tests/codecs/reference/support/StbGifFrames.h"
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
  if (int64_t{width} * std::abs(int64_t{height}) > kReferenceMostPixels) {
    decoded.reason = "stb_image: picture too large to compare";
    return decoded;
  }
  const bool gif = bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
  const bool sixteen = !gif && stbi_is_16_bit_from_memory(data, size) != 0;
  // stbi_info gives a top-down bitmap's height negative: the size is the
  // one the load gives.
  size_t pixels = 0;
  if (sixteen) {
    // The file's own channels, spread to RGBA here: stb_image converts a
    // 16-bit PNM's channels as if they were bytes, into a buffer of half the
    // size its caller reads.
    stbi_us* samples = stbi_load_16_from_memory(data, size, &width, &height, &components, 0);
    if (samples == nullptr) {
      decoded.reason = std::string("stb_image: ") + stbi_failure_reason();
      decoded.damaged = StbCallsItDamaged(decoded.reason);
      return decoded;
    }
    pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    decoded.rgba.resize(pixels * 4);
    const size_t channels = static_cast<size_t>(components);
    for (size_t p = 0; p < pixels; ++p) {
      const stbi_us* in = samples + p * channels;
      uint16_t* out = &decoded.rgba[p * 4];
      const bool grey = channels < 3;
      for (size_t k = 0; k < 3; ++k) out[k] = in[grey ? 0 : k];
      out[3] = channels == 2 || channels == 4 ? in[channels - 1] : 65535;
    }
    decoded.bits = 16;
    decoded.fileSamplesOf16Bits = true;
    stbi_image_free(samples);
  } else {
    // A GIF shows its last frame, as ours does; stb composites the frames.
    stbi_uc* samples = gif ? StbLoadGifLastFrame(data, size, &width, &height)
                           : stbi_load_from_memory(data, size, &width, &height, &components, 4);
    if (samples == nullptr) {
      decoded.reason = std::string("stb_image: ") + stbi_failure_reason();
      decoded.damaged = StbCallsItDamaged(decoded.reason);
      return decoded;
    }
    // stb_image ends a GIF's frames at one it cannot read, giving the frames
    // before it with its reason kept (its header clears the reason): the
    // last frame, which ours shows, is not among them, so there is no
    // picture to compare.
    const std::string later = gif && stbi_failure_reason() != nullptr ? stbi_failure_reason() : "";
    if (!later.empty()) {
      stbi_image_free(samples);
      decoded.reason = "stb_image: " + later + " (a frame after the first)";
      decoded.damaged = StbCallsItDamaged(decoded.reason);
      return decoded;
    }
    pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    decoded.rgba.resize(pixels * 4);
    for (size_t i = 0; i < pixels * 4; ++i) decoded.rgba[i] = static_cast<uint16_t>(samples[i] * 257);
    stbi_image_free(samples);
  }
  // A size of no pixels is no picture: stb_image loads a PNM header it
  // cannot follow (no digits where the height stands) at a height of 0.
  if (pixels == 0) {
    decoded.rgba.clear();
    decoded.reason = "stb_image: a picture of no pixels";
    return decoded;
  }
  decoded.outcome = ReadOutcome::kWhole;
  decoded.width = width;
  decoded.height = height;
  return decoded;
}

namespace {
DecodedPicture StbReader(const std::string& bytes, const std::string&) { return ReadWithStb(bytes); }
}  // namespace

const ReferenceReader kStb{"stb", StbReader, {"bmp", "tga", "psd", "ppm", "gif", "png", "jpeg"}, {}, nullptr};
