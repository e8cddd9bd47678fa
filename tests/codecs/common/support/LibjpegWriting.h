#pragma once
// JPEG files a test writes through libjpeg itself: the compressor's
// defaults, then the test's own choices (sampling factors, a progression,
// arithmetic coding), then the samples it gives.

#include <cstdint>
#include <functional>
#include <string>

struct jpeg_compress_struct;

// A JPEG file of `width` x `height` pixels of `components` samples each in
// the colour space `space` (libjpeg's J_COLOR_SPACE, JCS_UNKNOWN for no
// transform), the compressor's defaults set and then changed by
// `configure`, each sample what `sample(x, y, component)` gives.
std::string LibjpegWritten(int32_t width, int32_t height, int32_t components, int space,
                           const std::function<void(jpeg_compress_struct&)>& configure,
                           const std::function<uint8_t(int32_t x, int32_t y, int32_t component)>& sample);
