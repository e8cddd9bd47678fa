/*
 * Copies time codes and registers their class by name. Nothing is recomputed on a copy, so fields
 * that disagree with each other stay that way.
 */
#include "codecs/more/ZcTimeCode.h"

ZcTimeCode* ZcTimeCode::Duplicate() const {
  auto* copy = new ZcTimeCode();
  copy->Assign(*this);
  copy->Mode.Assign(Mode);
  copy->Rate.Assign(Rate);
  copy->Frame.Assign(Frame);
  copy->Time.Assign(Time);
  copy->Smpte.Assign(Smpte);
  copy->ShowHr.Assign(ShowHr);
  copy->ShowMn.Assign(ShowMn);
  copy->ShowMi.Assign(ShowMi);
  copy->Hours.Assign(Hours);
  copy->Minutes.Assign(Minutes);
  copy->Seconds.Assign(Seconds);
  copy->Frames.Assign(Frames);
  copy->Millis.Assign(Millis);
  copy->FrameSep.Assign(FrameSep);
  copy->MilliSep.Assign(MilliSep);
  // A plain member that Assign on the fields does not reach, hence its own line.
  copy->FrameDuration = FrameDuration;
  return copy;
}

bool ZcTimeCode::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcTimeCode"), &ZcTimeCode::Create);
  return false;
}
