// "Decrypt file" and decryption into memory of ZcVaultrix: the checks and
// file names, then the encrypted file deciphered and verified under the
// "Decryption" progress report.

#include <algorithm>
#include <string>
#include <utility>

#include "app/ZcNotices.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/ZcxTrailer.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "crypt/tool/ZcVaultrixProgress.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "platform/kernel/FileIo.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"

namespace {

using namespace vaultrix_message;

constexpr ZcID kDecryptTargetExists = ZcFourCC("Ms12");
constexpr ZcID kSaltBlank = ZcFourCC("Ms14");
constexpr ZcID kWrongKeys = ZcFourCC("Ms15");
constexpr ZcID kCompleteUnverified = ZcFourCC("VxUv");
constexpr ZcID kNoDigestQuestion = ZcFourCC("VxNd");
// Its question, after the file's name on a line of its own.
constexpr ZcID kDecryptAnyway = ZcFourCC("VxNq");
// No to it.
constexpr ZcID kNotDecrypted = ZcFourCC("VxDn");

// Eight steps, of which decryption reports up to seven; the start value.
constexpr int32_t kDecryptStepCount = 8;
constexpr int32_t kDecryptStartValue = 100;

// The engine's points on the report: steps 1 to 6 and the bytes between
// (the trailer is read and the key built before the output is created).
constexpr ZcVaultrixStepPlan kDecryptEngineSteps = {{1, 1}, {2, 4}, {5, 6}, {1, 0}};

// `file`: the file the message is about, or the reason and the file.
void Alert(ZcID message, const ZcString& file = ZcString()) {
  ShowMessage(LookupMessageText(message, ZcString()), file, kMessageAlert);
}

}  // namespace

ZcPtr<ZcEventData> ZcVaultrix::DecryptCommand(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (!query) static_cast<void>(DecryptFile());
  return ZcPtr<ZcEventData>();
}

bool ZcVaultrix::RefuseDecryption() {
  if (m_Password.IsEmpty()) {
    Alert(kBlankPassword);
    return true;
  }
  if (!IsPasswordAcceptable()) {
    Alert(kWeakPassword);
    return true;
  }
  // The settings are kept in step; the file's own flags decide the key, and
  // with it whether the salt is used. A wait for another copy's settings
  // lock answers under a report of its own; where that copy keeps the lock
  // (stopped while it held it), the salt box's salt is used, for a
  // decryption changes nothing a salt protects.
  static_cast<void>(SyncKeyOptions());
  std::string holder;
  uint32_t refusal = 0;
  {
    const ZcVaultrixWaitReport waiting(Message(kWaitingForSettings));
    refusal = TakeStoredSalt(&holder);
  }
  if (refusal == ERROR_CANCELLED) {
    Alert(kCancelled);
    return true;
  }
  if (refusal != 0) {
    ShowSettingsInUse(holder, "The salt box's salt is used: the salt stored there could not be read again.",
                      ZcString(), kMessageInfo);
  }
  return false;
}

bool ZcVaultrix::ChooseEncryptedFile(FileUse use) {
  const bool decrypting = use == FileUse::kDecrypting;
  if (decrypting) RefreshPath(ZcFourCC("FilA"));
  RefreshPath(ZcFourCC("FilB"));
  // Decrypting needs a file to read, looked at before the name of the file
  // it makes; a save may make a new one.
  if (decrypting && RefuseInputFile(ZcFourCC("FilB"), true, kMessageAlert)) return true;
  if (!decrypting && m_EncryptedPath.IsEmpty() && ChooseEncryptedName(false, true)) {
    ShowMessage(Message(kSaveCancelled), ZcString(), kMessageInfo);
    return true;
  }
  const ZcString& target = decrypting ? m_OriginalPath : m_EncryptedPath;
  if (target.IsEmpty()) {
    Alert(kBlankTarget);
    return true;
  }
  if (decrypting && FileExists(m_OriginalPath)) {
    Alert(kDecryptTargetExists, m_OriginalPath);
    return true;
  }
  return false;
}

