// The file and folder choosers on a private X server, through the layer's
// open-file call and folder picker and through the file dialog: each opens
// in its start folder over its owner, a name typed as a user would and
// Enter return the path, Escape cancels, as does another program's destroy
// or unmap of its window, a filter selected in the save dialog renames its
// file through the hook, and the owner's timer keeps firing meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ZcProcessHandles.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "platform/backend/gtk/testing/GtkListingHold.h"
#include "platform/backend/gtk/testing/GtkPlaceProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/kernel/Resources.h"
#include "platform/testing/FreedMemory.h"
#include "platform/testing/OwnMemory.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/ShlObj.h"
#include "platform/win32/User32.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/dialogs/ZcFileDialog.h"

namespace {

namespace fs = std::filesystem;

constexpr char kChooserOwnerClass[] = "ZcChooserOwner";
constexpr UINT_PTR kChooserDriveTimer = 7;

// What the user does once the chooser lists its folder: types (a name
// starts the chooser's search, a '/' its location entry) and presses Enter
// once the text has reached the chooser (and, typed as a search, the search
// found its file), or presses Escape.
struct ChooserScript {
  std::string typed;  // then Enter; empty: Escape unless `enter`
  // Where in `typed` the user pauses until the chooser's location entry
  // has looked at the folder that what it holds names, as a person stops
  // to look (byte offsets, in order).
  std::vector<size_t> pauses;
  size_t typedUpTo = 0;
  bool escapeOnceTyped = false;  // Escape once `typed` is in, until the chooser closes, not Enter
  bool escaped = false;
  bool locationKey = false;  // Ctrl+L before typing
  int selectFilter = -1;     // a filter to select first
  bool enter = false;
  int ticksOpen = 0;  // the owner's timer, firing while the chooser is open
  int step = 0;       // looked (1), typed (2), typing broken off (3)
  bool done = false;
  std::string folderShown;
  std::string title;
  bool showsUndotted = false;  // a file named "README" passes the filter
  std::vector<std::string> filterNames;
  std::string nameAfterFilter;
  bool (*fromOutside)() = nullptr;  // what another program does instead
  bool (*closeAsTyped)() = nullptr;  // closes the chooser as soon as `typed` is in it
  std::string primary;  // what the primary selection held as the chooser closed (closeAsTyped may read it)
  bool lookAtOnce = false;  // looks as soon as the chooser is on the screen, not once it lists its folder
  RECT frame{0, 0, 0, 0};   // where it stood, and the work area then (the X server's pixels)
  RECT work{0, 0, 0, 0};
};
ChooserScript* g_script = nullptr;
// The steps a script's closeAsTyped has taken.
int g_closeSteps = 0;

void Drive(HWND, UINT, UINT_PTR, DWORD) {
  ChooserScript* script = g_script;
  if (script == nullptr || script->done || !ZxChooserProbe::IsOpen()) return;
  // Another program needs no time to read the chooser, only its window on
  // the screen (false until then).
  if (script->fromOutside) {
    script->done = script->fromOutside();
    return;
  }
  ++script->ticksOpen;
  if (script->step == 0) {
    // The user looks once the chooser lists its folder.
    if (script->lookAtOnce ? !ZxPlaceProbe::OpenDialogOnTheScreen() : !ZxChooserProbe::FolderListed()) return;
    script->folderShown = ZxChooserProbe::CurrentFolder();
    script->frame = ZxPlaceProbe::OpenDialogFrameOnX();
    script->work = ZxPlaceProbe::WorkAreaOnX();
    script->title = ZxChooserProbe::Title();
    script->showsUndotted = ZxChooserProbe::FilterShows("README");
    script->filterNames = ZxChooserProbe::FilterNames();
    if (script->selectFilter >= 0) {
      ZxChooserProbe::SelectFilter(static_cast<size_t>(script->selectFilter));
      script->nameAfterFilter = ZxChooserProbe::CurrentName();
    }
    if (script->typed.empty() && !script->enter) {
      script->done = ZxChooserProbe::Press("Escape");
      return;
    }
    if (script->locationKey && !ZxChooserProbe::Press("l", true)) return;
    script->step = 1;
    return;
  }
  if (script->step == 1) {
    // Typed once the chooser holds the keyboard, and once: a text the
    // focus left part-way stays as it went, and the script is not done.
    if (!ZxProbe::FocusOpenChooser() || !ZxProbe::HoldsTheKeyboard(ZxProbe::OpenDialog())) return;
    // Without a pause the text is typed from itself, never copied: it may
    // be a password a test watches for.
    script->typedUpTo = script->pauses.empty() ? script->typed.size() : script->pauses.front();
    const bool typed = script->pauses.empty() ? ZxChooserProbe::Type(script->typed)
                                              : ZxChooserProbe::Type(script->typed.substr(0, script->typedUpTo));
    script->step = typed ? 2 : 3;
    return;
  }
  if (script->step == 3) return;
  if (script->typedUpTo < script->typed.size()) {
    if (ZxChooserProbe::TypedText().compare(0, script->typedUpTo, script->typed, 0, script->typedUpTo) != 0 ||
        !ZxChooserProbe::LocationFolderLooked() || ZxChooserProbe::TimersLeft() || !ZxDisplayWait::CaughtUpNow())
      return;
    const auto next = std::upper_bound(script->pauses.begin(), script->pauses.end(), script->typedUpTo);
    const size_t end = next == script->pauses.end() ? script->typed.size() : *next;
    if (!ZxChooserProbe::Type(script->typed.substr(script->typedUpTo, end - script->typedUpTo))) script->step = 3;
    script->typedUpTo = end;
    return;
  }
  // Closed as soon as the text has reached the chooser's entry.
  if (script->closeAsTyped) {
    // The entry's text may be a password a test watches for: cleared.
    std::string inTheEntry = ZxChooserProbe::TypedText();
    const bool typed = inTheEntry.find(script->typed) != std::string::npos;
    std::fill(inTheEntry.begin(), inTheEntry.end(), '\0');
    if (typed) script->done = script->closeAsTyped();
    return;
  }
  // Escape again until the chooser closes: the first may end no more than
  // the completion's offer.
  if (script->escaped) {
    ZxChooserProbe::Press("Escape");
    return;
  }
  // Enter once the text has reached the chooser's entry (GTK's completion
  // may add to it) and the chooser has caught up with it: it reads its name
  // box anew a moment after each change and looks at the name in the
  // background, and takes an Enter only once it has. A
  // name typed into the list starts a search, which finds the file in the
  // background and lists it alone.
  if (!script->typed.empty()) {
    const bool found = script->typed[0] != '/'
                           ? ZxChooserProbe::ListShowsOnly(script->typed)
                           : ZxChooserProbe::TypedText().compare(0, script->typed.size(), script->typed) == 0;
    if (!found) return;
  }
  if (ZxChooserProbe::TimersLeft() || !ZxDisplayWait::CaughtUpNow()) return;
  if (script->escapeOnceTyped) {
    script->escaped = ZxChooserProbe::Press("Escape");
    return;
  }
  script->done = ZxChooserProbe::Press("Return");
}

// The user who looks once the chooser has listed its folder and caught up,
// then presses Enter, and Escape where the chooser is still open after it.
struct EnterScript {
  int step = 0;
  std::vector<std::string> selected;  // as the user looked
  bool stayedOpen = false;
  bool done = false;
};
EnterScript* g_enter = nullptr;

void DriveEnter(HWND, UINT, UINT_PTR, DWORD) {
  EnterScript* script = g_enter;
  if (script == nullptr || script->done || !ZxChooserProbe::IsOpen()) return;
  if (!ZxChooserProbe::FolderListed() || ZxChooserProbe::TimersLeft() || !ZxDisplayWait::CaughtUpNow()) return;
  if (script->step == 0) {
    if (!ZxProbe::FocusOpenChooser() || !ZxProbe::HoldsTheKeyboard(ZxProbe::OpenDialog())) return;
    script->selected = ZxChooserProbe::Selected();
    if (ZxChooserProbe::Press("Return")) script->step = 1;
    return;
  }
  script->stayedOpen = true;
  script->done = ZxChooserProbe::Press("Escape");
}

// The user who looks once the chooser has the keyboard and lists its folder,
// GLib's listing of the folder held until the chooser had the keyboard (as
// a busy machine may end it only then), and presses Escape.
struct LateListingScript {
  bool letGo = false;  // the listing, held, let go once the chooser had the keyboard
  std::string nameBox;  // what the name box or location entry held as the user looked
  size_t rowsSelected = 0;
  std::vector<std::string> taken;  // what the chooser would take
  bool done = false;
};
LateListingScript* g_late = nullptr;

void DriveLateListing(HWND, UINT, UINT_PTR, DWORD) {
  LateListingScript* script = g_late;
  if (script == nullptr || script->done || !ZxChooserProbe::IsOpen()) return;
  if (!script->letGo) {
    // Without a window manager nothing gives a new window the keyboard.
    if (!ZxProbe::FocusOpenChooser() || !ZxChooserProbe::HasKeyboard() || !ZxListingHold::Waiting()) return;
    ZxListingHold::LetGo();
    script->letGo = true;
    return;
  }
  if (!ZxChooserProbe::FolderListed() || ZxChooserProbe::TimersLeft() || !ZxDisplayWait::CaughtUpNow()) return;
  script->nameBox = ZxProbe::ChooserLocationText();
  script->rowsSelected = ZxChooserProbe::RowsSelected();
  script->taken = ZxChooserProbe::Selected();
  script->done = ZxChooserProbe::Press("Escape");
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class GtkFileChooserTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_available = StartGtkDisplayForTests();
  }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the GTK choosers are not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK chooser test");
    ASSERT_TRUE(HaveTestWindowClass(kChooserOwnerClass, &OwnerProc));
    owner = CreateWindowExA(0, kChooserOwnerClass, "Chooser owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    SetTimer(owner, kChooserDriveTimer, 50, &Drive);
    fs::create_directories(m_Root.Path() + "/Docs/Sub");
    std::ofstream(m_Root.Path() + "/Docs/a.txt") << "a";
    std::ofstream(m_Root.Path() + "/Docs/b.txt") << "b";
  }

