// The original and encrypted file names of ZcVaultrix: their boxes, their
// dialogs and the rules that derive one from the other.

#include <chrono>
#include <vector>

#include "app/ZcPrefAccess.h"
#include "app/ZcPrefs.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcTextPrefs.h"
#include "crypt/ZcxTrailer.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "filetools/ZcFileChoosers.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/win32/User32.h"

namespace {

constexpr ZcID kOriginalCode = ZcFourCC("FilA");
constexpr ZcID kEncryptedCode = ZcFourCC("FilB");
constexpr ZcID kOriginalTitle = ZcFourCC("Ms23");
constexpr ZcID kEncryptedTitle = ZcFourCC("Ms22");
// The save chooser's, for a text saved to a file it names.
constexpr ZcID kSaveTitle = ZcFourCC("VxSv");
constexpr const char* kFileCancelledText = "File cancelled";
constexpr const char* kAnyFile = "ZcAnyFile";
// A file a box names for a command to read that is not there.
constexpr ZcID kNoSuchFile = ZcFourCC("VxNn");
// A folder the start's sweep left, since it did not answer in time.
constexpr ZcID kFolderDidNotAnswer = ZcFourCC("VxFn");
// A folder the start's sweep could not reach (a stick away, a mount whose
// connection was lost), said by the first start that finds it so.
constexpr ZcID kFolderNotReached = ZcFourCC("VxFu");
// A folder there whose disk the start's sweep could not tell for the one
// an interrupted decryption wrote to (the program's mark there gone):
// another disk, or the same one, said by the first start that finds it so.
constexpr ZcID kFolderNotTold = ZcFourCC("VxFt");
// A folder where another copy's names are, whose end the start's sweep
// could not prove (its record on a share): nothing of them touched. That
// copy renews a lease, whose end its machine's starts see; or it renews
// none (an older version's), and after a restart nothing tells its end.
constexpr ZcID kOthersLeftovers = ZcFourCC("VxFc");
constexpr ZcID kOlderOthersLeftovers = ZcFourCC("VxFw");
// The record of write folders that the start's sweep could not rewrite.
constexpr ZcID kRecordNotWritten = ZcFourCC("VxFr");
// A file the start's sweep found at a private name where a killed run had
// left its work, and could not tell for that run's own (another program's,
// or a copy restored from a backup): moved to a name the user sees, or left
// there. And the run's own file there, which it could not remove.
constexpr ZcID kFoundAtLeftover = ZcFourCC("VxFa");
constexpr ZcID kLeftAtLeftover = ZcFourCC("VxFl");
constexpr ZcID kOwnLeftover = ZcFourCC("VxFk");
// How often a timer looks whether the start's sweep has ended.
constexpr UINT kStartSweepLookMs = 100;
// What the sweep of this machine's copies whose lease ran out waits beyond
// the time the share gave: the share's clock and this machine's may run
// apart a little.
constexpr std::chrono::milliseconds kLeaseSweepAfter(1000);

const char* KeyOf(ZcID code) { return code == kOriginalCode ? "FileA" : "FileB"; }

}  // namespace

ZcString ZcVaultrix::EncryptedPathFor(const ZcString& originalPath) {
  ZcString path(originalPath);
  path.Append(EncryptedFileExtension());
  return path;
}

bool ZcVaultrix::OriginalPathFor(const ZcString& encryptedPath, ZcString& originalPath) {
  const ZcString& suffix = EncryptedFileExtension();
  if (!encryptedPath.EndsWith(suffix, false)) return false;
  originalPath = encryptedPath;
  originalPath.Truncate(encryptedPath.Length() - suffix.Length());
  return true;
}

void ZcVaultrix::SweepLeftovers() {
  // The settings folder, found, names the record the sweep reads.
  ZcString settings;
  GetPrefsFilePath(settings);
  m_StartSweep = std::make_unique<ZkStartSweep>(ZkFolderAnswerMs(), true);
  m_LeaseSweepDue = false;
  m_StartSweepTimer = SetTimer(nullptr, 0, kStartSweepLookMs, &OnStartSweepTimer);
}

