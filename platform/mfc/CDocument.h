#pragma once
// A document of the library's document model. The host registers a document
// class with its template but never opens a document.

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CCmdTarget.h"

class CDocTemplate;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  // A new, empty document: clears the modified flag.
  virtual BOOL OnNewDocument();
  // Whether the document may close; an unmodified one always may.
  virtual BOOL SaveModified();
  BOOL IsModified() const { return m_bModified ? TRUE : FALSE; }
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != FALSE; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

 private:
  friend class CDocTemplate;
  bool m_bModified = false;
  CDocTemplate* m_pDocTemplate = nullptr;
};
