#pragma once
// Drives the window layer without a display, for tests: starts a fresh
// session on the headless backend, injects mouse, keys, typed text, menu
// commands and close requests, runs the message loop until idle, moves the
// virtual clock, answers message boxes from a script and reads or saves the
// pixels of top-level windows.
//
// The driver never waits blindly: RunUntilIdle dispatches what is ready now
// and returns, leaving a posted WM_QUIT pending for the test to see.

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/mfc/CObject.h"
#include "platform/win32/Gdi32.h"

// What a dialog of the class library showed when the driver answered it.
struct ZhDialogSeen {
  HWND owner = nullptr;
  std::string caption;
  std::vector<std::string> texts;  // its controls' texts, in the order they were made
  int pressed = 0;
};

class ZhDriver {
 public:
  // Forgets every window, message and timer of earlier sessions and resets
  // the virtual clock to 0. The class library's run-time classes registered
  // during the session are forgotten when it ends.
  ZhDriver();
  ~ZhDriver();
  ZhDriver(const ZhDriver&) = delete;
  ZhDriver& operator=(const ZhDriver&) = delete;

  ZhHeadlessBackend& Backend() { return ZhHeadlessBackend::Instance(); }

  // Dispatches messages until none is ready without the clock moving, or a
  // WM_QUIT is pending. Returns the number dispatched. Stops with a failure
  // flag after `limit` messages (a window that never validates its paint).
  int RunUntilIdle(int limit = 100000);
  bool HitLimit() const { return m_HitLimit; }
  // Moves the virtual clock forward by `ms`, stopping at every timer that
  // falls due on the way and running until idle there.
  void Advance(uint64_t ms);
  uint64_t Now() { return Backend().NowMs(); }
  bool QuitPending(int* exitCode = nullptr) const { return ZuQuitPending(exitCode); }

  // A visible top-level window of the default window procedure, `width` by
  // `height` at the screen's corner: the parent of the controls a test or a
  // benchmark makes.
  HWND PlainTopLevel(int width, int height);

  // Mouse input at a point in a window's client coordinates.
  void MouseMove(HWND hwnd, int x, int y);
  // The pointer gone from every window (ZuInputMouseLeave).
  void MouseLeave() { ZuInputMouseLeave(); }
  void MouseDown(HWND hwnd, int x, int y, ZuMouseButton button = ZuMouseButton::Left);
  void MouseUp(HWND hwnd, int x, int y, ZuMouseButton button = ZuMouseButton::Left);
  void Click(HWND hwnd, int x, int y, ZuMouseButton button = ZuMouseButton::Left);
  void DoubleClick(HWND hwnd, int x, int y);
  // A turn of the wheel (positive away from the user), or its tilt across
  // (positive to the right).
  void Wheel(HWND hwnd, int x, int y, int delta, bool across = false);
  // Files dragged from the desktop and dropped at a point of a window (client
  // coordinates); false when no window there accepts files.
  bool DropFiles(HWND hwnd, int x, int y, const std::vector<std::string>& files) {
    return ZuInputDropFiles(ToScreen(hwnd, x, y), files);
  }

  // Keys: one key down or up, a press (down and up) with modifiers held
  // around it, and typed text (each character of the US layout by its key,
  // with Shift where it needs it; the others, as UTF-8, committed by the
  // input method as TypeText commits them).
  void KeyDown(UINT virtualKey, bool extended = false) { ZuInputKey(virtualKey, true, extended); }
  void KeyUp(UINT virtualKey, bool extended = false) { ZuInputKey(virtualKey, false, extended); }
  void Press(UINT virtualKey, const std::vector<UINT>& modifiers = {});
  void Type(const std::string& text);
  // Text as the input method commits it (any UTF-8): a key press the input
  // method takes (VK_PROCESSKEY), the text as WM_CHAR bytes, its release.
  void TypeText(const std::string& utf8);

  bool MenuCommand(HWND topLevel, UINT id) { return ZuInputMenuCommand(topLevel, id); }
  void RequestClose(HWND topLevel) { ZuInputCloseRequest(topLevel); }
  void UserResize(HWND topLevel, int width, int height) { ZuInputUserResize(topLevel, width, height); }

  // Message boxes.
  void AnswerNextBox(int answer) { Backend().QueueAnswer(answer); }
  const std::vector<ZhMessageBoxRecord>& Boxes() { return Backend().Boxes(); }

  // Dialogs of the class library (windows of class "#32770"): once the next
  // one is open and its modal loop runs, what it shows is recorded and its
  // button `id` is clicked as a user would; IDCANCEL without such a button
  // uses the close box. Answers are given in the order asked for.
  void AnswerNextDialog(int id);
  const std::vector<ZhDialogSeen>& DialogsSeen() const { return m_Dialogs->seen; }

  // File and folder choosers: the next one picks `path`, or is cancelled,
  // or selects filter `filter` (from 0) and then picks `path` (empty: the
  // name box as it then stands, in the chooser's folder).
  void AnswerNextChooser(const std::string& path) { Backend().QueueChoice(path); }
  void CancelNextChooser() { Backend().QueueChooserCancel(); }
  void SwitchFilterThenChoose(size_t filter, const std::string& path) {
    Backend().QueueFilterThenChoice(filter, path);
  }
  const std::vector<ZhChooserRecord>& Choosers() { return Backend().Choosers(); }

  // Print dialogs: the next one prints to the PDF file `output` (with the
  // answer's changes), or is cancelled; the same for page-setup dialogs.
  // Printing writes PDF files unless told to keep only a record of each
  // document (the recording-only printer).
  void ConfirmNextPrintDialog(const std::string& output) {
    ZhPrintAnswer answer;
    answer.confirm = true;
    answer.output = output;
    Backend().QueuePrintAnswer(answer);
  }
  void AnswerNextPrintDialog(const ZhPrintAnswer& answer) { Backend().QueuePrintAnswer(answer); }
  void CancelNextPrintDialog() { Backend().QueuePrintAnswer(ZhPrintAnswer{}); }
  void AnswerNextPageSetup(const ZhPrintAnswer& answer) { Backend().QueuePageSetupAnswer(answer); }
  const std::vector<ZhPrintDialogRecord>& PrintDialogs() { return Backend().PrintDialogs(); }
  void RecordPrintsOnly() { Backend().SetWritePdf(false); }
  const std::vector<ZhPrintedDocument>& Printed() { return Backend().Printed(); }

  // The colour of a pixel of a window (client coordinates), read from its
  // top-level window's backing store; CLR_INVALID outside it.
  COLORREF PixelAt(HWND hwnd, int x, int y);
  // Writes a top-level window's backing store as a PNG file.
  bool SaveSurface(HWND topLevel, const std::string& path);

 private:
  struct DialogAnswers {
    std::vector<ZhDialogSeen> seen;
    size_t pending = 0;
  };
  static void AnswerWhenOpen(std::weak_ptr<DialogAnswers> answers, int id, int triesLeft);

  POINT ToScreen(HWND hwnd, int x, int y);
  bool m_HitLimit = false;
  std::shared_ptr<DialogAnswers> m_Dialogs = std::make_shared<DialogAnswers>();
  std::vector<const CRuntimeClass*> m_RuntimeClasses;
};

// Writes 32-bit B, G, R, X pixels as an RGB PNG file (stored, uncompressed
// deflate blocks: no compression library needed).
bool ZhWritePng(const std::string& path, const ZgPixelBuffer& pixels);
