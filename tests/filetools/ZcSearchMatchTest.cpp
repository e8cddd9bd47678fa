// The search run from its file list on: the results table, the matching of
// file names and file texts, the rows, the match pass's steps and cancel,
// the summary and the published results.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "filetools/ZcBrowseNode.h"
#include "filetools/ZcTableEventData.h"
#include "tests/filetools/SearchRunTestSupport.h"

namespace {

// 2021-06-01 12:00:00 and 2020-01-02 12:00:00 UTC.
constexpr time_t kJune2021 = 1622548800;
constexpr time_t kJanuary2020 = 1577966400;

void SetMatchWriteTime(const std::string& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Records every 'SCbb': its sender, payload and table, the table's rows at
// that moment and whether the run's report was still open.
class ResultsWatch : public ZcEventRecipient {
 public:
  ResultsWatch() { ZcEventQue::Get()->AddRecipient(ZcSearch::kResultsCode, this, 5); }
  // Each call adds one entry to all five vectors, so index i in each describes the i-th send. The
  // empty pointer returned means that the watch answers nothing.
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool) override {
    senders.push_back(sender);
    auto* results = ZcEventCast<ZcTableEventData>(payload);
    payloads.push_back(results);
    tables.push_back(results ? results->table.Get() : nullptr);
    // Read now because a later run empties and refills the same table; -1 marks a send without a
    // payload of this class or without a table.
    rowCounts.push_back(results && results->table ? results->table->Count() : -1);
    reportOpen.push_back(ZcApp::Get()->progressMgr->ReportCount() > 0);
    return ZcPtr<ZcEventData>();
  }

  std::vector<ZcEventRecipient*> senders;
  // Plain addresses, not counted references: they serve only to compare identities, and the watch
  // must not change the reference count that the first test measures.
  std::vector<const ZcTableEventData*> payloads;
  std::vector<const ZcTableList*> tables;
  std::vector<int32_t> rowCounts;
  std::vector<bool> reportOpen;
};

// Adds the UTC time zone and the results watch to the common run fixture. A name row shows a
// file's write time as a calendar date, which would otherwise depend on the machine.
class SearchMatchTest : public SearchRunTest {
 protected:
  // The old value is copied into a string before setenv, since the pointer from getenv may not
  // survive the change.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    m_HadZone = zone != nullptr;
    if (m_HadZone) m_OldZone = zone;
    setenv("TZ", "UTC", 1);
    tzset();
    SearchRunTest::SetUp();
  }
  // The base goes first, still under UTC. A TZ that was unset is removed again, as an empty value
  // is a different state.
  void TearDown() override {
    SearchRunTest::TearDown();
    if (m_HadZone) {
      setenv("TZ", m_OldZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // A folder holding one file with the given text.
  std::string FolderWith(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = Folder(folder);
    Write(path + "/" + name, text);
    return path;
  }

  // The rows of the results table: the node's name, then "|column=value"
  // for each of its columns.
  Lines Rows() {
    // Keeps the table's own order, so comparisons check the order of the rows too. An empty item,
    // or one that is no browse node, gives "?". A missing table looks the same here as one without
    // rows; RowCount tells them apart with -1 and 0.
    Lines rows;
    ZcTableList* table = Search().Results.Get();
    if (!table) return rows;
    for (int32_t i = 0; i < table->Count(); ++i) {
      auto* node = dynamic_cast<ZcBrowseNode*>(table->Item(i).Get());
      if (!node) {
        rows.push_back("?");
        continue;
      }
      std::string row = node->FileName.StdCopy();
      const ZcStringPairList& columns = node->Columns;
      for (int32_t c = 0; c < columns.Count(); ++c) row += "|" + columns[c].first.Std() + "=" + columns[c].second.Std();
      rows.push_back(row);
    }
    return rows;
  }
  int32_t RowCount() {
    ZcTableList* table = Search().Results.Get();
    return table ? table->Count() : -1;
  }

  ResultsWatch m_Results;

 private:
  bool m_HadZone = false;
  std::string m_OldZone;
};

TEST_F(SearchMatchTest, FindsNamesAndTextsAndPublishesTheTable) {
  const std::string a = Folder("A");
  // The context begins twelve characters before the match, with the line break shown as one blank:
  // " beta gamma " is 1 + 4 + 1 + 5 + 1 = 12, so "alpha" is cut off.
  Write(a + "/notes.txt", "alpha beta\r\ngamma budget delta");
  SetMatchWriteTime(a + "/notes.txt", kJune2021);
  Write(a + "/Budget2.csv", "x,y");
  SetMatchWriteTime(a + "/Budget2.csv", kJanuary2020);
  // This file and the one in the subfolder hold the term as well, so counting either would change
  // the numbers.
  Write(a + "/Thumbs.db", "budget");
  Folder("A/sub");
  Write(a + "/sub/deep.txt", "budget");
  SetFolders(a, "");
  SetTerm("budget");

  RunSearch();
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 2 files|", "Searched 2 files|Found 2 matches"}));
  // A name row dates the file's last write; a text row a date in the text,
  // here none (the default).
  EXPECT_EQ(Rows(), (Lines{"Budget2.csv|File=Budget2.csv|Date=2020-01-02|Context=Budget2.csv",
                           "notes.txt|File=notes.txt|Date=1975-01-01|Context= beta gamma budget delta"}));
  const auto* first = dynamic_cast<ZcBrowseNode*>(Search().Results->Item(0).Get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->FilePath.Std(), a + "/Budget2.csv");
  ASSERT_EQ(m_Results.senders.size(), 1u);
  EXPECT_EQ(m_Results.senders[0], static_cast<ZcEventRecipient*>(&Search()));
  EXPECT_EQ(m_Results.tables[0], Search().Results.Get());
  EXPECT_EQ(m_Results.rowCounts[0], 2);
  EXPECT_TRUE(m_Results.reportOpen[0]) << "the report ends only after the send";
  const uint32_t tableCount = Search().Results->RefCount();

  ForgetMessages();
  // Subfolders are part of what describes the list, so this run gathers a new one and finds
  // sub/deep.txt as the third file.
  SetSwitch("DoSubfolders", true);
  RunSearch();
  EXPECT_EQ(Messages(), (Lines{"|", "Searching 3 files|", "Searched 3 files|Found 3 matches"}));
  EXPECT_EQ(Rows(), (Lines{"Budget2.csv|File=Budget2.csv|Date=2020-01-02|Context=Budget2.csv",
                           "deep.txt|File=deep.txt|Date=1975-01-01|Context=budget",
                           "notes.txt|File=notes.txt|Date=1975-01-01|Context= beta gamma budget delta"}));
  ASSERT_EQ(m_Results.senders.size(), 2u);
  EXPECT_EQ(m_Results.payloads[1], m_Results.payloads[0]);
  EXPECT_EQ(m_Results.tables[1], m_Results.tables[0]);
  EXPECT_EQ(Search().Results->RefCount(), tableCount);

  // Nothing found: the list is reused, and "no" stands between two blanks
  // on each side.
  ForgetMessages();
  m_Watch.Forget();
  // Only the term changes, so the list of three files is kept. The results are still sent, with an
  // empty table.
  SetTerm("zzz");
  RunSearch();
  EXPECT_EQ(std::count(m_Watch.steps.begin(), m_Watch.steps.end(), "1/106"), 0) << "no walk";
  EXPECT_EQ(Messages().back(), "Searched 3 files|Found  no  matches");
  EXPECT_EQ(RowCount(), 0);
  EXPECT_EQ(m_Results.rowCounts.back(), 0);
}

// The texts are switched off, so a row can come from the file name only. The options do not simply
// widen the search: ".txt" is found in "x.TXT" with Punct off but missed with it on. With Spaces
// on, blanks may be missing on either side, in the name or in the term.
TEST_F(SearchMatchTest, NameMatchingFollowsTheOptions) {
  struct Case {
    const char* name;
    const char* term;
    bool matchCase, spaces, punct;
    bool found;
  };
  const Case cases[] = {
      {"README.TXT", "readme", false, false, false, true},
      {"README.TXT", "readme", true, false, false, false},
      {"annualreport.doc", "annual report", false, true, false, true},
      {"annualreport.doc", "annual report", false, false, false, false},
      {"annual  report.doc", "annualreport", false, true, false, true},
      {"a-b.txt", "ab", false, false, true, true},
      {"a-b.txt", "ab", false, false, false, false},
      {"x.TXT", ".txt", false, false, true, false},
      {"x.TXT", ".txt", false, false, false, true},
      {"report.txt", "report.", false, false, true, true},
      {"myreport", "report.", false, false, true, false},
      // Only A to Z are folded.
      {"\xC9t\xE9.txt", "\xE9t\xE9", false, false, false, false},
  };
  SetSwitch("Contents", false);
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.term);
    // A folder of its own for each case changes folder A, which makes the run gather a new list
    // instead of reusing the last one.
    SetFolders(FolderWith("n" + std::to_string(index++), c.name, "t"), "");
    SetTerm(c.term);
    SetSwitch("Case", c.matchCase);
    SetSwitch("Spaces", c.spaces);
    SetSwitch("Punct", c.punct);
    RunSearch();
    EXPECT_EQ(RowCount(), c.found ? 1 : 0);
  }

  // A term found only in the folders above the file.
  SetSwitch("Case", false);
  SetSwitch("Spaces", false);
  SetSwitch("Punct", false);
  SetFolders(FolderWith("budgetdir", "a.txt", "t"), "");
  SetTerm("budget");
  RunSearch();
  EXPECT_EQ(RowCount(), 0);
}

// A file's text rows are limited to 1 with Mults off. With it on, the limit is MultNum brought
// into 1 to 100: 0 and -3 give 1, 250 and 500 give 100. "aaaa" holds three matches of "aa", fewer
// than the limit of 5, so all three are shown.
TEST_F(SearchMatchTest, TextMatchesAreCappedPerFile) {
  struct Case {
    std::string text;
    const char* term;
    bool mults;
    int32_t multNum;
    int32_t rows;
  };
  const Case cases[] = {
      // Matches may overlap: at 0, 1 and 2.
      {"aaaa", "aa", true, 5, 3},
      {"aaaa", "aa", true, 0, 1},
      {"aaaa", "aa", true, -3, 1},
      {"aaaa", "aa", false, 7, 1},
      {std::string(150, 'a'), "a", true, 500, 100},
      {std::string(150, 'a'), "a", true, 250, 100},
      // Only the last character: the next search starts past the end.
      {"bbbbba", "a", true, 3, 1},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(index) + ": " + c.term + " in " + std::to_string(c.text.size()));
    SetFolders(FolderWith("c" + std::to_string(index++), "t.txt", c.text), "");
    SetTerm(c.term);
    SetSwitch("Mults", c.mults);
    Add<ZcIntPref>("MultNum", "ZcIntPref")->SetValue(c.multNum);
    RunSearch();
    EXPECT_EQ(RowCount(), c.rows);
    EXPECT_EQ(Search().MultNum, c.multNum) << "the limit is not written back";
  }
}

