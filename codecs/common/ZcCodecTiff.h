#pragma once
// ZcCodecTiff: the codec of TIFF files (".tif", and ".tiff" for opening),
// offered for opening and saving. Reading takes the first image of a file;
// the prototype in the codec list reads itself, since a read keeps all its
// state in the call.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

struct NefFrame;
struct TiffDirectory;
struct ZcRgb48Pixel;
template <typename P>
class ZcTypedImage;

class ZcCodecTiff : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("TIFF");  // also its message id
  static constexpr uint32_t kFileCode = ZcFourCC("TIFF");
  static constexpr uint32_t kLongNameFileCode = ZcFourCC("tiff");

  // Whether the writer puts an image with alpha onto opaque white first.
  bool whiteMatte = true;

  ZcString ClassName() const override { return ZcString("ZcCodecTiff"); }
  // A new codec with this one's white matte flag.
  ZcCodec* CreateInstance() const override;
  uint32_t GetType() const override { return kTypeCode; }
  // ("Tagged Image Format", "tif") always; ("Tagged Image Format", "tiff")
  // only for opening.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // True for "II" or "MM" at 0, or, when the first byte is 0, at 128 (a
  // file behind a 128-byte prefix). Nothing else is looked at.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // Reads the first image of the file into `result` and answers true after
  // a whole read. A file without a byte-order mark, with an unknown
  // compression (shown as an alert), with offsets outside the stream, with
  // no strip or with no size the image can take leaves `result` alone and
  // answers false; so do a BigTIFF file, a Group 3 or Group 4 fax or JPEG
  // file (Compression 3, 4 or 6) and a file whose pixels no stage fills
  // (floating-point, signed or 32-bit samples, samples of different sizes,
  // other depths, a colour space other than grey, RGB, palette and inks, an
  // LZW predictor other than horizontal differencing of 8 or 16 bits),
  // each with an alert that names the compression or the form. A file cut
  // inside its strips or strip tables, or whose compressed strips decode to
  // fewer bytes than their rows hold, answers false with the rows it held.
  // For a TIFF/EP camera file whose raw directory describes an uncompressed
  // 12-bit frame, the developed frame takes the first image's place
  // (ReadNefRaw); the still results keep the first image's size.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Writes an image as a TIFF file from the stream's start (TiffWriter.h);
  // true for a whole file. Objects that are no images are not written.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  // Hooks of list 2: the class name with CreateDefault, and the prototype in
  // the codec list. Both do nothing at quit and never veto.
  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecTiff(); }

  // The raw stage of a TIFF/EP camera file (TiffNefRaw.h), run once the
  // first directory's image is in `result`: when the raw directory describes
  // a frame the reader takes, its developed image replaces that image in
  // `result`. Otherwise nothing changes. `rawDirectory` is whether
  // TiffReadNefRawSubIfd read the raw directory into `directory`. False when
  // the file names a raw directory or frame that runs past its end (a cut
  // file).
  static bool ReadNefRaw(ZcStream& stream, const TiffDirectory& directory, bool rawDirectory,
                         ZcPtr<ZcStreamable>& result);
  // The bytes the raw stage will hold beside the first image when it takes
  // the frame of the raw directory read into `directory` (its 48-bit image
  // and one packed row), else 0. The stream may be moved.
  static int64_t NefFrameHeldBytes(ZcStream& stream, const TiffDirectory& directory);
  // Whether the raw directory's frame is taken; if so the stream stands at
  // its first byte and `frame` holds the cleared image and the row buffer.
  static bool LocateNefFrame(ZcStream& stream, const TiffDirectory& directory, NefFrame& frame);
  // Reads the frame's rows into its image as a Bayer mosaic.
  static void UnpackNef12(ZcStream& stream, NefFrame& frame);
  // Completes every pixel of a mosaic in place.
  static void DemosaicBayerCubic(ZcTypedImage<ZcRgb48Pixel>& image);
  // Makes `raw` the result, then passes its channels through the gain curves.
  static void ApplyNefGainCurves(const ZcPtr<ZcTypedImage<ZcRgb48Pixel>>& raw, ZcPtr<ZcStreamable>& result);
};

// The image a directory asks for, by its bits per pixel, samples per pixel
// and palette, at the directory's size, with the directory's resolution;
// tiled when `tiled` (never for 16-bit grey). Null, after an alert, when the
// size is refused, when the image and what the read holds beside it (the
// band of compressed strips, and then `heldAfter` bytes: a camera file's raw
// frame) do not fit the cap together, or when the image gets no pixel
// memory.
ZcImage* TiffCreateTargetImage(const TiffDirectory& directory, bool tiled, int64_t heldAfter);

void ZcCodecTiffUnitStartup();
