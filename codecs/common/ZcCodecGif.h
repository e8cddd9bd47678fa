#pragma once
// ZcCodecGif: the codec of GIF files (".gif"), offered for opening only. The
// GIF data may follow a header of another program: its signature is looked
// for at three places (GifFindSignature), and the reader starts there.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcString.h"

class ZcCodecGif : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = 0x47494600;  // "GIF" and a zero byte; also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("GIF ");

  ZcString ClassName() const override { return ZcString("ZcCodecGif"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecGif(); }
  uint32_t GetType() const override { return kTypeCode; }
  // ("GIF", "gif") for opening; no row for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True when GifFindSignature finds the signature.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Reads the last frame of the file as the animation loader composes it on
  // the logical screen: a palette image while every pixel of the screen
  // shows a colour some image drew, else a 32-bit image whose alpha shows
  // which pixels the images drew (a pixel no image drew, or whose image was
  // disposed of to the background, is transparent, whatever the last image
  // names). With an info whose frameTarget is
  // set, every frame goes there, no earlier than its delay plus 0.08 s
  // after the one before. Answers true for a whole read; a partial one
  // leaves what it read in `result` and answers false. A version other
  // than 87a and 89a is refused ("GIF version 88a is not supported").
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes the image as a single-image GIF87a file through a palette of at
  // most 256 colours chosen from it ("Rgba" images over white first). False
  // for an object that is no image, sides above 65535 (nothing written) and
  // every failure of the encoder or the stream; true for a whole file.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecGif(); }
};

// The first of the offsets 0, 128 and 2780 at which the stream holds "GIF";
// `offset` is set only when one is found. Looks only through the stream's
// peek buffer, so the position stays.
bool GifFindSignature(ZcStream& stream, int32_t& offset);

// The logical screen size of the GIF header at `offset`, read from the stream
// in its byte order (the reader sets little-endian).
void GifReadScreenSize(ZcStream& stream, ZcPoint& size, int32_t offset);

void ZcCodecGifUnitStartup();
