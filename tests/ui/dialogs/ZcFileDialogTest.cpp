// The file dialogs over the headless choosers: what each dialog asks the
// chooser for (mode, caption, filters, folder, name, flags, owner), what a
// choice or a cancel gives back, the save dialog's file-type hook, the folder
// browser, and the dialog installed as the file module's file dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcProcessHandles.h"
#include "app/ZcShellLinks.h"
#include "platform/testing/HeadlessDriver.h"
#include "platform/win32/User32.h"
#include "ui/dialogs/ZcFileDialog.h"

namespace {

constexpr char kFrameClass[] = "ZcDialogTestFrame";
// The text is 20 characters long, 21 with its terminating zero, and 21 is the count the first test
// passes with it. It holds one name and pattern pair, each part closed by '|'.
constexpr char kAnyFileFilter[] = "All files (*.*)|*.*|";
// Three name and pattern pairs, numbered 0 to 2 by the tests that switch the file type. The
// closing "||" ends the list and must not turn up as a fourth, empty item.
constexpr char kSaveFilter[] = "Text (*.TXT)|*.txt|Table (*.CSV)|*.csv|All files (*.*)|*.*||";

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Gives each test its own driver and its own visible frame window. The driver is a member, so it
// exists before SetUp makes the window and outlives TearDown, which destroys it.
class FileDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    // Registering a name twice makes RegisterClassA return 0, which would fail the assertion, so
    // the class is registered only when no earlier test has left it behind.
    if (!GetClassInfoA(nullptr, kFrameClass, &wc)) {
      wc.lpfnWndProc = &FrameProc;
      wc.lpszClassName = kFrameClass;
      ASSERT_NE(RegisterClassA(&wc), 0);
    }
    m_Frame = CreateWindowExA(0, kFrameClass, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(m_Frame, nullptr);
    // Calls that name no owner are expected to open over this global's window; the tests compare
    // the recorded owner with it.
    FrameWindowHandle = m_Frame;
  }
  void TearDown() override {
    // Cleared before the window goes, so the global does not keep the handle of a destroyed
    // window.
    FrameWindowHandle = nullptr;
    DestroyWindow(m_Frame);
  }

  // The choosers shown, oldest first, since the driver was made or its backend last reset; a
  // cancelled one is listed too.
  const std::vector<ZhChooserRecord>& Choosers() { return m_Driver.Choosers(); }

  ZhDriver m_Driver;
  HWND m_Frame = nullptr;
};

// Writes each filter as "name=patterns", so that one vector comparison checks the number of items,
// their order and both texts.
std::vector<std::string> FilterTexts(const ZhChooserRecord& record) {
  std::vector<std::string> texts;
  for (const ZbFileFilter& filter : record.filters) texts.push_back(filter.name + "=" + filter.patterns);
  return texts;
}

// Cancels one AskFileName per path and reads from the record how the path was split: what precedes
// the last separator is the folder, the rest is the name. So "/data/" leaves an empty name and
// "a.txt" an empty folder. Backslashes in the folder reach the chooser as '/'.
TEST_F(FileDialogTest, AskFileNameOpensInThePathsFolderWithItsName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/data/a.txt", "/data", "a.txt"},
      {"C:\\Data\\a.txt", "C:/Data", "a.txt"},  // both separators split; ':' is no separator
      {"/data/", "/data", ""},
      {"a.txt", "", "a.txt"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Empties the list, so that each case finds its own record at index 0.
    m_Driver.Backend().Reset();
    // The reply has to be queued first, because AskFileName returns only once its chooser is done.
    m_Driver.CancelNextChooser();
    ZcString path(c.path);
    const std::vector<ZcID> codes = {ZcFourCC("TEXT")};
    EXPECT_FALSE(ZcFileDialog().AskFileName(ZcString("t"), path, ZcString(kAnyFileFilter, 21), codes));
    EXPECT_EQ(path.Std(), c.path);  // a cancel leaves the path exactly as it was
    ASSERT_EQ(Choosers().size(), 1u);
    const ZhChooserRecord& record = Choosers()[0];
    EXPECT_EQ(record.folder, c.folder);
    EXPECT_EQ(record.name, c.name);
    EXPECT_EQ(record.title, "t");
    EXPECT_EQ(record.flags, 0x880004u);
    EXPECT_EQ(record.mode, ZbChooserMode::OpenAny);  // also a name that does not exist yet
    EXPECT_EQ(record.owner, m_Frame);
    EXPECT_EQ(FilterTexts(record), std::vector<std::string>{"All files (*.*)=*.*"});
    EXPECT_EQ(record.selectedFilter, 0u);
  }
}

