/*
 * Enters makers for the palette and tiled images by name in the image core's table, then adds the
 * palette image's class registration to a hook list.
 */
#include "image/tiled/ZcTiledImageStartup.h"

#include "foundation/ZcHookList.h"
#include "image/core/ZcImageMakers.h"
#include "image/tiled/ZcImageTiled.h"
#include "image/tiled/ZcIndexedImage.h"
#include "image/tiled/ZcTiledIndexedImage.h"

namespace {

// The key is the class's own ClassName(), so a lookup must use exactly that text.
template <typename P>
void RegisterTiled() {
  RegisterImageMaker(ZcString(ZcImageTiled<P>::ClassName()), &ZcImageTiled<P>::Make);
}

}  // namespace

void RegisterTiledImageMakers() {
  RegisterImageMaker(ZcString("ZcImageIndexedColor"), &ZcPaletteImage::Make);
  RegisterTiled<ZcGray8Pixel>();
  RegisterTiled<ZcAlpha8Pixel>();
  RegisterTiled<ZcRgb24Pixel>();
  RegisterTiled<ZcRgba32Pixel>();
  RegisterTiled<ZcRgba64Pixel>();
  RegisterTiled<ZcRgb48Pixel>();
  RegisterTiled<ZcCmykaBytes>();
  RegisterTiled<ZcCmyk32Pixel>();
  RegisterTiled<ZcRgbaFloats>();
  RegisterTiled<ZcIndexed8Pixel>();
  // Entered directly because RegisterTiled only wraps ZcImageTiled<P>; the line above enters the
  // plain tiled index image.
  RegisterImageMaker(ZcString(ZcTiledPaletteImage::ClassName()), &ZcTiledPaletteImage::Make);
}

void AddTiledImageRegistrationHooks(ZcHookList& list) { list.Add(&ZcPaletteImage::RegisterClass); }

void ZcTiledImageUnitStartup() {
  RegisterTiledImageMakers();
  AddTiledImageRegistrationHooks(ZcHookLists::Global().classRegistration);
}
