/*
 * Makes the map that was read last the application's skin map and answers id lookups by walking
 * its lists from the front. Read and the destructor are a pair: one puts the map into the
 * application, the other takes it out.
 */
#include "ui/skin/ZcUIMap.h"

#include "app/ZcApp.h"

namespace {

// Lists are walked through ZcPtr::Get, so an entry found disposed is cleared
// (and reported) and never matches.
template <typename E>
E* FindFirst(const std::vector<ZcPtr<E>>& list, ZcID id) {
  for (const ZcPtr<E>& entry : list) {
    E* object = entry.Get();
    // With ids 5, 7, 7 a search for 7 stops at the second entry.
    if (object && object->ID.Value() == id) return object;
  }
  return nullptr;
}

template <typename V, typename E>
void CopyList(ZcSerialObjects<V, E>& target, const ZcSerialObjects<V, E>& source) {
  target.ZcSerialField::Assign(source);
  target.List() = source.List();
  target.SetOmitDefaultElements(source.OmitsDefaultElements());
}

}  // namespace

ZcUIMap::~ZcUIMap() {
  ZcApp* app = ZcApp::Installed();
  // A map that has since been replaced must not remove its successor, so the addresses are
  // compared first.
  if (app && app->skinMap.RawUnchecked() == this) app->SetUIMap(nullptr);
}

void ZcUIMap::Read(ZcStream& stream) {
  ZcInlineSerialization::Read(stream);
  ZcApp::Get()->SetUIMap(this);
}

ZcUIMap* ZcUIMap::Duplicate() const {
  auto* copy = new ZcUIMap();
  CopyList(copy->Elements, Elements);
  CopyList(copy->Composites, Composites);
  return copy;
}

ZcUiElement* ZcUIMap::FindElement(ZcID id) const { return FindFirst(Elements.List(), id); }

ZcUiComposite* ZcUIMap::FindComposite(ZcID id) const { return FindFirst(Composites.List(), id); }

// The cast gives null for an empty slot and for an object of another class alike.
ZcUIMap* ZcUIMap::Installed() { return dynamic_cast<ZcUIMap*>(ZcApp::Get()->skinMap.Get()); }

ZcStreamable* ZcUIMap::Factory() { return new ZcUIMap(); }

bool ZcUIMap::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcUIMap"), &ZcUIMap::Factory);
  return false;
}
