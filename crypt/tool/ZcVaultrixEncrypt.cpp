// "Encrypt file" of ZcVaultrix: the checks and file names, then the pass of
// the file engine under the "Encryption" progress report, the optional
// deletion of the original and the completion message.

#include <optional>
#include <string>

#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "crypt/ZcxFileEngine.h"
#include "crypt/ZcxPieceDigests.h"
#include "crypt/ZcxTrailer.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "crypt/tool/ZcVaultrixProgress.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcShellServices.h"
#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FolderProbe.h"
#include "platform/kernel/Folders.h"
#include "platform/kernel/LockWait.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"

namespace {

using namespace vaultrix_message;

constexpr ZcID kEncryptTargetExists = ZcFourCC("Ms07");
constexpr ZcID kDeleteError = ZcFourCC("Ms24");
constexpr ZcID kDeleteQuestion = ZcFourCC("FIdo");
constexpr ZcID kOriginalDeleted = ZcFourCC("VxOd");
constexpr ZcID kOtherNamesQuestion = ZcFourCC("VxLq");
constexpr ZcID kOverwrittenQuestion = ZcFourCC("VxOw");
constexpr ZcID kOtherNamesKept = ZcFourCC("VxLk");
// The same of a folder that does not tell a file's other names.
constexpr ZcID kUncountedQuestion = ZcFourCC("VxLu");
constexpr ZcID kNameAloneDeleted = ZcFourCC("VxLo");
constexpr ZcID kEncryptedFileChanged = ZcFourCC("VxEk");
// The start of the title of an alert about an encrypted file that could
// not be looked at, which its reason ends.
constexpr ZcID kEncryptedFileUnchecked = ZcFourCC("VxEu");
constexpr ZcID kSaltChangedDeleting = ZcFourCC("VxSk");
constexpr ZcID kSaltNotFlushedDeleting = ZcFourCC("VxSg");
constexpr ZcID kTooLarge = ZcFourCC("VxTL");
constexpr ZcID kNotAllOverwritten = ZcFourCC("VxNo");
constexpr ZcID kLeftInFreeBlocks = ZcFourCC("VxNl");
constexpr ZcID kChangedWhileDeleted = ZcFourCC("VxKc");
constexpr ZcID kOverwrittenFromStart = ZcFourCC("VxKz");
constexpr ZcID kNameLeft = ZcFourCC("VxNm");
constexpr ZcID kKeptBeside = ZcFourCC("VxKn");
constexpr ZcID kFoundAtPrivateName = ZcFourCC("VxFo");
constexpr ZcID kNotWrittenBack = ZcFourCC("VxNk");
constexpr ZcID kKeptNotFlushed = ZcFourCC("VxKf");
constexpr ZcID kLeftAtPrivateName = ZcFourCC("VxFs");
constexpr ZcID kFolderLost = ZcFourCC("VxKl");
constexpr ZcID kKeptUnread = ZcFourCC("VxKr");

// The report's six steps (the sixth: both files read again before the
// original is deleted) and its start value.
constexpr int32_t kEncryptStepCount = 6;
constexpr int32_t kEncryptStartValue = 100;

// The engine's points on the report: steps 1 to 4 and the bytes between them.
constexpr ZcVaultrixStepPlan kEncryptEngineSteps = {{1, 1}, {1, 0}, {2, 3}, {4, 4}};

}  // namespace

ZcPtr<ZcEventData> ZcVaultrix::EncryptCommand(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (!query) static_cast<void>(EncryptFile());
  return ZcPtr<ZcEventData>();
}

bool ZcVaultrix::EncryptFile() {
  const auto refuse = [](ZcID message, int32_t kind, const ZcString& file = ZcString()) {
    ShowMessage(Message(message), file, kind);
    return true;
  };
  // The key and the options are taken once: the boxes and settings changed
  // during the run's pumps take effect from the next run.
  FileKey key;
  if (RefuseBoxesKey(key)) return true;
  bool deleteOriginal = false;
  SyncBoolPref(deleteOriginal, ZcString("DelOrig"), false, ZcFourCC("UTdo"));

  RefreshPath(ZcFourCC("FilB"));
  RefreshPath(ZcFourCC("FilA"));
  if (RefuseInputFile(ZcFourCC("FilA"), true, kMessageInfo)) return true;
  if (m_EncryptedPath.IsEmpty()) return refuse(kBlankTarget, kMessageAlert);
  if (FileExists(m_EncryptedPath)) return refuse(kEncryptTargetExists, kMessageAlert, m_EncryptedPath);
  return WriteEncryptedFile(key, deleteOriginal);
}

