#include "ui/skin/ZcUiMember.h"

ZcUiMember::ZcUiMember(ZcID elementID) : ElementID(elementID) {}

ZcUiMember::ZcUiMember(const ZcUiMember& other)
    : ZcReferenceCounted(other),
      ElementID(other.ElementID),
      ElementImage(other.ElementImage),
      HTiling(other.HTiling),
      VTiling(other.VTiling),
      FillColor(other.FillColor),
      Resolved(other.Resolved) {}

ZcUiMember& ZcUiMember::Assign(const ZcUiMember& other) {
  ElementID = other.ElementID;
  ElementImage = other.ElementImage;
  HTiling = other.HTiling;
  VTiling = other.VTiling;
  FillColor = other.FillColor;
  Resolved = other.Resolved;
  return *this;
}

void ZcUiMember::SetElementID(ZcID elementID) {
  ElementID = elementID;
  ElementImage.Reset();
  Resolved = false;
}

ZcRgba32Pixel ZcUiMember::DefaultFillColor() {
  ZcRgba32Pixel white;
  white.blue = 255;
  white.green = 255;
  white.red = 255;
  white.alpha = 0;
  return white;
}
