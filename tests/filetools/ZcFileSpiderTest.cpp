// The folder walker: listing by path (the current directory never moves),
// entry tests, records filled from the listing, the breadth-first walk with
// its name rules, failures, links, cancel and entry limit, the plug-in
// search, and clearing a file list.

#include "filetools/ZcFileSpider.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcMessagePump.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "filetools/ZcFileInfoList.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "platform/kernel/Files.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/allocation/AllocationSwitch.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

void WriteFile(const std::string& path) { std::ofstream(path) << "x"; }

ZkFolderEntry FileEntry(const std::string& name) {
  ZkFolderEntry entry;
  entry.name = name;
  entry.status.kind = ZkEntryKind::kFile;
  entry.status.attributes = FILE_ATTRIBUTE_NORMAL;
  return entry;
}

ZkFolderEntry FolderEntry(const std::string& name) {
  ZkFolderEntry entry;
  entry.name = name;
  entry.status.kind = ZkEntryKind::kFolder;
  entry.status.attributes = FILE_ATTRIBUTE_DIRECTORY;
  return entry;
}

// Serves made-up folders, refuses chosen ones, and counts the listings;
// every other folder is listed for real.
class ListingDouble : public ZkEntryCalls {
 public:
  ListingDouble() { m_Previous = ZkInstallEntryCalls(this); }
  ~ListingDouble() override { ZkInstallEntryCalls(m_Previous); }
  bool ListFolder(const std::string& folder, std::vector<ZkFolderEntry>& entries) override {
    ++listings[folder];
    entries.clear();
    if (refused.count(folder) != 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    auto served = folders.find(folder);
    if (served == folders.end()) return ZkEntryCalls::ListFolder(folder, entries);
    entries = served->second;
    return true;
  }
  std::map<std::string, std::vector<ZkFolderEntry>> folders;
  std::set<std::string> refused;
  std::map<std::string, int> listings;

 private:
  ZkEntryCalls* m_Previous;
};

// Counts the files opened while it lives.
class OpenCounter : public ZkFileCalls {
 public:
  OpenCounter() { m_Previous = ZkInstallFileCalls(this); }
  ~OpenCounter() override { ZkInstallFileCalls(m_Previous); }
  HANDLE Create(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override {
    opened.push_back(path);
    return ZkFileCalls::Create(path, access, share, disposition, flags);
  }
  std::vector<std::string> opened;

 private:
  ZkFileCalls* m_Previous;
};

// Runs `onProgress` at every 'PRGr' the progress manager sends, and keeps
// the main titles shown.
class ProgressWatch : public ZcEventRecipient {
 public:
  ProgressWatch() {
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), this, 5);
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PGti"), this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) return ZcPtr<ZcEventData>();
    if (code == ZcFourCC("PGti")) {
      if (auto* text = ZcEventCast<ZcStringEventData>(payload)) titles.push_back(text->text.StdCopy());
    } else if (onProgress) {
      onProgress();
    }
    return ZcPtr<ZcEventData>();
  }
  std::function<void()> onProgress;
  Names titles;
};

Names FullPaths(const ZcFileInfoList& list) {
  Names paths;
  for (const ZcPtr<ZcFileInfo>& record : list) paths.push_back(record->GetFullPath().StdCopy());
  return paths;
}

Names SortedRelativePaths(const ZcFileInfoList& list) {
  Names paths;
  for (const ZcPtr<ZcFileInfo>& record : list) paths.push_back(record->GetRelativePath().StdCopy());
  std::sort(paths.begin(), paths.end());
  return paths;
}

