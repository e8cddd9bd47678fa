/*
 * Decodes a decrypted stream into an image in memory and, if it came out whole, shows it through
 * two events. ShowDecryptedImage decodes first, lets the caller release the bytes and only then
 * looks at the outcome, so the release happens for refused bytes too. Its answer is inverted:
 * false means that the picture was sent out.
 */
#include "ui/extra/view/ZcDecryptedImageView.h"

#include "foundation/ZcCodec.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcImageServices.h"
#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcStreamingInfo.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "ui/skin/ZcImageLoading.h"

namespace {

void SendDecryptedView(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData> payload) {
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(code, sender, payload, false);
}

}  // namespace

ZcDecryptedImageRead DecodeDecryptedImage(ZcStream& plaintext, bool tiled) {
  ZcDecryptedImageRead read;
  // The choice only peeks; the read starts where it began.
  const uint32_t start = plaintext.Tell();
  const ZcPtr<ZcCodec> codec = ZcCodec::FindCodec(plaintext, ImageClassName());
  read.recognised = static_cast<bool>(codec);
  if (!read.recognised) return read;
  read.codecType = codec->GetType();
  plaintext.Seek(start);
  ZcPtr<ZcStreamingInfo> info;
  // Without `tiled` the info stays null and the load gets no streaming request.
  if (tiled) {
    ZcPtr<ZcImageStreamInfo> imageInfo = ZcMake<ZcImageStreamInfo>();
    imageInfo->tiled = true;
    info = imageInfo;
  }
  // The load answers true for a whole picture; a partial one is refused.
  read.whole = LoadImageFromFile(plaintext, read.image, info) && read.image;
  // A load that answers true but leaves no image is refused as well, with the second reason.
  if (!read.whole) {
    read.reason = ZcString(read.image ? "Only part of the picture could be read" : "No picture could be read from it");
  }
  return read;
}

bool ShowDecryptedImage(ZcStream& plaintext, const std::function<void()>& bytesRead, ZcEventRecipient* component,
                        ZcString& depthText, int32_t& width, int32_t& height, float& xRes, float& yRes,
                        bool& recognised, ZcString& reason) {
  const ZcDecryptedImageRead read = DecodeDecryptedImage(plaintext);
  bytesRead();
  recognised = read.recognised;
  if (!read.whole) {
    // For unrecognised bytes `reason` keeps what the caller put there; `recognised` tells the two
    // refusals apart.
    if (recognised) reason = read.reason;
    return true;
  }
  ZcImage& image = *read.image;
  SendDecryptedView(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true));
  SendDecryptedView(ZcFourCC("VWiM"), component, ZcMake<ZcImageEventData>(read.image));
  static_cast<void>(PixelTypeDisplayName(image, depthText));
  image.GetSize(width, height);
  // A picture whose file gives no resolution has none to tell.
  xRes = image.ResolutionGiven() ? image.GetXRes() : 0.0F;
  yRes = image.ResolutionGiven() ? image.GetYRes() : 0.0F;
  return false;
}