// In the second case the twelve are "56789abcdef", eleven characters, and one blank for the two
// line breaks. In the first only three characters precede the match, so the context starts where
// the text does.
TEST_F(SearchMatchTest, TheContextShowsTheTextAroundTheMatch) {
  struct Case {
    const char* text;
    const char* context;
  };
  const Case cases[] = {
      {"abcneedle rest", "abcneedle rest"},
      // Twelve characters as shown: the empty line counts as its one blank.
      {"0123456789abcdef\r\n\r\nneedle", "56789abcdef needle"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetFolders(FolderWith("x" + std::to_string(index++), "t.txt", c.text), "");
    SetTerm("needle");
    RunSearch();
    EXPECT_EQ(Rows(), Lines{std::string("t.txt|File=t.txt|Date=1975-01-01|Context=") + c.context});
  }
}

TEST_F(SearchMatchTest, ANameRowComesBeforeTheFilesTextRows) {
  const std::string dir = FolderWith("d", "plan.txt", "plan one, plan two, plan three");
  SetMatchWriteTime(dir + "/plan.txt", kJune2021);
  SetFolders(dir, "");
  SetTerm("plan");
  SetSwitch("Mults", true);
  RunSearch();
  // The matches stand at offsets 0, 10 and 20. Twelve characters back from the first two would lie
  // before the text, so both contexts start at 0; from the third it is 20 - 12 = 8, the comma
  // after "one". The name row and three text rows make the 4 of the summary.
  EXPECT_EQ(Rows(), (Lines{"plan.txt|File=plan.txt|Date=2021-06-01|Context=plan.txt",
                           "plan.txt|File=plan.txt|Date=1975-01-01|Context=plan one, plan two, plan three",
                           "plan.txt|File=plan.txt|Date=1975-01-01|Context=plan one, plan two, plan three",
                           "plan.txt|File=plan.txt|Date=1975-01-01|Context=, plan two, plan three"}));
  EXPECT_EQ(Messages().back(), "Searched 1 files|Found 4 matches");
}

// With a kept list of 12 files there is no loading pass, so the total is 12 + 5 = 17 and matching
// starts at 5. A step is shown for every fifth file: files 0, 5 and 10 give 5, 10 and 15.
TEST_F(SearchMatchTest, AKeptListStepsFromFiveAndAFreshOneAfterTheLoading) {
  Lines names;
  for (int i = 0; i < 12; ++i) names.push_back("f" + std::to_string(i));
  SetFolders(Folder("twelve", names), "");
  RunSearch();
  m_Watch.Forget();
  RunSearch();
  EXPECT_EQ(m_Watch.steps, (Lines{"0/106", "5/17", "10/17", "15/17"}));
}

// Files 0, 2, 5 and 8 hold the term. A fresh list of 20 has 2 * 20 + 5 = 45 steps and matching
// starts at 25, so step 30 belongs to file 5. That file is still matched after the cancel, which
// gives 3 rows; file 8 is not reached. "Searched 20 files" is the length of the list, not the
// number matched.
TEST_F(SearchMatchTest, ACancelEndsTheMatchingButTheResultsAreStillSent) {
  const std::string dir = Folder("twenty");
  for (int i = 0; i < 20; ++i) {
    const std::string name = (i < 10 ? "f0" : "f") + std::to_string(i) + ".txt";
    Write(dir + "/" + name, i == 0 || i == 2 || i == 5 || i == 8 ? "zz" : "t");
  }
  SetFolders(dir, "");
  SetTerm("zz");
  // File 5's step after the fresh walk of 20: 5 + 5 + 20.
  m_Watch.CancelAt(30);
  EXPECT_TRUE(Search().Run());
  EXPECT_EQ(m_Watch.steps.back(), "30/45");
  const Lines messages = Messages();
  EXPECT_EQ(messages.back(), "Searched 20 files|Found 3 matches");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Cancelled.|"), 0);
  EXPECT_EQ(m_Results.rowCounts, std::vector<int32_t>{3});
  EXPECT_EQ(RowCount(), 3);
  EXPECT_FALSE(Search().ListIncomplete) << "the list itself is complete";
  EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
}

TEST_F(SearchMatchTest, RowsStayUntilTheNextRunReachesTheMatching) {
  SetFolders(FolderWith("keep", "hit.txt", "t"), "");
  SetTerm("hit");
  RunSearch();
  ASSERT_EQ(RowCount(), 1);
  ZcPtr<ZcReferenceCounted> held = Search().Results->Item(0);

  SetTerm("");
  RunSearch();
  EXPECT_EQ(RowCount(), 1) << "a refused run leaves the rows";
  EXPECT_EQ(m_Results.senders.size(), 1u);

  SetTerm("miss");
  RunSearch();
  EXPECT_EQ(RowCount(), 0);
  // A row held elsewhere outlives the emptying, with its own copies.
  ASSERT_NE(held.Get(), nullptr);
  // Only the reference held here is left, which shows that the table really released the row.
  EXPECT_EQ(held->RefCount(), 1u);
  EXPECT_EQ(static_cast<ZcBrowseNode*>(held.Get())->FileName.Std(), "hit.txt");
}

// The date is looked for in a limited stretch at the start of the text, the term also beyond it.
// In the second case the date begins at offset 9999 and the term at 10012: the term is found, the
// date is not.
TEST_F(SearchMatchTest, ATextRowIsDatedFromTheStartOfTheText) {
  struct Case {
    std::string text;
    const char* date;
  };
  const Case cases[] = {
      {"Meeting on 5 April 2019 needle", "2019-04-05"},
      // Past the characters looked at: the default date.
      {std::string(9999, ' ') + "5 April 2019 needle", "1975-01-01"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index);
    SetFolders(FolderWith("dt" + std::to_string(index++), "t.txt", c.text), "");
    SetTerm("needle");
    RunSearch();
    const Lines rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find(std::string("|Date=") + c.date + "|"), std::string::npos) << rows[0];
  }
}