// What "Delete original" came to after an encryption, for its alerts: the
// original deleted, or kept and why, and what the deletion left where.
struct ZcVaultrix::OriginalsFate {
  uint32_t kept = ERROR_SUCCESS;  // why the original was kept
  ZcString about;                 // the file that reason is about
  SaltCheck salt;                 // why the file's salt may not be got back
  bool saltGone = false;          // which kept the original
  bool deleted = false;
  ZkOverwrite overwrite;
  ZcString keptAs;   // where a kept original went, its own name taken meanwhile
  ZcString foundAs;  // where another program's file went, found at the private name
  uint32_t notKept = ERROR_SUCCESS;         // why an original to be kept has no name now
  uint32_t keptNotFlushed = ERROR_SUCCESS;  // why a kept one's folder may not hold it
  uint32_t keptUnread = ERROR_SUCCESS;      // why a kept one was not seen at its name: not read back
  uint32_t folderLost = ERROR_SUCCESS;      // why one to be kept was not seen back: its folder stopped answering
  ZcString leftAt;  // where another program's file is left at the private name
  uint32_t leftBecause = ERROR_SUCCESS;
};

bool ZcVaultrix::WriteEncryptedFile(const FileKey& key, bool deleteOriginal) {
  // The run works on its own copies: the boxes may change the names during
  // the pumps of the report.
  const ZcString original(m_OriginalPath);
  const ZcString target(m_EncryptedPath);
  ZcVaultrixProgress progress(Message(kEncryptionTitle), Message(kBytesEncrypted), kEncryptStepCount,
                              kEncryptStartValue);
  // What the encryption read and wrote: only that file, unchanged, is
  // deleted, and only while what it wrote is unchanged too.
  ZcxEncryptedFiles files;
  const ZcxStatus status = ZcxEncryptFile(
      original, target, key.password, key.salt, key.flags,
      [&progress](const ZcxProgressPoint& point) { return progress.Heard(kEncryptEngineSteps, point); },
      ZcxEngineOptions(), &files);
  const DWORD cause = GetLastError();
  if (status != ZcxStatus::kDone) {
    ShowEncryptionFailed(status, cause, original, target, progress);
    return true;
  }
  // The encrypted file is complete, flushed and in place: a cancel heard
  // now cannot undo it, so the run completes, but without the deletion.
  if (progress.Step(5) || !deleteOriginal) {
    CompleteKeepingTheOriginal(key, target, progress);
    return false;
  }
  OriginalsFate fate;
  {
    // Every wait of the deletion for a lock another copy keeps (the
    // settings', the record's of write folders) answers under the report,
    // and lasts a few seconds at most.
    const ZkAnsweringLockWaits answering([&progress] { return progress.Answer(); });
    AskAndDeleteTheOriginal(key, original, target, files, progress, fate);
  }
  progress.End();
  ShowOriginalsFate(fate, key, original, target, progress.Cancelled());
  return false;
}

void ZcVaultrix::ShowEncryptionFailed(ZcxStatus status, uint32_t cause, const ZcString& original,
                                      const ZcString& target, ZcVaultrixProgress& progress) {
  // The original is untouched, and nothing is at the target's name but
  // where a file that replaced another could not be confirmed there
  // (ShowWriteFailure says so).
  if (status == ZcxStatus::kCancelled) {
    progress.End();
    ShowMessage(Message(kCancelled), ZcString(), kMessageAlert);
    return;
  }
  if (status == ZcxStatus::kWriteError) {
    ShowWriteFailure(target, cause);
  } else if (status == ZcxStatus::kReadError) {
    ShowReadFailure(original, cause, progress.Opened());
  } else {
    ZcString title = Message(kCouldNotSave);
    ZcString detail;  // the file the message is about
    switch (status) {
      case ZcxStatus::kEmpty:
        title = Message(kFileEmpty);
        detail = original;
        break;
      case ZcxStatus::kTooLarge:
        title = Message(kTooLarge);
        detail = original;
        break;
      case ZcxStatus::kNoMemory: title = Message(kNoMemory); break;
      case ZcxStatus::kTargetExists:  // made meanwhile
        title = Message(kEncryptTargetExists);
        detail = target;
        break;
      case ZcxStatus::kPasswordEmpty: title = Message(kBlankPassword); break;
      case ZcxStatus::kSaltRequired: title = Message(kWeakSalt); break;
      default: break;
    }
    ShowMessage(title, detail, kMessageAlert);
  }
  progress.End();
}

