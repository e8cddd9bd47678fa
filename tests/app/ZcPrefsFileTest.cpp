// The preferences file in the settings folder: first start, loading what an
// older or hand-written file holds, saving it back, values that nothing
// registers, the older file name, failed saves and file modes. HOME and
// XDG_CONFIG_HOME point at a temporary folder.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcDefaultPrefs.h"
#include "app/ZcMessageLog.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProfilePaths.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/DatabaseLooks.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/PrefsTestSupport.h"
#include "tests/support/LockingChild.h"
#include "tests/support/SlowUserDatabase.h"
#include "tests/support/UserDatabase.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

uint32_t Mode(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0xFFFFFFFF;
}

// No folder for the user anywhere while it lives: HOME and XDG_CONFIG_HOME
// unset and no home in the password database.
class NoHome {
 public:
  NoHome() : m_Lookup(ZkSetAccountHomeLookup([] { return std::string(); })) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = getenv(name);
      m_Saved.push_back({name, value ? value : ""});
      unsetenv(name);
    }
  }
  ~NoHome() {
    for (const auto& [name, value] : m_Saved) setenv(name.c_str(), value.c_str(), 1);
    ZkSetAccountHomeLookup(m_Lookup);
  }
  NoHome(const NoHome&) = delete;
  NoHome& operator=(const NoHome&) = delete;

 private:
  ZkAccountHomeLookup m_Lookup;
  std::vector<std::pair<std::string, std::string>> m_Saved;
};

class PrefsFileTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    ForgetPrefsFolder();
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
  }
  void TearDown() override {
    ForgetPrefsFolder();
    PrefsTest::TearDown();
  }

  std::string Folder() const { return m_Home.Path() + "/.config/Pellory"; }
  std::string File() const { return Folder() + "/PellorySafePrefs.zst"; }

  // One run of the program as far as preferences go: the file is loaded,
  // `registrations` run, and the store is saved at exit. Every run registers
  // something, as the program's start-up hook does, so each exit writes.
  void Run(const std::function<void()>& registrations = [] {}) {
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
    LoadPrefs();
    SetStringPref(ZcString(".\\UI\\PellorySafe.zst"), ZcString("Win"), ZcString(".\\UI\\PellorySafe.zst"), kNilID);
    registrations();
    GetPrefList()->SavePrefs();
  }
};

