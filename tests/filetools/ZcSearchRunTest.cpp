// The search run up to the point where its file list is ready: the request
// checks, the "Searching" report and its steps, cancels, the fresh walk with
// its sort and loading pass, the reuse of the last list, and what the run
// records of the list it ends with.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcMessagePump.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcTextPrefs.h"
#include "filetools/ZcExifTextReader.h"
#include "filetools/ZcFileInfo.h"
#include "filetools/ZcSearch.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/win32/Kernel32.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> ExifReads;

// Stands in for the image codecs' Exif reader: records the file's name.
void RecordingExifReader(const ZcString& path, ZcString& text) {
  ExifReads.push_back(fs::path(path.Std()).filename().string());
  text = ZcString("exif");
}

// Refuses to list the chosen folders; lists every other one for real.
class RefusingListings : public ZkEntryCalls {
 public:
  explicit RefusingListings(std::set<std::string> refused) : m_Refused(std::move(refused)) {
    m_Previous = ZkInstallEntryCalls(this);
  }
  ~RefusingListings() override { ZkInstallEntryCalls(m_Previous); }
  bool ListFolder(const std::string& folder, std::vector<ZkFolderEntry>& entries) override {
    if (m_Refused.count(folder) == 0) return ZkEntryCalls::ListFolder(folder, entries);
    entries.clear();
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }

 private:
  std::set<std::string> m_Refused;
  ZkEntryCalls* m_Previous;
};

// A record whose count can be set to that of a destroyed object.
class DisposableRecord : public ZcFileInfo {
 public:
  DisposableRecord() : ZcFileInfo(ZcString("/gone/b.txt")) {}
  void MarkDisposed() { m_RefCount = 0; }
};

// Watches the run's "Searching" report at every 'PRGr' the progress manager
// sends: keeps it alive, records every new step as "step/count", notes the
// titles of reports nested above it, and calls atStep with each new step.
class ReportWatch : public ZcEventRecipient {
 public:
  ReportWatch() { ZcEventQue::Get()->AddRecipient(ZcFourCC("PRGr"), this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    ZcProgressMgr* manager = ZcApp::Get()->progressMgr.Get();
    if (query || !manager) return ZcPtr<ZcEventData>();
    bool above = false;
    for (uint32_t i = 0; i < manager->ReportCount(); ++i) {
      ZcProgress* report = manager->ReportAt(i);
      if (above) {
        if (report != m_LastNested) {
          nested.push_back(report->Text().Std());
          if (atNested) atNested();
        }
        m_LastNested = report;
      } else if (report->Text().EqualsText("Searching")) {
        above = true;
        if (report != searching.RawUnchecked()) {
          searching = ZcPtr<ZcProgress>(report);
          ++reportsStarted;
          m_LastStep = -1;
        }
        if (report->CurrentStep() != m_LastStep) {
          m_LastStep = report->CurrentStep();
          steps.push_back(std::to_string(m_LastStep) + "/" + std::to_string(report->StepCount()));
          if (atStep) atStep(m_LastStep);
        }
      }
    }
    return ZcPtr<ZcEventData>();
  }

  // The user presses Cancel while the report shows `step`, or, for step
  // -1, while a report above it (the sort's) shows.
  void CancelAt(int32_t step) {
    const auto cancel = [] { SendEvent("PGca", ZcPtr<ZcEventData>()); };
    atStep = [step, cancel](int32_t now) {
      if (now == step) cancel();
    };
    atNested = step == -1 ? std::function<void()>(cancel) : nullptr;
  }
  void Forget() {
    steps.clear();
    nested.clear();
    reportsStarted = 0;
    m_LastNested = nullptr;
  }

  Lines steps;
  Lines nested;
  int reportsStarted = 0;
  ZcPtr<ZcProgress> searching;  // the last one seen
  std::function<void(int32_t)> atStep;
  std::function<void()> atNested;

 private:
  int32_t m_LastStep = -1;
  const ZcProgress* m_LastNested = nullptr;
};

class SearchRunTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    ExifReads.clear();
    m_PreviousReader = InstallExifTextReader(&RecordingExifReader);
    ASSERT_FALSE(ZcSearch::Install(true));
    SetTerm("x");
  }
  void TearDown() override {
    ZcSearch::Instance().Reset();
    EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u) << "a report was left open";
    gCancelRequested = false;
    InstallExifTextReader(m_PreviousReader);
    PrefsTest::TearDown();
  }

  ZcSearch& Search() { return *ZcSearch::Instance(); }

  void SetFolders(const std::string& a, const std::string& b) {
    Add<ZcStringPref>("FolderA", "ZcStringPref", "FolA")->SetValue(ZcString(a));
    Add<ZcStringPref>("FolderB", "ZcStringPref", "FolB")->SetValue(ZcString(b));
  }
  void SetTerm(const std::string& term) { Add<ZcStringPref>("Search", "ZcStringPref")->SetValue(ZcString(term)); }
  void SetSwitch(const char* key, bool on) { Add<ZcBoolPref>(key, "ZcBoolPref")->SetValue(on); }

  // A folder below the temporary one, with files of one byte each.
  std::string Folder(const std::string& name, const Lines& files = {}) {
    const std::string path = m_Temp.File(name);
    fs::create_directories(path);
    for (const std::string& file : files) Write(path + "/" + file, "t");
    return path;
  }

  // A search as the user starts it.
  void RunSearch() { SendEvent("SerD", ZcPtr<ZcEventData>()); }

  // Every message shown, "title|text"; all are new Alerts.
  Lines Messages() const {
    Lines lines;
    for (const ZcShownMessage& shown : m_Shell.Shown()) {
      EXPECT_EQ(shown.kind, 1);
      EXPECT_EQ(shown.historyNumber, 0);
      lines.push_back(shown.title.Std() + "|" + shown.text.Std());
    }
    return lines;
  }
  void ForgetMessages() { GetDefaultShellServices().Forget(); }

  // The file list: each record's file name, '*' when its text is loaded;
  // "-" for an empty slot.
  Lines Files() {
    Lines names;
    for (ZcPtr<ZcFileInfo>& slot : Search().FileList) {
      ZcFileInfo* record = slot.Get();
      names.push_back(record ? record->GetFileName().Std() + (record->SearchTextLoaded() ? "*" : "") : "-");
    }
    return names;
  }

  // The members that describe the list: folders, subfolders, contents,
  // incomplete.
  Lines ListMembers() {
    const ZcSearch& search = Search();
    return {search.ListFolderA.Std(), search.ListFolderB.Std(), search.ListSubfolders ? "Y" : "N",
            search.ListContents ? "Y" : "N", search.ListIncomplete ? "Y" : "N"};
  }

  ZcTempFolder m_Temp;
  ReportWatch m_Watch;
  ZcExifTextReader m_PreviousReader = nullptr;
};