// An empty title is passed on as it is, unlike the null title, which Run replaces with a caption
// for the mode.
TEST_F(FileDialogTest, AChoiceReplacesThePathAndAnEmptyTitleStaysEmpty) {
  m_Driver.AnswerNextChooser("/data/new.txt");
  ZcString path("/data/a.txt");
  EXPECT_TRUE(ZcFileDialog().AskFileName(ZcString(), path, ZcString(kAnyFileFilter), {}));
  EXPECT_EQ(path.Std(), "/data/new.txt");
  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(Choosers()[0].title, "");
}

// Runs each mode twice on one dialog, first with a cancel and then with a choice. Append uses the
// same chooser mode as saving, but has its own caption and goes without the 0x20 flag.
TEST_F(FileDialogTest, RunCaptionsEachModeAndFillsTheResultsOnlyAfterAChoice) {
  struct Case {
    uint8_t mode;
    const char* caption;
    ZbChooserMode chooser;
    uint32_t flags;
  };
  // The caller passes 0x4 and the chooser receives 0x880004, so 0x880000 is added in all three
  // modes; saving adds 0x20 as well.
  const Case cases[] = {
      {kFileDialogOpen, "Open File", ZbChooserMode::OpenAny, 0x880004},
      {kFileDialogSave, "Save File", ZbChooserMode::Save, 0x880024},
      {kFileDialogAppend, "Append File", ZbChooserMode::Save, 0x880004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    m_Driver.Backend().Reset();
    ZcFileDialog dialog;
    // Two old entries tell the outcomes apart: left alone they stay 2, replaced they become 1, and
    // a choice appended to them would make 3.
    std::vector<ZcString> results = {ZcString("old"), ZcString("older")};
    m_Driver.CancelNextChooser();
    EXPECT_FALSE(dialog.Run(nullptr, c.mode, nullptr, ZcString("/d/x"), 0x4, kSaveFilter, results, {}));
    EXPECT_EQ(results.size(), 2u);
    m_Driver.AnswerNextChooser("/d/y.txt");
    EXPECT_TRUE(dialog.Run(nullptr, c.mode, nullptr, ZcString("/d/x"), 0x4, kSaveFilter, results, {}));
    EXPECT_TRUE(dialog.Ok());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Std(), "/d/y.txt");
    // The cancelled run is record 0, so the checks below read the second run from record 1.
    ASSERT_EQ(Choosers().size(), 2u);
    EXPECT_EQ(Choosers()[1].title, c.caption);
    EXPECT_EQ(Choosers()[1].mode, c.chooser);
    EXPECT_EQ(Choosers()[1].flags, c.flags);
    EXPECT_EQ(FilterTexts(Choosers()[1]),
              (std::vector<std::string>{"Text (*.TXT)=*.txt", "Table (*.CSV)=*.csv", "All files (*.*)=*.*"}));
  }
}

// A usable answer is waiting, so a chooser opened by mistake would succeed. The false result and
// the untouched vector therefore show that the mode was turned down before anything opened.
TEST_F(FileDialogTest, AnUnknownModeShowsNothingAndFails) {
  ZcFileDialog dialog;
  std::vector<ZcString> results = {ZcString("kept")};
  m_Driver.AnswerNextChooser("/d/y.txt");
  EXPECT_FALSE(dialog.Run("t", 3, nullptr, ZcString("/d/x"), 0, kAnyFileFilter, results, {}));
  EXPECT_TRUE(Choosers().empty());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Std(), "kept");
}

