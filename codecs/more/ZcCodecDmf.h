#pragma once
// ZcCodecDmf: depth map files ("dmf"), which hold one ZcDepthMap as a header
// and run records (DmfRunCoding.h). The codec offers itself for the class
// "ZcDepthMap" only, so a codec choice for images never takes it; it opens
// and saves such maps for callers that ask for them.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecDmf : public ZcCodec {
 public:
  // The codec's identity and message id; the file code differs in its last byte.
  static constexpr uint32_t kTypeCode = ZcFourCC("DMF\0");
  static constexpr uint32_t kFileCode = ZcFourCC("DMF ");

  ZcString ClassName() const override { return ZcString("ZcCodecDmf"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecDmf(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Depth Map File" as "dmf", for opening and saving alike.
  CodecFileTypes GetFileTypes(bool mainOnly) const override;
  // The eight signature bytes at the start of the stream, whatever its position.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  // Exactly "ZcDepthMap"; both flags set whatever the name.
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the new map in `result` (the object it held released). False
  // with `result` untouched after one Stop message naming the stream:
  // "Could not read file" (data cut, unknown run kind), "Depth map file has
  // incorrect ID", "Depth map file has incorrect dimensions" or "Could not
  // allocate image memory"; or after the size guard's alert of a map past
  // the program's cap ("The picture is too large to show:" and its size).
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // True when the whole file was written. An object that is no depth map,
  // or a map without pixels, is refused with nothing written and nothing
  // shown; a failed write shows "Could not write file" once.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecDmf(); }
};

void ZcCodecDmfUnitStartup();
