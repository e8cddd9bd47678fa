#pragma once
// ZcCodecPict: Macintosh PICT pictures ("pict", "pct", "pic"), identified by
// their header and drawn by the movie services' graphics importer into an
// offscreen image. Opened only, and only while the movie services are
// available (QuickTimeAvailable): without their media layer a picture is
// identified only to say so, otherwise without them nothing is, and the
// unit's hook ends them at the quit query.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcCodecPict : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("PICT");  // also its message id
  // The number of bytes identification looks through.
  static constexpr uint32_t kIdentifyBytes = 560;
  // Frames reach at most this far (exclusive) on either axis.
  static constexpr int16_t kFrameLimit = 22000;
  // The drawing surface is this much larger than the picture on each axis.
  static constexpr int32_t kSurfaceMargin = 120;

  ZcString ClassName() const override { return ZcString("ZcCodecPict"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecPict(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Mac PICT" as "pict", "pct" ('PCT ') and "pic" ('PIC ') for opening;
  // nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // Asks the gate first (a closed gate costs no peek, unless the media
  // layer is not installed: a picture is then claimed so that the read can
  // say so); then the header words after the 512-byte preamble: a picture
  // size over 12 and a frame with top < bottom < 22000 and left < right <
  // 22000, at the origin when the preamble's last word is not 0; without
  // the media layer also the version opcode after them (version 1 or 2).
  // The stream's name plays no part.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }
  bool NeedsFreshInstance() const override { return true; }

  // Has the importer draw the file at the file stream's path (without the
  // media layer, for any stream, the alert "PICT pictures need a media
  // layer that is not installed on this system" and false): true with a
  // 32-bit image of the picture's natural size in `result`; false with
  // `result` and the info untouched for a stream that is no file stream or
  // has no path (or one over 255 bytes), a file the importer refuses, and
  // bounds that are empty or too large. Everything the read took from the services is given back on
  // every path.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // PICT files are never written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info, ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecPict(); }
};

// The unit's start-up: the gate's shutdown hook, then the class and the
// codec.
void ZcCodecPictUnitStartup();
