/*
 * Walks a list of actions with a count, m_Undone, of how many at its end are undone: Undo moves
 * that boundary back, Redo moves it forward, and neither removes an entry itself. Both reach the
 * list through History, and a step outside it returns false and leaves the count alone.
 */
#include "app/ZcActionHistory.h"

#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"

ZcPtr<ZcActionHistory> ZcActionHistory::Duplicate() const {
  ZcPtr<ZcActionHistory> copy = ZcMake<ZcActionHistory>();
  copy->Assign(*this);
  copy->m_History.Assign(m_History);
  copy->m_Undone.Assign(m_Undone);
  return copy;
}

ZcUndoList& ZcActionHistory::History() {
  m_History.List();  // a list found disposed is replaced by a new empty one
  return *m_History.Get();
}

ZcUndoAction* ZcActionHistory::EntryAt(int32_t index) {
  const ZcUndoList& list = History();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].Get();
}

bool ZcActionHistory::Undo(ZcUndoContext context) {
  const auto count = static_cast<int64_t>(History().size());
  // With 5 entries and 2 undone, Undo takes index 2 and Redo index 3; with all 5 undone the index
  // is -1 and Undo refuses.
  const int64_t index = count - m_Undone.Value() - 1;
  if (index < 0 || index >= count) return false;
  // Held for the call: the action may change the list it stands in.
  const ZcPtr<ZcUndoAction> action(EntryAt(static_cast<int32_t>(index)));
  // Stepped before the action runs, so the count stays moved even when the action returns false.
  m_Undone.SetValue(m_Undone.Value() + 1);
  return action && action->Undo(context);
}

bool ZcActionHistory::Redo(ZcUndoContext context) {
  const auto count = static_cast<int64_t>(History().size());
  // With nothing undone the index equals count, so Redo refuses.
  const int64_t index = count - m_Undone.Value();
  if (index < 0 || index >= count) return false;
  const ZcPtr<ZcUndoAction> action(EntryAt(static_cast<int32_t>(index)));
  m_Undone.SetValue(m_Undone.Value() - 1);
  return action && action->Redo(context);
}

bool ZcActionHistory::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcActionHistory>("ZcActionHistory");
  return false;
}

void ZcUndoUnitStartup() {
  AddClassRegistrationHook(&ZcUndoAction::RegisterClass);
  AddClassRegistrationHook(&ZcActionHistory::RegisterClass);
}
