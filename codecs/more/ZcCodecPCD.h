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
  // untouched when the file ends before its header or its level (no alert
  // of its own, as of every reader's cut file).
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes nothing: sets the stream little-endian and answers false.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info, ZcProgressMgr* progress) override;

  // The tone table's fixed curve (black 100, white 550).
  void SetDefaultToneTable() { FillDefaultToneTable(toneTable); }
  // Shows "Problem reading PCD file <code>" once for a non-zero code but 1
  // (the data ended: a cut file) and hands the code back, so a caller
  // returns it at once.
  [[nodiscard]] static ERRORS RaiseError(ERRORS code);

  // --- Decoding (PcdLevels.cpp) ------------------------------------------------
  // Every step answers ERR_NONE or the error it raised (shown once); the
  // caller stops at the first error and passes it on.
  //
  // The image pack at full size width x height into targetImage: Base,
  // 4Base and 16Base through the target planes, then the conversion.
  [[nodiscard]] ERRORS DecodeImagePack(int32_t width, int32_t height);
  // Up to 100 thumbnails of an overview pack onto sheetImage, ten to a row,
  // thumbnail i from sector firstSector + i * sectorStep. `whole`, when
  // given, receives whether every thumbnail the header lists was placed;
  // `placedCount` the thumbnails placed (the first ones, in order), also
  // when an error ends the sheet.
  [[nodiscard]] ERRORS DecodeOverview(int32_t thumbWidth, int32_t thumbHeight, int32_t firstSector, int32_t sectorStep,
                                      bool* whole = nullptr, int32_t* placedCount = nullptr);
  // The level driver: the region, the planes, Base at baseScale, 4Base
  // residuals at midScale, 16Base residuals at fullScale.
  [[nodiscard]] ERRORS DecodeLevels(int32_t width, int32_t height, PcdRegion* region, int32_t baseScale,
                                    int32_t midScale, int32_t fullScale, int32_t alignMask);
  // A plain level into the planes given (null planes are passed over).
  // `ranOut` becomes true when a read delivered no byte.
  [[nodiscard]] ERRORS ReadBasePlanes(const PcdRegion& region, int32_t scale, PcdPlane* luma, PcdPlane* chroma1,
                                      PcdPlane* chroma2, bool& ranOut);
  // Doubles the plane's width and height in place.
  [[nodiscard]] ERRORS UpsamplePlane(PcdPlane* plane);
  // A zero-filled block of width x height samples (and a sector's slack).
  [[nodiscard]] ERRORS AllocatePlane(PcdPlane* plane, int32_t width, int32_t height);
  // Wipes and frees the plane's block; the plane becomes empty.
  void ReleasePlane(PcdPlane* plane);
  // The planes converted, toned and turned into targetImage; a null chroma
  // plane counts as neutral.
  [[nodiscard]] ERRORS PlanesToImage(const PcdPlane* luma, const PcdPlane* chroma1, const PcdPlane* chroma2);
  void SeekSector(int32_t sector);
  [[nodiscard]] ERRORS SkipBytes(int32_t count);

  // --- Coded levels (PcdResiduals.cpp) ---------------------------------------------
  // Parses one stored table of at most `available` bytes.
  [[nodiscard]] static ERRORS ParseHuffTable(const uint8_t* table, int32_t available, PcdHuffEntry* entries,
                                             int32_t* count);
  // Reads the sector at the stream's position and parses `tables` tables
  // (1: luma; 3: luma, chroma 1, chroma 2) from it.
  [[nodiscard]] ERRORS ReadHuffTables(int32_t tables);
  // Adds the coded differences from the stream's position (a sector start)
  // into the planes given, up to the end header or a chroma line for a plane
  // not given.
  [[nodiscard]] ERRORS ReadResiduals(const PcdRegion& region, int32_t scale, PcdPlane* luma, PcdPlane* chroma1,
                                     PcdPlane* chroma2, bool seekSync);
  // The window to decode: the whole picture, or the region texts' window
  // aligned by `alignMask` (-8: to multiples of 8).
  [[nodiscard]] static ERRORS BuildRegion(PcdRegion* region, int32_t fullWidth, int32_t fullHeight, int32_t alignMask);
  [[nodiscard]] static ERRORS ParseRegionAxis(const char* text, int32_t size, int32_t* start, int32_t* length,
                                              int32_t* remainder, int32_t* requested, int32_t alignMask);
  // Scans one number at *cursor: digits, optionally '.' and digits. Points
  // `integerText` (no '.') or `fractionText` at it, clears the other, and
  // moves the cursor past it.
  [[nodiscard]] static ERRORS ScanRegionNumber(const char** cursor, const char** integerText,
                                               const char** fractionText);
  // The value in samples of a scanned number: an integer 0 to size, or a
  // fraction 0.0 to 1.0 of size.
  [[nodiscard]] static ERRORS RegionNumberValue(int32_t size, const char* integerText, const char* fractionText,
                                                int32_t* value);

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
  bool lumaOnly = false;           // decode luma alone (grey); nothing in the program sets it
  ZcImage* targetImage = nullptr;  // written by the decoding, not owned
  ZcImage* sheetImage = nullptr;   // the overview sheet, not owned
  ZcStream* stream = nullptr;      // borrowed for one read
  uint16_t toneTable[kPcdToneEntries] = {};
  int32_t rotation = 0;      // 0 to 3
  PcdCodeTables codeTables;  // of this read's decoding

 private:
  bool ReadBaseLevel(ZcStream& source, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info, uint32_t size);
  bool ReadOverview(ZcStream& source, ZcPtr<ZcStreamable>& result);
  bool ReadFullLevel(ZcStream& source, ZcPtr<ZcStreamable>& result);
  // Points the targets at the planes (the chroma ones null for luma only).
  void AimTargets();
  // Wipes the code tables and releases the planes after a decoding.
  void EndDecoding();
};

void ZcCodecPCDUnitStartup();