TEST_F(FileDialogTest, TheFilterTextBecomesTheSystemsList) {
  struct Case {
    const char* filter;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {"Text|*.txt", {"Text=*.txt"}},  // a last item without its '|'
      {"Text|*.txt||Table|*.csv|", {"Text=*.txt"}},  // "||" ends the list
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    m_Driver.Backend().Reset();
    ZcString path;
    // No answer is queued here, and a chooser without one ends like a cancel; only the list it was
    // offered matters.
    EXPECT_FALSE(ZcFileDialog().AskFileName(ZcString("t"), path, ZcString(c.filter), {}));
    ASSERT_EQ(Choosers().size(), 1u);
    EXPECT_EQ(FilterTexts(Choosers()[0]), c.offered);
  }
}

// The starting path has 5001 + 1 + 5004 = 10006 characters. Folder, name, title and all 200
// filters must go in uncut, while the path that comes back is limited in length.
TEST_F(FileDialogTest, LongTextsReachTheChooserWhole) {
  const std::string folder = "/" + std::string(5000, 'f');
  const std::string name = std::string(5000, 'n') + ".txt";
  std::string filter;
  for (int i = 0; i < 200; ++i) filter += "Type " + std::to_string(i) + "|*.t" + std::to_string(i) + "|";
  const std::string title(3000, 'T');
  m_Driver.CancelNextChooser();
  ZcString path((folder + "/" + name).c_str());
  EXPECT_FALSE(ZcFileDialog().AskFileName(ZcString(title.c_str()), path, ZcString(filter.c_str()), {}));
  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(Choosers()[0].folder, folder);
  EXPECT_EQ(Choosers()[0].name, name);
  EXPECT_EQ(Choosers()[0].title, title);
  EXPECT_EQ(Choosers()[0].filters.size(), 200u);

  // A chosen path that does not fit the name buffer is no choice.
  m_Driver.AnswerNextChooser(folder + "/" + name);
  EXPECT_FALSE(ZcFileDialog().AskFileName(ZcString("t"), path, ZcString(kAnyFileFilter), {}));
  EXPECT_EQ(path.Std(), folder + "/" + name);
  // 1 + 4094 = 4095 characters, or 4096 with a terminating zero: still accepted, whereas the 10006
  // above are refused.
  const std::string fits = "/" + std::string(4094, 'p');
  m_Driver.AnswerNextChooser(fits);
  ZcString shortPath("/d/a.txt");
  EXPECT_TRUE(ZcFileDialog().AskFileName(ZcString("t"), shortPath, ZcString(kAnyFileFilter), {}));
  EXPECT_EQ(shortPath.Std(), fits);
}

// Switches the file type while the chooser is open and reads the name the hook left. Type 1 is
// *.csv, so "report.txt" becomes "report.csv" and a bare "report" gains the ending. Type 2 is *.*,
// whose ending is taken literally and gives "report.*".
TEST_F(FileDialogTest, TheSaveHookGivesTheNameTheSelectedTypesExtension) {
  struct Case {
    const char* start;
    size_t filter;
    const char* name;
    DWORD index;
  };
  const Case cases[] = {
      {"/d/report.txt", 1, "report.csv", 2},
      {"/d/report", 1, "report.csv", 2},
      {"/d/report.txt", 2, "report.*", 3},
      {"/d/", 1, "", 2},  // no name: the hook changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + std::string(" ") + std::to_string(c.filter));
    m_Driver.Backend().Reset();
    m_Driver.SwitchFilterThenChoose(c.filter, "");
    ZcFileDialog dialog;
    std::vector<ZcString> results;
    const bool chosen = dialog.Run("Save", kFileDialogSave, nullptr, ZcString(c.start), 0, kSaveFilter, results, {});
    ASSERT_EQ(Choosers().size(), 1u);
    EXPECT_EQ(Choosers()[0].finalName, c.name);
    // An expected empty name also means no choice: without a name to save under, Run returns
    // false.
    EXPECT_EQ(chosen, *c.name != '\0');
    if (chosen) {
      ASSERT_EQ(results.size(), 1u);
      EXPECT_EQ(results[0].Std(), std::string("/d/") + c.name);
    }
  }
}

