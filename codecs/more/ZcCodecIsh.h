#pragma once
// ZcCodecIsh: the codec of Ishape files (".ish"), a text of coordinate pairs
// that is read as polygons and drawn, fitted to the canvas, as opaque blue
// shapes with a soft white outline on a transparent white 32-bit image.
// Opened only.
//
// The text: a magic line beginning "ISHAPE"; a header line (the first later
// line with text before any '*', ignored); then one pair "x y" per line,
// y pointing up. A line with at most one character before its comment ends
// the current polygon, unless it has a comment ('*' starts one anywhere on a
// line). A line ends at LF; a CR is an ordinary character.

#include <cstdint>

#include "foundation/ZcCodec.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

class ZcPolyPolygon;

class ZcCodecIsh : public ZcCodec {
 public:
  static constexpr uint32_t kTypeCode = ZcFourCC("ISH ");  // also its file, format and message code

  ZcString ClassName() const override { return ZcString("ZcCodecIsh"); }
  ZcCodec* CreateInstance() const override { return new ZcCodecIsh(); }
  uint32_t GetType() const override { return kTypeCode; }
  // "Ishape" as "ish" for opening; nothing for saving.
  CodecFileTypes GetFileTypes(bool forSave) const override;
  // A stream that begins with "ISHAPE", reported as 'ISH '.
  bool Identify(ZcStream& stream, ZcString& className, uint32_t& fileCode) override;
  bool AcceptsClass(const ZcString& className, bool* canOpen, bool* canSave) const override;
  ZcString TypeDescription() const override { return DescriptionFromMessageTable(kTypeCode); }

  // True with the drawing in `result`, on a canvas of the info's frame size
  // (800 x 600 without an info); false with `result` untouched when the
  // canvas cannot be made.
  bool Read(ZcStream& stream, ZcPtr<ZcStreamable>& result, ZcPtr<ZcStreamingInfo>& info,
            ZcProgressMgr* progress) override;
  // Ishape files are never written: false, nothing touched.
  bool Write(ZcStream& stream, ZcStreamable* object, ZcPtr<ZcStreamingInfo>& info,
             ZcProgressMgr* progress) override;

  static bool RegisterCreator(bool starting);
  static bool Register(bool starting);
  static ZcStreamable* CreateDefault() { return new ZcCodecIsh(); }
};

// The polygons of an Ishape text read from the stream's position (at its
// magic line) to its end, in file order.
void ReadIshapePolygons(ZcStream& stream, ZcPolyPolygon& shapes);
// Moves the polygons onto a canvas of width x height: their bounds (always
// taking in the origin) fitted and centred in it, 10 pixels in from every
// side, y turned to point up.
void FitIshapePolygons(ZcPolyPolygon& shapes, int32_t width, int32_t height);

void ZcCodecIshUnitStartup();
