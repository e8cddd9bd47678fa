#include "platform/mfc/CDialog.h"

#include "platform/mfc/AfxIds.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CWinApp.h"
#include "platform/backend/DisplayInput.h"
#include "platform/win32/Kernel32.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

ZbDialogItem ItemOf(const AfxDialogItem& source) {
  ZbDialogItem item;
  item.id = source.id;
  item.text = source.text ? source.text : "";
  item.rect = RECT{source.x, source.y, source.x + source.cx, source.y + source.cy};
  switch (source.kind) {
    case AfxDialogItemKind::LeftText: item.kind = ZbDialogItem::Kind::Text; break;
    case AfxDialogItemKind::CentredText:
      item.kind = ZbDialogItem::Kind::Text;
      item.align = ZbDialogItem::Align::Centre;
      break;
    case AfxDialogItemKind::RightText:
      item.kind = ZbDialogItem::Kind::Text;
      item.align = ZbDialogItem::Align::Right;
      break;
    case AfxDialogItemKind::Icon:
      item.kind = ZbDialogItem::Kind::Icon;
      item.icon = MAKEINTRESOURCEA(source.resourceId);
      break;
    case AfxDialogItemKind::Rule: item.kind = ZbDialogItem::Kind::Rule; break;
    case AfxDialogItemKind::PushButton: item.kind = ZbDialogItem::Kind::Button; break;
    case AfxDialogItemKind::DefPushButton:
      item.kind = ZbDialogItem::Kind::Button;
      item.isDefault = true;
      break;
  }
  return item;
}

}  // namespace

ZbDialog AfxDialogFromResource(UINT templateId, bool& found) {
  ZbDialog dialog;
  const AfxDialogResource* resource = AfxFindDialogResource(templateId);
  found = resource != nullptr;
  if (!found) return dialog;
  dialog.caption = resource->caption ? resource->caption : "";
  dialog.rect = RECT{resource->x, resource->y, resource->x + resource->cx, resource->y + resource->cy};
  dialog.font = resource->font ? resource->font : "";
  dialog.fontSize = resource->fontSize;
  for (size_t i = 0; i < resource->count; ++i) dialog.items.push_back(ItemOf(resource->items[i]));
  return dialog;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal() {
  bool found = false;
  const ZbDialog dialog = AfxDialogFromResource(m_nIDTemplate, found);
  if (!found) return -1;
  // The owner is the parent given, else the application's main window.
  CWnd* ownerWindow = m_pParentWnd;
  if (ownerWindow == nullptr && AfxGetApp()) ownerWindow = AfxGetApp()->m_pMainWnd;
  const HWND owner = ownerWindow ? ownerWindow->m_hWnd : nullptr;
  const bool disableOwner = owner && ::IsWindowEnabled(owner);

  m_bEnded = false;
  m_nModalResult = -1;
  OnInitDialog();
  if (m_bEnded) return m_nModalResult;
  const uintptr_t token = ZbCurrent().OpenDialog(owner, dialog, this);
  if (token == 0) return -1;
  if (disableOwner) ::EnableWindow(owner, FALSE);
  if (!ZuRunModalLoop([this] { return m_bEnded; })) m_nModalResult = IDCANCEL;
  ZbCurrent().CloseDialog(token);
  if (disableOwner && ::IsWindow(owner)) {
    ::EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_bEnded = true;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange;
  exchange.m_bSaveAndValidate = saveAndValidate;
  DoDataExchange(&exchange);
  return TRUE;
}

BOOL CDialog::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED && id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return CWnd::OnCmdMsg(id, code);
}

void CDialog::DialogCommand(int id) {
  if (m_bEnded) return;
  OnCommand(MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}
