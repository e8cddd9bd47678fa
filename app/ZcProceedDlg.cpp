/*
 * Passes CDialog the template's id and no explicit parent window.
 */
#include "app/ZcProceedDlg.h"

#include "app/CMainAppResources.h"

ProceedDlg::ProceedDlg() : CDialog(kProceedDialogId, nullptr) {}
