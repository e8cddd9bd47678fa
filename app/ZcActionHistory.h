#pragma once
// ZcActionHistory: a serialisable history of undoable actions, oldest
// first, with the count of the newest ones that are undone.
//
// With n actions and u undone, Undo reverses action n-u-1 and Redo performs
// action n-u again. A step that has nothing to step over answers false and
// changes nothing; otherwise the count moves first and the action's own
// answer is returned, so a failed action still counts as a step. A count
// outside 0..n (as read from a stream) lets the history step neither way.
//
// Text form: ZcActionHistory { History { ...actions... } Undone(u) }, the
// list only when not empty and the count only when not 0. The history does
// not record actions itself: a recorder appends to History().

#include "app/ZcUndoAction.h"
#include "foundation/ZcSerialInt32.h"

class ZcActionHistory : public ZcInlineSerialization {
 public:
  ZcActionHistory() = default;
  ZcActionHistory(const ZcActionHistory&) = delete;
  ZcActionHistory& operator=(const ZcActionHistory&) = delete;

  ZcString ClassName() const override { return ZcString("ZcActionHistory"); }

  // A new history sharing this one's list, with the same count.
  virtual ZcPtr<ZcActionHistory> Duplicate() const;
  virtual bool Undo(ZcUndoContext context);
  virtual bool Redo(ZcUndoContext context);

  // The actions, oldest first (shared with duplicates).
  ZcUndoList& History();
  const ZcUndoList& History() const { return const_cast<ZcActionHistory*>(this)->History(); }
  int32_t Undone() const { return m_Undone.Value(); }
  void SetUndone(int32_t count) { m_Undone.SetValue(count); }

  // Hook of list 2: registers "ZcActionHistory".
  static bool RegisterClass(bool starting);

 private:
  // The entry at `index`, or null when the list has none there.
  ZcUndoAction* EntryAt(int32_t index);

  ZcSerialUndoList m_History{"History", this};
  ZcSerialInt32 m_Undone{0, "Undone", this};
};

// The undo module's start-up step: appends the registration hooks of
// ZcUndoAction and then ZcActionHistory to hook list 2.
void ZcUndoUnitStartup();
