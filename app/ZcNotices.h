#pragma once
// Message texts, notices and the system message boxes.
//
// User-visible wording lives in the layout: its main window carries a table
// of texts by four-character id, which it installs as MessageTable when it is
// read. Notices (a headline and a detail) go to the layout's message window
// while the main window and the frame live, which takes the keyboard (Enter
// and Escape close it), else to a system box; one raised while another
// window of the program is active goes to a box over that window, as the
// message window would lie under it. The boxes are the platform's modal
// message box, owned by the window they are raised from (CurrentBoxOwner),
// so that they show above it.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"
#include "platform/win32/User32.h"

class ZcIDStringList;

// The main window's message list; null until the layout has been read. Not
// owned: the main window lives until exit.
extern ZcIDStringList* MessageTable;

// The shell's side of the foundation's LookupMessageText: with a table, the
// table's text for `id` (empty when it has none; the fallback is then not
// used); without one, the fallback.
ZcString ZcLookupMessageText(ZcID id, const ZcString& fallback);

// Shows a notice; 0 when it went to the message window, else the box's answer.
int32_t ShowNotice(const ZcString& title, const ZcString& text);
// Asks a Yes/No/Cancel question captioned "Question"; `secondLine` and
// `thirdLine` (either may be empty) follow on lines of their own. Answers
// IDYES, IDNO, IDCANCEL, or 0 when the box cannot be shown.
int32_t AskYesNoCancel(const ZcString& question, const ZcString& secondLine, const ZcString& thirdLine = ZcString());
// Asks a Yes/No question captioned "Question" whose default button is No, for
// a step that cannot be undone; `secondLine` and `thirdLine` (either may be
// empty) follow on lines of their own. Answers IDYES, IDNO, or 0 when the
// box cannot be shown: only IDYES means go on.
int32_t AskYesNo(const ZcString& question, const ZcString& secondLine, const ZcString& thirdLine = ZcString());
// A warning box with an Ok button and the caller's caption (may be empty).
int32_t ShowWarningBox(const ZcString& caption, const ZcString& text, const ZcString& secondLine);

// The window boxes and notices are raised from: the one the innermost
// living ZcBoxOwnerScope names, while it lives; else, while the frame lives,
// the program's active window, or the frame when none is active; else none.
HWND CurrentBoxOwner();

// While one lives, boxes and notices are raised from `window` (while that
// lives), whatever window is active meanwhile: an operation started from a
// window that asks several questions keeps them all above that window,
// although the desktop gives it the keyboard back only a while after an
// earlier box has closed. Null changes nothing.
class ZcBoxOwnerScope {
 public:
  explicit ZcBoxOwnerScope(HWND window);
  ~ZcBoxOwnerScope();
  ZcBoxOwnerScope(const ZcBoxOwnerScope&) = delete;
  ZcBoxOwnerScope& operator=(const ZcBoxOwnerScope&) = delete;

 private:
  HWND m_Previous;
};

// Box styles of the four boxes.
constexpr uint32_t kNoticeBoxStyle = MB_OK | MB_ICONINFORMATION | MB_HELP;
constexpr uint32_t kQuestionBoxStyle = MB_YESNOCANCEL | MB_ICONQUESTION;
constexpr uint32_t kCautionBoxStyle = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
constexpr uint32_t kWarningBoxStyle = MB_OK | MB_ICONEXCLAMATION;
// A notice detail longer than this goes whole into the first detail line.
constexpr int32_t kNoticeLineLength = 80;
