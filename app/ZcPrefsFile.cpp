#include "app/ZcPrefsFile.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ZcDefaultPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcProfilePaths.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcShellServices.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/DatabaseLooks.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Folders.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/SettingsFolder.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/win32/Kernel32.h"

namespace {

constexpr ZcID kFolderFailureMessage = ZcFourCC("PFfo");
// Names tried for a file moved aside: "<name>.unreadable", then
// "<name>.2.unreadable" and on, so older ones are never replaced.
constexpr int32_t kAsideNameCount = 100;

// The settings folder as the first look found it; `found` stays set when
// there is none, so that it is told once, and `reason` then says why, as
// each save says it.
struct PrefsFolderLook {
  bool found = false;
  ZcString folder;
  ZcString reason;
  // The reason, where only the user database's answers were missing, not
  // said yet: held until the window shows (HoldSettingsFolderNotice).
  bool held = false;
};

// Whether a start that has no window yet holds what the looks at the
// settings folder say where only the database's answers are missing.
bool& HoldingNotices() {
  static bool holding = false;
  return holding;
}

PrefsFolderLook& CachedPrefsFolder() {
  static PrefsFolderLook look;
  return look;
}

bool& Loading() {
  static bool loading = false;
  return loading;
}

// The innermost ZcPrefsFileLock of this process that took (or asks for)
// the folder's lock of its own: one made while it holds that lock goes
// through it, for a second descriptor of the same process would wait for
// it in vain.
ZcPrefsFileLock*& InnermostPrefsLock() {
  static ZcPrefsFileLock* innermost = nullptr;
  return innermost;
}

// Why a settings folder another user could change is not used, and what
// the run does without it: `folder` and the reason OwnFolder.h gives
// (`notSaid`: for as long as the user database has not said).
ZcString NotOwnReason(const ZcString& folder, const std::string& why, bool notSaid) {
  ZcString reason(folder);
  reason.AppendText(": ");
  reason.AppendText(why.c_str());
  reason.AppendText(notSaid ? ". Nothing is kept there until it does: " : ". Nothing is kept there: ");
  reason.AppendText("the settings are not saved, and no salt is made.");
  return reason;
}

// What `use` found taken into `look`, and told where the folder is not
// used, unless the look told the same last. What may not hold once the
// user database has answered is held, while a start has no window yet
// (HoldingNotices), rather than shown in a box of its own over nothing.
void TakeFolderUse(PrefsFolderLook& look, const ZkSettingsFolderUse& use) {
  const ZcString said = look.held ? ZcString() : look.reason;
  const ZcString settings(use.folder.c_str());
  look.found = true;
  look.folder = ZcString();
  look.held = false;
  const auto told = [&look, &use, &said] {
    if (look.reason == said) return false;
    look.held = use.notSaid && HoldingNotices();
    return !look.held;
  };
  if (!use.found) {
    look.reason = ZcString(use.why.c_str());
    if (told()) ShowMessage(ZcString("Could not find a folder for the settings"), look.reason, kMessageAlert);
    return;
  }
  if (use.made == ZkOwnFolder::kNotMade) {
    const ZcString failure = LookupMessageText(kFolderFailureMessage, ZcString("Could not create preferences folder"));
    // Said once in the alert's title, kept whole for what asks later why
    // there is no folder.
    look.reason = FileFailureDetail(use.error, settings);
    if (look.reason != said) ShowFileFailure(failure, use.error, ZcFileAction::kMaking, settings);
    return;
  }
  if (use.made != ZkOwnFolder::kOwn) {
    look.reason = NotOwnReason(settings, use.why, use.made == ZkOwnFolder::kNotSaid);
    if (told()) {
      ShowMessage(ZcString("The settings folder is not used: another user could change it."), look.reason,
                  kMessageAlert);
    }
    return;
  }
  look.reason = ZcString();
  look.folder = settings;
}

// The settings folder, found and made once per process; empty when the
// user has none, when it could not be made, and when it is not the user's
// own alone (OwnFolder.h): nothing is written there then, and no write of
// plaintext makes a private name (SettingsFolder.h). That is told once;
// loading then finds no file and the run starts with an empty store. Where
// the user database did not say in time what the folder needs (a slow
// network directory), each use looks again, and the folder is used from
// the first that hears it (the settings read at the start stay as they
// were: a save writes only what this copy changed; the file's shared ones,
// the salt, come at their next use as a start's reading, no other copy's
// change: ZcPrefs::TakeSharedFromFile).
const ZcString& PrefsFolder() {
  PrefsFolderLook& look = CachedPrefsFolder();
  if (look.found) {
    ZkSettingsFolderUse use;
    if (look.folder.IsEmpty() && ZkUseSettingsFolderAgain(use)) TakeFolderUse(look, use);
    return look.folder;
  }
  TakeFolderUse(look, ZkUseSettingsFolder());
  return look.folder;
}

}  // namespace

