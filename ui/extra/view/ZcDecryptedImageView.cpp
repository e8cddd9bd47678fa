#include "ui/extra/view/ZcDecryptedImageView.h"

#include "foundation/ZcCodec.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcImageServices.h"
#include "foundation/ZcStreamingInfo.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "ui/skin/ZcImageLoading.h"

namespace {

void SendDecryptedView(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData> payload) {
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(code, sender, payload, false);
}

}  // namespace

bool ShowDecryptedImage(ZcStream& plaintext, ZcEventRecipient* component, ZcString& depthText, int32_t& width,
                        int32_t& height, float& xRes, float& yRes, bool& recognised, ZcString& reason) {
  // The choice only peeks; the read starts where it began.
  const uint32_t start = plaintext.Tell();
  recognised = static_cast<bool>(ZcCodec::FindCodec(plaintext, ImageClassName()));
  if (!recognised) return true;
  plaintext.Seek(start);
  ZcPtr<ZcImage> image;
  ZcPtr<ZcStreamingInfo> info;
  // The load answers true for a whole picture; a partial one is refused.
  const bool whole = LoadImageFromFile(plaintext, image, info);
  if (!whole || !image) {
    reason = ZcString(image ? "Only part of the picture could be read" : "No picture could be read from it");
    return true;
  }
  SendDecryptedView(ZcFourCC("QVes"), nullptr, ZcMake<ZcBoolPairEventData>(true, true));
  SendDecryptedView(ZcFourCC("VWiM"), component, ZcMake<ZcImageEventData>(image));
  static_cast<void>(PixelTypeDisplayName(*image, depthText));
  image->GetSize(width, height);
  // A picture whose file gives no resolution has none to tell.
  xRes = image->ResolutionGiven() ? image->GetXRes() : 0.0F;
  yRes = image->ResolutionGiven() ? image->GetYRes() : 0.0F;
  return false;
}
