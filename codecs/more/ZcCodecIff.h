#pragma once
// ZcCodecIff: the codec of Amiga IFF pictures whose form is ILBM
// (interleaved bitplanes) or TRIM, opened only ("iff", "ilbm", "iff2").
// A read walks the container's chunks (IffChunkWalk.cpp), takes the bitmap
// header, colour map, display mode and side chunks, and decodes the body
// rows into a new 32-bit colour image (IffBodyRows.cpp, IffRowConverters.cpp,
// IffVideo.cpp).
//
// The object carries the working state of one read (palette, buffers,
// tables), so every read runs on a copy made by CreateInstance; between
// reads it owns no memory.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/IffAspect.h"
#include "codecs/more/IffReadState.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcString.h"
#include "image/core/ZcPalette.h"

class ZcProgress;
struct ZcRgba32Pixel;

// Buffers that may hold picture data: cleared before their memory goes back.
using IffBytes = std::vector<uint8_t, ZcSecureAllocator<uint8_t>>;

class ZcCodecIff : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("IFF\0");  // also its message id
  static constexpr uint32_t kIlbmCode = ZcFourCC("IFF ");
  static constexpr uint32_t kTrimCode = ZcFourCC("TRiM");
  static constexpr uint32_t kHameCode = ZcFourCC("HAME");
  static constexpr int32_t kScratchBytes = 8192;
  static constexpr int32_t kMaxPlanes = 24;

  ZcCodecIff() = default;

  ZcString ClassName() const override { return ZcString("ZcCodecIff"); }
  // A copy of this codec, member by member (buffer pointers as values).
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // "Amiga ILBM" as "iff", "ilbm" and "iff2" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // "FORM", "LIST" or "CAT " with the form type "ILBM" ('IFF ') or "TRIM"
  // ('TRiM'); nothing is written on refusal.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }
  bool NeedsFreshInstance() const override { return true; }

  // True with the image when the walk reached its end without running out
  // of data and the last body gave every row, each pixel from its data (an
  // index past the colour map is left out); false with the image read so
  // far from a cut file, a body that ends (or whose codes run out) before
  // its rows, a pixel left out, or no body; false with `result` emptied
  // when no image was made.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // IFF files are never written: false, nothing written.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecIff(); }

  // The reader: the image of the stream, or null.
  ZcPtr<ZcImage> ReadIlbm(ZcStream& stream, const ZcString& path, ZcPtr<ZcStreamingInfo>& info,
                          ZcProgressMgr* progressMgr);

  // Reads size x count bytes into `destination` (room for `capacity`) in
  // pieces of at most 256 bytes. Answers size when every byte came, 0 when
  // the stream ended first (the missing bytes read as 0) or when the request
  // is negative or beyond the destination (nothing read).
  int32_t ReadData(void* destination, int64_t capacity, int32_t size, int32_t count, ZcStream& stream);

  // What a read leaves behind; all empty or 0 between reads.
  bool HoldsReadBuffers() const;
  int16_t PlaneCount() const { return m_PlaneCount; }
  int32_t CurrentRow() const { return m_Read.currentRow; }
  const ZcPalette& Palette() const { return m_Palette; }
  bool HamMode() const { return m_HamMode; }

  // The composite video decoding of one row (public for its table tests):
  // the seven 16.16 tables, and one row of `count` pixels from its odd and
  // even sample rows.
  bool BuildVideoTables();
  void DecodeVideoRow(const uint8_t* odd, const uint8_t* even, ZcRgba32Pixel* out, int32_t count, int32_t row) const;
  const int32_t* LumaTable() const { return m_LumaTable; }

  // Decodes a TRIM body of `channels` planes (1 grey, 3 red, green and
  // blue, 4 with alpha) into the image being read, whose size it takes. The
  // body gives the picture's rows only when no block is damaged and its
  // codes do not run past its length.
  void LoadTrimBody(const uint8_t* body, int32_t length, int16_t channels);

  // One TRIM code block of `count` codes from the start of `body` (for the
  // block format's tests): the codes, whether the header was damaged and
  // how many body bytes the block took.
  std::vector<uint8_t> ReadTrimCodeBlock(const uint8_t* body, int32_t length, int32_t count, bool& damaged,
                                         int32_t& used);

  // The TRIM loader's own report: begun only with a progress manager,
  // stepped once a band, ended (and forgotten) once.
  void BeginTrimProgress(const char* title, int32_t steps);
  bool StepTrimProgress();
  void EndTrimProgress();

 private:
  enum class IffStep : int32_t { kGoOn, kEndWalk, kFail };
  using IffHandler = IffStep (ZcCodecIff::*)(ZcStream&, int32_t size);
  // How the walk finds the chunk after one: behind the padded body, behind
  // the body with no pad byte (TRIM bodies), or 28 bytes on (the bitmap
  // header, whatever its size field says).
  enum class IffNext : int32_t { kPadded, kUnpadded, kHeader };
  struct IffChunkKind;
  static const IffChunkKind kChunkKinds[];

  // The walk (IffChunkWalk.cpp).
  bool ReadFormHeader(ZcStream& stream);
  void WalkChunks(ZcStream& stream);
  void EndRead();
  IffStep ReadBitmapHeader(ZcStream& stream);
  IffStep ReadColorMap(ZcStream& stream, int32_t size);
  IffStep ReadDisplayMode(ZcStream& stream, int32_t size);
  IffStep ReadAnnotation(ZcStream& stream, int32_t size);
  IffStep ReadAuthor(ZcStream& stream, int32_t size);
  IffStep ReadResolution(ZcStream& stream, int32_t size);
  IffStep ReadVideoSwitch(ZcStream& stream, int32_t size);
  IffStep SkipChunk(ZcStream& stream, int32_t size);
  void ReadText(ZcStream& stream, int32_t size, bool author);
  void StoreAspect(IffAspectRule rule);

  // Plane rows and progress (ZcCodecIff.cpp).
  bool AllocatePlanes(int64_t rowBytes);
  void FreePlanes();
  int64_t RowStart(int32_t row) const { return int64_t{row} * m_Width; }
  bool StepProgress(int32_t row);
  void EndProgress();

  // The body (IffBodyRows.cpp).
  IffStep ReadBody(ZcStream& stream, int32_t size);
  IffStep RefuseBody(const std::string& form);
  // One plane row of the body into `row`: the bytes of the body it took.
  int32_t ReadPlainPlaneRow(int32_t width, uint8_t* row);
  int32_t ReadPackedPlaneRow(int32_t width, uint8_t* row);

  // Row converters (IffRowConverters.cpp).
  void PrepareBodyColours();
  void ConvertPaletteRow(uint32_t& typeCode);
  void ConvertHamRow();
  void ConvertDeepRow(int32_t row);
  void LoadHameTable(const uint8_t* indices);
  void DecodeHameRow(const uint8_t* indices, ZcRgba32Pixel* out);
  void EndRowStep(int32_t interval);

  // TRIM bodies (IffTrimBody.cpp, IffTrimPlanes.cpp).
  IffStep ReadTrimBody(ZcStream& stream, int32_t size);
  void DecodeTrimPlane(uint8_t* plane, int32_t width, int32_t height, bool progress);
  void ReadTrimCodes(uint8_t* codes, int32_t count);
  uint8_t ReadTrimBits(int32_t width);
  void ResetTrimBits();
  uint8_t LoadTrimByte();

  // Composite video (IffVideo.cpp).
  bool BeginVideoBody();
  void ConvertVideoRow();
  void EndVideoBody();
  void GatherVideoSamples(uint8_t* odd, uint8_t* even, int32_t width) const;

  ZcProgressMgr* m_ProgressMgr = nullptr;
  ZcPalette m_Palette;
  ZcProgress* m_Progress = nullptr;
  ZcProgress* m_TrimProgress = nullptr;
  bool m_HamMode = false;
  ZcRgba32Pixel* m_Pixels = nullptr;
  int16_t m_PlaneCount = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  IffBytes m_Scratch;
  std::array<uint8_t, 256> m_HameRed{};
  std::array<uint8_t, 256> m_HameGreen{};
  std::array<uint8_t, 256> m_HameBlue{};
  std::array<IffBytes, kMaxPlanes> m_Planes;
  std::vector<int32_t> m_VideoTables;
  const int32_t* m_LumaTable = nullptr;
  const int32_t* m_RedFromI = nullptr;
  const int32_t* m_GreenFromI = nullptr;
  const int32_t* m_BlueFromI = nullptr;
  const int32_t* m_RedFromQ = nullptr;
  const int32_t* m_GreenFromQ = nullptr;
  const int32_t* m_BlueFromQ = nullptr;
  IffBytes m_OddSamples;
  IffBytes m_EvenSamples;
  IffBytes m_ZeroPlane;
  IffBytes m_IndexRow;  // the colour indices of the row being converted
  IffBytes m_MaskRow;   // a mask plane's row, passed over
  // The "BODY" chunk being decoded, as ReadBody holds it.
  const uint8_t* m_Body = nullptr;
  int64_t m_BodySize = 0;
  int64_t m_BodyAt = 0;
  IffReadState m_Read;
  // The bit reader of the TRIM body being decoded; set up for each body.
  struct TrimBitReader {
    const uint8_t* body = nullptr;
    int32_t length = 0;
    int32_t position = 0;   // the next body byte to load
    uint8_t heldBits = 0;   // the unread low bits of the byte loaded last
    int16_t heldCount = 0;
    bool damaged = false;   // a block header no body of this kind holds
  };
  TrimBitReader m_TrimBits;
};

// Decodes a big-endian field of an IFF chunk.
int32_t ReadBigEndian32(const uint8_t* bytes);
uint16_t ReadBigEndian16(const uint8_t* bytes);

void ZcCodecIffUnitStartup();