bool ZcVaultrix::AllowsUnverified(const ZcString& path) {
  if (AskYesNo(Message(kNoDigestQuestion), path, Message(kDecryptAnyway)) == IDYES) return true;
  ShowMessage(Message(kNotDecrypted), path, kMessageInfo);
  return false;
}

bool ZcVaultrix::DecryptFile() {
  if (RefuseDecryption() || ChooseEncryptedFile(FileUse::kDecrypting)) return true;
  return WriteDecryptedFile();
}

bool ZcVaultrix::WriteDecryptedFile() {
  // The run works on its own copies: the boxes may change the names during
  // the pumps of the report.
  const ZcString source(m_EncryptedPath);
  const ZcString target(m_OriginalPath);
  ZcVaultrixProgress progress(Message(kDecryptionTitle), Message(kBytesDecrypted), kDecryptStepCount,
                              kDecryptStartValue);
  ZcxDecryptInfo info;
  const ZcxChunkReport report = [&progress](const ZcxProgressPoint& point) {
    return progress.Heard(kDecryptEngineSteps, point);
  };
  ZcxEngineOptions options;
  // A wait for a lock another copy keeps (the record of write folders', for
  // a file system without unnamed files) answers under the report.
  const ZkAnsweringLockWaits answering([&progress] { return progress.Answer(); });
  ZcxStatus status = ZcxDecryptFile(source, target, m_Password, m_SaltText, &info, report, options);
  // Nothing tells a damaged file from one of the older form without a
  // digest: the user decides before anything is written.
  if (status == ZcxStatus::kUnverified) {
    if (!AllowsUnverified(source)) {
      progress.End();
      return true;
    }
    options.unverified = ZcxUnverified::kAllow;
    status = ZcxDecryptFile(source, target, m_Password, m_SaltText, &info, report, options);
  }
  const DWORD cause = GetLastError();
  if (status != ZcxStatus::kDone) {
    // Nothing is at the target's name, but where a file that replaced
    // another could not be confirmed there (ShowWriteFailure says so).
    switch (status) {
      case ZcxStatus::kCancelled:
        progress.End();
        Alert(kCancelled);
        return true;
      case ZcxStatus::kSaltRequired:
        progress.End();
        Alert(kSaltBlank, source);
        return true;
      case ZcxStatus::kReadError:
        ShowReadFailure(source, cause, progress.Opened());
        break;
      case ZcxStatus::kEmpty: Alert(kFileEmpty, source); break;
      case ZcxStatus::kTooLarge:
      case ZcxStatus::kNoMemory: Alert(kNoMemory); break;
      // A wrong password or salt, or damaged data: the digest cannot tell.
      case ZcxStatus::kDigestMismatch:
      case ZcxStatus::kDamaged: Alert(kWrongKeys, source); break;
      case ZcxStatus::kTargetExists: Alert(kDecryptTargetExists, target); break;  // made meanwhile
      case ZcxStatus::kPasswordEmpty: Alert(kBlankPassword); break;
      case ZcxStatus::kWriteError:
      default:
        // A cancel heard while the write waited for a lock.
        if (cause == ERROR_CANCELLED) {
          progress.End();
          Alert(kCancelled);
          return true;
        }
        ShowWriteFailure(target, cause);
        break;
    }
    progress.End();
    return true;
  }
  // The original is complete, flushed and in place: a cancel heard now
  // cannot undo it, so the run completes. The outcome names the file
  // written.
  static_cast<void>(progress.Step(7));
  progress.End();
  if (info.verified) {
    ShowMessage(Message(kDecryptionComplete), target, kMessageOk);
  } else {
    Alert(kCompleteUnverified, target);
  }
  return false;
}

