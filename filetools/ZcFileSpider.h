#pragma once
// ZcFileSpider: the folder walker. It lists one folder at a time, keeps the
// entry last read (its directory entry and full path), builds file records
// from it, and walks whole folder trees into a file list (FindFiles).
//
// A folder is listed by its path; the walker never changes the process's
// current directory, so code that runs while a walk pumps messages sees the
// directory it expects. Listings do not follow links: a link is an entry
// like a file (with the link bit, and the device bit when it does not lead
// to a regular file) and is never entered, so a link loop cannot trap a
// walk. Nothing the walker lists is ever opened.
//
// Listing protocol, per folder: OpenFolder; NextEntry until it answers true
// (or the caller stops early), with the entry tests and FillFileInfo in
// between; CloseFolder. Operations that can fail answer true on failure.

#include <cstdint>
#include <functional>
#include <vector>

#include "filetools/ZcFileInfo.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"
#include "platform/kernel/EntryCalls.h"

class ZcFileInfoList;

class ZcFileSpider : public ZcStreamable, public ZcEventRecipient {
 public:
  static constexpr const char* kClassName = "ZcFileSpider";
  // At most this many entries are examined in one walk.
  static constexpr int32_t kEntryLimit = 200000;

  ZcFileSpider() = default;
  ZcFileSpider& operator=(const ZcFileSpider&) = delete;
  // Ends a listing still open.
  ~ZcFileSpider() override;

  ZcString GetClassName() const override { return ZcString(kClassName); }

  // A new walker (count 1) with this one's folder, entry and listing state,
  // but without its open listing: the copy's NextEntry answers true until it
  // opens a folder of its own.
  virtual ZcFileSpider* Duplicate() const;
  // Hands every entry of the tree below `pluginFolder` whose name contains
  // ".dll" (case counts) to the installed plug-in loader, folders depth
  // first, links not entered. Loading plug-ins is off in this program: with
  // no loader installed nothing happens to the paths.
  virtual void LoadPluginLibraries(const ZcString& pluginFolder);
  // A hook for subclasses; does nothing.
  virtual void EmptyHook(int32_t first, int32_t second);
  // The system and hidden bits of `entry`; the name does not count.
  virtual bool IsSystemEntry(const FileFindRecord& entry, const char* name) const;
  virtual bool IsHiddenEntry(const FileFindRecord& entry, const char* name) const;
  // The folder bit of `entry`; the name does not count.
  static bool IsFolderEntry(const FileFindRecord& entry, const char* name);

  // A new walker (count 1), or null when memory runs out.
  static ZcFileSpider* Create();

  // Settles the folder to list from `path` and reads its entries: a path
  // beginning with '.' is taken below the program folder, and a path naming
  // anything but a folder stands for its folder. A listing still open is
  // ended first. True when the folder cannot be read.
  bool OpenFolder(const ZcString& path);
  // Moves to the next entry: its name goes to `name`, and the entry path
  // becomes the listed folder, '/' and the name (the separator is added
  // even after a final one). True when there is no further entry; `name`
  // and the entry then stay as they were.
  bool NextEntry(ZcString& name);
  // Ends the listing.
  void CloseFolder();

  // The entry is not a folder (links, devices, hidden and read-only files
  // are files).
  bool EntryIsFile() const;
  // The entry is a real folder that may be walked into: neither "." nor
  // "..", and a folder by its own status, never through a link.
  bool EntryIsSubfolder() const;
  void GetEntryPath(ZcString& path) const { path = m_EntryPath; }
  // Gives `record` the entry last read, its file name from the record's
  // path, and that path less as many leading characters as `baseFolder`
  // has and one separator. The caller sets the record's path first (as a
  // rule from GetEntryPath).
  void FillFileInfo(ZcFileInfo& record, const ZcString& baseFolder) const;

  const ZcString& ListedFolder() const { return m_ListedFolder; }
  const FileFindRecord& EntryData() const { return m_EntryData; }

  // Collects the files of the tree below `startFolder` into `list`, breadth
  // first, each as a new record with its directory entry (see the .cpp for
  // the rules). The number of records added, or -1 when the start folder
  // cannot be read or the user cancelled; what was added stays in the list.
  int32_t FindFiles(const ZcString& startFolder, const ZcString& baseFolder, ZcFileInfoList& list,
                    bool doSubfolders, const ZcString* nameFilter, bool append, bool excludeSuffixes,
                    bool showProgress);

  // Receives each plug-in path LoadPluginLibraries finds.
  using PluginLoader = std::function<void(const ZcString& path)>;
  // Installs `loader` (an empty one turns loading off); returns the previous.
  static PluginLoader InstallPluginLoader(PluginLoader loader);

 private:
  ZcFileSpider(const ZcFileSpider& other);

  FileFindRecord m_EntryData;
  // The entry's own kind: a link is never taken for what it leads to.
  ZkEntryKind m_EntryKind = ZkEntryKind::kOther;
  bool m_ListingStarted = false;
  bool m_ListingFinished = false;
  ZcString m_ListedFolder;
  ZcString m_EntryPath;
  // The open listing: the folder's entries and the next one to give.
  bool m_ListingOpen = false;
  std::vector<ZkFolderEntry> m_Listing;
  size_t m_NextIndex = 0;
};

// Hook of list 2: with true adds "ZcFileSpider" to the class registry; never
// vetoes.
bool RegisterFileSpiderClass(bool starting);