TEST_F(PrefsFileTest, AFirstStartFindsNoFileAndWritesAnEmptyOne) {
  EXPECT_FALSE(fs::exists(Folder()));
  ZcPrefs& store = *GetPrefList();  // loads
  EXPECT_TRUE(store.List().empty());
  EXPECT_EQ(store.GetFileName().Std(), File());
  EXPECT_FALSE(store.IsChanged());
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_EQ(Mode(Folder()), 0700u);
  EXPECT_EQ(Mode(m_Home.Path() + "/.config"), 0700u);
  EXPECT_TRUE(m_Shell.Shown().empty());

  // Registrations at their defaults: the store is changed, the file holds
  // no preference.
  bool flag = false;
  SyncBoolPref(flag, ZcString("ShowControls"), false, ZcFourCC("COsh"));
  store.SavePrefs();
  EXPECT_EQ(ZcReadTestFile(File()), PrefsFileText(""));
  EXPECT_EQ(Mode(File()), 0600u);
  EXPECT_FALSE(store.IsChanged());

  // Nothing changed since: the file is not written again.
  fs::last_write_time(File(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto written = fs::last_write_time(File());
  store.SavePrefs();
  EXPECT_EQ(fs::last_write_time(File()), written);
  EXPECT_TRUE(m_Shell.Shown().empty());
}

TEST_F(PrefsFileTest, AHandWrittenFileLoadsAndIsWrittenBack) {
  WriteFile(File(), PrefsFileText("\t\tZcBoolPref { Obj(ShowControls) Event(COsh) Val(Y) }\r\n"
                                  "\t\tZcGhostPref { Obj(Ghost) Val(3) Inner { A(1) } }\r\n"
                                  "\t\tZcFilePath { Obj(FileA) Path(\"/home/u/notes.txt\") }\r\n"
                                  "\t\tZcIntPref { Obj(NumUndo) Event(UNli) Val(20) }\r\n"
                                  "\t\tZcIntPref { Obj(MultNum) Val(9) }\r\n"));
  Run([this] {
    ZcPrefs& store = *GetPrefList();
    ASSERT_EQ(store.List().size(), 5u);  // four read, "Win" registered
    EXPECT_NE(m_Shell.Log().Std().find("ZcGhostPref"), std::string::npos);
    EXPECT_EQ(ZcPrefCast<ZcStringPref>(store.FindPref(ZcString("FileA")))->Value().Std(), "/home/u/notes.txt");
    const ZcPtr<ZcEventData> answer = QueryEvent("COsh");
    ASSERT_NE(ZcEventCast<ZcBoolEventData>(answer), nullptr);
    EXPECT_TRUE(ZcEventCast<ZcBoolEventData>(answer)->value);

    // Registered at its default: left out. Off its default: written.
    int32_t undo = 20;
    SyncIntPref(undo, ZcString("NumUndo"), 20, ZcFourCC("UNli"));
    bool controls = false;
    SyncBoolPref(controls, ZcString("ShowControls"), false, ZcFourCC("COsh"));
    EXPECT_TRUE(controls);
    int32_t multiple = 5;
    SyncIntPref(multiple, ZcString("MultNum"), 5, ZcFourCC("MuNu"));
    EXPECT_EQ(multiple, 9);
  });
  EXPECT_EQ(ZcReadTestFile(File()), PrefsFileText("\t\tZcBoolPref { Obj(ShowControls) Event(COsh) Val(Y) }\r\n"
                                            "\t\tZcStringPref { Obj(FileA) Val(\"/home/u/notes.txt\") }\r\n"
                                            "\t\tZcIntPref { Obj(MultNum) Val(9) }\r\n"));
}

// An object preference whose value names the preference itself (a file no
// save writes) loads without the reference, and the save at exit ends.
TEST_F(PrefsFileTest, AnObjectPreferenceThatRefersToItselfLoadsWithoutTheReference) {
  WriteFile(File(), PrefsFileText("\t\tZcObjectPref(1) { Obj(Loop) Val { ZcObjectPref(1) } }\r\n"
                                  "\t\tZcIntPref { Obj(After) Val(4) }\r\n"));
  Run();
  const std::string saved = ZcReadTestFile(File());
  EXPECT_NE(saved.find("Obj(After) Val(4)"), std::string::npos) << saved;
}

TEST_F(PrefsFileTest, AStoredValueThatNothingRegistersSurvivesRuns) {
  // Values equal to their class's construction default, stored while a
  // component registered another default.
  WriteFile(File(), PrefsFileText("\t\tZcIntPref { Obj(Orphan) Val(0) }\r\n"
                                  "\t\tZcBoolPref { Obj(LiPrev) Event(D3hi) }\r\n"
                                  "\t\tZcStringPref { Obj(SaveText) Val(\"\") }\r\n"));
  Run();
  Run();
  Run([] {
    int32_t orphan = 20;
    SyncIntPref(orphan, ZcString("Orphan"), 20, kNilID);
    EXPECT_EQ(orphan, 0);
    bool preview = true;
    SyncBoolPref(preview, ZcString("LiPrev"), true, ZcFourCC("D3hi"));
    EXPECT_FALSE(preview);
    ZcString text("seed");
    GetStringPref(text, ZcString("SaveText"), ZcString("seed"), kNilID, false);
    EXPECT_TRUE(text.IsEmpty());
  });
  const std::string text = ZcReadTestFile(File());
  EXPECT_NE(text.find("ZcIntPref { Obj(Orphan) Val(0) }"), std::string::npos) << text;
  EXPECT_NE(text.find("ZcBoolPref { Obj(LiPrev) Event('D3hi') Val(N) }"), std::string::npos) << text;
  EXPECT_NE(text.find("ZcStringPref { Obj(SaveText) Val() }"), std::string::npos) << text;
}

TEST_F(PrefsFileTest, FolderPreferencesAreStoredRelativeToTheResources) {
  ZcApp::Get();
  const std::string resources = m_Home.Path() + "/Documents/PelloryResources";
  Run([&resources] {
    SetStringPref(ZcString((resources + "/Tips/").c_str()), ZcString("TipsFolder"), ZcString(".\\Tips"), kNilID);
    SetStringPref(ZcString("/elsewhere/Save/"), ZcString("SaveFolder"), ZcString(), ZcFourCC("SSff"));
    ZcString projects(".\\Projects");
    GetStringPref(projects, ZcString("ProjFolder"), projects, ZcFourCC("PrPa"), true);
  });
  EXPECT_EQ(ZcReadTestFile(File()), PrefsFileText("\t\tZcStringPref { Obj(TipsFolder) Val(\"./Tips\") }\r\n"
                                            "\t\tZcStringPref { Obj(SaveFolder) Event(SSff) Val(\"/elsewhere/Save\") }\r\n"));
}

TEST_F(PrefsFileTest, TheDefaultsRoundTripThroughTheFile) {
  // Every default at its default value (the update folder too: the
  // program's own) leaves nothing to write.
  const std::string expected = PrefsFileText("");
  Run([] { RegisterDefaultPrefs(true); });
  EXPECT_EQ(ZcReadTestFile(File()), expected);
  // The next start creates them all again.
  Run([] {
    RegisterDefaultPrefs(true);
    EXPECT_EQ(GetPrefList()->List().size(), 22u);
    EXPECT_EQ(GetPrefList()->List()[0]->GetKey().Std(), "Win");
  });
  EXPECT_EQ(ZcReadTestFile(File()), expected);
  EXPECT_TRUE(m_Shell.Shown().empty());
}

TEST_F(PrefsFileTest, TheOlderFileIsTakenOverOnlyWhenTheNewOneIsAbsent) {
  const std::string legacy = Folder() + "/PelloryCryptPrefs.zst";
  WriteFile(legacy, PrefsFileText("\t\tZcBoolPref { Obj(FromOld) Val(Y) }\r\n"));
  ZcPrefs& store = *GetPrefList();
  EXPECT_NE(store.FindPref(ZcString("FromOld")), nullptr);
  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_TRUE(fs::exists(File()));

  // With both names present the older file is left alone.
  WriteFile(legacy, PrefsFileText("\t\tZcBoolPref { Obj(Older) Val(Y) }\r\n"));
  ForgetPrefsFolder();
  LoadPrefs();
  EXPECT_NE(GetPrefList()->FindPref(ZcString("FromOld")), nullptr);
  EXPECT_EQ(GetPrefList()->FindPref(ZcString("Older")), nullptr);
  EXPECT_TRUE(fs::exists(legacy));
}

// Two copies of the program on one settings folder, each with the store it
// read at its start. A copy saves only what it changed since it read the
// file or last wrote it, over what the file holds then: the copy that ends
// last keeps what the other changed meanwhile ("Delete original" and the
// file name set in one, a setting neither file had before), and a setting
// both changed keeps the value of the copy that saved last. A registration
// that only gives a stored value its default changes nothing.
TEST_F(PrefsFileTest, EachCopySavesOnlyWhatItChangedOverWhatTheFileHolds) {
  WriteFile(File(), PrefsFileText("\t\tZcBoolPref { Obj(DelOrig) Event(UTdo) Val(Y) }\r\n"
                                  "\t\tZcStringPref { Obj(FileA) Val(\"/home/u/a.txt\") }\r\n"
                                  "\t\tZcIntPref { Obj(NumUndo) Val(20) }\r\n"
                                  "\t\tZcStringPref { Obj(Win) Val(\"start\") }\r\n"));
  // Each copy starts: it reads the file and registers its settings.
  const auto start = [] {
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
    LoadPrefs();
    ZcPtr<ZcPrefs> store = GetPrefList();
    bool deleteOriginal = false;
    SyncBoolPref(*store, deleteOriginal, ZcString("DelOrig"), true, kNilID);
    bool useSalt = false;
    SyncBoolPref(*store, useSalt, ZcString("UseSalt"), false, kNilID);
    return store;
  };
  const auto set = [](ZcPrefs& store, const char* key, const char* value) {
    ASSERT_TRUE(SetStringPref(store, ZcString(value), ZcString(key), ZcString(), kNilID));
  };
  const auto setBool = [](ZcPrefs& store, const char* key, bool value) {
    auto* pref = ZcPrefCast<ZcBoolPref>(store.FindPref(ZcString(key)));
    ASSERT_NE(pref, nullptr) << key;
    pref->StoreValue(value);
  };
  // What a copy started now finds.
  const auto found = [&start](const char* key) -> std::string {
    ZcPtr<ZcPrefs> next = start();
    ZcPreferenceObj* pref = next->FindPref(ZcString(key));
    if (auto* text = ZcPrefCast<ZcStringPref>(pref)) return text->Value().StdCopy();
    if (auto* flag = ZcPrefCast<ZcBoolPref>(pref)) return flag->Value() ? "Y" : "N";
    if (auto* number = ZcPrefCast<ZcIntPref>(pref)) return std::to_string(number->Value());
    return "<none>";
  };
  ZcPtr<ZcPrefs> first = start();
  ZcPtr<ZcPrefs> second = start();

  setBool(*second, "DelOrig", false);
  setBool(*second, "UseSalt", true);
  set(*second, "FileA", "/home/u/b.txt");
  set(*second, "Win", "second");
  EXPECT_TRUE(second->SavePrefs());
  set(*first, "Win", "first");
  set(*first, "SaveFolder", "./Notes");
  EXPECT_TRUE(first->SavePrefs());
  EXPECT_EQ(found("DelOrig"), "N") << ZcReadTestFile(File());
  EXPECT_EQ(found("UseSalt"), "Y");
  EXPECT_EQ(found("FileA"), "/home/u/b.txt");
  EXPECT_EQ(found("NumUndo"), "20");
  EXPECT_EQ(found("Win"), "first");
  EXPECT_EQ(found("SaveFolder"), "./Notes");

  // What a copy wrote once is not written again by its later saves; a
  // setting the other put back to its default stays there.
  setBool(*second, "UseSalt", false);
  set(*second, "FileA", "/home/u/c.txt");
  EXPECT_TRUE(second->SavePrefs());
  set(*first, "SaveFolder", "./Letters");
  EXPECT_TRUE(first->SavePrefs());
  EXPECT_EQ(found("UseSalt"), "N") << ZcReadTestFile(File());
  EXPECT_EQ(found("FileA"), "/home/u/c.txt");
  EXPECT_EQ(found("SaveFolder"), "./Letters");
  EXPECT_EQ(found("Win"), "first");
  EXPECT_TRUE(m_Shell.Shown().empty());
}

// A preference whose writing fails part-way, as a full disk would make it,
// until the disk has room again.
class FailingPref : public ZcBoolPref {
 public:
  bool diskFull = true;
  void Write(ZcStream& stream) override {
    ZcBoolPref::Write(stream);
    if (diskFull) stream.SetError();
  }
  bool IsAllDefault() const override { return false; }
};

// A failed save keeps the old file as it was, read-only (0444) too: a
// settings file is replaced by a new one, which its mode does not hinder.
TEST_F(PrefsFileTest, AFailedSaveKeepsTheOldFileAndTellsTheUser) {
  const std::string old = PrefsFileText("\t\tZcBoolPref { Obj(Kept) Val(Y) }\r\n");
  WriteFile(File(), old);
  ASSERT_EQ(::chmod(File().c_str(), 0444), 0);
  ZcPrefs& store = *GetPrefList();
  auto* failing = new FailingPref();
  failing->SetKey(ZcString("Broken"));
  store.List().push_back(ZcPtr<ZcPreferenceObj>::Adopt(failing));
  store.MarkChanged();

  EXPECT_FALSE(store.SavePrefs());
  EXPECT_EQ(ZcReadTestFile(File()), old);
  EXPECT_EQ(Mode(File()), 0444u);
  // No temporary left; the lock's file stays for the next save.
  EXPECT_EQ(ZcFolderNames(Folder()), (std::vector<std::string>{"PellorySafePrefs.lock", "PellorySafePrefs.zst"}));
  ASSERT_EQ(m_Shell.Shown().size(), 1u);
  EXPECT_EQ(m_Shell.Shown()[0].text.Std(), File());
  EXPECT_EQ(m_Shell.Shown()[0].kind, kMessageAlert);

  // What could not be written is still to be written: the next save (the one
  // at exit) tries again and, the fault gone, writes it.
  EXPECT_TRUE(store.IsChanged());
  failing->diskFull = false;
  EXPECT_TRUE(store.SavePrefs());
  EXPECT_NE(ZcReadTestFile(File()).find("Obj(Broken)"), std::string::npos);
  EXPECT_EQ(Mode(File()), 0600u);
  EXPECT_FALSE(store.IsChanged());
}

// A save over the settings file whose folder's flush fails (a failing
// disk's EIO) has the new file at its name and the old one gone, but the
// disk may not keep that: the alert says so, with what a power cut may do,
// and the save counts as not made (the run's exit says the settings were
// not saved), so that the next save writes the changes again.
TEST_F(PrefsFileTest, ASaveTheDiskDidNotConfirmSaysSoAndIsMadeAgain) {
  WriteFile(File(), PrefsFileText("\t\tZcBoolPref { Obj(Kept) Val(Y) }\r\n"));
  ZcPrefs& store = *GetPrefList();
  SetStringPref(ZcString("value"), ZcString("Changed"), ZcString(), kNilID);
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, Folder());
    EXPECT_FALSE(store.SavePrefs());
  }
  EXPECT_NE(ZcReadTestFile(File()).find("Obj(Changed)"), std::string::npos);
  ASSERT_EQ(m_Shell.Shown().size(), 1u);
  EXPECT_EQ(m_Shell.Shown()[0].title.Std(), "Could not create file. The disk did not confirm it.");
  const std::string detail = m_Shell.Shown()[0].text.StdCopy();
  EXPECT_NE(detail.find("the disk did not confirm it: after a power cut the old file may be back"), std::string::npos)
      << detail;
  EXPECT_TRUE(store.IsChanged());
  EXPECT_TRUE(store.SavePrefs());
  EXPECT_FALSE(store.IsChanged());
}

