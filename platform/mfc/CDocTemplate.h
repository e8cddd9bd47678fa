#pragma once
// Document templates: which document, frame and view classes belong
// together, under one resource id whose string resource holds the document
// strings (window title, document name, ... separated by line feeds).
// Constructing a template makes its three classes creatable by name.

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CDocument.h"

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  enum DocStringIndex {
    windowTitle = 0,
    docName = 1,
    fileNewName = 2,
    filterName = 3,
    filterExt = 4,
    regFileTypeId = 5,
    regFileTypeName = 6,
  };

  UINT GetResourceId() const { return m_nIDResource; }
  const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
  const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
  const CRuntimeClass* GetViewClass() const { return m_pViewClass; }
  // One field of the template's string resource; false (empty) when absent.
  BOOL GetDocString(std::string& text, DocStringIndex index) const;

  // The documents this template has open.
  virtual int GetDocumentCount() const = 0;
  virtual BOOL SaveAllModified() = 0;
  virtual void CloseAllDocuments(BOOL endSession) = 0;

 protected:
  CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);

 private:
  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
};

// A template of a single-document application: at most one document.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)

 public:
  CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                     const CRuntimeClass* viewClass);
  ~CSingleDocTemplate() override;

  int GetDocumentCount() const override { return m_pOnlyDoc ? 1 : 0; }
  BOOL SaveAllModified() override;
  void CloseAllDocuments(BOOL endSession) override;

 private:
  CDocument* m_pOnlyDoc = nullptr;
};
