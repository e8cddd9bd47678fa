/*
 * Turns a stream into a single picture or a layered list by letting a codec read it and then
 * testing which type of object came back.
 */
#include "ui/skin/ZcImageLoading.h"

#include "foundation/ZcCodec.h"
#include "foundation/ZcCodecList.h"

namespace {

const ZcString& ImageClassName() {
  static const ZcString name("ZcImage");
  return name;
}

}  // namespace

ZcImage* PictureOfReadObject(ZcStreamable* object) {
  if (ZcImage* image = AsImage(object)) return image;
  auto* list = dynamic_cast<ZcImageList*>(object);
  if (!list) return nullptr;
  if (ZcImage* source = list->sourceImage.Get()) return source;
  return list->currentImage.Get();
}

bool LoadImageFromFile(ZcStream& stream, ZcPtr<ZcImage>& image, ZcPtr<ZcStreamingInfo>& info) {
  ZcPtr<ZcStreamable> object;
  // A read that answers false may still leave an object, so the picture is titled and handed out
  // whatever the answer.
  const bool answer = ZcCodec::ReadAny(stream, object, ImageClassName(), info);
  ZcImage* picture = PictureOfReadObject(object.Get());
  if (picture) {
    ZcString name;
    stream.GetName(name);
    picture->SetTitle(name);
  }
  // The picture is a bare pointer kept alive by the object read, so the caller's reference must be
  // taken before that object is released at return.
  image = ZcPtr<ZcImage>(picture);
  return answer;
}

ZcPtr<ZcImageList> LoadImageListFromStream(ZcStream& stream) {
  ZcPtr<ZcCodec> codec = ZcCodec::FindCodec(stream, ImageClassName());
  if (!codec) return ZcPtr<ZcImageList>();
  ZcPtr<ZcStreamable> object;
  // Only the object tells whether anything was read.
  static_cast<void>(codec->Read(stream, object, NoStreamingInfo, nullptr));
  if (auto* list = dynamic_cast<ZcImageList*>(object.Get())) return ZcPtr<ZcImageList>(list);
  if (ZcImage* image = AsImage(object.Get())) return ZcMake<ZcImageList>(image);
  return ZcPtr<ZcImageList>();
}
