// "View encrypted image file" of ZcVaultrix: the encrypted file decrypted
// into memory and shown as a picture, never written anywhere.

#include "app/ZcNotices.h"
#include "crypt/tool/ZcDecryptedImageView.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcMemoryStream.h"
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
  if (!shower || DecryptToMemory()) return true;
  // The view's own copy: the boxes may change the name during its pumps.
  const ZcString source(m_EncryptedPath);
  ZcString fileName;
  ZcString folder;
  PathFileName(fileName, source, false);
  PathFolder(folder, source, true);
  ZcString depth;
  int32_t width = 0;
  int32_t height = 0;
  float xRes = 0.0F;
  float yRes = 0.0F;
  bool refused = true;
  bool recognised = false;
  ZcString reason;
  const uint64_t messagesBefore = ShownMessageCount();
  {
    // Read in place: the plaintext and the zero bytes every block holds
    // after it, so a reader that looks a little past the end finds zeros.
    const auto size = static_cast<uint32_t>(m_ByteBuffer.Size() + ZcByteBuffer::kSpare);
    ZcMemoryStream plaintext(m_ByteBuffer.Data(), size, false);
    plaintext.SetName(fileName);
    plaintext.SetPath(source);
    refused = shower(plaintext, AsRecipient(), depth, width, height, xRes, yRes, recognised, reason);
  }
  // Nothing reads the decrypted bytes again.
  m_ByteBuffer.Free();
  if (refused) {
    // A codec that recognised the picture and refused it has said why; its
    // reason stays the message. Only one that said nothing gets a word here,
    // with what became of the read and the file.
    ZcString detail(source);
    if (!reason.IsEmpty()) {
      detail = reason;
      detail.AppendText(": ");
      detail.Append(source);
    }
    if (!recognised) {
      ShowMessage(Message(kCannotRecognize), source, kMessageAlert);
    } else if (ShownMessageCount() == messagesBefore) {
      ShowMessage(Message(kCouldNotLoad), detail, kMessageAlert);
    }
    return true;
  }
  SendText(ZcFourCC("FTex"), AsRecipient(), folder);
  SendText(ZcFourCC("ITex"), AsRecipient(), fileName);
  SendText(ZcFourCC("QVcd"), AsRecipient(), depth);
  ZcString size;
  size.AppendInt(width, 0, false, false);
  size.Append(ZcString(" x "));
  size.AppendInt(height, 0, false, true);
  size.Append(ZcString(" pixels"));
  SendText(ZcFourCC("QVis"), AsRecipient(), size);
  // A file without a resolution (or with none that a picture can have) says
  // so, rather than show a number of no picture's.
  const int32_t dotsPerInch = ResolutionNumber(xRes, yRes);
  ZcString resolution(dotsPerInch > 0 ? "" : "None");
  if (dotsPerInch > 0) {
    resolution.AppendInt(dotsPerInch, 0, false, false);
    resolution.Append(ZcString(" DPI"));
  }
  SendText(ZcFourCC("QVir"), AsRecipient(), resolution);
  ShowMessage(Message(vaultrix_message::kDecryptionComplete), source, kMessageOk);
  return false;
}
