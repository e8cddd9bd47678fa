/*
 * Registers the raw-file preference by class name and hands out its record list, which lives
 * inside the preference object, so edits through the returned reference change the stored records.
 */
#include "codecs/more/ZcRawPref.h"

#include "app/ZcPrefs.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcStreamable.h"

ZcSerialRawSpecList& ZcSerialRawSpecList::Assign(const ZcSerialRawSpecList& other) {
  ZcSerialField::Assign(other);
  if (this != &other) List() = other.List();
  SetOmitDefaultElements(other.OmitsDefaultElements());
  return *this;
}

ZcRawPref* ZcRawPref::Duplicate() const {
  auto* copy = new ZcRawPref();
  copy->CopyFrom(*this);
  // The new list holds the same record objects, so an edit to a record shows in both preferences.
  copy->RawSpecs.Assign(RawSpecs);
  return copy;
}

bool ZcRawPref::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcRawPref"), &ZcRawPref::Create);
  return false;
}

ZcSerialRawSpecList& GetRawSpecList() {
  ZcPreferenceObj* found = GetPrefList()->AddPref(ZcString(ZcRawPref::kKey), ZcString("ZcRawPref"), kNilID);
  auto* pref = dynamic_cast<ZcRawPref*>(found);
  ZcCheck(pref != nullptr);
  if (pref) return pref->RawSpecs;
  static ZcRawPref unkept;
  unkept.RawSpecs.clear();
  return unkept.RawSpecs;
}
