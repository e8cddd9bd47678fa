#pragma once
// ProceedDlg: the confirmation dialog for matching source and target
// folders (dialog 269): "Proceed" (1) or "Cancel" (2). The application object
// holds one; nothing in this program shows it.

#include "platform/mfc/AfxWin.h"

class ProceedDlg : public CDialog {
 public:
  ProceedDlg();
};