namespace {

// Until when the window looks again at a folder whose notice is held
// (WatchHeldSettingsFolderNotice); none while it does not.
std::optional<ZkDeadline>& HeldNoticeWatchEnd() {
  static std::optional<ZkDeadline> end;
  return end;
}

}  // namespace

void HoldSettingsFolderNotice() {
  HoldingNotices() = true;
  HeldNoticeWatchEnd().reset();
}

void SayHeldSettingsFolderNotice() {
  HoldingNotices() = false;
  HeldNoticeWatchEnd().reset();
  PrefsFolderLook& look = CachedPrefsFolder();
  ZkSettingsFolderUse use;
  if (look.held && look.folder.IsEmpty() && ZkUseSettingsFolderAgain(use)) TakeFolderUse(look, use);
}

namespace {

uint32_t& StartWait() {
  static uint32_t waitMs = kStartDatabaseWaitMs;
  return waitMs;
}

}  // namespace

uint32_t StartDatabaseWaitMs() { return StartWait(); }

uint32_t SetStartDatabaseWaitMs(uint32_t waitMs) { return std::exchange(StartWait(), waitMs); }

bool WatchHeldSettingsFolderNotice() {
  const PrefsFolderLook& look = CachedPrefsFolder();
  if (!look.held || !look.folder.IsEmpty()) {
    SayHeldSettingsFolderNotice();
    return false;
  }
  HeldNoticeWatchEnd().emplace(ZkDatabaseLookupMs());
  return true;
}

bool SettingsFolderNoticeWatched() { return HeldNoticeWatchEnd().has_value(); }

bool LookAgainAtHeldSettingsFolder() {
  PrefsFolderLook& look = CachedPrefsFolder();
  if (!HeldNoticeWatchEnd() || !look.held || !look.folder.IsEmpty()) {
    // Used or said meanwhile, by a use of the folder between two looks.
    SayHeldSettingsFolderNotice();
    return true;
  }
  // Past the database's limit the folder is judged, and said, as it stands.
  if (HeldNoticeWatchEnd()->Passed()) HoldingNotices() = false;
  ZkSettingsFolderUse use;
  bool looked = false;
  {
    // The window goes on meanwhile: a question asked again is not waited for.
    const ZkDatabaseWaitCap noWait(0);
    looked = ZkUseSettingsFolderAgain(use);
  }
  if (looked) TakeFolderUse(look, use);
  if (looked && look.held) return false;
  HoldingNotices() = false;
  HeldNoticeWatchEnd().reset();
  return true;
}