bool ZcVaultrix::StartSweepEnded() {
  std::vector<std::string> unanswered;
  if (m_StartSweep && !m_StartSweep->Finished(unanswered)) return false;
  if (!m_StartSweep && m_LeaseSweepDue) {
    // The sweep of what this machine's copies whose lease ran out left,
    // once it has: what is left then is said.
    if (std::chrono::steady_clock::now() < m_LeaseSweepAt) return false;
    m_LeaseSweepDue = false;
    m_StartSweep = std::make_unique<ZkStartSweep>();
    return false;
  }
  const uint32_t recordError = m_StartSweep ? m_StartSweep->RecordError() : 0;
  const std::vector<ZkSetAside> setAside = m_StartSweep ? m_StartSweep->SetAside() : std::vector<ZkSetAside>();
  const std::vector<std::string> unreached = m_StartSweep ? m_StartSweep->Unreached() : std::vector<std::string>();
  const std::vector<std::string> untold = m_StartSweep ? m_StartSweep->Untold() : std::vector<std::string>();
  const std::vector<ZkOthersLeft> othersLeft = m_StartSweep ? m_StartSweep->OthersLeft() : std::vector<ZkOthersLeft>();
  const uint32_t leaseWaitMs = m_StartSweep ? m_StartSweep->LeaseWaitMs() : 0;
  m_StartSweep.reset();
  if (leaseWaitMs != 0) {
    m_LeaseSweepDue = true;
    m_LeaseSweepAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(leaseWaitMs) + kLeaseSweepAfter;
  } else {
    if (m_StartSweepTimer != 0) KillTimer(nullptr, m_StartSweepTimer);
    m_StartSweepTimer = 0;
  }
  for (const std::string& folder : unanswered) {
    ShowMessage(Message(kFolderDidNotAnswer), ZcString(folder.c_str()), kMessageAlert);
  }
  for (const std::string& folder : unreached) {
    ShowMessage(Message(kFolderNotReached), ZcString(folder.c_str()), kMessageAlert);
  }
  for (const std::string& folder : untold) {
    ShowMessage(Message(kFolderNotTold), ZcString(folder.c_str()), kMessageAlert);
  }
  for (const ZkOthersLeft& left : othersLeft) {
    ShowMessage(Message(left.leased ? kOthersLeftovers : kOlderOthersLeftovers), ZcString(left.folder.c_str()),
                kMessageAlert);
  }
  for (const ZkSetAside& found : setAside) {
    if (found.own) {
      ShowMessage(Message(kOwnLeftover), FileFailureDetail(found.leftBecause, ZcString(found.leftAt.c_str())),
                  kMessageAlert);
    } else if (!found.keptAs.empty()) {
      // Where the disk did not confirm the move, what a power cut may do.
      const ZcString keptAs(found.keptAs.c_str());
      ShowMessage(Message(kFoundAtLeftover),
                  found.notConfirmed != 0 ? FileFailureDetail(found.notConfirmed, keptAs) : keptAs, kMessageAlert);
    } else {
      ShowMessage(Message(kLeftAtLeftover), FileFailureDetail(found.leftBecause, ZcString(found.leftAt.c_str())),
                  kMessageAlert);
    }
  }
  if (recordError != 0) ShowMessage(Message(kRecordNotWritten), ZcString(ZkErrorText(recordError)), kMessageAlert);
  return !m_LeaseSweepDue;
}

void ZcVaultrix::OnStartSweepTimer(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  ZcVaultrix* tool = VaultrixSingleton().Get();
  if (tool != nullptr && tool->m_StartSweepTimer == timer) {
    static_cast<void>(tool->StartSweepEnded());
  } else {
    KillTimer(nullptr, timer);  // its component is gone
  }
}

ZcString& ZcVaultrix::RefreshPath(ZcID code) {
  ZcString& path = code == kOriginalCode ? m_OriginalPath : m_EncryptedPath;
  GetStringPref(path, ZcString(KeyOf(code)), ZcString(), code, false);
  return path;
}

void ZcVaultrix::AnnouncePath(ZcID code, const ZcString& path) {
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(code, nullptr, ZcMake<ZcStringEventData>(path), false);
}

bool ZcVaultrix::ChooseOriginalFile() {
  // The file to encrypt: one that is there (a chooser without a name box).
  if (SelectExistingFile(ZcString("FileA"), m_OriginalPath, Message(kOriginalTitle), ZcString(kAnyFile), true, true))
    return true;
  SetStringPrefValue(m_OriginalPath, ZcString("FileA"));
  AnnouncePath(kOriginalCode, m_OriginalPath);
  // A name chosen or typed for the encrypted file before is replaced.
  m_EncryptedPath = EncryptedPathFor(m_OriginalPath);
  AnnouncePath(kEncryptedCode, m_EncryptedPath);
  return false;
}

