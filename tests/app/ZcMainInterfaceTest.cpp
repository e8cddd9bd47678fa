/*
 * Loads the main window from a layout through ZcApp and checks the steps, the resulting window and
 * the messages raised on failure. A probe window and a probe window layer append a line to one
 * shared list when called, so the order of registering, reading, creating and activating can be
 * compared as a whole. The fixture points the global resource table, app, frame handle and layer
 * link at test objects and puts the table, app and link back in TearDown. Failures are read from
 * the message history and the recorded boxes.
 */
#include "app/ZcMainInterface.h"
#include "app/ZcPrefAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcFrameClients.h"
#include "app/ZcFrameworkClasses.h"
#include "app/ZcResourceImages.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcIDString.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcStream.h"
#include "platform/kernel/Resources.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/PrefsTestSupport.h"

// The fixture installs this table by its address, so the object must live until TearDown puts the
// earlier table back.
const ZkResourceTable& ZcAppTestResources();

namespace {

// Both probes write here, which lets class registrations and window calls be compared in one
// sequence. The list lives for the whole run, so SetUp has to empty it.
std::vector<std::string>& InterfaceCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// A main window that records what the loading does with it.
class ProbeMainWindow : public ZcInlineSerialization, public ZcMainWindowClient {
 public:
  ZcString ClassName() const override { return ZcString("ProbeMainWindow"); }
  // Notes the name and the path before the base class reads, so this entry stands ahead of
  // whatever the rest of the reading records.
  void Read(ZcStream& stream) override {
    InterfaceCalls().push_back("read " + stream.NameRef().StdCopy() + " from " + stream.PathRef().StdCopy());
    ZcInlineSerialization::Read(stream);
  }
  void AdoptNativeWindow(HWND window) override {
    InterfaceCalls().push_back(window == FrameWindowHandle ? "adopt frame" : "adopt other");
  }
  void Create(bool withChildren) override { InterfaceCalls().push_back(withChildren ? "create all" : "create"); }
  void Paint(bool invalidateAll) override { InterfaceCalls().push_back(invalidateAll ? "paint all" : "paint"); }
  void Activate() override { InterfaceCalls().push_back("activate"); }
  // From here on the overrides record nothing: a call to one of them would not show in a compared
  // list.
  void OnSize(uint32_t, int32_t, int32_t, int32_t, int32_t) override {}
  ZcPoint GetSize() const override { return ZcPoint(); }
  void OnMove(int32_t, int32_t) override {}
  void OnLeftDown(int32_t, int32_t, uint32_t) override {}
  void OnLeftUp(int32_t, int32_t, uint32_t) override {}
  void OnRightDown(int32_t, int32_t, uint32_t) override {}
  void OnMouseMove(uint32_t, const ZcPoint&) override {}
  void OnPointerLeft() override {}
  void OnDeactivated() override {}
  void MoveFocus(bool) override {}
  ZcPoint LeastClientSize() override { return ZcPoint(); }
  void HoldLeastSize() override {}
  void DoMenuCommand(uint32_t) override {}
  void SyncToggleItems() override {}
};

// Stands in for the window layer: a registration succeeds and leaves a line such as "class child",
// without a real window class being made.
class ProbeWindowLayer : public ZcWindowLayerLink {
 public:
  bool RegisterChildWindowClass(HINSTANCE) override { return Note("child"); }
  bool RegisterFullScreenClass(HINSTANCE) override { return Note("full screen"); }
  bool RegisterTextBoxClass(HINSTANCE) override { return Note("text box"); }
  bool RegisterComboBoxClass(HINSTANCE) override { return Note("combo box"); }

 private:
  static bool Note(const char* what) {
    InterfaceCalls().push_back(std::string("class ") + what);
    return true;
  }
};

// SetUp calls this before each test, while the registered classes outlast a test, so the static
// flag lets the body run once per process.
void RegisterProbeClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ZcRegisterClass<ProbeMainWindow>("ProbeMainWindow");
  ZcIDString::RegisterClass(true);
  RegisterPrefClassesOnce();
}

class MainInterfaceTest : public ShellTest {
 protected:
  // What was installed before is kept in the private members, because TearDown must hand it back
  // to code that runs after this test.
  void SetUp() override {
    ShellTest::SetUp();
    RegisterProbeClasses();
    m_Resources = ZkInstallResourceTable(&ZcAppTestResources());
    ForgetResourceImages();
    m_App = ZcApp::Installed();
    ZcApp::Install(&app);
    FrameWindowHandle = FakeFrame();
    m_Layer = InstallWindowLayerLink(&layer);
    // The history is not emptied. With 4 entries already in it, the test's own messages start at
    // index 4.
    m_History = MessageHistory().size();
    // Every test registers the framework's classes afresh.
    UnregisterClassA(kSplashClassName, nullptr);
    // Comes last, so that nothing noted during the setup counts as a step of the test.
    InterfaceCalls().clear();
  }
  // The app and the layer are members of the fixture and die with it, so the global pointers must
  // be turned away from them here.
  void TearDown() override {
    InstallWindowLayerLink(m_Layer);
    ZcApp::Install(m_App);
    ForgetResourceImages();
    ZkInstallResourceTable(m_Resources);
    ShellTest::TearDown();
  }

