#pragma once
// ZcCodecPCD: the reader of Photo CD files ("Photo CD", ".pcd"): image packs,
// which hold one photograph at several resolutions, and overview packs,
// which hold the thumbnails of a disc. Offered for opening only.
//
// An image pack of at most 800,000 bytes reads at its Base level (768 x 512),
// toned by its own histogram; a larger one is decoded up to 3072 x 2048,
// toned by the histogram of its Base/4 level. Both are turned by the
// orientation in the file's header. The result is a 48-bit colour image.
//
// The codec keeps per-read state, so the codec choice reads through a fresh
// copy made right after the accepting Identify; the copy carries the kind of
// pack that Identify found.

#include <cstdint>

#include "codecs/more/PcdColour.h"
#include "codecs/more/PcdDecoding.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcStream;

class ZcCodecPCD : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("PCD ");  // also its file code and message id
  // Image packs of up to this many bytes read at their Base level.
  static constexpr uint32_t kBaseOnlyLimit = 800000;

  ZcCodecPCD() = default;
  ~ZcCodecPCD() override;

  ZcString ClassName() const override { return ZcString("ZcCodecPCD"); }
  // A new codec with every member of this one (it owns nothing of them).
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // "Photo CD" as "pcd" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // Seven 0xFF bytes then "PCD_IPI" at byte 2048 (an image pack), or
  // "PCD_OPA" at byte 0 (an overview pack). Sets overviewPack on success
  // only.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }
  bool NeedsFreshInstance() const override { return true; }

  // True with the whole image in `result`; false with the image stored when
  // the data ended inside the level being read; false with `result`
  // untouched when the file is refused (it ends before its header or its
  // level: "Problem reading PCD file 1").
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes nothing: sets the stream little-endian and answers false.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  // The tone table's fixed curve (black 100, white 550).
  void SetDefaultToneTable() { FillDefaultToneTable(toneTable); }
  // Shows "Problem reading PCD file <code>" once for a non-zero code and
  // hands the code back, so a caller returns it at once.
  [[nodiscard]] static ERRORS RaiseError(ERRORS code);

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecPCD(); }

  // --- Per-read state -------------------------------------------------------
  bool overviewPack = false;  // what the last accepting Identify found
  PcdPlane lumaPlane;
  PcdPlane chroma1Plane;
  PcdPlane chroma2Plane;
  // The planes the decoding fills; the chroma ones null for luma only.
  PcdPlane* lumaTarget = nullptr;
  PcdPlane* chroma1Target = nullptr;
  PcdPlane* chroma2Target = nullptr;
  bool lumaOnly = false;  // decode luma alone (grey); nothing in the program sets it
  ZcImage* targetImage = nullptr;  // written by the decoding, not owned
  ZcImage* sheetImage = nullptr;   // the overview sheet, not owned
  ZcStream* stream = nullptr;      // borrowed for one read
  uint16_t toneTable[kPcdToneEntries] = {};
  int32_t rotation = 0;  // 0 to 3

 private:
  bool ReadBaseLevel(ZcStream& source, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info, uint32_t size);
};

void ZcCodecPCDUnitStartup();
