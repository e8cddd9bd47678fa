#pragma once
// Modal dialogs built from the program's dialog descriptors. DoModal makes
// the dialog a top-level window of the layer owned by the parent, with a
// STATIC or BUTTON control for each item (placed in dialog units), and runs
// its modal loop while the owner is disabled, so timers and painting go on
// and the dialog looks and behaves the same on every display. A push button
// reaches the dialog as a command: OK and Cancel end it through OnOK and
// OnCancel, other buttons go to OnCmdMsg, which a derived dialog overrides.
// Enter presses the default button; Escape and the close box mean Cancel.

#include "platform/mfc/CWnd.h"

struct AfxDialogResource;

struct CDataExchange {
  BOOL m_bSaveAndValidate = FALSE;
};

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Shows the dialog and returns the result it ended with (IDOK, IDCANCEL
  // or EndDialog's value); -1 when the template is unknown or the dialog
  // cannot be created. A WM_QUIT ends the dialog with IDCANCEL and stays
  // pending for the loops outside.
  virtual INT_PTR DoModal();
  // Ends the dialog with `result`: it leaves the screen at once, its owner
  // enabled again, and its loop ends without waiting for another message.
  void EndDialog(int result);

  UINT m_nIDHelp = 0;

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* exchange);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 private:
  bool CreateFromResource(const AfxDialogResource& resource, HWND owner);
  // Enter and Escape within the dialog; true when the key was used.
  bool HandleDialogKey(const MSG& msg);
  // Runs the dialog's messages until it has ended (or a WM_QUIT came).
  void RunModalLoop();
  // The owner the dialog disabled takes input again.
  void EnableOwner();

  bool m_bEnded = false;
  HWND m_hDisabledOwner = nullptr;
  int m_nModalResult = -1;
  HFONT m_hFont = nullptr;
};

// The window class of the library's dialogs ("#32770", as the system names it).
LPCSTR AfxDialogWindowClass();
