/*
 * Ties an image window into the event table and handles its size, lock, emptied-image and
 * dropped-file traffic. Connect subscribes the window under its two own codes and the destructor
 * takes the same two back. HandleEvent answers or consumes those codes itself and passes the rest
 * to the base window, so SetLocked is reached only through an event. Create lets the native window
 * accept files, which OnFilesDropped then sends on under DropFiles.
 */
#include "ui/extra/view/ZcImageWindow.h"

#include <new>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "platform/win32/Shell32.h"

namespace {

constexpr int16_t kCodePriority = 5;

}  // namespace

// Unsubscribes under the values the codes hold now, so they must still be those that Connect used.
// GetExisting keeps a late destruction from building a new table.
ZcImageWindow::~ZcImageWindow() {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (!table) return;
  for (const ZcID code : {m_GetSize.Value(), m_LockEvent.Value()}) {
    if (code != kNilID) table->RemoveRecipient(code, this);
  }
}

ZcStreamable* ZcImageWindow::Factory() { return new (std::nothrow) ZcImageWindow(); }

bool ZcImageWindow::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcImageWindow"), &ZcImageWindow::Factory);
  return false;
}

void ZcImageWindowUnitStartup() { AddClassRegistrationHook(&ZcImageWindow::RegisterClass); }

// The scroll bar placement state (m_PlacedClient, m_PlacingBars) is not copied, as it describes
// this window's own client area. Subscriptions are not copied either; a copy gets its own from
// Connect.
ZcImageWindow& ZcImageWindow::Assign(const ZcImageWindow& source) {
  if (&source == this) return *this;
  ZcWin::Assign(source);
  m_LastPoint = source.m_LastPoint;
  m_Dragged = source.m_Dragged;
  m_LeftHeld = source.m_LeftHeld;
  m_RightHeld = source.m_RightHeld;
  m_DropFiles.SetValue(source.m_DropFiles.Value());
  m_ShowVideoMarks.SetValue(source.m_ShowVideoMarks.Value());
  m_ShowEdge.SetValue(source.m_ShowEdge.Value());
  m_MouseMoveEvent.SetValue(source.m_MouseMoveEvent.Value());
  m_GetSize.SetValue(source.m_GetSize.Value());
  m_LockEvent.SetValue(source.m_LockEvent.Value());
  m_SavedHResize = source.m_SavedHResize;
  m_SavedVResize = source.m_SavedVResize;
  m_SavedZoomEvent = source.m_SavedZoomEvent;
  m_ZoomBox = source.m_ZoomBox;
  return *this;
}

ZcWin* ZcImageWindow::Clone() const {
  auto* copy = new (std::nothrow) ZcImageWindow();
  if (!copy) return nullptr;
  copy->Assign(*this);
  return copy;
}

void ZcImageWindow::Connect() {
  ZcWin::Connect();
  ZcEventQue* table = ZcEventQue::Get();
  if (!table) return;
  for (const ZcID code : {m_GetSize.Value(), m_LockEvent.Value()}) {
    if (code != kNilID) table->AddRecipient(code, this, kCodePriority);
  }
}

ZcPtr<ZcEventData> ZcImageWindow::HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                              bool query) {
  // An unset keyword is kNilID, so the first test keeps a nil code from matching it.
  if (code != kNilID && code == m_GetSize.Value()) {
    // Size, not the native window's: the answer holds before creation too.
    if (!query) return ZcPtr<ZcEventData>();
    return ZcPtr<ZcEventData>::Adopt(new (std::nothrow) ZcPointEventData(Size().Value()));
  }
  // A query or a payload without a flag changes nothing, but still ends here with an empty reply
  // and does not reach the base.
  if (code != kNilID && code == m_LockEvent.Value()) {
    // A pair reads as its first value.
    if (const auto* flag = ZcEventCast<ZcBoolEventData>(payload); flag && !query) SetLocked(flag->value);
    return ZcPtr<ZcEventData>();
  }
  const auto* shown = ZcEventCast<ZcImageEventData>(payload);
  // Worked out before the base call, which gets the payload by reference and could replace it.
  const bool emptied = code != kNilID && code == SetImage().Value() && !query && shown && !shown->image;
  ZcPtr<ZcEventData> reply = ZcWin::HandleEvent(code, sender, payload, query);
  // The image shown last may be decrypted content: no resampled copy of it
  // is kept once the window shows none. The next rendering makes them anew.
  if (emptied) {
    TransparentCanvas() = nullptr;
    OpaqueCanvas() = nullptr;
    Buffer() = nullptr;
  }
  return reply;
}

void ZcImageWindow::SetLocked(bool locked) {
  if (locked) {
    m_SavedHResize = HResize().Value();
    m_SavedVResize = VResize().Value();
    m_SavedZoomEvent = ZoomEvent().Value();
    // No incoming code is 0, so zoom requests go unheard; the subscription
    // to the zoom code stays.
    HResize().SetValue(ZcViewSizing::kNone);
    VResize().SetValue(ZcViewSizing::kNone);
    ZoomEvent().SetValue(kNilID);
    return;
  }
  // Without an earlier lock the saved values are the defaults, so an unlock then clears the sizing
  // and the zoom code.
  HResize().SetValue(m_SavedHResize);
  VResize().SetValue(m_SavedVResize);
  ZoomEvent().SetValue(m_SavedZoomEvent);
}

void ZcImageWindow::Create(bool withChildren) {
  // The base goes first because DragAcceptFiles needs the native window it makes.
  ZcWin::Create(withChildren);
  // Never withdrawn.
  if (NativeWindow() && m_DropFiles.Value() != kNilID) DragAcceptFiles(NativeWindow(), TRUE);
}

void ZcImageWindow::OnFilesDropped(const std::vector<ZcString>& files, const ZcPoint& point, int32_t /*zero*/) {
  const ZcID code = m_DropFiles.Value();
  if (code == kNilID) return;
  ZcStringList names(files.begin(), files.end());
  // A subscriber that keeps the payload keeps it alive.
  const auto payload = ZcPtr<ZcEventData>::Adopt(new ZcStringListPointEventData(names, point));
  ZcEventQue::Get()->Send(code, this, payload, false);
}