namespace {

// Why there is no settings folder to save into, as the first look said.
const ZcString& NoSettingsFolderReason() {
  static_cast<void>(PrefsFolder());
  return CachedPrefsFolder().reason;
}

// Files of an older version bear another name: the first start of this one
// takes the older file over, unless a file of the new name exists.
void AdoptLegacyFile(const ZcString& folder, const ZcString& path) {
  if (FileExists(path)) return;
  ZcString legacy = folder;
  legacy.AppendChar(kPathSeparator);
  legacy.Append(LegacyPrefsFileName());
  if (!FileExists(legacy)) return;
  // A failure leaves both files alone: the older one stays for another start.
  static_cast<void>(ZkMoveFileNoReplace(ZkNativePath(legacy.Text()), ZkNativePath(path.Text())));
}

// Folders inside the resources folder are stored relative to it, so the
// file stays valid when the profile moves.
void ResyncFolderPrefs(ZcPrefs& store) {
  uint32_t count = 0;
  const ZcDefaultPrefRow* rows = DefaultPrefRows(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (rows[i].step != ZcDefaultPrefStep::kFolderSync) continue;
    const ZcString key(rows[i].key);
    ZcString folder(rows[i].text);
    GetStringPref(store, folder, key, folder, rows[i].code, true);
    if (SyncFolderPref(folder)) SetStringPref(store, folder, key, ZcString(), kNilID);
  }
}

// What reading the preferences file gave: its store (null when it held
// none) and, when the file exists but was not read whole, why.
struct PrefsFileContents {
  ZcPtr<ZcPrefs> store;
  ZcString problem;
};

// `quiet`: a file that cannot be opened is not told (the file is read again
// before it is written, and the write tells what fails).
PrefsFileContents ReadPrefsFile(const ZcString& path, bool quiet) {
  PrefsFileContents contents;
  if (!FileExists(path)) return contents;
  ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(path);
  if (stream->Open(ZcFileStream::kModeRead, quiet)) {  // told by the stream unless quiet
    contents.problem = ZcString("it could not be opened");
    return contents;
  }
  ZcCodecZst codec;
  ZcPtr<ZcStreamable> root;
  codec.Read(*stream, root, NoStreamingInfo, nullptr);
  contents.store = ZcPtr<ZcPrefs>(dynamic_cast<ZcPrefs*>(root.Get()));
  if (stream->HasReadError()) {
    contents.problem = ZcString("it could not be read");
  } else if (!contents.store) {
    contents.problem = ZcString("it holds no preferences");
  } else if (stream->HasFailed()) {
    contents.problem = ZcString("it is damaged or cut short");
  }
  return contents;
}

ZcString AsideName(const ZcString& path, int32_t number) {
  ZcString aside(path);
  if (number > 1) {
    aside.AppendChar('.');
    aside.AppendInt(number, 0, false, true);
  }
  aside.AppendText(".unreadable");
  return aside;
}

// Moves the file at `path`, which could not be read whole for the reason
// `problem`, to a free name beside it and tells the user where it went and
// why. False, after telling the user, when it could not be moved.
bool MoveUnreadFileAside(const ZcString& path, const ZcString& problem) {
  for (int32_t number = 1; number <= kAsideNameCount; ++number) {
    const ZcString aside = AsideName(path, number);
    const ZkFileResult moved = ZkMoveFileNoReplace(ZkNativePath(path.Text()), ZkNativePath(aside.Text()));
    if (moved == ZkFileResult::kExists) continue;
    if (moved == ZkFileResult::kNotFound) return true;  // gone meanwhile: nothing to keep
    // Moved, where only the disk did not confirm it: said after where it is.
    const bool unconfirmed = moved == ZkFileResult::kWriteError && GetLastError() == ERROR_MOVED_NOT_FLUSHED;
    if (moved != ZkFileResult::kOk && !unconfirmed) break;
    ZcString text(problem);
    text.AppendText("; it was kept as ");
    text.Append(aside);
    if (unconfirmed) {
      text.AppendText(". ");
      text.Append(ZcString(ZkErrorText(ERROR_MOVED_NOT_FLUSHED)));
    }
    ShowMessage(ZcString("Could not read the preferences file"), text, kMessageAlert);
    return true;
  }
  ZcString text(path);
  text.AppendText(": ");
  text.Append(ZcString(ZkErrorText(GetLastError())));
  ShowMessage(ZcString("Could not keep the unreadable preferences file; settings not saved"), text, kMessageAlert);
  return false;
}

// A fingerprint of the preference's fields as they stand, each written
// whatever its default, so that registering a default changes nothing of
// it. The text it is made from may hold key material (the stored salt): it
// is cleared once used.
uint64_t Fingerprint(ZcPreferenceObj& pref) {
  std::vector<bool> alwaysWrite(pref.FieldCount());
  for (uint32_t i = 0; i < pref.FieldCount(); ++i) {
    alwaysWrite[i] = pref.FieldAt(i)->AlwaysWrite();
    pref.FieldAt(i)->SetAlwaysWrite(true);
  }
  ZcPtr<ZcMemoryStream> text = ZcMake<ZcMemoryStream>();
  if (ZcParser* parser = text->GetParser()) parser->SetObjectIndexMode(false);
  ZcCodecZst codec;
  codec.Write(*text, &pref, NoStreamingInfo, nullptr);
  for (uint32_t i = 0; i < pref.FieldCount(); ++i) pref.FieldAt(i)->SetAlwaysWrite(alwaysWrite[i]);
  const std::string_view written(reinterpret_cast<const char*>(text->Block()), text->GetSize());
  const uint64_t fingerprint = std::hash<std::string_view>{}(written);
  if (text->Block() != nullptr) ZcSecureZero(const_cast<uint8_t*>(text->Block()), text->Capacity());
  return fingerprint;
}

// What a settings save the lock refused says: its title for the wait's
// `outcome`, and its detail, naming the `holder` where known and the
// settings `file`.
ZcString SettingsLockTitle(ZkLockOutcome outcome) {
  if (outcome == ZkLockOutcome::kCancelled) return ZcString("Could not save the settings. Cancelled.");
  return ZcString("Could not save the settings. Another copy of the program is using them.");
}

ZcString SettingsLockDetail(const std::string& holder, const ZcString& file) {
  ZcString detail = LockHolderSentence(holder);
  detail.AppendText("Nothing was written: ");
  detail.Append(file);
  return detail;
}

}  // namespace

