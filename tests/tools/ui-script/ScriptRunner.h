#pragma once
// Runs a ui-script script against the program in this process: stands in for
// the display (over the headless backend) and for the shell's message
// services, so that it sees every wait for input, box, chooser and message,
// and prints what the program shows, one line each.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "tests/tools/ui-script/ScriptLine.h"

class ScriptRunner;
class ZhDriver;

// Prints one line of the run's output at once (stdout, flushed).
void PrintLine(const std::string& line);
// Looks through this process's memory for the line's bytes and prints
// "MEMORY NAME: none", a line for each place found, or "MEMORY NAME:
// unreadable" when the memory could not be read.
void PrintMemoryCheck(const ScriptLine& line);

// The display: the headless backend, with the script's lines run at the
// waits for input between operations and every box and chooser printed.
class ScriptBackend : public ZbBackend {
 public:
  explicit ScriptBackend(ScriptRunner& runner) : m_Runner(runner) {}
  const char* Name() const override { return "headless"; }
  uint64_t NowMs() override;
  void PumpEvents() override;
  void WaitForEvents(uint64_t deadline) override;
  SIZE ScreenSize() override;
  void SurfaceCreated(HWND window) override;
  void SurfaceDestroyed(HWND window) override;
  void SurfaceChanged(HWND window) override;
  void SurfacePresent(HWND window, const RECT& dirty) override;
  void MenuChanged(HWND window) override;
  void CursorChanged(HCURSOR cursor) override;
  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) override;
  void ClipboardChanged(const std::string* text) override;
  void EndOnTerminationSignals() override;
  bool ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) override;
  bool ChooseFolder(HWND owner, const std::string& title, const std::string& folder, std::string& chosen) override;
  bool OpenWithDefaultProgram(const std::string& path) override;
  bool DefaultPrinter(ZbPrinter& printer) override;
  bool FindPrinter(const std::string& name, ZbPrinter& printer) override;
  bool ShowPrintDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) override;
  bool ShowPageSetupDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) override;
  DWORD PrintDocument(const ZgPrintDocument& document, const std::string& printer, const std::string& output) override;

 private:
  ScriptRunner& m_Runner;
};

class ScriptRunner {
 public:
  // Without `showTexts` the texts put into the editor are printed as their
  // length only, so that the tool keeps no copy of them.
  ScriptRunner(std::vector<ScriptLine> lines, bool showTexts);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Starts the program with `words` as its command line and runs the script
  // to the end; returns the program's exit code. Prints "exit N" at the end.
  int Run(const std::vector<std::string>& words);

  // At a wait for input: applies the replies queued next, then runs one
  // line, unless an operation runs: a line starts only when the operation of
  // the line before has ended. False when nothing was run (the script is
  // over and the frame was closed once, or an operation waits).
  bool RunAtWait();
  // At a wait for input that no line ended (RunAtWait ran none): the script
  // is over and the program was asked to close, or an operation waits for
  // input that no line may give while it runs. Only the program's timers
  // can end it (`deadline`, the next one's time; UINT64_MAX: none): with
  // none, or once they have had kWaitWithoutLineMs of the run's clock
  // since the last line, the run stops (Fail).
  void WaitWithoutLine(uint64_t deadline);
  // At a message pump inside an operation's progress: the replies queued
  // next, which are for the questions and the report of that operation.
  void ApplyRepliesInOperation();
  // A top-level progress report reached `step`: a queued cancel-at fires.
  void ProgressStepped(int32_t step);
  // Whether an operation of the program runs: a progress report is open, or
  // the encryption tool carries out a command.
  static bool OperationRuns();
  // Stops the run with "ERROR: line N: ..." (for a line number above 0;
  // "ERROR: ..." otherwise) and exit status 2.
  [[noreturn]] void Fail(int lineNumber, const std::string& error);

 private:
  class Listener;
  class EditorPane;

  void Execute(const ScriptLine& line);
  void ApplyQueuedReplies();
  // A left click in the middle of the layout's window that raises the line's
  // code; the run fails when there is none or it is not shown.
  void Click(const ScriptLine& line);
  void ApplyQueued(const ScriptLine& line);

  // How long the run's clock may go on in waits that no line ends: a
  // minute for the timers that end the program or an operation.
  static constexpr uint64_t kWaitWithoutLineMs = 60000;

  std::vector<ScriptLine> m_Lines;
  bool m_ShowTexts;
  size_t m_Next = 0;
  bool m_CloseRequested = false;
  // The clock when the waits that no line ended began; none since a line ran.
  std::optional<uint64_t> m_WaitingSince;
  std::vector<int32_t> m_CancelAt;
  Listener* m_Listener = nullptr;
  EditorPane* m_Editor = nullptr;
  ZhDriver* m_Driver = nullptr;
};
