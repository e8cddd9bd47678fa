// ReadWithOurs: our codec choice on one file, its result in the common form.

#include <string>

#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/reference/support/OurMessages.h"
#include "tests/codecs/reference/support/ReferenceCheck.h"

namespace {

// The PAM picture in the common form: RGBA of 16 bits; CMYK as the
// complement of each ink under the complement of black, rounded to the
// nearest level, as the references show inks without a colour profile.
void ToCommonForm(const PamImage& picture, DecodedPicture& decoded) {
  decoded.width = picture.width;
  decoded.height = picture.height;
  decoded.bits = picture.bits;
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  decoded.rgba.resize(pixels * 4);
  const bool grey = picture.tupleType.rfind("GRAYSCALE", 0) == 0;
  const bool cmyk = picture.tupleType.rfind("CMYK", 0) == 0;
  const bool alpha = picture.tupleType.find("ALPHA") != std::string::npos;
  const uint32_t widen = picture.bits == 16 ? 1 : 257;
  const size_t depth = static_cast<size_t>(picture.depth);
  const uint16_t* s = picture.samples.data();
  uint16_t* out = decoded.rgba.data();
  for (size_t p = 0; p < pixels; ++p, s += depth, out += 4) {
    uint32_t value[4];
    for (size_t k = 0; k < depth && k < 4; ++k) value[k] = s[k] * widen;
    if (cmyk) {
      const uint32_t white = 65535 - s[3] * widen;
      for (int k = 0; k < 3; ++k) out[k] = static_cast<uint16_t>(((65535 - value[k]) * white + 32767) / 65535);
      out[3] = static_cast<uint16_t>(alpha ? s[4] * widen : 65535);
    } else if (grey) {
      out[0] = out[1] = out[2] = static_cast<uint16_t>(value[0]);
      out[3] = static_cast<uint16_t>(alpha ? value[1] : 65535);
    } else {
      for (int k = 0; k < 3; ++k) out[k] = static_cast<uint16_t>(value[k]);
      out[3] = static_cast<uint16_t>(alpha ? value[3] : 65535);
    }
  }
}

}  // namespace

DecodedPicture ReadWithOurs(const std::string& bytes, const std::string& name, bool tiled) {
  DecodedPicture decoded;
  OurMessages capture;
  const CodecReadResult result = ReadThroughCodecChoice(bytes, name, tiled);
  ZcImage* image = result.Image();
  decoded.outcome = image == nullptr ? ReadOutcome::kRefused
                                     : (result.answer ? ReadOutcome::kWhole : ReadOutcome::kPartial);
  decoded.reason = capture.Text();
  if (image == nullptr) return decoded;
  if (result.info) decoded.readAs = FourCCToText(result.info->detectedCode).Std();
  // A picture past the references' size is not converted: its size alone
  // is held against theirs (no reference reads one so large).
  image->GetSize(decoded.width, decoded.height);
  if (int64_t{decoded.width} * decoded.height > kReferenceMostPixels) return decoded;
  PamImage picture;
  std::string error;
  if (!PamFromImage(*image, picture, error)) {
    // A kind the common form cannot hold: no picture to compare.
    decoded.outcome = ReadOutcome::kRefused;
    decoded.reason += (decoded.reason.empty() ? "" : "\n") + ("no picture to compare: " + error);
    return decoded;
  }
  ToCommonForm(picture, decoded);
  return decoded;
}
