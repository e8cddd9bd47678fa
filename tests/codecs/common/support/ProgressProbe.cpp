/*
 * Two listeners on the event queue, each registered by its constructor and removed by its
 * destructor, so that the queue holds no pointer to a dead object. ProgressProbe stores what it
 * hears, while CancelAtStep counts position events and raises the global cancel flag.
 */
#include "tests/codecs/common/support/ProgressProbe.h"

#include "app/ZcMessagePump.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"

namespace {

constexpr ZcID kTitleCode = ZcFourCC("PGti");
constexpr ZcID kMainPositionCode = ZcFourCC("PRmn");

}  // namespace

ProgressProbe::ProgressProbe() {
  for (const ZcID code : {kTitleCode, kMainPositionCode}) ZcEventQue::Get()->AddRecipient(code, this, 5);
}

ProgressProbe::~ProgressProbe() {
  for (const ZcID code : {kTitleCode, kMainPositionCode}) ZcEventQue::Get()->RemoveRecipient(code, this);
}

ZcPtr<ZcEventData> ProgressProbe::HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool) {
  // Both the payload's type and the code must fit; an event that fails either test is not
  // recorded.
  if (auto* text = ZcEventCast<ZcStringEventData>(payload); text && code == kTitleCode) {
    titles.push_back(text->text.StdCopy());
  }
  if (auto* position = ZcEventCast<ZcFloatEventData>(payload); position && code == kMainPositionCode) {
    positions.push_back(position->value);
  }
  return ZcPtr<ZcEventData>();
}

CancelAtStep::CancelAtStep(size_t step) : m_Step(step) { ZcEventQue::Get()->AddRecipient(kMainPositionCode, this, 5); }

CancelAtStep::~CancelAtStep() {
  ZcEventQue::Get()->RemoveRecipient(kMainPositionCode, this);
  gCancelRequested = false;
}

ZcPtr<ZcEventData> CancelAtStep::HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool) {
  // The count goes up before the comparison, so step 1 is the first position, and a step of 0 asks
  // for no cancel.
  if (++m_Seen == m_Step) gCancelRequested = true;
  return ZcPtr<ZcEventData>();
}
