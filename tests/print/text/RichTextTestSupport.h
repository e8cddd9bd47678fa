#pragma once
// What the rich-text tests share: the three classes registered by name, the
// module's caches set aside for a test and put back after it, object files
// written to and read from memory, and an image that notes when it ends.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcTypedImage.h"
#include "print/text/ZcRichText.h"
#include "print/text/ZcRichTextModule.h"
#include "tests/support/TestSupport.h"

// Registers the character, the font and the rich text unless registered.
inline void RegisterRichTextClasses() {
  if (!GetClassRegistry().Lookup(ZcString("ZcCharFontPair"))) RegisterZcCharFontPair(true);
  if (!GetClassRegistry().Lookup(ZcString("ZcLogFont"))) RegisterZcLogFont(true);
  if (!GetClassRegistry().Lookup(ZcString("ZcRichText"))) RegisterZcRichText(true);
}

// Empties the module's scratch-image cache and font cache for the life of
// the object and puts back what they held before.
class RichTextCachesSetAside {
 public:
  RichTextCachesSetAside() {
    ZcRichTextModule& module = *ZcRichTextModule::Get();
    for (int32_t i = 0; i < ZcScratchImageCache::kEntries; ++i) {
      m_Images.push_back(std::move(module.scratchImages.Entry(i)));
    }
    m_Faces.swap(module.fontCache);
  }
  ~RichTextCachesSetAside() {
    ZcRichTextModule& module = *ZcRichTextModule::Get();
    for (int32_t i = 0; i < ZcScratchImageCache::kEntries; ++i) {
      module.scratchImages.Entry(i) = std::move(m_Images[static_cast<size_t>(i)]);
    }
    m_Faces.swap(module.fontCache);
  }
  RichTextCachesSetAside(const RichTextCachesSetAside&) = delete;
  RichTextCachesSetAside& operator=(const RichTextCachesSetAside&) = delete;

 private:
  std::vector<ZcPtr<ZcImage>> m_Images;
  std::vector<LOGFONTA> m_Faces;
};

// The object file of `object` as the codec writes it, with or without
// object numbers.
inline std::string ObjectFileOf(ZcStreamable& object, bool objectIndexMode) {
  ZcMemoryStream stream;
  ZcStream::UseTextParser(&stream);
  stream.GetParser()->SetObjectIndexMode(objectIndexMode);
  ZcCodecZst codec;
  ZcPtr<ZcStreamingInfo> info;
  if (!codec.Write(stream, &object, info, nullptr)) return std::string();
  return std::string(reinterpret_cast<const char*>(stream.Block()), stream.GetSize());
}

// The object of an object file, or null.
inline ZcPtr<ZcStreamable> ReadObjectFile(const std::string& bytes) {
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
  ZcCodecZst codec;
  ZcPtr<ZcStreamingInfo> info;
  ZcPtr<ZcStreamable> object;
  if (!codec.Read(stream, object, info, nullptr)) return ZcPtr<ZcStreamable>();
  return object;
}

// A 24-bit image that adds its name to `ended` when it ends.
class NotedImage : public ZcTypedImage<ZcRgb24Pixel> {
 public:
  NotedImage(int32_t width, int32_t height, std::string name, std::vector<std::string>* ended)
      : ZcTypedImage<ZcRgb24Pixel>(width, height), m_Name(std::move(name)), m_Ended(ended) {}
  ~NotedImage() override {
    if (m_Ended != nullptr) m_Ended->push_back(m_Name);
  }

 private:
  std::string m_Name;
  std::vector<std::string>* m_Ended;
};