// Shell services that note, with each message they show, whether another
// copy of the program could take the settings lock at that moment.
class LockWatchingServices : public ZcDefaultShellServices {
 public:
  explicit LockWatchingServices(std::string lockFile) : m_LockFile(std::move(lockFile)) { SetEcho(false); }
  bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber) override {
    const int fd = ::open(m_LockFile.c_str(), O_RDONLY | O_CLOEXEC);
    lockFree.push_back(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
    if (fd >= 0) ::close(fd);
    return ZcDefaultShellServices::ShowMessage(title, text, kind, historyNumber);
  }
  std::vector<bool> lockFree;  // one for each message shown

 private:
  const std::string m_LockFile;
};

// A copy never makes the others wait on its user: the alerts of a save (a
// file moved aside, a failed write) are shown once the settings lock is let
// go; inside a longer lock (the salt's), once that one is.
TEST_F(PrefsFileTest, TheAlertsOfASaveAreShownOnceTheLockIsLetGo) {
  WriteFile(File(), "garbage");
  LoadPrefs();
  ZcPrefs& store = *GetPrefList();
  auto* failing = new FailingPref();
  failing->SetKey(ZcString("Broken"));
  store.List().push_back(ZcPtr<ZcPreferenceObj>::Adopt(failing));
  store.MarkChanged();
  LockWatchingServices services(Folder() + "/" + PrefsLockFileName().StdCopy());
  ZcShellServices* previous = InstallShellServices(&services);
  {
    const ZcPrefsFileLock outer;
    EXPECT_FALSE(store.SavePrefs());
    EXPECT_TRUE(services.lockFree.empty()) << "an alert was shown with the lock held";
  }
  InstallShellServices(previous);
  ASSERT_EQ(services.ShownMessages().size(), 2u);
  EXPECT_EQ(services.ShownMessages()[0].title.Std(), "Could not read the preferences file");
  EXPECT_EQ(services.ShownMessages()[1].text.Std(), File());
  EXPECT_EQ(services.lockFree, (std::vector<bool>{true, true}));
}

