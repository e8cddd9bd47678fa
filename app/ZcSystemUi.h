#pragma once
// The two things the shell asks of the platform's window layer directly: the
// modal system message box, and whether the frame window lives and its
// destruction. Everything else reaches the screen through the event table.
//
// ZcSystemUi is the seam; GetSystemUi() answers the installed one. The
// default is ZcSystemUiDouble, which shows nothing: it records every box and
// answers it from a script, so the shell's logic can be tested without a
// window layer.

#include <cstdint>
#include <deque>
#include <vector>

#include "foundation/ZcString.h"
#include "platform/win32/WinTypes.h"

// Message-box styles and answers, with the platform's values.
constexpr uint32_t kBoxStyleOk = 0x0000;
constexpr uint32_t kBoxStyleYesNoCancel = 0x0003;
constexpr uint32_t kBoxStyleButtonMask = 0x000F;
constexpr uint32_t kBoxStyleIconQuestion = 0x0020;
constexpr uint32_t kBoxStyleIconExclamation = 0x0030;
constexpr uint32_t kBoxStyleIconInformation = 0x0040;
constexpr uint32_t kBoxStyleHelp = 0x4000;
constexpr int32_t kBoxFailed = 0;
constexpr int32_t kBoxAnswerOk = 1;
constexpr int32_t kBoxAnswerCancel = 2;
constexpr int32_t kBoxAnswerYes = 6;
constexpr int32_t kBoxAnswerNo = 7;

class ZcSystemUi {
 public:
  virtual ~ZcSystemUi() = default;
  // A modal message box; returns the button pressed, 0 when it cannot be shown.
  virtual int32_t ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) = 0;
  // Whether `window` is a window that has not been destroyed.
  virtual bool IsLiveWindow(HWND window) = 0;
  // Destroys the frame window, which ends the message loop.
  virtual void DestroyFrame(HWND window) = 0;
};

struct ZcShownBox {
  HWND owner;
  ZcString text;
  ZcString caption;
  uint32_t style;
};

class ZcSystemUiDouble : public ZcSystemUi {
 public:
  // Answers the scripted results first, in order; after them, the button
  // that changes nothing: Cancel for a box that offers it, else Ok.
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

ZcSystemUi& GetSystemUi();
ZcSystemUiDouble& GetSystemUiDouble();
// Installs `ui` (null restores the default); returns the previous one.
ZcSystemUi* InstallSystemUi(ZcSystemUi* ui);
