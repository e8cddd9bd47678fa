// The file and folder choosers over the headless choosers: where the chooser
// starts (the key's stored pick, resolved against the program folder), what
// a cancel and a choice leave in the path and the preference, the empty key,
// a key of another preference class, and the filter of the any-file wildcard.

#include "filetools/ZcFileChoosers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcFileDialogFilter.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcProcessHandles.h"
#include "platform/win32/User32.h"
#include "tests/filetools/ChooserTestSupport.h"

namespace {

using Kind = ZhChooserRecord::Kind;

// Runs the chooser of `kind` under `key` from `path`, with the title "Pick".
bool Select(Kind kind, const char* key, ZcString& path) {
  if (kind == Kind::File) return SelectFile(ZcString(key), path, ZcString("Pick"), ZcString("ZcAnyFile"), true, true);
  return SelectFolder(ZcString(key), path, ZcString("Pick"));
}

// Where a chooser opened: the folder, and for a file chooser the name box.
std::string StartOf(const ZhChooserRecord& record) {
  return record.kind == Kind::File ? record.folder + " | " + record.name : record.folder;
}

class FileChoosersTest : public ChooserTest, public ::testing::WithParamInterface<Kind> {
 protected:
  Kind kind() const { return GetParam(); }
  // The start a stored relative pick gives: the file chooser splits it into
  // folder and name, the folder chooser is handed it whole.
  std::string Start(const std::string& folder, const std::string& name) const {
    return kind() == Kind::File ? folder + " | " + name : folder + "/" + name;
  }
  ZcTempFolder m_Root;
};

TEST_P(FileChoosersTest, ANewKeyGetsAnEmptyPreferenceAndTheChooserStartsEmpty) {
  ZcString path("/the/caller's/own.txt");
  EXPECT_TRUE(Select(kind(), "FileA", path));  // nothing queued: cancelled

  EXPECT_EQ(path.Std(), "");
  ZcStringPref* pref = StringPref("FileA");
  ASSERT_NE(pref, nullptr);
  EXPECT_EQ(pref->Value().Std(), "");
  EXPECT_EQ(pref->GetEventCode(), kNilID);
  EXPECT_FALSE(pref->IsChanged());
  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(Choosers()[0].kind, kind());
  EXPECT_EQ(Choosers()[0].title, "Pick");
  EXPECT_EQ(Choosers()[0].owner, nullptr);  // no frame window yet
  EXPECT_EQ(Choosers()[0].folder, "");
  EXPECT_EQ(Choosers()[0].name, "");
}

TEST_P(FileChoosersTest, AStoredRelativePickStartsInTheProgramFolderAndSurvivesACancel) {
  struct Case {
    const char* stored;
    const char* program;  // under the temporary root
    const char* folder;   // where the chooser opens, under the root
    const char* name;
  };
  const Case cases[] = {
      {"./Docs/a.txt", "Prog", "Prog/Docs", "a.txt"},
      {".\\Docs\\a.txt", "Prog", "Prog/Docs", "a.txt"},
      {"../Shared/b.txt", "Prog/Bin", "Prog/Shared", "b.txt"},
      {"..\\Shared\\b.txt", "Prog/Bin", "Prog/Shared", "b.txt"},
  };
  const std::string root = m_Root.Path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Backend().Reset();
    m_Services.programFolder = ZcString((root + "/" + c.program).c_str());
    ASSERT_TRUE(SetStringPref(ZcString(c.stored), ZcString("FileA"), ZcString(), kNilID));
    StringPref("FileA")->SetChanged(false);

    ZcString path("ignored");
    EXPECT_TRUE(Select(kind(), "FileA", path));

    ASSERT_EQ(Choosers().size(), 1u);
    const std::string expected = Start(root + "/" + c.folder, c.name);
    if (kind() == Kind::File) {
      EXPECT_EQ(StartOf(Choosers()[0]), expected);
    } else {
      // The picker is handed the text as joined; the layer makes '\' a '/'.
      std::string folder = expected;
      for (char& ch : folder) ch = ch == '\\' ? '/' : ch;
      EXPECT_EQ(StartOf(Choosers()[0]), folder);
    }
    EXPECT_EQ(path.Std(), c.stored);
    EXPECT_EQ(StringPref("FileA")->Value().Std(), c.stored);
    EXPECT_FALSE(StringPref("FileA")->IsChanged());
  }
}