void ZcVaultrix::CompleteKeepingTheOriginal(const FileKey& key, const ZcString& target,
                                            ZcVaultrixProgress& progress) {
  // The file's salt, stored when the run began, may have been replaced in
  // the settings file since (typed here, or in another copy): the salt is
  // shown, for nothing else will open the file. A wait for another copy's
  // settings lock answers under the report.
  SaltCheck check;
  bool stored = false;
  {
    const ZkAnsweringLockWaits answering([&progress] { return progress.Answer(); });
    stored = KeyStillStored(key.flags, key.salt, &check);
  }
  progress.End();
  ShowMessage(Message(kEncryptionComplete), target, kMessageOk);
  if (!stored) ShowSaltInDoubt(check, key.salt);
}

void ZcVaultrix::AskAndDeleteTheOriginal(const FileKey& key, const ZcString& original, const ZcString& target,
                                         const ZcxEncryptedFiles& files, ZcVaultrixProgress& progress,
                                         OriginalsFate& fate) {
  // A deletion that would be refused is not asked about. The deletion
  // cannot be undone: only Yes deletes, No is the default, and everything
  // it relies on is looked at again once the user has said so.
  fate.kept = DeletionRefused(original, target, files, fate.about);
  // The encrypted file's salt, stored when the run began, may have been
  // replaced in the settings file since (typed here, or in another copy),
  // or the disk may not keep it (its folder's flush failed): with the
  // original gone, nothing would open that file. Nor is the original
  // deleted where that cannot be looked at (another copy keeps the
  // settings lock).
  fate.saltGone = fate.kept == ERROR_SUCCESS && !KeyStillStored(key.flags, key.salt, &fate.salt);
  if (fate.kept != ERROR_SUCCESS || fate.saltGone) return;
  // What goes with the name: the text, overwritten where this is its only
  // name (and what that cannot reach), or nothing but the name, also where
  // the folder does not tell whether it is (the deletion asks it too).
  ZcID reach = files.source.links > 1 ? kOtherNamesQuestion : kOverwrittenQuestion;
  if (!ZkLinkCountsKeptFor(original.StdCopy())) reach = kUncountedQuestion;
  if (AskYesNo(Message(kDeleteQuestion), original, Message(reach)) != IDYES) return;
  // The original stays open from the checks to its deletion: what is read
  // of it is what is overwritten, each piece looked at with the digests the
  // check took of it.
  ZkFileDeletion deletion;
  ZcxPieceDigests pieces;
  const ZkCheckedText holdsCheckedText = [&pieces](uint64_t offset, const uint8_t* bytes, size_t size) {
    return pieces.Holds(offset, bytes, size);
  };
  fate.kept = CheckBeforeDeleting(original, target, key, files, deletion, pieces, progress, fate.about);
  if (fate.kept == ERROR_SUCCESS) {
    ClaimUnderTheSettingsLock(key, original, target, files, deletion, holdsCheckedText, fate);
  }
  if (fate.kept == ERROR_SUCCESS && !fate.saltGone) {
    fate.kept = DeleteOriginal(original, deletion, holdsCheckedText, fate.overwrite, fate.about);
  }
  fate.deleted = !fate.saltGone && fate.kept == ERROR_SUCCESS;
  if (!deletion.KeptAs().empty()) fate.keptAs = ZcString(deletion.KeptAs().c_str());
  if (!deletion.FoundAs().empty()) fate.foundAs = ZcString(deletion.FoundAs().c_str());
  fate.notKept = deletion.NotKept();
  fate.keptNotFlushed = deletion.KeptUnflushed();
  fate.keptUnread = deletion.KeptUnread();
  fate.folderLost = deletion.FolderLost();
  if (!deletion.LeftAtPrivateName().empty()) fate.leftAt = ZcString(deletion.LeftAtPrivateName().c_str());
  fate.leftBecause = deletion.LeftBecause();
}

