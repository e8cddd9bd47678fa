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
#include "foundation/ZcSerialArray.h"
#include "foundation/ZcSerialInt32.h"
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
};
