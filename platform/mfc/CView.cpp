#include "platform/mfc/CView.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNCREATE(CListView, CView)

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

// Views are heap objects that go with their window.
void CView::PostNcDestroy() {
  if (!m_bInCreate) delete this;
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
  const int at = std::clamp(index, 0, GetItemCount());
  m_Rows.insert(m_Rows.begin() + at, text ? text : "");
  return at;
}

std::string CListCtrl::GetItemText(int index) const {
  return (index >= 0 && index < GetItemCount()) ? m_Rows[static_cast<size_t>(index)] : std::string();
}

void CListView::OnDraw(CDC*) {}
