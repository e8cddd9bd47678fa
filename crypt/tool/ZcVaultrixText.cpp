// "Save encrypted text" and "Edit encrypted text file" of ZcVaultrix: the
// editor's text encrypted into the encrypted file, and back into the editor.
// The text is a secret: every copy made here is cleared before it is dropped.

#include <algorithm>

#include "app/ZcNotices.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcShellLinks.h"
#include "crypt/ZcxFiles.h"
#include "crypt/ZcxFormat.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixMessages.h"
#include "crypt/tool/ZcVaultrixProgress.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "platform/gdi/TabStops.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/StandardError.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "platform/win32/WinErrors.h"

namespace {

using namespace vaultrix_message;

constexpr ZcID kBannerRefused = ZcFourCC("Ms18");
constexpr ZcID kReplaceQuestion = ZcFourCC("VxRp");
constexpr ZcID kReplacePlainQuestion = ZcFourCC("VxRn");
constexpr ZcID kChangedQuestion = ZcFourCC("VxCh");
// The question after each of the three and the file's name, on a line of
// its own.
constexpr ZcID kReplaceIt = ZcFourCC("VxRq");
constexpr ZcID kCannotShow = ZcFourCC("VxBy");
// A character the form of the text's file (Windows-1252) cannot hold.
constexpr ZcID kCannotWriteForm = ZcFourCC("VxW1");
constexpr ZcID kKeyKept = ZcFourCC("VxKk");
constexpr ZcID kLinksNotKept = ZcFourCC("VxHl");
constexpr ZcID kSaltChangedSaving = ZcFourCC("VxSs");
constexpr ZcID kSaltNotFlushedSaving = ZcFourCC("VxSh");
constexpr ZcID kGroupNotKept = ZcFourCC("VxGk");
constexpr ZcID kAccessListNotKept = ZcFourCC("VxAk");
constexpr ZcID kAttributesNotKept = ZcFourCC("VxXk");
constexpr ZcID kNoDumpNotKept = ZcFourCC("VxDk");
// Another program kept the note's lock.
constexpr ZcID kSaveLockKept = ZcFourCC("VxLh");
// Saved, where the disk did not confirm the note's new name.
constexpr ZcID kSaveUnconfirmed = ZcFourCC("VxNc");
// No to a question about the file a save would replace.
constexpr ZcID kTextNotSaved = ZcFourCC("VxTn");

// The report of a save: six steps, of which 2 to 5 are reported.
constexpr int32_t kTextStepCount = 6;
constexpr int32_t kTextStartValue = 100;

void ShowTextAlert(ZcID message) { ShowMessage(LookupMessageText(message, ZcString()), ZcString(), kMessageAlert); }

// Whether the user lets the save replace the file at `target`, asked with
// `question`; a No says what became of the text.
bool ReplaceAllowed(ZcID question, const ZcString& target) {
  if (AskYesNo(LookupMessageText(question, ZcString()), target, LookupMessageText(kReplaceIt, ZcString())) == IDYES)
    return true;
  ShowMessage(LookupMessageText(kTextNotSaved, ZcString()), target, kMessageInfo);
  return false;
}

// The detail of the alert of a lock another program kept: who, where the
// kernel says, what became of the text, and the file.
ZcString LockKeptDetail(const std::string& holder, const ZcString& target) {
  ZcString detail = LockHolderSentence(holder);
  detail.AppendText("Nothing was saved: the text stays in the editor, to be saved once that program is done: ");
  detail.Append(target);
  return detail;
}

}  // namespace

ZcPtr<ZcEventData> ZcVaultrix::TextCommand(ZcID code, ZcPtr<ZcEventData>& /*payload*/, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  if (code == ZcFourCC("UTes")) {
    static_cast<void>(SaveEncryptedText());
    return ZcPtr<ZcEventData>();
  }
  // The file's text replaces the editor's: unsaved edits are asked about
  // first, as at the end of the program.
  if (!CheckUnsavedText()) static_cast<void>(EditEncryptedText());
  return ZcPtr<ZcEventData>();
}

bool ZcVaultrix::IsTextsOwnFile(const ZcString& path) const {
  if (m_TextFile.IsEmpty()) return false;
  // The file itself, however its name is spelt now; or, where another file
  // took its place since (saved by another program), the same name in the
  // same folder.
  return ZkSameFile(ZkIdentityAt(path.StdCopy(), true), m_TextFileIdentity) || ZkPlaceOf(path.StdCopy()) == m_TextFilePlace;
}