TEST_F(SearchMatchTest, OptionsAreReadAfreshOnlyWhenTheMatchingStarts) {
  SetFolders(FolderWith("o", "README.TXT", "t"), "");
  SetTerm("readme");
  RunSearch();
  EXPECT_EQ(RowCount(), 1);

  // Changed in the store: a refused run does not read it.
  SetSwitch("Case", true);
  SetTerm("");
  RunSearch();
  EXPECT_FALSE(Search().MatchCase);
  SetTerm("readme");
  RunSearch();
  EXPECT_TRUE(Search().MatchCase);
  EXPECT_EQ(RowCount(), 0);

  // In a new store, a preference of another type under the key leaves the
  // option as it is, and a missing one is made with the option's value and
  // its code.
  const std::string folder = Search().FolderA.StdCopy();
  PrefStoreSlot() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  SetFolders(folder, "");
  SetTerm("readme");
  // A number of 0 would switch the option off if it were read as a flag; MatchCase staying true
  // shows that it is not.
  Add<ZcIntPref>("Case", "ZcIntPref")->SetValue(0);
  RunSearch();
  EXPECT_TRUE(Search().MatchCase);
  EXPECT_EQ(RowCount(), 0);
  auto* spaces = ZcPrefCast<ZcBoolPref>(Store().FindPref(ZcString("Spaces")));
  ASSERT_NE(spaces, nullptr);
  EXPECT_EQ(spaces->GetEventCode(), CodeOf("DoIs"));
}

// A table whose count can be set to that of a destroyed object.
class DisposableTable : public ZcTableList {
 public:
  // Sets the count to zero without destroying anything. The object is a local variable of the
  // test, so its storage stays valid.
  void MarkDisposed() { m_RefCount = 0; }
};

TEST_F(SearchMatchTest, ADisposedResultsTableIsReplacedByANewOne) {
  DisposableTable gone;
  Search().Results = ZcPtr<ZcTableList>(&gone);
  // Done after the member points at the table, so the run meets a pointer to an object whose count
  // is 0.
  gone.MarkDisposed();
  SetFolders(FolderWith("d", "hit.txt", "t"), "");
  SetTerm("hit");
  RunSearch();
  ASSERT_NE(Search().Results.Get(), nullptr);
  EXPECT_NE(Search().Results.Get(), static_cast<ZcTableList*>(&gone));
  EXPECT_EQ(RowCount(), 1);
  EXPECT_EQ(gone.Count(), 0);
  EXPECT_EQ(m_Results.tables, std::vector<const ZcTableList*>{Search().Results.Get()});
}

}  // namespace
