// Connecting a window to the codes its keywords name, once it has been
// read: the subscriptions, the current values of those codes copied straight
// into the fields (no redraw: the window is not drawn yet, and a value
// arriving later goes through HandleEvent instead), the picture part of
// UIpath, the creation step for this window alone, the title and a child
// offered on SetChild. DisconnectEvents undoes the subscriptions.

#include "foundation/ZcEventQue.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "platform/win32/User32.h"
#include "ui/skin/ZcUiImageCache.h"
#include "ui/win/ZcWinEventData.h"
#include "ui/win/ZcWin.h"

namespace {

// The show code goes before the window's other subscribers of a code, so a
// window is shown or hidden before its neighbours act on the same event;
// relayed codes go after them.
constexpr int16_t kShowPriority = 4;
constexpr int16_t kCodePriority = 5;
constexpr int16_t kResignalPriority = 7;

}  // namespace

const std::array<ZcWin::SubscriptionRow, 21>& ZcWin::SubscribedCodes() {
  static const std::array<SubscriptionRow, 21> rows = {{
      {&ZcWin::m_SetTextID, kCodePriority},
      {&ZcWin::m_SetTextSize, kCodePriority},
      {&ZcWin::m_SetTextColor, kCodePriority},
      {&ZcWin::m_SetImage, kCodePriority},
      {&ZcWin::m_SetBack, kCodePriority},
      {&ZcWin::m_RedrawEvent, kCodePriority},
      {&ZcWin::m_FitEvent, kCodePriority},
      {&ZcWin::m_InterpEvent, kCodePriority},
      {&ZcWin::m_ReduceEvent, kCodePriority},
      {&ZcWin::m_SizeEvent, kCodePriority},
      {&ZcWin::m_ClickEvent, kCodePriority},
      {&ZcWin::m_RightClickEvent, kCodePriority},
      {&ZcWin::m_ShowEvent, kShowPriority},
      {&ZcWin::m_DrawEvent, kCodePriority},
      {&ZcWin::m_StartTimer, kCodePriority},
      {&ZcWin::m_ZoomEvent, kCodePriority},
      {&ZcWin::m_ReportID, kCodePriority},
      {&ZcWin::m_SetChild, kCodePriority},
      {&ZcWin::m_Replace, kCodePriority},
      {&ZcWin::m_SetTitle, kCodePriority},
      {&ZcWin::m_Unreg, kCodePriority},
  }};
  return rows;
}

ZcPtr<ZcEventData> ZcWin::QueryCode(ZcID code) {
  ZcEventQue* table = ZcEventQue::Get();
  if (code == kNilID || !table) return ZcPtr<ZcEventData>();
  return table->Send(code, this, ZcPtr<ZcEventData>(), true);
}

void ZcWin::Connect() {
  // Asked so that the code's owners learn of the window; the window itself
  // takes nothing from the answer and never follows its own code.
  QueryCode(m_Event.Value());

  if (ZcEventQue* table = ZcEventQue::Get()) {
    for (const SubscriptionRow& row : SubscribedCodes()) {
      const ZcID code = (this->*row.keyword).Value();
      if (code != kNilID) table->AddRecipient(code, this, row.priority);
    }
    // The first entry is the code the window sends on; the others, taken as
    // they stand, are the codes it relays.
    const std::vector<ZcID>& relayed = m_Resignal.Value();
    for (size_t i = 1; i < relayed.size(); ++i) table->AddRecipient(relayed[i], this, kResignalPriority);
  }

  if (auto reply = QueryCode(m_ShowEvent.Value()); const auto* shown = ZcEventCast<ZcBoolEventData>(reply)) {
    m_Shown.SetValue(shown->value);
  }
  if (auto reply = QueryCode(m_SetTextID.Value()); const auto* text = ZcEventCast<ZcStringEventData>(reply)) {
    m_Text.SetValue(text->text);
  }
  if (auto reply = QueryCode(m_SetTextSize.Value()); const auto* size = ZcEventCast<ZcInt32EventData>(reply)) {
    m_FontSize.SetValue(size->value);
  }
  if (auto reply = QueryCode(m_SetTextColor.Value()); const auto* colour = ZcEventCast<ZcRgbaEventData>(reply)) {
    m_TextColor.Value() = colour->colour;
  }
  if (auto reply = QueryCode(m_FitEvent.Value()); const auto* fit = ZcEventCast<ZcInt32EventData>(reply)) {
    m_Fit.SetValue(static_cast<ZcImageFitting>(TypeLetter(fit->value)));
  }
  if (auto reply = QueryCode(m_InterpEvent.Value()); const auto* interp = ZcEventCast<ZcInt32EventData>(reply)) {
    m_Interp.SetValue(static_cast<ZcInterpolationMethod>(static_cast<uint8_t>(interp->value)));
  }
  if (auto reply = QueryCode(m_ReduceEvent.Value()); const auto* reduce = ZcEventCast<ZcInt32EventData>(reply)) {
    m_Reduction.SetValue(static_cast<ZcInterpolationMethod>(static_cast<uint8_t>(reduce->value)));
  }
  if (auto reply = QueryCode(m_SizeEvent.Value()); const auto* sizing = ZcEventCast<ZcInt32EventData>(reply)) {
    m_HResize.SetValue(static_cast<ZcViewSizing>(static_cast<uint8_t>(sizing->value)));
  }
  if (auto reply = QueryCode(m_SetImage.Value()); const auto* image = ZcEventCast<ZcImageEventData>(reply)) {
    if (image->image) m_DisplayImage = image->image;
  }

  if (m_SetBack.Value() != kNilID) QuerySetBack(false);
  if (!m_UIpath.Value().IsEmpty() && m_UI.Value() == kNilID) AddPicturePart();

  Create(false);

  if (auto reply = QueryCode(m_SetTitle.Value()); const auto* title = ZcEventCast<ZcStringEventData>(reply)) {
    m_Title.SetValue(title->text);
    if (m_NativeWindow) SetWindowTextA(m_NativeWindow, m_Title.Value().Text());
  }
  if (auto reply = QueryCode(m_SetChild.Value()); const auto* child = ZcEventCast<ZcWinEventData>(reply)) {
    AdoptAnsweredChild(child->window);
  }

  MarkEmbedded();
}

void ZcWin::AddPicturePart() {
  ZcUiMember part;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  // A picture that cannot be read leaves the part without one; the file
  // stream has already told the user.
  static_cast<void>(GetUiImage(m_UIpath.Value().Text(), part.ElementImage, info));
  part.HTiling = 'L';
  part.VTiling = 'L';
  m_Tiles.AddMember(part);
}

void ZcWin::AdoptAnsweredChild(const ZcPtr<ZcWin>& offered) {
  // Not created or shown here: the window is not created yet itself.
  if (!TakeOnlyChild(offered) || !offered) return;
  SizeToChild(*offered);
}

void ZcWin::DisconnectEvents() {
  ZcEventQue* table = ZcEventQue::GetExisting();
  if (!table) return;
  for (const SubscriptionRow& row : SubscribedCodes()) {
    const ZcID code = (this->*row.keyword).Value();
    if (code != kNilID) table->RemoveRecipient(code, this);
  }
  const std::vector<ZcID>& relayed = m_Resignal.Value();
  for (size_t i = 1; i < relayed.size(); ++i) table->RemoveRecipient(relayed[i], this);
}
