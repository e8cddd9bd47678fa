#pragma once
// The frame window of the class library: a top-level window that lays out
// its status bar, routes commands to itself before the application object,
// closes in the library's default way (ask the documents, hide the
// application, destroy the frame) and deletes its object when its window is
// gone. Destroying the application's main frame ends the message loop.

#include "platform/mfc/CWnd.h"

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  // The library's default placement: CW_USEDEFAULT in both corners.
  static const RECT rectDefault;

  // Creates the frame window. A window class of null is the library's
  // default frame class; `menuName` names a menu resource to attach. The
  // window's own Create (a child of `parent` with an id) stays callable.
  using CWnd::Create;
  BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0);
  // Places the status bar along the bottom of the client area.
  virtual void RecalcLayout();

  // Whether the object deletes itself when its window is destroyed (the
  // library's frames are heap objects); never while Create is still running.
  bool m_bAutoDelete = true;

 protected:
  BOOL OnCmdMsg(UINT id, int code) override;
  int OnCreate(LPCREATESTRUCTA create) override;
  void OnClose() override;
  void OnSize(UINT type, int cx, int cy) override;
  void PostNcDestroy() override;
};
