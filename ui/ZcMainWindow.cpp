#include "ui/ZcMainWindow.h"

#include "app/ZcApp.h"
#include "app/ZcGeometryPrefs.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefs.h"
#include "app/ZcProcessHandles.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

namespace {

constexpr int16_t kTitlePriority = 5;
// The plain picture's colours and the title's inset in the band.
constexpr COLORREF kBandColour = RGB(0x33, 0x3D, 0x4A);
constexpr COLORREF kTitleColour = RGB(0xF2, 0xF2, 0xF2);
constexpr COLORREF kBackgroundColour = RGB(0xD9, 0xDC, 0xE0);
constexpr COLORREF kRuleColour = RGB(0x8A, 0x93, 0x9E);
constexpr int32_t kTitleInset = 16;
constexpr int32_t kTitleFontHeight = -20;
// A band for the title when the layout gives none.
constexpr int32_t kDefaultBandHeight = 48;

void FillArea(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

}  // namespace

ZcMainWindow::~ZcMainWindow() {
  // The program's message table must not outlive the list it points at.
  if (MessageTable == &m_Strings) MessageTable = nullptr;
  // The native window is the frame's, adopted: the frame destroys it.
  NativeWindow() = nullptr;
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
  if (SetTitle().Value() != kNilID) ZcEventQue::Get()->AddRecipient(SetTitle().Value(), this, kTitlePriority);
}

void ZcMainWindow::AnnounceEnclose() {
  const bool enclose = GetBoolPref(ZcString("Enclose"), true);
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(enclose));
  ZcEventQue::Get()->Send(ZcFourCC("COen"), this, payload, false);
}

ZcPtr<ZcEventData> ZcMainWindow::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                             bool query) {
  if (query || code == kNilID || code != SetTitle().Value()) return ZcPtr<ZcEventData>();
  if (const auto* text = ZcEventCast<ZcStringEventData>(payload)) {
    Title() = text->text;
    SetCaption();
  }
  return ZcPtr<ZcEventData>();
}

void ZcMainWindow::Create(bool withChildren) {
  if (!Created() && FrameWindowHandle) CreateOwnWindow();
  if (withChildren) CreateChildren();
}

void ZcMainWindow::CreateOwnWindow() {
  NativeWindow() = FrameWindowHandle;
  Created() = true;
  ZcFrameClient* statusBar = ZcApp::Get()->statusBar;
  // Max is the stored placement's when the window's block found one.
  const ZcWindowPref* stored = StoredPlacement();
  const bool storedMaximised = stored && stored->IsMaximized();
  if (Max().Value()) {
    if (storedMaximised) {
      MaximiseOver(stored->GetRect());
    } else {
      ShowWindow(NativeWindow(), SW_SHOWMAXIMIZED);
    }
    Pos() = ZcPoint(0, 0);
    TakeClientSize();
  } else {
    if (storedMaximised) MaximiseOver(stored->GetRect());
    if (statusBar) TakeClientSize();
  }
  // Where the frame stands now is kept even when it never moves again: the
  // desktop may have placed it before the main window existed.
  SavePlacement();
  SetCaption();
}

void ZcMainWindow::MaximiseOver(const ZcRect& normal) {
  const ZcRect place = PlacementOnScreen(normal);
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  placement.showCmd = SW_SHOWMAXIMIZED;
  placement.rcNormalPosition = RECT{place.left, place.top, place.right + 1, place.bottom + 1};
  SetWindowPlacement(NativeWindow(), &placement);
}

void ZcMainWindow::TakeClientSize() {
  const ZcPoint old = Size().Value();
  RECT client = {};
  ::GetClientRect(NativeWindow(), &client);
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  OnSize(SIZE_RESTORED, width, height, old.x, old.y);
  // The framework status bar follows the new width and keeps its height.
  if (ZcFrameClient* statusBar = ZcApp::Get()->statusBar) {
    const ZcPoint bar = statusBar->GetSize();
    statusBar->OnSize(SIZE_RESTORED, width, bar.y, bar.x, bar.y);
  }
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
  const ZcWindowPref* stored = StoredPlacement();
  if (!stored || !NativeWindow()) return;
  const ZcRect place = PlacementOnScreen(stored->GetRect());
  MoveWindow(NativeWindow(), place.left, place.top, place.right - place.left + 1, place.bottom - place.top + 1,
             TRUE);
}

void ZcMainWindow::SetCaption() {
  if (NativeWindow()) SetWindowTextA(NativeWindow(), Title().Value().Text());
}

void ZcMainWindow::Paint(bool invalidateAll) {
  if (!NativeWindow()) return;
  // The first paint draws everything, whatever was invalid before.
  if (invalidateAll || !m_Painted) InvalidateRect(NativeWindow(), nullptr, FALSE);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(NativeWindow(), &paint);
  if (dc) {
    RECT client = {};
    ::GetClientRect(NativeWindow(), &client);
    DrawPlain(dc, client);
    m_Painted = true;
  }
  EndPaint(NativeWindow(), &paint);
}

void ZcMainWindow::DrawPlain(HDC dc, const RECT& client) const {
  const int32_t bandHeight = HideTop().Value() > 0 ? HideTop().Value() : kDefaultBandHeight;
  const RECT band = {client.left, client.top, client.right, client.top + bandHeight};
  const RECT rule = {client.left, band.bottom, client.right, band.bottom + 1};
  const RECT body = {client.left, rule.bottom, client.right, client.bottom};
  FillArea(dc, band, kBandColour);
  FillArea(dc, rule, kRuleColour);
  FillArea(dc, body, kBackgroundColour);

  HFONT font = CreateFontA(kTitleFontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                           "Arial");
  HGDIOBJ previous = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, kTitleColour);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  const int32_t y = client.top + (bandHeight - metrics.tmHeight) / 2;
  TextOutA(dc, client.left + kTitleInset, y, Title().Value().Text(), Title().Value().Length());
  SelectObject(dc, previous);
  DeleteObject(font);
}

void ZcMainWindow::Activate() {
  if (NativeWindow()) SendMessageA(NativeWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
}

void ZcMainWindow::OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) {
  // The window's own size step re-lays the layout's windows inside it.
  ZcWin::OnSize(sizeType, width, height, oldWidth, oldHeight);
  Size() = ZcPoint(width, height);
  SavePlacement();
  if (NativeWindow()) InvalidateRect(NativeWindow(), nullptr, FALSE);
}

void ZcMainWindow::OnMove(int32_t left, int32_t top) {
  Pos() = ZcPoint(left, top);
  SavePlacement();
}

void ZcMainWindow::OnLeftDown(int32_t x, int32_t y, uint32_t /*flags*/) {
  if (NativeWindow()) {
    SetActiveWindow(NativeWindow());
    SetFocus(NativeWindow());
  }
  SendClick(x, y);
}

void ZcMainWindow::OnLeftUp(int32_t x, int32_t y, uint32_t /*flags*/) {
  const ZcPoint size = Size().Value();
  if (x >= 0 && y >= 0 && x < size.x && y < size.y) SendClick(x, y);
}

void ZcMainWindow::OnRightDown(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}

void ZcMainWindow::OnMouseMove(uint32_t /*flags*/, const ZcPoint& /*point*/) {}

void ZcMainWindow::SendClick(int32_t x, int32_t y) {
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
