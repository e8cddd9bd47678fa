/*
 * Supplies the defaults for derived documents: a new one starts unmodified, and closing is
 * allowed.
 */
#include "platform/mfc/CDocument.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BOOL CDocument::OnNewDocument() {
  m_bModified = false;
  return TRUE;
}

BOOL CDocument::SaveModified() { return TRUE; }