  void TearDown() override {
    if (!s_available) return;
    g_script = nullptr;
    if (IsWindow(owner)) DestroyWindow(owner);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    m_Watchdog.reset();
  }

  std::string Docs() const { return m_Root.Path() + "/Docs"; }

  // A request of the owner's for any file, starting in `folder` on `name`.
  OPENFILENAMEA AnyFileIn(const std::string& folder, char* name, DWORD size) const {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "All files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = size;
    ofn.lpstrInitialDir = folder.c_str();
    return ofn;
  }

  // The owner's request to save any file in Docs, on `name`: GTK's save
  // action, whose name box has the keyboard.
  OPENFILENAMEA SaveAnyFile(char* name, DWORD size) const {
    OPENFILENAMEA ofn = AnyFileIn(m_Docs, name, size);
    ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
    return ofn;
  }

  // The owner's folder picker, started on `start`: the folder picked, or
  // empty where none was.
  std::string FolderPickedFrom(const std::string& start) const {
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = [](HWND picker, UINT message, LPARAM, LPARAM data) {
      if (message == BFFM_INITIALIZED) SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, data);
      return 0;
    };
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    char path[MAX_PATH] = "";
    const bool chosen = item != nullptr && SHGetPathFromIDListA(item, path);
    ILFree(item);
    return chosen ? std::string(path) : std::string();
  }

  static bool s_available;
  HWND owner = nullptr;
  // Beside the test program, not in the system's temporary folder (there,
  // among the thousands of entries other runs add and remove, a chooser on a
  // busy machine may not catch up, and a typed Enter come past the limit).
  ZcTempFolder m_Root{ZcChooserFolder()};
  const std::string m_Docs = m_Root.Path() + "/Docs";

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

