#include "ui/skin/ZcUiTiles.h"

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

ZcStreamable* ZcUiTiles::Factory() { return new ZcUiTiles(); }

bool ZcUiTiles::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcUiTiles"), &ZcUiTiles::Factory);
  return false;
}
