#include "ui/ZcMainWindow.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcGeometryPrefs.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefs.h"
#include "app/ZcProcessHandles.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"

namespace {

// The windows under the pointer are let go with the tree: held past it by
// that list, a window would end at exit after the control registry and the
// drawing tables its destruction reaches. The list is emptied before the
// windows are released, so one that ends meanwhile finds it consistent.
void ForgetHoveredWindows() {
  std::vector<ZcPtr<ZcWin>> held;
  held.swap(HoveredWindows());
}

}  // namespace

ZcMainWindow::~ZcMainWindow() {
  if (Event().Value() != kNilID) {
    if (ZcEventQue* table = ZcEventQue::GetExisting()) table->RemoveRecipient(Event().Value(), this);
  }
  // The program's message table must not outlive the list it points at.
  if (MessageTable == &m_Strings) MessageTable = nullptr;
  ForgetHoveredWindows();
  // The native window is the frame's, adopted: the host has destroyed it
  // already, so the base must not destroy it again.
  NativeWindow() = nullptr;
  // The four lists end after this, Strings first, in the reverse of their order.
}

void ZcMainWindow::AdoptNativeWindow(HWND window) {
  NativeWindow() = window;
  // The list may hold this very window, which would then never end.
  if (window == nullptr) ForgetHoveredWindows();
}

ZcMainWindow* ZcMainWindow::Clone() const {
  auto* copy = new ZcMainWindow();
  copy->Assign(*this);
  copy->m_MenuItems.ZcSerialField::Assign(m_MenuItems);
  copy->m_MenuItems.List() = m_MenuItems.List();
  copy->m_Keys.CopyFrom(m_Keys);
  copy->m_Keys.List() = m_Keys.List();
  copy->m_UIMap.Elements.List() = m_UIMap.Elements.List();
  copy->m_UIMap.Composites.List() = m_UIMap.Composites.List();
  copy->m_Strings.List() = m_Strings.List();
  return copy;
}

void ZcMainWindow::Read(ZcStream& stream) {
  // Texts looked up while the block is read already come from this table.
  MessageTable = &m_Strings;
  ZcWin::Read(stream);
  InstallKeys(&m_Keys);
  AnnounceEnclose();
}

void ZcMainWindow::DoPostRead() {
  ZcWin::DoPostRead();
  InstallKeys(&m_Keys);
  MessageTable = &m_Strings;
}

void ZcMainWindow::AnnounceEnclose() {
  const bool enclose = GetBoolPref(ZcString("Enclose"), true);
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(enclose));
  ZcEventQue::Get()->Send(ZcFourCC("COen"), this, payload, false);
}

void ZcMainWindow::Create(bool withChildren) {
  if (!Created() && FrameWindowHandle) CreateOwnWindow();
  if (withChildren) CreateChildren();
}

void ZcMainWindow::CreateOwnWindow() {
  NativeWindow() = FrameWindowHandle;
  Created() = true;
  if (UI().Value() != kNilID) GetTiles().LoadForWindow(UI().Value());
  // Asked again after the tiles: a background answered at connection stays.
  if (SetBack().Value() != kNilID) QuerySetBack(false);
  ZcApp* app = ZcApp::Installed();
  auto* statusBar = dynamic_cast<ZcWin*>(app ? app->statusBar : nullptr);
  const bool maximised = Max().Value();
  if (maximised) {
    ShowWindow(NativeWindow(), SW_SHOWMAXIMIZED);
  } else if (const ZcWindowPref* stored = StoredPlacement(); stored && stored->IsMaximized()) {
    ShowWindow(NativeWindow(), SW_SHOWMAXIMIZED);
  }
  // Without a status bar to follow, a frame that is not maximised keeps the
  // layout's size until it reports its own.
  if (maximised || statusBar) {
    const ZcPoint old = Size().Value();
    RECT client = {};
    ::GetClientRect(NativeWindow(), &client);
    if (maximised) Pos() = ZcPoint(client.left, client.top);
    // Laid out no smaller than its least size, even in a frame the screen
    // held smaller before the layout was known (a display scale, a small
    // screen, a small stored size): squeezed below it, its windows would
    // lose their places and sizes for good. The frame grows to it next.
    const ZcPoint least = LeastClientSize();
    const ZcPoint size(std::max<int32_t>(client.right - client.left, least.x),
                       std::max<int32_t>(client.bottom - client.top, least.y));
    Size() = size;
    OnSize(SIZE_RESTORED, size.x, size.y, old.x, old.y);
    if (statusBar) {
      if (maximised) statusBar->Create(true);
      statusBar->FollowParentResize(size.x, size.y, old.x, old.y);
    }
  }
  SetCaption();
}