// Another copy stopped (Ctrl+Z) while it held the settings lock: a save waits
// a few seconds at most, then writes nothing over what that copy may be
// writing and says who holds it; a save that a lock of this copy's waiting
// meanwhile makes (a message its window dispatched, a typed salt's pause)
// waits for the lock on its own, never goes through the one that waits, and
// saves nothing either. (Going through the one that waits, as if it held the
// lock, it would write over what the other copy may be writing.) A lock of
// this copy's that is held is gone through.
TEST_F(PrefsFileTest, WithoutTheLockASaveWritesNothing) {
  LoadPrefs();
  ZcPrefs& store = *GetPrefList();
  SetStringPref(ZcString("value"), ZcString("Kept"), ZcString(), kNilID);
  const ZcStoppedLockHolder copy([](const ZcStoppedLockHolder::Stop& stop) {
    const ZcPrefsFileLock lock;
    stop();
  });
  ASSERT_TRUE(copy.Stopped());
  const std::string held = "Held by process " + std::to_string(copy.Pid()) + " (" + copy.Name() + ")";
  const ZcLockWaitLimit waits(300);
  EXPECT_FALSE(store.SavePrefs());
  int looks = 0;
  bool savedMeanwhile = true;
  {
    const ZkAnsweringLockWaits answering([&] {
      if (looks++ == 0) savedMeanwhile = store.SavePrefs();
      return false;
    });
    const ZcPrefsFileLock waiting;
    EXPECT_EQ(std::string(ZcLockOutcomeName(waiting.Outcome())), "busy");
  }
  EXPECT_FALSE(savedMeanwhile);
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_TRUE(store.IsChanged());
  ASSERT_EQ(m_Shell.Shown().size(), 2u);
  for (const ZcShownMessage& shown : m_Shell.Shown()) {
    EXPECT_EQ(shown.title.Std(), "Could not save the settings. Another copy of the program is using them.");
    EXPECT_EQ(shown.text.Std(), held + ". Nothing was written: " + File());
    EXPECT_EQ(shown.kind, kMessageAlert);
  }
}

