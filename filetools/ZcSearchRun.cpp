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
// from.
//
// Steps of the report: 1 after the list is emptied, 2 after folder A, then
// the step count becomes 2n + 5 (n records) and 3 is reported, 4 after the
// sort, and i + 5 after every record i of the loading pass that is a
// multiple of 5. The reuse road reports none of them and sets the count to
// n + 5. Every step pumps messages, so a cancel is seen there; it ends the
// run through one exit that marks the list incomplete, so the next run
// gathers afresh. Without a progress manager there is no report: no step is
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
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextConstants.h"

namespace {

constexpr int32_t kFirstStepCount = 106;
constexpr int32_t kStartValue = 100;
// Steps 0 to 4 of the report's scale come before the records.
constexpr int32_t kFixedSteps = 5;
constexpr int32_t kRecordsPerStep = 5;
constexpr int32_t kSortDigitWidth = 4;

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
  m_Progress = ZcPtr<ZcProgress>(StartProgress(ZcString("Searching"), kFirstStepCount, kStartValue));
  m_Walker.emplace();

  if (MayReuseList()) {
    TakeReuseRoad();
  } else if (GatherAfresh()) {
    return true;
  }
  Join();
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
    if (i % kRecordsPerStep == 0) Step(i + kFixedSteps);
  }
}

// What the list now holds was gathered from these settings.
void SearchRun::Join() {
  m_Search.ListFolderA.Assign(m_Search.FolderA);
  m_Search.ListFolderB.Assign(m_Search.FolderB);
  m_Search.ListSubfolders = m_Search.DoSubfolders;
  m_Search.ListContents = m_Search.SearchContents;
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