void ZcVaultrix::ClaimUnderTheSettingsLock(const FileKey& key, const ZcString& original, const ZcString& target,
                                           const ZcxEncryptedFiles& files, ZkFileDeletion& deletion,
                                           const ZkCheckedText& holdsCheckedText, OriginalsFate& fate) {
  // The settings lock guards the salt stored, from its look to the
  // original's move off its name, the step from which the deletion is done
  // whatever comes: held for those two alone, so that another copy's
  // settings save waits for no read of the files. Where that copy held it
  // meanwhile, the original is looked at whole once more. Without the lock
  // (another copy keeps it, or the wait was cancelled), the original is
  // kept.
  const ZcPrefsFileLock lock;
  if (lock.Outcome() == ZkLockOutcome::kCancelled) {
    fate.kept = ERROR_CANCELLED;
    return;
  }
  if (lock.Refusal() != 0) {
    fate.salt = SaltCheck{SaltDoubt::kSettingsInUse, lock.Holder()};
    fate.saltGone = true;
    return;
  }
  if (lock.Waited() && deletion.StillHolds(holdsCheckedText) != ZkFileResult::kOk) {
    fate.kept = GetLastError();
    return;
  }
  fate.saltGone = !KeyStillStored(key.flags, key.salt, &fate.salt);
  if (!fate.saltGone) fate.kept = ClaimOriginal(original, target, files, deletion, fate.about);
}

void ZcVaultrix::ShowOriginalsFate(const OriginalsFate& fate, const FileKey& key, const ZcString& original,
                                   const ZcString& target, bool cancelled) {
  // The outcome names the file written, or the one deleted; an original
  // that was kept says why after it, so that the alerts line shows that.
  ZcString detail = target;
  // Other names the original had before its deletion kept its text; one
  // another program made while it was overwritten holds what the overwrite
  // left.
  const ZkOverwrite& overwrite = fate.overwrite;
  const bool otherNamesKeepText = overwrite.otherNames && overwrite.passed == 0;
  if (fate.deleted) {
    detail = Message(overwrite.namesUncounted ? kNameAloneDeleted
                     : otherNamesKeepText     ? kOtherNamesKept
                                              : kOriginalDeleted);
    detail.AppendText(": ");
    detail.Append(original);
  }
  ShowMessage(Message(kEncryptionComplete), detail, kMessageOk);
  // A cancel while the files were read again kept the original: the user's
  // own answer, said by the outcome alone. One that was to be kept but
  // has no name now is not said to be kept: its text is in the encrypted
  // file, which is named (with how it changed, where that kept it). One
  // whose folder stopped answering before it was seen back is where the
  // step left it, for the next start that finds the folder: said so, with
  // why, whatever the deletion's own reason was (what it could not read
  // there is no change of anyone's).
  if (fate.folderLost != ERROR_SUCCESS) {
    ShowMessage(Message(kFolderLost), FileFailureDetail(fate.folderLost, original), kMessageAlert);
  } else if (fate.notKept != ERROR_SUCCESS) {
    ShowMessage(FileFailureTitle(Message(kNotWrittenBack), fate.notKept, ZcFileAction::kMaking),
                fate.about == target ? FileFailureDetail(fate.kept, target) : target, kMessageAlert);
  } else if (fate.kept != ERROR_SUCCESS && !cancelled) {
    ShowDeletionRefused(fate.kept, fate.about, fate.about == target, overwrite.passed);
  }
  if (!fate.keptAs.IsEmpty()) ShowMessage(Message(kKeptBeside), fate.keptAs, kMessageAlert);
  // Put back at its name by a move its folder would not let be read back:
  // where it is, as far as can be seen.
  if (fate.keptUnread != ERROR_SUCCESS) {
    ShowMessage(Message(kKeptUnread), fate.keptAs.IsEmpty() ? original : fate.keptAs, kMessageAlert);
  }
  if (fate.keptNotFlushed != ERROR_SUCCESS) {
    ShowMessage(Message(kKeptNotFlushed),
                FileFailureDetail(fate.keptNotFlushed, fate.keptAs.IsEmpty() ? original : fate.keptAs),
                kMessageAlert);
  }
  if (!fate.foundAs.IsEmpty()) ShowMessage(Message(kFoundAtPrivateName), fate.foundAs, kMessageAlert);
  if (!fate.leftAt.IsEmpty()) {
    ShowMessage(Message(kLeftAtPrivateName), FileFailureDetail(fate.leftBecause, fate.leftAt), kMessageAlert);
  }
  if (fate.deleted && overwrite.left > 0) ShowNotAllOverwritten(original, overwrite);
  if (fate.deleted && overwrite.otherNames && !otherNamesKeepText) {
    ShowMessage(Message(kNameLeft), original, kMessageAlert);
  }
  if (fate.saltGone && fate.salt.doubt == SaltDoubt::kSettingsInUse) {
    // A cancel while the deletion waited for the lock is the user's own
    // answer, said by the outcome alone.
    if (!cancelled) ShowSettingsInUse(fate.salt.holder, "The original file was kept: ", original);
  } else if (fate.saltGone) {
    const bool flushFailed = fate.salt.doubt == SaltDoubt::kNotFlushed;
    ShowMessage(Message(flushFailed ? kSaltNotFlushedDeleting : kSaltChangedDeleting), key.salt, kMessageAlert);
  }
}

