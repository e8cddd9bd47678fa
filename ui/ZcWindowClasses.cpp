#include "ui/ZcWindowClasses.h"

#include <cstring>

#include "app/ZcControlRegistry.h"
#include "app/ZcKeyState.h"
#include "app/ZcKeys.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcOffscreen.h"
#include "platform/user/ControlNotice.h"
#include "ui/FreeClassName.h"
#include "ui/controls/ZcTextBox.h"
#include "ui/win/ZcWin.h"

namespace {

// The system edit control's procedure, kept when the text-box class is made.
WNDPROC g_EditProc = nullptr;
// The text-box class name last tried; after a successful registration, the
// registered one.
char g_TextBoxClassName[kFreeClassNameRoom] = {};

ZcWindowClasses& Classes() {
  static ZcWindowClasses classes;
  return classes;
}

bool InstallWindowClasses(bool starting) {
  if (starting) InstallWindowLayerLink(&Classes());
  return false;
}

// Default processing of the text-box procedure.
LRESULT EditDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_EditProc) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(g_EditProc, window, message, wParam, lParam);
}

ZcTextBox* FindTextBox(HWND window) { return dynamic_cast<ZcTextBox*>(ControlRegistryFind(window)); }

// Tab moves the focus on (with Shift, back), except in a box the layout
// makes multi-line for typing (the editor), where it types a tab and
// Ctrl+Tab moves on.
bool TabTypes(HWND window) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  return (style & ES_MULTILINE) != 0 && (style & ES_READONLY) == 0 && !IsControlDown();
}

// A key released in the control: the control handles it, then the box
// takes of it what it needs (its edit was heard as the control made it); a
// number box reads and announces its value again, changed or not, where the
// key's edit did not announce it.
LRESULT OnTextBoxKeyUp(HWND window, WPARAM key, LPARAM lParam) {
  const LRESULT result = EditDefault(window, WM_KEYUP, key, lParam);
  ZcTextBox* found = FindTextBox(window);
  if (!found) return result;
  // Held while the box's receivers run: one of them may drop the box.
  const ZcPtr<ZcTextBox> box(found);
  box->KeyReleased();
  if (key == VK_RETURN) box->SendEnterEvent();
  return result;
}

// The control changed its text: the box hears it as the user's edit.
void HearEdit(HWND window) {
  ZcTextBox* found = FindTextBox(window);
  if (!found) return;
  // Held while the box's receivers run: one of them may drop the box.
  const ZcPtr<ZcTextBox> box(found);
  box->OnControlTextChanged();
}

// Text set in the control (the box's own SetText, or another sender's
// WM_SETTEXT) is no edit of the user's: the box does not hear its notice.
LRESULT SetControlText(HWND window, WPARAM wParam, LPARAM lParam) {
  ZcTextBox* found = FindTextBox(window);
  const ZcPtr<ZcTextBox> box(found);
  if (found) found->TextBeingSet(true);
  const LRESULT result = EditDefault(window, WM_SETTEXT, wParam, lParam);
  if (found) found->TextBeingSet(false);
  return result;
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
  WNDCLASSEXA edit = {};
  edit.cbSize = sizeof edit;
  if (!GetClassInfoExA(nullptr, "EDIT", &edit)) {
    ShowMessage(ZcString("Could not get the system EDIT class"), ZcString(), kMessageAlert, 0);
    return false;
  }
  g_EditProc = edit.lpfnWndProc;
  edit.lpfnWndProc = &ZcTextBoxWindowProc;
  edit.hInstance = instance;
  std::memset(g_TextBoxClassName, 0, sizeof g_TextBoxClassName);
  std::memcpy(g_TextBoxClassName, kTextBoxClassName, sizeof kTextBoxClassName);
  if (RegisterUnderFreeClassName(edit, g_TextBoxClassName)) return true;
  ShowMessage(ZcString("Could not register our text class"), LastSystemErrorText(), kMessageAlert, 0);
  return false;
}

const char* TextBoxClassName() { return g_TextBoxClassName; }

LRESULT ZcWinWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Also during the window's teardown: the pair leaves the registry only
  // after the native window is gone.
  if (ZcWin* owner = ControlRegistryFind(window)) return owner->HandleMessage(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ZcTextBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The frame's shortcuts act from a text box too; the box may be gone
  // once one has run. Escape first closes the window the box stands in,
  // when that has a frame of its own.
  const bool key = message == WM_KEYDOWN || message == WM_KEYUP;
  if (key) {
    ZcTextBox* box = FindTextBox(window);
    if (box && box->CloseFrameOnEscape(static_cast<uint32_t>(wParam), message == WM_KEYUP)) return 0;
  }
  if (key && wParam != VK_TAB &&
      GetKeys()->HandleShortcutKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam), message == WM_KEYUP))
    return 0;
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    // The control never sees the key: its character, where it types one,
    // comes as a character message of its own.
    if (TabTypes(window)) return 0;
    if (ZcTextBox* box = FindTextBox(window)) box->MoveFocus(!IsShiftDown());
    return 0;
  }
  if (message == WM_KEYUP && wParam == VK_TAB) {
    if (ZcTextBox* box = FindTextBox(window)) box->OnTabKeyUp();
    return TabTypes(window) ? OnTextBoxKeyUp(window, wParam, lParam) : 0;
  }
  if (message == WM_KEYUP) return OnTextBoxKeyUp(window, wParam, lParam);
  if (message == WM_MOUSEMOVE) {
    // The control's messages bypass the window's own dispatch: the pointer
    // coming over the box ends the pop-up help of the window it came from,
    // as it does onto any other window.
    if (ZcTextBox* box = FindTextBox(window)) {
      ZcWin::SetPointerWindow(box);
      box->SwitchHover();
    }
  }
  if (message == WM_MOUSELEAVE) ZcWin::PointerLeft(window);
  if (message == WM_SETTEXT) return SetControlText(window, wParam, lParam);
  if (message == ZU_WM_CONTROLNOTICE) {
    if (wParam == EN_CHANGE) HearEdit(window);
    return 0;
  }
  return EditDefault(window, message, wParam, lParam);
}

void ZcWindowClassesUnitStartup() { AddInstallHook(&InstallWindowClasses); }
