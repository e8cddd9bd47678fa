#pragma once
// The root of the class library: CObject with its run-time class, and
// dynamic creation by class name.
//
// A class declares its run-time class with DECLARE_DYNAMIC (identity only)
// or DECLARE_DYNCREATE (identity and a creator), and defines it with the
// matching IMPLEMENT_ macro. The run-time class records are constant data,
// so no static initialiser runs. CRuntimeClass::FromName finds the library's
// own classes, the classes of every registered document template, and any
// class registered with AfxRegisterRuntimeClass (from a module's start-up).

#include <string>
#include <vector>

class CObject;
class CArchive;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();  // null: not creatable by name
  const CRuntimeClass* m_pBaseClass;

  // A new object of this class, or null when the class is not creatable.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;

  // The registered class of this name (exact, as the library compares), or null.
  static const CRuntimeClass* FromName(const char* className);
  // A new object of the registered class of this name, or null.
  static CObject* CreateObject(const char* className);
};

// Makes a class findable by name; registering twice changes nothing. A class
// of the same name registered before keeps its place. Returns false for a
// null class or a name taken by another class.
bool AfxRegisterRuntimeClass(const CRuntimeClass* runtimeClass);

// The classes registered at run time, in order of registration, and putting
// back such a list: a test that registers classes restores what it found, so
// that tests see the same list in any order.
std::vector<const CRuntimeClass*> AfxRegisteredRuntimeClasses();
void AfxRestoreRuntimeClasses(const std::vector<const CRuntimeClass*>& registered);

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                       \
 public:                                           \
  static const CRuntimeClass class##cls;           \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(cls, base, creator)                                                   \
  const CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), creator, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) IMPLEMENT_RUNTIMECLASS_(cls, base, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)              \
  CObject* cls::CreateObject() { return new cls; } \
  IMPLEMENT_RUNTIMECLASS_(cls, base, &cls::CreateObject)

class CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const CRuntimeClass* runtimeClass) const;
  // Writes or reads the object's state; CObject has none.
  virtual void Serialize(CArchive& archive);

 protected:
  CObject() = default;
};
