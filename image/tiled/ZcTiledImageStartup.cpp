#include "image/tiled/ZcTiledImageStartup.h"

#include "foundation/ZcHookList.h"
#include "image/core/ZcImageMakers.h"
#include "image/tiled/ZcIndexedImage.h"

void ZcTiledImageUnitStartup() {
  RegisterImageMaker(ZcString("ZcImageIndexedColor"), &ZcPaletteImage::Make);
  AddClassRegistrationHook(&ZcPaletteImage::RegisterClass);
}
