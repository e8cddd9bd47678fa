/*
 * Registers a template's classes, cuts single fields out of its string resource and answers for
 * the one document it may own.
 */
#include "platform/mfc/CDocTemplate.h"

#include "platform/mfc/AfxResources.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
  AfxRegisterRuntimeClass(docClass);
  AfxRegisterRuntimeClass(frameClass);
  AfxRegisterRuntimeClass(viewClass);
}

BOOL CDocTemplate::GetDocString(std::string& text, DocStringIndex index) const {
  text.clear();
  std::string all;
  if (!AfxLoadString(m_nIDResource, all)) return FALSE;
  size_t start = 0;
  // Each pass skips one line feed: in "App\nDoc\nNew", index 1 starts at 4 and the field ends at
  // 7, giving "Doc". Running out of line feeds means the field is absent.
  for (int field = 0; field < index; ++field) {
    start = all.find('\n', start);
    if (start == std::string::npos) return FALSE;
    ++start;
  }
  const size_t end = all.find('\n', start);
  text = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // A field that is present but empty counts as absent too.
  return text.empty() ? FALSE : TRUE;
}

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

// With no document there is nothing to ask, so closing may go ahead.
BOOL CSingleDocTemplate::SaveAllModified() { return m_pOnlyDoc ? m_pOnlyDoc->SaveModified() : TRUE; }

void CSingleDocTemplate::CloseAllDocuments(BOOL) {
  delete m_pOnlyDoc;
  // Cleared so that the destructor does not delete the document a second time.
  m_pOnlyDoc = nullptr;
}