bool GtkFileChooserTest::s_available = false;

TEST_F(GtkFileChooserTest, TheFileChooserOpensInItsFolderAndReturnsATypedName) {
  struct Case {
    const char* typed;
    BOOL result;
    std::string path;
  };
  const Case cases[] = {{"b.txt", TRUE, Docs() + "/b.txt"}, {"", FALSE, "a.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChooserScript script;
    script.typed = c.typed;
    g_script = &script;
    char name[4096] = "a.txt";
    const std::string folder = Docs();
    OPENFILENAMEA ofn = AnyFileIn(folder, name, sizeof name);
    ofn.lpstrTitle = "Select original file...";
    // Existing files only: GTK's open action, which has no name box.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
    BOOL result = FALSE;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { result = GetOpenFileNameA(&ofn); })) << "the chooser stayed open";
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(script.done);
    EXPECT_EQ(script.folderShown, Docs());
    EXPECT_EQ(script.title, "Select original file...");
    EXPECT_TRUE(script.showsUndotted);  // "*.*" is every file, as on the system it comes from
    EXPECT_EQ(std::string(name), c.path);
    EXPECT_FALSE(ZxChooserProbe::IsOpen());
  }
}

// A chooser of a file that must exist, opened in a folder with no file of
// it to select (none named, or a name of nothing there, which the layer
// never hands it), selects none: GTK's own choice of the list's first file
// would be taken for the file meant, and Enter would pick it. Enter picks
// nothing then, and the name given stays as it was.
TEST_F(GtkFileChooserTest, AnOpenChooserWithNoFileToSelectSelectsNone) {
  KillTimer(owner, kChooserDriveTimer);
  SetTimer(owner, kChooserDriveTimer, 50, &DriveEnter);
  // Files alone, as the folder of a file to encrypt often holds: Enter on
  // the first would pick it.
  const std::string folder = m_Root.Path() + "/Files";
  fs::create_directories(folder);
  std::ofstream(folder + "/big.bin") << "a large file";
  std::ofstream(folder + "/small.txt") << "a small one";
  // A hidden file of the name the chooser is asked to select: another name
  // of nothing there is found.
  std::ofstream(folder + "/.no file selected") << "hidden";
  // The home folder, where a chooser without a folder of its own opens,
  // holds files too (the run's own home, its files taken away after).
  const char* home = std::getenv("HOME");
  ASSERT_TRUE(home != nullptr && *home != '\0');
  struct HomeFiles {
    explicit HomeFiles(std::string at) : file(std::move(at) + "/big in home.bin") { std::ofstream(file) << "large"; }
    ~HomeFiles() { fs::remove(file); }
    std::string file;
  } homeFiles(home);
  for (const std::string& where : {folder, std::string()}) {
    for (const char* given : {"", "nosuch.txt"}) {
      SCOPED_TRACE(std::string("named \"") + given + "\" in " + (where.empty() ? "no folder: the home folder" : where));
      EnterScript script;
      g_enter = &script;
      char name[4096] = {};
      std::strcpy(name, given);
      OPENFILENAMEA ofn = AnyFileIn(where, name, sizeof name);
      if (where.empty()) ofn.lpstrInitialDir = nullptr;
      ofn.lpstrTitle = "Select original file...";
      ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
      BOOL result = TRUE;
      EXPECT_TRUE(ZxDisplayWait::Ends([&] { result = GetOpenFileNameA(&ofn); })) << "the chooser stayed open";
      g_enter = nullptr;
      EXPECT_EQ(script.step, 1) << "the user never looked";
      EXPECT_EQ(script.selected, std::vector<std::string>{});
      EXPECT_EQ(result, FALSE) << "Enter picked " << name;
      EXPECT_EQ(std::string(name), given);
    }
  }
}

