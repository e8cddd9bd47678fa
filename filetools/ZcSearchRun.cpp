// ZcSearch::Run: one search over folder A and folder B, on the user-interface
// thread inside the 'SerD' handler.
//
// In order: the request checks (folders, then the term), the "Searching"
// report, then one of two roads to the file list:
//   - reuse: the list of the last completed run serves again when nothing
//     that shaped it has changed (see MayReuseList);
//   - fresh: the list is emptied, folder A and then folder B are walked into
//     it, the list is sorted by file name and, with "Contents" on, each
//     record not loaded yet gets its searchable text.
// Both roads meet at the join, which records what the list was gathered
// from. Then the match pass: the results table is emptied (or made), the
// six matching options are read afresh, and every record is tested by its
// file name and, with "Contents" on, by its loaded text; each match becomes
// one row of the table. Last the summary is shown, the table is published
// under 'SCbb' and the report is ended.
//
// Steps of the report: 1 after the list is emptied, 2 after folder A, then
// the step count becomes 2n + 5 (n records) and 3 is reported, 4 after the
// sort, and i + 5 after every record i of the loading pass that is a
// multiple of 5. The reuse road reports none of them and sets the count to
// n + 5. The match pass reports i + 5 (i + 5 + n after a fresh walk) after
// every record i that is a multiple of 5. Every step pumps messages, so a cancel is seen there; it ends the
// run through one exit that marks the list incomplete, so the next run
// gathers afresh. A cancel during the match pass only ends the pass: the
// summary and the results of the records done so far follow. Without a progress manager there is no report: no step is
// reported and the run cannot be cancelled.

#include <cstdint>
#include <optional>

#include "app/ZcPrefAccess.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "filetools/ZcFileInfo.h"
#include "filetools/ZcFileOperations.h"
#include "filetools/ZcFileSpider.h"
#include "filetools/ZcFolderHandler.h"
#include "filetools/ZcFoundFileText.h"
#include "filetools/ZcSearch.h"
#include "filetools/ZcBrowseNode.h"
#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextConstants.h"

namespace {

constexpr int32_t kSearchFirstStepCount = 106;
constexpr int32_t kStartValue = 100;
// Steps 0 to 4 of the report's scale come before the records.
constexpr int32_t kFixedSteps = 5;
constexpr int32_t kSearchRecordsPerStep = 5;
constexpr int32_t kSortDigitWidth = 4;
// The most content matches taken from one file, with "Mults" on.
constexpr int32_t kMostMatchesPerFile = 100;
// A content row's date is looked for in the text's first characters only.
constexpr int32_t kDateScanLength = 9999;
constexpr int32_t kContextBefore = 12;
constexpr int32_t kContextAfter = 120;

void Alert(const ZcString& title, const ZcString& text) { ShowMessage(title, text, kMessageAlert, 0); }

class SearchRun {
 public:
  explicit SearchRun(ZcSearch& search) : m_Search(search) {}

  bool Execute();

 private:
  // The request checks; true when one refused the run (its Alert shown).
  bool RefuseRequest();
  bool MayReuseList() const;
  void TakeReuseRoad();
  // The fresh road; true when the run ended on it.
  bool GatherAfresh();
  // The loading pass: a text for every record not loaded yet.
  void LoadTexts();
  void Join();

  // Empties the results table (or makes one) and reads the options afresh.
  void PrepareMatching();
  void MatchFiles();
  void MatchContents(ZcFileInfo& record);
  void AddNameRow(ZcFileInfo& record);
  void AddContentsRow(ZcFileInfo& record, int32_t position, const ZcString& date);
  // A row naming the record, with its three columns; counted as a match.
  void AddRow(ZcFileInfo& record, const ZcString& date, const ZcString& context);
  // Shows the summary and publishes the results table.
  void Complete();

  // Reports `step` on the run's report, if any, and keeps a cancel.
  void Step(int32_t step);
  void SetStepCount(int32_t count);
  void ShowFileCount();
  // The exits after the report is opened; each returns the run's result.
  bool CancelExit();
  bool NothingFoundExit();
  bool NormalEnd();
  void EndReport();
  // Gives up the walker, then the report, then the message text.
  void Leave();

  int32_t FileCount() const { return static_cast<int32_t>(m_Search.FileList.size()); }