void ZcVaultrix::ShowSaltInDoubt(const SaltCheck& check, const ZcString& salt) {
  if (check.doubt == SaltDoubt::kSettingsInUse) {
    ZcString detail("The file was encrypted, but whether the settings still hold its salt could not be looked at. Keep "
                    "a copy of it: ");
    detail.Append(salt);
    ShowSettingsInUse(check.holder, "", detail);
    return;
  }
  const bool flushFailed = check.doubt == SaltDoubt::kNotFlushed;
  ShowMessage(Message(flushFailed ? kSaltNotFlushedEncrypting : kSaltChangedEncrypting), salt, kMessageAlert);
}

uint32_t ZcVaultrix::DeletionRefused(const ZcString& original, const ZcString& target, const ZcxEncryptedFiles& files,
                                     ZcString& about) {
  // The only copy of the text, once the original goes: still at its name,
  // as it was written.
  about = target;
  if (!ZkNamesUnchanged(target.StdCopy(), files.output)) return GetLastError();
  // The original, still the file read, and a deletion this process can
  // make whole (its folder writable, on a writable file system).
  about = original;
  if (!ZkFileDeletion::Possible(original.StdCopy(), files.source)) return GetLastError();
  return ERROR_SUCCESS;
}

uint32_t ZcVaultrix::CheckBeforeDeleting(const ZcString& original, const ZcString& target, const FileKey& key,
                                         const ZcxEncryptedFiles& files, ZkFileDeletion& deletion,
                                         ZcxPieceDigests& pieces, ZcVaultrixProgress& progress, ZcString& about) {
  // The encrypted file's name must be on the disk before the original goes:
  // a power cut between the two then leaves at least one of them.
  about = original;
  if (!ZkSyncFolderOf(target.StdCopy())) return GetLastError();
  const uint32_t refused = DeletionRefused(original, target, files, about);
  if (refused != ERROR_SUCCESS) return refused;
  if (deletion.Open(original.StdCopy(), files.source) != ZkFileResult::kOk) return GetLastError();
  return ContentDiffers(original, target, key, files, deletion.Reader(), pieces, progress, about);
}

uint32_t ZcVaultrix::ClaimOriginal(const ZcString& original, const ZcString& target, const ZcxEncryptedFiles& files,
                                   ZkFileDeletion& deletion, ZcString& about) {
  // The encrypted file looked at just before the original leaves its name,
  // and again once it has; the deletion looks at the original itself (the
  // file at its name, unchanged and still deletable).
  about = target;
  if (!ZkNamesUnchanged(target.StdCopy(), files.output)) return GetLastError();
  about = original;
  if (deletion.Claim() != ZkFileResult::kOk) return GetLastError();
  if (ZkNamesUnchanged(target.StdCopy(), files.output)) return ERROR_SUCCESS;
  about = target;
  static_cast<void>(deletion.Keep(GetLastError()));
  return GetLastError();
}

uint32_t ZcVaultrix::DeleteOriginal(const ZcString& original, ZkFileDeletion& deletion,
                                    const ZkCheckedText& holdsCheckedText, ZkOverwrite& overwrite, ZcString& about) {
  about = original;
  if (deletion.Delete(holdsCheckedText, overwrite) == ZkFileResult::kOk) return ERROR_SUCCESS;
  // Kept beside its own name, taken meanwhile: the alert names where it is.
  const uint32_t why = GetLastError();
  if (!deletion.KeptAs().empty()) about = ZcString(deletion.KeptAs().c_str());
  return why;
}

