/*
 * Connects the foundation's image services to this core, narrowing objects through the global
 * AsImage.
 */
#include "image/core/ZcImageCoreStartup.h"

#include "foundation/ZcHookList.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

ZcStreamable* ZcImageCoreServices::AsImage(ZcStreamable* object) { return ::AsImage(object); }

void ZcImageCoreServices::SetCodecTag(ZcStreamable* image, const uint32_t& code) {
  ZcImage* asImage = ::AsImage(image);
  if (asImage != nullptr) asImage->SetCodecTag(static_cast<int32_t>(code));
}

void ZcImageCoreUnitStartup() {
  // Static, so the address handed over stays valid after this function returns.
  static ZcImageCoreServices services;
  InstallImageServices(&services);
  AddClassRegistrationHook(&ZcImageList::Register);
}
