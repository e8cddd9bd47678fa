/*
 * Makes the system list box a framework window by registering a copy of its class whose procedure
 * gets each message first and then hands it on to the system's. After the list has handled a
 * message, its selection is compared with the one last seen, and a difference is stored and sent
 * as the user's move. Numbers and string lists that come as events go the other way, into the
 * fields and then into the native list if it exists. The native window is made late, from Connect
 * or Draw, once the frame exists and the parents are shown; until then the fields alone hold the
 * state.
 */
#include "ui/extra/controls/ZcListBox.h"

#include <vector>

#include "app/ZcControlRegistry.h"
#include "app/ZcProcessHandles.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/Gdi32.h"
#include "ui/controls/ControlRaise.h"
#include "ui/win/WinControlFont.h"
#include "ui/win/WinTimerIDs.h"

namespace {

constexpr const char* kListBoxClassName = "listClassOrvik";
constexpr int16_t kListBoxPriority = 3;
// Characters read back from the window, without the closing zero; a longer text is cut here.
constexpr int kMaxWindowText = 1023;

WNDPROC g_SystemListProc = nullptr;
// Set before the outcome is known, so a failed registration is not tried again at each Create.
bool g_RegistrationAttempted = false;

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_SystemListProc) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(g_SystemListProc, window, message, wParam, lParam);
}

// The system list's own messages, on its items and its selection: the
// program's, never a move of the user's.
bool IsListMessage(UINT message) { return message >= LB_ADDSTRING && message <= LB_MSGMAX; }

// Every parent up to the top is shown.
bool ParentsShown(const ZcWin& window) {
  // Starts at the parent, so the box's own Shown flag plays no part.
  for (const ZcWin* parent = window.Parent(); parent; parent = parent->Parent())
    if (!parent->Shown().Value()) return false;
  return true;
}

}  // namespace

bool RegisterListBoxClass(HINSTANCE instance) {
  g_RegistrationAttempted = true;
  WNDCLASSEXA record{};
  record.cbSize = sizeof record;
  if (!GetClassInfoExA(nullptr, "LISTBOX", &record)) {
    ShowMessage(ZcString("Could not get ListBox class"), ZcString(), kMessageAlert, 0);
    return false;
  }
  // Saved before the next line replaces it. The rest of the record stays the system's, above all
  // the extra window bytes that its procedure relies on.
  g_SystemListProc = record.lpfnWndProc;
  record.lpfnWndProc = &ListBoxWindowProc;
  record.hInstance = instance;
  record.lpszClassName = kListBoxClassName;
  if (!RegisterClassExA(&record)) {
    ShowMessage(ZcString("Could not register ListBox class"), ZcString(), kMessageAlert, 0);
    return false;
  }
  return true;
}

bool ListBoxClassRegistrationAttempted() { return g_RegistrationAttempted; }

void ForgetListBoxClassRegistration() {
  g_RegistrationAttempted = false;
  g_SystemListProc = nullptr;
}

LRESULT CALLBACK ListBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent while CreateWindowExA still runs, or after the destructor took the box out of
  // the registry, find no box and go straight to the list.
  auto* found = dynamic_cast<ZcListBox*>(ControlRegistryFind(window));
  if (!found) return PassOn(window, message, wParam, lParam);
  // Held while the box's receivers run: one of them may drop the box.
  const ZcPtr<ZcListBox> box(found);
  switch (message) {
    case WM_TIMER:
      if (wParam == kPopupHelpTimer) box->ShowPopupHelp();
      break;
    case WM_MOUSEMOVE:
      // Signed halves, as every window of the framework reads them.
      box->OnMouseMove(static_cast<uint32_t>(wParam), ZcPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      break;
    case WM_MOUSELEAVE: ZcWin::PointerLeft(window); break;
    default: break;
  }
  const LRESULT result = PassOn(window, message, wParam, lParam);
  // Only after PassOn has the list moved its selection. List messages must be left out:
  // HearSelection itself sends LB_GETCURSEL through this procedure and would call itself without
  // end, and FillNative's deletions would pass for moves of the user's.
  if (!IsListMessage(message)) box->HearSelection(message == WM_KEYDOWN);
  switch (message) {
    case WM_KEYUP: {
      std::vector<char> text(kMaxWindowText + 1, '\0');
      GetWindowTextA(window, text.data(), kMaxWindowText + 1);
      box->UpdateText(ZcString(text.data()), false);
      // The selection goes out before the Enter event, so whoever acts on Enter has already been
      // sent the index.
      box->KeyReleased();
      if (wParam == VK_RETURN) box->SendEnterEvent();
      break;
    }
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
      // Mostly finds nothing to do, as HearSelection has taken the move. It matters when Selection
      // lies past the items: with three items and Selection 9 the list shows none, so a click that
      // leaves it at none is no move, yet Selection becomes -1 here and is sent.
      if (box->NativeWindow())
        box->UpdateSelection(static_cast<int32_t>(SendMessageA(window, LB_GETCURSEL, 0, 0)), true);
      break;
    default: break;
  }
  return result;
}

