// Program Update in the started program, as the user meets it: its version
// line follows the update folder and the file in it; "Install this update"
// with unsaved editor text asks the quit's question first, over the
// Program Update window, and starts the update only once that is answered;
// the note a failed update left is shown at the next start.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcFourCC.h"
#include "platform/kernel/DetachedProcess.h"
#include "tests/program/ProductTestSupport.h"
#include "tests/ui/UiDriver.h"

namespace {

namespace fs = std::filesystem;

// Help, "Update program...".
constexpr UINT kUpdateProgramCommand = 32150;

// Records the programs the run would start, and how many boxes had been
// shown by then; starts none.
class UpdateStartRecorder : public ZkProcessCalls {
 public:
  explicit UpdateStartRecorder(ZhDriver& driver) : m_Driver(driver) { m_Previous = ZkInstallProcessCalls(this); }
  ~UpdateStartRecorder() override { ZkInstallProcessCalls(m_Previous); }
  bool StartDetached(const std::vector<std::string>& argv, const std::string& /*folder*/) override {
    started.push_back(argv);
    boxesShownBefore.push_back(m_Driver.Boxes().size());
    return true;
  }
  std::vector<std::vector<std::string>> started;
  std::vector<size_t> boxesShownBefore;

 private:
  ZhDriver& m_Driver;
  ZkProcessCalls* m_Previous = nullptr;
};

class ProductUpdateTest : public ProductTest {
 protected:
  // A folder of the home, made when missing.
  std::string HomeFolder(const std::string& name) {
    const std::string path = home.Path() + "/" + name;
    fs::create_directories(path);
    return path;
  }
  // The running program is "Tool.exe" in the home's "prog" folder.
  void UseProgramFolder() {
    ZcApp* app = ZcApp::Get();
    app->programFolder = ZcString(HomeFolder("prog"));
    app->programFileName = ZcString("Tool.exe");
    ZcWriteTestFile(ProgramFile(), "old program");
  }
  std::string ProgramFile() { return HomeFolder("prog") + "/Tool.exe"; }
  // "Tool.exe" in `folder`, last written `seconds` after the program.
  void WriteUpdateIn(const std::string& folder, int seconds) {
    const std::string update = folder + "/Tool.exe";
    ZcWriteTestFile(update, "new program");
    fs::last_write_time(update, fs::last_write_time(ProgramFile()) + std::chrono::seconds(seconds));
  }
  static void StoreUpdateFolder(const std::string& folder) {
    SetStringPref(ZcString(folder), ZcString("UpdateFolder"), ZcString(), Code("SCuf"));
  }
  // Program Update shown from the Help menu.
  ZcWin* OpenProgramUpdate() {
    EXPECT_TRUE(driver.MenuCommand(frame, kUpdateProgramCommand));
    driver.RunUntilIdle();
    ZcWin* button = FindWindowByEvent(*root, Code("SCuu"));
    EXPECT_TRUE(button && IsWindowVisible(button->NativeWindow()));
    return button;
  }
  void ClickAtMiddle(ZcWin* window) {
    ASSERT_TRUE(window && window->NativeWindow());
    driver.Advance(GetDoubleClickTime() + 1);
    const ZcPoint size = window->GetClientSize();
    driver.Click(window->NativeWindow(), size.x / 2, size.y / 2);
    driver.RunUntilIdle();
  }
  // The box's whole text replaced by typing.
  void TypeInto(ZcWin* box, const std::string& text) {
    ClickAtMiddle(box);
    driver.Press(VK_HOME, {VK_CONTROL});
    driver.Press(VK_END, {VK_CONTROL, VK_SHIFT});
    driver.Type(text);
    driver.RunUntilIdle();
  }
};

// The line tells of the folder and its file as they are: when the window
// shows (not as they were when the layout was made), when a folder is
// chosen or typed, and again when the window shows after the file changed.
TEST_F(ProductUpdateTest, TheVersionLineFollowsTheFolderAndIsReadWhenTheWindowShows) {
  ASSERT_NO_FATAL_FAILURE(Start());
  UseProgramFolder();
  const std::string newer = HomeFolder("newer");
  const std::string older = HomeFolder("older");
  const std::string later = HomeFolder("later");
  WriteUpdateIn(newer, 60);
  WriteUpdateIn(older, -60);
  StoreUpdateFolder(newer);
  ZcWin* line = FindWindowBySetTextID(*root, Code("SCut"));
  ASSERT_NE(line, nullptr);
  const auto shown = [line] { return line->Text().Value().Std(); };

  ZcWin* run = OpenProgramUpdate();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(shown(), "Newer update is available.");

  driver.AnswerNextChooser(older);
  ClickAtMiddle(FindWindowByEvent(*root, Code("SCsu")));
  EXPECT_EQ(shown(), "Update file is older - " + older + "/Tool.exe");

  TypeInto(FindWindowByEvent(*root, Code("SCuf")), later);
  EXPECT_EQ(shown(), "Update file not found - " + later + "/Tool.exe");

  ClickAtMiddle(FindWindowByEvent(*root, Code("PPok")));
  ASSERT_FALSE(IsWindowVisible(run->NativeWindow()));
  WriteUpdateIn(later, 60);
  OpenProgramUpdate();
  EXPECT_EQ(shown(), "Newer update is available.");
}

// "Install this update" Yes with unsaved editor text: the quit's question
// comes next, over Program Update like the first, before anything starts.
// Yes saves the text (of no file yet: into the file named in the chooser,
// not the one the box names) and updates, No updates without saving it,
// Cancel keeps the program with its text and starts nothing.
TEST_F(ProductUpdateTest, InstallingWithUnsavedTextAsksTheQuitsQuestionFirst) {
  struct Case {
    const char* name;
    int answer;
    bool saved;
    bool updated;
  };
  const Case cases[] = {
      {"Yes", IDYES, true, true},
      {"No", IDNO, false, true},
      {"Cancel", IDCANCEL, false, false},
  };
  const std::string saved = home.Path() + "/notes.zcx";
  const std::string inTheBox = home.Path() + "/other.zcx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(saved);
    ASSERT_NO_FATAL_FAILURE(Start());
    UseProgramFolder();
    const std::string newer = HomeFolder("newer");
    WriteUpdateIn(newer, 60);
    StoreUpdateFolder(newer);
    UpdateStartRecorder starts(driver);
    // Program Update, left open by the run before, comes back centred over
    // the form: closed first, as the user closes it to reach the editor.
    ZcEventQue::Get()->Send(Code("PPsh"), nullptr, ZcMake<ZcBoolEventData>(false), false);
    driver.RunUntilIdle();
    // What a save needs, then the text.
    TypeInto(FindWindowByEvent(*root, Code("UTpw")), "Tr0ub4dor&3-Horse!");
    TypeInto(FindWindowByEvent(*root, Code("FilB")), inTheBox);
    TypeInto(FindWindowByEvent(*root, Code("UTte")), "notes");

    ZcWin* run = OpenProgramUpdate();
    ASSERT_NE(run, nullptr);
    const HWND update = GetAncestor(run->NativeWindow(), GA_ROOT);
    const size_t before = driver.Boxes().size();
    driver.AnswerNextBox(IDYES);
    driver.AnswerNextBox(c.answer);
    if (c.answer == IDYES) driver.AnswerNextChooser(saved);
    ClickAtMiddle(run);

    ASSERT_EQ(driver.Boxes().size(), before + 2);
    EXPECT_EQ(driver.Boxes()[before].text.rfind("Install this update", 0), 0u) << driver.Boxes()[before].text;
    EXPECT_EQ(driver.Boxes()[before + 1].text.rfind("The text has changed.", 0), 0u)
        << driver.Boxes()[before + 1].text;
    for (size_t i = before; i < before + 2; ++i) EXPECT_EQ(driver.Boxes()[i].owner, update) << i;
    ASSERT_EQ(fs::exists(saved), c.saved);
    EXPECT_FALSE(fs::exists(inTheBox));
    if (c.saved) {
      EXPECT_EQ(fs::file_size(saved), 5u + 40u);
    }
    ASSERT_EQ(starts.started.size(), c.updated ? 1u : 0u);
    if (c.updated) {
      EXPECT_EQ(starts.boxesShownBefore[0], before + 2) << "the script started before the question";
      EXPECT_TRUE(driver.QuitPending());
      EndRun();
      continue;
    }
    EXPECT_FALSE(driver.QuitPending());
    EXPECT_TRUE(IsWindowVisible(update));
    driver.AnswerNextBox(IDNO);  // the close's own question: the text is still unsaved
    ASSERT_NO_FATAL_FAILURE(Quit());
  }
}

// The note a failed update left in the settings folder is shown as an alert
// when the program next starts, and removed.
TEST_F(ProductUpdateTest, TheNoteOfAFailedUpdateIsShownAtTheNextStart) {
  ZcString prefs;
  GetPrefsFilePath(prefs);
  const std::string note = fs::path(prefs.Std()).parent_path().string() + "/UpdateNote.txt";
  const std::string said = "mv: cannot move '/opt/tool/Tool.exe.Xa81Qz' to '/opt/tool/Tool.exe': Permission denied";
  ZcWriteTestFile(note, said + "\n");
  const size_t before = MessageHistory().size();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_GT(MessageHistory().size(), before);
  bool shown = false;
  for (size_t i = before; i < MessageHistory().size(); ++i) {
    const ZcMessageHistoryEntry& entry = MessageHistory()[i];
    shown |= entry.title.Std() == "Could not install update!" && entry.text.Std() == said &&
             entry.kind == kMessageAlert;
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(fs::exists(note));
}

}  // namespace
