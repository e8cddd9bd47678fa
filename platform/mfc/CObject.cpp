#include "platform/mfc/CObject.h"

#include <cstring>
#include <vector>

#include "platform/mfc/AfxWin.h"

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

void CObject::Serialize(CArchive&) {}

namespace {

// The classes findable by name: the library's own first, then those
// registered at run time, in order of registration.
const CRuntimeClass* const kLibraryClasses[] = {
    RUNTIME_CLASS(CObject),      RUNTIME_CLASS(CCmdTarget),         RUNTIME_CLASS(CWnd),
    RUNTIME_CLASS(CFrameWnd),    RUNTIME_CLASS(CStatusBar),         RUNTIME_CLASS(CDialog),
    RUNTIME_CLASS(CMenu),        RUNTIME_CLASS(CWinApp),            RUNTIME_CLASS(CDocument),
    RUNTIME_CLASS(CDocTemplate), RUNTIME_CLASS(CSingleDocTemplate), RUNTIME_CLASS(CView),
    RUNTIME_CLASS(CListView),
};

std::vector<const CRuntimeClass*>& RegisteredClasses() {
  static std::vector<const CRuntimeClass*> classes;
  return classes;
}

}  // namespace

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  if (base == nullptr) return false;
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (className == nullptr) return nullptr;
  for (const CRuntimeClass* c : kLibraryClasses)
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  for (const CRuntimeClass* c : RegisteredClasses())
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  const CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

bool AfxRegisterRuntimeClass(const CRuntimeClass* runtimeClass) {
  if (runtimeClass == nullptr || runtimeClass->m_lpszClassName == nullptr) return false;
  const CRuntimeClass* known = CRuntimeClass::FromName(runtimeClass->m_lpszClassName);
  if (known) return known == runtimeClass;
  RegisteredClasses().push_back(runtimeClass);
  return true;
}

std::vector<const CRuntimeClass*> AfxRegisteredRuntimeClasses() { return RegisteredClasses(); }

void AfxRestoreRuntimeClasses(const std::vector<const CRuntimeClass*>& registered) {
  RegisteredClasses() = registered;
}