// A chooser whose folder GLib lists only once the chooser has the keyboard
// (a busy machine's timing) starts as one whose folder was listed first:
// its name box holds the name it was given, and no file is selected. GTK's
// completion of the name box filled in, as the listing ended, the start
// every name there shares, here the folder's one file's whole name: a save
// chooser given no name named holiday.png.zcx, which a Save would write
// over, and one given "holi" named it too. An open chooser that must
// select nothing selects nothing then either.
TEST_F(GtkFileChooserTest, AFolderListedOnlyOnceTheChooserHasTheKeyboardPutsNoNameInIt) {
  KillTimer(owner, kChooserDriveTimer);
  SetTimer(owner, kChooserDriveTimer, 50, &DriveLateListing);
  const std::string folder = m_Root.Path() + "/Photos";
  fs::create_directories(folder);
  std::ofstream(folder + "/holiday.png.zcx") << "the picture's encrypted bytes";
  struct Case {
    const char* what;
    bool save;
    const char* given;
  };
  const Case cases[] = {
      {"a save chooser given no name", true, ""},
      {"a save chooser given the start of the file's name", true, "holi"},
      {"an open chooser given no name", false, ""},
      {"an open chooser given a name of nothing there", false, "holi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LateListingScript script;
    g_late = &script;
    ZxListingHold::Hold(folder);
    char name[4096] = {};
    std::strcpy(name, c.given);
    OPENFILENAMEA ofn = AnyFileIn(folder, name, sizeof name);
    ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | (c.save ? 0 : OFN_FILEMUSTEXIST);
    BOOL result = TRUE;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { result = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn); }))
        << "the chooser stayed open";
    ZxListingHold::LetGo();
    g_late = nullptr;
    EXPECT_TRUE(script.letGo) << "the folder's listing was not held until the chooser had the keyboard";
    EXPECT_TRUE(script.done);
    EXPECT_EQ(script.nameBox, c.save ? c.given : "");
    EXPECT_EQ(script.rowsSelected, 0u);
    const std::string given = c.given;
    EXPECT_EQ(script.taken, c.save && !given.empty() ? std::vector<std::string>{folder + "/" + given}
                                                     : std::vector<std::string>{});
    EXPECT_FALSE(result);
    EXPECT_EQ(std::string(name), given);
  }
}

