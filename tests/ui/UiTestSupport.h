#pragma once
// Shared fixture of the window tests: a headless session with a frame window
// (menu attached) recorded as the program's frame, an application object,
// the shell's services with a quiet system UI, the program's own resources
// and the classes the layout uses registered.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcAppShellServices.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefs.h"
#include "app/ZcPrefsModule.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcResourceImages.h"
#include "app/testing/ZcPrefClassesTesting.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcIDString.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/Resources.h"
#include "platform/testing/HeadlessDriver.h"
#include "resources/EmbeddedResources.h"
#include "tests/ui/UiDriver.h"
#include "ui/ZcMainWindow.h"
#include "ui/controls/ZcButton.h"
#include "ui/controls/ZcCheckbox.h"
#include "ui/controls/ZcPopupHelpWindow.h"
#include "ui/controls/ZcProgressBar.h"
#include "ui/controls/ZcStatusBar.h"
#include "ui/controls/ZcTextBox.h"
#include "ui/extra/controls/ZcSlider.h"
#include "ui/extra/view/ZcImageWindow.h"
#include "ui/skin/ZcUIMap.h"

inline void RegisterLayoutClasses() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    ZcIDString::RegisterClass(true);
    ZcIDStringList::RegisterClass(true);
    ZcKeys::RegisterClass(true);
    ZcKeyBinding::RegisterClass(true);
    ZcMenuItem::RegisterClass(true);
    ZcWin::RegisterClass(true);
    ZcMainWindow::RegisterClass(true);
    RegisterPrefClassesOnce();
  }
  // The skin map and the controls the program's layout is built from; a
  // registry snapshot of another test may have taken them out again.
  const std::pair<const char*, bool (*)(bool)> layoutClasses[] = {
      {"ZcUiElement", &ZcUiElement::RegisterClass},
      {"ZcUiComposite", &ZcUiComposite::RegisterClass},
      {"ZcUIMap", &ZcUIMap::RegisterClass},
      {"ZcUiTiles", &ZcUiTiles::RegisterClass},
      {"ZcButton", &ZcButton::RegisterClass},
      {"ZcCheckbox", &ZcCheckbox::RegisterClass},
      {"ZcTextBox", &ZcTextBox::RegisterClass},
      {"ZcProgressBar", &ZcProgressBar::RegisterClass},
      {"ZcStatusBar", &ZcStatusBar::RegisterClass},
      {"ZcPopupHelpWindow", &ZcPopupHelpWindow::RegisterClass},
      {"ZcImageWindow", &ZcImageWindow::RegisterClass},
      {"ZcSlider", &ZcSlider::RegisterClass},
  };
  for (const auto& [name, registerClass] : layoutClasses)
    if (!GetClassRegistry().Lookup(ZcString(name))) registerClass(true);
}

// A rectangle as "(left,top,right,bottom)".
inline std::string RectNumbers(const ZcRect& rect) {
  return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom) + ")";
}

inline std::string CodeText(ZcID code) {
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
          static_cast<char>(code)};
}

// Records what arrives under its codes as "CODE=value" ("-" for no payload,
// "pair" for a ZcBoolPairEventData holding true twice) and answers queries
// with `answer` when it is set.
class Listener : public ZcEventRecipient {
 public:
  explicit Listener(const std::vector<const char*>& codes) {
    for (const char* code : codes) ZcEventQue::Get()->AddRecipient(Code(code), this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) {
      ++queries;
      if (answer < 0) return ZcPtr<ZcEventData>();
      return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(answer == 1));
    }
    std::string value = "-";
    if (auto* pair = ZcEventCast<ZcBoolPairEventData>(payload)) {
      value = pair->value && pair->activate ? "pair" : "pair?";
    } else if (auto* flag = ZcEventCast<ZcBoolEventData>(payload)) {
      value = flag->value ? "true" : "false";
    } else if (auto* text = ZcEventCast<ZcStringEventData>(payload)) {
      value = text->text.Std();
    } else if (auto* number = ZcEventCast<ZcInt32EventData>(payload)) {
      value = std::to_string(number->value);
    } else if (auto* point = ZcEventCast<ZcPointEventData>(payload)) {
      value = std::to_string(point->point.x) + "," + std::to_string(point->point.y);
    }
    received.push_back(CodeText(code) + "=" + value);
    return ZcPtr<ZcEventData>();
  }

  std::vector<std::string> received;
  int queries = 0;
  int answer = -1;  // -1: no answer; 0 or 1: a boolean
};

class UiTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterLayoutClasses();
    m_Services = InstallAppShellServices();
    m_Ui = InstallSystemUi(&GetSystemUiDouble());
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().SetEcho(false);
    m_Resources = ZkInstallResourceTable(&ZcEmbeddedResources());
    ForgetResourceImages();
    m_App = ZcApp::Installed();
    ZcApp::Install(&app);
    m_Table = MessageTable;
    frame = CreateFrame();
    m_Frame = FrameWindowHandle;
    FrameWindowHandle = frame;
    // A preferences store of this test's own: placements that windows store
    // must not reach the next test.
    m_Prefs = GetPrefList();
    GetPrefList() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  }
  void TearDown() override {
    // The windows of this test end with it, also those under the pointer.
    HoveredWindows().clear();
    app.mainWindow.Reset();
    GetPrefList() = m_Prefs;
    FrameWindowHandle = m_Frame;
    MessageTable = m_Table;
    ZcApp::Install(m_App);
    ForgetResourceImages();
    ZkInstallResourceTable(m_Resources);
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().SetEcho(true);
    InstallSystemUi(m_Ui);
    InstallShellServices(m_Services);
  }

  // A top-level window with a menu holding the layout's two toggle commands.
  static HWND CreateFrame() {
    WNDCLASSA known = {};
    if (!GetClassInfoA(nullptr, "UiTestFrame", &known)) {
      WNDCLASSA frameClass = {};
      frameClass.lpfnWndProc = &DefWindowProcA;
      frameClass.lpszClassName = "UiTestFrame";
      RegisterClassA(&frameClass);
    }
    HMENU menu = CreateMenu();
    HMENU settings = CreatePopupMenu();
    AppendMenuA(settings, MF_STRING, 32041, "Display banner text at start");
    AppendMenuA(settings, MF_STRING, 32042, "Allow weak passwords");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(settings), "&Settings");
    return CreateWindowExA(0, "UiTestFrame", "Glimmet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                           menu, nullptr, nullptr);
  }

  // The layout read from the program's resources, as the start-up reads it.
  ZcMainWindow* LoadLayout() {
    app.LoadMainInterfaceFrom(ZcString(".\\UI\\PellorySafe.zst"));
    return dynamic_cast<ZcMainWindow*>(app.mainWindow.Get());
  }

  bool Checked(UINT command) const {
    return (GetMenuState(GetMenu(frame), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }

  ZhDriver driver;
  ZcApp app;
  HWND frame = nullptr;

 private:
  ZcShellServices* m_Services = nullptr;
  ZcSystemUi* m_Ui = nullptr;
  const ZkResourceTable* m_Resources = nullptr;
  ZcApp* m_App = nullptr;
  ZcIDStringList* m_Table = nullptr;
  HWND m_Frame = nullptr;
  ZcPtr<ZcPrefs> m_Prefs;
};
