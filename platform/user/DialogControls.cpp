// The STATIC and BUTTON controls dialogs are built from, drawn by the layer
// itself so that a dialog looks and behaves the same on every display.
// A static control shows text (wrapped at word breaks, aligned as its style
// says), an icon or an etched rule; a push button is raised, sunk while the
// left button is held on it, and reports a click that ends on it to its
// parent as WM_COMMAND with BN_CLICKED. Both draw with the font given them
// (WM_SETFONT), else the default GUI font.

#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/UserState.h"
#include "platform/win32/Gdi32.h"

namespace {

struct ButtonData {
  bool pressed = false;  // the left button went down on it and is over it
  bool tracking = false;
};

ButtonData* ButtonOf(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return nullptr;
  if (!w->control) w->control = std::make_shared<ButtonData>();
  return static_cast<ButtonData*>(w->control.get());
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

std::string TextOf(HWND hwnd) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

HGDIOBJ SelectControlFont(HWND hwnd, HDC dc) {
  auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  return SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
}

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The lines `text` takes within `width` pixels: breaks at line ends and
// between words; a word wider than the line stands alone.
std::vector<std::string> WrapText(HDC dc, const std::string& text, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    size_t at = 0;
    while (at <= paragraph.size()) {
      size_t space = paragraph.find(' ', at);
      if (space == std::string::npos) space = paragraph.size();
      const std::string word = paragraph.substr(at, space - at);
      const std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && TextWidth(dc, longer) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
      at = space + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void FillWith(HDC dc, const RECT& rect, int colour) { FillRect(dc, &rect, GetSysColorBrush(colour)); }

// A one-pixel frame in two colours: `topLeft` along the top and left edges,
// `bottomRight` along the others.
void Edge(HDC dc, RECT r, int topLeft, int bottomRight) {
  FillWith(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  FillWith(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  FillWith(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  FillWith(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// An image the display made, top-down 32-bit rows, at the control's origin.
void DrawImage(HDC dc, const ZgPixelBuffer& image) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(image.width), static_cast<DWORD>(image.height), 0, 0, 0,
                    static_cast<UINT>(image.height), image.top, &info, DIB_RGB_COLORS);
}

void PaintStatic(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillWith(dc, client, COLOR_BTNFACE);
  const DWORD type = StyleOf(hwnd) & SS_TYPEMASK;
  if (type == SS_ETCHEDHORZ) {
    FillWith(dc, RECT{client.left, client.top, client.right, client.top + 1}, COLOR_BTNSHADOW);
    FillWith(dc, RECT{client.left, client.top + 1, client.right, client.top + 2}, COLOR_BTNHIGHLIGHT);
  } else if (type == SS_ICON) {
    const auto icon = reinterpret_cast<HICON>(SendMessageA(hwnd, STM_GETICON, 0, 0));
    const auto image =
        icon ? ZbCurrent().IconImage(icon, SIZE{client.right, client.bottom}, GetSysColor(COLOR_BTNFACE)) : nullptr;
    if (image) DrawImage(dc, *image);
  } else {
    const HGDIOBJ previous = SelectControlFont(hwnd, dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    int y = 0;
    for (const std::string& line : WrapText(dc, TextOf(hwnd), client.right)) {
      const int width = TextWidth(dc, line);
      const int x = type == SS_CENTER ? (client.right - width) / 2 : type == SS_RIGHT ? client.right - width : 0;
      TextOutA(dc, x, y, line.c_str(), static_cast<int>(line.size()));
      y += metrics.tmHeight;
    }
    SelectObject(dc, previous);
  }
  EndPaint(hwnd, &paint);
}

// A button's label without its mnemonic marks ("&OK" shows "OK", "&&" one "&").
std::string LabelOf(const std::string& text) {
  std::string label;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    label += text[i];
  }
  return label;
}

void PaintButton(HWND hwnd, const ButtonData& data) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT r{};
  GetClientRect(hwnd, &r);
  FillWith(dc, r, COLOR_BTNFACE);
  if ((StyleOf(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    Edge(dc, r, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW);
    InflateRect(&r, -1, -1);
  }
  if (data.pressed) {
    Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
  } else {
    Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    InflateRect(&r, -1, -1);
    Edge(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  const HGDIOBJ previous = SelectControlFont(hwnd, dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  const std::string label = LabelOf(TextOf(hwnd));
  SIZE size{};
  GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &size);
  RECT client{};
  GetClientRect(hwnd, &client);
  const int shift = data.pressed ? 1 : 0;  // a sunk face moves its label with it
  TextOutA(dc, (client.right - size.cx) / 2 + shift, (client.bottom - size.cy) / 2 + shift, label.c_str(),
           static_cast<int>(label.size()));
  SelectObject(dc, previous);
  EndPaint(hwnd, &paint);
}

void SetPressed(HWND hwnd, ButtonData& data, bool pressed) {
  if (data.pressed == pressed) return;
  data.pressed = pressed;
  InvalidateRect(hwnd, nullptr, FALSE);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return PtInRect(&client, p) != FALSE;
}

}  // namespace

LRESULT ZuStaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ZuWindow* w = ZuGet(hwnd);
  switch (message) {
    case WM_PAINT: PaintStatic(hwnd); return 0;
    case WM_ERASEBKGND: return 1;  // painting fills the whole control
    case STM_SETICON: {
      if (w == nullptr) return 0;
      const HICON previous = w->iconBig;
      w->iconBig = reinterpret_cast<HICON>(wParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON: return w ? reinterpret_cast<LRESULT>(w->iconBig) : 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

LRESULT ZuButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonData* data = ButtonOf(hwnd);
  if (data == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: PaintButton(hwnd, *data); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd);
      data->tracking = true;
      SetPressed(hwnd, *data, true);
      return 0;
    case WM_MOUSEMOVE:
      if (data->tracking) SetPressed(hwnd, *data, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!data->tracking) return 0;
      const bool clicked = Inside(hwnd, lParam);
      data->tracking = false;
      SetPressed(hwnd, *data, false);
      ReleaseCapture();
      if (clicked) ZuTellParent(hwnd, BN_CLICKED);  // may destroy the button
      return 0;
    }
    case WM_CAPTURECHANGED:
      data->tracking = false;
      SetPressed(hwnd, *data, false);
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) ZuTellParent(hwnd, BN_CLICKED);
      return 0;
    case BM_GETSTATE: return data->pressed ? BST_PUSHED : 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