// An open chooser without a folder of its own (none asked for, or one that
// is not there) opens in the home folder, not in GTK's list of recently
// used files, where it would start as GTK's settings have it: this program
// adds nothing to that list, so the chooser would open on an empty list.
TEST_F(GtkFileChooserTest, AnOpenChooserWithoutAFolderOfItsOwnOpensInTheHomeFolder) {
  const char* home = std::getenv("HOME");
  ASSERT_TRUE(home != nullptr && *home != '\0');
  ZxChooserProbe::RememberChooserStart("recent");
  for (const std::string& folder : {std::string(), Docs() + "/Gone"}) {
    SCOPED_TRACE(folder.empty() ? "no folder" : "a folder that is not there");
    ChooserScript script;
    script.lookAtOnce = true;
    g_script = &script;
    char name[4096] = "";
    OPENFILENAMEA ofn = AnyFileIn(folder, name, sizeof name);
    if (folder.empty()) ofn.lpstrInitialDir = nullptr;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    BOOL result = TRUE;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { result = GetOpenFileNameA(&ofn); })) << "the chooser stayed open";
    EXPECT_FALSE(result);
    EXPECT_TRUE(script.done);
    EXPECT_EQ(script.folderShown, std::string(home));
  }
}

// A chooser whose last size GTK keeps larger than the screen (as one left
// on a larger screen keeps it) opens inside the work area, its buttons on
// the screen: GTK opens a chooser at the size it keeps.
TEST_F(GtkFileChooserTest, AChooserKeptLargerThanTheScreenOpensInsideTheWorkArea) {
  ZxChooserProbe::RememberChooserSize(4000, 3000);
  ChooserScript script;
  script.lookAtOnce = true;
  g_script = &script;
  char name[4096] = "";
  OPENFILENAMEA ofn = AnyFileIn(m_Docs, name, sizeof name);
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  EXPECT_TRUE(ZxDisplayWait::Ends([&] { GetOpenFileNameA(&ofn); })) << "the chooser stayed open";
  ZxChooserProbe::RememberChooserSize(-1, -1);
  EXPECT_TRUE(script.done);
  const RECT& f = script.frame;
  const RECT& w = script.work;
  EXPECT_TRUE(f.right > f.left && f.left >= w.left && f.top >= w.top && f.right <= w.right && f.bottom <= w.bottom)
      << "the chooser at " << f.left << "," << f.top << " to " << f.right << "," << f.bottom << ", the work area "
      << w.left << "," << w.top << " to " << w.right << "," << w.bottom;
}

// A chooser whose window another program destroys or takes off the screen,
// or both at once, is closed: it returns as cancelled, the name left as it
// was, and its owner takes input again.
TEST_F(GtkFileChooserTest, AChooserAnotherProgramDestroysOrUnmapsReturnsAsCancelled) {
  struct Case {
    const char* how;
    bool (*act)();
  };
  const Case cases[] = {
      {"destroyed", &ZxProbe::DestroyOpenDialogFromAnotherClient},
      {"unmapped", &ZxProbe::UnmapOpenDialogFromAnotherClient},
      {"unmapped, then destroyed", [] {
         return ZxProbe::UnmapOpenDialogFromAnotherClient() && ZxProbe::DestroyOpenDialogFromAnotherClient();
       }},
      {"destroyed, then drawn before the destroy is read", [] {
         return ZxProbe::DestroyOpenDialogFromAnotherClient() && ZxProbe::DrawOpenDialogNow();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ChooserScript script;
    script.fromOutside = c.act;
    g_script = &script;
    char name[4096] = "a.txt";
    OPENFILENAMEA ofn = SaveAnyFile(name, sizeof name);
    BOOL result = TRUE;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { result = GetSaveFileNameA(&ofn); })) << "the chooser stayed open";
    EXPECT_FALSE(result);
    EXPECT_TRUE(script.done);
    EXPECT_STREQ(name, "a.txt");
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(ZxChooserProbe::IsOpen());
  }
}

