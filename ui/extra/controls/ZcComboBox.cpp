#include "ui/extra/controls/ZcComboBox.h"

#include <cstring>

#include "app/ZcControlRegistry.h"
#include "app/ZcProcessHandles.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/Gdi32.h"
#include "ui/FreeClassName.h"
#include "ui/controls/ControlRaise.h"
#include "ui/win/WinControlFont.h"

namespace {

constexpr char kComboBoxClassName[] = "comboClassOrvik";
constexpr int16_t kComboBoxPriority = 5;
// Not shown until filled; not sorted: the items stay in the layout's order.
constexpr DWORD kComboBoxStyle = WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL | CBS_DROPDOWNLIST;
static_assert(kComboBoxStyle == 0x40210043);

// The system combo box's procedure, kept when the class is made.
WNDPROC g_SystemComboProc = nullptr;
// The name combo boxes are made on.
char g_ComboBoxClassName[24] = "comboClassOrvik";

LRESULT ComboPassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_SystemComboProc) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(g_SystemComboProc, window, message, wParam, lParam);
}

ZcComboBox* FindComboBox(HWND window) { return dynamic_cast<ZcComboBox*>(ControlRegistryFind(window)); }

char FoldAsciiUpper(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFoldingAsciiCase(const ZcString& a, const ZcString& b) {
  if (a.Length() != b.Length()) return false;
  for (int32_t i = 0; i < a.Length(); ++i)
    if (FoldAsciiUpper(a[i]) != FoldAsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

bool RegisterComboBoxClass(HINSTANCE instance) {
  WNDCLASSEXA record{};
  record.cbSize = sizeof record;
  if (!GetClassInfoExA(nullptr, "ComboBox", &record)) {
    ShowMessage(ZcString("Could not get the system ComboBox class"), ZcString(), kMessageAlert, 0);
    return false;
  }
  g_SystemComboProc = record.lpfnWndProc;
  record.lpfnWndProc = &ComboBoxWindowProc;
  record.hInstance = instance;
  std::memset(g_ComboBoxClassName, 0, sizeof g_ComboBoxClassName);
  std::memcpy(g_ComboBoxClassName, kComboBoxClassName, sizeof kComboBoxClassName);
  if (RegisterUnderFreeClassName(record, g_ComboBoxClassName)) return true;
  ShowMessage(ZcString("Could not register our ComboBox class"), LastSystemErrorText(), kMessageAlert, 0);
  return false;
}

const char* ComboBoxClassName() { return g_ComboBoxClassName; }

LRESULT CALLBACK ComboBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_TAB && (message == WM_KEYDOWN || message == WM_KEYUP)) {
    // The system control never sees Tab: it moves the framework's focus on,
    // forward with or without Shift.
    if (message == WM_KEYDOWN) {
      if (ZcComboBox* box = FindComboBox(window)) box->FocusNext();
    }
    return 0;
  }
  if (message != WM_COMMAND) return ComboPassOn(window, message, wParam, lParam);
  const LRESULT result = ComboPassOn(window, message, wParam, lParam);
  if (ZcComboBox* found = FindComboBox(window)) {
    // Held while the box's receivers run: one of them may drop the box.
    const ZcPtr<ZcComboBox> box(found);
    box->UpdateSelection(static_cast<int32_t>(SendMessageA(window, CB_GETCURSEL, 0, 0)), true);
  }
  return result;
}

ZcComboBox::~ZcComboBox() { ZcComboBox::DisconnectEvents(); }

void ZcComboBox::DisconnectEvents() {
  ZcWin::DisconnectEvents();
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (!table) return;
  if (Event().Value() != kNilID) table->RemoveRecipient(Event().Value(), this);
  if (m_SetList.Value() != kNilID) table->RemoveRecipient(m_SetList.Value(), this);
}

ZcComboBox* ZcComboBox::Clone() const {
  auto* copy = new ZcComboBox();
  copy->Assign(*this);
  copy->m_ItemList.Assign(m_ItemList);
  copy->m_Selection.Assign(m_Selection);
  copy->m_EnterEvent.Assign(m_EnterEvent);
  copy->m_SetList.Assign(m_SetList);
  return copy;
}

void ZcComboBox::Draw(int32_t /*unused*/) { Create(false); }

int32_t ZcComboBox::MatchItem(const ZcString& text) const {
  const std::vector<ZcString>& items = m_ItemList.Value();
  for (size_t i = 0; i < items.size(); ++i)
    if (EqualFoldingAsciiCase(items[i], text)) return static_cast<int32_t>(i);
  return 0;
}

void ZcComboBox::ReplaceItems(ZcStringList& items) {
  std::vector<ZcString>& list = m_ItemList.Value();
  list.clear();
  for (ZcString& item : items) {
    item.TrimLeadingSpaces();
    list.push_back(item);
  }
}

void ZcComboBox::SetSelectionFrom(const ZcPtr<ZcEventData>& payload) {
  if (const auto* number = ZcEventCast<ZcInt32EventData>(payload)) {
    SetSelection(number->value);
  } else if (const auto* text = ZcEventCast<ZcStringEventData>(payload)) {
    SetSelection(MatchItem(text->text));
  }
}

void ZcComboBox::Connect() {
  for (ZcString& item : m_ItemList.Value()) item.TrimLeadingSpaces();
  ZcWin::Connect();
  if (ZcEventQue* table = ZcEventQue::Get()) {
    if (m_SetList.Value() != kNilID) {
      table->AddRecipient(m_SetList.Value(), this, kComboBoxPriority);
      const ZcPtr<ZcEventData> reply = table->Send(m_SetList.Value(), this, ZcPtr<ZcEventData>(), true);
      if (auto* items = ZcEventCast<ZcStringListEventData>(reply)) {
        ReplaceItems(items->list);
        InvalidateAll(false);
        Paint(false);
      }
    }
    if (Event().Value() != kNilID) {
      table->AddRecipient(Event().Value(), this, kComboBoxPriority);
      SetSelectionFrom(table->Send(Event().Value(), this, ZcPtr<ZcEventData>(), true));
    }
  }
  Create(false);
}

ZcPtr<ZcEventData> ZcComboBox::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                           bool query) {
  if (code != kNilID && code == m_SetList.Value()) {
    if (auto* items = query ? nullptr : ZcEventCast<ZcStringListEventData>(payload)) {
      ReplaceItems(items->list);
      if (HWND window = NativeWindow()) {
        for (auto count = static_cast<int>(SendMessageA(window, CB_GETCOUNT, 0, 0)); count > 0; --count)
          SendMessageA(window, CB_DELETESTRING, static_cast<WPARAM>(count - 1), 0);
        for (const ZcString& item : m_ItemList.Value())
          SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.Text()));
        SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(m_Selection.Value()), 0);
      }
    }
    return ZcPtr<ZcEventData>();
  }
  if (code != kNilID && code == Event().Value()) {
    if (!query) SetSelectionFrom(payload);
    return ZcPtr<ZcEventData>();
  }
  return ZcWin::HandleEvent(code, sender, payload, query);
}

