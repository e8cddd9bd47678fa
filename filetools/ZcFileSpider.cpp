#include "filetools/ZcFileSpider.h"

#include <new>
#include <utility>

#include "filetools/ZcFileOperations.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "platform/kernel/Files.h"

namespace {

ZcFileSpider::PluginLoader& InstalledPluginLoader() {
  static ZcFileSpider::PluginLoader loader;
  return loader;
}

// `folder`, '/' and `name`: the separator is added even after a final one,
// so every path of one listing has the same prefix length.
ZcString ChildPath(const ZcString& folder, const std::string& name) {
  ZcString path(folder);
  path.AppendChar(kPathSeparator);
  path.Std() += name;
  return path;
}

bool EndsWithDotEntry(const ZcString& path) {
  return path.EndsWith(ZcString("/."), true) || path.EndsWith(ZcString("/.."), true);
}

}  // namespace

ZcFileSpider::ZcFileSpider(const ZcFileSpider& other)
    : ZcStreamable(other),
      ZcEventRecipient(),
      m_EntryData(other.m_EntryData),
      m_EntryKind(other.m_EntryKind),
      m_ListingStarted(other.m_ListingStarted),
      m_ListingFinished(other.m_ListingFinished),
      m_ListedFolder(other.m_ListedFolder),
      m_EntryPath(other.m_EntryPath) {}

ZcFileSpider::~ZcFileSpider() { CloseFolder(); }

ZcFileSpider* ZcFileSpider::Create() {
  try {
    return new ZcFileSpider();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ZcFileSpider* ZcFileSpider::Duplicate() const {
  try {
    return new ZcFileSpider(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool ZcFileSpider::OpenFolder(const ZcString& path) {
  CloseFolder();
  m_ListingStarted = false;
  m_ListingFinished = false;

  ZcString folder(path);
  if (PathIsRelative(folder)) PathJoin(folder, GetProgramFolder());
  if (folder.IsEmpty() || PathHasNulByte(folder)) {
    m_ListedFolder = folder;
    return true;
  }
  // A path naming a file (or anything else but a folder) stands for its
  // folder; a missing path is taken as a folder and fails below.
  ZkEntryStatus status;
  if (ZkGetEntryCalls().Status(ZkNativePath(folder.Text()), true, status) && status.kind != ZkEntryKind::kFolder) {
    PathFolder(m_ListedFolder, folder, false);
  } else {
    m_ListedFolder = folder;
  }
  if (m_ListedFolder.IsEmpty()) return true;

  std::vector<ZkFolderEntry> entries;
  // A folder read only in part gives what was read.
  if (!ZkGetEntryCalls().ListFolder(ZkNativePath(m_ListedFolder.Text()), entries) && entries.empty()) return true;
  m_Listing = std::move(entries);
  m_NextIndex = 0;
  m_ListingOpen = true;
  return false;
}

bool ZcFileSpider::NextEntry(ZcString& name) {
  m_ListingStarted = true;
  if (m_ListingFinished) return true;
  if (!m_ListingOpen || m_NextIndex >= m_Listing.size()) {
    m_ListingFinished = true;
    return true;
  }
  const ZkFolderEntry& entry = m_Listing[m_NextIndex++];
  name = ZcString(entry.name);
  m_EntryPath = ChildPath(m_ListedFolder, entry.name);
  m_EntryKind = entry.status.kind;
  m_EntryData = FileFindRecordOf(entry.status, name);
  if (m_EntryKind == ZkEntryKind::kLink) {
    // Readers of outside paths open regular files only: a link that leads
    // elsewhere (or nowhere) is marked like a device.
    ZkEntryStatus target;
    if (!ZkGetEntryCalls().Status(ZkNativePath(m_EntryPath.Text()), true, target) ||
        target.kind != ZkEntryKind::kFile) {
      m_EntryData.attributes |= kFileAttributeDevice;
    }
  }
  return false;
}

void ZcFileSpider::CloseFolder() {
  m_ListingOpen = false;
  std::vector<ZkFolderEntry>().swap(m_Listing);
  m_NextIndex = 0;
}

bool ZcFileSpider::EntryIsFile() const { return (m_EntryData.attributes & kFileAttributeFolder) == 0; }

bool ZcFileSpider::EntryIsSubfolder() const {
  return m_EntryKind == ZkEntryKind::kFolder && !EndsWithDotEntry(m_EntryPath);
}

void ZcFileSpider::FillFileInfo(ZcFileInfo& record, const ZcString& baseFolder) const {
  record.SetFindData(m_EntryData);
  ZcString text;
  PathFileName(text, record.GetFullPath(), false);
  record.SetFileName(text);
  PathRelativeTo(text, record.GetFullPath(), baseFolder, false);
  record.SetRelativePath(text);
}

void ZcFileSpider::LoadPluginLibraries(const ZcString& pluginFolder) {
  if (pluginFolder.IsEmpty() || PathHasNulByte(pluginFolder)) return;
  std::vector<ZkFolderEntry> entries;
  ZkGetEntryCalls().ListFolder(ZkNativePath(pluginFolder.Text()), entries);
  for (const ZkFolderEntry& entry : entries) {
    const ZcString path = ChildPath(pluginFolder, entry.name);
    if (entry.name.find(".dll") != std::string::npos) {
      // A copy: the loader may install another one while it runs.
      const PluginLoader loader = InstalledPluginLoader();
      if (loader) loader(path);
    } else if (IsFolderEntry(FileFindRecordOf(entry.status, ZcString(entry.name)), entry.name.c_str())) {
      // The listing does not follow links: only real folders are entered.
      LoadPluginLibraries(path);
    }
  }
}

void ZcFileSpider::EmptyHook(int32_t /*first*/, int32_t /*second*/) {}

bool ZcFileSpider::IsSystemEntry(const FileFindRecord& entry, const char* /*name*/) const {
  return (entry.attributes & kFileAttributeSystem) != 0;
}

bool ZcFileSpider::IsHiddenEntry(const FileFindRecord& entry, const char* /*name*/) const {
  return (entry.attributes & kFileAttributeHidden) != 0;
}

bool ZcFileSpider::IsFolderEntry(const FileFindRecord& entry, const char* /*name*/) {
  return (entry.attributes & kFileAttributeFolder) != 0;
}

ZcFileSpider::PluginLoader ZcFileSpider::InstallPluginLoader(PluginLoader loader) {
  PluginLoader previous = std::move(InstalledPluginLoader());
  InstalledPluginLoader() = std::move(loader);
  return previous;
}

bool RegisterFileSpiderClass(bool starting) {
  if (starting) {
    GetClassRegistry().Add(ZcString(ZcFileSpider::kClassName), []() -> ZcStreamable* { return ZcFileSpider::Create(); });
  }
  return false;
}
