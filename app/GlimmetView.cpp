/*
 * A list view that answers the Exit command itself and hands other commands to the library.
 */
#include "app/GlimmetView.h"

IMPLEMENT_DYNCREATE(CGlimmetView, CListView)

CGlimmetDoc* CGlimmetView::GetDocument() const { return dynamic_cast<CGlimmetDoc*>(CView::GetDocument()); }

void CGlimmetView::OnDraw(CDC* /*dc*/) {
  if (!GetDocument()) return;
  GetListCtrl().InsertItem(0, "Item!");
}

BOOL CGlimmetView::OnCmdMsg(UINT id, int code) {
  if (code == CN_COMMAND && id == ID_APP_EXIT) {
    OnExitCommand();
    // TRUE ends the command's routing here.
    return TRUE;
  }
  return CListView::OnCmdMsg(id, code);
}
