#pragma once
// ZcStreamable: the base of every object that can be written to a ZcStream,
// read back and created by class name; and the class registry that maps
// class names to creator functions.
//
// Registration: a module with serialisable classes appends a
// class-registration hook to hook list 2; called with true it adds one pair
// {class name, creator} per class to the registry. ZcRegisterClass<T>() is
// the creator-and-add step for one class.

#include "foundation/ZcPairRegistry.h"
#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcString.h"

class ZcStream;

class ZcStreamable : public ZcReferenceCounted, public ZcSubstituteRTTI {
 public:
  ZcStreamable() = default;
  // Copies are new objects: neither the count nor the instance name is copied.
  ZcStreamable(const ZcStreamable&) : ZcReferenceCounted(), ZcSubstituteRTTI() {}
  ZcStreamable& operator=(const ZcStreamable& other) { return CopyBase(other); }
  ~ZcStreamable() override = default;

  // A new object of the same class in its default state, made through the
  // class registry; null when the class is not registered.
  virtual ZcStreamable* Clone() const;
  // Write and read the object's own fields; the defaults do nothing.
  virtual void Write(ZcStream& stream);
  virtual void Read(ZcStream& stream);

  // The ZcStreamable part of an assignment: copies nothing.
  ZcStreamable& CopyBase(const ZcStreamable& /*source*/) { return *this; }

  const ZcString& InstanceName() const { return m_InstanceName; }
  void SetInstanceName(const ZcString& name) { m_InstanceName = name; }

  // The class name "ZcStreamable".
  static const ZcString& BaseClassName();

 private:
  ZcString m_InstanceName;
};

// Creates a new object of one class in its default state, with its creation
// reference (count 1), which the caller takes over.
using ZcClassCreator = ZcStreamable* (*)();
using ZcClassRegistry = ZcPairRegistry<ZcClassCreator>;

ZcClassRegistry& GetClassRegistry();

// A new object of the named class (count 1), or null with the miss reported.
ZcStreamable* CreateObjectByClassName(const ZcString& className);

template <typename T>
ZcStreamable* ZcCreateInstance() {
  return new T();
}

// Adds {T's class name, creator of T} to the class registry.
template <typename T>
void ZcRegisterClass(const char* className) {
  GetClassRegistry().Add(ZcString(className), &ZcCreateInstance<T>);
}
