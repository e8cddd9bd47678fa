/*
 * Wraps the two common dialogs of Windows around one record each: the constructor zeroes it and
 * sets size and flags, DoModal adds the owner and runs the dialog on it, and results are read back
 * from that same record.
 */
#include "platform/mfc/PrintDialogs.h"

#include "platform/gdi/PrinterDc.h"
#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CDialog)

namespace {

// Without a parent the main window owns the dialog; with no application or main window either, the
// answer is null and the dialog has no owner.
HWND OwnerOf(CWnd* parent) {
  CWnd* owner = parent;
  if (owner == nullptr && AfxGetApp()) owner = AfxGetApp()->m_pMainWnd;
  return owner ? owner->m_hWnd : nullptr;
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : CDialog(0, parent), m_pd{} {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
}

CPrintDialog::~CPrintDialog() {
  // The caller may have deleted the context already, so the handle is checked first to avoid a
  // second delete.
  if (ZgIsPrinterDC(m_pd.hDC)) DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
  // A context an earlier confirmation made and no job took goes now.
  if (ZgIsPrinterDC(m_pd.hDC)) DeleteDC(m_pd.hDC);
  // Cleared before the dialog runs, so a cancel cannot leave the deleted handle in the record.
  m_pd.hDC = nullptr;
  m_pd.hwndOwner = OwnerOf(m_pParentWnd);
  // PrintDlgA answers zero for a cancel and for an error alike, so IDCANCEL covers both.
  return PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

HDC CPrintDialog::GetPrinterDC() const { return ZgIsPrinterDC(m_pd.hDC) ? m_pd.hDC : nullptr; }

CPageSetupDialog::CPageSetupDialog(DWORD flags, CWnd* parent) : CDialog(0, parent), m_psd{} {
  m_psd.lStructSize = sizeof m_psd;
  m_psd.Flags = flags;
}

INT_PTR CPageSetupDialog::DoModal() {
  m_psd.hwndOwner = OwnerOf(m_pParentWnd);
  return PageSetupDlgA(&m_psd) ? IDOK : IDCANCEL;
}

void CPageSetupDialog::GetMargins(LPRECT margins, LPRECT minMargins) const {
  // Before DoModal has run this gives zeros from the constructor, unless the caller filled m_psd
  // itself.
  if (margins != nullptr) *margins = m_psd.rtMargin;
  if (minMargins != nullptr) *minMargins = m_psd.rtMinMargin;
}
