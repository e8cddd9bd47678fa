#pragma once
// Modal dialogs built from the program's dialog descriptors. DoModal shows
// the dialog through the display (platform/backend) and runs the layer's
// modal loop, so timers and painting go on meanwhile; a push button reaches
// the dialog as a command: OK and Cancel end it through OnOK and OnCancel,
// other buttons go to OnCmdMsg, which a derived dialog overrides.

#include "platform/backend/Backend.h"
#include "platform/mfc/CWnd.h"

struct CDataExchange {
  BOOL m_bSaveAndValidate = FALSE;
};

class CDialog : public CWnd, private ZbDialogSink {
  DECLARE_DYNAMIC(CDialog)

 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Shows the dialog and returns the result it ended with (IDOK, IDCANCEL
  // or EndDialog's value); -1 when the template is unknown or the dialog
  // cannot be shown. A WM_QUIT ends the dialog with IDCANCEL and stays
  // pending for the loops outside.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  UINT m_nIDHelp = 0;

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* exchange);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  BOOL OnCmdMsg(UINT id, int code) override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 private:
  void DialogCommand(int id) override;

  bool m_bEnded = false;
  int m_nModalResult = -1;
};

// Converts a dialog descriptor into what the display shows (for tests too).
ZbDialog AfxDialogFromResource(UINT templateId, bool& found);
