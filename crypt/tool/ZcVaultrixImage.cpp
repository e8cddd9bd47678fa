// "View encrypted image file" of ZcVaultrix: the encrypted file decrypted
// into memory and shown as a picture, never written anywhere.

#include "app/ZcNotices.h"
#include "crypt/tool/ZcDecryptedImageView.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"

namespace {

constexpr ZcID kCannotRecognize = ZcFourCC("Ms38");
constexpr ZcID kCouldNotLoad = ZcFourCC("IMim");

void SendText(ZcID code, ZcEventRecipient* sender, const ZcString& text) {
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(code, sender, ZcMake<ZcStringEventData>(text), false);
}

}  // namespace

ZcPtr<ZcEventData> ZcVaultrix::ViewImageCommand(ZcID code, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  if (!InstalledDecryptedImageShower()) {
    ShowNotBuiltYet(code);
    return ZcPtr<ZcEventData>();
  }
  static_cast<void>(ViewEncryptedImage());
  return ZcPtr<ZcEventData>();
}

bool ZcVaultrix::ViewEncryptedImage() {
  const ZcDecryptedImageShower shower = InstalledDecryptedImageShower();
  // The key is not kept: a picture is never saved back.
  FileKey key;
  if (!shower || DecryptToMemory(key)) return true;
  // The view's own copy: the boxes may change the name during its pumps.
  const ZcString source(m_EncryptedPath);
  ZcString fileName;
  ZcString folder;
  PathFileName(fileName, source, false);
  PathFolder(folder, source, true);
  // The decrypted bytes are let go (cleared) as soon as the picture is read
  // from them, before it is shown.
  const ZcDecryptedImageOutcome outcome = ReadDecryptedImage(m_ByteBuffer, source, shower, AsRecipient());
  for (const ZcShownMessage& message : outcome.notes) ShowMessage(message.title, message.text, message.kind);
  // The one alert of a picture that is not shown: bytes that no codec
  // recognised, or "Could not load image" with the reason.
  if (!outcome.shown) {
    const ZcID title = outcome.recognised ? kCouldNotLoad : kCannotRecognize;
    ShowMessage(LookupMessageText(title, ZcString()), DecryptedImageRefusalText(outcome, source), kMessageAlert);
    return true;
  }
  SendText(ZcFourCC("FTex"), AsRecipient(), folder);
  SendText(ZcFourCC("ITex"), AsRecipient(), fileName);
  SendText(ZcFourCC("QVcd"), AsRecipient(), outcome.depthText);
  ZcString size;
  size.AppendInt(outcome.width, 0, false, false);
  size.Append(ZcString(" x "));
  size.AppendInt(outcome.height, 0, false, true);
  size.Append(ZcString(" pixels"));
  SendText(ZcFourCC("QVis"), AsRecipient(), size);
  // A file without a resolution (or with none that a picture can have) says
  // so, rather than show a number of no picture's.
  const int32_t dotsPerInch = ResolutionNumber(outcome.xRes, outcome.yRes);
  ZcString resolution(dotsPerInch > 0 ? "" : "None");
  if (dotsPerInch > 0) {
    resolution.AppendInt(dotsPerInch, 0, false, false);
    resolution.Append(ZcString(" DPI"));
  }
  SendText(ZcFourCC("QVir"), AsRecipient(), resolution);
  ShowMessage(Message(vaultrix_message::kDecryptionComplete), source, kMessageOk);
  return false;
}
