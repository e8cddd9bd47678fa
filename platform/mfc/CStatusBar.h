#pragma once
// The status bar of a frame window: a child window along the frame's bottom
// edge, divided into panes. An indicator id of ID_SEPARATOR is a pane without
// a text of its own; the first pane stretches over the width the others
// leave. The frame's layout (CFrameWnd::RecalcLayout) places the bar.

#include <string>
#include <vector>

#include "platform/mfc/AfxIds.h"
#include "platform/mfc/CWnd.h"

class CStatusBar : public CWnd {
  DECLARE_DYNCREATE(CStatusBar)

 public:
  // The bar along the bottom of `parent`; the window's own Create (a
  // child with a class, a name and a place) stays callable.
  using CWnd::Create;
  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                      UINT id = AFX_IDW_STATUS_BAR);
  // One pane per id; an id other than ID_SEPARATOR takes its text from the
  // string table. False for a bad count or a missing string.
  BOOL SetIndicators(const UINT* ids, int count);

  int GetCount() const { return static_cast<int>(m_Panes.size()); }
  UINT GetItemID(int index) const;
  UINT GetPaneStyle(int index) const;
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
  std::string GetPaneText(int index) const;
  // A pane's rectangle in the bar's client coordinates; empty for a bad index.
  void GetItemRect(int index, LPRECT rect) const;
  // The height the frame gives the bar.
  int CalcHeight() const;

 protected:
  // The library's painting: face colour, the top border line, sunken panes
  // with their texts.
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  struct Pane {
    UINT id;
    UINT style;
    int width;  // fixed panes; the stretching pane takes what is left
    std::string text;
  };
  std::vector<Pane> m_Panes;
  DWORD m_BarStyle = 0;
};
