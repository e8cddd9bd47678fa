#pragma once
// A window object of the class library: one CWnd per native window, found
// again through its handle. Its messages arrive at WindowProc, which calls
// one virtual handler per message (the library's message map as virtual
// methods); a handler that is not overridden passes the message on to the
// default window procedure through Default().
//
// Every window the library creates has AfxWndProc as its procedure; the
// object is attached to its handle at the first message of the creation, so
// it sees WM_GETMINMAXINFO, WM_NCCREATE and WM_CREATE.

#include <string>

#include "platform/mfc/AfxGeometry.h"
#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CDC.h"
#include "platform/win32/User32.h"

class CMenu;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd() = default;
  // Destroys a native window that still exists, without calling back into
  // the object (it is going away).
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object attached to a handle, or null.
  static CWnd* FromHandlePermanent(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();

  // Creates the native window with this object attached. A window class of
  // null means the library's default window class.
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU menuOrId, LPVOID param = nullptr);
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();

  // Calls on the native window.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL ShowWindow(int command) const;
  void UpdateWindow() const;
  void Invalidate(BOOL erase = TRUE) const;
  BOOL SetMenu(CMenu* menu) const;
  HMENU GetMenuHandle() const;
  HICON SetIcon(HICON icon, BOOL bigIcon) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) const;
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE) const;
  void GetClientRect(LPRECT rect) const;
  void GetWindowRect(LPRECT rect) const;
  void SetWindowText(LPCSTR text) const;
  std::string GetWindowText() const;
  BOOL EnableWindow(BOOL enable) const;
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) const;
  BOOL KillTimer(UINT_PTR id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;

  HWND m_hWnd = nullptr;

  // The procedure of the library's windows.
  static LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Calls the handler of a message; false when the message has none here.
  virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being handled, given to DefWindowProc.
  LRESULT Default();
  // A menu command or a control's notification; true when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // After the window is gone (WM_NCDESTROY has been handled).
  virtual void PostNcDestroy() {}

  // Handlers. Each passes its message to Default() unless overridden.
  virtual int OnCreate(LPCREATESTRUCTA create);
  virtual void OnDestroy();
  // Ends the message loop when this is the application's main window.
  virtual void OnNcDestroy();
  virtual void OnClose();
  // Whether the session may end: a window may ask the user first, as at its
  // close; FALSE keeps the run going.
  virtual BOOL OnQueryEndSession();
  // The session ends (`ending`): the program ends next, without asking.
  virtual void OnEndSession(BOOL ending);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
  virtual void OnChar(UINT character, UINT repeatCount, UINT flags);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnMouseLeave();
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual void OnSetFocus(CWnd* previous);
  virtual void OnKillFocus(CWnd* next);
  // WM_ACTIVATE: WA_INACTIVE, WA_ACTIVE or WA_CLICKACTIVE; the window that
  // loses or takes the activation in turn.
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);

  // True while CreateEx runs for this object.
  bool m_bInCreate = false;
};

// Registers the library's default window class (frames and views) once per
// session and answers its name.
LPCSTR AfxFrameWindowClass();
