// The search run up to the point where its file list is ready: the request
// checks, the "Searching" report and its steps, cancels, the fresh walk with
// its sort and loading pass, the reuse of the last list, and what the run
// records of the list it ends with. The matching and the results are tested
// in ZcSearchMatchTest.cpp.

#include "tests/filetools/SearchRunTestSupport.h"

namespace {

// The checks run in a fixed order and the first failure ends the run with one alert: both folders
// blank, folder A, folder B, then the term. So the second case, blank throughout, complains of the
// folders, and the sixth, with both folders missing, names folder A. One blank folder is fine if
// the other is set. A file's path or three blanks count as a folder that cannot be found.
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
    // In order: folder A, folder B, subfolders, texts and the incomplete mark of the last list.
    // They keep the values set above, while FolderA already holds the refused request's folder.
    EXPECT_EQ(ListMembers(), (Lines{"/earlier", "", "N", "N", "Y"}));
    EXPECT_EQ(search.FolderA.Std(), c.folderA);
    EXPECT_FALSE(search.DoSubfolders) << "the subfolder option is read only after the term passed";
  }
}

TEST_F(SearchRunTest, AMissingSearchPreferenceIsCreatedEmptyAndAOneBlankTermPasses) {
  const std::string dir = Folder("dir", {"a.txt"});
  // The new store has no "Search" preference. The run makes one with an empty text and the code
  // 'SerT', and then refuses that empty text as a blank term.
  PrefStoreSlot() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  SetFolders(dir, "");
  EXPECT_TRUE(Search().Run());
  EXPECT_EQ(Messages().back(), "Search term is blank.|Please enter text to search for.");
  auto* term = ZcPrefCast<ZcStringPref>(Store().FindPref(ZcString("Search")));
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(term->GetEventCode(), CodeOf("SerT"));

  ForgetMessages();
  // Blank means empty for this check: one space passes and is searched for.
  SetTerm(" ");
  EXPECT_FALSE(Search().Run());
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 1 files|", "Searched 1 files|Found  no  matches"}));
}

// A walk that finds nothing ends the run with true and a message of its own, leaving an empty list
// and no open report. Both values of the mark are tried, since the run must neither set nor clear
// it.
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

// The total is 106 until the files are counted, then 2n + 5, with one step per file in each of two
// passes. Loading starts at 5 and matching at n + 5, and both report every fifth file. For 12
// files that gives 5, 10 and 15 while loading and 17, 22 and 27 while matching, out of 29.
TEST_F(SearchRunTest, StepsFollowTheFileCount) {
  struct Case {
    int files;
    Lines steps;
  };
  const Case cases[] = {
      // The loading pass, then the match pass from n + 5 on.
      {1, {"0/106", "1/106", "2/106", "3/7", "4/7", "5/7", "6/7"}},
      {10, {"0/106", "1/106", "2/106", "3/25", "4/25", "5/25", "10/25", "15/25", "20/25"}},
      {12, {"0/106", "1/106", "2/106", "3/29", "4/29", "5/29", "10/29", "15/29", "17/29", "22/29", "27/29"}},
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
    // Every name holds the term "x" (in ".txt").
    const std::string n = std::to_string(c.files);
    EXPECT_EQ(Messages(),
              (Lines{"|", "Searching " + n + " files|", "Searched " + n + " files|Found " + n + " matches"}));
    EXPECT_EQ(Search().FileList.size(), static_cast<size_t>(c.files));
    EXPECT_FALSE(Search().ListIncomplete);
  }
}

TEST_F(SearchRunTest, TheCountMessageGroupsThousands) {
  const std::string dir = Folder("many");
  // The names have no ".txt", so the term "x" matches none of them.
  for (int i = 0; i < 1000; ++i) Write(dir + "/e" + std::to_string(i), "");
  SetFolders(dir, "");
  RunSearch();
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 1,000 files|", "Searched 1,000 files|Found  no  matches"}));
}

// Cancels one run at a chosen step, then checks that the next run does not rely on the list left
// behind. The list grows with the steps: empty at 1, folder A's file at 2, both in walk order at
// 3, sorted at 4, the first record loaded at 5. A star marks a record whose text is loaded. With
// two files the total is 2 * 2 + 5 = 9.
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
    // Starts as false, so the Y found below was set by the cancelled run. The other members keep
    // these seed values, as a cancelled run does not record its request.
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
    // The members now describe the coming request exactly, and only the incomplete mark is left to
    // force a walk. A reuse would show in the list, which holds just z.txt, not loaded.
    search.ListFolderA = ZcString(a);
    search.ListFolderB = ZcString(b);
    search.ListSubfolders = false;
    search.ListContents = true;
    search.FileList.clear();
    search.FileList.push_back(ZcMake<ZcFileInfo>(ZcString(a + "/z.txt")));
    EXPECT_FALSE(search.Run());
    EXPECT_EQ(m_Watch.steps, (Lines{"0/106", "1/106", "2/106", "3/9", "4/9", "5/9", "7/9"}));
    EXPECT_EQ(Files(), (Lines{"a.txt*", "z.txt*"}));
    EXPECT_EQ(ListMembers(), (Lines{a, b, "N", "Y", "N"}));
  }
}

