#pragma once
// Shared by the skin tests: the skin classes registered, the text form of
// one object body, and a small picture codec whose reads are counted.
//
// The picture codec recognises "UIPX" followed by one letter and two size
// bytes (width, height):
//   'I' an image of that size, answered true;
//   'F' an image of that size, answered false;
//   'L' a layered document: an image list whose current image is the merged
//       picture and whose two layers hold pictures of their own;
//   'S' an image list with the picture as its source image;
//   'N' nothing, answered false.

#include <cstring>
#include <memory>
#include <string>

#include "foundation/ZcCodec.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcStreamable.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/skin/ZcSkinStartup.h"

// Registers the skin classes through the unit's own hooks unless a test ran
// them already (a registry snapshot of another test may have taken them out).
inline void RegisterSkinClasses() {
  if (GetClassRegistry().Lookup(ZcString("ZcUiElement"))) return;
  ZcHookList hooks;
  AddSkinRegistrationHooks(hooks);
  hooks.Run();
}

// The text `object` writes as its body.
inline std::string WrittenBody(ZcInlineSerialization& object) {
  TestTextStream stream;
  object.Write(stream);
  return stream.Written();
}

// Reads one body of `object` from `text`.
inline void ReadBodyFrom(ZcInlineSerialization& object, const std::string& text) {
  TestTextStream stream(text);
  object.Read(stream);
}

inline ZcPtr<ZcImage> Picture(int32_t width, int32_t height) {
  return ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(width, height));
}

inline int32_t WidthOf(const ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  return width;
}

// The bytes of a file the picture codec reads.
inline std::string PictureFile(char kind, int32_t width, int32_t height) {
  return std::string("UIPX") + kind + static_cast<char>(width) + static_cast<char>(height);
}

class PictureCodec : public ZcCodec {
 public:
  // Codecs made from one prototype share one read count. A codec given a
  // kind reads every file as that kind.
  explicit PictureCodec(char kind = 0) : m_Kind(kind), m_Reads(std::make_shared<int32_t>(0)) {}

  ZcString ClassName() const override { return ZcString("PictureCodec"); }
  ZcCodec* CreateInstance() const override { return new PictureCodec(m_Kind, m_Reads); }
  uint32_t GetType() const override { return ZcFourCC("UIPX"); }
  CodecFileTypes GetFileTypes(bool /*mainOnly*/) const override {
    return {CodecFileType{ZcString("Picture"), ZcString("pic"), GetType(), GetType()}};
  }
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override {
    const uint8_t* start = stream.Peek(4);
    if (!start || std::memcmp(start, "UIPX", 4) != 0) return false;
    className = ZcString("ZcImage");
    fileCode = GetType();
    return true;
  }
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override {
    if (canOpen) *canOpen = true;
    if (canSave) *canSave = false;
    return className.Std() == "ZcImage";
  }
  ZcString TypeDescription() const override { return ZcString("Picture"); }

  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& /*info*/,
            ZcProgressMgr* /*progress*/) override {
    ++*m_Reads;
    char header[7] = {};
    if (stream.ReadRaw(header, sizeof header) < sizeof header) return false;
    const int32_t width = static_cast<uint8_t>(header[5]);
    const int32_t height = static_cast<uint8_t>(header[6]);
    const char kind = m_Kind ? m_Kind : header[4];
    switch (kind) {
      case 'I':
      case 'F':
        result = Picture(width, height);
        return kind == 'I';
      case 'L': {
        ZcPtr<ZcImageList> document = ZcMake<ZcImageList>();
        document->currentImage = Picture(width, height);
        for (int32_t layer = 1; layer <= 2; ++layer) {
          ZcPtr<ZcImageList> record = ZcMake<ZcImageList>();
          record->sourceImage = Picture(layer, layer);
          document->layers.push_back(record);
        }
        result = document;
        return true;
      }
      case 'S': {
        ZcPtr<ZcImageList> document = ZcMake<ZcImageList>();
        document->sourceImage = Picture(width, height);
        result = document;
        return true;
      }
      default:
        return false;
    }
  }
  bool Write(ZcStream& /*stream*/, ZcStreamable* /*object*/, ZcPtr<ZcStreamingInfo>& /*info*/,
             ZcProgressMgr* /*progress*/) override {
    return false;
  }

  int32_t Reads() const { return *m_Reads; }

 private:
  PictureCodec(char kind, std::shared_ptr<int32_t> reads) : m_Kind(kind), m_Reads(std::move(reads)) {}

  char m_Kind;
  std::shared_ptr<int32_t> m_Reads;
};

// Puts a picture codec (one reading every file as `kind`, when given) alone
// in the codec list for the life of the scope; the list is empty again
// afterwards.
class PictureCodecScope {
 public:
  explicit PictureCodecScope(char kind = 0) : codec(new PictureCodec(kind)) {
    GetCodecList().ReleaseAll();
    GetCodecList().Append(ZcPtr<ZcCodec>(codec));
  }
  ~PictureCodecScope() {
    GetCodecList().ReleaseAll();
    codec->Release();
  }
  PictureCodecScope(const PictureCodecScope&) = delete;
  PictureCodecScope& operator=(const PictureCodecScope&) = delete;

  PictureCodec* codec;
};
