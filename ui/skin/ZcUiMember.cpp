/*
 * Resolves a tile part on demand: GetColor and GetImage first call Resolve, which copies what
 * drawing needs from the skin element into the part. Later calls use those copies until
 * SetElementID names another element.
 */
#include "ui/skin/ZcUiMember.h"

#include "foundation/ZcShellServices.h"
#include "ui/skin/ZcUIMap.h"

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
  // Copied along with the results, so a copy of a resolved part does no lookup and repeats no
  // message.
  Resolved = other.Resolved;
  return *this;
}

void ZcUiMember::SetElementID(ZcID elementID) {
  ElementID = elementID;
  ElementImage.Reset();
  Resolved = false;
}

void ZcUiMember::Resolve() {
  if (ElementID == 0) return;
  ZcUIMap* map = ZcUIMap::Installed();
  if (map == nullptr || map->Elements.List().empty()) return;
  if (Resolved) return;

  if (ZcUiElement* element = map->FindElement(ElementID)) {
    // The element may decode its picture here, so the first resolution can cost far more than
    // later calls.
    ElementImage = element->GetImage();
    HTiling = element->Tiling.Value().first;
    VTiling = element->Tiling.Value().second;
    FillColor = element->GetColor();
    // A colour-only element has no picture to miss.
    if (!ElementImage && !element->IsColorOnly()) {
      ShowMessage(LookupMessageText(ZcFourCC("UIim"), ZcString("Could not load UI image")), element->GetImageName(),
                  kMessageAlert);
    }
  } else {
    ZcString text("ID: ");
    text.AppendFourCC(ElementID, true);
    ShowMessage(LookupMessageText(ZcFourCC("UIid"), ZcString("Missing UI element")), text, kMessageAlert);
  }
  // Set for a missing element too, so a map installed later is not searched unless the id is set
  // again.
  Resolved = true;
}

ZcRgba32Pixel ZcUiMember::GetColor() {
  Resolve();
  return FillColor;
}

ZcPtr<ZcImage> ZcUiMember::GetImage() {
  Resolve();
  return ElementImage;
}

// Matches an element's default colour: 1, 1, 1, 0 times 255 gives 255, 255, 255, 0.
ZcRgba32Pixel ZcUiMember::DefaultFillColor() {
  ZcRgba32Pixel white;
  white.blue = 255;
  white.green = 255;
  white.red = 255;
  white.alpha = 0;
  return white;
}