const ZcString& PrefsFileName() {
  static const ZcString name("PellorySafePrefs.zst");
  return name;
}

const ZcString& LegacyPrefsFileName() {
  static const ZcString name("PelloryCryptPrefs.zst");
  return name;
}

ZcPtr<ZcPrefs>& PrefStoreSlot() {
  static ZcPtr<ZcPrefs> store;
  return store;
}

void ForgetPrefsFolder() {
  CachedPrefsFolder() = PrefsFolderLook();
  HoldingNotices() = false;
  HeldNoticeWatchEnd().reset();
  ZkKeepWriteFolderRecord(std::string());
  ZkKeepNameLocks(std::string());
}

const ZcString& PrefsLockFileName() {
  static const ZcString name("PellorySafePrefs.lock");
  return name;
}

const ZcString& WriteFolderRecordName() {
  static const ZcString name(kZkWriteFolderRecordName);
  return name;
}

ZcPrefsFileLock::ZcPrefsFileLock(ZkLockWait wait) {
  ZcPrefsFileLock* innermost = InnermostPrefsLock();
  if (innermost != nullptr && innermost->m_Decided) {
    m_Through = innermost;
    return;
  }
  m_Outer = innermost;
  InnermostPrefsLock() = this;
  m_Held.emplace();
  // Without a settings folder there is no file to guard.
  if (!PrefsFolder().IsEmpty()) {
    m_Lock.emplace(ZkNativePath(PrefsFolder().Text()), PrefsLockFileName().StdCopy(), kZkLockGraceAfterStopMs, wait);
  }
  m_Decided = true;
}

ZkLockOutcome ZcPrefsFileLock::Outcome() const {
  if (m_Through != nullptr) return m_Through->Outcome();
  return m_Lock ? m_Lock->Outcome() : ZkLockOutcome::kNoLocks;
}

std::string ZcPrefsFileLock::Holder() const {
  if (m_Through != nullptr) return m_Through->Holder();
  return m_Lock ? m_Lock->Holder() : std::string();
}

ZcPrefsFileLock::~ZcPrefsFileLock() {
  if (m_Through != nullptr) return;
  InnermostPrefsLock() = m_Outer;
  // The lock goes first: what the copy had to say waits for no other.
  m_Lock.reset();
  m_Held.reset();
}

void GetPrefsFilePath(ZcString& path) {
  const ZcString& folder = PrefsFolder();
  path.Clear();
  if (folder.IsEmpty()) return;
  path = folder;
  path.AppendChar(kPathSeparator);
  path.Append(PrefsFileName());
  AdoptLegacyFile(folder, path);
  ResolvePath(path, false);
}