class FileSpiderTest : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
    EXPECT_EQ(fs::current_path(), m_StartDirectory);
    gCancelRequested = false;
  }

  int32_t Walk(const std::string& folder, bool doSubfolders, const ZcString* filter = nullptr, bool append = false,
               bool exclude = false, bool progress = false) {
    return m_Walker->FindFiles(ZcString(folder), ZcString(folder), *m_List, doSubfolders, filter, append, exclude,
                               progress);
  }

  ZcShellCapture m_Shell;
  ZcTempFolder m_Folder;
  fs::path m_StartDirectory = fs::current_path();
  ZcPtr<ZcFileSpider> m_Walker = ZcPtr<ZcFileSpider>::Adopt(ZcFileSpider::Create());
  ZcPtr<ZcFileInfoList> m_List = ZcMake<ZcFileInfoList>();
};

TEST_F(FileSpiderTest, WalksBreadthFirstWithoutMovingTheCurrentDirectory) {
  ListingDouble listing;
  listing.folders["/w"] = {FileEntry("f1"), FolderEntry("S1"), FileEntry("f2"), FolderEntry("S2")};
  listing.folders["/w/S1"] = {FileEntry("g"), FolderEntry("T")};
  listing.folders["/w/S1/T"] = {FileEntry("t")};
  listing.folders["/w/S2"] = {FileEntry("h")};
  // Handlers run by the walk's steps see the directory they expect too.
  ProgressWatch watch;
  std::set<fs::path> seenDuringSteps;
  watch.onProgress = [&seenDuringSteps] { seenDuringSteps.insert(fs::current_path()); };

  EXPECT_EQ(Walk("/w", true, nullptr, false, false, true), 5);
  EXPECT_EQ(FullPaths(*m_List), (Names{"/w/f1", "/w/f2", "/w/S1/g", "/w/S2/h", "/w/S1/T/t"}));
  EXPECT_EQ(SortedRelativePaths(*m_List), (Names{"S1/T/t", "S1/g", "S2/h", "f1", "f2"}));
  EXPECT_EQ(seenDuringSteps, (std::set<fs::path>{m_StartDirectory}));
  EXPECT_EQ(watch.titles.front(), "Searching for Files");
  for (const ZcPtr<ZcFileInfo>& record : *m_List) {
    EXPECT_TRUE(record->HasFileStatus());
    EXPECT_EQ(record->FindData().name.Std(), record->GetFileName().Std());
    EXPECT_EQ(record->RefCount(), 1u);
  }
}

TEST_F(FileSpiderTest, NameRulesExclusionsAndTheTextFilter) {
  const std::string root = m_Folder.Path();
  for (const char* name : {"Thumbs.db", "THUMBS.DB", "Thumbs.db.bak", "x.DB", "y.Tmp", "Desktop.INI",
                           "mydesktop.ini", "x.dbx"}) {
    WriteFile(root + "/" + name);
  }
  fs::create_directories(root + "/ABC");
  WriteFile(root + "/ABC/inside.txt");
  // A folder named Thumbs.db is never entered.
  fs::create_directories(root + "/sub/Thumbs.db");
  WriteFile(root + "/sub/Thumbs.db/hidden.txt");
  WriteFile(root + "/sub/plain.txt");

  const Names all = {"ABC/inside.txt", "Desktop.INI", "Thumbs.db.bak", "mydesktop.ini",
                     "sub/plain.txt",  "x.DB",        "x.dbx",         "y.Tmp"};
  const ZcString abc("abc");
  const ZcString empty;
  struct Case {
    const char* label;
    bool exclude;
    const ZcString* filter;
    Names expected;
  };
  const Case cases[] = {
      {"all kept", false, nullptr, all},
      {"exclusions", true, nullptr, {"ABC/inside.txt", "Thumbs.db.bak", "sub/plain.txt", "x.dbx"}},
      {"filter on the whole path", false, &abc, {"ABC/inside.txt"}},
      {"empty filter", false, &empty, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Walk(root, true, c.filter, false, c.exclude), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(SortedRelativePaths(*m_List), c.expected);
  }
}

TEST_F(FileSpiderTest, WithoutSubfoldersAFinalSeparatorIsKeptInFullPaths) {
  const std::string root = m_Folder.Path();
  WriteFile(root + "/a.txt");
  fs::create_directories(root + "/sub");
  WriteFile(root + "/sub/b.txt");

  EXPECT_EQ(Walk(root + "/", false), 1);
  EXPECT_EQ(FullPaths(*m_List), (Names{root + "//a.txt"}));
  EXPECT_EQ(SortedRelativePaths(*m_List), (Names{"a.txt"}));
}

TEST_F(FileSpiderTest, AppendingAndAMissingStartFolder) {
  const std::string root = m_Folder.Path();
  for (const char* name : {"a", "b", "c"}) WriteFile(root + "/" + name);
  const auto fill = [this](int count) {
    m_List->clear();
    for (int i = 0; i < count; ++i) m_List->push_back(ZcMake<ZcFileInfo>(ZcString("/old" + std::to_string(i))));
  };

  fill(5);
  EXPECT_EQ(Walk(root, true, nullptr, true), 3);
  ASSERT_EQ(m_List->size(), 8u);
  Names added;
  for (size_t i = 5; i < 8; ++i) added.push_back((*m_List)[i]->GetFileName().StdCopy());
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (Names{"a", "b", "c"}));

  fill(5);
  EXPECT_EQ(Walk(root + "/missing", true, nullptr, true), -1);
  EXPECT_EQ(m_List->size(), 5u);
  EXPECT_EQ(Walk(root + "/missing", true, nullptr, false), -1);
  EXPECT_TRUE(m_List->empty());
}

