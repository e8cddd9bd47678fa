#pragma once
// What the image codec units share apart from reading: the class and the
// directions they offer to the file dialogs, and the start-up of a unit.
//
// A unit's start-up appends two hooks to hook list 2, its class registration
// first and its codec registration second; when the lists have run already,
// the codec enters the codec list at once (AddInstallHook), so a unit that
// starts late still serves the codec choice. The program calls the units'
// start-ups from one ordered table (program/CodecStartups.cpp), which fixes
// the codecs' order in the codec list.

#include "foundation/ZcHookList.h"
#include "foundation/ZcImageServices.h"
#include "foundation/ZcString.h"

// True when `className` is exactly "ZcImage" (no wildcard: "ZcAnyClass" is
// not accepted). Whatever the answer, the flags that are not null receive
// whether the codec is offered for opening and for saving.
inline bool AcceptsImageClass(const ZcString& className, bool* canOpen, bool* canSave, bool opens, bool saves) {
  if (canOpen) *canOpen = opens;
  if (canSave) *canSave = saves;
  return className == ImageClassName();
}

// The start-up of the unit of `Codec`, which offers the static hooks
// RegisterCreator and Register.
template <typename Codec>
void StartImageCodecUnit() {
  AddClassRegistrationHook(&Codec::RegisterCreator);
  AddInstallHook(&Codec::Register);
}
