#pragma once
// ZcCodecWave: the codec of RIFF WAVE sound files (".wav"), offered for
// opening and saving wherever images are. Reading keeps the sound in the
// codec object and hands over a picture of it; writing writes the kept
// sound back, whatever image it is handed.
//
// The prototype in the codec list reads itself (NeedsFreshInstance stays
// false), so the sound of the last read through the codec choice stays in it
// for the writer.

#include <cstdint>

#include "codecs/more/ZcWaveData.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecWave : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("WAVE");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("WAV ");

  ZcString ClassName() const override { return ZcString("ZcCodecWave"); }
  // A new codec holding a copy of this one's sound.
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // ("WAVE file", "wav") in both directions.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // "WAVE" at byte 8 behind "RIFF" at byte 0, or behind "RF64", "BW64" or
  // "RIFX", the layouts the reader refuses by name; exactly. Reports the
  // file code 'WAV '.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Replaces the kept sound by the stream's and stores the picture of it in
  // `result`. True when the chunks reached the RIFF size whole without a
  // cancel; false, the picture and the sound stored, after a cancel (the
  // reading goes on) or when the file ends inside a chunk. False with
  // nothing stored (the kept sound as it was) when no picture can be made,
  // for a layout the reader refuses (after its alert), or while a read or
  // write runs on this object.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes the kept sound with its hum removed (WaveWriter.h); `object`
  // should be an image but is not used. False when nothing was kept, after
  // a cancel (the file is then whole), on a stream error, or while a read or
  // write runs on this object.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info, ZcProgressMgr* progress) override;

  const ZcWaveData& Sound() const { return m_Sound; }

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecWave(); }

 private:
  ZcWaveData m_Sound;
  // Set while a read or write runs: a progress step pumps messages, and a
  // second use from one of them would change the sound under the first.
  bool m_Busy = false;
};

void ZcCodecWaveUnitStartup();
