// The host application as a whole over the headless display: its start-up
// and shut-down order, the frame's placement, sizes and command ranges, the
// About box, and a layout that cannot be loaded.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crypt/tool/ZcVaultrixModule.h"
#include "foundation/ZcPaths.h"
#include "platform/kernel/Files.h"
#include "platform/testing/WriteFaults.h"
#include "tests/program/HostTestSupport.h"
#include "tests/support/LockingChild.h"

namespace {

// A component installed by the late start-up hook: it owns the toggle of
// "Display banner text at start" and answers its query with true.
TraceListener*& LateOwner() {
  static TraceListener* owner = nullptr;
  return owner;
}

bool InstallLateOwner(bool starting) {
  if (starting && !LateOwner()) LateOwner() = new TraceListener({"UTba"}, true);
  return false;
}

// A file stands where the settings folder belongs: nothing can be written.
void BlockTheSettingsFolder(const std::string& home) {
  ASSERT_EQ(mkdir((home + "/.config").c_str(), 0700), 0);
  std::ofstream(home + "/.config/Pellory") << "not a folder";
  ForgetPrefsFolder();
}

TEST_F(HostTest, StartUpAndShutDownRunInTheirOrder) {
  // The encryption tool, started with the program's modules, owns the toggle
  // from hook list 2 on; here a late owner stands in for it.
  VaultrixInstall(false);
  hooks.lateStartup.Add(&InstallLateOwner);
  TraceListener names({"VWar"}, false);
  {
    CMainApp app(hooks);
    app.m_lpCmdLine = "first.txt \"second file.zcx\"";
    ASSERT_TRUE(app.InitInstance());
    const std::vector<std::string> started = {
        "run 1 (no frame)",
        "run 2 (no frame)",
        "run 3 (no frame)",
        "VWar [first.txt] [second file.zcx]",
        "run 4 (frame, main)",
        // The toggle whose owner came late is asked at the very end.
        "UTba?",
    };
    EXPECT_EQ(HostTrace(), started);
    EXPECT_EQ(ZcApp::Installed(), &app.App());
    EXPECT_EQ(app.App().host, &app);
    EXPECT_EQ(FrameWindowHandle, Frame(app));
    EXPECT_EQ(FrameWindowObject, app.Frame());
    EXPECT_NE(app.App().statusBarWindow, nullptr);
    EXPECT_EQ(app.GetDocTemplateCount(), 1);

    // The close box: the frame goes the library's way, then the host's exit
    // asks list 4 (its first time) and list 3; lists 2 and 1 are not asked.
    HostTrace().clear();
    driver.RequestClose(Frame(app));
    EXPECT_EQ(Finish(app), 0);
    EXPECT_EQ(HostTrace(), (std::vector<std::string>{"ask 4 (frame, main)", "ask 3 (frame, main)"}));
  }
  delete LateOwner();
  LateOwner() = nullptr;
  VaultrixInstall(true);
}

TEST_F(HostTest, AnEmptyCommandLineSendsNoNames) {
  TraceListener names({"VWar"}, false);
  CMainApp app(hooks);
  app.m_lpCmdLine = "";
  ASSERT_TRUE(app.InitInstance());
  for (const std::string& entry : HostTrace()) EXPECT_EQ(entry.find("VWar"), std::string::npos) << entry;
  driver.RequestClose(Frame(app));
  EXPECT_EQ(Finish(app), 0);
}

TEST_F(HostTest, TheFrameOpensAtTheDefaultPlacementAndTakesTheLayoutsTitle) {
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  EXPECT_TRUE(ZcWindowRectIs(frame, {0, 0, 1024, 768}));
  char caption[128] = {};
  GetWindowTextA(frame, caption, sizeof caption);
  EXPECT_STREQ(caption, "PellorySafe - Simple Encryption");
  EXPECT_NE(GetMenu(frame), nullptr);
  EXPECT_EQ(GetMenuItemCount(GetMenu(frame)), 3);
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), 0);
}