TEST_F(SearchRunTest, RefusedRequestsShowOneAlertAndChangeNothing) {
  const std::string dir = Folder("dir", {"a.txt"});
  const std::string file = dir + "/a.txt";
  const std::string missing = m_Temp.File("missing");
  const std::string longMissing = m_Temp.File(std::string(70, 'm'));
  struct Case {
    std::string folderA, folderB, term, title, text;
  };
  const Case cases[] = {
      {"", "", "x", "Folders are blank.", "Choose a folder to search."},
      {"", "", "", "Folders are blank.", "Choose a folder to search."},
      {missing, "", "x", "Folder A cannot be found.", missing},
      {file, "", "x", "Folder A cannot be found.", file},
      {"   ", "", "x", "Folder A cannot be found.", "   "},
      {missing, missing + "2", "", "Folder A cannot be found.", missing},
      {dir, missing, "x", "Folder B cannot be found.", missing},
      {"", longMissing, "x", "Folder B cannot be found.", longMissing},
      {dir, "", "", "Search term is blank.", "Please enter text to search for."},
      {"", dir + "/", "", "Search term is blank.", "Please enter text to search for."},
  };
  // A list from an earlier search, which a refusal must leave alone.
  ZcSearch& search = Search();
  search.FileList.push_back(ZcMake<ZcFileInfo>(ZcString("/earlier/old.txt")));
  search.ListFolderA = ZcString("/earlier");
  search.ListContents = false;
  search.ListIncomplete = true;
  SetSwitch("DoSubfolders", true);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.folderA + " / " + c.folderB + " / '" + c.term + "'");
    ForgetMessages();
    SetFolders(c.folderA, c.folderB);
    SetTerm(c.term);
    EXPECT_TRUE(search.Run());
    EXPECT_EQ(Messages(), (Lines{"|", c.title + "|" + c.text}));
    EXPECT_EQ(m_Watch.reportsStarted, 0) << "a report was opened";
    EXPECT_EQ(Files(), (Lines{"old.txt"}));
    EXPECT_EQ(ListMembers(), (Lines{"/earlier", "", "N", "N", "Y"}));
    EXPECT_EQ(search.FolderA.Std(), c.folderA);
    EXPECT_FALSE(search.DoSubfolders) << "the subfolder option is read only after the term passed";
  }
}

