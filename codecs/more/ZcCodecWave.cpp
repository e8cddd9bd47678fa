/*
 * Turns a sound file into a picture and a kept sound, and writes the kept sound out again on
 * saving. Read passes m_Sound and a white image to the wave reader together, and Write uses
 * m_Sound alone, so a save depends on an earlier read by the same object or by the one it was
 * created from. Both hold m_Busy while they run, and a second call made meanwhile fails at once.
 */
#include "codecs/more/ZcCodecWave.h"

#include <cstring>
#include <new>

#include "codecs/common/ZcCodecReading.h"
#include "codecs/common/ZcImageCodecUnit.h"
#include "codecs/more/WavePreview.h"
#include "codecs/more/WaveReader.h"
#include "codecs/more/WaveWriter.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"

namespace {

// Reaches to the end of the form name: it starts at byte 8 and is 4 bytes long, so 8 + 4 = 12.
constexpr uint32_t kWaveIdentifyBytes = 12;
constexpr ZcRgbaFloats kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Marks the codec object busy for one read or write.
class BusyScope {
 public:
  // The flag must be false on entry. The destructor clears it without restoring an earlier value,
  // so a nested scope would free the codec while the outer call still runs.
  explicit BusyScope(bool& busy) : m_Busy(busy) { m_Busy = true; }
  ~BusyScope() { m_Busy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& m_Busy;
};

}  // namespace

ZcCodec* ZcCodecWave::CreateInstance() const {
  ZcCodecWave* copy = new ZcCodecWave();
  // Write takes its sound from m_Sound, so without this copy the new codec would have nothing to
  // save.
  copy->m_Sound.Assign(m_Sound);
  return copy;
}

CodecFileTypes ZcCodecWave::GetFileTypes(bool /*forSave*/) const {
  return {CodecFileType{ZcString("WAVE file"), ZcString("wav"), kTypeCode, kFileCode}};
}

bool ZcCodecWave::Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) {
  const uint8_t* head = stream.Peek(kWaveIdentifyBytes);
  // The layouts the reader refuses are claimed too, so that the refusal
  // names them.
  if (head == nullptr || !NamesWaveLayout(head) || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
  fileCode = kFileCode;
  className = ImageClassName();
  return true;
}

bool ZcCodecWave::AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const {
  return AcceptsImageClass(className, canOpen, canSave, true, true);
}

bool ZcCodecWave::Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                       ZcProgressMgr* progress) {
  ZcAssert(!result || AsImage(result.Get()) != nullptr,
           "getObject == nil || getObject.GetPtr()->GetClassID() == ZdImageClass");
  if (m_Busy) return false;
  BusyScope busy(m_Busy);
  ZcPtr<ZcImage> picture =
      ZcPtr<ZcImage>::Adopt(new (std::nothrow) ZcTypedImage<ZcRgb24Pixel>(kWavePictureWidth, kWavePictureHeight));
  ZcString invalid;
  // A failed allocation of the image object arrives as null because of nothrow; CheckValid then
  // judges the image that was made. Both tests come before the reader is given m_Sound.
  if (!picture || !picture->CheckValid(invalid)) return false;
  picture->FillRegion(kWhite);
  const WaveReadOutcome outcome = ReadWaveStream(stream, m_Sound, picture.Get(), progress);
  // A file cut before its samples holds none of the picture's pixels
  // (PixelDataInFile's rule): no picture.
  if (!outcome.whole && !outcome.dataHeld) return false;
  // From here on the results are stored even when the call returns false: a cut file with samples
  // gives whole false and dataHeld true, so info and result are set and the return value is false.
  SetStillFrameResults(info, kWavePictureWidth, kWavePictureHeight);
  result = picture;
  return outcome.whole && !outcome.cancelled;
}

bool ZcCodecWave::Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& /*info*/,
                        ZcProgressMgr* progress) {
  // The image is only checked: what is written is the kept sound.
  ZcAssert(AsImage(object) != nullptr, "image != nil");
  if (m_Busy) return false;
  BusyScope busy(m_Busy);
  return WriteWaveSound(stream, m_Sound, progress);
}

bool ZcCodecWave::RegisterCreator(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcCodecWave"), &ZcCodecWave::CreateDefault);
  return false;
}

bool ZcCodecWave::Register(bool starting) { return ZcCodecRegistrationHook<ZcCodecWave>(starting); }

void ZcCodecWaveUnitStartup() { StartImageCodecUnit<ZcCodecWave>(); }
