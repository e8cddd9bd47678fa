#include "app/ZcPrefs.h"

#include "foundation/ZcDebug.h"
#include "foundation/ZcStreamable.h"

// --- ZcSerialGlobalList -----------------------------------------------------

ZcSerialGlobalList::ZcSerialGlobalList(const ZcString& name, ZcInlineSerialization* owner)
    : ZcSerialObjects<ZcPrefVector, ZcPreferenceObj>(name, owner) {
  // Files written before the text preference got its name hold "ZcFilePath".
  SetReadsFilePathAsStringPref(true);
}

void ZcSerialGlobalList::AssignShared(const ZcSerialGlobalList& other) {
  ZcSerialField::Assign(other);
  SetOmitDefaultElements(other.OmitsDefaultElements());
  List() = other.List();
}

// --- ZcPrefs ----------------------------------------------------------------

namespace {

// A class the registry lacks is reported through the message log, and the
// log reads its own settings through the store: a preference asked for while
// another is being created is not created, so the report cannot recurse.
bool g_CreatingPref = false;

ZcStreamable* CreatePrefObject(const ZcString& className) {
  if (g_CreatingPref) return nullptr;
  g_CreatingPref = true;
  ZcStreamable* created = CreateObjectByClassName(className);  // a miss is reported there
  g_CreatingPref = false;
  return created;
}

}  // namespace

ZcPrefs::ZcPrefs() { m_Items.SetOmitDefaultElements(true); }

bool ZcPrefs::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(StaticClassName(), &ZcPrefs::Create);
  return false;
}

ZcPreferenceObj* ZcPrefs::FindPref(const ZcString& key) const {
  for (const ZcPtr<ZcPreferenceObj>& slot : m_Items.List()) {
    ZcPreferenceObj* pref = slot.Get();  // clears the slot of a disposed object
    if (pref && pref->GetKey().Equals(key)) return pref;
  }
  return nullptr;
}

ZcPreferenceObj* ZcPrefs::AddPref(const ZcString& key, const ZcString& className, ZcID eventCode) {
  ZcAssert(!key.IsEmpty(), "Preference key is empty");
  ZcAssert(GetClassRegistry().Size() > 1, "Class registry not set up");
  ZcPreferenceObj* pref = FindPref(key);
  if (!pref) {
    ZcStreamable* created = CreatePrefObject(className);
    if (!created) return nullptr;
    pref = dynamic_cast<ZcPreferenceObj*>(created);
    if (!pref) {
      // Only preferences may stand in the list.
      ZcAssert(false, "Class is not a preference");
      created->Release();
      return nullptr;
    }
    pref->SetKey(key);
    m_Items.List().push_back(ZcPtr<ZcPreferenceObj>::Adopt(pref));
    m_Changed = true;
  }
  if (eventCode != kNilID) pref->SetEventCode(eventCode, true);
  return pref;
}

bool ZcPrefs::IsChanged() {
  if (m_Changed) return true;
  for (const ZcPtr<ZcPreferenceObj>& slot : m_Items.List()) {
    ZcPreferenceObj* pref = slot.Get();
    if (pref && pref->IsChanged()) m_Changed = true;
  }
  return m_Changed;
}

void ZcPrefs::ClearChanged() {
  m_Changed = false;
  for (const ZcPtr<ZcPreferenceObj>& slot : m_Items.List()) {
    if (ZcPreferenceObj* pref = slot.Get()) pref->SetChanged(false);
  }
}

ZcPrefs* ZcPrefs::Duplicate() const {
  auto* copy = new ZcPrefs();
  copy->m_Items.AssignShared(m_Items);
  copy->m_Changed = m_Changed;
  copy->m_FilePath = m_FilePath;
  copy->m_Snapshot = m_Snapshot;
  copy->m_Shared = m_Shared;
  copy->m_Seen = m_Seen;
  copy->m_FileRead = m_FileRead;
  return copy;
}
