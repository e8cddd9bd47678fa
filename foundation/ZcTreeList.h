#pragma once
// ZcTreeList: one node of a tree of named items: a name, two flags the
// system keeps without reading them, an attachment its user may hang on it
// and its child nodes, held by value. A whole tree is one nested block of an
// object file; the attachment never reaches a stream.

#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcSerialMember.h"
#include "foundation/ZcSerialStructList.h"

class ZcTreeList;

using ZcSerialTreeLeaves = ZcSerialStructList<std::vector<ZcTreeList>, ZcTreeList>;

template <>
inline ZcString ZcSerialTreeLeaves::ClassName() const {
  return ZcString("ZcSerialStructList<vector<ZcTreeList>,ZcTreeList>");
}

class ZcTreeList : public ZcInlineSerialization {
 public:
  ZcTreeList() = default;
  // A node with fields of its own, so that it writes and reads like any
  // other: the values, the attachment shared and a copy of every child.
  ZcTreeList(const ZcTreeList& other) : ZcInlineSerialization() { Assign(other); }
  ZcTreeList& operator=(const ZcTreeList& other) { return Assign(other); }
  // The children go first, the last first, then the attachment.
  ~ZcTreeList() override;

  ZcString ClassName() const override { return ZcString("ZcTreeList"); }

  // The values, the attachment (shared) and copies of the children.
  ZcTreeList& Assign(const ZcTreeList& other);
  // A new node equal to this one, held only by the result: its children are
  // copies, its attachment is shared.
  ZcPtr<ZcTreeList> Duplicate() const;

  const ZcPtr<ZcReferenceCounted>& Attachment() const { return m_Attachment; }
  void SetAttachment(const ZcPtr<ZcReferenceCounted>& attachment) { m_Attachment = attachment; }

  ZcSerialMember<bool> Open{false, ZcString("Open"), this};
  ZcSerialString Name{"Name", this};
  ZcSerialMember<bool> Selected{false, ZcString("Selected"), this};
  ZcSerialTreeLeaves Leaves{ZcString("Leaves"), this};

 private:
  ZcPtr<ZcReferenceCounted> m_Attachment;
};

// The class-registration hook of "ZcTreeList" (registers at start-up, never
// vetoes a quit) and the creator it registers.
bool RegisterZcTreeList(bool starting);
ZcStreamable* CreateZcTreeList();
