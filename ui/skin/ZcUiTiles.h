#pragma once
// ZcUiTiles: the skin of one rectangular area drawn in nine parts (a centre,
// four edges, four corners), with a background under them and an icon over
// them. It has two roles:
//  - as a description (every ZcUiComposite of the skin map) its thirteen
//    keywords name the parts by skin element id and place the icon;
//  - as a run-time tile set (the skin tiles of a window) it holds the parts
//    themselves: the member list, indexed as below, and the icon and
//    background members. Loading copies a composite's ids into the members
//    and its IconPos into the tile set's own field; the other fields of a
//    run-time tile set stay at their defaults.
// Copies share the members' pictures; no pixels are copied.

#include <cstdint>
#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialInt32.h"
#include "image/core/ZcImage.h"
#include "ui/skin/ZcUiMember.h"

class ZcUiTiles : public std::vector<ZcUiMember>, public ZcInlineSerialization {
 public:
  // Indices of the member list, in the order loading fills it from a
  // composite. A list of one member paints it over the whole area.
  enum Part : uint32_t {
    kCentre = 0,
    kTop = 1,
    kBottom = 2,
    kLeft = 3,
    kRight = 4,
    kTopLeft = 5,
    kTopRight = 6,
    kBottomLeft = 7,
    kBottomRight = 8,
  };

  ZcUiTiles() = default;
  ZcUiTiles(const ZcUiTiles&) = delete;
  ZcUiTiles& operator=(const ZcUiTiles&) = delete;
  ~ZcUiTiles() override = default;

  ZcString ClassName() const override { return ZcString("ZcUiTiles"); }
  // A new tile set with this one's content (see Assign).
  virtual ZcUiTiles* Duplicate() const;

  // Copies the content of `source`: the member list (unless it is this
  // one's), the loaded flag, the icon and background members, the values of
  // the id fields and the whole IconPos field (name, flags, value, default).
  // The serialisation base (field list, instance name, events) stays.
  ZcUiTiles& Assign(const ZcUiTiles& source);
  // Appends a copy of `member` at the end of the member list.
  void AddMember(const ZcUiMember& member) { push_back(member); }

  // Member `index` (0 or more), the list first grown with default members to
  // hold it. The reference lasts until the list grows again.
  ZcUiMember& MemberAt(int32_t index);
  // The same; drawing never asks past the list's end.
  ZcUiMember& MemberAtForDraw(int32_t index) { return MemberAt(index); }

  // Fills the parts from the composite that member 0's element id names,
  // `id` becoming that element id when member 0 has none. An id that names
  // no composite stays member 0's, drawn alone over the whole area.
  void Load(ZcID id);
  // Fills the parts from the composite `id`, or makes `id` member 0's
  // element id when no composite has it. Does nothing for 0 or without an
  // installed skin map.
  void LoadForWindow(ZcID id);

  // Paints the tile set into `target`: the background, then the one member
  // over the whole area or the nine-patch, then the icon at IconPos.
  //  - area: the rectangle painted; null: from (0, 0), `areaSize` big (null:
  //    the target's size). The background's picture and a lone member
  //    without an area cover the whole target all the same.
  //  - opacity: the pictures' in draw mode 1; the icon ignores it.
  //  - drawMode: 0 copy, 1 blend, 2 alpha only.
  //  - clip: cuts the background's and a lone member's fills and every
  //    picture; the edges' and corners' fills and the icon are not cut.
  // An area that misses the clip draws nothing, not even the icon.
  void Draw(ZcImage* target, const ZcRect* area, float opacity, uint8_t drawMode, const ZcRect* clip,
            const ZcPoint* areaSize);

  static ZcStreamable* Factory();
  // Enters "ZcUiTiles" in the class registry when starting; never vetoes.
  static bool RegisterClass(bool starting);

  std::vector<ZcUiMember>& Members() { return *this; }
  const std::vector<ZcUiMember>& Members() const { return *this; }

  bool loaded = false;
  ZcUiMember iconMember;
  ZcUiMember backgroundMember;

  // The fields, in the order they are written.
  ZcSerialID ID{kNilID, "ID", this};
  ZcSerialID Left{kNilID, "Left", this};
  ZcSerialID Ctr{kNilID, "Ctr", this};
  ZcSerialID Right{kNilID, "Right", this};
  ZcSerialID Top{kNilID, "Top", this};
  ZcSerialID Bottom{kNilID, "Bottom", this};
  ZcSerialID TL{kNilID, "TL", this};
  ZcSerialID TR{kNilID, "TR", this};
  ZcSerialID BL{kNilID, "BL", this};
  ZcSerialID BR{kNilID, "BR", this};
  ZcSerialID Icon{kNilID, "Icon", this};
  ZcSerialArray<ZcPoint> IconPos{"IconPos", ZcPoint(), this};
  ZcSerialID Back{kNilID, "Back", this};

 private:
  // The ids of the composite's parts, icon and background, and its IconPos.
  void TakeParts(const ZcUiTiles& composite);
  // The nine-patch of members 0 to 8 in `area`.
  void DrawNinePatch(ZcImage& target, const ZcRect& area, float opacity, uint8_t drawMode, const ZcRect* clip);
};
