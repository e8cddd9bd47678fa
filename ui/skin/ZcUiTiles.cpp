/*
 * Fills a tile set from an id, which names either a composite, whose part ids are copied out, or a
 * plain element, which becomes the centre. Loading only hands ids to the parts; each looks up its
 * picture and colour later, when it resolves.
 */
#include "ui/skin/ZcUiTiles.h"

#include "ui/skin/ZcUIMap.h"

ZcUiTiles* ZcUiTiles::Duplicate() const {
  auto* copy = new ZcUiTiles();
  copy->Assign(*this);
  return copy;
}

ZcUiTiles& ZcUiTiles::Assign(const ZcUiTiles& source) {
  if (&Members() != &source.Members()) Members() = source.Members();
  loaded = source.loaded;
  iconMember.Assign(source.iconMember);
  backgroundMember.Assign(source.backgroundMember);
  for (auto field : {&ZcUiTiles::ID, &ZcUiTiles::Left, &ZcUiTiles::Ctr, &ZcUiTiles::Right, &ZcUiTiles::Top,
                     &ZcUiTiles::Bottom, &ZcUiTiles::TL, &ZcUiTiles::TR, &ZcUiTiles::BL, &ZcUiTiles::BR,
                     &ZcUiTiles::Icon}) {
    (this->*field).Assign(source.*field);
  }
  IconPos.Assign(source.IconPos);
  Back.Assign(source.Back);
  return *this;
}

// Grows the set on demand: index 8 on an empty set appends nine default parts.
ZcUiMember& ZcUiTiles::MemberAt(int32_t index) {
  while (static_cast<int32_t>(size()) < index + 1) emplace_back();
  return (*this)[static_cast<size_t>(index)];
}

void ZcUiTiles::Load(ZcID id) {
  // A centre id already present wins: with centre 5 and an id of 9, composite 5 is looked up.
  if (id != 0 && MemberAt(kCentre).ElementID == 0) MemberAt(kCentre).SetElementID(id);
  const ZcID key = MemberAt(kCentre).ElementID;
  if (key != 0) {
    ZcUIMap* map = ZcUIMap::Installed();
    if (const ZcUiComposite* composite = map ? map->FindComposite(key) : nullptr) TakeParts(*composite);
  }
  loaded = true;
}

void ZcUiTiles::LoadForWindow(ZcID id) {
  ZcUIMap* map = id != 0 ? ZcUIMap::Installed() : nullptr;
  // The loaded flag keeps its value here, whereas Load sets it even without a map.
  if (map == nullptr) return;
  if (const ZcUiComposite* composite = map->FindComposite(id)) {
    TakeParts(*composite);
  } else {
    MemberAt(kCentre).SetElementID(id);
  }
  loaded = true;
}

void ZcUiTiles::TakeParts(const ZcUiTiles& composite) {
  // The position in this array is the part's index, so TL, the sixth, lands at index 5; reordering
  // would put elements in the wrong cells.
  const ZcID parts[] = {composite.Ctr.Value(), composite.Top.Value(), composite.Bottom.Value(),
                        composite.Left.Value(), composite.Right.Value(), composite.TL.Value(),
                        composite.TR.Value(),  composite.BL.Value(),    composite.BR.Value()};
  for (int32_t i = 0; i < 9; ++i) MemberAt(i).SetElementID(parts[i]);
  iconMember.SetElementID(composite.Icon.Value());
  IconPos.Assign(composite.IconPos);
  backgroundMember.SetElementID(composite.Back.Value());
}

ZcStreamable* ZcUiTiles::Factory() { return new ZcUiTiles(); }

bool ZcUiTiles::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcUiTiles"), &ZcUiTiles::Factory);
  return false;
}
