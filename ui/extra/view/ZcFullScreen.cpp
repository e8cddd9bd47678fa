/*
 * Runs a borderless popup window the size of the primary screen, from class registration and
 * creation to its input. Connect fetches the title, subscribes to the close event and then creates
 * the window; Draw can create it too, and a further call does nothing once it exists. The window
 * procedure handles keys and mouse buttons itself, turning some into events, and passes other
 * messages to the object registered for the handle. Create registers the object last, so messages
 * sent during creation get default handling.
 */
#include "ui/extra/view/ZcFullScreen.h"

#include <new>

#include "app/ZcControlRegistry.h"
#include "app/ZcKeys.h"
#include "app/ZcProcessHandles.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "ui/win/WinControlFont.h"

namespace {

constexpr int16_t kFullScreenPriority = 5;

void SendBare(ZcID code) {
  if (ZcEventQue* table = ZcEventQue::Get()) table->Send(code, nullptr, ZcPtr<ZcEventData>(), false);
}

// The key to the bindings; true when one took it.
bool ToBindings(WPARAM key, LPARAM data, bool up) {
  // With no bindings object the key counts as not taken, and the caller goes on to default
  // handling.
  ZcKeys* keys = GetKeys();
  return keys && keys->HandleKeyMessage(static_cast<uint32_t>(key), static_cast<uint32_t>(data), up);
}

}  // namespace

LRESULT FullScreenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (ToBindings(wParam, lParam, false)) return 1;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYUP: {
      if (ToBindings(wParam, lParam, true)) return 1;
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      // Escape acts on release, and only when no binding took that release. The cast limits it to
      // handles registered to a full-screen window; for others nothing is sent.
      if (wParam == VK_ESCAPE && dynamic_cast<ZcFullScreen*>(ControlRegistryFind(window)))
        SendBare(ZcFourCC("PGca"));
      return result;
    }
    case WM_MOUSEMOVE:
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      // The default result is taken before the event goes out, so nothing its recipients do can
      // change the answer.
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      SendBare(ZcFourCC("VW13"));
      return result;
    }
    case WM_RBUTTONDOWN: {
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      SendBare(ZcFourCC("VWrr"));
      return result;
    }
    default:
      if (ZcWin* owner = ControlRegistryFind(window)) return owner->HandleMessage(window, message, wParam, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterFullScreenClass(HINSTANCE instance) {
  WNDCLASSA full = {};
  full.style = 0;
  full.lpfnWndProc = &FullScreenWindowProc;
  full.hInstance = instance;
  full.hCursor = LoadCursorA(instance, "Cursor");
  full.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  full.lpszClassName = kFullScreenClassName;
  // RegisterClassA answers 0 on failure, which includes registering the same name twice for one
  // module.
  return RegisterClassA(&full) != 0;
}

ZcFullScreen::~ZcFullScreen() {
  ZcEventQue* table = ZcEventQue::GetExisting();
  // Ends the subscription made in Connect, so that the queue is not left with a destroyed
  // recipient. A copy that was never connected comes through here too.
  if (table && m_CloseEvent.Value() != kNilID) table->RemoveRecipient(m_CloseEvent.Value(), this);
}

ZcStreamable* ZcFullScreen::Factory() { return new (std::nothrow) ZcFullScreen(); }

bool ZcFullScreen::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcFullScreen"), &ZcFullScreen::Factory);
  return false;
}

void ZcFullScreenUnitStartup() { AddClassRegistrationHook(&ZcFullScreen::RegisterClass); }

ZcWin* ZcFullScreen::Clone() const {
  auto* copy = new (std::nothrow) ZcFullScreen();
  if (!copy) return nullptr;
  copy->Assign(*this);
  copy->m_EnterEvent.SetValue(m_EnterEvent.Value());
  copy->m_CloseEvent.SetValue(m_CloseEvent.Value());
  return copy;
}

void ZcFullScreen::Draw(int32_t /*unused*/) {
  ActivityText() = ZcString("Draw");
  Create(false);
}

void ZcFullScreen::Connect() {
  ZcImageWindow::Connect();
  ZcEventQue* table = ZcEventQue::Get();
  if (table && Event().Value() != kNilID) {
    // Sent with a last argument of true because the reply is used; without a text reply the title
    // stays as it was.
    const ZcPtr<ZcEventData> reply = table->Send(Event().Value(), this, ZcPtr<ZcEventData>(), true);
    if (const auto* title = ZcEventCast<ZcStringEventData>(reply)) SetText(title->text);
  }
  if (table && m_CloseEvent.Value() != kNilID) table->AddRecipient(m_CloseEvent.Value(), this, kFullScreenPriority);
  // Create shows this text in its alert if the window cannot be opened, so it is set before the
  // call.
  ActivityText() = ZcString("DoPostCreate");
  Create(false);
}

ZcPtr<ZcEventData> ZcFullScreen::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                             bool query) {
  // Its text comes from Event alone.
  if (code != kNilID && code == SetTextID().Value()) return ZcPtr<ZcEventData>();
  return ZcImageWindow::HandleEvent(code, sender, payload, query);
}

void ZcFullScreen::Create(bool /*withChildren*/) {
  // Without the frame window nothing is marked as created, so a later call can still succeed.
  if (Created() || !FrameWindowHandle) return;
  const ZcPoint screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  Size().Value() = screen;
  // Set before CreateWindowExA, which sends messages before it returns, so that a nested call
  // stops at the check above. A failure clears it again, which lets another call retry.
  Created() = true;
  HWND window = CreateWindowExA(WS_EX_APPWINDOW, kFullScreenClassName, nullptr,
                                WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_MAXIMIZE, 0, 0, screen.x, screen.y,
                                nullptr, nullptr, ProgramInstanceHandle, nullptr);
  NativeWindow() = window;
  if (!window) {
    Created() = false;
    ShowMessage(ZcString("Could not open window:"), ActivityText(), kMessageAlert, 0);
    return;
  }
  // The old font is deleted before its handle is overwritten. WM_SETFONT does not hand the new one
  // to the window, so this object must keep it and delete it.
  if (NativeFont()) DeleteObject(NativeFont());
  NativeFont() = CreateControlFont(*this, ZcControlFontKind::kWindow);
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(NativeFont()), 0);
  ShowWindow(window, SW_SHOW);
  ControlRegistryAdd(this, window);
}

// Goes straight to ZcWin, and a request for true is passed on as false.
void ZcFullScreen::Paint(bool /*invalidateAll*/) { ZcWin::Paint(false); }

void ZcFullScreen::SetText(const ZcString& text) {
  if (NativeWindow()) SetWindowTextA(NativeWindow(), text.Text());
  Text().SetValue(text);
}

// Changes the stored text that PushValue sends and leaves the native window's title as it is.
void ZcFullScreen::SetTextValue(const ZcString& text) { Text().SetValue(text); }

void ZcFullScreen::PushValue() {
  ZcEventQue* table = ZcEventQue::Get();
  if (Event().Value() == kNilID || !table) return;
  // The text goes out under the same event that Connect uses to ask for the title.
  table->Send(Event().Value(), this, ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(Text().Value())), false);
}

void ZcFullScreen::SendEnterEvent() {
  ZcEventQue* table = ZcEventQue::Get();
  if (m_EnterEvent.Value() == kNilID || !table) return;
  table->Send(m_EnterEvent.Value(), this, ZcPtr<ZcEventData>(), false);
}