TEST_F(HostTest, AStoredPlacementPlacesTheFrameAndTheExitSavesTheNewOne) {
  const std::string path = PrefsFilePath();
  {
    std::ofstream file(path, std::ios::binary);
    file << "ZSTT Contents(Prefs) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n"
            "\t\tZcWindowPref { Obj(MWin) Pos(10,10,1009,759) }\r\n\t}\r\n}\r\nEND\r\n";
  }
  ForgetPrefsFolder();
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  EXPECT_TRUE(ZcWindowRectIs(frame, {10, 10, 1010, 760}));

  // The user moves and resizes the frame; the exit writes where it is now.
  driver.UserResize(frame, 700, 500);
  driver.RunUntilIdle();
  RECT outer = {};
  GetWindowRect(frame, &outer);
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), 0);
  const std::string saved = ReadText(path);
  const std::string expected = "Pos(" + std::to_string(outer.left) + "," + std::to_string(outer.top) + "," +
                               std::to_string(outer.right - 1) + "," + std::to_string(outer.bottom - 1) + ")";
  EXPECT_NE(saved.find("Obj(MWin)"), std::string::npos) << saved;
  EXPECT_NE(saved.find(expected), std::string::npos) << saved;
}

TEST_F(HostTest, AFirstRunWritesItsPreferencesFileAtExit) {
  const std::string path = PrefsFilePath();
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  // The encryption tool saves the preferences at once when its salt box is
  // the first to ask for a salt; whatever the start wrote, the exit writes
  // the file anew.
  std::remove(path.c_str());
  driver.RequestClose(Frame(app));
  EXPECT_EQ(Finish(app), 0);
  const std::string saved = ReadText(path);
  EXPECT_EQ(saved.substr(0, 4), "ZSTT");
  EXPECT_NE(saved.find("ZcPrefs"), std::string::npos) << saved;
  // The frame stayed at the default placement, which is not written.
  EXPECT_EQ(saved.find("Obj(MWin)"), std::string::npos) << saved;
}

