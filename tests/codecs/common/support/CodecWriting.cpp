/*
 * Makes images by type name and runs a codec's Write against a memory stream, whose whole content
 * then comes back as a string that the tests can read as little-endian numbers or hex text.
 */
#include "tests/codecs/common/support/CodecWriting.h"

#include "foundation/ZcCodec.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"

ZcPtr<ZcImage> NewImage(const char* typeName, int32_t width, int32_t height) {
  // Whichever test runs first, the image classes are there to be made.
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  return ZcPtr<ZcImage>::Adopt(MakeImage(ZcString(typeName), width, height));
}

std::string StreamBytes(ZcMemoryStream& stream) {
  // Writing leaves the position behind the last bytes written, so without going back to the start
  // the read below would miss them.
  stream.Seek(0);
  std::string bytes(stream.GetSize(), '\0');
  stream.ReadBytes(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

std::string WrittenBy(ZcCodec& codec, ZcStreamable& object, bool* answer, ZcProgressMgr* progress) {
  ZcMemoryStream stream;
  ZcPtr<ZcStreamingInfo> info;
  const bool ok = codec.Write(stream, &object, info, progress);
  if (answer != nullptr) *answer = ok;
  return StreamBytes(stream);
}

uint32_t LittleEndianField(const std::string& file, size_t offset, int bytes) {
  uint32_t value = 0;
  // Goes from the highest byte down: for the two bytes 34 12 it takes 0x12 first, then gives
  // 0x1234. The cast keeps bytes from 0x80 up from being sign-extended.
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(file[offset + i]);
  return value;
}

std::string HexBytes(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[static_cast<uint8_t>(c) >> 4];
    out += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return out;
}