bool ZcVaultrix::SaveEncryptedText() {
  // The boxes' key is guarded first where the name of another file is in
  // hand (or none, and the dialog will ask for one).
  FileKey key;
  RefreshPath(ZcFourCC("FilB"));
  if (!IsTextsOwnFile(m_EncryptedPath) && RefuseBoxesKey(key)) return true;
  // The editor is asked once: this copy is what is saved, whatever the
  // editor does during the report's pumps.
  // Plaintext: cleared on every way out.
  ZkCleared<ZcString> text;
  ZcTextFileForm form = ZcTextFileForm::kUtf8;
  ZcByteBuffer formed;
  if (RefuseTextToSave(text.Get(), form, formed)) return true;
  if (ChooseEncryptedFile(FileUse::kSaving)) return true;
  const ZcString target(m_EncryptedPath);
  return SaveTextInto(target, IsTextsOwnFile(target), text.Get(), form, formed, key);
}

bool ZcVaultrix::SaveTextToItsOwnFile() {
  const bool ownFile = !m_TextFile.IsEmpty();
  // A text of no file takes the boxes' key, guarded before the chooser asks
  // for its file's name.
  FileKey key;
  if (!ownFile && RefuseBoxesKey(key)) return true;
  // Plaintext: cleared on every way out.
  ZkCleared<ZcString> text;
  ZcTextFileForm form = ZcTextFileForm::kUtf8;
  ZcByteBuffer formed;
  if (RefuseTextToSave(text.Get(), form, formed)) return true;
  // A text of no file goes only to the file the user names now, never to
  // the one a box names (the picture just viewed, the file about to be
  // opened): the save chooser asks for its name.
  ZcString target(m_TextFile);
  if (!ownFile && ChooseNewTextFile(target)) return true;
  return SaveTextInto(target, ownFile, text.Get(), form, formed, key);
}

bool ZcVaultrix::SaveTextInto(const ZcString& target, bool ownFile, const ZcString& text, ZcTextFileForm form,
                              const ZcByteBuffer& formed, FileKey& boxes) {
  TextKey key;
  if (ChooseSaveKey(ownFile, boxes, key)) return true;
  // The save replaces only what is at the name now, unchanged until the
  // rename. The text's own file, as it was read or last written, is saved
  // over without a word; another file of that name, or the text's own
  // changed since (saved by another copy, another program), only when the
  // user says so.
  // The question says what another file is: an encrypted file, or one
  // that does not look like one (a plain text, say), judged by its bytes.
  ZkFileIdentity present = ZkIdentityAt(target.StdCopy(), true);
  // A folder is never replaced: its name is refused at once, not asked about.
  ZkEntryStatus entry;
  const bool folder = present.known && ZkGetEntryCalls().Status(target.StdCopy(), true, entry) &&
                      entry.kind == ZkEntryKind::kFolder;
  if (folder) {
    ShowWriteFailure(target, ERROR_DIRECTORY);
    return true;
  }
  if (present.known && (!ownFile || present != m_TextFileIdentity)) {
    const ZcID question = ownFile                      ? kChangedQuestion
                          : ZcxEndsInTrailer(target) ? kReplaceQuestion
                                                     : kReplacePlainQuestion;
    if (!ReplaceAllowed(question, target)) return true;
  }
  // The text's bytes are the file's where no form made a block of its own.
  const bool asItIs = formed.IsEmpty();
  const auto* bytes = asItIs ? reinterpret_cast<const uint8_t*>(text.Std().data()) : formed.Data();
  const size_t size = asItIs ? text.Std().size() : formed.Size();
  ZkFileIdentity written;
  TextWrite end;
  while ((end = WriteSavedText(bytes, size, target, key, ownFile, present, written)) == TextWrite::kChanged) {
    // Saved by another copy between the look above and this save's rename,
    // which waited for it or found it there: asked as a change seen before
    // the save.
    present = ZkIdentityAt(target.StdCopy(), true);
    if (!ReplaceAllowed(kChangedQuestion, target)) return true;
  }
  if (end == TextWrite::kNotSaved) return true;
  // The new file is at its name and the old one gone (where the disk did
  // not confirm it too): saved, and the file the next save expects.
  ReportSaved(end, target, key, ownFile, present, written);
  m_TextChanged = false;
  TakeTextFile(target, written, form, key);
  return false;
}

