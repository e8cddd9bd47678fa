#include "platform/mfc/CStatusBar.h"

#include <algorithm>

#include "platform/mfc/AfxResources.h"

IMPLEMENT_DYNCREATE(CStatusBar, CWnd)

namespace {

constexpr const char* kStatusBarClass = "msctls_statusbar32";
constexpr int kEdge = 2;      // outer margin and the gap between panes
constexpr int kPadding = 3;   // text inside a pane

LPCSTR StatusBarClass() {
  WNDCLASSA existing{};
  if (!GetClassInfoA(nullptr, kStatusBarClass, &existing)) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kStatusBarClass;
    RegisterClassA(&wc);
  }
  return kStatusBarClass;
}

int TextWidth(const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

void FillStatusPart(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// A one-pixel sunken outline: shadow above and left, highlight below and right.
void SunkenEdge(HDC dc, const RECT& r) {
  FillStatusPart(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_BTNSHADOW);
  FillStatusPart(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNSHADOW);
  FillStatusPart(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
  FillStatusPart(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
}

}  // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
  m_BarStyle = style & 0xFFFF;
  // The control-bar bits of the style are the library's, not the window's.
  const DWORD windowStyle = (style & 0xFFFF0000) | WS_CHILD;
  return CreateEx(0, StatusBarClass(), nullptr, windowStyle, 0, 0, 0, CalcHeight(), parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)));
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && ids == nullptr)) return FALSE;
  std::vector<Pane> panes;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    Pane pane{ids[i], SBPS_NORMAL, 0, std::string()};
    if (pane.id != ID_SEPARATOR) {
      ok = AfxLoadString(pane.id, pane.text) && ok;
      pane.width = TextWidth(pane.text) + 2 * kPadding;
    }
    panes.push_back(pane);
  }
  if (!panes.empty()) panes.front().style |= SBPS_STRETCH | SBPS_NOBORDERS;
  m_Panes = std::move(panes);
  if (m_hWnd) Invalidate();
  return ok ? TRUE : FALSE;
}

UINT CStatusBar::GetItemID(int index) const {
  return (index >= 0 && index < GetCount()) ? m_Panes[static_cast<size_t>(index)].id : 0;
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return (index >= 0 && index < GetCount()) ? m_Panes[static_cast<size_t>(index)].style : 0;
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_Panes[static_cast<size_t>(index)].text = text ? text : "";
  if (update && m_hWnd) {
    RECT r;
    GetItemRect(index, &r);
    InvalidateRect(m_hWnd, &r, TRUE);
  }
  return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const {
  return (index >= 0 && index < GetCount()) ? m_Panes[static_cast<size_t>(index)].text : std::string();
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  if (index < 0 || index >= GetCount() || m_hWnd == nullptr) return;
  RECT client;
  GetClientRect(&client);
  const int top = (m_BarStyle & CBRS_BORDER_TOP) ? kEdge + 1 : kEdge;
  int fixed = 0;
  for (const Pane& pane : m_Panes)
    if (!(pane.style & SBPS_STRETCH)) fixed += pane.width;
  const int gaps = kEdge * (GetCount() + 1);
  const int stretch = std::max(0, static_cast<int>(client.right) - fixed - gaps);
  int x = kEdge;
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = m_Panes[static_cast<size_t>(i)];
    const int width = (pane.style & SBPS_STRETCH) ? stretch : pane.width;
    if (i == index) {
      *rect = RECT{x, top, x + width, std::max<LONG>(top, client.bottom - kEdge)};
      return;
    }
    x += width + kEdge;
  }
}

int CStatusBar::CalcHeight() const {
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + 2 * kPadding + 2 * kEdge + 1;
}

BOOL CStatusBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  FillStatusPart(dc.m_hDC, client, COLOR_BTNFACE);
  if (m_BarStyle & CBRS_BORDER_TOP) {
    FillStatusPart(dc.m_hDC, RECT{0, 0, client.right, 1}, COLOR_BTNSHADOW);
    FillStatusPart(dc.m_hDC, RECT{0, 1, client.right, 2}, COLOR_BTNHIGHLIGHT);
  }
  dc.SelectStockObject(DEFAULT_GUI_FONT);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = m_Panes[static_cast<size_t>(i)];
    RECT r;
    GetItemRect(i, &r);
    if (r.right <= r.left) continue;
    if (!(pane.style & SBPS_NOBORDERS)) SunkenEdge(dc.m_hDC, r);
    const int y = r.top + (r.bottom - r.top - tm.tmHeight) / 2;
    ExtTextOutA(dc.m_hDC, r.left + kPadding, y, ETO_CLIPPED, &r, pane.text.c_str(),
                static_cast<UINT>(pane.text.size()), nullptr);
  }
}