uint32_t ZcVaultrix::ContentDiffers(const ZcString& original, const ZcString& target, const FileKey& key,
                                    const ZcxEncryptedFiles& files, ZkFileReader& originalBytes,
                                    ZcxPieceDigests& pieces, ZcVaultrixProgress& progress, ZcString& about) {
  about = original;
  if (progress.Step(6)) return ERROR_FILE_CHANGED;
  // Once the original is gone, the encrypted file is the only copy of its
  // text: it must decrypt whole under its key, as it is on the disk now,
  // into the original's text as it is now, where the file system's times
  // would not tell a change (FAT through FUSE). The report follows the
  // encrypted file; the original is read beside it.
  const uint64_t cipherBytes = files.output.size > ZcxTrailer::kSize ? files.output.size - ZcxTrailer::kSize : 0;
  const ZcxChunkReport report = [&progress, cipherBytes](const ZcxProgressPoint& point) {
    return point.phase == ZcxPhase::kChunk ? progress.Chunk(point.done, cipherBytes) : progress.Cancelled();
  };
  progress.BeginBytes();
  ZcxCheckedFile failed = ZcxCheckedFile::kEncrypted;
  const ZcxStatus status = ZcxCheckAgainstOriginal(target, files.output, key.password, key.salt, key.flags,
                                                   originalBytes, files.source.size, failed, pieces, report);
  const uint32_t cause = GetLastError();
  progress.EndBytes();
  if (status == ZcxStatus::kDone) return ERROR_SUCCESS;
  about = failed == ZcxCheckedFile::kEncrypted ? target : original;
  if (status == ZcxStatus::kReadError) return cause;
  return status == ZcxStatus::kNoMemory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_FILE_CHANGED;
}

void ZcVaultrix::ShowDeletionRefused(uint32_t error, const ZcString& file, bool encryptedFile, uint64_t passed) {
  if (encryptedFile) {
    // A name that no longer holds the file written (changed, removed,
    // another kind of file put there) says the file changed, and how in the
    // detail; any other reason (a disk's error, a folder that stopped
    // answering) is no change, and is the title's.
    const bool changed = error == ERROR_FILE_CHANGED || error == ERROR_FILE_INVALID ||
                         error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                         error == ERROR_BAD_FILE_TYPE;
    if (!changed) {
      ShowFileFailure(Message(kEncryptedFileUnchecked), error, ZcFileAction::kUsing, file);
    } else {
      ShowMessage(Message(kEncryptedFileChanged), error == ERROR_FILE_CHANGED ? file : FileFailureDetail(error, file),
                  kMessageAlert);
    }
    return;
  }
  ZcString failure = Message(kDeleteError);
  // The message is the start of a line that the reason ends ("Error
  // deleting file: "): as a title it ends before its colon.
  while (!failure.IsEmpty() && (failure.LastChar() == ' ' || failure.LastChar() == ':')) {
    failure.Truncate(failure.Length() - 1);
  }
  if (passed == 0) {
    ShowFileFailure(failure, error, ZcFileAction::kUsing, file);
    return;
  }
  // Kept once its overwrite had begun: its start is zeros now, and its text
  // there only in the encrypted file. A change by another program says so.
  // Either title says why: the detail does not again.
  const ZcString title = error == ERROR_FILE_CHANGED ? Message(kChangedWhileDeleted)
                                                     : FileFailureTitle(failure, error, ZcFileAction::kUsing);
  ZcString detail((std::to_string(passed) + " ").c_str());
  detail.Append(Message(kOverwrittenFromStart));
  detail.AppendText(". ");
  detail.Append(FileFailureTitledDetail(error, file));
  ShowMessage(title, detail, kMessageAlert);
}

void ZcVaultrix::ShowNotAllOverwritten(const ZcString& original, const ZkOverwrite& overwrite) {
  ZcString detail((std::to_string(overwrite.left) + " ").c_str());
  detail.Append(Message(kLeftInFreeBlocks));
  detail.AppendText(". ");
  detail.Append(FileFailureTitledDetail(overwrite.cause, original));
  ShowMessage(FileFailureTitle(Message(kNotAllOverwritten), overwrite.cause, ZcFileAction::kUsing), detail,
              kMessageAlert);
}