void ZcVaultrix::TakeTextFile(const ZcString& path, const ZkFileIdentity& identity, ZcTextFileForm form,
                              const TextKey& key) {
  m_TextFile = path;
  m_TextFileIdentity = identity;
  m_TextFilePlace = ZkPlaceOf(path.StdCopy());
  m_TextForm = form;
  // Without memory for a copy the text keeps no key: its next save takes
  // the boxes', as for a text of another file.
  static_cast<void>(m_TextKey.Take(key));
}

bool ZcVaultrix::RefuseTextToSave(ZcString& text, ZcTextFileForm& form, ZcByteBuffer& formed) {
  if (!QueryEditorText(text)) {
    ShowTextAlert(kNoEditedText);
    return true;
  }
  // An empty editor is no text to keep: saved, it would replace a file
  // with nothing.
  if (text.IsEmpty()) {
    ShowTextAlert(kFileEmpty);
    return true;
  }
  if (ShowsTheBannerUntouched()) {
    ShowTextAlert(kBannerRefused);
    return true;
  }
  // The text in the form of its file (a text of no file in UTF-8, the
  // desktop's): as it is, or in a block of its own.
  form = m_TextFile.IsEmpty() ? ZcTextFileForm::kUtf8 : m_TextForm;
  const ZcTextFormWrite result = ZcWriteTextFile(text, form, formed);
  if (result == ZcTextFormWrite::kAsItIs) return false;
  if (result == ZcTextFormWrite::kNotInForm) {
    ShowMessage(Message(kCannotWriteForm), m_TextFile, kMessageAlert);
    return true;
  }
  if (result != ZcTextFormWrite::kDone) {
    ShowTextAlert(kNoMemory);
    return true;
  }
  return false;
}

bool ZcVaultrix::ChooseSaveKey(bool ownFile, FileKey& boxes, TextKey& key) {
  // Over the text's own file, the key it was read or last written with: the
  // file opens as it did, whatever the boxes hold now. Any other file takes
  // the boxes' key, guarded now if it was not before the dialog.
  const bool kept = ownFile && m_TextKey.known;
  if (!kept && !boxes.known && RefuseBoxesKey(boxes)) return true;
  if (kept ? key.Take(m_TextKey) : key.Take(boxes)) return false;
  ShowTextAlert(kNoMemory);
  return true;
}

