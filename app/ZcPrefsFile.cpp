#include "app/ZcPrefsFile.h"

#include "app/ZcDefaultPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcProfilePaths.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Folders.h"
#include "platform/win32/Kernel32.h"

namespace {

constexpr ZcID kFolderFailureMessage = ZcFourCC("PFfo");
// Names tried for a file moved aside: "<name>.unreadable", then
// "<name>.2.unreadable" and on, so older ones are never replaced.
constexpr int32_t kAsideNameCount = 100;

ZcString& CachedPrefsFolder() {
  static ZcString folder;
  return folder;
}

bool& Loading() {
  static bool loading = false;
  return loading;
}

// How many ZcPrefsFileLock objects of this process live: the first takes
// the folder's lock, which a second descriptor of the same process would
// wait for in vain.
int32_t& PrefsLockDepth() {
  static int32_t depth = 0;
  return depth;
}

// The settings folder, found and made once per process. A failure is told
// once; loading then finds no file and the run starts with an empty store.
const ZcString& PrefsFolder() {
  ZcString& folder = CachedPrefsFolder();
  if (!folder.IsEmpty()) return folder;
  folder = ZcString(ZkSettingsFolder());
  if (!ZkCreateFolders(folder.Std(), kPrivateFolderMode)) {
    const ZcString reason(ZkErrorText(GetLastError()));
    ShowMessage(LookupMessageText(kFolderFailureMessage, ZcString("Could not create preferences folder")), reason,
                kMessageAlert);
  }
  return folder;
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

PrefsFileContents ReadPrefsFile(const ZcString& path) {
  PrefsFileContents contents;
  if (!FileExists(path)) return contents;
  ZcPtr<ZcFileStream> stream = ZcMake<ZcFileStream>(path);
  if (stream->Open(ZcFileStream::kModeRead, false)) {  // told by the stream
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
    if (moved != ZkFileResult::kOk) break;
    ZcString text(problem);
    text.AppendText("; it was kept as ");
    text.Append(aside);
    ShowMessage(ZcString("Could not read the preferences file"), text, kMessageAlert);
    return true;
  }
  ZcString text(path);
  text.AppendText(": ");
  text.Append(ZcString(ZkErrorText(GetLastError())));
  ShowMessage(ZcString("Could not keep the unreadable preferences file; settings not saved"), text, kMessageAlert);
  return false;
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

void ForgetPrefsFolder() { CachedPrefsFolder().Clear(); }

const ZcString& PrefsLockFileName() {
  static const ZcString name("PellorySafePrefs.lock");
  return name;
}

ZcPrefsFileLock::ZcPrefsFileLock() {
  if (PrefsLockDepth()++ > 0) return;
  m_Held.emplace();
  m_Lock.emplace(ZkNativePath(PrefsFolder().Text()), PrefsLockFileName().Std());
}

ZcPrefsFileLock::~ZcPrefsFileLock() {
  --PrefsLockDepth();
  // The lock goes first: what the copy had to say waits for no other.
  m_Lock.reset();
  m_Held.reset();
}

void GetPrefsFilePath(ZcString& path) {
  const ZcString& folder = PrefsFolder();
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
  PrefsFileContents contents = ReadPrefsFile(path);
  ZcPtr<ZcPrefs> loaded = contents.store;
  if (!loaded) loaded = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  slot = loaded;
  Loading() = false;
  loaded->SetFileName(path);
  loaded->SetUnreadFileProblem(contents.problem);
}

ZcPtr<ZcPrefs>& GetPrefList() {
  ZcPtr<ZcPrefs>& slot = PrefStoreSlot();
  if (!slot) LoadPrefs();
  if (!slot) slot = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  return slot;
}

void ZcPrefs::ShareWithOtherCopies(const ZcString& key, const ZcString& seen) {
  for (const SharedPref& shared : m_Shared) {
    if (shared.key.Equals(key)) return;
  }
  m_Shared.push_back(SharedPref{key, seen});
}

void ZcPrefs::TakeSharedFromFile() {
  if (m_Shared.empty()) return;
  if (m_FilePath.IsEmpty()) GetPrefsFilePath(m_FilePath);
  const PrefsFileContents contents = ReadPrefsFile(m_FilePath);
  if (!contents.store || !contents.problem.IsEmpty()) return;
  for (SharedPref& shared : m_Shared) {
    const auto* written = ZcPrefCast<ZcStringPref>(contents.store->FindPref(shared.key));
    if (!written || written->Value().IsEmpty() || written->Value().Equals(shared.seen)) continue;
    shared.seen = written->Value();
    SetStringPref(*this, shared.seen, shared.key, ZcString(), kNilID);
  }
}

void ZcPrefs::NoteSharedWritten() {
  for (SharedPref& shared : m_Shared) {
    const auto* pref = ZcPrefCast<ZcStringPref>(FindPref(shared.key));
    shared.seen = pref ? pref->Value() : ZcString();
  }
}

bool ZcPrefs::SavePrefs() {
  if (m_FilePath.IsEmpty()) GetPrefsFilePath(m_FilePath);
  ResolvePath(m_FilePath, true);
  ResyncFolderPrefs(*this);
  if (!IsChanged()) return true;
  // Another copy may have written a shared preference since this one read
  // the file: it is taken first, and the lock keeps every other copy from
  // writing between that read and this write.
  const ZcPrefsFileLock lock;
  TakeSharedFromFile();
  // The file as it was on disk is the user's only copy of what could not be
  // read: it is kept beside, never written over.
  if (!m_UnreadFileProblem.IsEmpty()) {
    if (!MoveUnreadFileAside(m_FilePath, m_UnreadFileProblem)) return false;
    m_UnreadFileProblem.Clear();
  }
  ClearReadOnly(m_FilePath);
  SetInstanceName(ZcString("Preferences"));
  // A failure keeps the old file and is told there; the changed flags stay,
  // so that a later save (the one at exit) writes what this one could not.
  const bool failed = SaveZstFile(m_FilePath, this, false);
  if (failed) return false;
  ClearChanged();
  NoteSharedWritten();
  return true;
}