ZcListBox::~ZcListBox() {
  if (ZcEventQue* table = ZcEventQue::GetExisting()) {
    for (const ZcID code : {Event().Value(), m_SetList.Value()})
      if (code != kNilID) table->RemoveRecipient(code, this);
  }
  // Out of the registry first: the destruction messages find no box, which
  // could no longer be held.
  ControlRegistryRemove(this);
  if (HWND window = NativeWindow()) {
    NativeWindow() = nullptr;
    DestroyWindow(window);
  }
  Created() = false;
  // Deleted after the window that used it: WM_SETFONT does not hand the font over to the list.
  if (NativeFont()) {
    DeleteObject(NativeFont());
    NativeFont() = nullptr;
  }
}

// m_NativeSelection and m_Keys are not copied: they describe this box's native list, and the copy
// makes its own.
ZcListBox* ZcListBox::Clone() const {
  auto* copy = new ZcListBox();
  copy->Assign(*this);
  copy->m_ItemList.Assign(m_ItemList);
  copy->m_Selection.Assign(m_Selection);
  copy->m_EnterEvent.Assign(m_EnterEvent);
  copy->m_SetList.Assign(m_SetList);
  return copy;
}

void ZcListBox::Draw(int32_t /*unused*/) { Create(false); }

void ZcListBox::Connect() {
  ZcWin::Connect();
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) {
    Create(false);
    return;
  }
  if (Event().Value() != kNilID) {
    table->AddRecipient(Event().Value(), this, kListBoxPriority);
    const ZcPtr<ZcEventData> reply = table->Send(Event().Value(), this, ZcPtr<ZcEventData>(), true);
    // No answer, or one of another type, leaves Selection as it was.
    if (const auto* number = ZcEventCast<ZcInt32EventData>(reply)) m_Selection.SetValue(number->value);
  }
  if (m_SetList.Value() != kNilID) {
    table->AddRecipient(m_SetList.Value(), this, kListBoxPriority);
    const ZcPtr<ZcEventData> reply = table->Send(m_SetList.Value(), this, ZcPtr<ZcEventData>(), true);
    if (const auto* items = ZcEventCast<ZcStringListEventData>(reply)) {
      m_ItemList.Value().assign(items->list.begin(), items->list.end());
      InvalidateAll(false);
      Paint(false);
    }
  }
  // Comes last so that a list made here is filled from the answers just stored.
  Create(false);
}

// Selection itself is kept even when no item has that index. With two items and Selection 4,
// m_NativeSelection becomes -1 and Selection stays 4, to be shown once FillNative has put in five
// items or more.
void ZcListBox::ShowSelection() {
  SendMessageA(NativeWindow(), LB_SETCURSEL, static_cast<WPARAM>(m_Selection.Value()), 0);
  // A selection past the items shows none: what the list shows is no move.
  m_NativeSelection = static_cast<int32_t>(SendMessageA(NativeWindow(), LB_GETCURSEL, 0, 0));
}

void ZcListBox::HearSelection(bool byKey) {
  const HWND window = NativeWindow();
  if (!window) return;
  const auto shown = static_cast<int32_t>(SendMessageA(window, LB_GETCURSEL, 0, 0));
  if (shown == m_NativeSelection) return;
  // Brought up to date before anything is sent: a receiver may cause further messages to the list,
  // and they would count the same move again.
  m_NativeSelection = shown;
  UpdateSelection(shown, true);
  if (byKey) m_Keys.Announced();
}

void ZcListBox::KeyReleased() {
  if (m_Keys.ReleaseAnnounces()) PushValue();
}

void ZcListBox::FillNative() {
  HWND window = NativeWindow();
  // Deleted from the last to the first, so each index still exists when its turn comes: 2, 1, 0
  // for three items.
  for (auto count = static_cast<int>(SendMessageA(window, LB_GETCOUNT, 0, 0)); count > 0; --count)
    SendMessageA(window, LB_DELETESTRING, static_cast<WPARAM>(count - 1), 0);
  for (const ZcString& item : m_ItemList.Value())
    SendMessageA(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.Text()));
  ShowSelection();
}

