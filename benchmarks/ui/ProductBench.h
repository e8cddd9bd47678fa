#pragma once
// The program started on the headless display for a benchmark, as its
// entry point starts it (its layout resource, its modules, the host
// application), in a temporary home folder, with the display's pushes
// counted. Built only with the tests: it finds the home folder through the
// test kits.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "app/CMainApp.h"
#include "app/CMainAppResources.h"
#include "app/CMyFrame.h"
#include "app/ZcAppShellServices.h"
#include "app/ZcFrameClients.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcResourceImages.h"
#include "foundation/ZcHookList.h"
#include "platform/kernel/Resources.h"
#include "platform/testing/HeadlessDriver.h"
#include "program/ModuleStartups.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/TestSupport.h"
#include "ui/win/ZcWin.h"

// The headless display with the pushes counted.
class CountingDisplay : public ZbBackend {
 public:
  const char* Name() const override { return Display().Name(); }
  uint64_t NowMs() override { return Display().NowMs(); }
  void PumpEvents() override { Display().PumpEvents(); }
  void WaitForEvents(uint64_t deadline) override { Display().WaitForEvents(deadline); }
  SIZE ScreenSize() override { return Display().ScreenSize(); }
  void SurfacePresent(HWND window, const RECT& dirty) override {
    ++pushes;
    Display().SurfacePresent(window, dirty);
  }
  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) override {
    return Display().ShowMessageBox(owner, text, caption, style);
  }
  void EndOnTerminationSignals() override {}
  bool ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) override {
    return Display().ChooseFile(owner, request, chosen);
  }
  bool ChooseFolder(HWND owner, const std::string& title, const std::string& folder, std::string& chosen) override {
    return Display().ChooseFolder(owner, title, folder, chosen);
  }
  bool OpenWithDefaultProgram(const std::string& path) override { return Display().OpenWithDefaultProgram(path); }

  int64_t pushes = 0;

 private:
  static ZhHeadlessBackend& Display() { return ZhHeadlessBackend::Instance(); }
};

// The program from its start to its end, in the steps and order of its
// start-up (the display left headless, no signal handling): resources and
// shell services installed, the modules' start-up table run once per
// process, the host application started; at the end the frame is closed
// and the message loop ends the run, which saves the preferences into the
// temporary home folder.
class Product {
 public:
  // `toLayoutSize`: the frame's client sized to the layout's 800 x 600 once
  // started, whatever placement the frame opened at.
  explicit Product(bool toLayoutSize = true) {
    setenv("FONTCONFIG_FILE", ZC_SOURCE_DIR "/tests/platform/fonts.conf", 0);
    static const bool modulesStarted = [] {
      RunModuleStartups();
      return true;
    }();
    (void)modulesStarted;
    m_PreviousDisplay = ZbInstall(&m_Display);
    m_Resources = ZkInstallResourceTable(&ZcEmbeddedResources());
    m_AfxTables = AfxInstallResourceTables(&HostResourceTables());
    m_Services = InstallAppShellServices();
    // A run asks its late list once: each start runs fresh copies of the
    // program's lists.
    const ZcHookLists& global = ZcHookLists::Global();
    const std::pair<const ZcHookList*, ZcHookList*> lists[] = {{&global.early, &m_Hooks.early},
                                                               {&global.classRegistration, &m_Hooks.classRegistration},
                                                               {&global.startup, &m_Hooks.startup},
                                                               {&global.lateStartup, &m_Hooks.lateStartup}};
    for (const auto& [from, to] : lists) {
      for (uint32_t i = 0; i < from->Count(); ++i) to->Add(from->At(i));
    }
    m_App = std::make_unique<CMainApp>(m_Hooks);
    const auto started = std::chrono::steady_clock::now();
    if (!m_App->InitInstance()) return;
    m_Driver.RunUntilIdle();
    if (m_Display.pushes > 0) m_SecondsToPainted = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ZcWin* main = dynamic_cast<ZcWin*>(m_App->App().MainWindow());
    if (!main) return;
    m_Frame = main->NativeWindow();
    if (!toLayoutSize) {
      m_Main = main;
      return;
    }
    ResizeClient(800, 600);
    if (main->Size().Value() == ZcPoint(800, 600)) m_Main = main;
  }
  ~Product() {
    if (m_Frame) {
      m_Driver.RequestClose(m_Frame);
      m_Driver.RunUntilIdle();
      // A close the program refused is forced, so the loop below ends.
      if (!m_Driver.QuitPending() && m_App->Frame()) m_App->Frame()->DestroyWindow();
      m_App->Run();
    }
    m_App.reset();
    // The process-wide state a run leaves behind, so the next start finds
    // it as the program does.
    PrefStoreSlot().Reset();
    ForgetPrefsFolder();
    FrameMessageState() = ZcFrameMessageState{};
    FrameWindowHandle = nullptr;
    MessageTable = nullptr;
    InstallShellServices(m_Services);
    AfxInstallResourceTables(m_AfxTables);
    ZkInstallResourceTable(m_Resources);
    ForgetResourceImages();
    ZbInstall(m_PreviousDisplay);
  }
  Product(const Product&) = delete;
  Product& operator=(const Product&) = delete;

  // Null when the program did not start with its window at 800 x 600.
  ZcWin* Main() const { return m_Main; }
  HWND Frame() const { return m_Frame; }
  ZhDriver& Driver() { return m_Driver; }
  int64_t Pushes() const { return m_Display.pushes; }
  // From the host's start until its messages were done, the frame painted
  // and pushed to the display; 0 when nothing was pushed.
  double SecondsToPainted() const { return m_SecondsToPainted; }

  // Resizes the frame as the user would, to a client of width x height, and
  // lets the messages that follow run.
  void ResizeClient(int width, int height) {
    RECT outer{};
    RECT client{};
    GetWindowRect(m_Frame, &outer);
    GetClientRect(m_Frame, &client);
    m_Driver.UserResize(m_Frame, width + (outer.right - outer.left) - client.right,
                        height + (outer.bottom - outer.top) - client.bottom);
    m_Driver.RunUntilIdle();
  }

 private:
  ZcTestHome m_Home;
  ZhDriver m_Driver;
  CountingDisplay m_Display;
  ZcHookLists m_Hooks;
  ZbBackend* m_PreviousDisplay = nullptr;
  const ZkResourceTable* m_Resources = nullptr;
  const AfxResourceTables* m_AfxTables = nullptr;
  ZcShellServices* m_Services = nullptr;
  std::unique_ptr<CMainApp> m_App;
  ZcWin* m_Main = nullptr;
  HWND m_Frame = nullptr;
  double m_SecondsToPainted = 0;
};
