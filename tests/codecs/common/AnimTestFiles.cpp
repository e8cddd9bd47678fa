/*
 * Builds little-endian test data, runs it through AnimCheckFormat and looks at what the callbacks
 * are handed. For exact tests, LoadAnimation passes an AnimRecording as the user pointer, and the
 * two recording callbacks fill it with copies. For damaged data, LoadToAnEnd uses TouchFrame
 * instead, which keeps nothing but a running sum and reads the edges of each record. The user
 * pointer must match the callbacks, because each one casts it without a check.
 */
#include "tests/codecs/common/AnimTestFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Reads the first and the last byte of each record, so that a record larger
// than its memory shows under the sanitizer.
int32_t TouchFrame(void* user, const AnimImage* image, int32_t /*transparentPixel*/, const AnimImage* mask,
                   const uint32_t* palette, int32_t /*transparentIndex*/) {
  uint32_t& sum = *static_cast<uint32_t*>(user);
  for (const AnimImage* record : {image, mask}) {
    if (record == nullptr) continue;
    if (record->width < 1 || record->height < 1 || record->stride < 1) {
      ADD_FAILURE() << "a record of " << record->width << " x " << record->height << ", stride " << record->stride;
      return 0;
    }
    // The product is taken in 64 bits, as a damaged header could give sizes that overflow 32. A
    // stride of 4 and height of 2 reads bytes 0 and 7.
    sum += record->pixels[0] + record->pixels[int64_t{record->stride} * record->height - 1];
  }
  if (palette != nullptr) sum += palette[255];
  return 1;
}

// The return value is dropped: a damaged file may load or fail, and either counts as an end.
void LoadToAnEnd(std::vector<uint8_t> bytes) {
  uint32_t sum = 0;
  (void)AnimCheckFormat(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, &TouchFrame, &sum);
}

}  // namespace

void AnimBytes::Word(uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Overwrites four existing bytes and never grows the vector, so at + 3 must already be inside it.
void AnimBytes::PutWord(size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

int32_t RecordAnimStart(void* user, int32_t width, int32_t height, int32_t loops) {
  auto& r = *static_cast<AnimRecording*>(user);
  ++r.starts;
  r.startWidth = width;
  r.startHeight = height;
  r.loops = loops;
  return r.startAnswer;
}

int32_t RecordAnimFrame(void* user, const AnimImage* image, int32_t transparentPixel, const AnimImage* mask,
                        const uint32_t* palette, int32_t transparentIndex) {
  auto& r = *static_cast<AnimRecording*>(user);
  AnimFrame f;
  f.width = image->width;
  f.stride = image->stride;
  f.height = image->height;
  f.bpp = image->bpp;
  f.duration = image->duration;
  f.transparentPixel = transparentPixel;
  f.transparentIndex = transparentIndex;
  // Copied, because the image may lie in the loaded bytes, which LoadAnimation frees on return.
  f.pixels.assign(image->pixels, image->pixels + int64_t{image->stride} * image->height);
  if (mask != nullptr) {
    f.hasMask = true;
    f.mask = AnimRecord{mask->width, mask->stride, mask->height, mask->bpp};
    f.maskPixels.assign(mask->pixels, mask->pixels + int64_t{mask->stride} * mask->height);
  }
  if (palette != nullptr) {
    f.hasPalette = true;
    f.palette.assign(palette, palette + 256);
  }
  r.frames.push_back(f);
  return 1;
}

int32_t LoadAnimation(std::vector<uint8_t> bytes, AnimRecording& recording) {
  return AnimCheckFormat(bytes.data(), static_cast<int32_t>(bytes.size()), &RecordAnimStart, &RecordAnimFrame,
                         &recording);
}

void ExpectDamagedAnimationsEndCleanly(const std::vector<uint8_t>& bytes, const std::string& what) {
  SCOPED_TRACE(what);
  // The bounds include both the empty file and the whole one.
  for (size_t n = 0; n <= bytes.size(); ++n) {
    LoadToAnEnd(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  // Seeded from the text, so a failing run can be repeated with the same changes.
  std::seed_seq seed(what.begin(), what.end());
  std::mt19937 random(seed);
  // The bytes must not be empty, or size - 1 would wrap.
  std::uniform_int_distribution<size_t> anywhere(0, bytes.size() - 1);
  std::uniform_int_distribution<int32_t> byteValue(0, 255);
  std::uniform_int_distribution<int32_t> howMany(1, 4);
  for (int32_t change = 0; change < 300; ++change) {
    std::vector<uint8_t> damaged = bytes;
    const int32_t count = howMany(random);
    for (int32_t i = 0; i < count; ++i) damaged[anywhere(random)] = static_cast<uint8_t>(byteValue(random));
    LoadToAnEnd(damaged);
  }
}
