/*
 * Keeps one record of the raw file settings list selected and lets events query and change it.
 * HandleEvent receives the codes that Install subscribed to, and Select, StepSize and
 * ReloadAndPublish carry them out and send the new numbers and preview images back through the
 * event table. The selection is an index into the shared list, not a pointer, so it is looked up
 * again for each use and may name no record. Sending runs other subscribers at once, so code after
 * a send must not rely on a record or selection obtained before it unless it holds the record.
 */
#include "codecs/more/ZcRawHandler.h"

#include <limits>

#include "app/ZcPrefAccess.h"
#include "codecs/more/ZcRawPref.h"
#include "codecs/more/ZcRawSpec.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageEventData.h"

namespace {

constexpr ZcID kRawPaths = ZcFourCC("RFpp");
constexpr ZcID kRawSelection = ZcFourCC("RFpt");
constexpr ZcID kRawReload = ZcFourCC("RFrr");
constexpr ZcID kRawDepth = ZcFourCC("RFdd");
constexpr ZcID kRawConfirm = ZcFourCC("RFok");
constexpr ZcID kRawShow = ZcFourCC("RFsh");
constexpr ZcID kRawAutomatic = ZcFourCC("RFau");
constexpr ZcID kRawWidthUp = ZcFourCC("RFxI");
constexpr ZcID kRawWidthDown = ZcFourCC("RFxD");
constexpr ZcID kRawHeightUp = ZcFourCC("RFyI");
constexpr ZcID kRawHeightDown = ZcFourCC("RFyD");
constexpr ZcID kRawWidth = ZcFourCC("RFsX");
constexpr ZcID kRawHeight = ZcFourCC("RFsY");
constexpr ZcID kRawImage = ZcFourCC("RFim");
constexpr ZcID kRawHandlerShowSettings = ZcFourCC("RFsw");
// The codes that Install subscribes the handler to, matching the cases of HandleEvent; a new case
// there gets no events until its code is added here. The codes for the width, height, image and
// settings display are left out because the handler only sends them.
constexpr ZcID kRawHandlerCodes[] = {kRawPaths,     kRawSelection, kRawReload,    kRawDepth,    kRawConfirm,   kRawShow,
                                     kRawAutomatic, kRawWidthUp,   kRawWidthDown, kRawHeightUp, kRawHeightDown};
constexpr char kRawAutoPreview[] = "RawAuto";

// Released at process exit. The event table is made first, so it is
// destroyed after the handler, which leaves it as it goes.
ZcPtr<ZcRawHandler>& RawHandlerSlot() {
  static ZcEventQue* const table = ZcEventQue::Get();
  (void)table;
  static ZcPtr<ZcRawHandler> handler;
  return handler;
}

// The record at `index` when it names a live one.
ZcRawSpec* RawSpecAt(int32_t index) {
  ZcSerialRawSpecList& list = GetRawSpecList();
  // The size is widened to a signed 64-bit value, so the comparison does not mix signed and
  // unsigned numbers. An entry that is itself empty also comes back as null.
  if (index < 0 || index >= static_cast<int64_t>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)].Get();
}

int32_t RawSpecCount() { return static_cast<int32_t>(GetRawSpecList().size()); }

ZcPtr<ZcEventData> RawPathList() {
  ZcStringList paths;
  for (int32_t i = 0; i < RawSpecCount(); ++i) {
    const ZcRawSpec* spec = RawSpecAt(i);
    // An empty record still adds an empty path, so that positions in this list stay equal to the
    // indices used for the selection.
    paths.push_back(spec ? spec->Path.Value() : ZcString());
  }
  return ZcPtr<ZcEventData>::Adopt(new ZcStringListEventData(paths));
}

}  // namespace

ZcRawHandler* ZcRawHandler::Duplicate() const {
  auto* copy = new ZcRawHandler();
  // Only the two indices are copied. The duplicate is not subscribed to any event code and does
  // not replace the current handler.
  copy->SetIndices(m_Selected, m_Previous);
  return copy;
}

ZcRawHandler* ZcRawHandler::Current() { return RawHandlerSlot().Get(); }

void ZcRawHandler::ReleaseCurrent() { RawHandlerSlot() = ZcPtr<ZcRawHandler>(); }

bool ZcRawHandler::Install(bool starting) {
  if (!starting) return false;
  // The slot is filled before the loop because Current reads the recipient from it.
  RawHandlerSlot() = ZcPtr<ZcRawHandler>::Adopt(new ZcRawHandler());
  for (const ZcID code : kRawHandlerCodes) ZcEventQue::Get()->AddRecipient(code, Current(), 5);
  return false;
}

bool ZcRawHandler::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcRawHandler"), &ZcRawHandler::Create);
  return false;
}

ZcRawSpec* ZcRawHandler::Selected() const { return RawSpecAt(m_Selected); }

void ZcRawHandler::SendFromHandler(ZcID code, const ZcPtr<ZcEventData>& payload) {
  ZcEventQue::Get()->Send(code, this, payload, false);
}

void ZcRawHandler::PublishPreview(ZcRawSpec& spec) {
  SendFromHandler(kRawImage, ZcPtr<ZcEventData>::Adopt(new ZcImageEventData(spec.Preview())));
}

void ZcRawHandler::ReloadAndPublish(ZcRawSpec& spec) {
  // The record is held across the load and the send, which run others.
  const ZcPtr<ZcRawSpec> held(&spec);
  held->LoadPreview();
  PublishPreview(*held);
}

