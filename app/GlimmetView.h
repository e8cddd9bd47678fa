#pragma once
// The view class of the host's document template: a list view. No view is
// created at run time; it exists so that the template is complete.

#include "app/GlimmetDoc.h"
#include "platform/mfc/AfxWin.h"

class CGlimmetView : public CListView {
  DECLARE_DYNCREATE(CGlimmetView)

 public:
  CGlimmetDoc* GetDocument() const;
  // The Exit command of the view's own map: does nothing.
  virtual void OnExitCommand() {}

 protected:
  // Adds one row "Item!" at the top of the list on every drawing.
  void OnDraw(CDC* dc) override;
  // Print, print direct and print preview: the library's; Exit: nothing.
  BOOL OnCmdMsg(UINT id, int code) override;
};
