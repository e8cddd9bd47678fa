/*
 * Measures text, fills rectangles and ties a window's device context to the lifetime of an object,
 * acquired in the constructor and given back in the destructor.
 */
#include "platform/mfc/CDC.h"

#include "platform/mfc/CWnd.h"

CSize CDC::GetTextExtent(const std::string& text) const {
  SIZE size{0, 0};
  GetTextExtentPoint32A(m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
  return CSize(size.cx, size.cy);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  // With no characters to draw, ETO_OPAQUE paints just the rectangle; `color` stays the context's
  // background colour afterwards.
  ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
  m_hDC = BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
  if (m_hDC) EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) { m_hDC = GetDC(m_hWnd); }

CClientDC::~CClientDC() {
  if (m_hDC) ReleaseDC(m_hWnd, m_hDC);
}