TEST_F(FileSpiderTest, ASubfolderThatCannotBeReadIsPassedOver) {
  const std::string root = m_Folder.Path();
  WriteFile(root + "/top.txt");
  for (const char* folder : {"S1", "S2", "S3"}) {
    fs::create_directories(root + "/" + folder);
    WriteFile(root + "/" + folder + "/in-" + folder);
  }
  ListingDouble listing;
  listing.refused.insert(root + "/S2");

  EXPECT_EQ(Walk(root, true), 3);
  EXPECT_EQ(SortedRelativePaths(*m_List), (Names{"S1/in-S1", "S3/in-S3", "top.txt"}));
}

TEST_F(FileSpiderTest, LinksAndPipesAreListedButNeverEnteredOrOpened) {
  const std::string root = m_Folder.Path() + "/start";
  const std::string outside = m_Folder.Path() + "/outside";
  fs::create_directories(root + "/sub");
  fs::create_directories(outside);
  WriteFile(root + "/f.txt");
  WriteFile(root + "/sub/g.txt");
  ASSERT_EQ(mkfifo((outside + "/pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((root + "/own-pipe").c_str(), 0600), 0);
  fs::create_directory_symlink(root, root + "/sub/loop");
  fs::create_symlink(outside + "/pipe", root + "/pipe-link");
  fs::create_symlink(root + "/f.txt", root + "/file-link");
  ListingDouble listing;
  OpenCounter opens;

  EXPECT_EQ(Walk(root, true), 6);
  EXPECT_EQ(SortedRelativePaths(*m_List),
            (Names{"f.txt", "file-link", "own-pipe", "pipe-link", "sub/g.txt", "sub/loop"}));
  EXPECT_EQ(listing.listings, (std::map<std::string, int>{{root, 1}, {root + "/sub", 1}}));
  EXPECT_TRUE(opens.opened.empty());

  std::map<std::string, uint32_t> attributes;
  for (const ZcPtr<ZcFileInfo>& record : *m_List) {
    attributes[record->GetFileName().StdCopy()] = record->FindData().attributes;
  }
  EXPECT_EQ(attributes["f.txt"], 0u);
  EXPECT_EQ(attributes["file-link"], kFileAttributeLink);
  EXPECT_EQ(attributes["own-pipe"], kFileAttributeDevice);
  EXPECT_EQ(attributes["pipe-link"], kFileAttributeLink | kFileAttributeDevice);
  EXPECT_EQ(attributes["loop"], kFileAttributeLink | kFileAttributeDevice);
}

TEST_F(FileSpiderTest, ACancelTakesEffectAtTheNextTenthRecord) {
  ListingDouble listing;
  for (int i = 0; i < 100; ++i) listing.folders["/many"].push_back(FileEntry("f" + std::to_string(i)));
  // The user asks to cancel once 25 records are in the list.
  ProgressWatch watch;
  bool asked = false;
  watch.onProgress = [this, &asked] {
    if (asked || m_List->size() < 25) return;
    asked = true;
    ZcEventQue::Get()->Send(ZcFourCC("PGca"), nullptr, ZcPtr<ZcEventData>(), false);
  };

  EXPECT_EQ(Walk("/many", true, nullptr, false, false, true), -1);
  EXPECT_EQ(m_List->size(), 30u);
}

TEST_F(FileSpiderTest, TheStepCountDoublesSoNoStepPassesIt) {
  ListingDouble listing;
  for (int i = 0; i < 2050; ++i) listing.folders["/many"].push_back(FileEntry("f" + std::to_string(i)));
  ProgressWatch watch;
  int32_t lastStep = 0;
  int32_t lastCount = 0;
  watch.onProgress = [&] {
    ZcProgressMgr* manager = ZcApp::Get()->progressMgr.Get();
    if (manager->ReportCount() == 0) return;
    ZcProgress* report = manager->ReportAt(0);
    EXPECT_LE(report->CurrentStep(), report->StepCount());
    lastStep = report->CurrentStep();
    lastCount = report->StepCount();
  };

  EXPECT_EQ(Walk("/many", true, nullptr, false, false, true), 2050);
  EXPECT_EQ(lastStep, 205);
  EXPECT_EQ(lastCount, 400);
}

TEST_F(FileSpiderTest, TheEntryLimitCutsTheWalkWithoutFailingIt) {
  ListingDouble listing;
  std::vector<ZkFolderEntry>& entries = listing.folders["/big"];
  const int folders = ZcFileSpider::kEntryLimit - 5;
  for (int i = 0; i < folders; ++i) entries.push_back(FolderEntry("d" + std::to_string(i)));
  for (int i = 0; i < 10; ++i) entries.push_back(FileEntry("f" + std::to_string(i)));

  EXPECT_EQ(Walk("/big", true), 5);
  EXPECT_EQ(FullPaths(*m_List), (Names{"/big/f0", "/big/f1", "/big/f2", "/big/f3", "/big/f4"}));
  // The folders queued before the limit are not listed afterwards.
  EXPECT_EQ(listing.listings.size(), 1u);
}

TEST_F(FileSpiderTest, RunningOutOfMemoryFailsTheWalkAndLeaksNothing) {
  const std::string root = m_Folder.Path();
  for (const char* name : {"a", "b"}) WriteFile(root + "/" + name);
  fs::create_directories(root + "/sub");
  WriteFile(root + "/sub/c");

  const ZcString folder(root);
  for (int allowed = 0;; ++allowed) {
    SCOPED_TRACE(allowed);
    m_List->clear();
    FailAllocationAfter(allowed);
    const int32_t result = m_Walker->FindFiles(folder, folder, *m_List, true, nullptr, true, false, false);
    StopFailingAllocations();
    EXPECT_EQ(result == -1 || result == 3, true) << result;
    if (result == 3) break;
    m_Walker->CloseFolder();
  }
}

// The listing operations one by one.

TEST_F(FileSpiderTest, OpenFolderSettlesTheFolderToList) {
  const std::string root = m_Folder.Path();
  WriteFile(root + "/a.txt");

  ZcFileSpider walker;
  EXPECT_FALSE(walker.OpenFolder(ZcString(root + "/a.txt")));
  EXPECT_EQ(walker.ListedFolder().Std(), root);
  ZcString name;
  EXPECT_FALSE(walker.NextEntry(name));
  EXPECT_EQ(name.Std(), "a.txt");
  walker.CloseFolder();

  EXPECT_TRUE(walker.OpenFolder(ZcString(root + "/missing")));
  EXPECT_TRUE(walker.NextEntry(name));
  ZcString expected("./missing-folder");
  PathJoin(expected, GetProgramFolder());
  EXPECT_TRUE(walker.OpenFolder(ZcString("./missing-folder")));
  EXPECT_EQ(walker.ListedFolder().Std(), expected.Std());
}

TEST_F(FileSpiderTest, EntriesAfterTheEndAndTheEntryTests) {
  const std::string root = m_Folder.Path();
  fs::create_directories(root + "/sub");

  ZcFileSpider walker;
  ASSERT_FALSE(walker.OpenFolder(ZcString(root)));
  ZcString name;
  ASSERT_FALSE(walker.NextEntry(name));
  EXPECT_EQ(name.Std(), "sub");
  EXPECT_FALSE(walker.EntryIsFile());
  EXPECT_TRUE(walker.EntryIsSubfolder());
  ZcString path;
  walker.GetEntryPath(path);
  EXPECT_EQ(path.Std(), root + "/sub");
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(walker.NextEntry(name));
    EXPECT_EQ(name.Std(), "sub");
    walker.GetEntryPath(path);
    EXPECT_EQ(path.Std(), root + "/sub");
  }
  walker.CloseFolder();
  EXPECT_TRUE(walker.NextEntry(name));
}

TEST_F(FileSpiderTest, FillFileInfoTakesTheEntryAndTheBaseFolderLength) {
  const std::string root = m_Folder.Path();
  WriteFile(root + "/a.txt");
  ZcFileSpider walker;
  ASSERT_FALSE(walker.OpenFolder(ZcString(root)));
  ZcString name;
  ASSERT_FALSE(walker.NextEntry(name));

  struct Case {
    const char* base;
    const char* relative;
  };
  for (const Case& c : {Case{"/Data", "Sub/a.txt"}, Case{"/Else", "Sub/a.txt"}, Case{"/Data/Sub", "a.txt"}}) {
    SCOPED_TRACE(c.base);
    ZcFileInfo record;
    record.SetFullPath(ZcString("/Data/Sub/a.txt"));
    walker.FillFileInfo(record, ZcString(c.base));
    EXPECT_EQ(record.GetFileName().Std(), "a.txt");
    EXPECT_EQ(record.GetRelativePath().Std(), c.relative);
    EXPECT_TRUE(record.HasFileStatus());
    EXPECT_EQ(record.FindData().name.Std(), "a.txt");
    EXPECT_EQ(record.FindData().size, 1u);
    EXPECT_EQ(record.FindData().writeTime, walker.EntryData().writeTime);
  }
  walker.CloseFolder();
}

TEST_F(FileSpiderTest, HiddenSystemAndFolderTestsReadTheBitsAlone) {
  ZcFileSpider walker;
  struct Case {
    uint32_t attributes;
    const char* name;
    bool hidden;
    bool system;
    bool folder;
  };
  const Case cases[] = {
      {0, ".looks-hidden", false, false, false},
      {kFileAttributeHidden, "plain", true, false, false},
      {kFileAttributeSystem, "plain", false, true, false},
      {kFileAttributeFolder | kFileAttributeHidden | kFileAttributeSystem, "", true, true, true},
  };
  for (const Case& c : cases) {
    FileFindRecord entry;
    entry.attributes = c.attributes;
    EXPECT_EQ(walker.IsHiddenEntry(entry, c.name), c.hidden) << c.attributes;
    EXPECT_EQ(walker.IsSystemEntry(entry, c.name), c.system) << c.attributes;
    EXPECT_EQ(ZcFileSpider::IsFolderEntry(entry, c.name), c.folder) << c.attributes;
  }
}

TEST_F(FileSpiderTest, ADuplicateCopiesTheStateButNotTheOpenListing) {
  const std::string root = m_Folder.Path();
  for (const char* name : {"a", "b"}) WriteFile(root + "/" + name);
  ZcFileSpider walker;
  ASSERT_FALSE(walker.OpenFolder(ZcString(root)));
  ZcString first;
  ASSERT_FALSE(walker.NextEntry(first));

  ZcPtr<ZcFileSpider> copy = ZcPtr<ZcFileSpider>::Adopt(walker.Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_EQ(copy->GetClassName().Std(), "ZcFileSpider");
  EXPECT_EQ(copy->ListedFolder().Std(), root);
  ZcString path;
  ZcString copyPath;
  walker.GetEntryPath(path);
  copy->GetEntryPath(copyPath);
  EXPECT_EQ(copyPath.Std(), path.Std());
  ZcString name;
  EXPECT_TRUE(copy->NextEntry(name));
  copy = nullptr;
  // The original's listing goes on after the copy is gone.
  EXPECT_FALSE(walker.NextEntry(name));
  EXPECT_NE(name.Std(), first.Std());
}

TEST_F(FileSpiderTest, PluginSearchHandsOnDllNamesDepthFirstWithoutLinks) {
  const std::string root = m_Folder.Path();
  for (const char* name : {"a.dll", "b.DLL", "c.dll.txt", "other"}) WriteFile(root + "/" + name);
  fs::create_directories(root + "/sub");
  WriteFile(root + "/sub/d.dll");
  fs::create_directory_symlink(root + "/sub", root + "/link");

  ZcFileSpider walker;
  // Off by default: nothing reaches a loader, nothing is opened.
  OpenCounter opens;
  walker.LoadPluginLibraries(ZcString(root));
  EXPECT_TRUE(opens.opened.empty());

  Names loaded;
  ZcFileSpider::PluginLoader previous =
      ZcFileSpider::InstallPluginLoader([&loaded](const ZcString& path) { loaded.push_back(path.StdCopy()); });
  walker.LoadPluginLibraries(ZcString(root));
  ZcFileSpider::InstallPluginLoader(previous);
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, (Names{root + "/a.dll", root + "/c.dll.txt", root + "/sub/d.dll"}));
}

TEST(FileSpiderClass, IsRegisteredByName) {
  EXPECT_FALSE(RegisterFileSpiderClass(false));
  EXPECT_FALSE(RegisterFileSpiderClass(true));
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcFileSpider")));
  auto* walker = dynamic_cast<ZcFileSpider*>(made.Get());
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->RefCount(), 1u);
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(walker->Clone());
  EXPECT_NE(dynamic_cast<ZcFileSpider*>(clone.Get()), nullptr);
}

TEST(FileListClearUnmarked, KeepsMarkedRecordsOnlyWhenAskedAndAnyIsMarked) {
  struct Case {
    const char* label;
    std::vector<bool> marks;
    bool keepMarked;
    Names expected;
  };
  const Case cases[] = {
      {"none marked", {false, false, false}, true, {}},
      {"some marked", {false, true, false, true, false}, true, {"/1", "/3"}},
      {"not asked", {true, true}, false, {}},
      {"empty list", {}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZcPtr<ZcFileInfoList> list = ZcMake<ZcFileInfoList>();
    std::vector<ZcPtr<ZcFileInfo>> held;
    for (size_t i = 0; i < c.marks.size(); ++i) {
      held.push_back(ZcMake<ZcFileInfo>(ZcString("/" + std::to_string(i))));
      held.back()->SetMarked(c.marks[i]);
      list->push_back(held.back());
    }
    list->ClearUnmarked(c.keepMarked);
    EXPECT_EQ(FullPaths(*list), c.expected);
    // The list's references are given back.
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i]->RefCount(), c.marks[i] && c.keepMarked ? 2u : 1u);
  }
}

}  // namespace
