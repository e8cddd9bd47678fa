#pragma once
// Object-list fields: a named, ordered list of serialisable objects of one
// element class E (or classes derived from it).
//
//  - ZcSerialObjects<V, E> is itself the list (V: a vector of ZcPtr<E>, or a
//    class derived from one). Reading appends after what the list holds.
//  - ZcSerialObjectsPtr<L, E> holds a counted list object L (a
//    ZcReferenceCounted that is a vector of ZcPtr<E>), never null. Reading
//    empties the list first; its entry always takes lines of its own.
//
// Text form: the field name, then on the next line a braced block with one
// element a line, one level deeper: the element's class name (with its
// number in the parser's object table in object-index mode) and its body,
// the body only the first time the element is written through that parser.
// An empty list is never written. Reading creates each element by class name
// (or takes it from the object table by its number) and keeps it when it is
// an E; anything else is released after its body was read.

#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcSerialField.h"
#include "foundation/ZcSerialPtr.h"
#include "foundation/ZcStream.h"

// Writes a list field: nothing for an empty list; with omitDefaults the
// elements whose fields are all at their default are left out. Elements
// found disposed are left out as well.
void WriteObjectList(ZcStream& stream, const ZcString& name, const std::vector<ZcInlineSerialization*>& elements,
                     bool omitDefaults);

// Reads a braced block of object records, appending each object that is an E.
template <typename E>
void ReadObjectList(ZcStream& stream, std::vector<ZcPtr<E>>& list, bool substituteFilePath) {
  stream.ReadOpenBlock(nullptr);
  while (!stream.ReadCloseBlock()) {
    // An unclosed block ends with the input.
    if (stream.AtEnd() || stream.HasError()) break;
    int32_t recorded = -1;
    ZcStreamable* object = ReadObjectEntry(stream, substituteFilePath, &recorded);
    if (!object) continue;
    if (E* element = dynamic_cast<E*>(object)) {
      list.push_back(ZcPtr<E>::Adopt(element));
    } else {
      DiscardObjectEntry(stream, object, recorded);
    }
  }
}

template <typename E>
std::vector<ZcInlineSerialization*> ListElements(const std::vector<ZcPtr<E>>& list) {
  std::vector<ZcInlineSerialization*> elements;
  elements.reserve(list.size());
  for (const ZcPtr<E>& entry : list) elements.push_back(entry.Get());
  return elements;
}

template <typename V, typename E>
class ZcSerialObjects : public ZcSerialField, public V {
 public:
  explicit ZcSerialObjects(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner) {}
  ZcSerialObjects(const ZcSerialObjects&) = delete;
  ZcSerialObjects& operator=(const ZcSerialObjects&) = delete;
  ~ZcSerialObjects() override = default;

  void Write(ZcStream& stream) override {
    WriteObjectList(stream, GetName(), ListElements(List()), m_OmitDefaultElements);
  }
  void ReadBlock(ZcStream& stream) override { ReadObjectList(stream, List(), m_ReadsFilePathAsStringPref); }
  bool IsDefault() const override { return List().empty() && !AlwaysWrite(); }

  std::vector<ZcPtr<E>>& List() { return *this; }
  const std::vector<ZcPtr<E>>& List() const { return *this; }

  bool OmitsDefaultElements() const { return m_OmitDefaultElements; }
  void SetOmitDefaultElements(bool on) { m_OmitDefaultElements = on; }

 protected:
  // The skin lists read an old "ZcFilePath" entry as a "ZcStringPref".
  void SetReadsFilePathAsStringPref(bool on) { m_ReadsFilePathAsStringPref = on; }

 private:
  bool m_OmitDefaultElements = false;
  bool m_ReadsFilePathAsStringPref = false;
};

template <typename L, typename E>
class ZcSerialObjectsPtr : public ZcSerialField, public ZcPtr<L> {
 public:
  explicit ZcSerialObjectsPtr(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner), ZcPtr<L>(ZcPtr<L>::Adopt(new L())) {}
  ZcSerialObjectsPtr(const ZcSerialObjectsPtr&) = delete;
  ZcSerialObjectsPtr& operator=(const ZcSerialObjectsPtr&) = delete;
  ~ZcSerialObjectsPtr() override = default;

  void Write(ZcStream& stream) override {
    WriteObjectList(stream, GetName(), ListElements(List()), m_OmitDefaultElements);
  }
  void ReadBlock(ZcStream& stream) override {
    std::vector<ZcPtr<E>>& list = List();
    while (!list.empty()) list.pop_back();  // released from the last to the first
    ReadObjectList(stream, list, false);
    EndReadBlock();
  }
  bool IsDefault() const override { return List().empty() && !AlwaysWrite(); }
  bool IsInline() const override { return false; }
  // Called once at the end of every ReadBlock.
  virtual void EndReadBlock() {}

  // The held list (a new empty one replaces a holder found disposed).
  std::vector<ZcPtr<E>>& List() {
    if (!this->Get()) ZcPtr<L>::Reset(new L());
    return *this->Get();
  }
  const std::vector<ZcPtr<E>>& List() const { return const_cast<ZcSerialObjectsPtr*>(this)->List(); }

  bool OmitsDefaultElements() const { return m_OmitDefaultElements; }
  void SetOmitDefaultElements(bool on) { m_OmitDefaultElements = on; }

  // The copy of a field: the name and both flags, then the list itself, which
  // both fields hold from then on (the list held before is released), then
  // the skip-defaults flag.
  ZcSerialObjectsPtr& Assign(const ZcSerialObjectsPtr& other) {
    ZcSerialField::Assign(other);
    ZcPtr<L>::operator=(static_cast<const ZcPtr<L>&>(other));
    m_OmitDefaultElements = other.m_OmitDefaultElements;
    return *this;
  }

 private:
  bool m_OmitDefaultElements = false;
};