bool ZcVaultrix::DecryptToMemory(FileKey& decryptedKey) {
  if (RefuseDecryption()) return true;
  RefreshPath(ZcFourCC("FilB"));
  if (RefuseInputFile(ZcFourCC("FilB"), false, kMessageAlert)) return true;
  const ZcString source(m_EncryptedPath);
  ZcVaultrixProgress progress(Message(kDecryptionTitle), Message(kBytesDecrypted), kDecryptStepCount,
                              kDecryptStartValue);
  // Every exit but success ends here: the message (about `file`, when
  // given) before or after the end of the report, as the user should see it.
  const auto fail = [&progress](ZcID message, bool endFirst, const ZcString& file = ZcString()) {
    if (endFirst) progress.End();
    Alert(message, file);
    progress.End();
    return true;
  };
  ZkFileReader reader;
  uint64_t size = 0;
  if (reader.Open(source.StdCopy(), size) != ZkFileResult::kOk) {
    ShowReadFailure(source, GetLastError(), false);
    progress.End();
    return true;
  }
  if (progress.Step(1)) return fail(kCancelled, true);
  if (size == 0) return fail(kFileEmpty, false, source);
  // Refused before anything is allocated: the file, its plaintext and the
  // spare bytes behind each must fit.
  const int64_t need = static_cast<int64_t>(size) + static_cast<int64_t>(ZcByteBuffer::kSpare);
  if (size >= kZcxFileSizeLimit || ZcJudgeAllocation(need, kZcUnknownInput) != ZcAllocationVerdict::kAllowed) {
    return fail(kNoMemory, false);
  }
  ZcByteBuffer file;
  if (!file.Allocate(static_cast<size_t>(size), false)) return fail(kNoMemory, false);
  // The bar shows the bytes read, then those deciphered: each pass is half
  // of the work the user waits for.
  const uint64_t work = 2 * size;
  progress.BeginBytes();
  // One version of the file, read whole: one written meanwhile says so.
  ZkFileResult read = ZkFileResult::kOk;
  for (uint64_t at = 0; at < size && read == ZkFileResult::kOk; at += kZcxBufferReportPiece) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(size - at, kZcxBufferReportPiece));
    read = reader.Read(file.Data() + at, piece);
    if (read == ZkFileResult::kOk && progress.Chunk(at + piece, work)) return fail(kCancelled, true);
  }
  if (read != ZkFileResult::kOk || reader.ExpectEnd() != ZkFileResult::kOk) {
    ShowReadFailure(source, GetLastError(), true);
    progress.End();
    return true;
  }
  if (progress.Step(2) || progress.Step(3)) return fail(kCancelled, true);
  ZcxTrailer::Parsed parsed;
  if (ZcxTrailer::Parse(file.Data(), file.Size(), parsed) != ZcxStatus::kDone) return fail(kWrongKeys, false, source);
  if (!parsed.present && !AllowsUnverified(source)) {
    progress.End();
    return true;
  }
  if (parsed.flags.useSalt && m_SaltText.IsEmpty()) return fail(kSaltBlank, true, source);
  if (progress.Step(4)) return fail(kCancelled, true);

  // The plaintext stays in a block of its own until it is verified and the
  // run was not cancelled: the byte buffer never holds bytes of a wrong key.
  ZcByteBuffer plaintext;
  FileKey key;
  key.password = m_Password;
  key.salt = m_SaltText;
  key.flags = parsed.flags;
  key.known = true;
  const ZcxStatus status =
      ZcxDecryptBuffer(file.Data(), file.Size(), key.password, key.salt, plaintext, nullptr, ZcxUnverified::kAllow,
                       [&progress, size](uint64_t done, uint64_t) { return progress.Chunk(size + done, 2 * size); });
  if (status == ZcxStatus::kCancelled) return fail(kCancelled, true);
  if (status == ZcxStatus::kNoMemory) return fail(kNoMemory, false);
  if (status != ZcxStatus::kDone) return fail(kWrongKeys, false, source);
  progress.EndBytes();
  if (progress.Step(5) || progress.Step(6)) return fail(kCancelled, true);
  m_ByteBuffer = std::move(plaintext);
  m_DecryptedFrom = reader.Identity();
  decryptedKey = key;
  progress.End();
  return false;
}
