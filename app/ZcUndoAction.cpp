/*
 * Supplies the do-nothing base action, the release order of an action list and the copying of a
 * list field.
 */
#include "app/ZcUndoAction.h"

#include "foundation/ZcStreamable.h"

ZcPtr<ZcUndoAction> ZcUndoAction::Duplicate() const { return ZcMake<ZcUndoAction>(); }

bool ZcUndoAction::Undo(ZcUndoContext /*context*/) { return false; }

bool ZcUndoAction::Redo(ZcUndoContext /*context*/) { return false; }

bool ZcUndoAction::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcUndoAction>("ZcUndoAction");
  return false;
}

ZcUndoList::~ZcUndoList() {
  while (!empty()) pop_back();
}

ZcSerialUndoList& ZcSerialUndoList::Assign(const ZcSerialUndoList& other) {
  ZcSerialField::Assign(other);
  // Copies the pointer, not the actions.
  ZcPtr<ZcUndoList>::operator=(static_cast<const ZcPtr<ZcUndoList>&>(other));
  SetOmitDefaultElements(other.OmitsDefaultElements());
  return *this;
}