void ZcVaultrix::OriginalNameTyped(const ZcPtr<ZcEventData>& payload) {
  const auto* typed = ZcEventCast<ZcStringEventData>(payload);
  if (typed == nullptr) return;
  m_OriginalPath = typed->text;
  m_EncryptedPath = m_OriginalPath.IsEmpty() ? ZcString() : EncryptedPathFor(m_OriginalPath);
  SetStringPrefValue(m_EncryptedPath, ZcString("FileB"));
  AnnouncePath(kEncryptedCode, m_EncryptedPath);
}

void ZcVaultrix::EncryptedNameTyped(const ZcPtr<ZcEventData>& payload) {
  const auto* typed = ZcEventCast<ZcStringEventData>(payload);
  if (typed == nullptr) return;
  m_EncryptedPath = typed->text;
  if (!OriginalPathFor(m_EncryptedPath, m_OriginalPath)) return;
  SetStringPrefValue(m_OriginalPath, ZcString("FileA"));
  AnnouncePath(kOriginalCode, m_OriginalPath);
}

ZcPtr<ZcEventData> ZcVaultrix::SelectFileCommand(ZcID code, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  ZcClearSecretText(m_PlainText);
  if (code == ZcFourCC("SFiA")) {
    RefreshPath(kOriginalCode);
    if (ChooseOriginalFile()) ShowMessage(ZcString(kFileCancelledText), ZcString(), kMessageInfo);
    return ZcPtr<ZcEventData>();
  }
  RefreshPath(kEncryptedCode);
  if (ChooseEncryptedName(true)) ShowMessage(ZcString(kFileCancelledText), ZcString(), kMessageInfo);
  return ZcPtr<ZcEventData>();
}

bool ZcVaultrix::ChooseEncryptedName(bool deriveOriginal, bool toSave) {
  // A file to decrypt, edit or view is one that is there; a text is saved to
  // a new name too, in a chooser titled for a save.
  const auto select = toSave ? &SelectFileToSave : &SelectExistingFile;
  const ZcString title = Message(toSave ? kSaveTitle : kEncryptedTitle);
  if (select(ZcString("FileB"), m_EncryptedPath, title, ZcString(kAnyFile), true, true)) return true;
  SetStringPrefValue(m_EncryptedPath, ZcString("FileB"));
  AnnouncePath(kEncryptedCode, m_EncryptedPath);
  if (deriveOriginal && OriginalPathFor(m_EncryptedPath, m_OriginalPath)) AnnouncePath(kOriginalCode, m_OriginalPath);
  return false;
}

bool ZcVaultrix::RefuseInputFile(ZcID code, bool deriveOriginal, int32_t cancelKind) {
  ZcString& path = code == kOriginalCode ? m_OriginalPath : m_EncryptedPath;
  if (path.IsEmpty() || !FileExists(path)) {
    if (!path.IsEmpty()) ShowMessage(Message(kNoSuchFile), path, kMessageAlert);
    const bool cancelled = code == kOriginalCode ? ChooseOriginalFile() : ChooseEncryptedName(deriveOriginal);
    if (cancelled) {
      ShowMessage(Message(vaultrix_message::kOpenCancelled), ZcString(), cancelKind);
      return true;
    }
  }
  // Only a file this process can open and read is one to work on: the
  // reader refuses a folder, a FIFO and a device as it refuses a file it
  // may not read.
  ZkFileReader reader;
  uint64_t size = 0;
  if (reader.Open(path.StdCopy(), size) == ZkFileResult::kOk) return false;
  ShowReadFailure(path, GetLastError(), false);
  return true;
}

bool ZcVaultrix::ChooseNewTextFile(ZcString& target) {
  RefreshPath(kEncryptedCode);
  PathFolder(target, m_EncryptedPath, true);
  if (SelectFileToSave(ZcString(), target, Message(kSaveTitle), ZcString(kAnyFile), true, true)) {
    ShowMessage(Message(vaultrix_message::kSaveCancelled), ZcString(), kMessageInfo);
    return true;
  }
  return false;
}

void ZcVaultrix::ShowReadFailure(const ZcString& path, uint32_t error, bool opened) {
  if (opened) {
    ShowFileReadAlert(path, error);
  } else {
    ShowFileOpenAlert(path, error);
  }
}

void ZcVaultrix::ShowWriteFailure(const ZcString& path, uint32_t error) {
  // One verb for the one action the user asked for, wherever the write
  // stopped: the reason tells where.
  const ZcString failure = Message(vaultrix_message::kCouldNotSave);
  ShowFileFailure(failure, error, ZcFileAction::kMaking, path);
  // The log's line gives the reason once, in the system's words.
  ZcString line(FileFailureOutcome(failure, error));
  line.AppendText(": ");
  line.Append(FileFailureDetail(error, path));
  LogMessage(line, true, false);
}