void ZcRawHandler::Refresh() {
  // The paths go out before the index, which refers to a position in that list.
  SendFromHandler(kRawPaths, RawPathList());
  SendFromHandler(kRawSelection, ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(m_Selected)));
  // The old record is disconnected before the selected one is connected. When both indices name
  // the same record, the opposite order would leave it disconnected.
  if (ZcRawSpec* previous = RawSpecAt(m_Previous)) previous->DisconnectEvents();
  // The sends above ran other subscribers: the selection is read again.
  const ZcPtr<ZcRawSpec> selected(Selected());
  if (!selected) return;
  selected->ConnectEvents();
  m_Previous = m_Selected;
  selected->SendAll();
  PublishPreview(*selected);
}

void ZcRawHandler::Select(int32_t wanted) {
  const int32_t count = RawSpecCount();
  const int32_t old = m_Selected;
  // Clamps to the list: with 3 records, 7 becomes 2 and -4 becomes 0. With an empty list, 5
  // becomes -1 and -4 becomes 0; neither names a record, so the method ends at the null test
  // below.
  m_Selected = wanted < 0 ? 0 : (wanted > count - 1 ? count - 1 : wanted);
  // Uses the index saved before the clamp, since m_Selected already names the new record. Choosing
  // the same record again disconnects and reconnects it.
  if (ZcRawSpec* before = RawSpecAt(old)) before->DisconnectEvents();
  const ZcPtr<ZcRawSpec> chosen(Selected());
  if (!chosen) return;
  chosen->ConnectEvents();
  m_Previous = m_Selected;
  chosen->SendAll();
  PublishPreview(*chosen);
}

void ZcRawHandler::StepSize(bool width, int32_t step) {
  ZcRawSpec* spec = Selected();
  if (!spec) return;
  ZcEventInt& field = width ? spec->Wid : spec->Hgt;
  // The sum is made in 64 bits so that a step at either end of the int32_t range cannot overflow.
  // Stepping down from 1 gives 0, which is raised to 1; stepping up from 2147483647 stays there.
  const int64_t stepped = int64_t{field.Value()} + step;
  int64_t value = step < 0 && stepped < 1 ? 1 : stepped;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  field = static_cast<int32_t>(value);
  const ZcPtr<ZcRawSpec> held(spec);
  SendFromHandler(width ? kRawWidth : kRawHeight, ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(field.Value())));
  // With automatic preview off, only the new number is announced, and the preview waits for a
  // reload or show event.
  if (!GetBoolPref(ZcString(kRawAutoPreview), true)) return;
  // The announcement ran other subscribers: the selection is read again.
  if (ZcRawSpec* current = Selected()) ReloadAndPublish(*current);
}

// A query is answered with data where the code has a value to give, and everything else returns an
// empty pointer. A payload of an unexpected type makes the cast yield null, and the event is then
// ignored.
ZcPtr<ZcEventData> ZcRawHandler::HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                             bool query) {
  switch (code) {
    case kRawPaths:
      return query ? RawPathList() : ZcPtr<ZcEventData>();
    case kRawSelection:
      if (query) return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(m_Selected));
      if (const auto* wanted = ZcEventCast<ZcInt32EventData>(payload)) Select(wanted->value);
      return ZcPtr<ZcEventData>();
    case kRawReload:
    case kRawShow:
      if (!query) {
        if (ZcRawSpec* spec = Selected()) ReloadAndPublish(*spec);
      }
      return ZcPtr<ZcEventData>();
    case kRawDepth: {
      ZcRawSpec* spec = Selected();
      // Depth travels as a choice index: 16 bits is 1, and any other depth, or no selection, is 0.
      // In the other direction 0 stores 8 and 1 stores 16, while a choice such as 2 changes
      // nothing.
      if (query) return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(spec && spec->Depth.Value() == 16 ? 1 : 0));
      const auto* choice = ZcEventCast<ZcInt32EventData>(payload);
      if (spec && choice && (choice->value == 0 || choice->value == 1)) spec->Depth = choice->value == 0 ? 8 : 16;
      return ZcPtr<ZcEventData>();
    }
    case kRawConfirm:
      if (!query) SendFromHandler(kRawHandlerShowSettings, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false)));
      return ZcPtr<ZcEventData>();
    case kRawAutomatic: {
      if (query) return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(GetBoolPref(ZcString(kRawAutoPreview), true)));
      const auto* on = ZcEventCast<ZcBoolEventData>(payload);
      if (!on) return ZcPtr<ZcEventData>();
      const bool value = on->value;
      StoreBoolPref(value, ZcString(kRawAutoPreview), false);
      // Switching the preview on reloads at once, because size steps made while it was off did not
      // update the picture. Switching it off only stores the preference.
      if (value) {
        if (ZcRawSpec* spec = Selected()) ReloadAndPublish(*spec);
      }
      return ZcPtr<ZcEventData>();
    }
    case kRawWidthUp:
    case kRawWidthDown:
    case kRawHeightUp:
    case kRawHeightDown:
      if (!query)
        StepSize(code == kRawWidthUp || code == kRawWidthDown, code == kRawWidthUp || code == kRawHeightUp ? 1 : -1);
      return ZcPtr<ZcEventData>();
    default:
      return ZcPtr<ZcEventData>();
  }
}
