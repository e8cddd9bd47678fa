#pragma once
// The search run's test fixture: a fresh preference store and home, the real
// component installed, temporary folders, a watch on the "Searching" report
// and the messages shown. Shared by the run's and the matching's tests.

#include <gtest/gtest.h>

#include <algorithm>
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
          nested.push_back(report->Text().StdCopy());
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
      lines.push_back(shown.title.StdCopy() + "|" + shown.text.StdCopy());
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
      names.push_back(record ? record->GetFileName().StdCopy() + (record->SearchTextLoaded() ? "*" : "") : "-");
    }
    return names;
  }

  // The members that describe the list: folders, subfolders, contents,
  // incomplete.
  Lines ListMembers() {
    const ZcSearch& search = Search();
    return {search.ListFolderA.StdCopy(), search.ListFolderB.StdCopy(), search.ListSubfolders ? "Y" : "N",
            search.ListContents ? "Y" : "N", search.ListIncomplete ? "Y" : "N"};
  }

  ZcTempFolder m_Temp;
  ReportWatch m_Watch;
  ZcExifTextReader m_PreviousReader = nullptr;
};

}  // namespace
