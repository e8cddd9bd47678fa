#include "image/tiled/ZcTiledImageStartup.h"

#include "foundation/ZcHookList.h"
#include "image/core/ZcImageMakers.h"
#include "image/tiled/ZcIndexedImage.h"

void RegisterTiledImageMakers() { RegisterImageMaker(ZcString("ZcImageIndexedColor"), &ZcPaletteImage::Make); }

void AddTiledImageRegistrationHooks(ZcHookList& list) { list.Add(&ZcPaletteImage::RegisterClass); }

void ZcTiledImageUnitStartup() {
  RegisterTiledImageMakers();
  AddTiledImageRegistrationHooks(ZcHookLists::Global().classRegistration);
}