TEST_F(PrefsFileTest, UnreadableContentGivesAnEmptyStore) {
  struct Case {
    const char* what;
    std::string text;
    size_t alerts;
  };
  const Case cases[] = {
      {"not an object file", "hello", 0},
      {"unknown encoding", "ZSTQ Contents(Preferences) Version(1.0)\r\nZcPrefs\r\n{\r\n}\r\nEND", 1},
      {"another root class", "ZSTT Contents(X) Version(1.0)\r\nZcBoolPref { Obj(Root) Val(Y) }\r\nEND", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(File(), c.text);
    GetDefaultShellServices().Forget();
    LoadPrefs();
    EXPECT_TRUE(GetPrefList()->List().empty());
    EXPECT_EQ(GetPrefList()->GetFileName().Std(), File());
    EXPECT_EQ(m_Shell.Shown().size(), c.alerts);
  }

  // A file cut short keeps what was read before the cut.
  WriteFile(File(), "ZSTT Contents(Preferences) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n"
                    "\t\tZcIntPref { Obj(First) Val(1) }\r\n\t\tZcIntPref { Obj(Sec");
  LoadPrefs();
  EXPECT_NE(GetPrefList()->FindPref(ZcString("First")), nullptr);
}

// A file that could not be read whole is the user's only copy of what it
// held: the first save moves it aside and says so, once.
class UnreadPrefsFileTest : public PrefsFileTest {
 protected:
  std::string Aside(int number = 1) const {
    return File() + (number > 1 ? "." + std::to_string(number) : std::string()) + ".unreadable";
  }
  // The messages shown so far with `title`.
  std::vector<std::string> Told(const std::string& title) const {
    std::vector<std::string> texts;
    for (const ZcShownMessage& shown : m_Shell.Shown()) {
      if (shown.title.StdCopy() == title) texts.push_back(shown.text.StdCopy());
    }
    return texts;
  }
  static constexpr const char* kKept = "Could not read the preferences file";
};

TEST_F(UnreadPrefsFileTest, TheFirstSaveKeepsItBesideAndSaysWhy) {
  const std::string cut = "ZSTT Contents(Preferences) Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n"
                          "\t\tZcIntPref { Obj(First) Val(1) }\r\n\t\tZcIntPref { Obj(Sec";
  struct Case {
    const char* what;
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"empty", "", "it holds no preferences"},
      {"not an object file", "hello", "it holds no preferences"},
      {"unknown encoding", "ZSTQ Contents(Preferences) Version(1.0)\r\nZcPrefs\r\n{\r\n}\r\nEND",
       "it holds no preferences"},
      {"another root class", "ZSTT Contents(X) Version(1.0)\r\nZcBoolPref { Obj(Root) Val(Y) }\r\nEND",
       "it holds no preferences"},
      {"cut short", cut, "it is damaged or cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    WriteFile(File(), c.text);
    GetDefaultShellServices().Forget();
    Run();
    EXPECT_EQ(ZcReadTestFile(Aside()), c.text);
    EXPECT_EQ(ZcReadTestFile(File()).substr(0, 4), "ZSTT");
    EXPECT_EQ(Told(kKept), std::vector<std::string>{std::string(c.problem) + "; it was kept as " + Aside()});

    // The file written now is the store's own: later saves write over it.
    Run();
    EXPECT_FALSE(fs::exists(Aside(2)));
    EXPECT_EQ(Told(kKept).size(), 1u);
  }
  // What was read before the cut went on into the new file.
  EXPECT_NE(ZcReadTestFile(File()).find("Obj(First)"), std::string::npos);
}

TEST_F(UnreadPrefsFileTest, AFileReadWholeOrMissingIsNeverMovedAside) {
  Run();  // no file yet
  const std::string kept = PrefsFileText("\t\tZcIntPref { Obj(Kept) Val(7) }\r\n");
  const std::string whole[] = {
      kept,
      // A class this version does not know is read past.
      PrefsFileText("\t\tZcGhostPref { Obj(Ghost) Inner { A(1) } }\r\n\t\tZcIntPref { Obj(Kept) Val(7) }\r\n"),
      // Nothing is lost when only the end marker is missing.
      kept.substr(0, kept.size() - 3),
  };
  for (const std::string& text : whole) {
    SCOPED_TRACE(text);
    WriteFile(File(), text);
    Run();
    EXPECT_NE(ZcReadTestFile(File()).find("Obj(Kept)"), std::string::npos);
    EXPECT_FALSE(fs::exists(Aside()));
    EXPECT_TRUE(Told(kKept).empty());
  }
}

// Two copies started on a file neither could read: the first to save keeps
// it beside and writes a whole file, which the other's save then writes
// over as over any whole file, never taking it for the unreadable one.
TEST_F(UnreadPrefsFileTest, OfTwoCopiesOnlyTheFirstToSaveKeepsItBeside) {
  WriteFile(File(), "garbage");
  const auto start = [] {
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
    LoadPrefs();
    return GetPrefList();
  };
  ZcPtr<ZcPrefs> first = start();
  ZcPtr<ZcPrefs> second = start();
  SetStringPref(*second, ZcString("/home/u/b.txt"), ZcString("FileA"), ZcString(), kNilID);
  EXPECT_TRUE(second->SavePrefs());
  SetStringPref(*first, ZcString("./Notes"), ZcString("SaveFolder"), ZcString(), kNilID);
  EXPECT_TRUE(first->SavePrefs());
  EXPECT_EQ(ZcReadTestFile(Aside()), "garbage");
  EXPECT_FALSE(fs::exists(Aside(2)));
  EXPECT_EQ(Told(kKept).size(), 1u);
  const std::string file = ZcReadTestFile(File());
  EXPECT_NE(file.find("/home/u/b.txt"), std::string::npos) << file;
  EXPECT_NE(file.find("./Notes"), std::string::npos) << file;
}

TEST_F(UnreadPrefsFileTest, AnEarlierKeptFileIsNeverReplaced) {
  WriteFile(Aside(), "from an earlier run");
  WriteFile(File(), "garbage");
  Run();
  EXPECT_EQ(ZcReadTestFile(Aside()), "from an earlier run");
  EXPECT_EQ(ZcReadTestFile(Aside(2)), "garbage");
  EXPECT_EQ(Told(kKept), std::vector<std::string>{"it holds no preferences; it was kept as " + Aside(2)});
}

// A move aside whose folder's flush fails (EIO) has moved the file all the
// same: the alert says where it is, and that the disk did not confirm it.
TEST_F(UnreadPrefsFileTest, AMoveTheDiskDidNotConfirmSaysWhereTheFileIs) {
  WriteFile(File(), "garbage");
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, Folder());
    Run();
  }
  EXPECT_EQ(ZcReadTestFile(Aside()), "garbage");
  EXPECT_EQ(Told(kKept), std::vector<std::string>{"it holds no preferences; it was kept as " + Aside() +
                                                  ". The file was moved, but the disk did not confirm the move: "
                                                  "after a power cut it may be back at its old name"});
  EXPECT_TRUE(Told("Could not keep the unreadable preferences file; settings not saved").empty());
}

TEST_F(UnreadPrefsFileTest, WhenItCannotBeMovedNothingIsWrittenOverIt) {
  for (int number = 1; number <= 100; ++number) WriteFile(Aside(number), "taken");
  WriteFile(File(), "garbage");
  LoadPrefs();
  GetPrefList()->MarkChanged();
  EXPECT_FALSE(GetPrefList()->SavePrefs());
  EXPECT_EQ(ZcReadTestFile(File()), "garbage");
  EXPECT_TRUE(Told(kKept).empty());
  EXPECT_EQ(Told("Could not keep the unreadable preferences file; settings not saved").size(), 1u);
}

TEST_F(PrefsFileTest, ASettingsFolderThatCannotBeMadeIsReported) {
  WriteFile(m_Home.Path() + "/.config", "a file where the folder should be");
  ZcPrefs& store = *GetPrefList();
  EXPECT_TRUE(store.List().empty());
  ASSERT_EQ(m_Shell.Shown().size(), 1u);
  // Titled by its reason, once, and the folder named.
  EXPECT_EQ(m_Shell.Shown()[0].title.Std(), "Could not create preferences folder. Not a folder.");
  EXPECT_EQ(m_Shell.Shown()[0].kind, kMessageAlert);
  EXPECT_EQ(m_Shell.Shown()[0].text.Std(), m_Home.Path() + "/.config/Pellory");
}

