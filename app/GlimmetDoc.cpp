#include "app/GlimmetDoc.h"

IMPLEMENT_DYNCREATE(CGlimmetDoc, CDocument)

BOOL CGlimmetDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

void CGlimmetDoc::Serialize(CArchive& archive) {
  // Both directions carry nothing: everything of the program lives in the
  // framework's own files.
  if (archive.IsStoring()) return;
}