// What cannot be read as the settings file is kept beside it under a name
// of its own, and the start says why and where it went.
TEST_F(HostTest, AnUnreadablePreferencesFileIsKeptBesideAndTold) {
  const std::string folder = home.Path() + "/.config/Pellory";
  const std::string prefs = folder + "/PellorySafePrefs.zst";
  const std::string aside = prefs + ".unreadable";
  struct Case {
    const char* name;
    std::function<void()> put;         // what stands at the settings file's name
    std::function<bool()> keptAside;   // whether it is what the name beside holds now
    std::vector<std::pair<std::string, std::string>> told;  // title and text
  };
  const Case cases[] = {
      {"a damaged file",
       [&] { std::ofstream(prefs) << "ZSTT Contents(Preferences) Version(1.0)\r\nZcPrefs\r\n{\r\n\tIt"; },
       [&] { return ReadText(aside).substr(0, 4) == "ZSTT"; },
       {{"Could not read the preferences file", "it is damaged or cut short; it was kept as " + aside}}},
      // Said to be a folder, where the reason was "Permission denied".
      {"a folder", [&] { ASSERT_EQ(mkdir(prefs.c_str(), 0700), 0); },
       [&] {
         struct stat kept {};
         return stat(aside.c_str(), &kept) == 0 && S_ISDIR(kept.st_mode);
       },
       {{"Could not open file. It is a folder.", prefs},
        {"Could not read the preferences file", "it could not be opened; it was kept as " + aside}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home.Path() + "/.config");
    ASSERT_EQ(mkdir((home.Path() + "/.config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    c.put();
    ForgetPrefsFolder();
    const size_t before = MessageHistory().size();
    CMainApp app(hooks);
    ASSERT_TRUE(app.InitInstance());
    driver.RequestClose(Frame(app));
    EXPECT_EQ(Finish(app), 0);
    EXPECT_TRUE(c.keptAside());
    EXPECT_EQ(ReadText(prefs).substr(0, 4), "ZSTT");
    for (const auto& [title, text] : c.told) {
      bool told = false;
      for (size_t i = before; i < MessageHistory().size(); ++i) {
        told = told || (MessageHistory()[i].title.Std() == title && MessageHistory()[i].text.Std() == text);
      }
      EXPECT_TRUE(told) << title << " | " << text << " in " << testing::PrintToString(Titles(before));
    }
  }
}

// Fills the disk under the settings save: every write has no space left.
class FullDisk : public ZkFileCalls {
 public:
  FullDisk() { m_Previous = ZkInstallFileCalls(this); }
  ~FullDisk() override { ZkInstallFileCalls(m_Previous); }
  int64_t WriteSome(int, const void*, size_t) override { return errno = ENOSPC, -1; }

 private:
  ZkFileCalls* m_Previous;
};

// The box is titled by the reason and gives the system's reason and then
// the settings file: the folder may not be written (the superuser may write into any folder of the
// disk: his settings folder is then the root of sysfs, where nobody makes a
// file), the disk is full, or it fails the flush of the new file's name
// (a file written whole that the disk may not keep is no save). None of them
// is "It may be locked". Where a file stands where the settings folder
// belongs, the start said it could not make the folder, and nothing is
// written there: the box says why the settings were not saved, as the start
// said it, of the folder.
TEST_F(HostTest, ASaveThatFailsAtExitIsToldOnABoxAndFailsTheRun) {
  const std::string folder = home.Path() + "/.config/Pellory";
  const auto readOnly = [&] {
    ASSERT_EQ(std::remove(folder.c_str()), 0);
    if (geteuid() == 0) {
      ASSERT_EQ(symlink("/sys", folder.c_str()), 0);
    } else {
      ASSERT_EQ(mkdir(folder.c_str(), 0500), 0);
    }
    ForgetPrefsFolder();
  };
  const auto writable = [&] {
    ASSERT_EQ(std::remove(folder.c_str()), 0);
    ForgetPrefsFolder();
  };
  // From the close on, the disk fails every write the exit makes.
  using Fault = std::function<std::unique_ptr<ZkFileCalls>()>;
  const Fault none = [] { return nullptr; };
  const Fault fullDisk = [] { return std::make_unique<FullDisk>(); };
  // The new file is written whole, but the folder does not keep its name.
  const Fault failedFlush = [&] {
    return std::make_unique<ZhFlushFaults>(ZhFlushFaults::Refused::kFolders, EIO, folder);
  };
  struct Case {
    const char* what;
    std::function<void()> block;
    Fault fault;
    std::string title;
    std::string reason;  // the system's, before the file, where the title does not say it
    std::string file = "/PellorySafePrefs.zst";  // named after the folder
  };
  const Case cases[] = {
      {"a file for the folder", [&] { BlockTheSettingsFolder(home.Path()); }, none,
       "Could not save the settings", "A name of the path is not a folder", ""},
      {"a read-only folder", readOnly, none, "Could not create file. Permission denied.", ""},
      {"a full disk", writable, fullDisk, "Could not create file. The disk is full.", ""},
      {"a folder whose flush fails", [] {}, failedFlush, "Could not create file. Disk error.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.block());
    CMainApp app(hooks);
    ASSERT_TRUE(app.InitInstance());
    HWND frame = Frame(app);
    driver.Backend().ClearBoxes();
    std::unique_ptr<ZkFileCalls> fault = c.fault();
    driver.RequestClose(frame);
    EXPECT_EQ(Finish(app), kSettingsNotSavedExitCode);
    fault.reset();
    ASSERT_EQ(driver.Boxes().size(), 1u);
    const ZhMessageBoxRecord& box = driver.Boxes()[0];
    EXPECT_EQ(box.caption, "Alert: ");
    EXPECT_EQ(box.text, c.title + "\n" + (c.reason.empty() ? "" : c.reason + ": ") + folder + c.file);
    EXPECT_EQ(box.owner, nullptr);
  }
}

// The exit while another copy of the program keeps the settings lock (stopped
// by Ctrl+Z in the middle of its save): the save waits a few seconds at most,
// then writes nothing over what that copy may be writing (a salt it made),
// says so on a box naming the holder, and fails the run. (Unbounded, it would
// wait for as long as the copy stood still.)
TEST_F(HostTest, TheExitWhileAnotherCopyKeepsTheSettingsLockSavesNothingAndSaysSo) {
  const std::string path = PrefsFilePath();
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  std::remove(path.c_str());
  driver.Backend().ClearBoxes();
  const ZcStoppedLockHolder copy([](const ZcStoppedLockHolder::Stop& stop) {
    const ZcPrefsFileLock lock;
    stop();
  });
  ASSERT_TRUE(copy.Stopped());
  const ZcLockWaitLimit waits(300);
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), kSettingsNotSavedExitCode);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Could not save the settings. Another copy of the program is using them.\nHeld by "
                                    "process " + std::to_string(copy.Pid()) + " (" + copy.Name() +
                                        "). Nothing was written: " + path);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The session's end (a logout's SIGTERM) while the encryption tool would
// refuse the quit over unsaved text: the tool is told to drop the text, the
// run ends in order with the usual exit code and the settings written, and
// nothing waits for an answer: the exit's alert, when the settings cannot
// be written, goes to standard error, the file's name escaped.
class HostSessionEndTest : public HostTest, public testing::WithParamInterface<bool> {};

TEST_P(HostSessionEndTest, TheRunEndsInOrderWithoutAskingAnything) {
  const bool writable = GetParam();
  class UnsavedTool : public ZcEncryptionToolLink {
   public:
    bool RefusesQuit() override { return unsaved; }
    void DropUnsavedText() override {
      ++dropped;
      unsaved = false;
    }
    bool unsaved = true;
    int dropped = 0;
  } tool;
  ZcEncryptionToolLink* previous = InstallEncryptionToolLink(&tool);
  // The settings folder's path holds a line end and an escape sequence,
  // which standard error shows escaped.
  const std::string config = home.Path() + "/set\n\x1b[31mtings";
  ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ForgetPrefsFolder();
  if (!writable) std::ofstream(config + "/Pellory") << "not a folder";
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  driver.Backend().ClearBoxes();
  testing::internal::CaptureStderr();
  ZuInputEndSession();
  const int code = Finish(app);
  const std::string said = testing::internal::GetCapturedStderr();
  InstallEncryptionToolLink(previous);
  EXPECT_EQ(code, writable ? 0 : kSettingsNotSavedExitCode);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(tool.dropped, 1);
  EXPECT_TRUE(driver.Boxes().empty());
  if (writable) {
    EXPECT_EQ(ReadText(PrefsFilePath()).substr(0, 4), "ZSTT");
  } else {
    // The box nobody sees, its caption said once.
    EXPECT_NE(said.find("Alert: Could not save the settings\nA name of the path is not a folder: " + home.Path() +
                        "/set\\n\\x1b[31mtings/Pellory\n"),
              std::string::npos)
        << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, HostSessionEndTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Writable" : "NotWritable");
                         });

TEST_F(HostTest, TheFirstTwoSizesAreForcedAndTheFrameKeepsItsMinimum) {
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  driver.RunUntilIdle();
  EXPECT_EQ(FrameMessageState().sizesAdjusted, 2);
  ZcMainWindowClient* main = app.App().MainWindow();
  ASSERT_NE(main, nullptr);
  // The forced sizes come before the layout; its status bar then makes the
  // main window take the frame's real client size when it is created.
  HWND frame = Frame(app);
  RECT client = {};
  GetClientRect(frame, &client);
  EXPECT_EQ(main->GetSize().x, client.right);
  EXPECT_EQ(main->GetSize().y, client.bottom);

  // Later sizes are the real ones; a minimised frame (0 x 0) leaves the main
  // window as it was.
  driver.UserResize(frame, 900, 700);
  driver.RunUntilIdle();
  GetClientRect(frame, &client);
  EXPECT_EQ(main->GetSize().x, client.right);
  EXPECT_EQ(main->GetSize().y, client.bottom);
  SendMessageA(frame, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_EQ(main->GetSize().x, client.right);

  // The least size is the layout's, every control whole in it, with the
  // frame's borders, caption and menu bar around it.
  MINMAXINFO info = {};
  SendMessageA(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const ZcPoint least = main->LeastClientSize();
  RECT outer = {};
  GetWindowRect(frame, &outer);
  GetClientRect(frame, &client);
  EXPECT_GT(least.x, 434);
  EXPECT_EQ(info.ptMinTrackSize.x, least.x + (outer.right - outer.left) - client.right);
  EXPECT_EQ(info.ptMinTrackSize.y, least.y + (outer.bottom - outer.top) - client.bottom);
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), 0);
}

TEST_F(HostTest, MenuCommandsOfBothRangesReachTheMainWindowAndAboutOpensTheBox) {
  TraceListener commands({"SFiA", "PPss", "UTaw"}, false);
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  HostTrace().clear();
  for (UINT id : {32116u, 32150u, 32042u}) EXPECT_TRUE(driver.MenuCommand(frame, id)) << id;
  // Both ends of the upper range are the frame's, with or without an item.
  PostMessageA(frame, WM_COMMAND, 33000, 0);
  PostMessageA(frame, WM_COMMAND, 32000, 0);
  driver.RunUntilIdle();
  EXPECT_EQ(HostTrace(), (std::vector<std::string>{"SFiA", "PPss", "UTaw"}));
  for (UINT id : {31999u, 32000u, 33000u, 33001u, 0xE0FFu, 0xE100u, 0xE146u, 0xE147u}) {
    EXPECT_EQ(IsFrameCommand(id), id != 31999u && id != 33001u && id != 0xE0FFu && id != 0xE147u) << id;
  }
  EXPECT_EQ(GetMenuState(GetMenu(frame), 32042, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

  // About (0xE140): no menu item carries it; the frame opens the box.
  driver.AnswerNextDialog(IDOK);
  driver.MenuCommand(frame, 0xE140);
  driver.RunUntilIdle();
  ASSERT_EQ(driver.DialogsSeen().size(), 1u);
  EXPECT_EQ(driver.DialogsSeen()[0].caption, "About PellorySafe");
  // The program named as its title names it, and the README found where
  // this build lies (the test program's folder is three below the sources).
  const std::vector<std::string>& texts = driver.DialogsSeen()[0].texts;
  EXPECT_NE(std::find(texts.begin(), texts.end(), "PellorySafe"), texts.end());
  ZcString sources(ZcTestSourceDir().c_str());
  ASSERT_FALSE(PathStripLastFolder(sources));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "README.md in " + sources.Std() + " tells how to use the program."),
            texts.end())
      << testing::PrintToString(texts);
  // Its lines read as sentences that end: a name alone ("Pellory") stands
  // only as the box's title, and only the version and the button are no
  // sentence; the last line ended at the folder's name, without a full stop.
  for (const std::string& text : texts) {
    if (text.empty() || text == "PellorySafe" || text == "OK" || text.rfind("Version ", 0) == 0) continue;
    EXPECT_NE(text.find(' '), std::string::npos) << "a word alone: " << text;
    EXPECT_EQ(text.back(), '.') << text;
  }

  // Exit (0xE141): the layout's item sends 'PGcl', which ends the run through
  // the quit sequence; the library's own exit handler never runs.
  driver.MenuCommand(frame, 0xE141);
  EXPECT_EQ(Finish(app), 0);
  EXPECT_FALSE(IsWindow(frame));
}

// Where the About box finds the README: in the documentation folder of an
// installation, which comes first (else one installed inside its source tree
// would name the folder it was built in), or in the source tree a copy was
// built in, below the source tree's top; another program's README in a folder
// above is none of this program's.
TEST(ReadmeFolderTest, FindsTheReadmeBuiltOrInstalled) {
  const struct {
    const char* readme;   // where README.md lies, below the temporary folder
    bool sources;         // with docs/using.md beside it, as in the source tree
    const char* program;  // the program's folder, below it
    const char* found;    // below it; "-": not found
  } cases[] = {
      {"src", true, "src", "src"},
      {"src", true, "src/build/program", "src"},
      {"src", true, "src/build-test/tests/program", "src"},
      {"src", true, "src/a/b/c/d", "-"},
      {"src", false, "src/build/program", "-"},
      {"usr/share/doc/pellorysafe", false, "usr/bin", "usr/share/doc/pellorysafe"},
      {"src/install/share/doc/pellorysafe", false, "src/install/bin", "src/install/share/doc/pellorysafe"},
      {"elsewhere", false, "usr/bin", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    ZcTempFolder root;
    const std::string docs = std::string(c.readme) + "/docs";
    for (const std::string& folder : {std::string(c.readme), std::string(c.program), docs}) {
      for (size_t slash = 0; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        mkdir(root.File(folder.substr(0, slash)).c_str(), 0700);
      }
    }
    ZcWriteTestFile(root.File(std::string(c.readme) + "/README.md"), "help\n");
    if (c.sources) ZcWriteTestFile(root.File(docs + "/using.md"), "guide\n");
    // The source tree above an installation inside it holds its README too.
    if (std::string(c.readme).rfind("src/install", 0) == 0) {
      ZcWriteTestFile(root.File("src/README.md"), "help\n");
      mkdir(root.File("src/docs").c_str(), 0700);
      ZcWriteTestFile(root.File("src/docs/using.md"), "guide\n");
    }
    const std::string expected = std::string(c.found) == "-" ? "" : root.File(c.found);
    EXPECT_EQ(ReadmeFolder(ZcString(root.File(c.program).c_str())).Std(), expected);
  }
  EXPECT_TRUE(ReadmeFolder(ZcString()).IsEmpty());
}

TEST_F(HostTest, WithoutItsLayoutTheFrameAlertsAndStillOpensTheAboutBox) {
  // The program's resources without the layout.
  const ZkResourceTable none = {nullptr, 0};
  ZkInstallResourceTable(&none);
  const size_t before = MessageHistory().size();
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  EXPECT_EQ(app.App().MainWindow(), nullptr);
  EXPECT_EQ(Titles(before), (std::vector<std::string>{"Could not load main interface file from resource"}));
  EXPECT_EQ(MessageHistory().back().text.Std(), "PellorySafe.zst");
  ASSERT_FALSE(driver.Boxes().empty());
  EXPECT_EQ(driver.Boxes()[0].caption, "Error");
  EXPECT_EQ(driver.Boxes()[0].text, "Cannot load resource image\nPellorySafe.zst Res 87565");
  // Late hooks still run; the frame keeps its start-up text on black.
  EXPECT_EQ(HostTrace().back(), "run 4 (frame)");
  driver.RunUntilIdle();
  EXPECT_TRUE(FrameMessageState().erasedOnce);
  EXPECT_EQ(driver.PixelAt(frame, 10, 10), RGB(0, 0, 0));
  bool textSeen = false;
  for (int x = 200; x < 280 && !textSeen; ++x) {
    for (int y = 200; y < 216 && !textSeen; ++y) textSeen = driver.PixelAt(frame, x, y) != RGB(0, 0, 0);
  }
  EXPECT_TRUE(textSeen);

  driver.AnswerNextDialog(IDOK);
  driver.MenuCommand(frame, 0xE140);
  driver.RunUntilIdle();
  ASSERT_EQ(driver.DialogsSeen().size(), 1u);
  EXPECT_EQ(driver.DialogsSeen()[0].caption, "About PellorySafe");
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), 0);
}

TEST_F(HostTest, ARefusedCloseLeavesTheProgramRunning) {
  class RefusingTool : public ZcEncryptionToolLink {
   public:
    bool RefusesQuit() override { return ++asked == 1; }
    int asked = 0;
  } tool;
  ZcEncryptionToolLink* previous = InstallEncryptionToolLink(&tool);
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  driver.RequestClose(frame);
  driver.RunUntilIdle();
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_FALSE(driver.QuitPending());
  driver.RequestClose(frame);
  EXPECT_EQ(Finish(app), 0);
  EXPECT_EQ(tool.asked, 2);
  InstallEncryptionToolLink(previous);
}

}  // namespace