// Repeats the first case of the hook test in the other two modes. The type is switched there too,
// yet the name keeps its .txt and the call succeeds.
TEST_F(FileDialogTest, OnlyTheSaveModeHasTheHook) {
  for (const uint8_t mode : {kFileDialogOpen, kFileDialogAppend}) {
    SCOPED_TRACE(static_cast<int>(mode));
    m_Driver.Backend().Reset();
    m_Driver.SwitchFilterThenChoose(1, "");
    std::vector<ZcString> results;
    EXPECT_TRUE(ZcFileDialog().Run("t", mode, nullptr, ZcString("/d/report.txt"), 0, kSaveFilter, results, {}));
    ASSERT_EQ(Choosers().size(), 1u);
    EXPECT_EQ(Choosers()[0].finalName, "report.txt");
  }
}

// One variable serves both calls. The cancel leaves it at "/data/start", so the second browser
// starts there as well and both records show that folder, although the variable ends as
// "/data/chosen".
TEST_F(FileDialogTest, BrowseForFolderStartsAtTheFolderAndReturnsTheChoice) {
  ZcString folder("/data/start");
  m_Driver.CancelNextChooser();
  EXPECT_FALSE(ZcFileDialog().BrowseForFolder(ZcString("Set Update Folder"), folder));
  EXPECT_EQ(folder.Std(), "/data/start");
  m_Driver.AnswerNextChooser("/data/chosen");
  EXPECT_TRUE(ZcFileDialog().BrowseForFolder(ZcString("Set Update Folder"), folder));
  EXPECT_EQ(folder.Std(), "/data/chosen");
  ASSERT_EQ(Choosers().size(), 2u);
  for (const ZhChooserRecord& record : Choosers()) {
    EXPECT_EQ(record.kind, ZhChooserRecord::Kind::Folder);
    EXPECT_EQ(record.folder, "/data/start");
    EXPECT_EQ(record.title, "Set Update Folder");
    EXPECT_EQ(record.owner, m_Frame);
  }
}

// InstallFileDialogLink returns the link it replaces, which is how the test reads the current one.
// Clearing the link first shows that whatever comes out afterwards was put in by the start-up.
TEST_F(FileDialogTest, TheStartUpInstallsTheDialogForTheFileModule) {
  ZcFileDialogLink* previous = InstallFileDialogLink(nullptr);
  ZcFileDialogUnitStartup();
  // Puts the earlier link back before an assertion can end the test. The dialog is still called
  // after being replaced, so taking it out must not destroy it.
  ZcFileDialogLink* installed = InstallFileDialogLink(previous);
  ASSERT_NE(installed, nullptr);
  // A filter longer than the base dialog's limit arrives whole.
  std::string filter;
  for (int i = 0; i < 300; ++i) filter += "Type " + std::to_string(i) + "|*.t" + std::to_string(i) + "|";
  m_Driver.AnswerNextChooser("/d/chosen.txt");
  ZcString path("/d/a.txt");
  EXPECT_TRUE(installed->AskFileName(ZcString("t"), path, ZcString(filter.c_str()), {}));
  EXPECT_EQ(path.Std(), "/d/chosen.txt");
  m_Driver.AnswerNextChooser("/d/folder");
  EXPECT_TRUE(installed->BrowseForFolder(ZcString("f"), path));
  EXPECT_EQ(path.Std(), "/d/folder");
  // The file chooser and the folder browser are recorded in one list, in the order of the calls.
  ASSERT_EQ(Choosers().size(), 2u);
  EXPECT_EQ(Choosers()[0].filters.size(), 300u);
}

}  // namespace
