#include "codecs/common/ZcCodecTga.h"

#include <initializer_list>

#include "codecs/common/TgaFormat.h"
#include "codecs/common/TgaImageFile.h"
#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"

namespace {

constexpr uint32_t kTgaIdentifyBytes = 40;

bool OneOf(uint8_t value, std::initializer_list<uint8_t> allowed) {
  for (const uint8_t entry : allowed)
    if (value == entry) return true;
  return false;
}

}  // namespace

CodecFileTypes ZcCodecTga::GetFileTypes(bool forSave) const {
  if (forSave) return {};
  return {CodecFileType{ZcString("Targa"), ZcString("tga"), kTypeCode, kFileCode}};
}

bool ZcCodecTga::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kTgaIdentifyBytes);
  if (head == nullptr) return false;
  // No signature: an image type the format defines for a picture, and a
  // first map index of 0 (or this program's 59) where no map is given. The
  // image ID may take any length. The depths the reader reads are taken
  // beside any header; any other from 1 to 32 bits only where the rest of
  // the header is a Targa writer's too (a picture of some size, and the
  // map's fields as a writer leaves them: all 0 without a map, entries of
  // 15, 16, 24 or 32 bits beside one), so that the reader refuses it by
  // its type and bits ("Targa file has an unsupported image type - 3, 1
  // bits", PIL's mode "1") where before it was not recognised at all.
  const bool mapped = head[1] == 1;
  const bool typeDefined = (head[1] == 0 || mapped) && TgaImageTypeDefined(head[2]) &&
                           (mapped || OneOf(head[3], {0, 59}));
  const auto field = [head](int at) { return static_cast<uint32_t>(head[at] | head[at + 1] << 8); };
  const bool sized = field(12) > 0 && field(14) > 0;
  const bool mapFields = mapped ? OneOf(head[7], {15, 16, 24, 32}) : field(3) == 0 && field(5) == 0 && head[7] == 0;
  const bool depthRead = OneOf(head[16], {8, 15, 16, 24, 32});
  const bool accepted = typeDefined && (depthRead || (head[16] >= 1 && head[16] <= 32 && sized && mapFields));
  if (!accepted) return false;
  className = ImageClassName();
  fileCode = kTypeCode;
  return true;
}

bool ZcCodecTga::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, false);
}

bool ZcCodecTga::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                      ZcProgressMgr* progress) {
  bool complete = false;
  ZcPtr<ZcImage> image = ReadTgaImage(stream, ImageTiledFlag(info), progress, &complete);
  if (!image) return false;
  // A cut file still shows the rows it held.
  result = image;
  if (!complete) return false;
  int32_t width = 0;
  int32_t height = 0;
  image->GetSize(width, height);
  SetStillFrameResults(info, width, height);
  return true;
}

bool ZcCodecTga::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* progress) {
  ZcImage* image = AsImage(object);
  ZcAssert(image != nullptr, "image != nil");
  if (image == nullptr) return false;
  return WriteTgaImage(stream, *image, progress);
}

bool ZcCodecTga::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecTga"), &ZcCodecTga::CreateDefault);
  return false;
}

bool ZcCodecTga::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecTga>(starting); }

void ZcCodecTgaUnitStartup() { StartImageCodecUnit<ZcCodecTga>(); }