ZcWindowPref* ZcMainWindow::StoredPlacement() const {
  if (WindowPref().Value().IsEmpty()) return nullptr;
  ZcPrefs* prefs = GetPrefList().Get();
  return prefs ? dynamic_cast<ZcWindowPref*>(prefs->FindPref(WindowPref().Value())) : nullptr;
}

void ZcMainWindow::SavePlacement() {
  if (WindowPref().Value().IsEmpty()) return;
  ZcPrefs* prefs = GetPrefList().Get();
  if (!prefs) return;
  auto* stored = dynamic_cast<ZcWindowPref*>(
      prefs->AddPref(WindowPref().Value(), ZcWindowPref::StaticClassName(), kNilID));
  if (!stored || !NativeWindow()) return;
  RECT outer = {};
  GetWindowRect(NativeWindow(), &outer);
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  GetWindowPlacement(NativeWindow(), &placement);
  const bool maximised = placement.showCmd == SW_SHOWMAXIMIZED;
  if (!maximised) stored->SetRect(outer.left, outer.top, outer.right - 1, outer.bottom - 1);
  stored->SetMaximized(maximised);
}

void ZcMainWindow::RestorePlacement() {
  if (const ZcWindowPref* stored = StoredPlacement()) SetRect(stored->GetRect());
}

void ZcMainWindow::SetCaption() {
  if (NativeWindow()) SetWindowTextA(NativeWindow(), Title().Value().Text());
}

void ZcMainWindow::OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) {
  // The window's own size step re-lays the layout's windows inside it; the
  // whole tree is rendered after it, so once the window has been drawn the
  // steps draw nothing before that. The first layout still draws as it
  // goes: its windows make their buffers in those steps.
  {
    std::optional<TreeRedrawPending> pending;
    if (Shown().Value() && Rendered()) pending.emplace(*this);
    ZcWin::OnSize(sizeType, width, height, oldWidth, oldHeight);
  }
  SavePlacement();
  RenderTree();
}

void ZcMainWindow::OnLeftDown(int32_t x, int32_t y, uint32_t /*flags*/) {
  if (NativeWindow()) {
    SetActiveWindow(NativeWindow());
    SetFocus(NativeWindow());
  }
  // On the press: the release sends it again through the window's own handling.
  if (ClickEvent().Value() == kNilID) return;
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcPointEventData(ZcPoint(x, y)));
  ZcEventQue::Get()->Send(ClickEvent().Value(), this, payload, false);
}

void ZcMainWindow::DoMenuCommand(uint32_t commandId) {
  // By index: an item's receivers may run anything, also code that reads the list.
  for (size_t i = 0; i < m_MenuItems.size(); ++i) {
    ZcMenuItem* item = m_MenuItems[i].Get();
    if (!item) {
      m_MenuItems[i].Reset();
      continue;
    }
    if (static_cast<uint32_t>(item->Item()) == commandId) item->Activate();
  }
}

void ZcMainWindow::SyncToggleItems() {
  for (size_t i = 0; i < m_MenuItems.size(); ++i) {
    ZcMenuItem* item = m_MenuItems[i].Get();
    if (item && item->Toggle() && !item->StateKnown()) item->SyncCheckMark();
  }
}

bool ZcMainWindow::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcMainWindow>("ZcMainWindow");
  return false;
}

void ZcMainWindowUnitStartup() {
  AddClassRegistrationHook(&ZcMenuItem::RegisterClass);
  AddClassRegistrationHook(&ZcMainWindow::RegisterClass);
}