void ZcComboBox::Create(bool /*withChildren*/) {
  if (Created() || !FrameWindowHandle) return;
  HWND parent = GetParentHwnd();
  if (!parent) return;
  Created() = true;
  const ZcPoint pos = Pos().Value();
  const ZcPoint size = Size().Value();
  HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, g_ComboBoxClassName, nullptr, kComboBoxStyle, pos.x, pos.y, size.x,
                                size.y, parent, nullptr, ProgramInstanceHandle, nullptr);
  if (!window) {
    Created() = false;
    ShowMessage(ZcString("Could not open window:"), LastSystemErrorText(), kMessageAlert, 0);
    return;
  }
  NativeWindow() = window;
  // One font per control, ended with it.
  if (NativeFont()) DeleteObject(NativeFont());
  NativeFont() = CreateControlFont(*this, ZcControlFontKind::kListBox);
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(NativeFont()), 0);
  for (const ZcString& item : m_ItemList.Value())
    SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.Text()));
  SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(m_Selection.Value()), 0);
  ShowWindow(window, SW_SHOW);
  ControlRegistryAdd(this, window);
}

void ZcComboBox::SetSelection(int32_t index) {
  m_Selection.SetValue(index);
  if (HWND window = NativeWindow()) SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ZcComboBox::UpdateSelection(int32_t index, bool notify) {
  if (index == m_Selection.Value()) return;
  m_Selection.SetValue(index);
  if (notify) SendSelection();
}

void ZcComboBox::SendSelection() {
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(m_Selection.Value())));
}

void ZcComboBox::SendEnterEvent() { RaiseControlEvent(*this, m_EnterEvent.Value(), ZcPtr<ZcEventData>()); }

bool ZcComboBox::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcComboBox>("ZcComboBox");
  return false;
}

void ZcComboBoxUnitStartup() { AddClassRegistrationHook(&ZcComboBox::RegisterClass); }