void LoadPrefs() {
  if (Loading()) return;
  ZcPtr<ZcPrefs>& slot = PrefStoreSlot();
  ZcString path;
  GetPrefsFilePath(path);

  // Reading may log (an unknown class), and the log reads its settings
  // through the store: such calls get a store of their own meanwhile.
  Loading() = true;
  slot = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  PrefsFileContents contents = ReadPrefsFile(path, false);
  ZcPtr<ZcPrefs> loaded = contents.store;
  if (!loaded) loaded = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  slot = loaded;
  Loading() = false;
  loaded->NoteSeen();
  loaded->SetFileName(path);
  // Without a settings folder (the user database slow to say whether it is
  // the user's) no file was read: its first reading is no other copy's
  // change.
  loaded->SetFileRead(!path.IsEmpty());
  loaded->SetUnreadFileProblem(contents.problem);
}

ZcPtr<ZcPrefs>& GetPrefList() {
  ZcPtr<ZcPrefs>& slot = PrefStoreSlot();
  if (!slot) LoadPrefs();
  if (!slot) slot = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  return slot;
}

void ZcPrefs::NoteSeen() {
  m_Seen.clear();
  for (const ZcPtr<ZcPreferenceObj>& slot : m_Items.List()) {
    ZcPreferenceObj* pref = slot.Get();
    if (pref) m_Seen.emplace(pref->GetKey().Std(), Fingerprint(*pref));  // the first of a key counts
  }
}

bool ZcPrefs::ChangedHere(ZcPreferenceObj& pref) const {
  const auto seen = m_Seen.find(pref.GetKey().StdCopy());
  if (seen == m_Seen.end()) return !pref.IsAllDefault();
  return seen->second != Fingerprint(pref);
}

void ZcPrefs::ShareWithOtherCopies(const ZcString& key, const ZcString& seen) {
  for (const SharedPref& shared : m_Shared) {
    if (shared.key.Equals(key)) return;
  }
  m_Shared.push_back(SharedPref{key, seen});
}

ZcPrefs::SharedTaken ZcPrefs::TakeSharedFromFile() {
  if (m_Shared.empty()) return SharedTaken::kNone;
  if (m_FilePath.IsEmpty()) GetPrefsFilePath(m_FilePath);
  const bool first = !m_FileRead;
  const PrefsFileContents contents = ReadPrefsFile(m_FilePath, true);
  // Read whole, or not there: whatever it holds from now on was written
  // since this copy read it.
  if (!m_FilePath.IsEmpty() && contents.problem.IsEmpty()) m_FileRead = true;
  if (!contents.store || !contents.problem.IsEmpty()) return SharedTaken::kNone;
  bool took = false;
  for (SharedPref& shared : m_Shared) {
    const auto* written = ZcPrefCast<ZcStringPref>(contents.store->FindPref(shared.key));
    if (!written || written->Value().IsEmpty() || written->Value().Equals(shared.seen)) continue;
    shared.seen = written->Value();
    SetStringPref(*this, shared.seen, shared.key, ZcString(), kNilID);
    if (ZcPreferenceObj* taken = FindPref(shared.key)) m_Seen[shared.key.StdCopy()] = Fingerprint(*taken);
    took = true;
  }
  if (!took) return SharedTaken::kNone;
  return first ? SharedTaken::kFirstRead : SharedTaken::kWrittenSince;
}

bool ZcPrefs::ReadFromFile(const ZcString& key, ZcString& value) {
  value.Clear();
  if (m_FilePath.IsEmpty()) GetPrefsFilePath(m_FilePath);
  const PrefsFileContents contents = ReadPrefsFile(m_FilePath, true);
  if (!contents.store || !contents.problem.IsEmpty()) return false;
  const auto* written = ZcPrefCast<ZcStringPref>(contents.store->FindPref(key));
  if (!written) return false;
  value = written->Value();
  return true;
}

void ZcPrefs::NoteSharedWritten() {
  for (SharedPref& shared : m_Shared) {
    const auto* pref = ZcPrefCast<ZcStringPref>(FindPref(shared.key));
    shared.seen = pref ? pref->Value() : ZcString();
  }
}