// The folders a first start makes are there after a power cut: each is
// flushed in its parent (".config" in the home folder, "Pellory" in
// ".config"), and a flush that fails (EIO) is a folder not made, and said:
// nothing is written there for the rest of the run, though the folder may
// stand (a save says why it wrote nothing).
TEST_F(PrefsFileTest, TheSettingsFoldersAFirstStartMakesAreFlushedInTheirParents) {
  for (const std::string& parent : {m_Home.Path(), m_Home.Path() + "/.config"}) {
    SCOPED_TRACE(parent);
    fs::remove_all(m_Home.Path() + "/.config");
    ForgetPrefsFolder();
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
    const size_t before = m_Shell.Shown().size();
    {
      const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, parent);
      EXPECT_TRUE(GetPrefList()->List().empty());
      EXPECT_EQ(disk.RefusedCount(), 1);
    }
    ASSERT_EQ(m_Shell.Shown().size(), before + 1);
    EXPECT_EQ(m_Shell.Shown().back().title.Std(), "Could not create preferences folder. Disk error.");
    EXPECT_EQ(m_Shell.Shown().back().text.Std(), Folder());
    SetStringPref(ZcString("value"), ZcString("Kept"), ZcString(), kNilID);
    EXPECT_FALSE(GetPrefList()->SavePrefs());
    EXPECT_EQ(m_Shell.Shown().back().title.Std(), "Could not save the settings");
    EXPECT_EQ(m_Shell.Shown().back().text.Std(), "Input/output error: " + Folder());
    EXPECT_FALSE(fs::exists(File()));
  }
}

// With no folder for the settings anywhere the run says so, starts with an
// empty store and writes nothing: no file at the root, in the folder it was
// started in or in the program's folder; each save fails and says why.
TEST_F(PrefsFileTest, WithoutAnyFolderForTheSettingsTheRunSaysSoAndWritesNothing) {
  const NoHome none;
  ZcTempFolder startedIn;
  const fs::path previousFolder = fs::current_path();
  fs::current_path(startedIn.Path());
  const std::string places[] = {"/PellorySafePrefs.zst", "/PellorySafePrefs.lock",
                                "/.config/Pellory/PellorySafePrefs.zst", "/.config/Pellory/PellorySafePrefs.lock",
                                GetProgramFolder().StdCopy() + "/PellorySafePrefs.zst",
                                GetProgramFolder().StdCopy() + "/PellorySafePrefs.lock"};
  std::vector<bool> there;
  for (const std::string& place : places) there.push_back(fs::exists(place));

  ZcPrefs& store = *GetPrefList();
  EXPECT_TRUE(store.List().empty());
  EXPECT_TRUE(store.GetFileName().IsEmpty());
  ASSERT_EQ(m_Shell.Shown().size(), 1u);
  EXPECT_EQ(m_Shell.Shown()[0].title.Std(), "Could not find a folder for the settings");
  EXPECT_EQ(m_Shell.Shown()[0].kind, kMessageAlert);
  EXPECT_NE(m_Shell.Shown()[0].text.Std().find("HOME"), std::string::npos) << m_Shell.Shown()[0].text.Std();
  ZcString path("unchanged");
  GetPrefsFilePath(path);
  EXPECT_TRUE(path.IsEmpty());

  SetStringPref(ZcString("value"), ZcString("Kept"), ZcString(), kNilID);
  EXPECT_FALSE(store.SavePrefs());
  {
    const ZcPrefsFileLock lock;  // as the salt's save holds it
    EXPECT_FALSE(store.SavePrefs());
  }
  ASSERT_EQ(m_Shell.Shown().size(), 3u) << "the folder is looked for once";
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(m_Shell.Shown()[i].title.Std(), "Could not save the settings");
    EXPECT_EQ(m_Shell.Shown()[i].text, m_Shell.Shown()[0].text);
  }
  EXPECT_TRUE(store.IsChanged());

  EXPECT_TRUE(ZcFolderNames(startedIn.Path()).empty());
  for (size_t i = 0; i < std::size(places); ++i) EXPECT_EQ(fs::exists(places[i]), there[i]) << places[i];
  fs::current_path(previousFolder);
}

