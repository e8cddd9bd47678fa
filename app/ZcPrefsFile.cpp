#include "app/ZcPrefsFile.h"

#include "app/ZcDefaultPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcProfilePaths.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Folders.h"
#include "platform/win32/Kernel32.h"

namespace {

constexpr ZcID kFolderFailureMessage = ZcFourCC("PFfo");

ZcString& CachedPrefsFolder() {
  static ZcString folder;
  return folder;
}

bool& Loading() {
  static bool loading = false;
  return loading;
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
  const ZcPtr<ZcStreamable> root = LoadZstFile(path);
  ZcPtr<ZcPrefs> loaded(dynamic_cast<ZcPrefs*>(root.Get()));
  if (!loaded) loaded = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  slot = loaded;
  Loading() = false;
  loaded->SetFileName(path);
}

ZcPtr<ZcPrefs>& GetPrefList() {
  ZcPtr<ZcPrefs>& slot = PrefStoreSlot();
  if (!slot) LoadPrefs();
  if (!slot) slot = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  return slot;
}

void ZcPrefs::SavePrefs() {
  if (m_FilePath.IsEmpty()) GetPrefsFilePath(m_FilePath);
  ResolvePath(m_FilePath, true);
  ResyncFolderPrefs(*this);
  if (!IsChanged()) return;
  ClearReadOnly(m_FilePath);
  SetInstanceName(ZcString("Preferences"));
  SaveZstFile(m_FilePath, this, false);  // a failure keeps the old file and is told there
  ClearChanged();
}
