#pragma once
// ZcCodecFlc: the codec of Autodesk Animator animations (".flc" and
// ".fli"). Reading decodes the frames up to the one the info asks for (or,
// for a frame receiver, plays every frame at the file's pace) and hands out
// an indexed image with the file's palette, or a grey image when the palette
// is the plain grey ramp. The codec offers no type for saving.
//
// The prototype in the codec list keeps the main header of the file it read
// last (NeedsFreshInstance stays false), and CreateInstance copies it. Each
// read decodes through a header and a decoding state of its own and stores
// the header only when it ends.

#include <cstdint>

#include "codecs/more/flic/FlicHeader.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecFlc : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("FLC ");  // also its message id
  static constexpr uint32_t kFlcFileCode = ZcFourCC("FLC ");
  static constexpr uint32_t kFliFileCode = ZcFourCC("FLI ");
  // A frame delay unit.
  static constexpr double kSecondsPerJiffy = 1.0 / 70.0;

  ZcString ClassName() const override { return ZcString("ZcCodecFlc"); }
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // ("Autodesk Animator", "flc") then ("Autodesk Animator", "fli") for
  // opening; none for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // The magic 0xAF12 or 0xAF11 at byte 4; reports 'FLC ' for both.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the image in `result` when every frame up to the one asked
  // for was decoded and nobody cancelled; false with the image stored after
  // a frame failed (the frames before it and what it decoded) or a cancel;
  // false with `result` untouched for a negative frame number, a header
  // that is not a FLIC header, a main header cut short of its 128 bytes,
  // frames declared where the data ends before the first of them, a size
  // of 0, a frame buffer and picture too large to hold together (the
  // picture of the class the image factory makes for the depth), or a first
  // frame whose byte-run or raw chunk holds fewer bytes than painting its
  // rows takes, or whose word-delta chunk does not decode (refused before
  // either is made). A whole header of no frames gives the flat picture of
  // index 0.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info, ZcProgressMgr* progress) override;

  const FlicHeader& Header() const { return m_Header; }

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecFlc(); }

 private:
  FlicHeader m_Header;
};

void ZcCodecFlcUnitStartup();