  ZcSearch& m_Search;
  bool m_Cancelled = false;
  ZcString m_RunText;
  ZcPtr<ZcProgress> m_Progress;
  std::optional<ZcFileSpider> m_Walker;
  // Set when this run walked the folders: the match pass's steps then
  // follow the loading pass's.
  bool m_GatheredAfresh = false;
  int32_t m_Matches = 0;
};

bool SearchRun::Execute() {
  // The panel shows the Alert icon with no text until the run has more to
  // say; an empty message enters no history.
  Alert(EmptyText(), EmptyText());
  // The folder set's two folders are the ones searched.
  GetStringPref(m_Search.FolderA, FolderAKey(), EmptyText(), kFolderSlots[0].code, false);
  GetStringPref(m_Search.FolderB, FolderBKey(), EmptyText(), kFolderSlots[1].code, false);
  if (RefuseRequest()) return true;

  // The manager's stack holds the report until End; the run keeps its own
  // reference, so a handler run by a step cannot take it away.
  m_Progress = ZcPtr<ZcProgress>(StartProgress(ZcString("Searching"), kSearchFirstStepCount, kStartValue));
  m_Walker.emplace();

  if (MayReuseList()) {
    TakeReuseRoad();
  } else if (GatherAfresh()) {
    return true;
  }
  Join();
  PrepareMatching();
  MatchFiles();
  Complete();
  return NormalEnd();
}

bool SearchRun::RefuseRequest() {
  const ZcString& folderA = m_Search.FolderA;
  const ZcString& folderB = m_Search.FolderB;
  if (folderA.IsEmpty() && folderB.IsEmpty()) {
    Alert(ZcString("Folders are blank."), ZcString("Choose a folder to search."));
    return true;
  }
  if (!folderA.IsEmpty() && !IsFolder(folderA)) {
    Alert(ZcString("Folder A cannot be found."), folderA);
    return true;
  }
  if (!folderB.IsEmpty() && !IsFolder(folderB)) {
    Alert(ZcString("Folder B cannot be found."), folderB);
    return true;
  }
  GetStringPref(m_Search.SearchText, ZcString("Search"), EmptyText(), ZcFourCC("SerT"), false);
  if (m_Search.SearchText.IsEmpty()) {
    Alert(ZcString("Search term is blank."), ZcString("Please enter text to search for."));
    return true;
  }
  SyncBoolPref(m_Search.DoSubfolders, ZcString("DoSubfolders"), false, ZcFourCC("SFis"));
  // "Contents" is read here too, before the reuse test: a list gathered
  // without texts is then never reused by the first run after "Contents"
  // was switched on, and that run loads the texts it searches.
  SyncBoolPref(m_Search.SearchContents, ZcString("Contents"), true, ZcFourCC("DoCo"));
  return false;
}

// The list serves again only when it is complete and was gathered from the
// same folders (texts compared byte for byte: case and a final separator
// count) and subfolder option, with texts loaded whenever they are wanted
// now.
bool SearchRun::MayReuseList() const {
  const ZcSearch& search = m_Search;
  if (search.ListIncomplete) return false;
  if (search.FileList.empty()) return false;
  if (!search.FolderA.Equals(search.ListFolderA)) return false;
  if (!search.FolderB.Equals(search.ListFolderB)) return false;
  if (search.DoSubfolders != search.ListSubfolders) return false;
  return search.ListContents || !search.SearchContents;
}

// Nothing is walked, sorted or read; no step is reported, so nothing can
// cancel the run here.
void SearchRun::TakeReuseRoad() {
  SetStepCount(FileCount() + kFixedSteps);
  ShowFileCount();
}

bool SearchRun::GatherAfresh() {
  m_GatheredAfresh = true;
  ZcFileInfoList& files = m_Search.FileList;
  // Released from the last record to the first; a record held elsewhere (a
  // copy of the component) lives on.
  while (!files.empty()) files.pop_back();
  Step(1);
  if (m_Cancelled) return CancelExit();

  // The walks pump nothing and cannot be cancelled; a cancel asked for
  // during one is seen at the next step. Each folder's records follow the
  // ones before, and nothing is compared, so a file reached twice is listed
  // twice. A walk that fails adds what it found; its result is not needed.
  if (!m_Search.FolderA.IsEmpty()) {
    m_Walker->FindFiles(m_Search.FolderA, m_Search.FolderA, files, m_Search.DoSubfolders, nullptr, true, false,
                        false);
  }
  Step(2);
  if (m_Cancelled) return CancelExit();
  if (!m_Search.FolderB.IsEmpty()) {
    m_Walker->FindFiles(m_Search.FolderB, m_Search.FolderB, files, m_Search.DoSubfolders, nullptr, true, false,
                        false);
  }
  if (files.empty()) return NothingFoundExit();

  ShowFileCount();
  // Loading and matching share one scale: n steps each after the fixed ones.
  SetStepCount(2 * FileCount() + kFixedSteps);
  Step(3);
  if (m_Cancelled) return CancelExit();

  // The sort runs its own nested "Sorting" report; a cancel there does not
  // stop it but ends the run after step 4.
  if (files.Sort(true, kSortDigitWidth)) m_Cancelled = true;
  Step(4);
  if (m_Cancelled) return CancelExit();

  LoadTexts();
  if (m_Cancelled) return CancelExit();
  m_Search.ListIncomplete = false;
  return false;
}

void SearchRun::LoadTexts() {
  ZcFileInfoList& files = m_Search.FileList;
  // The count is read afresh before every record.
  for (int32_t i = 0; i < FileCount() && !m_Cancelled; ++i) {
    if (m_Search.SearchContents) {
      // A record found disposed leaves its slot empty; the list keeps its
      // length and the pass goes on.
      ZcFileInfo* record = files[static_cast<size_t>(i)].Get();
      if (record && !record->SearchTextLoaded()) LoadSearchText(*record);
    }
    if (i % kSearchRecordsPerStep == 0) Step(i + kFixedSteps);
  }
}

// What the list now holds was gathered from these settings.
void SearchRun::Join() {
  m_Search.ListFolderA.Assign(m_Search.FolderA);
  m_Search.ListFolderB.Assign(m_Search.FolderB);
  m_Search.ListSubfolders = m_Search.DoSubfolders;
  m_Search.ListContents = m_Search.SearchContents;
}

void SearchRun::PrepareMatching() {
  // The table object stays the same from run to run, so a holder of an
  // earlier run's table sees this run's rows. One found disposed is replaced.
  if (ZcTableList* table = m_Search.Results.Get()) {
    table->Clear();
  } else {
    m_Search.Results.Reset(new ZcTableList);
  }
  // The options may have changed since the component last read them.
  SyncBoolPref(m_Search.MatchCase, ZcString("Case"), false, ZcFourCC("DoCa"));
  SyncBoolPref(m_Search.IgnoreSpaces, ZcString("Spaces"), false, ZcFourCC("DoIs"));
  SyncBoolPref(m_Search.IgnorePunct, ZcString("Punct"), false, ZcFourCC("DoIp"));
  SyncBoolPref(m_Search.MultiMatch, ZcString("Mults"), false, ZcFourCC("DoMu"));
  SyncIntPref(m_Search.MultNum, ZcString("MultNum"), 5, ZcFourCC("MuNu"));
  SyncBoolPref(m_Search.SearchContents, ZcString("Contents"), true, ZcFourCC("DoCo"));
  m_Matches = 0;
}

void SearchRun::MatchFiles() {
  ZcFileInfoList& files = m_Search.FileList;
  // The count is read afresh before every record; a cancel is seen only at
  // a step, after the record at that step has been searched whole.
  for (int32_t i = 0; i < FileCount() && !m_Cancelled; ++i) {
    // A record found disposed leaves its slot empty and is passed over.
    if (ZcFileInfo* record = files[static_cast<size_t>(i)].Get()) {
      // Only the name is tested here, never the folders above it.
      int32_t position = 0;
      if (record->GetFileName().FindLoose(m_Search.SearchText, m_Search.MatchCase, m_Search.IgnoreSpaces,
                                          m_Search.IgnorePunct, &position, 0)) {
        AddNameRow(*record);
      }
      MatchContents(*record);
    }
    if (i % kSearchRecordsPerStep == 0) Step(i + kFixedSteps + (m_GatheredAfresh ? FileCount() : 0));
  }
}

void SearchRun::MatchContents(ZcFileInfo& record) {
  if (!m_Search.SearchContents || !record.SearchTextLoaded()) return;
  const ZcString& text = record.SearchText();
  if (text.IsEmpty()) return;

  const int32_t limit = ClampInt(m_Search.MultiMatch ? m_Search.MultNum : 1, 1, kMostMatchesPerFile);
  // The date is read from the text once, at the first match: every row of
  // the file shows the same one.
  std::optional<ZcString> date;
  int32_t start = 0;
  for (int32_t k = 0; k < limit; ++k) {
    int32_t position = 0;
    if (!text.FindLoose(m_Search.SearchText, m_Search.MatchCase, m_Search.IgnoreSpaces, m_Search.IgnorePunct,
                        &position, start)) {
      break;
    }
    if (!date) {
      // What the text does not give keeps the default date, 1975-01-01.
      ZcDateAndTime found;
      found.ParseText(text, 0, kDateScanLength);
      date = found.GetText(false, false, false);
    }
    AddContentsRow(record, position, *date);
    // Matches may overlap: the next search starts one past this one's start.
    start = position + 1;
  }
}

// "File" and "Context" both name the file; "Date" is its last write.
void SearchRun::AddNameRow(ZcFileInfo& record) {
  AddRow(record, record.GetDateText(), record.GetFileName());
}

void SearchRun::AddContentsRow(ZcFileInfo& record, int32_t position, const ZcString& date) {
  ZcString context;
  record.SearchText().Excerpt(context, position, kContextBefore, kContextAfter);
  AddRow(record, date, context);
}

void SearchRun::AddRow(ZcFileInfo& record, const ZcString& date, const ZcString& context) {
  // The row keeps copies: later runs may rebuild the file list under it.
  ZcPtr<ZcBrowseNode> node = ZcPtr<ZcBrowseNode>::Adopt(new ZcBrowseNode);
  node->FilePath.Assign(record.GetFullPath());
  node->FileName.Assign(record.GetFileName());
  node->Columns.Append(ZcStringPair{ZcString("File"), node->FileName});
  node->Columns.Append(ZcStringPair{ZcString("Date"), date});
  node->Columns.Append(ZcStringPair{ZcString("Context"), context});
  if (ZcTableList* table = m_Search.Results.Get()) table->Add(node);
  ++m_Matches;
}

void SearchRun::Complete() {
  // "Searched 1,234 files" / "Found  no  matches": no singular forms, and
  // the blanks around "no" are doubled.
  m_RunText.Assign(ZcString("Searched "));
  m_RunText.AppendInt(FileCount(), 1, false, true, true, false);
  m_RunText.AppendText(" files");
  ZcString found("Found ");
  if (m_Matches >= 1) {
    found.AppendInt(m_Matches, 1, false, true, true, false);
  } else {
    found.AppendText(" no ");
  }
  found.AppendText(" matches");
  Alert(m_RunText, found);

  // One payload serves every run; its table is always the component's own.
  if (!m_Search.ResultsEvent.Get()) m_Search.ResultsEvent.Reset(new ZcTableEventData);
  m_Search.ResultsEvent->table = m_Search.Results;
  // The send holds its own reference, so a subscriber that drops the
  // component's cannot pull the payload away mid-send. Any reply is dropped
  // unread. The report is still open while the subscribers run.
  const ZcPtr<ZcEventData> payload(m_Search.ResultsEvent);
  if (ZcEventQue* events = ZcEventQue::Get()) events->Send(ZcSearch::kResultsCode, &m_Search, payload, false);
}

void SearchRun::Step(int32_t step) {
  if (ZcProgress* progress = m_Progress.Get()) {
    if (progress->Step(step)) m_Cancelled = true;
  }
}

// The new count shows at the next step.
void SearchRun::SetStepCount(int32_t count) {
  if (ZcProgress* progress = m_Progress.Get()) progress->SetStepCount(count, false);
}

// "Searching 1,234 files": the word stays "files" for one file.
void SearchRun::ShowFileCount() {
  m_RunText.Assign(ZcString("Searching "));
  m_RunText.AppendInt(FileCount(), 1, false, true, true, false);
  m_RunText.AppendText(" files");
  Alert(m_RunText, EmptyText());
}

bool SearchRun::CancelExit() {
  EndReport();
  m_Search.ListIncomplete = true;
  Alert(ZcString("Cancelled."), EmptyText());
  Leave();
  return true;
}

// The list is left empty, so the next run gathers afresh.
bool SearchRun::NothingFoundExit() {
  EndReport();
  Alert(ZcString("Could not find any data files."), EmptyText());
  Leave();
  return true;
}

bool SearchRun::NormalEnd() {
  EndReport();
  Leave();
  return m_Cancelled;
}

// The status line keeps its text.
void SearchRun::EndReport() {
  if (ZcProgress* progress = m_Progress.Get()) progress->End(false);
}

void SearchRun::Leave() {
  m_Walker.reset();
  m_Progress.Reset();
  m_RunText = ZcString();
}

}  // namespace

bool ZcSearch::Run() { return SearchRun(*this).Execute(); }
