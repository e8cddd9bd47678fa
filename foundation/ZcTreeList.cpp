#include "foundation/ZcTreeList.h"

#include <new>

ZcTreeList::~ZcTreeList() {
  std::vector<ZcTreeList>& children = Leaves.List();
  while (!children.empty()) children.pop_back();
  m_Attachment = ZcPtr<ZcReferenceCounted>();
}

ZcTreeList& ZcTreeList::Assign(const ZcTreeList& other) {
  if (&other == this) return *this;
  Open.Assign(other.Open);
  Name.Assign(other.Name);
  Selected.Assign(other.Selected);
  m_Attachment = other.m_Attachment;
  Leaves.Assign(other.Leaves);
  return *this;
}

ZcPtr<ZcTreeList> ZcTreeList::Duplicate() const {
  ZcPtr<ZcTreeList> copy = ZcMake<ZcTreeList>();
  copy->Assign(*this);
  return copy;
}

bool RegisterZcTreeList(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcTreeList"), &CreateZcTreeList);
  return false;
}

ZcStreamable* CreateZcTreeList() { return new (std::nothrow) ZcTreeList(); }
