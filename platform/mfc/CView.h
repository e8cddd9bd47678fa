#pragma once
// Views of the library's document model. The host binds a list view into its
// template; no view is created at run time, so the list view keeps its rows
// as a plain model (CListCtrl) rather than as a native list control.

#include <string>
#include <vector>

#include "platform/mfc/CDocument.h"
#include "platform/mfc/CWnd.h"

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CDocument* GetDocument() const { return m_pDocument; }
  void SetDocument(CDocument* document) { m_pDocument = document; }

 protected:
  // Draws the view's content; the painting and printing both call it.
  virtual void OnDraw(CDC* dc) = 0;
  void OnPaint() override;
  void PostNcDestroy() override;

 private:
  CDocument* m_pDocument = nullptr;
};

// The rows of a list view.
class CListCtrl {
 public:
  // Inserts a row at `index` (clamped to the end); returns its index.
  int InsertItem(int index, LPCSTR text);
  int GetItemCount() const { return static_cast<int>(m_Rows.size()); }
  std::string GetItemText(int index) const;

 private:
  std::vector<std::string> m_Rows;
};

class CListView : public CView {
  DECLARE_DYNCREATE(CListView)

 public:
  CListCtrl& GetListCtrl() { return m_List; }

 protected:
  void OnDraw(CDC* dc) override;

 private:
  CListCtrl m_List;
};