  // The messages that entered the history during the test.
  std::vector<ZcMessageHistoryEntry> NewMessages() const {
    // Needs a history that has not shrunk since SetUp; otherwise the start would lie behind the
    // end.
    return {MessageHistory().begin() + static_cast<std::ptrdiff_t>(m_History), MessageHistory().end()};
  }

  ZcApp app;
  ProbeWindowLayer layer;

 private:
  const ZkResourceTable* m_Resources = nullptr;
  ZcApp* m_App = nullptr;
  ZcWindowLayerLink* m_Layer = nullptr;
  size_t m_History = 0;
};

TEST_F(MainInterfaceTest, TheResourceNameIsTheFileNameOfTheLayoutPath) {
  const std::pair<const char*, const char*> cases[] = {
      {".\\UI\\PellorySafe.zst", "PellorySafe.zst"},
      {"/another/folder/PellorySafe.zst", "PellorySafe.zst"},
      {"NoSeparator.zst", "NoSeparator.zst"},
      {"", ""},
  };
  // Both kinds of slash end the folder part; a path without one is its own name, and an empty path
  // gives an empty name.
  for (const auto& [path, name] : cases) EXPECT_EQ(MainInterfaceResourceName(ZcString(path)).Std(), name) << path;
}

TEST_F(MainInterfaceTest, ALoadedMainWindowIsCreatedThenPaintedThenActivated) {
  // As the default preferences leave it: value and default both the path.
  const ZcString path(kDefaultMainInterfacePath);
  // LoadMainInterface takes no path: it finds the layout through the preference "Win".
  SetStringPref(path, ZcString("Win"), path, kNilID);
  app.LoadMainInterface();

  const std::vector<std::string> expected = {
      "class child", "class full screen", "class text box", "class combo box",
      "read PellorySafe.zst from .\\UI\\PellorySafe.zst",
      "adopt frame", "create all", "paint", "activate",
  };
  // The whole list is compared, so an extra, missing or misplaced step fails. The four classes
  // must be registered before the layout is read.
  EXPECT_EQ(InterfaceCalls(), expected);
  ASSERT_NE(app.MainWindow(), nullptr);
  EXPECT_TRUE(NewMessages().empty());
  EXPECT_TRUE(Boxes().empty());
}

// The folder plays no part in finding the resource, yet the stream still carries the full path it
// was asked for.
TEST_F(MainInterfaceTest, AnotherFolderWithTheSameFileNameLoadsTheSameResource) {
  SetStringPrefValue(ZcString("/elsewhere/PellorySafe.zst"), ZcString("Win"));
  app.LoadMainInterface();
  const std::string read = "read PellorySafe.zst from /elsewhere/PellorySafe.zst";
  EXPECT_NE(std::find(InterfaceCalls().begin(), InterfaceCalls().end(), read), InterfaceCalls().end());
  EXPECT_NE(app.MainWindow(), nullptr);
}

TEST_F(MainInterfaceTest, ALayoutThatGivesNoObjectRaisesTheAlert) {
  struct Case {
    const char* path;
    std::vector<std::string> messages;  // titles, in order
    size_t boxes;
  };
  const Case cases[] = {
      // No resource: the lookup's warning box, then the alert.
      {"Missing.zst", {kMainInterfaceAlert}, 1},
      {"", {kMainInterfaceAlert}, 1},
      // Not an object file: the codec says nothing.
      {"Plain.zst", {kMainInterfaceAlert}, 0},
      {"OddEncoding.zst", {"ZST File has unknown encoding", kMainInterfaceAlert}, 0},
  };
  for (const Case& c : cases) {
    // The boxes are emptied for each case but the history is not, hence the start index taken on
    // the next line.
    GetSystemUiDouble().Forget();
    const size_t before = MessageHistory().size();
    app.LoadMainInterfaceFrom(ZcString(c.path));
    EXPECT_EQ(app.MainWindow(), nullptr) << c.path;
    EXPECT_EQ(Boxes().size(), c.boxes) << c.path;
    std::vector<std::string> titles;
    for (size_t i = before; i < MessageHistory().size(); ++i) titles.push_back(MessageHistory()[i].title.StdCopy());
    EXPECT_EQ(titles, c.messages) << c.path;
    // The alert comes last in each case: for "OddEncoding.zst" the codec's message is first, then
    // the alert with the file name as its text.
    const ZcMessageHistoryEntry& alert = MessageHistory().back();
    EXPECT_EQ(alert.text.Std(), MainInterfaceResourceName(ZcString(c.path)).Std()) << c.path;
    EXPECT_EQ(alert.kind, kMessageAlert) << c.path;
  }
}

TEST_F(MainInterfaceTest, ARootObjectOfAnotherClassGivesNoMainWindowAndNoMessage) {
  app.LoadMainInterfaceFrom(ZcString("OtherRoot.zst"));
  EXPECT_EQ(app.MainWindow(), nullptr);
  EXPECT_FALSE(app.mainWindow);
  EXPECT_TRUE(NewMessages().empty());
  // No "class" lines either: the four registrations belong to LoadMainInterface, not to
  // LoadMainInterfaceFrom.
  EXPECT_TRUE(InterfaceCalls().empty());
}

}  // namespace
