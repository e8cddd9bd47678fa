#pragma once
// ZcUiMember: one cell of a skin tile set (the centre, an edge, a corner,
// the icon or the background), naming the skin element it shows by id and,
// once resolved, carrying what drawing needs of that element: its picture
// (shared with the element), its two placement letters and its fill colour.
//
// Although reference-counted by its base, a part is a value: tile sets hold
// parts by value and copy them whenever a tile set, window or control is
// copied; every constructor starts the count at 1 and no part is shared
// through ZcPtr. Copies share the picture, never its pixels.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgba32Pixel.h"

class ZcUiMember : public ZcReferenceCounted {
 public:
  // A part naming `elementID` (0: none), everything else at its default.
  explicit ZcUiMember(ZcID elementID = 0);
  ZcUiMember(const ZcUiMember& other);
  ZcUiMember& operator=(const ZcUiMember& other) { return Assign(other); }
  ~ZcUiMember() override = default;

  // Copies the six fields; the count stays. Assigning a part to itself is
  // safe (the picture gains its reference before the old one goes).
  ZcUiMember& Assign(const ZcUiMember& other);
  // A new element: the picture goes and the part is unresolved again; the
  // letters and the colour stay until the next resolution replaces them.
  void SetElementID(ZcID elementID);

  // Looks the element up in the application's skin map once: takes its
  // picture, letters and colour, or reports the missing element; a missing
  // picture is reported too. Both reports come once per part. While no map
  // with elements is installed nothing happens, so a later call tries again.
  void Resolve();
  // Resolve, then the fill colour.
  ZcRgba32Pixel GetColor();
  // Resolve, then the picture (null for none).
  ZcPtr<ZcImage> GetImage();

  ZcID ElementID = 0;
  ZcPtr<ZcImage> ElementImage;
  // Unlike an element's "Tiling" default (L, P): a resolved part always
  // carries its element's letters.
  char HTiling = 'T';
  char VTiling = 'T';
  // An alpha of 0 means no fill.
  ZcRgba32Pixel FillColor = DefaultFillColor();
  // Set once the element has been looked up, found or not.
  bool Resolved = false;

 private:
  static ZcRgba32Pixel DefaultFillColor();
};