ZcPtr<ZcPrefs> ZcPrefs::StoreToWrite() {
  PrefsFileContents contents = ReadPrefsFile(m_FilePath, true);
  if (!contents.store || !contents.problem.IsEmpty()) return ZcPtr<ZcPrefs>(this);
  ZcPrefs& file = *contents.store;
  ZcPtr<ZcPrefs> merged = ZcPtr<ZcPrefs>::Adopt(Duplicate());
  ZcPrefVector& list = merged->List();
  list.clear();
  std::set<std::string> keys;
  for (const ZcPtr<ZcPreferenceObj>& slot : m_Items.List()) {
    ZcPreferenceObj* pref = slot.Get();
    if (!pref) continue;
    // Only the first preference of a key is ever found: the others are
    // written as they are.
    if (!keys.insert(pref->GetKey().StdCopy()).second || ChangedHere(*pref)) {
      list.push_back(slot);
      continue;
    }
    // Unchanged here: the file's, which another copy may have changed (or
    // written at its default, and so left out), unless it is still the one
    // seen.
    const auto seen = m_Seen.find(pref->GetKey().StdCopy());
    ZcPreferenceObj* there = file.FindPref(pref->GetKey());
    if (!there) {
      if (seen == m_Seen.end()) list.push_back(slot);
    } else if (seen != m_Seen.end() && seen->second == Fingerprint(*there)) {
      list.push_back(slot);
    } else {
      list.push_back(ZcPtr<ZcPreferenceObj>(there));
    }
  }
  // What another copy keeps that this one has never had.
  for (const ZcPtr<ZcPreferenceObj>& slot : file.List()) {
    if (slot.Get() && keys.count(slot.Get()->GetKey().StdCopy()) == 0) list.push_back(slot);
  }
  return merged;
}

bool ZcPrefs::SavePrefs() {
  if (m_FilePath.IsEmpty()) GetPrefsFilePath(m_FilePath);
  ResolvePath(m_FilePath, true);
  ResyncFolderPrefs(*this);
  if (!IsChanged()) {
    const auto changedHere = [this](const ZcPtr<ZcPreferenceObj>& slot) {
      return slot.Get() && ChangedHere(*slot.Get());
    };
    if (std::none_of(m_Items.List().begin(), m_Items.List().end(), changedHere)) return true;
  }
  if (m_FilePath.IsEmpty()) {
    ShowMessage(ZcString("Could not save the settings"), NoSettingsFolderReason(), kMessageAlert);
    return false;
  }
  // The lock keeps every other copy from writing between the read of the
  // file and this write: without it nothing is written, for this copy
  // would write over what the other writes (a salt it made, which files it
  // encrypts need). The changed flags stay, so that a later save tries
  // again.
  const ZcPrefsFileLock lock;
  if (lock.Refusal() != 0) {
    ShowMessage(SettingsLockTitle(lock.Outcome()), SettingsLockDetail(lock.Holder(), m_FilePath), kMessageAlert);
    return false;
  }
  // The file as it was on disk is the user's only copy of what could not be
  // read: it is kept beside, never written over. Another copy may have
  // done so already and written a whole file since.
  ZcPtr<ZcPrefs> written = StoreToWrite();
  if (!m_UnreadFileProblem.IsEmpty() && written.Get() == this) {
    if (!MoveUnreadFileAside(m_FilePath, m_UnreadFileProblem)) return false;
  }
  m_UnreadFileProblem.Clear();
  // The file is replaced by a new one (SaveZstFile), which a read-only old
  // file does not hinder: its read-only mode is not cleared beforehand, so
  // that a save that fails leaves it as it was.
  written->SetInstanceName(ZcString("Preferences"));
  // A failure keeps the old file and is told there; the changed flags stay,
  // so that a later save (the one at exit) writes what this one could not.
  const bool failed = SaveZstFile(m_FilePath, written.Get(), false);
  if (failed) return false;
  ClearChanged();
  NoteSeen();
  NoteSharedWritten();
  m_FileRead = true;
  return true;
}
