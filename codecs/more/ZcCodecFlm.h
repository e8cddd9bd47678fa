#pragma once
// ZcCodecFlm: the codec of filmstrips (".flm"), a 16-byte little-endian
// header ("MFLM", width, height, frame count) followed by frames of three
// byte planes (red, green, blue). Opened only, into one 24-bit colour image
// that holds the frame asked for; with a frame receiver in the info every
// frame is handed to it in turn, at most ten a second.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecFlm : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("FLM ");  // also its message id
  static constexpr uint32_t kFormatCode = ZcFourCC("MFLM");
  // The one rate of every filmstrip: the file stores none.
  static constexpr double kFrameRate = 30.0;
  // Frames handed to a receiver start at least this long apart.
  static constexpr double kShowInterval = 0.1;
  // Width, height and frame count each run from 1 to this.
  static constexpr uint32_t kFieldLimit = 20000;

  ZcString ClassName() const override { return ZcString("ZcCodecFlm"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecFlm(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Tarnel Filmstrip" as "flm" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // A stream that begins with "MFLM", reported as 'MFLM'.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Reads frames 0 up to the one asked for (no info: frame 0; an info: its
  // frameNumber; an info with a frame receiver: every frame, each handed to
  // the receiver) into one image. True with the image in `result` and the
  // results in the info; false with the image and results too when the user
  // cancelled a wait between two frames; false with the image alone, the
  // frame asked for as far as the file holds it (zero past its end), when
  // the file cuts it short; false with `result` untouched and no alert of
  // its own for a file cut inside its header or right after it; false with
  // `result` untouched and the alert "Problem reading image file." for a
  // bad header, or for a short frame with a frame receiver (which keeps the
  // last whole frame).
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Filmstrips are never written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecFlm(); }
};

void ZcCodecFlmUnitStartup();