ZcPtr<ZcEventData> ZcListBox::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                          bool query) {
  if (code != kNilID && code == Event().Value()) {
    // A question makes the pointer null and so changes nothing, just like a payload of another
    // type.
    if (const auto* number = query ? nullptr : ZcEventCast<ZcInt32EventData>(payload)) {
      // Set directly and not through UpdateSelection, which would send the number out again.
      m_Selection.SetValue(number->value);
      if (NativeWindow()) {
        ShowSelection();
        InvalidateAll(false);
        Paint(false);
      }
    }
    return ZcPtr<ZcEventData>();
  }
  if (code != kNilID && code == m_SetList.Value()) {
    if (const auto* items = query ? nullptr : ZcEventCast<ZcStringListEventData>(payload)) {
      // Stored even while there is no native list; Create fills it from here later.
      m_ItemList.Value().assign(items->list.begin(), items->list.end());
      if (NativeWindow()) {
        FillNative();
        InvalidateAll(false);
        Paint(false);
      }
    }
    return ZcPtr<ZcEventData>();
  }
  return ZcWin::HandleEvent(code, sender, payload, query);
}

void ZcListBox::Create(bool withChildren) {
  if (!Created() && FrameWindowHandle) {
    if (!g_RegistrationAttempted) RegisterListBoxClass(ProgramInstanceHandle);
    // Not yet due: nothing is marked as made, so a later call tries again. The children are not
    // made either.
    if (!Parent() || !Parent()->IsVisible() || !ParentsShown(*this)) return;
    HWND parent = GetParentHwnd();
    if (!parent) return;
    // Set before the window exists, so that a Create reached while it is being made does not make
    // a second one; taken back if the making fails.
    Created() = true;
    const ZcPoint pos = Pos().Value();
    const ZcPoint size = Size().Value();
    // LBS_SORT is left out because an index in the list must be the same index in ItemList.
    // Without WS_VISIBLE the list is filled and its selection set before ShowWindow brings it up.
    constexpr DWORD kStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
    HWND window = CreateWindowExA(WS_EX_WINDOWEDGE, kListBoxClassName, Text().Value().Text(), kStyle, pos.x, pos.y,
                                  size.x, size.y, parent, nullptr, ProgramInstanceHandle, nullptr);
    if (!window) {
      Created() = false;
      // As the other controls tell it: the system's reason with it.
      ShowMessage(ZcString("Could not open window:"), ActivityText(), kMessageAlert, 0);
      return;
    }
    NativeWindow() = window;
    ControlRegistryAdd(this, window);
    if (NativeFont()) DeleteObject(NativeFont());
    NativeFont() = CreateControlFont(*this, ZcControlFontKind::kListBox);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(NativeFont()), 0);
    for (const ZcString& item : m_ItemList.Value())
      SendMessageA(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.Text()));
    ShowSelection();
    ShowWindow(window, SW_SHOW);
  }
  if (withChildren) CreateChildren();
}

void ZcListBox::SetText(const ZcString& text) {
  if (HWND window = NativeWindow()) SetWindowTextA(window, text.Text());
  Text().SetValue(text);
}

// Takes text that came from the window, so the window is not set again as in SetText. What
// `notify` sends is the selection, not the text.
void ZcListBox::UpdateText(const ZcString& text, bool notify) {
  if (text.Equals(Text().Value())) return;
  Text().SetValue(text);
  if (notify) PushValue();
}

void ZcListBox::PushValue() { SendSelection(); }

// Only the field changes, not the native list: the callers here pass the index the list already
// shows. -1, for no selection, is stored and sent like any other index.
void ZcListBox::UpdateSelection(int32_t index, bool notify) {
  if (index == m_Selection.Value()) return;
  m_Selection.SetValue(index);
  if (notify) SendSelection();
}

void ZcListBox::SendSelection() {
  RaiseControlEvent(*this, Event().Value(), ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(m_Selection.Value())));
}

// Carries no payload; the index travels on Event alone.
void ZcListBox::SendEnterEvent() { RaiseControlEvent(*this, m_EnterEvent.Value(), ZcPtr<ZcEventData>()); }

bool ZcListBox::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcListBox>("ZcListBox");
  return false;
}

void ZcListBoxUnitStartup() { AddClassRegistrationHook(&ZcListBox::RegisterClass); }
