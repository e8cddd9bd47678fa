#pragma once
// Serial fields that hold a whole serialisable object, and the reader of one
// entry of a block of object records that they and the object lists share.
//
//  - ZcSerialPtr<T> holds a counted pointer to an object of class T (or
//    derived), created by class name when the field is read. Text form: the
//    field name on a line, then a braced block holding the object's record
//    (its class name, with its number in the parser's object table in
//    object-index mode) and, the first time the object is written, its body.
//    Copying the field shares the object.
//  - ZcSerialObject<T> is itself an object of class T, embedded in the field
//    and so in the owner. Text form: the field name, then the object's body;
//    reading fills the embedded object in place through T's own Read.

#include <cstdint>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcParser.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcSerialField.h"
#include "foundation/ZcStream.h"

// Reads one entry of a block of object records: a class name, or a class name
// with an object number in parentheses, and the object's body. Answers the
// object with one reference for the caller, or null:
//  - a number whose object the parser's table holds gives that object (one
//    more reference) and reads no body;
//  - a class the registry knows is created, recorded under its number (when
//    one was given, before its body is read) and reads its body;
//  - an empty entry (the block's '}', a separator) gives nothing; a class the
//    registry does not know is reported by the registry and its body skipped;
//    so is a braced block where a class name should stand.
// Numbers outside 0 to 999999 count as no number. With substituteFilePath the
// class name "ZcFilePath" is created as "ZcStringPref". `recordedIndex`, when
// given, receives the number a new object was recorded under (-1 for none).
ZcStreamable* ReadObjectEntry(ZcStream& stream, bool substituteFilePath = false, int32_t* recordedIndex = nullptr);

// Gives up an entry's object that its reader does not keep: a new object
// recorded under `recordedIndex` leaves the parser's object table first, so
// no later back-reference reaches it.
void DiscardObjectEntry(ZcStream& stream, ZcStreamable* object, int32_t recordedIndex);

// Writes `object`'s record and body the way the object fields do: in
// object-index mode its class name with its number, and the body only when
// the parser had not seen the object; otherwise the class name and the body.
void WriteObjectRecord(ZcStream& stream, ZcStreamable& object);

template <typename T>
class ZcSerialPtr : public ZcSerialField, public ZcPtr<T> {
 public:
  explicit ZcSerialPtr(const ZcString& name, ZcInlineSerialization* owner = nullptr) : ZcSerialField(name, owner) {}
  // A copy belongs to no owner and shares the object.
  ZcSerialPtr(const ZcSerialPtr& other) : ZcSerialField(other), ZcPtr<T>(other) {}
  // The name and the always-write flag; the object is shared, never copied.
  ZcSerialPtr& operator=(const ZcSerialPtr& other) {
    ZcSerialField::Assign(other);
    ZcPtr<T>::operator=(other);
    return *this;
  }
  // Holds `object` (one more reference); the old object is released.
  ZcSerialPtr& operator=(const ZcPtr<T>& object) {
    ZcPtr<T>::operator=(object);
    return *this;
  }
  ~ZcSerialPtr() override = default;

  void Write(ZcStream& stream) override;
  void ReadBlock(ZcStream& stream) override;
  // No object held and always-write clear; the object's own values play no
  // part.
  bool IsDefault() const override { return !this->Get() && !AlwaysWrite(); }

  virtual ZcString ClassName() const { return ZcString("ZcSerialPtr"); }
  // Called once at the end of every ReadBlock.
  virtual void EndReadBlock() {}
};

template <>
inline ZcString ZcSerialPtr<ZcInlineSerialization>::ClassName() const {
  return ZcString("ZcSerialPtr<ZcInlineSerialization>");
}

template <typename T>
void ZcSerialPtr<T>::Write(ZcStream& stream) {
  T* object = this->Get();
  if (!object) return;
  stream.NewLine();
  stream.WriteString(GetName(), nullptr, true);
  stream.NewLine();
  stream.OpenBlock(nullptr, '{');
  stream.Indent(1);
  stream.NewLine();
  WriteObjectRecord(stream, *object);
  stream.Indent(-1);
  stream.NewLine();
  stream.CloseBlock('}');
}

template <typename T>
void ZcSerialPtr<T>::ReadBlock(ZcStream& stream) {
  stream.ReadOpenBlock(nullptr);
  while (!stream.ReadCloseBlock()) {
    if (stream.AtEnd() || stream.HasError()) break;
    int32_t recorded = -1;
    ZcStreamable* object = ReadObjectEntry(stream, false, &recorded);
    if (!object) continue;
    // The class test comes after the body was read, so the stream stays in
    // step; the last object of class T in the block wins.
    if (T* typed = dynamic_cast<T*>(object)) {
      this->Reset(typed);
    } else {
      DiscardObjectEntry(stream, object, recorded);
    }
  }
  EndReadBlock();
}

// The embedded object's own Write, Read and IsAllDefault are the field's, so
// whoever reaches the object through its own interface gets the field.
template <typename T>
class ZcSerialObject : public ZcSerialField, public T {
 public:
  explicit ZcSerialObject(const ZcString& name, ZcInlineSerialization* owner = nullptr)
      : ZcSerialField(name, owner) {}
  ZcSerialObject(const ZcSerialObject&) = delete;
  ZcSerialObject& operator=(const ZcSerialObject&) = delete;
  ~ZcSerialObject() override = default;

  // The field name, then the embedded object's body.
  void Write(ZcStream& stream) override {
    if (IsDefault()) return;
    stream.NewLine();
    stream.WriteString(GetName(), nullptr, true);
    ZcInlineSerialization::Write(stream);
  }
  void Read(ZcParser& parser, const ZcString& token) override { ZcSerialField::Read(parser, token); }
  void Read(ZcStream& stream) override { ReadBlock(stream); }
  // Fills the embedded object in place through T's own Read.
  void ReadBlock(ZcStream& stream) override { T::Read(stream); }
  // An embedded object is always written.
  bool IsDefault() const override { return false; }
  bool IsAllDefault() const override { return IsDefault(); }

  T& Object() { return *this; }
  const T& Object() const { return *this; }
  const T& Default() const { return m_Default; }

 private:
  T m_Default;
};