TEST_F(SearchRunTest, AMissingSearchPreferenceIsCreatedEmptyAndAOneBlankTermPasses) {
  const std::string dir = Folder("dir", {"a.txt"});
  PrefStoreSlot() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  SetFolders(dir, "");
  EXPECT_TRUE(Search().Run());
  EXPECT_EQ(Messages().back(), "Search term is blank.|Please enter text to search for.");
  auto* term = ZcPrefCast<ZcStringPref>(Store().FindPref(ZcString("Search")));
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(term->GetEventCode(), CodeOf("SerT"));

  ForgetMessages();
  SetTerm(" ");
  EXPECT_FALSE(Search().Run());
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 1 files|"}));
}

TEST_F(SearchRunTest, NothingToSearchEndsTheRunWithoutTouchingTheIncompleteMark) {
  struct Case {
    const char* what;
    Lines files;
    bool subfolderWithFile;
  };
  const Case cases[] = {
      {"an empty folder", {}, false},
      {"only thumbnail caches", {"Thumbs.db", "THUMBS.DB"}, false},
      {"files in a subfolder only, subfolders off", {}, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = Folder("case" + std::to_string(index++), c.files);
    if (c.subfolderWithFile) Folder(fs::path(dir).filename().string() + "/sub", {"deep.txt"});
    for (bool incomplete : {false, true}) {
      ForgetMessages();
      Search().ListIncomplete = incomplete;
      SetFolders(dir, "");
      EXPECT_TRUE(Search().Run());
      EXPECT_EQ(Messages(), (Lines{"|", "Could not find any data files.|"}));
      EXPECT_EQ(Search().ListIncomplete, incomplete);
      EXPECT_TRUE(Search().FileList.empty());
      EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
    }
  }
}

TEST_F(SearchRunTest, StepsFollowTheFileCount) {
  struct Case {
    int files;
    Lines steps;
  };
  const Case cases[] = {
      {1, {"0/106", "1/106", "2/106", "3/7", "4/7", "5/7"}},
      {10, {"0/106", "1/106", "2/106", "3/25", "4/25", "5/25", "10/25"}},
      {12, {"0/106", "1/106", "2/106", "3/29", "4/29", "5/29", "10/29", "15/29"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    Lines names;
    for (int i = 0; i < c.files; ++i) names.push_back("f" + std::to_string(i) + ".txt");
    SetFolders(Folder("n" + std::to_string(c.files), names), "");
    ForgetMessages();
    m_Watch.Forget();
    RunSearch();
    EXPECT_EQ(m_Watch.steps, c.steps);
    EXPECT_EQ(m_Watch.reportsStarted, 1);
    EXPECT_EQ(m_Watch.nested, Lines(1, "Sorting")) << "the sort shows its own report above the run's";
    EXPECT_EQ(Messages(), (Lines{"|", "Searching " + std::to_string(c.files) + " files|"}));
    EXPECT_EQ(Search().FileList.size(), static_cast<size_t>(c.files));
    EXPECT_FALSE(Search().ListIncomplete);
  }
}

TEST_F(SearchRunTest, TheCountMessageGroupsThousands) {
  const std::string dir = Folder("many");
  for (int i = 0; i < 1000; ++i) Write(dir + "/e" + std::to_string(i), "");
  SetFolders(dir, "");
  RunSearch();
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 1,000 files|"}));
}

TEST_F(SearchRunTest, ACancelEndsTheRunAndTheNextRunGathersAfresh) {
  // Walk order: folder A's file, then folder B's; sorted, B's comes first.
  const std::string a = Folder("A", {"z.txt"});
  const std::string b = Folder("B", {"a.txt"});
  struct Case {
    int32_t step;
    const char* lastStep;
    Lines files;
  };
  const Case cases[] = {
      {1, "1/106", {}},
      {2, "2/106", {"z.txt"}},
      {3, "3/9", {"z.txt", "a.txt"}},
      {-1, "4/9", {"a.txt", "z.txt"}},  // while sorting: the sort ends, then step 4
      {4, "4/9", {"a.txt", "z.txt"}},
      {5, "5/9", {"a.txt*", "z.txt"}},  // after the first record of the loading pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ZcSearch& search = Search();
    search.ListFolderA = ZcString("before");
    search.ListFolderB = ZcString();
    search.ListSubfolders = true;
    search.ListContents = false;
    search.ListIncomplete = false;
    search.FileList.clear();
    SetFolders(a, b);
    ForgetMessages();
    m_Watch.Forget();
    m_Watch.CancelAt(c.step);

    EXPECT_TRUE(search.Run());
    EXPECT_EQ(m_Watch.steps.back(), c.lastStep);
    EXPECT_EQ(Messages().back(), "Cancelled.|");
    EXPECT_EQ(Files(), c.files);
    EXPECT_EQ(ListMembers(), (Lines{"before", "", "Y", "N", "Y"}));
    EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
    EXPECT_EQ(search.Running, false);

    // Nothing changed, yet the list is gathered and loaded again.
    m_Watch.atStep = nullptr;
    m_Watch.atNested = nullptr;
    m_Watch.Forget();
    search.ListFolderA = ZcString(a);
    search.ListFolderB = ZcString(b);
    search.ListSubfolders = false;
    search.ListContents = true;
    search.FileList.clear();
    search.FileList.push_back(ZcMake<ZcFileInfo>(ZcString(a + "/z.txt")));
    EXPECT_FALSE(search.Run());
    EXPECT_EQ(m_Watch.steps, (Lines{"0/106", "1/106", "2/106", "3/9", "4/9", "5/9"}));
    EXPECT_EQ(Files(), (Lines{"a.txt*", "z.txt*"}));
    EXPECT_EQ(ListMembers(), (Lines{a, b, "N", "Y", "N"}));
  }
}

TEST_F(SearchRunTest, ACompletedListIsReusedWithoutWalkingOrReading) {
  const std::string dir = Folder("pics", {"one.jpg", "two.txt"});
  SetFolders(dir, "");
  RunSearch();
  EXPECT_EQ(ExifReads, Lines{"one.jpg"});
  EXPECT_EQ(ListMembers(), (Lines{dir, "", "N", "Y", "N"}));

  // A file added since is not seen, and nothing is read again.
  Write(dir + "/three.txt", "t");
  ExifReads.clear();
  ForgetMessages();
  m_Watch.Forget();
  SetTerm("another term");
  RunSearch();
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 2 files|"}));
  EXPECT_EQ(m_Watch.steps, Lines{"0/106"}) << "the reuse road reports no step";
  EXPECT_TRUE(m_Watch.nested.empty()) << "nothing is sorted";
  EXPECT_EQ(m_Watch.searching->StepCount(), 7);
  EXPECT_TRUE(ExifReads.empty());
  EXPECT_EQ(Files(), (Lines{"one.jpg*", "two.txt*"}));
  EXPECT_EQ(ListMembers(), (Lines{dir, "", "N", "Y", "N"}));
}

TEST_F(SearchRunTest, WhatDecidesBetweenReuseAndAFreshWalk) {
  const std::string lower = Folder("pics", {"one.jpg", "two.txt"});
  const std::string upper = Folder("PICS", {"one.jpg"});
  Folder("pics/sub", {"deep.txt"});
  struct Case {
    const char* what;
    std::function<void()> before, change;
    bool fresh;
    Lines files;
  };
  const Case cases[] = {
      {"nothing", [] {}, [] {}, false, {"one.jpg*", "two.txt*"}},
      {"folder A in other case", [] {}, [&] { SetFolders(upper, ""); }, true, {"one.jpg*"}},
      {"a final separator", [] {}, [&] { SetFolders(lower + "/", ""); }, true, {"one.jpg*", "two.txt*"}},
      {"folder B set", [] {}, [&] { SetFolders(lower, upper); }, true, {"one.jpg*", "one.jpg*", "two.txt*"}},
      {"subfolders on",
       [] {},
       [&] { SetSwitch("DoSubfolders", true); },
       true,
       {"deep.txt*", "one.jpg*", "two.txt*"}},
      // A list gathered without texts is not reused once texts are wanted.
      {"contents off, then on",
       [&] { SetSwitch("Contents", false); },
       [&] { SetSwitch("Contents", true); },
       true,
       {"one.jpg*", "two.txt*"}},
      // The other way round the texts are there already.
      {"contents on, then off", [] {}, [&] { SetSwitch("Contents", false); }, false, {"one.jpg*", "two.txt*"}},
      {"contents off twice",
       [&] { SetSwitch("Contents", false); },
       [] {},
       false,
       {"one.jpg", "two.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFolders(lower, "");
    SetSwitch("DoSubfolders", false);
    SetSwitch("Contents", true);
    Search().ListIncomplete = true;  // the first run of each case walks
    c.before();
    RunSearch();
    c.change();
    m_Watch.Forget();
    RunSearch();
    EXPECT_EQ(m_Watch.steps.size() > 1, c.fresh) << testing::PrintToString(m_Watch.steps);
    EXPECT_EQ(Files(), c.files);
  }
}

TEST_F(SearchRunTest, AFolderSearchedTwiceCountsEveryFileTwice) {
  const std::string dir = Folder("same", {"a.txt", "b.txt"});
  SetFolders(dir, dir);
  RunSearch();
  EXPECT_EQ(Messages().back(), "Searching 4 files|");
  EXPECT_EQ(Files(), (Lines{"a.txt*", "a.txt*", "b.txt*", "b.txt*"}));
}

TEST_F(SearchRunTest, AnUnreadableSubfolderIsPassedOverAndTheListStillServesAgain) {
  const std::string dir = Folder("top", {"top.txt"});
  for (const char* sub : {"a", "b", "c", "d"}) Folder(std::string("top/") + sub, {std::string(sub) + ".txt"});
  SetFolders(dir, "");
  SetSwitch("DoSubfolders", true);
  RefusingListings listings({dir + "/b"});
  RunSearch();
  EXPECT_EQ(Files(), (Lines{"a.txt*", "c.txt*", "d.txt*", "top.txt*"}));
  EXPECT_FALSE(Search().ListIncomplete);

  m_Watch.Forget();
  RunSearch();
  EXPECT_EQ(m_Watch.steps, Lines{"0/106"}) << "reused";
}

TEST_F(SearchRunTest, TextsAreLoadedInNaturalNameOrder) {
  SetFolders(Folder("pics", {"img9.jpg", "IMG10.jpg", "img2.jpg"}), "");
  RunSearch();
  EXPECT_EQ(ExifReads, (Lines{"img2.jpg", "img9.jpg", "IMG10.jpg"}));
}

TEST_F(SearchRunTest, ASearchAskedForDuringAStepIsIgnored) {
  SetFolders(Folder("dir", {"a.txt"}), "");
  m_Watch.atStep = [](int32_t step) {
    if (step == 1) SendEvent("SerD", ZcPtr<ZcEventData>());
  };
  RunSearch();
  EXPECT_EQ(m_Watch.reportsStarted, 1);
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 1 files|"}));
  EXPECT_FALSE(Search().Running);

  // The next request runs again.
  m_Watch.atStep = nullptr;
  RunSearch();
  EXPECT_EQ(m_Watch.reportsStarted, 2);
}

TEST_F(SearchRunTest, WithoutAProgressManagerTheRunGoesOnUncancellable) {
  SetFolders(Folder("dir", {"a.txt", "b.jpg"}), "");
  ZcPtr<ZcProgressMgr> manager = ZcApp::Get()->progressMgr;
  ZcApp::Get()->progressMgr.Reset();
  gCancelRequested = true;  // would end the run at its first step
  const bool stopped = Search().Run();
  ZcApp::Get()->progressMgr = manager;
  EXPECT_FALSE(stopped);
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 2 files|"}));
  EXPECT_EQ(Files(), (Lines{"a.txt*", "b.jpg*"}));
  EXPECT_FALSE(Search().ListIncomplete);
}

TEST_F(SearchRunTest, ADisposedRecordLeavesItsSlotEmptyAndTheLoadingGoesOn) {
  SetFolders(Folder("dir", {"a.txt", "b.txt", "c.txt"}), "");
  // Between the sort and the loading pass, slot 1 comes to point at a
  // record whose count says it is gone (its storage stays, as a member's
  // or a static's would).
  DisposableRecord gone;
  m_Watch.atStep = [&](int32_t step) {
    if (step != 4) return;
    Search().FileList[1] = ZcPtr<ZcFileInfo>(&gone);
    gone.MarkDisposed();
  };
  EXPECT_FALSE(Search().Run());
  EXPECT_EQ(Files(), (Lines{"a.txt*", "-", "c.txt*"}));
  EXPECT_FALSE(gone.SearchTextLoaded());
  EXPECT_FALSE(Search().ListIncomplete);
}

}  // namespace
