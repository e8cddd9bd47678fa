#pragma once
// What every scenario of the program on a real display shares: the program
// started once through the binary's own start-up function on the GTK display
// of a private Xvfb server, run on the test's main thread in its own message
// loop, while the scenario runs on a thread of its own and acts only through
// the X server (key presses and clicks through its test extension). The
// scenario reads state (where windows are, the texts of boxes, files) by
// handing each look to the program's thread, where a timer of the loop runs
// it. Every wait is for a state and gives up at the waits' plain limit
// (ZxDisplayWait); a watchdog bounds the whole run.
//
// A step that fails leaves the screen and the drawing area of every shown
// top-level window beside the test output, named after the scenario's
// picture prefix. Failed, with a message, where no X server could be
// started.

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "image/core/ZcImage.h"
#include "platform/win32/WinTypes.h"
#include "tests/support/TestSupport.h"

class ZcWin;

// Runs what the scenario thread hands over on the program's thread, from a
// timer of the program's message loop, one call at a time.
class ZcProgramThread {
 public:
  // Runs `call` there and waits for it; false when it did not run within
  // the waits' limit (the loop stuck), or the program ended. On the
  // program's thread itself (a look inside a look) it runs at once.
  bool Run(const std::function<void()>& call);
  // The timer's tick on the program's thread.
  void Tick();
  bool Ended();
  // The loop has ended: nothing runs any more.
  void End();

 private:
  const std::thread::id m_ProgramThread = std::this_thread::get_id();  // made there
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  const std::function<void()>* m_Pending = nullptr;
  bool m_Running = false;
  bool m_Done = false;
  bool m_Ended = false;
};

// The one program thread of the test process (made on the thread that first
// asks for it, which must be the program's).
ZcProgramThread& ScenarioProgram();

// What `ask` answers on the program's thread (`fallback` when it did not run).
template <typename T>
T Ask(const std::function<T()>& ask, T fallback = T()) {
  T answer = fallback;
  ScenarioProgram().Run([&] { answer = ask(); });
  return answer;
}

// Polls `done` on the program's thread until it holds; false when the
// waits' limit passed without it (ZxDisplayWait).
bool WaitUntil(const std::function<bool()>& done);
// Waits until the program's loop has ended; false at the waits' limit.
bool WaitUntilEnded();
// The program has read and handled the input sent before: a round trip to
// the X server on its thread, then another turn of its loop (whose timers
// come after the input that waits).
void InputHandled();
// The program has caught up with all that was asked of it, the window
// manager first where one runs (ZxDisplayWait::CaughtUp, looked at on the
// program's thread); false at the waits' limit.
bool CaughtUp();

// Runs a program (a path, not looked up) to its end; its exit code, or -1
// when it could not start.
int RunTool(const std::vector<std::string>& words);

// The SHA-256 of the bytes in lower-case hexadecimal, for the log lines.
std::string Sha256Hex(const std::string& bytes);

// The framework window as the scenario finds it, in the client coordinates
// of the top-level window that holds it: the frame, or a window of its own
// (a view shown beside the frame).
struct Found {
  ZcWin* window = nullptr;
  RECT rect{};
  HWND topLevel = nullptr;
};

class ProgramScenarioTest : public testing::Test {
 protected:
  // `picturePrefix` names the pictures of a failed step.
  explicit ProgramScenarioTest(std::string picturePrefix) : m_PicturePrefix(std::move(picturePrefix)) {}

  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  using Step = std::pair<const char*, std::function<void()>>;
  // Runs the program once, its steps on the scenario thread meanwhile; the
  // frame is closed from the display after the last step (or the first one
  // that cannot go on). Returns the program's exit code.
  int RunProgramWith(const std::vector<Step>& steps);

  // --- Looking (on the program's thread) -------------------------------------

  static ZcWin* Root();
  // A window's rectangle in the client coordinates of the top-level window
  // that holds it, which goes into `topLevel`.
  RECT RectOnTopLevel(ZcWin& window, HWND& topLevel) const;
  // The window of an event code (or, failing that, of a text id).
  Found Find(const char* code);
  // Where a window found otherwise is (on the program's thread).
  Found Locate(ZcWin* window) const;
  // The frame and every other top-level window of the tree that is shown
  // on the display.
  std::vector<HWND> ShownTopLevels();
  // The text a window shows: a text box's control, else its Text.
  static std::string ShownText(ZcWin* window);
  std::string TextOf(const char* code);
  // The encryption tool's answer to a value query, as text.
  static std::string ToolValue(const char* code);
  bool HasFocus(ZcWin* window);
  // The deepest shown framework window under a point of the frame's client
  // area, as the pointer there would find it.
  static ZcWin* WindowAt(ZcWin& root, POINT point);
  // A point of a plain panel of the frame: a window of the base class, with
  // no help text, and no window of its own lies there, where the screen
  // shows the frame on top (no other window, the view say, over it). Waits
  // until the screen shows one; {-1, -1} where it did not within the
  // waits' limit.
  POINT PlainPanelPoint();
  // One look for such a point, on the program's thread; {-1, -1} for none
  // now. PanelLooks counts the looks.
  POINT PlainPanelPointNow();
  int PanelLooks() const { return m_PanelLooks; }

  // --- Acting (through the X server only) -------------------------------------

  bool Click(const Found& target);
  // The frame takes the X keyboard focus, as a window manager gives it to
  // the window shown or clicked; nothing happens when it has it already.
  bool FocusFrame();
  bool TypeToFrame(const std::string& text);
  bool KeyToFrame(const char* key, bool withControl = false);
  // Ends every hover skin and help timer: onto a plain panel, then off
  // every shown top-level window; then waits until the drawing settles.
  void RestPointerAway();
  // The drawing area of a top-level window (the frame when null) as the X
  // server shows it.
  ZcPtr<ZcImage> CaptureArea(HWND topLevel = nullptr);
  // A rectangle of a picture as a picture of its own; null when it does
  // not lie inside.
  static ZcPtr<ZcImage> Crop(ZcImage& picture, const RECT& rect);
  // The pointer away, then the area captured and saved under `name`.
  ZcPtr<ZcImage> CaptureAndSave(const char* name, HWND topLevel = nullptr);
  // Picks a file in the chooser the click opened: Ctrl+L, the path, and
  // once the location entry holds it, Enter.
  void ChooseInChooser(const std::string& path, const char* title);

  // --- Steps shared by the scenarios -------------------------------------------

  // Waits for the frame to be shown and drawn; sets m_Frame.
  void WaitForTheFrame();
  // Clicks the password box and types `ascii` into it by key, then each of
  // `throughInputMethod` (non-ASCII characters, through the input method's
  // code-point entry); the tool holds all of it once typed.
  void TypePassword(const std::string& ascii, const std::vector<std::string>& throughInputMethod = {});

  // Beside the test program: its paths are typed into choosers.
  ZcTempFolder m_Files{ZcChooserFolder()};
  HWND m_Frame = nullptr;
  Found m_Password;

 private:
  static int FailureCount();
  void SaveFailurePictures(size_t number, const char* step);
  // Closes what a failed step left open (a chooser, a dialog, a box), then
  // the frame, until the program's loop has ended or the tries are used up.
  void CloseFromTheDisplay();
  void RunSteps(const std::vector<Step>& steps);

  static bool s_available;
  int m_PanelLooks = 0;
  std::string m_PicturePrefix;
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};
