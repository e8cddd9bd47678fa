// Decoding a skin element's picture from the program's resources.

#include <cstdint>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcResourceImages.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcTypedImage.h"
#include "ui/skin/ZcImageLoading.h"
#include "ui/skin/ZcUIMap.h"
#include "ui/skin/ZcUiElement.h"

namespace {

constexpr uint32_t kRgb24Type = ZcFourCC("RG24");

// A cleared picture of the merged picture's type and size; null (after the
// clone's alert) when it cannot get its pixels.
ZcPtr<ZcImage> BlankCanvas(ZcImage& merged) {
  ZcImage* canvas = merged.CloneImage(false, 0, 0);
  if (canvas == nullptr) return ZcPtr<ZcImage>();
  canvas->Clear();
  return ZcPtr<ZcImage>::Adopt(canvas);
}

}  // namespace

ZcPtr<ZcImage> ZcUiElement::GetImage() {
  if (image) return image;
  if (IsColorOnly()) return ZcPtr<ZcImage>();

  const ZcString& name = Img.Value();
  uint32_t size = 0;
  // A missing resource has shown its warning; the reads below then find
  // nothing in the empty stream.
  const unsigned char* bytes = LoadResourceImage(name, size);
  // The resource bytes are the program's own and are only read here.
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(const_cast<unsigned char*>(bytes), size, false);
  stream->SetName(name);
  // The extension steers the codec choice.
  stream->SetPath(name);

  if (ReadsFlat()) {
    ReadFlat(*stream);
  } else if (!name.IsEmpty()) {
    ReadLayers(*stream);
  }
  return image;
}

ZcRgba32Pixel ZcUiElement::GetColor() const {
  ZcRgba32Pixel color;
  color.FromRgbaFloatsTruncated(Color.Value());
  return color;
}

bool ZcUiElement::IsColorOnly() const { return Img.Value().IsEmpty() && ReadsFlat(); }

bool ZcUiElement::ReadsFlat() const {
  const std::vector<int16_t>& layers = Layers.Value();
  return layers.empty() || layers.front() == 0;
}

void ZcUiElement::ReadFlat(ZcStream& stream) {
  // Skins decode inside painting: a progress step would pump messages,
  // re-enter the painting and decode this element again.
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->quiet = true;
  const bool complete = LoadImageFromFile(stream, image, info);
  // What a failed read produced is kept as it came.
  if (complete && image) ConvertToRgba();
}

void ZcUiElement::ReadLayers(ZcStream& stream) {
  ZcPtr<ZcImageList> document = LoadImageListFromStream(stream);
  if (!document) return;
  if (document->layers.empty()) {
    image = document->sourceImage;
  } else {
    ComposeLayers(*document);
  }
  if (image) ConvertToRgba();
}

void ZcUiElement::ComposeLayers(const ZcImageList& document) {
  const std::vector<ZcPtr<ZcImageList>> records = document.GetImages();
  if (ZcImage* merged = document.currentImage.Get(); merged != nullptr && !Trim.Value()) {
    image = BlankCanvas(*merged);
    // Without its canvas the element has no picture; a layer picture in
    // its place would be a different picture.
    if (!image) return;
  }
  for (const int16_t number : Layers.Value()) {
    if (number < 1 || static_cast<size_t>(number) > records.size()) continue;
    // Entries that are not layer records are passed over.
    const ZcImageList* record = records[static_cast<size_t>(number) - 1].Get();
    if (record == nullptr) continue;
    ZcImage* layer = record->sourceImage.Get();
    if (!image) {
      // The first usable layer is the picture itself, not a copy.
      image = ZcPtr<ZcImage>(layer);
      continue;
    }
    if (layer == nullptr) continue;
    int32_t width = 0;
    int32_t height = 0;
    layer->GetSize(width, height);
    image->CompositeImage(layer, ZcRect(0, 0, width - 1, height - 1), record->position, 1.0f, nullptr);
  }
}

void ZcUiElement::ConvertToRgba() {
  if (image->GetPixelType() != kRgb24Type) return;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  auto* converted = new ZcTypedImage<ZcRgba32Pixel>(width, height);
  ZcPtr<ZcImage> held = ZcPtr<ZcImage>::Adopt(converted);
  // Its alert has been shown; the unconverted picture is not kept, so every
  // skin picture is 32-bit.
  if (converted->pixels == nullptr) {
    image.Reset();
    return;
  }
  converted->CopyContentsFrom(*image);
  image = held;
}

ZcUiElement* FindUiElement(ZcID id) {
  ZcUIMap* map = ZcUIMap::Installed();
  return map != nullptr ? map->FindElement(id) : nullptr;
}

ZcPtr<ZcImage> GetUiElementImage(ZcID id) {
  if (ZcUiElement* element = FindUiElement(id)) return element->GetImage();
  ZcString text;
  text.AppendFourCC(id, false);
  ShowMessage(ZcString("UI element missing"), text, kMessageStop);
  return ZcPtr<ZcImage>();
}
