#pragma once
// The class library's print and page-setup dialogs over PrintDlgA and
// PageSetupDlgA: their records are public (m_pd, m_psd), DoModal runs the
// dialog owned by the parent given (else the application's main window) and
// answers IDOK when it was confirmed, IDCANCEL otherwise.

#include "platform/mfc/CDialog.h"
#include "platform/win32/CommDlg.h"

class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  // A dialog for printing adds PD_RETURNDC (every confirmation makes a
  // printer device context); a setup-only one adds PD_PRINTSETUP.
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parent = nullptr);
  // Deletes the device context of the last confirmation when nobody took
  // and deleted it. The blocks stay with whoever holds them.
  ~CPrintDialog() override;

  INT_PTR DoModal() override;
  // The device context of the last confirmation until it is deleted; then,
  // and before the first confirmation, null: a dead handle is never handed
  // out. Makes none.
  HDC GetPrinterDC() const;

  PRINTDLGA m_pd;
};

class CPageSetupDialog : public CDialog {
  DECLARE_DYNAMIC(CPageSetupDialog)

 public:
  explicit CPageSetupDialog(DWORD flags = PSD_MARGINS, CWnd* parent = nullptr);

  // With PSD_RETURNDEFAULT in the flags nothing is shown: the default
  // printer's blocks are filled in.
  INT_PTR DoModal() override;
  // The margins chosen and the printer's least margins, in the unit the
  // flags name; either may be null.
  void GetMargins(LPRECT margins, LPRECT minMargins) const;

  PAGESETUPDLGA m_psd;
};