TEST_P(FileChoosersTest, AChoiceIsStoredAsTheChooserGaveIt) {
  const std::string root = m_Root.Path();
  m_Services.programFolder = ZcString((root + "/Prog").c_str());
  ASSERT_TRUE(SetStringPref(ZcString("./Docs/a.txt"), ZcString("FileA"), ZcString("./old default"), kNilID));
  StringPref("FileA")->SetChanged(false);
  // The chooser's own answers: an absolute path, and the root with its '/'.
  for (const std::string& chosen : {root + "/x.txt", std::string("/")}) {
    SCOPED_TRACE(chosen);
    Backend().QueueChoice(chosen);
    ZcString path;
    EXPECT_FALSE(Select(kind(), "FileA", path));

    EXPECT_EQ(path.Std(), chosen);
    ZcStringPref* pref = StringPref("FileA");
    EXPECT_EQ(pref->Value().Std(), chosen);
    EXPECT_EQ(pref->Default().Std(), "");
    EXPECT_TRUE(pref->IsChanged());
  }
  // The second call started from the first pick.
  ASSERT_EQ(Choosers().size(), 2u);
  EXPECT_EQ(StartOf(Choosers()[1]), kind() == Kind::File ? root + " | x.txt" : root + "/x.txt");
}

TEST_P(FileChoosersTest, AnEmptyKeyNeitherReadsNorWritesAPreference) {
  ZcString path("/data/in/a.txt");
  EXPECT_TRUE(Select(kind(), "", path));
  EXPECT_EQ(path.Std(), "/data/in/a.txt");
  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(StartOf(Choosers()[0]), kind() == Kind::File ? "/data/in | a.txt" : "/data/in/a.txt");

  Backend().QueueChoice("/data/out");
  EXPECT_FALSE(Select(kind(), "", path));
  EXPECT_EQ(path.Std(), "/data/out");
  EXPECT_TRUE(Store().List().empty());
}

TEST_P(FileChoosersTest, AKeyOfAnotherPreferenceClassIsLeftAlone) {
  ZcBoolPref* flag = Add<ZcBoolPref>("FileA", "ZcBoolPref");
  ASSERT_NE(flag, nullptr);
  ZcString path("/data/in/a.txt");
  Backend().QueueChoice("/data/out");
  EXPECT_FALSE(Select(kind(), "FileA", path));

  EXPECT_EQ(path.Std(), "/data/out");
  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(StartOf(Choosers()[0]), kind() == Kind::File ? "/data/in | a.txt" : "/data/in/a.txt");
  EXPECT_EQ(Store().FindPref(ZcString("FileA")), flag);
  EXPECT_FALSE(flag->IsChanged());
}

TEST_P(FileChoosersTest, ALongStartPathIsHandedOnWhole) {
  std::string folder = "/data";
  while (folder.size() < 1500) folder += "/a-rather-long-folder-name";
  ZcString path((folder + "/a.txt").c_str());
  EXPECT_TRUE(Select(kind(), "", path));
  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(StartOf(Choosers()[0]), kind() == Kind::File ? folder + " | a.txt" : folder + "/a.txt");
}

TEST_P(FileChoosersTest, TheFrameWindowOwnsTheChooserOnceItExists) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, "ZcChooserTestFrame", &wc)) {
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "ZcChooserTestFrame";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  const HWND frame = CreateWindowExA(0, "ZcChooserTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  const HWND previous = FrameWindowHandle;
  FrameWindowHandle = frame;
  ZcString path;
  EXPECT_TRUE(Select(kind(), "", path));
  FrameWindowHandle = previous;
  DestroyWindow(frame);
  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(Choosers()[0].owner, frame);
}

INSTANTIATE_TEST_SUITE_P(Choosers, FileChoosersTest, ::testing::Values(Kind::File, Kind::Folder),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::File ? "File" : "Folder";
                         });

TEST_F(ChooserTest, TheAnyFileWildcardOffersAllFilesOnlyWhenAskedFor) {
  struct Case {
    bool includeAllFiles;
    bool allFilesFirst;
    std::vector<std::pair<std::string, std::string>> filters;
  };
  const Case cases[] = {
      {true, true, {{"All files (*.*)", "*.*"}}},
      {true, false, {{"All files (*.*)", "*.*"}}},
      {false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.includeAllFiles) + std::to_string(c.allFilesFirst));
    Backend().Reset();
    ZcString path;
    EXPECT_TRUE(SelectFile(ZcString(), path, ZcString("Pick"), ZcString("ZcAnyFile"), c.includeAllFiles,
                           c.allFilesFirst));
    ASSERT_EQ(Choosers().size(), 1u);
    std::vector<std::pair<std::string, std::string>> offered;
    for (const ZbFileFilter& f : Choosers()[0].filters) offered.emplace_back(f.name, f.patterns);
    EXPECT_EQ(offered, c.filters);
    EXPECT_EQ(Choosers()[0].selectedFilter, 0u);
  }
}

}  // namespace
