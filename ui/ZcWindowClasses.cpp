#include "ui/ZcWindowClasses.h"

#include <string>

#include "app/ZcControlRegistry.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcOffscreen.h"
#include "ui/win/ZcWin.h"

namespace {

// The system edit control's procedure, kept when the text-box class is made.
WNDPROC g_EditProc = nullptr;
std::string g_TextBoxClassName;

ZcWindowClasses& Classes() {
  static ZcWindowClasses classes;
  return classes;
}

bool InstallWindowClasses(bool starting) {
  if (starting) InstallWindowLayerLink(&Classes());
  return false;
}

// The class name of try `n`: the plain name first, then numbered variants.
std::string TextBoxNameForTry(int n) {
  if (n == 0) return kTextBoxClassName;
  return std::string(kTextBoxClassName) + std::to_string(n);
}

}  // namespace

bool ZcWindowClasses::RegisterChildWindowClass(HINSTANCE instance) { return ::RegisterChildWindowClass(instance); }

bool ZcWindowClasses::RegisterTextBoxClass(HINSTANCE instance) { return ::RegisterTextBoxClass(instance); }

bool ZcWindowClasses::DrawImageToDC(ZcStreamable* image, HDC dc) {
  auto* picture = dynamic_cast<ZcImage*>(image);
  if (!picture) return false;
  ::DrawImageToDC(*picture, dc, picture->GetBounds(), ZcPoint(0, 0));
  return true;
}

bool RegisterChildWindowClass(HINSTANCE instance) {
  WNDCLASSEXA child = {};
  child.cbSize = sizeof child;
  child.style = kChildWindowClassStyle;
  child.lpfnWndProc = &ZcWinWindowProc;
  child.hInstance = instance;
  child.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  child.hIconSm = child.hIcon;
  child.lpszClassName = kChildWindowClassName;
  if (RegisterClassExA(&child) != 0) return true;
  ShowMessage(ZcString("Could not register cw class"), ZcString(), kMessageAlert, 0);
  return false;
}

bool RegisterTextBoxClass(HINSTANCE instance) {
  WNDCLASSA edit = {};
  if (!GetClassInfoA(nullptr, "EDIT", &edit)) {
    ShowMessage(ZcString("Could not get the system EDIT class"), ZcString(), kMessageAlert, 0);
    return false;
  }
  g_EditProc = edit.lpfnWndProc;
  edit.lpfnWndProc = &ZcTextBoxWindowProc;
  edit.hInstance = instance;
  for (int n = 0; n < kTextBoxClassNameTries; ++n) {
    const std::string name = TextBoxNameForTry(n);
    edit.lpszClassName = name.c_str();
    if (RegisterClassA(&edit) != 0) {
      g_TextBoxClassName = name;
      return true;
    }
  }
  return false;
}

const char* TextBoxClassName() { return g_TextBoxClassName.c_str(); }

LRESULT ZcWinWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Also during the window's teardown: the pair leaves the registry only
  // after the native window is gone.
  if (ZcWin* owner = ControlRegistryFind(window)) return owner->HandleMessage(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ZcTextBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_EditProc) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(g_EditProc, window, message, wParam, lParam);
}

void ZcWindowClassesUnitStartup() { AddInstallHook(&InstallWindowClasses); }
