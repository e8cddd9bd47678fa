// "View encrypted image file" of ZcVaultrix: the encrypted file decrypted
// into memory and shown as a picture, never written anywhere.

#include <string>
#include <vector>

#include "app/ZcNotices.h"
#include "crypt/tool/ZcDecryptedImageView.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcTextEventData.h"

namespace {

constexpr ZcID kCannotRecognize = ZcFourCC("Ms38");
constexpr ZcID kCouldNotLoad = ZcFourCC("IMim");

void SendText(ZcID code, ZcEventRecipient* sender, const ZcString& text) {
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(code, sender, ZcMake<ZcStringEventData>(text), false);
}

bool IsFailure(const ZcShownMessage& message) { return message.kind == kMessageAlert || message.kind == kMessageStop; }

// What a codec said of the picture as the reason before the file's path:
// its text alone where its title is one of the size check's that names no
// more than "Could not load image" does, its title alone where its text is
// empty or the file's own name, else both as one sentence; without a full
// stop at its end, since the path follows.
ZcString CodecReason(const ZcShownMessage& said, const ZcString& source, const ZcString& fileName) {
  const bool sizeCheck = said.title == ZcAllocationFailureTitle(ZcAllocationKind::kImage) ||
                         said.title == ZcAllocationFailureTitle(ZcAllocationKind::kMemory);
  const bool namesTheFile = said.text.IsEmpty() || said.text == source || said.text == fileName;
  std::string reason = sizeCheck && !said.text.IsEmpty() ? said.text.StdCopy()
                       : namesTheFile                    ? said.title.StdCopy()
                                                         : MessageSentence(said.title, said.text).StdCopy();
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ':' || reason.back() == ' ')) reason.pop_back();
  return ZcString(reason);
}

// The one alert of a picture that is not shown: bytes that no codec
// recognised, or "Could not load image" with the first failure a codec told
// (codecs that tried after it tell of the same picture), or what became of
// the read, and the file. What the codecs said besides their failures is
// shown as they said it.
void ShowRefusal(const std::vector<ZcShownMessage>& codecsSaid, bool recognised, const ZcString& readOutcome,
                 const ZcString& source, const ZcString& fileName) {
  const ZcShownMessage* failure = nullptr;
  for (const ZcShownMessage& message : codecsSaid) {
    if (!IsFailure(message)) {
      ShowMessage(message.title, message.text, message.kind);
    } else if (failure == nullptr) {
      failure = &message;
    }
  }
  if (!recognised) {
    ShowMessage(LookupMessageText(kCannotRecognize, ZcString()), source, kMessageAlert);
    return;
  }
  ZcString detail = failure != nullptr ? CodecReason(*failure, source, fileName) : readOutcome;
  if (detail.IsEmpty()) {
    detail = source;
  } else {
    detail.AppendText(": ");
    detail.Append(source);
  }
  ShowMessage(LookupMessageText(kCouldNotLoad, ZcString()), detail, kMessageAlert);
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
  ZcString depth;
  int32_t width = 0;
  int32_t height = 0;
  float xRes = 0.0F;
  float yRes = 0.0F;
  bool refused = true;
  bool recognised = false;
  ZcString reason;
  std::vector<ZcShownMessage> codecsSaid;
  {
    // The codecs know no file: what they say of the picture is said below,
    // with the file named.
    ZcCaughtMessages caught;
    // Read in place: the plaintext and the zero bytes every block holds
    // after it, so a reader that looks a little past the end finds zeros.
    const auto size = static_cast<uint32_t>(m_ByteBuffer.Size() + ZcByteBuffer::kSpare);
    ZcMemoryStream plaintext(m_ByteBuffer.Data(), size, false);
    plaintext.SetName(fileName);
    plaintext.SetPath(source);
    refused = shower(plaintext, AsRecipient(), depth, width, height, xRes, yRes, recognised, reason);
    codecsSaid = caught.Messages();
  }
  // Nothing reads the decrypted bytes again.
  m_ByteBuffer.Free();
  if (refused) {
    ShowRefusal(codecsSaid, recognised, reason, source, fileName);
    return true;
  }
  for (const ZcShownMessage& message : codecsSaid) ShowMessage(message.title, message.text, message.kind);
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
