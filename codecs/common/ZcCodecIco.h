#pragma once
// ZcCodecIco: the codec of Windows icon files (".ico"), offered for opening
// and saving. Reading picks one image of the icon directory (IcoDirectory.h)
// and gives it as a 32-bit image with alpha, the AND mask making its masked
// pixels transparent; an entry stored as a PNG file is read by the PNG
// reader. It also recognises OS/2 bitmap arrays whose first member is a
// colour icon.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcImage;
struct BmpMasks;
struct ZcPalette;

class ZcCodecIco : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("ICO ");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("WICO");

  ZcString ClassName() const override { return ZcString("ZcCodecIco"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecIco(); }
  uint32_t GetType() const override { return kTypeCode; }
  // ("Windows Icon", "ico") for both directions.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // An icon directory (reserved 0, type 1, at least one entry, a square first
  // entry), or "BA" with "CI" at byte 14. Reports the type code 'ICO '.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the new image in `result`. False with `result` untouched when
  // the file has no readable entry, the chosen entry is of a form the reader
  // does not decode (the alert names it: "Icon with 2 bits a pixel is not
  // supported") or no image can be made; false with the partial image when
  // the entry is cut, its run-length codes end before its pixels, a pixel's
  // index lies past its colour table (the pixel left out) or a PNG entry is
  // damaged. A file beginning "BA" goes to
  // ReadBitmapArray with the stream after those two bytes.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // The five-image icon file of IcoWriter.h: true for a whole file; false,
  // with nothing written, for an object that is not an image or has no
  // pixels.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;
  // The OS/2 bitmap-array form, the stream after "BA": an 8-bit indexed image
  // of 4-bit indices whose palette holds the file's colours (the first 256).
  // True with the image in `result`; false with the partial image when the
  // file is cut in its pixels or a pixel's index lies past the colours (it
  // is left out, index 0); false with `result` untouched when the size is
  // empty or refused.
  virtual bool ReadBitmapArray(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
                               ZcProgressMgr* progress);

  // The XOR bitmap of an icon image in `xorBuffer` (stored rows bottom-up,
  // or run-length codes at 4 and 8 bits with a non-zero compression)
  // decoded into `target`, an Rgba32 image of width x height. Indexed
  // pixels take `colours`' entries, of which the file gives `colourCount`:
  // a pixel whose index lies past them is left out. At 16 and 32 bits,
  // `masks` other than none or the depth's own place the colours. No store
  // leaves the target. True when the bitmap gave every pixel: run-length
  // codes came to their end and no pixel was left out.
  static bool DecodeXorBitmap(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                              const BmpMasks& masks, const uint8_t* xorBuffer, size_t bufferSize,
                              const ZcPalette& colours, int64_t colourCount, ZcImage& target);

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecIco(); }
};

void ZcCodecIcoUnitStartup();
