#pragma once
// ZcUiComposite: a named nine-part skin of the skin map, a tile set written
// under its own class name. Only its fields matter: "ID" names it, the other
// ids name skin elements and "IconPos" places the icon. Tile sets copy the
// ids out of it; it is never loaded or drawn itself, so its members and its
// loaded flag keep their initial values.

#include "ui/skin/ZcUiTiles.h"

class ZcUiComposite : public ZcUiTiles {
 public:
  ZcUiComposite() = default;
  ~ZcUiComposite() override = default;

  ZcString ClassName() const override { return ZcString("ZcUiComposite"); }
  // Always false: a written map keeps every composite, even an empty one.
  bool IsAllDefault() const override { return false; }
  // A new composite filled from this one by ZcUiTiles::Assign.
  ZcUiComposite* Duplicate() const override;

  static ZcStreamable* Factory();
  // Enters "ZcUiComposite" in the class registry when starting; never vetoes.
  static bool RegisterClass(bool starting);
};
