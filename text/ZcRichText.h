#pragma once
// ZcRichText: a text of characters each of which may carry its own font,
// measured and drawn into images with the platform's text output.
//
// Use: fill it with SetText (and the style setters), measure it with
// Measure(1, 1) when the caller places it by its size, draw it with Draw.
// Text is set white on black into the rich text's scratch image, whose
// coverage then lays the font's colour into the target; a single run at
// scale 1 without smoothing goes the plain way (one text output), everything
// else run by run through a ZcTransform, smoothed at four times the size.
//
// A window keeps one for its whole life; the image model's text drawing makes
// one per call.

#include <cstdint>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcSerialStructList.h"
#include "image/core/ZcImage.h"
#include "platform/win32/WinTypes.h"
#include "text/ZcCharFontPair.h"
#include "text/ZcLogFont.h"

class ZcPolyPolygon;
class ZcTransform;

// The characters of a rich text. Their codes may be a decrypted text, so the
// list's block is overwritten whenever it is given back.
using ZcTextList = std::vector<ZcCharFontPair, ZcSecureAllocator<ZcCharFontPair>>;
using ZcSerialTextList = ZcSerialStructList<ZcTextList, ZcCharFontPair>;

template <>
inline ZcString ZcSerialTextList::ClassName() const {
  return ZcString("ZcSerialStructList<ZcTextList,ZcCharFontPair>");
}

// A single run's coverage kept for laying the same text again without
// setting it: the part of its cell that took ink (null when none did), where
// that part lies in the cell, the cell's margin around the text, and the
// run's colour.
struct ZcTextCoverage {
  ZcPtr<ZcImage> mask;
  ZcPoint inkCorner;
  int32_t margin = 0;
  ZcRgbaFloats colour{0, 0, 0, 1};
};

class ZcRichText : public ZcInlineSerialization {
 public:
  ZcRichText() = default;
  ZcRichText(const ZcRichText&) = delete;
  ZcRichText& operator=(const ZcRichText&) = delete;
  // Offers the scratch image to the cache of scratch images (which clears
  // it); the characters' codes are overwritten with the list's block.
  ~ZcRichText() override;

  ZcString ClassName() const override { return ZcString("ZcRichText"); }

  // A new rich text held only by the result: the characters copied (sharing
  // their fonts, so a style set on one shows on both), the scratch image
  // shared, the rest of the working state copied.
  ZcPtr<ZcRichText> Duplicate() const;

