#include "crypt/tool/ZcDecryptedImageView.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcSizeGuard.h"

namespace {

ZcDecryptedImageShower& Installed() {
  static ZcDecryptedImageShower shower = nullptr;
  return shower;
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

}  // namespace

ZcDecryptedImageShower InstalledDecryptedImageShower() { return Installed(); }

ZcDecryptedImageShower InstallDecryptedImageShower(ZcDecryptedImageShower shower) {
  const ZcDecryptedImageShower previous = Installed();
  Installed() = shower;
  return previous;
}

ZcDecryptedImageOutcome ReadDecryptedImage(ZcByteBuffer& plaintext, const ZcString& path,
                                           ZcDecryptedImageShower shower, ZcEventRecipient* component) {
  return ReadDecryptedImage(plaintext.Data(), plaintext.Size(), [&plaintext] { plaintext.Free(); }, path, shower,
                            component);
}

ZcDecryptedImageOutcome ReadDecryptedImage(const uint8_t* bytes, size_t size, const std::function<void()>& letGo,
                                           const ZcString& path, ZcDecryptedImageShower shower,
                                           ZcEventRecipient* component) {
  ZcDecryptedImageOutcome outcome;
  ZcString fileName;
  PathFileName(fileName, path, false);
  ZcString readOutcome;
  std::vector<ZcShownMessage> said;
  {
    // The codecs know no file: what they say of the picture is told by the
    // caller, with the file named.
    ZcCaughtMessages caught;
    // Read in place, and only the plaintext: a reader that looks past its
    // end finds the end of the stream, as in a file of those bytes. No
    // reader writes into its stream.
    ZcMemoryStream stream(const_cast<uint8_t*>(bytes), static_cast<uint32_t>(size), false);
    stream.SetName(fileName);
    stream.SetPath(path);
    outcome.shown = !shower(stream, letGo, component, outcome.depthText, outcome.width, outcome.height,
                            outcome.xRes, outcome.yRes, outcome.recognised, readOutcome);
    said = caught.Messages();
  }
  // A shower that did not let the bytes go has read them all the same.
  letGo();
  const ZcShownMessage* failure = nullptr;
  for (const ZcShownMessage& message : said) {
    if (outcome.shown || !IsFailure(message)) {
      outcome.notes.push_back(message);
    } else if (failure == nullptr) {
      failure = &message;
    }
  }
  if (!outcome.shown && outcome.recognised) {
    outcome.reason = failure != nullptr ? CodecReason(*failure, path, fileName) : readOutcome;
  }
  return outcome;
}

ZcString DecryptedImageRefusalText(const ZcDecryptedImageOutcome& outcome, const ZcString& path) {
  if (outcome.reason.IsEmpty()) return path;
  ZcString text(outcome.reason);
  text.AppendText(": ");
  text.Append(path);
  return text;
}

int32_t ResolutionNumber(float xRes, float yRes) {
  const double chosen = yRes > xRes ? yRes : xRes;
  if (std::isnan(chosen)) return 0;
  // A float from the file may lie anywhere: truncating one outside the
  // range would be undefined.
  const double low = std::numeric_limits<int32_t>::min();
  const double high = std::numeric_limits<int32_t>::max();
  if (chosen <= low) return std::numeric_limits<int32_t>::min();
  if (chosen >= high) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(chosen));
}
