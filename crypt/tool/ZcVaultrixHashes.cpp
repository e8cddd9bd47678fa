// The SHA-256 displays of ZcVaultrix: the digest of the password, of a file
// or of the editor's text, shown in the digest box through 'UTha' beside the
// alerts line that names what it is of. Nothing of them is stored or logged,
// and no key option takes part. The box is emptied as each begins, and once
// the line naming its digest goes or what the digest is of changes.

#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "crypt/Sha256.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "crypt/tool/ZcVaultrixProgress.h"
#include "filetools/ZcFileChoosers.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/FileIo.h"
#include "platform/win32/Kernel32.h"

namespace {

using namespace vaultrix_message;

constexpr ZcID kDigestBox = ZcFourCC("UTha");
// Shows the digest box and hands it the keyboard: scrolled into sight where
// the window shows only part of itself, the digest there to select and copy.
constexpr ZcID kDigestBoxShown = ZcFourCC("UThs");
constexpr ZcID kBlankText = ZcFourCC("Ms40");
constexpr const char* kFileTitle = "Select file...";
// The preference that keeps the file hashed last.
constexpr const char* kHashedFileKey = "FileC";
// What the alerts line says of a digest shown, in place of the line the
// operation cleared as it started.
constexpr const char* kPasswordDigestShown = "Sha256 hash of password";
constexpr const char* kFileDigestShown = "Sha256 hash of file";
constexpr const char* kTextDigestShown = "Sha256 hash of text";
// The report of a file's digest: the section's own title.
constexpr const char* kHashingTitle = "Hashing";
constexpr int32_t kHashingStartValue = 100;

bool Refuse(ZcID message) {
  ShowMessage(LookupMessageText(message, ZcString()), ZcString(), kMessageAlert);
  return true;
}

// The digest of a text's bytes; the context, which saw them, is cleared.
void DigestOf(const ZcString& text, uint8_t* digest) {
  Sha256Context context;
  Sha256Init(&context);
  Sha256Update(&context, reinterpret_cast<const uint8_t*>(text.Std().data()), text.Length());
  Sha256Final(&context, digest);
  ZcSecureZero(&context, sizeof context);
}

}  // namespace

ZcPtr<ZcEventData> ZcVaultrix::HashCommand(ZcID code, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  if (code == ZcFourCC("UTsh")) {
    static_cast<void>(HashPassword());
  } else if (code == ZcFourCC("UThf")) {
    static_cast<void>(HashFile());
  } else {
    static_cast<void>(HashText());
  }
  return ZcPtr<ZcEventData>();
}

void ZcVaultrix::ShowDigest(const uint8_t* digest, Digested of, const ZcString& file) {
  const char* named = of == Digested::kFile       ? kFileDigestShown
                      : of == Digested::kPassword ? kPasswordDigestShown
                                                  : kTextDigestShown;
  ShowMessage(ZcString(named), file, kMessageOk);
  // The digest may be the file key (the password's): cleared as it goes.
  ZcString text;
  text.SetHexBytes(digest, static_cast<uint32_t>(kSha256DigestSize), true);
  if (ZcEventQue* table = ZcEventQue::Get()) {
    table->Send(kDigestBox, nullptr, ZcSecretTextReply(text), false);
    table->Send(kDigestBoxShown, nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
  }
  ZcClearSecretText(text);
  m_Digested = of;
  m_StepShownBy = kDigestBox;
}

void ZcVaultrix::ForgetDigest(Digested of) {
  if (m_Digested == Digested::kNothing || (of != Digested::kNothing && of != m_Digested)) return;
  m_Digested = Digested::kNothing;
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(kDigestBox, nullptr, ZcMake<ZcStringEventData>(), false);
}

bool ZcVaultrix::HashPassword() {
  ForgetDigest();
  if (m_Password.IsEmpty()) return Refuse(kBlankPassword);
  if (!IsPasswordAcceptable()) return Refuse(kWeakPassword);
  uint8_t digest[kSha256DigestSize];
  DigestOf(m_Password, digest);
  ShowDigest(digest, Digested::kPassword);
  ZcSecureZero(digest, sizeof digest);
  return false;
}

bool ZcVaultrix::HashText() {
  ForgetDigest();
  ZcString text;
  const bool answered = QueryEditorText(text);
  if (!answered) return Refuse(kNoEditedText);
  if (text.IsEmpty()) return Refuse(kBlankText);
  uint8_t digest[kSha256DigestSize];
  DigestOf(text, digest);
  ZcClearSecretText(text);
  ShowDigest(digest, Digested::kText);
  return false;
}

bool ZcVaultrix::HashFile() {
  ForgetDigest();
  // The chooser opens where the user works: at the file hashed last, else
  // at the original file, else at the encrypted one (not in the folder the
  // program was started from).
  GetStringPref(m_HashedFilePath, ZcString(kHashedFileKey), ZcString(), kNilID, false);
  if (m_HashedFilePath.IsEmpty()) m_HashedFilePath = RefreshPath(ZcFourCC("FilA"));
  if (m_HashedFilePath.IsEmpty()) m_HashedFilePath = RefreshPath(ZcFourCC("FilB"));
  // A file to read: the chooser takes one that is there, and has no name box.
  if (SelectExistingFile(ZcString(), m_HashedFilePath, ZcString(kFileTitle), ZcString("ZcAnyFile"), true, true)) {
    return Refuse(kOpenCancelled);
  }
  SetStringPref(m_HashedFilePath, ZcString(kHashedFileKey), ZcString(), kNilID);
  // The report is on the screen before the file is opened: a file on a
  // slow share holds the open for seconds.
  ZcVaultrixProgress progress(ZcString(kHashingTitle), ZcString(), ZcVaultrixProgress::kBytesAlone,
                              kHashingStartValue);
  // Only a regular file is opened: a FIFO or a device is never waited on.
  ZkFileReader reader;
  uint64_t size = 0;
  if (reader.Open(m_HashedFilePath.StdCopy(), size) != ZkFileResult::kOk) {
    const DWORD failure = GetLastError();
    progress.End();
    ShowReadFailure(m_HashedFilePath, failure, false);
    return true;
  }
  if (size == 0) {
    progress.End();
    ShowMessage(Message(kFileEmpty), m_HashedFilePath, kMessageAlert);
    return true;
  }
  // Every byte of the size found at the opening, and no more, as one
  // version: a file that shrinks, grows or is written meanwhile gives no
  // digest. The bar shows the bytes read, and the window answers meanwhile
  // (a large file takes seconds): its cancel stops the reading.
  uint8_t digest[kSha256DigestSize];
  progress.BeginBytes();
  const ZcxStatus digested = ZcxDigestOfFile(reader, size, digest, [&progress](const ZcxProgressPoint& point) {
    return point.phase == ZcxPhase::kChunk ? progress.Chunk(point.done, point.total) : progress.Cancelled();
  });
  const DWORD cause = GetLastError();
  progress.End();
  if (digested == ZcxStatus::kCancelled) return Refuse(kCancelled);
  if (digested == ZcxStatus::kNoMemory) return Refuse(kNoMemory);
  if (digested != ZcxStatus::kDone) {
    ShowReadFailure(m_HashedFilePath, cause, true);
    return true;
  }
  ShowDigest(digest, Digested::kFile, m_HashedFilePath);
  return false;
}