ZcVaultrix::TextWrite ZcVaultrix::WriteSavedText(const uint8_t* bytes, size_t size, const ZcString& target,
                                                 const TextKey& key, bool ownFile, const ZkFileIdentity& present,
                                                 ZkFileIdentity& written) {
  ZcVaultrixProgress progress(Message(kEncryptionTitle), Message(kBytesEncrypted), kTextStepCount, kTextStartValue,
                              !m_Quitting);
  const auto cancelled = [&progress] {
    progress.End();
    ShowTextAlert(kCancelled);
    return TextWrite::kNotSaved;
  };
  if (progress.Step(2)) return cancelled();
  ZcByteBuffer file;
  // The bar shows the text's bytes as they are encrypted.
  progress.BeginBytes();
  const ZcxStatus encrypted = ZcxEncryptBufferUnder(bytes, size, key.key, key.flags, file,
                                                    [&progress](uint64_t done, uint64_t total) {
                                                      return progress.Chunk(done, total);
                                                    });
  progress.EndBytes();
  if (encrypted == ZcxStatus::kCancelled) return cancelled();
  if (encrypted != ZcxStatus::kDone) {
    ShowTextAlert(kNoMemory);
    progress.End();
    return TextWrite::kNotSaved;
  }
  if (progress.Step(3) || progress.Step(4)) return cancelled();
  // The boxes' salt, stored when the save began, may have been replaced in
  // the settings file since (typed here, or in another copy): a file under
  // a salt stored nowhere does not replace the old one.
  // The old encrypted file is replaced only by a complete, flushed new one:
  // a failed save leaves it whole. The settings file's lock is held from the
  // salt's check to the write: another copy's settings save waits for it.
  // Another copy stopped in the middle of its save (Ctrl+Z) keeps that lock
  // and the note's: each wait lasts a few seconds at most, the window
  // answering and hearing Cancel, and the save never goes on without.
  const bool keptKey = ownFile && m_TextKey.known;
  bool saltGone = false;
  SaltCheck salt;
  ZkFileResult result = ZkFileResult::kOk;
  DWORD cause = ERROR_SUCCESS;
  std::string holder;
  bool settingsKept = false;  // the settings' lock, not the note's, was kept
  {
    const ZkAnsweringLockWaits answering([&progress] { return progress.Answer(); });
    const ZcPrefsFileLock lock;
    cause = ZkLockRefusal(lock.Outcome());
    holder = lock.Holder();
    settingsKept = cause == ERROR_LOCK_VIOLATION;
    saltGone = cause == ERROR_SUCCESS && !keptKey && !KeyStillStored(key.flags, key.salt, &salt);
    if (cause == ERROR_SUCCESS && !saltGone) {
      result =
          ZkWriteFileOver(target.StdCopy(), file.Data(), file.Size(), present, &written);
      // The last error tells only of a failure: a good write leaves an
      // earlier one's.
      cause = result == ZkFileResult::kOk ? ERROR_SUCCESS : GetLastError();
      holder = ZkLastLockHolder();
    }
  }
  if (cause == ERROR_CANCELLED) return cancelled();
  if (settingsKept) {
    progress.End();
    ShowSettingsInUse(holder, "Nothing was saved: the text stays in the editor, to be saved once that copy is done: ",
                      target);
    return TextWrite::kNotSaved;
  }
  if (cause == ERROR_LOCK_VIOLATION) {
    progress.End();
    ShowMessage(Message(kSaveLockKept), LockKeptDetail(holder, target), kMessageAlert);
    return TextWrite::kNotSaved;
  }
  if (saltGone) {
    progress.End();
    const bool flushFailed = salt.doubt == SaltDoubt::kNotFlushed;
    ShowMessage(Message(flushFailed ? kSaltNotFlushedSaving : kSaltChangedSaving), key.salt, kMessageAlert);
    return TextWrite::kNotSaved;
  }
  if (result != ZkFileResult::kOk && ownFile && cause == ERROR_FILE_CHANGED) {
    progress.End();
    return TextWrite::kChanged;
  }
  const bool unconfirmed = result != ZkFileResult::kOk && cause == ERROR_NAMED_NOT_FLUSHED && written.known;
  if (result != ZkFileResult::kOk && !unconfirmed) {
    ShowWriteFailure(target, cause);
    progress.End();
    return TextWrite::kNotSaved;
  }
  // The file is complete and in place: a cancel heard now cannot undo it,
  // so the save completes and the text counts as saved.
  static_cast<void>(progress.Step(5));
  progress.End();
  return unconfirmed ? TextWrite::kUnconfirmed : TextWrite::kSaved;
}

void ZcVaultrix::ReportSaved(TextWrite end, const ZcString& target, const TextKey& key, bool ownFile,
                             const ZkFileIdentity& present, const ZkFileIdentity& written) {
  if (end == TextWrite::kUnconfirmed) {
    // Saved, but not "file saved": what the disk may do is said.
    ZcString detail("After a power cut the file may hold its old text again: ");
    detail.Append(target);
    ShowMessage(Message(kSaveUnconfirmed), detail, kMessageAlert);
  } else {
    ShowMessage(Message(kEncryptionComplete), target, kMessageOk);
  }
  // The file is replaced, never written in place (a failed save would leave
  // half a file): names of the old one elsewhere still name the old one, a
  // group the user is not in cannot be given to the new one, and an access
  // list, or extended attributes, the user may not read cannot be copied
  // to it (nor a flag its file system refuses).
  if (present.links > 1) ShowMessage(Message(kLinksNotKept), target, kMessageAlert);
  if (present.known && written.known && written.group != present.group) {
    ShowMessage(Message(kGroupNotKept), target, kMessageAlert);
  }
  if (present.known && written.known && present.accessList && !written.accessList) {
    ShowMessage(Message(kAccessListNotKept), target, kMessageAlert);
  }
  if (present.known && written.known && present.userAttributes != written.userAttributes) {
    ShowMessage(Message(kAttributesNotKept), target, kMessageAlert);
  }
  if (present.known && written.known && present.noDump && !written.noDump) {
    ShowMessage(Message(kNoDumpNotKept), target, kMessageAlert);
  }
  if (!ownFile || !m_TextKey.known) return;
  const ZcString changed = KeyChangesSince(key);
  if (!changed.IsEmpty()) ShowMessage(Message(kKeyKept), changed, kMessageInfo);
  // A salt typed meanwhile replaces the kept key's in the settings (or
  // another copy stored another): nothing else would open the file, so the
  // salt is shown, as "Encrypt file" shows it. A wait for another copy's
  // settings lock answers under a report of its own.
  if (!key.flags.useSalt) return;
  SaltCheck check{SaltDoubt::kChanged, std::string()};
  bool stored = ZcxSameSalt(m_SaltText, key.salt);
  if (stored) {
    const ZcVaultrixWaitReport waiting(Message(kWaitingForSettings));
    stored = KeyStillStored(key.flags, key.salt, &check);
  }
  if (!stored) ShowSaltInDoubt(check, key.salt);
}