  // The characters of `text`, one per byte, in one font of the face, the
  // height (stored as -|height|) and the colour. The first character's font
  // stays (only the characters change) when its colour lies within 1e-5 of
  // `colour` in every channel, its face equals `face` exactly and `height`
  // equals its |Hgt|.
  void SetText(const ZcString& text, const ZcString& face, int32_t height, const ZcRgbaFloats& colour);
  // The weight (700 or 0), italic or underline flag of the first character's
  // font; an empty text first gets one character in a default font.
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);

  // At most one character, or no later character with a font of its own or
  // a line break.
  bool IsSingleRun() const;

  // The extent (width, height) of the text as laid out in its fonts. A single
  // run is measured at its font's own size; any other text character by
  // character with its fonts at 4 x scale, placing each character (Pos, in
  // those units / posDivisor) and answering the totals x 0.25. Line feeds
  // break lines; nothing wraps. (10, 10) when there is nothing to measure on.
  ZcDPoint2d Measure(double scale, double posDivisor);

  // Draws the characters first..last (the whole text: 0, INT32_MAX) with the
  // top-left of their cell at `origin`, nothing outside `clip` (null: no
  // clip). With `supersample` the text is set at four times its size and each
  // target pixel takes the mean coverage of its 4 x 4 block. Nothing is
  // drawn when the scale has no positive, finite size or when the platform
  // refuses the scratch image (it says so itself). Always false.
  bool Draw(ZcImage& target, const ZcDPoint2d& origin, const ZcDPoint2d& scale, bool supersample,
            const ZcRect* clip, double angle, ZcPolyPolygon* polygon, double opacity, int32_t first,
            int32_t last);
  // Whether a plain drawing onto `target` sets the text there itself (a
  // 24-bit image with a context, at full opacity, unclipped) rather than
  // laying a coverage.
  static bool SetsDirectly(ZcImage& target, double opacity, const ZcRect* clip);
  // The coverage a plain drawing lays (a single run at scale 1, unsmoothed),
  // into `kept`; false, with nothing kept, for any other text or when no
  // scratch image can be had.
  bool KeepPlainCoverage(ZcTextCoverage& kept);
  // Lays a kept coverage, fully opaque and unclipped, with the text's cell at
  // `origin`: what Draw lays for the text it was taken from onto any target
  // it does not set directly.
  static void DrawCoverage(ZcImage& target, const ZcTextCoverage& kept, const ZcDPoint2d& origin);

  // Draw's run-by-run path: the text through `transform` (its centre is the
  // top-left of the first line), each run axis-aligned where the transform
  // neither turns nor stretches it. The transform's centre, anchor and
  // scale are put back after every run.
  bool DrawTransformed(ZcImage& target, ZcTransform& transform, bool supersample, const ZcRect* clip,
                       ZcPolyPolygon* polygon, double opacity, int32_t first, int32_t last);

  // Makes the font of the description at its height x factor (truncated),
  // "Arial" for an empty face, selects it into the context and deletes the
  // font `created` held before (after the selection). Answers what the
  // selection displaced; `created` holds the new font.
  static HGDIOBJ SelectScaledFont(HDC dc, const ZcLogFont& font, double factor, HFONT& created);

  // A scratch image of at least (width + 24) x (height + 24) with a context;
  // a request beyond 999999 keeps the size held on its axis, and the image
  // never shrinks. True when a new one (cleared) was made. When the platform
  // refuses the image the rich text holds none and its context is null.
  bool EnsureScratchImage(int32_t width, int32_t height);
  // The scratch image, or null before the first drawing that needs one.
  const ZcImage* ScratchImage() const { return m_ScratchImage.Get(); }

  const ZcTextList& Characters() const { return Text; }

  // The characters, the only state that is stored: a line "Text", then a
  // braced block of "ZcCharFontPair" records.
  ZcSerialTextList Text{ZcString("Text"), this};

 private:
  bool DrawPlain(ZcImage& target, const ZcDPoint2d& origin, double opacity, const ZcRect* clip);
  // Sets a single run's text white on black into the scratch image at
  // (margin, margin), blackening the cell first; `source` receives the cell.
  // False when no scratch image can be had.
  bool SetPlainCoverage(const LOGFONTA& record, const char* bytes, int32_t count, ZcRect& source, int32_t& margin);
  // The characters' bytes; answers the last font a character carries (null
  // when none does).
  const ZcLogFont* GatherTextAndFont(ZcString& text) const;
  // SelectScaledFont for a font's platform record.
  static HGDIOBJ SelectScaledRecord(HDC dc, LOGFONTA record, double factor, HFONT& created);
  ZcDPoint2d MeasureByCharacter(HDC dc, double scale, double posDivisor);
  // The first character's font, made first for an empty text.
  ZcLogFont& FirstFont();

  int32_t m_ScratchWidth = 0;
  int32_t m_ScratchHeight = 0;
  HDC m_ScratchDc = nullptr;
  HGDIOBJ m_FontToRestore = nullptr;
  ZcPtr<ZcImage> m_ScratchImage;
  // The colour of the run the transformed drawing composes.
  ZcRgbaFloats m_TextColor{1, 1, 1, 1};
};

// The class-registration hook of "ZcRichText" (registers at start-up, never
// vetoes a quit) and the creator it registers.
bool RegisterZcRichText(bool starting);
ZcStreamable* CreateZcRichText();

// The image model's text drawing: one string in one font of the face, the
// height (truncated) and the colour, placed at `position` and turned by
// `angle`, always smoothed through the placement transform.
void DrawTextInImage(ZcImage& image, const ZcString& text, const ZcDPoint2d& position, const ZcString& fontFace,
                     const ZcRgba32Pixel& color, float height, double angle);

// The text unit's start-up step: the class registrations of the character,
// the font and the rich text go to the class-registration hooks, and the
// image model's text drawing is installed.
void ZcRichTextUnitStartup();