// A kept list of two files skips steps 1 to 4 and the loading, so the total is 2 + 5 = 7 and
// matching starts at 5. The term is no part of what describes the list, so changing it does not
// cause a walk.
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
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 2 files|", "Searched 2 files|Found  no  matches"}));
  EXPECT_EQ(m_Watch.steps, (Lines{"0/106", "5/7"})) << "only the match pass reports a step";
  EXPECT_TRUE(m_Watch.nested.empty()) << "nothing is sorted";
  EXPECT_EQ(m_Watch.searching->StepCount(), 7);
  EXPECT_TRUE(ExifReads.empty());
  EXPECT_EQ(Files(), (Lines{"one.jpg*", "two.txt*"}));
  EXPECT_EQ(ListMembers(), (Lines{dir, "", "N", "Y", "N"}));
}

// Folder paths are compared as text, so a final separator is enough for a new walk even though it
// leads to the same folder.
TEST_F(SearchRunTest, WhatDecidesBetweenReuseAndAFreshWalk) {
  const std::string lower = Folder("pics", {"one.jpg", "two.txt"});
  // The two folders differ only in case and must exist side by side, so the test needs a file
  // system that keeps them apart.
  const std::string upper = Folder("PICS", {"one.jpg"});
  Folder("pics/sub", {"deep.txt"});
  struct Case {
    const char* what;
    // The first function sets the options for the first run, the second alters the request between
    // the two runs; fresh tells whether the second run must walk.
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
    const bool walked = std::count(m_Watch.steps.begin(), m_Watch.steps.end(), "1/106") == 1;
    EXPECT_EQ(walked, c.fresh) << testing::PrintToString(m_Watch.steps);
    EXPECT_EQ(Files(), c.files);
  }
}

// Duplicates are not removed: two files found through A and again through B give four records, and
// sorting puts the equal names together.
TEST_F(SearchRunTest, AFolderSearchedTwiceCountsEveryFileTwice) {
  const std::string dir = Folder("same", {"a.txt", "b.txt"});
  SetFolders(dir, dir);
  RunSearch();
  EXPECT_EQ(Messages().at(1), "Searching 4 files|");
  EXPECT_EQ(Files(), (Lines{"a.txt*", "a.txt*", "b.txt*", "b.txt*"}));
}

// b.txt is missing from the list, but a subfolder that cannot be listed does not make the list
// incomplete. The second run therefore reuses the four files, with 4 + 5 = 9 steps.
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
  EXPECT_EQ(m_Watch.steps, (Lines{"0/106", "5/9"})) << "reused";
}

// Numbers are compared by value and case is ignored: 2, 9, 10. Plain byte order would put
// IMG10.jpg first. As ExifReads records the order of reading, it also shows that loading follows
// the sort.
TEST_F(SearchRunTest, TextsAreLoadedInNaturalNameOrder) {
  SetFolders(Folder("pics", {"img9.jpg", "IMG10.jpg", "img2.jpg"}), "");
  RunSearch();
  EXPECT_EQ(ExifReads, (Lines{"img2.jpg", "img9.jpg", "IMG10.jpg"}));
}

// The handler sends 'SerD' from within step 1, while Running is set, so the inner request is
// dropped. The count of reports is not reset in between, so the final 2 is the sum of both runs.
TEST_F(SearchRunTest, ASearchAskedForDuringAStepIsIgnored) {
  SetFolders(Folder("dir", {"a.txt"}), "");
  m_Watch.atStep = [](int32_t step) {
    if (step == 1) SendEvent("SerD", ZcPtr<ZcEventData>());
  };
  RunSearch();
  EXPECT_EQ(m_Watch.reportsStarted, 1);
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 1 files|", "Searched 1 files|Found 1 matches"}));
  EXPECT_FALSE(Search().Running);

  // The next request runs again.
  m_Watch.atStep = nullptr;
  RunSearch();
  EXPECT_EQ(m_Watch.reportsStarted, 2);
}

// Without a manager the cancel request has no effect, so the run completes and returns false. The
// manager is put back before the checks, which then run in the usual surroundings.
TEST_F(SearchRunTest, WithoutAProgressManagerTheRunGoesOnUncancellable) {
  SetFolders(Folder("dir", {"a.txt", "b.jpg"}), "");
  ZcPtr<ZcProgressMgr> manager = ZcApp::Get()->progressMgr;
  ZcApp::Get()->progressMgr.Reset();
  gCancelRequested = true;  // would end the run at its first step
  const bool stopped = Search().Run();
  ZcApp::Get()->progressMgr = manager;
  EXPECT_FALSE(stopped);
  // The name "a.txt" and the Exif text "exif" each hold the term.
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 2 files|", "Searched 2 files|Found 2 matches"}));
  EXPECT_EQ(Files(), (Lines{"a.txt*", "b.jpg*"}));
  EXPECT_FALSE(Search().ListIncomplete);
}

// Step 4 falls between the sort and the loading. The run empties the slot of a record whose count
// is 0 but keeps the slot itself, so the list still has three entries and c.txt is loaded as
// usual. "-" stands for the empty slot.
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