// A settings folder another user could change is not used, as ssh and gpg
// refuse theirs: with XDG_CONFIG_HOME in a folder all may write (sticky, as
// /tmp is), a "Pellory" another user made there first (0777, hers, her lock
// file in it, which she holds locked), one of the user's that all may write,
// one reached through her link there. The start says so once, naming the
// folder and why; nothing is read from it or written to it (no settings, no
// lock file, no locks of saves, no record of write folders); no lock of hers
// holds a save back, and each save says why it wrote nothing. Without a
// record, a write of decrypted content onto a file system without unnamed
// files, and "Delete original", make no hidden name that no sweep would take:
// refused, each saying why; a write of ciphertext goes on. (Let go on, they
// would make their hidden names unrecorded, the decrypted text left there for
// good.)
TEST_F(PrefsFileTest, ASettingsFolderAnotherUserCouldChangeIsNotUsedAndSaysWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes folders of another user's";
  constexpr uid_t kNobody = 65534;
  const std::string shared = m_Home.Path() + "/shared";
  const std::string folder = shared + "/Pellory";
  const std::string mine = m_Home.Path() + "/mine";
  const auto hers = [](const std::string& path) {
    ASSERT_EQ(lchown(path.c_str(), kNobody, static_cast<gid_t>(-1)), 0) << path;
  };
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string why;
  };
  const Case cases[] = {
      {"hers, made first",
       [&] {
         ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
         ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
         WriteFile(folder + "/PellorySafePrefs.lock", "");
         hers(folder + "/PellorySafePrefs.lock");
         hers(folder);
       },
       "it belongs to another user (nobody)"},
      {"the user's, all may write",
       [&] {
         ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
         ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
       },
       "other users may write in it"},
      {"the user's, through her link",
       [&] {
         ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
         ASSERT_EQ(symlink(mine.c_str(), folder.c_str()), 0);
         hers(folder);
       },
       "another user may replace " + folder + ": other users may write in " + shared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(shared);
    fs::remove_all(mine);
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_NO_FATAL_FAILURE(c.make());
    setenv("XDG_CONFIG_HOME", shared.c_str(), 1);
    ForgetPrefsFolder();
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
    const size_t first = m_Shell.Shown().size();
    // Her lock, held: a copy that took it would wait, and say so.
    const int held = ::open((folder + "/PellorySafePrefs.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (held >= 0) {
      ASSERT_EQ(flock(held, LOCK_EX), 0);
    }
    const std::vector<std::string> before = ZcFolderNames(folder);

    ZcPrefs& store = *GetPrefList();
    EXPECT_TRUE(store.List().empty());
    ZcString path("unchanged");
    GetPrefsFilePath(path);
    EXPECT_TRUE(path.IsEmpty());
    const std::string reason =
        folder + ": " + c.why + ". Nothing is kept there: the settings are not saved, and no salt is made.";
    ASSERT_EQ(m_Shell.Shown().size(), first + 1);
    EXPECT_EQ(m_Shell.Shown()[first].title.Std(), "The settings folder is not used: another user could change it.");
    EXPECT_EQ(m_Shell.Shown()[first].text.Std(), reason);
    EXPECT_EQ(m_Shell.Shown()[first].kind, kMessageAlert);
    {
      const ZcPrefsFileLock lock;
      EXPECT_EQ(std::string(ZcLockOutcomeName(lock.Outcome())), "no locks");
    }
    SetStringPref(ZcString("value"), ZcString("Kept"), ZcString(), kNilID);
    EXPECT_FALSE(store.SavePrefs());
    ASSERT_EQ(m_Shell.Shown().size(), first + 2);
    EXPECT_EQ(m_Shell.Shown()[first + 1].title.Std(), "Could not save the settings");
    EXPECT_EQ(m_Shell.Shown()[first + 1].text.Std(), reason);
    {
      const bool anonymous = ZkSetAnonymousWrites(false);
      const ZcTempFolder stick;
      const std::string refusal = "The folder could not be recorded in the settings, for the next start to clear what "
                                  "an interrupted write leaves there: the settings folder " +
                                  folder + " is not used: " + c.why;
      ZkNewFile decrypted, encrypted;
      EXPECT_EQ(decrypted.Open(stick.File("notes.txt")), ZkFileResult::kWriteError);
      EXPECT_EQ(GetLastError(), ERROR_FOLDER_NOT_RECORDED);
      EXPECT_EQ(ZkErrorText(GetLastError()), refusal);
      const std::string original = stick.File("original.txt");
      WriteFile(original, "the original's text");
      EXPECT_FALSE(ZkFileDeletion::Possible(original, ZkIdentityAt(original, false)));
      EXPECT_EQ(ZkErrorText(GetLastError()), refusal);
      ASSERT_EQ(encrypted.Open(stick.File("notes.txt.zcx"), false, ZkWriteHolds::kCiphertext), ZkFileResult::kOk);
      encrypted.Abandon();
      EXPECT_EQ(ZcFolderNames(stick.Path()), std::vector<std::string>{"original.txt"});
      ZkSetAnonymousWrites(anonymous);
    }
    EXPECT_EQ(ZcFolderNames(folder), before);
    if (held >= 0) ::close(held);
  }
  fs::remove_all(shared);
  ForgetPrefsFolder();
}

// The settings folder a desktop makes is used: on Debian and Ubuntu each
// user has a private group, and a shell's umask of 002 makes "~/.config"
// drwxrwxr-x me:me, in a home of 0770. No alert at the start, the settings
// are saved, and "Delete original" can record its private name. (Refused:
// "The settings folder is not used: another user could change it." at
// every start, "Could not save the settings", and no deletion.)
TEST_F(PrefsFileTest, TheSettingsFolderADesktopMakesIsUsed) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  using namespace zc_users;
  const ZcTempFolder place(ZcReachableBy{kMe, kMyGroup});
  const std::string home = place.File("home");
  const std::string config = home + "/.config";
  ASSERT_EQ(chown(place.Path().c_str(), kMe, kMyGroup), 0);
  for (const auto& [folder, mode] : {std::pair<std::string, mode_t>{home, 0770}, {config, 0775}}) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), kMe, kMyGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), mode), 0);
  }
  const std::string original = home + "/original.txt";
  WriteFile(original, "the original's text");
  ASSERT_EQ(chown(original.c_str(), kMe, kMyGroup), 0);
  const std::string run = ZcRunOverUserDatabase(Desktop(), kMe, kMyGroup, [&] {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ZcPrefs& store = *GetPrefList();
    SetStringPref(ZcString("value"), ZcString("Kept"), ZcString(), kNilID);
    const bool saved = store.SavePrefs();
    std::string said;
    for (const ZcShownMessage& shown : m_Shell.Shown()) said += shown.title.Std() + ": " + shown.text.Std() + "; ";
    static_cast<void>(ZkSetAnonymousWrites(false));
    const bool deletion = ZkFileDeletion::Possible(original, ZkIdentityAt(original, false));
    return std::string(saved ? "saved" : "not saved") + " | " + said + " | " +
           (deletion ? "deletion possible" : ZkErrorText(GetLastError())) + " | " +
           (fs::exists(config + "/Pellory/PellorySafePrefs.zst") ? "file" : "no file");
  });
  EXPECT_EQ(run, "saved |  | deletion possible | file");
}