bool ZcVaultrix::EditEncryptedText() {
  // The password the file was read with goes with this scope: the text
  // keeps the key made of it (TakeTextFile).
  FileKey key;
  if (DecryptToMemory(key)) return true;
  TextKey kept;
  if (!kept.Take(key)) {
    m_ByteBuffer.Free();
    ShowTextAlert(kNoMemory);
    return true;
  }
  key.Clear();
  const ZcString source(m_EncryptedPath);
  // Plaintext: cleared on every way out.
  ZkCleared<ZcString> text;
  ZcTextFileForm form = ZcTextFileForm::kUtf8;
  const bool held = ZcReadTextFile(m_ByteBuffer.Data(), m_ByteBuffer.Size(), text.Get(), form);
  m_ByteBuffer.Free();
  if (!held) {
    ShowMessage(Message(kCannotShow), source, kMessageAlert);
    return true;
  }
  if (ZcEventQue* table = ZcEventQue::Get()) {
    // Without a sender, so this component's own case marks the text changed;
    // that is undone below, once the editor holds the file's text.
    table->Send(kEditorText, nullptr, ZcSecretTextReply(text.Get()));
  }
  ShowMessage(Message(kDecryptionComplete), source, kMessageOk);
  HandTheEditorTheKeyboard();
  m_TextChanged = false;
  m_ShowsDecryptedText = true;
  TakeTextFile(source, m_DecryptedFrom, form, kept);
  return false;
}

void ZcVaultrix::DropUnsavedText() {
  SetQuitting(true);
  if (!m_TextChanged) return;
  m_TextChanged = false;
  ZkTellStandardError("the editor's unsaved text was dropped: the program was asked to end");
}

bool ZcVaultrix::PrintText() {
  // The editor's text, maybe decrypted: cleared on every way out.
  ZkCleared<ZcString> held;
  ZcString& text = held.Get();
  if (!QueryEditorText(text)) {
    ShowMessage(Message(vaultrix_message::kNoEditedText), ZcString(), kMessageAlert);
    return true;
  }
  if (text.IsEmpty()) {
    ShowMessage(Message(vaultrix_message::kTextBlank), ZcString(), kMessageAlert);
    return true;
  }
  // Titled by the text's own file, whatever file the box names by now; a
  // text of no file by none (the print names it by the program).
  ZcString title;
  PathFileName(title, m_TextFile, false);
  // A printer that writes a file proposes one beside the text's own file,
  // named as its plaintext with ".pdf" appended ("notes.txt.pdf" beside
  // "notes.txt.zcx"): a place the user chose, where the printer's own
  // default is the folder the program was started in.
  ZcString proposed;
  if (!m_TextFile.IsEmpty() && !OriginalPathFor(m_TextFile, proposed)) proposed = m_TextFile;
  if (!proposed.IsEmpty()) proposed.AppendText(".pdf");
  // Tabs print where the editor shows them.
  ZcString printedTo;
  const bool notPrinted = GetTextPrintLink().PrintText(text, title, true, true, kZgTabStopColumns, proposed, printedTo);
  // A cancel shows nothing; a failure has shown its own alert. A print to a
  // file says which.
  if (!notPrinted) ShowMessage(Message(vaultrix_message::kTextPrinted), printedTo, kMessageOk);
  return false;
}

ZcPtr<ZcEventData> ZcVaultrix::PrintTextCommand(ZcID /*code*/, ZcPtr<ZcEventData>& /*payload*/, bool /*query*/) {
  PrintText();
  return ZcPtr<ZcEventData>();
}
