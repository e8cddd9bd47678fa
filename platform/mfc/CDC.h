#pragma once
// Device contexts of the class library: CDC over a context handle, CPaintDC
// for a window's painting (BeginPaint/EndPaint) and CClientDC for drawing
// outside it.

#include <string>

#include "platform/mfc/AfxGeometry.h"
#include "platform/mfc/CObject.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"

class CWnd;

class CDC : public CObject {
 public:
  CDC() = default;
  // Wraps a context owned elsewhere (a WM_ERASEBKGND's).
  explicit CDC(HDC dc) : m_hDC(dc) {}

  HDC GetSafeHdc() const { return m_hDC; }
  COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, GetStockObject(index)); }
  BOOL TextOut(int x, int y, const std::string& text) {
    return TextOutA(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
  }
  BOOL GetTextMetrics(TEXTMETRICA* metrics) const { return GetTextMetricsA(m_hDC, metrics); }
  CSize GetTextExtent(const std::string& text) const;
  // Fills with a solid colour (through the background colour, as the library does).
  void FillSolidRect(const RECT& rect, COLORREF color);
  int FillRect(const RECT& rect, HBRUSH brush) { return ::FillRect(m_hDC, &rect, brush); }

  HDC m_hDC = nullptr;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  PAINTSTRUCT m_ps{};

 private:
  HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;
  CClientDC(const CClientDC&) = delete;
  CClientDC& operator=(const CClientDC&) = delete;

 private:
  HWND m_hWnd = nullptr;
};
