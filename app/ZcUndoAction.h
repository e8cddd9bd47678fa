#pragma once
// The undo model: ZcUndoAction, the base of one undoable action; ZcUndoList,
// the shared, counted list of actions (oldest first); and ZcSerialUndoList,
// the field that writes and reads such a list as a braced block of action
// objects.
//
// The base action has no state and reverses nothing: its Undo and Redo
// answer false. An action is handed one machine word of context, which only
// the action interprets.

#include <cstdint>
#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcSerialObjects.h"

using ZcUndoContext = uintptr_t;

class ZcUndoAction : public ZcInlineSerialization {
 public:
  ZcUndoAction() = default;
  ZcUndoAction(const ZcUndoAction&) = delete;
  ZcUndoAction& operator=(const ZcUndoAction&) = delete;

  ZcString ClassName() const override { return ZcString("ZcUndoAction"); }

  // A new default action: the base has nothing to copy.
  virtual ZcPtr<ZcUndoAction> Duplicate() const;
  // Reverses the action; true on success.
  virtual bool Undo(ZcUndoContext context);
  // Performs the action again; true on success.
  virtual bool Redo(ZcUndoContext context);

  // Hook of list 2: registers "ZcUndoAction".
  static bool RegisterClass(bool starting);
};

// Several histories may share one list. The actions are released from the
// newest to the oldest when the last holder lets the list go.
class ZcUndoList : public std::vector<ZcPtr<ZcUndoAction>>, public ZcReferenceCounted {
 public:
  ZcUndoList() = default;
  ZcUndoList(const ZcUndoList&) = delete;
  ZcUndoList& operator=(const ZcUndoList&) = delete;
  ~ZcUndoList() override;
};

// Reading empties the list first; an object that is not an action never
// enters it. The list is written only when it is not empty, never on its
// owner's line.
class ZcSerialUndoList : public ZcSerialObjectsPtr<ZcUndoList, ZcUndoAction> {
 public:
  explicit ZcSerialUndoList(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialObjectsPtr<ZcUndoList, ZcUndoAction>(name, owner) {}
  virtual ZcString ClassName() const { return ZcString("ZcSerialUndoList"); }

  // Name and flags, then the other field's list object (shared from now on),
  // then the flag that leaves out elements at their default.
  ZcSerialUndoList& Assign(const ZcSerialUndoList& other);
};
