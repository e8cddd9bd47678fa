/*
 * Copies elements field by field and registers their class.
 */
#include "ui/skin/ZcUiElement.h"

ZcUiElement* ZcUiElement::Duplicate() const {
  auto* copy = new ZcUiElement();
  copy->Trim = Trim.Value();
  copy->Color = Color.Value();
  copy->Layers = Layers.Value();
  copy->Img = Img.Value();
  copy->ID = ID.Value();
  copy->Tiling = Tiling.Value();
  copy->Bmp = Bmp.Value();
  // Spares the copy a second decoding; if still null, the copy decodes for itself on request.
  copy->image = image;
  return copy;
}

ZcStreamable* ZcUiElement::Factory() { return new ZcUiElement(); }

bool ZcUiElement::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcUiElement"), &ZcUiElement::Factory);
  return false;
}
