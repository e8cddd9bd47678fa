#pragma once
// Captions and pictures sent to the printer as blocks, by the photo layout
// and the image jobs alike. A caption's text is drawn into the module's
// caption image (kept from caption to caption while large enough) with a
// white margin of 16 and copied 1:1; a picture is drawn into a white block
// made for it and stretched onto its place. Places are page positions; the
// device context's origin lies at `offset` on the page. A copy that fails,
// or a block that cannot be made, is reported through the job and marks it
// failed. The blocks may hold decrypted pixels: they are cleared when let go.

#include <cstdint>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcString.h"

class ZcImage;
class ZcPrint;
class ZcPrintJob;
class ZcRichText;

// A caption's letter height: a twelfth of an inch at `dpi` times `scale` (1
// on paper, the preview's scale in the preview), at least 1.
int32_t CaptionHeight(double dpi, double scale);
// A caption `width` wide centred across `box` starts here (left of the box
// when wider than it).
int32_t CaptionLeft(const ZcRect& box, float width);
// The face captions are set in (message "DFnt").
ZcString CaptionFace();
// `label` set in the caption face at `height`, black; answers its extent as
// the single-precision values the caption is placed by.
ZcDPoint2d SetCaptionText(ZcRichText& text, const ZcString& label, int32_t height);
// The caption of the picture placed at `box`, on paper at the module's dpi.
void PrintCaptionBlock(ZcPrint& module, ZcPrintJob& job, const ZcString& label, const ZcRect& box,
                       const ZcPoint& offset);

// The block a picture of `picture` pixels is drawn into: its own size when
// the printer's stretch does the scaling (sampling 0 and 1); else the placed
// size, at no more than 300 dpi's worth when the horizontal `dpi` is above 450.
ZcPoint PrintBlockSize(const ZcPoint& picture, const ZcRect& placed, uint8_t sampling, double dpi);
// `picture` over white, turned a quarter turn anticlockwise when `turned`,
// grey when asked, stretched onto `placed`.
void PrintPictureBlock(ZcPrint& module, ZcPrintJob& job, ZcImage& picture, const ZcRect& placed,
                       const ZcPoint& offset, bool turned, uint8_t sampling, bool grey);
