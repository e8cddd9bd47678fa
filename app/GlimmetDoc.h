#pragma once
// The document class of the host's document template. The template is only
// registered: no document is ever opened, so the document carries nothing.

#include "platform/mfc/AfxWin.h"

class CGlimmetDoc : public CDocument {
  DECLARE_DYNCREATE(CGlimmetDoc)

 public:
  BOOL OnNewDocument() override;
  // Writes and reads nothing.
  void Serialize(CArchive& archive) override;
};