// GTK's file chooser looks at its name box anew a moment after each change
// to it (a timer of its own, which its destroy leaves running). A chooser
// closed by Escape or the window manager right after a change, while GTK's
// own work still holds it (a file's details being read), is closed whole:
// the timer runs on it before it is destroyed, never on a chooser whose
// parts are gone (six criticals, and the end of a run under
// G_DEBUG=fatal-criticals).
TEST_F(GtkFileChooserTest, AChooserClosedAsItsNameBoxChangesLeavesNoTimerBehind) {
  struct Case {
    const char* how;
    bool (*close)();
  };
  const Case cases[] = {
      {"Escape", [] { return ZxChooserProbe::Press("Escape"); }},
      {"the window manager's close", &ZxProbe::CloseBoxFromDisplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ZxProbe::CollectToolkitWarnings();
    ChooserScript script;
    script.typed = "zz";  // into the name box, which has the keyboard
    script.closeAsTyped = c.close;
    g_script = &script;
    char name[4096] = "a.txt";
    OPENFILENAMEA ofn = SaveAnyFile(name, sizeof name);
    BOOL result = TRUE;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] {
      // Held once it is open, as GTK's own work holds it.
      const UINT_PTR hold = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (ZxChooserProbe::HoldTheChooser()) KillTimer(nullptr, id);
      });
      result = GetSaveFileNameA(&ofn);
      KillTimer(nullptr, hold);
    })) << "the chooser stayed open";
    // The timer has come, had it outlived the chooser: none is left.
    EXPECT_TRUE(ZxDisplayWait::Until([] { return !ZxChooserProbe::TimersLeft(); }));
    ZxChooserProbe::LetTheChooserGo();
    ASSERT_TRUE(ZxDisplayWait::CaughtUp());
    EXPECT_FALSE(result);
    EXPECT_TRUE(script.done);
    EXPECT_FALSE(ZxChooserProbe::IsOpen());
    EXPECT_EQ(ZxProbe::ToolkitWarnings(), std::vector<std::string>{});
  }
}

TEST_F(GtkFileChooserTest, TheFolderChooserOpensWhereItsCallbackSelectsAndReturnsATypedFolder) {
  struct Case {
    std::string typed;
    bool chosen;
    std::string path;
  };
  // A typed '/' opens the chooser's location entry.
  const Case cases[] = {{Docs() + "/Sub", true, Docs() + "/Sub"}, {"", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChooserScript script;
    script.typed = c.typed;
    g_script = &script;
    const std::string start = Docs();
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.lpszTitle = "Select log folder...";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEFILES;
    info.lpfn = [](HWND picker, UINT message, LPARAM, LPARAM data) {
      if (message == BFFM_INITIALIZED) SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, data);
      return 0;
    };
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE item = nullptr;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { item = SHBrowseForFolderA(&info); })) << "the chooser stayed open";
    EXPECT_EQ(item != nullptr, c.chosen);
    char path[MAX_PATH] = "";
    if (item) {
      EXPECT_TRUE(SHGetPathFromIDListA(item, path));
    }
    ILFree(item);
    EXPECT_TRUE(script.done);
    EXPECT_EQ(script.folderShown, Docs());
    EXPECT_EQ(script.title, "Select log folder...");
    EXPECT_EQ(std::string(path), c.path);
  }
}

// The keyboard is in the name box as the chooser opens: a path typed at once
// (its '/' would otherwise start the chooser's search in its list) is the
// name, as it is after Ctrl+L.
TEST_F(GtkFileChooserTest, TheOpenDialogTakesATypedNameThatDoesNotExistYet) {
  for (const bool locationKey : {true, false}) {
    SCOPED_TRACE(locationKey ? "after Ctrl+L" : "typed at once");
    ChooserScript script;
    script.locationKey = locationKey;
    script.typed = Docs() + "/new.txt";
    g_script = &script;
    FrameWindowHandle = owner;
    ZcString path((Docs() + "/").c_str());
    bool chosen = false;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] {
      chosen = ZcFileDialog().AskFileName(ZcString("Select original file..."), path,
                                          ZcString("Text (*.TXT)|*.txt|All files (*.*)|*.*||"), {});
    })) << "the chooser stayed open";
    FrameWindowHandle = nullptr;
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path.Std(), Docs() + "/new.txt");
    EXPECT_FALSE(fs::exists(Docs() + "/new.txt"));
    EXPECT_TRUE(script.done);
    EXPECT_GE(script.ticksOpen, 2);  // the owner's timer went on firing
    EXPECT_EQ(script.title, "Select original file...");
    EXPECT_EQ(script.folderShown, Docs());
    EXPECT_EQ(script.filterNames, (std::vector<std::string>{"Text (*.TXT)", "All files (*.*)"}));
    EXPECT_FALSE(ZxChooserProbe::IsOpen());
  }
}