namespace {

TEST_F(HostTest, KeysGoToTheBindingsFirstAndOthersToTheDefaultHandling) {
  TraceListener quit({"PGcl"}, false);
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  HWND frame = Frame(app);
  SetFocus(frame);
  driver.RunUntilIdle();
  HostTrace().clear();
  // Q alone is bound to nothing; Ctrl+Q sends 'PGcl', which ends the run.
  driver.Press('Q');
  driver.RunUntilIdle();
  EXPECT_TRUE(HostTrace().empty());
  EXPECT_TRUE(IsWindow(frame));
  driver.Press('Q', {VK_LCONTROL});
  EXPECT_EQ(Finish(app), 0);
  ASSERT_FALSE(HostTrace().empty());
  EXPECT_EQ(HostTrace().front(), "PGcl");
}

TEST_F(HostTest, TheTemplateIsRegisteredButNoDocumentOrViewIsMade) {
  CMainApp app(hooks);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(app.GetDocTemplateCount(), 1);
  CDocTemplate* docTemplate = app.GetDocTemplate(0);
  EXPECT_EQ(docTemplate->GetResourceId(), 128u);
  EXPECT_STREQ(docTemplate->GetDocClass()->m_lpszClassName, "CGlimmetDoc");
  EXPECT_STREQ(docTemplate->GetFrameClass()->m_lpszClassName, "CMyFrame");
  EXPECT_STREQ(docTemplate->GetViewClass()->m_lpszClassName, "CGlimmetView");
  EXPECT_EQ(docTemplate->GetDocumentCount(), 0);
  std::string title;
  EXPECT_TRUE(docTemplate->GetDocString(title, CDocTemplate::regFileTypeName));
  EXPECT_EQ(title, "PellorySafe Document");
  // The classes are creatable by name.
  CObject* document = CRuntimeClass::CreateObject("CGlimmetDoc");
  ASSERT_NE(document, nullptr);
  std::vector<uint8_t> bytes = {1, 2, 3};
  CArchive store(CArchive::store, bytes);
  document->Serialize(store);
  CArchive load(CArchive::load, bytes);
  document->Serialize(load);
  EXPECT_EQ(store.Transferred(), 0u);
  EXPECT_EQ(load.Transferred(), 0u);
  EXPECT_EQ(bytes.size(), 3u);
  delete document;
  driver.RequestClose(Frame(app));
  EXPECT_EQ(Finish(app), 0);
}

}  // namespace
