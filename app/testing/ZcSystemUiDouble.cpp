/*
 * Keeps shown boxes, scripted answers and destroyed handles in lists of one shared object, so they
 * carry over between tests until Forget is called.
 */
#include "app/testing/ZcSystemUiDouble.h"

#include <algorithm>
#include <cstdio>

int32_t ZcSystemUiDouble::ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) {
  m_Boxes.push_back({owner, text, caption, style});
  if (m_Echo) std::fprintf(stderr, "[box] %s: %s\n", caption.Text(), text.Text());
  if (!m_Script.empty()) {
    const int32_t answer = m_Script.front();
    m_Script.pop_front();
    return answer;
  }
  // The mask drops the icon and default-button bits, leaving the button set to compare.
  return (style & MB_TYPEMASK) == MB_YESNOCANCEL ? IDCANCEL : IDOK;
}

bool ZcSystemUiDouble::IsLiveWindow(HWND window) {
  return window != nullptr && std::find(m_Destroyed.begin(), m_Destroyed.end(), window) == m_Destroyed.end();
}

void ZcSystemUiDouble::DestroyFrame(HWND window) {
  // Null and already destroyed handles are skipped, so a handle is listed once at most.
  if (IsLiveWindow(window)) m_Destroyed.push_back(window);
}

// The echo setting stays as it was.
void ZcSystemUiDouble::Forget() {
  m_Script.clear();
  m_Boxes.clear();
  m_Destroyed.clear();
}

ZcSystemUiDouble& GetSystemUiDouble() {
  static ZcSystemUiDouble ui;
  return ui;
}