// A desktop's settings folder with a slow user database, or one that fails (a
// network directory's; here one of the test's own): the first use of the
// settings (their load), while the database has not said who is in the group
// that may write in "~/.config", says why, once; a later use, once the
// database has answered, or where it answers a look asked again, finds the
// folder, and from then on the settings are saved and "Delete original" can
// record its private name. (A refusal kept from the first use would stand
// until the program started again.)
TEST_F(PrefsFileTest, ASlowUserDatabaseIsHeardAtALaterUseOfTheSettings) {
  const std::string home = m_Home.Path() + "/home";
  const std::string config = home + "/.config";
  for (const auto& [folder, mode] : {std::pair<std::string, mode_t>{home, 0770}, {config, 0775}}) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), mode), 0);
  }
  const std::string original = home + "/original.txt";
  WriteFile(original, "the original's text");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string notSaid = "The settings folder is not used: another user could change it.: " + config +
                              "/Pellory: another user may replace " + config + ": the group ";
  const std::string rest = " may write in " + home +
                           ", and the user database did not say in time who is in it. Nothing is kept there until "
                           "it does: the settings are not saved, and no salt is made.";
  using Looks = ZcSlowUserDatabase::Looks;
  const struct {
    const char* what;
    Looks looks;
    bool fails;  // else held until the database answers
    std::string said;
    const char* saved;  // the first save's and the later one's
  } cases[] = {
      {"its groups held", Looks::kGroups, false, notSaid + std::to_string(getegid()) + rest, "not saved | saved"},
      // The first save is the next use, and asks again.
      {"a look at its users failing", Looks::kUsers, true, notSaid + "me" + rest, "saved | saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetPrefsFolder();
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
    const size_t before = m_Shell.Shown().size();
    fs::remove_all(config + "/Pellory");
    const uint32_t limit = ZkSetDatabaseLookupMs(100);
    std::string run;
    {
      ZcSlowUserDatabase database;
      if (c.fails) {
        database.FailOnce(c.looks);
      } else {
        database.Hold(c.looks);
      }
      ZcPrefs& store = *GetPrefList();
      SetStringPref(ZcString("value"), ZcString("Kept"), ZcString(), kNilID);
      run = store.SavePrefs() ? "saved" : "not saved";
      database.Answer();
      static_cast<void>(ZkSetDatabaseLookupMs(ZhScaledMs(kZhGiveUpMs)));
      // Each use of the settings looks at the folder again until it is used.
      EXPECT_TRUE(ZhWaitFor([] {
        ZcString path;
        GetPrefsFilePath(path);
        return !path.IsEmpty();
      }));
      SetStringPref(ZcString("value"), ZcString("Kept again"), ZcString(), kNilID);
      run += std::string(" | ") + (store.SavePrefs() ? "saved" : "not saved");
    }
    static_cast<void>(ZkSetDatabaseLookupMs(limit));
    static_cast<void>(ZkSetAnonymousWrites(false));
    run += ZkFileDeletion::Possible(original, ZkIdentityAt(original, false)) ? " | deletion possible"
                                                                              : " | " + ZkErrorText(GetLastError());
    std::vector<std::string> said;
    for (size_t at = before; at < m_Shell.Shown().size(); ++at) {
      const ZcShownMessage& shown = m_Shell.Shown()[at];
      if (shown.title.StdCopy() != "Could not save the settings") said.push_back(shown.title.StdCopy() + ": " + shown.text.StdCopy());
    }
    EXPECT_EQ(run, std::string(c.saved) + " | deletion possible");
    EXPECT_EQ(said, std::vector<std::string>{c.said});
    EXPECT_NE(ZcReadTestFile(config + "/Pellory/PellorySafePrefs.zst").find("Kept again"), std::string::npos);
  }
  ForgetPrefsFolder();
  PrefStoreSlot() = ZcPtr<ZcPrefs>();
}

// With the shell's own services the report of an unknown class goes through
// the message log, which reads its settings through the store meanwhile.
class PrefsLoadWithLogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterPrefClassesOnce();
    ResetMessageLog();
    ForgetPrefsFolder();
    PrefStoreSlot() = ZcPtr<ZcPrefs>();
  }
  void TearDown() override {
    ForgetPrefsFolder();
    PrefStoreSlot() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
    ResetMessageLog();
    ShellTest::TearDown();
  }
  ZcTestHome m_Home;
};

TEST_F(PrefsLoadWithLogTest, AReportDuringTheLoadDoesNotLoadAgain) {
  WriteFile(m_Home.Path() + "/.config/Pellory/PellorySafePrefs.zst",
            PrefsFileText("\t\tZcGhostPref { Obj(Ghost) }\r\n"
                          "\t\tZcBoolPref { Obj(AutoBlank) Event(SYar) Val(Y) }\r\n"));
  ZcPrefs& store = *GetPrefList();
  EXPECT_NE(MessageLogText().Std().find("ZcGhostPref"), std::string::npos);
  // The store is the file's: what the log registered meanwhile went with
  // the temporary store.
  ASSERT_EQ(store.List().size(), 1u);
  auto* autoBlank = ZcPrefCast<ZcBoolPref>(store.FindPref(ZcString("AutoBlank")));
  ASSERT_NE(autoBlank, nullptr);
  EXPECT_TRUE(autoBlank->Value());
  EXPECT_FALSE(store.IsChanged());
  EXPECT_EQ(SubscriberCount("SYar"), 1);
}

TEST(ProfilePathsTest, ThePlaceholderIsExpandedInAnyLetterCase) {
  ZcTestHome home;
  struct Case {
    const char* path;
    std::string result;
    bool expanded;
  };
  const Case cases[] = {
      {"%UserProfile%/a", home.Path() + "/a", true},
      {"%USERPROFILE%/a/%userprofile%", home.Path() + "/a/" + home.Path(), true},
      {"/plain/path", "/plain/path", false},
  };
  for (const Case& c : cases) {
    ZcString path(c.path);
    EXPECT_EQ(ExpandUserProfile(path), c.expanded) << c.path;
    EXPECT_EQ(path.Std(), c.result) << c.path;
  }
  // The placeholder stands for the home, whatever a variable of its name
  // says; without a home it names nothing, never a path at the root.
  setenv("UserProfile", "/profile", 1);
  setenv("USERPROFILE", "/profile", 1);
  ZcString path("%UserProfile%\\x");
  EXPECT_TRUE(ExpandUserProfile(path));
  EXPECT_EQ(path.Std(), home.Path() + "\\x");
  {
    const NoHome none;
    ZcString nowhere("%UserProfile%/Documents/PelloryResources/x.png");
    EXPECT_TRUE(ExpandUserProfile(nowhere));
    EXPECT_TRUE(nowhere.IsEmpty());
    ResolvePath(nowhere, true);
    EXPECT_TRUE(nowhere.IsEmpty());
  }

  // A path beginning with '.' belongs to the program folder and keeps a
  // placeholder inside it; creating its folder makes every missing level.
  for (const char* stored : {".\\%UserProfile%", "./%UserProfile%"}) {
    ZcString relative(stored);
    ResolvePath(relative, false);
    EXPECT_EQ(ZkNativePath(relative.Text()), GetProgramFolder().Std() + "/%UserProfile%") << stored;
  }
  ZcString deep(("%UserProfile%/a/b/file.zst"));
  ResolvePath(deep, true);
  EXPECT_EQ(deep.Std(), home.Path() + "/a/b/file.zst");
  EXPECT_TRUE(fs::is_directory(home.Path() + "/a/b"));
  EXPECT_EQ(Mode(home.Path() + "/a"), 0700u);
}

}  // namespace