// GTK's choosers add every file or folder chosen to the desktop's list of
// recently used files, where any program may read it: the names of
// encrypted and decrypted files. None is added, and the entries of other
// programs stay.
TEST_F(GtkFileChooserTest, AChoiceIsNotRecordedAmongTheRecentlyUsedFiles) {
  struct Case {
    const char* chooser;
    const char* typed;  // the name in the folder, typed after it
    std::function<bool()> choose;
  };
  const Case cases[] = {
      {"open", "b.txt",
       [this] {
         char name[4096] = "";
         const std::string folder = Docs();
         OPENFILENAMEA ofn = AnyFileIn(folder, name, sizeof name);
         ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
         return GetOpenFileNameA(&ofn) && std::string(name) == Docs() + "/b.txt";
       }},
      {"save", "new.txt",
       [this] {
         char name[4096] = "";
         const std::string folder = Docs();
         OPENFILENAMEA ofn = AnyFileIn(folder, name, sizeof name);
         ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
         return GetSaveFileNameA(&ofn) && std::string(name) == Docs() + "/new.txt";
       }},
      {"folder", "Sub", [this] { return FolderPickedFrom(Docs()) == Docs() + "/Sub"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chooser);
    const RecentlyUsedList recent;
    ChooserScript script;
    script.locationKey = true;
    script.typed = Docs() + "/" + c.typed;
    g_script = &script;
    EXPECT_TRUE(c.choose());
    g_script = nullptr;
    EXPECT_TRUE(recent.Unchanged()) << recent.Text();
  }
}

// A password typed into a chooser's name box by mistake (the chooser
// opened where the password box was expected) is copied by GTK, Pango and
// GIO over and over as it is typed, drawn, completed and selected, and
// freed as they are: every block the process frees is cleared, those
// copies among them, and the program's own code keeps none. Selected, the
// text is offered to other programs as the primary selection, as every GTK
// text box offers what is selected in it (a middle click pastes it); the
// chooser, once closed, offers it no longer.
TEST_F(GtkFileChooserTest, APasswordTypedIntoTheNameBoxLeavesNoFreedBlockHoldingIt) {
  constexpr uint32_t kSeed = 0x7A55C0DE;
  constexpr size_t kLetters = 24;
  const int watch = ZhWatchFreedBlocks(ZhMarkerComplements(kSeed, 0, kLetters));
  ASSERT_GE(watch, 0);
  ChooserScript script;
  script.typed = ZhMarkerText(kSeed, kLetters);
  // Typed, then all of it selected (Ctrl+A), the selection read as
  // another program reads it, then Escape until the chooser closes (a
  // completion offered takes the first).
  g_closeSteps = 0;
  script.closeAsTyped = [] {
    const int step = g_closeSteps++;
    if (step == 0) ZxChooserProbe::Press("a", true);
    if (step == 3) g_script->primary = ZxProbe::PrimarySelectionText();
    if (step >= 3) ZxChooserProbe::Press("Escape");
    return false;
  };
  g_script = &script;
  char name[4096] = "a.txt";
  OPENFILENAMEA ofn = SaveAnyFile(name, sizeof name);
  BOOL result = TRUE;
  EXPECT_TRUE(ZxDisplayWait::Ends([&] { result = GetSaveFileNameA(&ofn); })) << "the chooser stayed open";
  g_script = nullptr;
  EXPECT_FALSE(result);
  const bool primaryHeldIt = script.primary.find(script.typed) != std::string::npos;
  const bool primaryHoldsIt = ZxProbe::PrimarySelectionText().find(script.typed) != std::string::npos;
  std::fill(script.primary.begin(), script.primary.end(), '\0');
  std::fill(script.typed.begin(), script.typed.end(), '\0');
  EXPECT_TRUE(primaryHeldIt) << "the primary selection did not offer the selected text";
  EXPECT_FALSE(primaryHoldsIt) << "the primary selection offers the typed text after the chooser closed";
  const ZhFreedFinding found = ZhFreedBlocksFound(watch);
  EXPECT_EQ(found.blocks, 0u) << "freed blocks of the program that held the typed text";
  EXPECT_EQ(found.left, 0u) << "freed blocks that still held the typed text as the allocator took them back";
  // The toolkit's copies were made and freed (put down to GTK, Pango and
  // GIO by their frees, to GLib by its allocation in the sanitizer build):
  // each was seen, then cleared.
  EXPECT_FALSE(found.libraries.empty()) << "the toolkit's copies of the typed text were not seen freed";
}

// A path typed into the location entry of an open or folder chooser by a
// user who pauses at each folder, once the entry has looked at it, through
// folders whose names hold a space and letters beyond ASCII, as a user's
// home may, and one typed into a folder that is not there. GTK's inline
// completion of the names of a folder it found was not there ran with no
// names to complete from at each letter typed after (a critical of GTK's),
// and a folder's names, come in as a letter was being composed (the input
// method's Ctrl+Shift+U and its digits, as a dead key), were put in the
// entry in the middle of it, which ended it: "É" became "c9 ".
TEST_F(GtkFileChooserTest, APathTypedWithPausesIsTakenAsTyped) {
  const std::string folder = m_Root.Path() + "/Lettres à lire";
  const std::string inner = folder + "/Été 2026";
  fs::create_directories(inner);
  std::ofstream(inner + "/lettre à Zoé.txt") << "a";
  const auto open = [this](const std::string& start) {
    char name[4096] = "";
    OPENFILENAMEA ofn = AnyFileIn(start, name, sizeof name);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    return GetOpenFileNameA(&ofn) ? std::string(name) : std::string();
  };
  const auto pickFolder = [this](const std::string& start) { return FolderPickedFrom(start); };
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // each typed once the entry has looked at the folder of those before
    bool chosen;                      // Enter, else Escape
    std::function<std::string(const std::string& start)> choose;  // what it returned
  };
  const Case cases[] = {
      {"an open chooser's file", {m_Root.Path(), "/Lettres à lire", "/Été 2026", "/lettre à Zoé.txt"}, true, open},
      {"a folder chooser's folder", {m_Root.Path(), "/Lettres à lire", "/Été 2026"}, true, pickFolder},
      {"a folder that is not there", {folder, "/Nulle part", "/", "x"}, false, open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooserScript script;
    script.locationKey = true;
    for (const std::string& piece : c.pieces) {
      if (!script.typed.empty()) script.pauses.push_back(script.typed.size());
      script.typed += piece;
    }
    script.escapeOnceTyped = !c.chosen;
    g_script = &script;
    ZxProbe::CollectToolkitWarnings();
    std::string chosen;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { chosen = c.choose(m_Root.Path()); })) << "the chooser stayed open";
    g_script = nullptr;
    EXPECT_TRUE(c.chosen ? script.done : script.escaped) << "the user never answered the chooser";
    EXPECT_EQ(script.typed.substr(0, script.typedUpTo), script.typed) << "the entry never looked at its folder";
    EXPECT_EQ(chosen, c.chosen ? script.typed : "");
    EXPECT_EQ(ZxProbe::ToolkitWarnings(), std::vector<std::string>{});
  }
}

TEST_F(GtkFileChooserTest, SelectingAFilterInTheSaveDialogRenamesTheFile) {
  ChooserScript script;
  script.selectFilter = 1;
  script.enter = true;
  g_script = &script;
  FrameWindowHandle = owner;
  std::vector<ZcString> results;
  bool chosen = false;
  EXPECT_TRUE(ZxDisplayWait::Ends([&] {
    chosen = ZcFileDialog().Run("Save report", kFileDialogSave, nullptr, ZcString((Docs() + "/report.txt").c_str()), 0,
                                "Text (*.TXT)|*.txt|Table (*.CSV)|*.csv||", results, {});
  })) << "the chooser stayed open";
  FrameWindowHandle = nullptr;
  EXPECT_TRUE(chosen);
  EXPECT_EQ(script.nameAfterFilter, "report.csv");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Std(), Docs() + "/report.csv");
  EXPECT_GE(script.ticksOpen, 2);
  EXPECT_EQ(script.title, "Save report");
  EXPECT_EQ(script.folderShown, Docs());
}

}  // namespace
