/*
 * Joins the depth map reader and writer of DmfRunCoding.h to the codec interface. Read and Write
 * leave the file format to ReadDmfFile and WriteDmfFile, and turn their failures into messages and
 * a plain false. Identify and AcceptsClass both name the depth map class, so a recognised file
 * leads to an object that Write takes back.
 */
#include "codecs/more/ZcCodecDmf.h"

#include <cstring>

#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/DmfRunCoding.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStream.h"
#include "image/typed/ZcDepthMap.h"

namespace {

constexpr uint32_t kDmfIdentifyBytes = 40;

// The Stop message of a failed read or write, with the stream's name.
void ShowDmfStop(ZcStream& stream, uint32_t id, const char* text) {
  ZcString name;
  stream.GetName(name);
  ShowMessage(LookupMessageText(id, ZcString(text)), name, kMessageStop);
}

}  // namespace

CodecFileTypes ZcCodecDmf::GetFileTypes(bool /*mainOnly*/) const {
  return {CodecFileType{ZcString("Depth Map File"), ZcString("dmf"), kTypeCode, kFileCode}};
}

bool ZcCodecDmf::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kDmfIdentifyBytes);
  // The null test guards the memcmp, which must not be given a null pointer. Only the signature's
  // own bytes are compared, not all those peeked.
  if (head == nullptr || std::memcmp(head, kDmfSignature, sizeof kDmfSignature) != 0) return false;
  className = ZcDepthMap::ClassName();
  fileCode = kFileCode;
  return true;
}

bool ZcCodecDmf::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  if (canOpen) *canOpen = true;
  if (canSave) *canSave = true;
  return className == ZcDepthMap::ClassName();
}

bool ZcCodecDmf::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& /*info*/,
                      ZcProgressMgr* /*progress*/) {
  // The map is read into a local pointer and handed to the caller only on success, so a failed
  // read cannot disturb the object already in the result.
  ZcPtr<ZcDepthMap> map;
  switch (ReadDmfFile(stream, map)) {
    case DmfReadFailure::kNone:
      result = map;
      return true;
    case DmfReadFailure::kUnreadable:
      ShowDmfStop(stream, ZcFourCC("FiRE"), "Could not read file");
      return false;
    case DmfReadFailure::kWrongSignature:
      ShowDmfStop(stream, ZcFourCC("DMid"), "Depth map file has incorrect ID");
      return false;
    case DmfReadFailure::kWrongSize:
      ShowDmfStop(stream, ZcFourCC("DMdi"), "Depth map file has incorrect dimensions");
      return false;
    // No message here, since the size guard has already shown its alert; another would report one
    // failure twice.
    case DmfReadFailure::kTooLarge:
      return false;
    case DmfReadFailure::kNoMemory:
      ShowDmfStop(stream, ZcFourCC("IMme"), "Could not allocate image memory");
      return false;
  }
  // Reached only by a value that matches no case above, which then counts as a failed read.
  return false;
}

bool ZcCodecDmf::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                       ZcProgressMgr* /*progress*/) {
  // Held for the write, so that nothing the stream calls can release it.
  const ZcPtr<ZcDepthMap> map(dynamic_cast<ZcDepthMap*>(object));
  // The order matters: the cast gives null for a null object or another class, and the later tests
  // go through the pointer. A map of 0 by 5 is refused by the width test.
  if (!map || map->pixels == nullptr || map->GetSizePoint().x < 1 || map->GetSizePoint().y < 1) return false;
  if (WriteDmfFile(stream, *map)) return true;
  ShowDmfStop(stream, ZcFourCC("FiWE"), "Could not write file");
  return false;
}

bool ZcCodecDmf::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecDmf"), &ZcCodecDmf::CreateDefault);
  return false;
}

bool ZcCodecDmf::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecDmf>(starting); }

void ZcCodecDmfUnitStartup() { StartImageCodecUnit<ZcCodecDmf>(); }
