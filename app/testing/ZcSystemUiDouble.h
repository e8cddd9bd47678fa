#pragma once
// A system UI for tests that shows nothing: it records every box and answers
// it from a script, and treats any non-null handle as a live window, so the
// shell's logic can be tested without creating windows.

#include <cstdint>
#include <deque>
#include <vector>

#include "app/ZcSystemUi.h"

struct ZcShownBox {
  HWND owner;
  ZcString text;
  ZcString caption;
  uint32_t style;
};

class ZcSystemUiDouble : public ZcSystemUi {
 public:
  // Answers the scripted results first, in order; after them, the button
  // that changes nothing: IDCANCEL for a box that offers it, else IDOK.
  int32_t ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) override;
  // Any non-null handle lives until DestroyFrame is called with it.
  bool IsLiveWindow(HWND window) override;
  void DestroyFrame(HWND window) override;

  void ScriptAnswer(int32_t answer) { m_Script.push_back(answer); }
  const std::vector<ZcShownBox>& Boxes() const { return m_Boxes; }
  const std::vector<HWND>& DestroyedWindows() const { return m_Destroyed; }
  // Whether boxes are also written to standard error (on by default).
  void SetEcho(bool echo) { m_Echo = echo; }
  void Forget();

 private:
  std::deque<int32_t> m_Script;
  std::vector<ZcShownBox> m_Boxes;
  std::vector<HWND> m_Destroyed;
  bool m_Echo = true;
};

// The one double the tests share (installed with InstallSystemUi).
ZcSystemUiDouble& GetSystemUiDouble();
