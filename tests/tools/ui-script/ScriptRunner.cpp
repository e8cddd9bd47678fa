/*
 * Runs the program in-process on a headless display and feeds it a script, one action each time it
 * would wait for input. The program calls ScriptBackend, which passes calls on to the headless
 * backend, prints the dialogs and boxes it answers, and gives ScriptRunner its turn in
 * WaitForEvents and PumpEvents. Lines that prepare a reply are queued ahead of the dialog or
 * progress step they answer; other lines run only while no operation is under way. Two event
 * recipients and a wrapper around the shell services print what the program does. When the lines
 * run out the program is asked to close, and a run that still goes on is ended as an error.
 */
#include "tests/tools/ui-script/ScriptRunner.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "app/ZcApp.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "crypt/tool/ZcVaultrix.h"
#include "crypt/tool/ZcVaultrixModule.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/backend/DisplayInput.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/StandardError.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/HeadlessDriver.h"
#include "platform/testing/OwnMemory.h"
#include "platform/testing/Waits.h"
#include "platform/user/Clipboard.h"
#include "program/ProgramStart.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr ZcID kTitleCode = ZcFourCC("PGti");
constexpr ZcID kMainBarCode = ZcFourCC("PRmn");
constexpr ZcID kMainBarEnd = ZcFourCC("PGme");
constexpr ZcID kCancelCode = ZcFourCC("PGca");
constexpr ZcID kExitCode = ZcFourCC("PGcl");
constexpr ZcID kEditorText = ZcFourCC("UTte");
// After the components (5), so their replies and handling come first.
constexpr int16_t kEditorPriority = 6;
// Later than the editor pane as well, so for an editor text that is also watched the EDITOR line
// is printed before the watch line.
constexpr int16_t kWatchPriority = 9;

ZhHeadlessBackend& Headless() { return ZhHeadlessBackend::Instance(); }

// The bounds must follow the table: a kind outside 0 to 5 is shown as plain and never indexes past
// the six names.
const char* KindName(int32_t kind) {
  static const char* const names[] = {"plain", "alert", "query", "stop", "ok", "info"};
  return kind >= 0 && kind <= 5 ? names[kind] : "plain";
}

// "first | rest" of a message's title and text, or a chooser's, each shown
// as the program shows a name in a box and on standard error (ZkShownText):
// a line end or a control character of a file's name keeps to its line.
std::string TwoParts(const std::string& first, const std::string& rest) {
  return ZkShownText(first) + " | " + ZkShownText(rest);
}

// A box's lines, "first | second | ...": the program has shown each line
// already as it shows a name (ZkShownText), so only its line ends remain.
std::string BoxLines(std::string text) {
  // A box of one line gets an empty second part, so a separator appears in this case too.
  if (text.find('\n') == std::string::npos) return text + " | ";
  // Steps over the three characters just put in. In "a\nb" the line end at 1 becomes " | " at 1 to
  // 3, and the search resumes at 4, on the b.
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 3) text.replace(at, 1, " | ");
  return text;
}

// The shell's services, with every message printed as it is shown; the
// message lines emptied as a command starts show none.
class PrintingServices : public ZcShellServices {
 public:
  // Wraps the services that were installed before. They are not owned and must outlive this
  // object, since every call is passed on to them.
  explicit PrintingServices(ZcShellServices& shell) : m_Shell(shell) {}
  bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber) override {
    // Printed before the call is passed on, so the line comes ahead of anything the shell prints
    // or triggers while showing the message.
    if (kind != kMessagePlain || !title.IsEmpty() || !text.IsEmpty())
      PrintLine(std::string(KindName(kind)) + ": " + TwoParts(title.StdCopy(), text.StdCopy()));
    return m_Shell.ShowMessage(title, text, kind, historyNumber);
  }
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    return m_Shell.LookupMessageText(id, fallback);
  }
  bool LogMessage(const ZcString& text, bool lineBreak, bool show) override {
    return m_Shell.LogMessage(text, lineBreak, show);
  }
  bool WaitTimed(float seconds) override { return m_Shell.WaitTimed(seconds); }
  ZcString ProgramFolder() override { return m_Shell.ProgramFolder(); }
  ZcProgressMgr* GetProgressMgr() override { return m_Shell.GetProgressMgr(); }

 private:
  ZcShellServices& m_Shell;
};

ScriptRunner* g_Runner = nullptr;

}  // namespace

// Flushed line by line: Fail leaves through _Exit, which need not write out buffered output, and a
// reader on a pipe sees each line as it happens.
void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Prints one line for each place where the bytes are found, or a single line with "none" or
// "unreadable". Memory that could not be read is kept apart from "none", so a failed look does not
// pass for a clean result.
void PrintMemoryCheck(const ScriptLine& line) {
  const ZhMemoryLook look = ZhFindInOwnMemory(line.complements);
  if (!look.readable) PrintLine("MEMORY " + line.text + ": unreadable");
  if (look.readable && look.found.empty()) PrintLine("MEMORY " + line.text + ": none");
  for (const ZhMemoryFinding& place : look.found) {
    char address[32];
    std::snprintf(address, sizeof address, "%#llx", static_cast<unsigned long long>(place.address));
    PrintLine("MEMORY " + line.text + ": " + address + " in " + place.mapping);
  }
}

// Sends the script's events (as a window would: in its own name), prints the
// watched notifications and follows the top-level progress report.
class ScriptRunner::Listener : public ZcEventRecipient {
 public:
  // The progress codes are heard from the start, whether or not the script watches them. They are
  // not put into m_Watched, so their raw payloads are printed only on request.
  explicit Listener(ScriptRunner& runner) : m_Runner(runner) {
    for (ZcID code : {kTitleCode, kMainBarCode, kMainBarEnd}) ZcEventQue::Get()->AddRecipient(code, this, kWatchPriority);
  }
  void Watch(ZcID code) {
    m_Watched.insert(code);
    ZcEventQue::Get()->AddRecipient(code, this, kWatchPriority);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    // A query is left to the components: the listener offers no reply and prints nothing, so the
    // script's own queries do not show up as notifications.
    if (query) return ZcPtr<ZcEventData>();
    // The raw notification is printed before the progress line derived from it.
    if (m_Watched.count(code)) PrintLine(CodeText(code) + ": " + DescribePayload(payload));
    if (code == kTitleCode || code == kMainBarCode) FollowProgress(code, payload);
    // An end counts only after a title has opened a report, so a stray or repeated end prints
    // nothing.
    if (code == kMainBarEnd && m_InReport) {
      m_InReport = false;
      PrintLine("PROGRESS: end");
    }
    return ZcPtr<ZcEventData>();
  }

 private:
  // Follows report 0 alone, so nested reports do not show. A title that is not empty opens the
  // report; bar notices before that are dropped.
  void FollowProgress(ZcID code, const ZcPtr<ZcEventData>& payload) {
    ZcProgressMgr* manager = GetProgressMgr();
    ZcProgress* report = manager && manager->ReportCount() > 0 ? manager->ReportAt(0) : nullptr;
    if (report == nullptr) return;
    if (code == kTitleCode) {
      auto* title = ZcEventCast<ZcStringEventData>(payload);
      if (title == nullptr || title->text.IsEmpty()) return;
      m_Title = title->text.Std();
      m_InReport = true;
    }
    if (!m_InReport) return;
    const int32_t step = report->CurrentStep();
    // The bar may be announced several times on one step; only a change is printed and counted.
    if (code == kMainBarCode && step == m_LastStep) return;
    // The title resets the memory to -1, so the first bar notice gets through even on step 0. With
    // 4 steps a run prints 0/4 for the title, 0/4 for the first bar notice, then 1/4.
    m_LastStep = code == kTitleCode ? -1 : step;
    PrintLine("PROGRESS: " + m_Title + " " + std::to_string(step) + "/" + std::to_string(report->StepCount()));
    // Called after the line is printed, so the step that triggers a cancel appears in the output
    // before the effects of that cancel. Title notices do not trigger one.
    if (code == kMainBarCode) m_Runner.ProgressStepped(step);
  }

  ScriptRunner& m_Runner;
  std::set<ZcID> m_Watched;
  std::string m_Title;
  bool m_InReport = false;
  int32_t m_LastStep = -1;
};

// Prints the texts put into the layout's editor pane, and puts a script's
// text there as a key release in the pane hands it on: the pane shows it and
// the components hear it.
class ScriptRunner::EditorPane : public ZcEventRecipient {
 public:
  explicit EditorPane(bool showTexts) : m_ShowTexts(showTexts) {
    ZcEventQue::Get()->AddRecipient(kEditorText, this, kEditorPriority);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID /*code*/, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    if (query) return ZcPtr<ZcEventData>();
    auto* text = ZcEventCast<ZcStringEventData>(payload);
    // The code may arrive without a text; then there is nothing to show.
    if (text == nullptr) return ZcPtr<ZcEventData>();
    if (m_ShowTexts) {
      PrintLine("EDITOR: " + QuoteText(text->text.StdCopy()));
    } else {
      // With texts hidden only the length in bytes is given: "abc" prints as 3 bytes.
      PrintLine("EDITOR: " + std::to_string(text->text.Std().size()) + " bytes");
    }
    return ZcPtr<ZcEventData>();
  }
  void KeyRelease(const std::string& text) {
    ZcEventQue::Get()->Send(kEditorText, this, ZcMake<ZcStringEventData>(ZcString(text)));
  }

 private:
  bool m_ShowTexts;
};

ScriptRunner::ScriptRunner(std::vector<ScriptLine> lines, bool showTexts)
    : m_Lines(std::move(lines)), m_ShowTexts(showTexts) {
  g_Runner = this;
}

// Both recipients are made in the start-up hook of Run but freed here, so they outlast the
// program's run.
ScriptRunner::~ScriptRunner() {
  delete m_Listener;
  delete m_Editor;
  g_Runner = nullptr;
}

// Returns the program's exit code after printing it. The session, backend and services are locals
// that the program uses through pointers, so they are declared before the run and stay alive until
// it has returned.
int ScriptRunner::Run(const std::vector<std::string>& words) {
  ZhDriver session;  // a fresh headless session, its clock at 0
  m_Driver = &session;
  ScriptBackend backend(*this);
  std::unique_ptr<PrintingServices> services;
  ZcShellServices* shell = nullptr;
  PellorySafeStart start;
  start.display = &backend;
  // The program's own start-up, with the printing of what it shows put in
  // before its host starts, so the first message is printed too.
  start.beforeRun = [this, &services, &shell] {
    // The wrapper takes the services in force at this moment, and the pointer that
    // InstallShellServices hands back is kept to reinstall after the run.
    services = std::make_unique<PrintingServices>(GetShellServices());
    shell = InstallShellServices(services.get());
    m_Listener = new Listener(*this);
    m_Editor = new EditorPane(m_ShowTexts);
  };

  std::vector<std::string> arguments = {"pellorysafe"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `arguments`, so they are taken only once that vector is
  // complete; a later insertion could move the strings. The closing null follows the C convention
  // and is not counted: one script word gives a count of 2 and a null at argv[2].
  for (std::string& word : arguments) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  const int exitCode = RunPellorySafe(static_cast<int>(arguments.size()), argv.data(), start);
  PrintLine("exit " + std::to_string(exitCode));
  // Put back before `services` is destroyed on return, so no pointer to the wrapper stays
  // installed. If the hook never ran there is nothing to undo.
  if (services) InstallShellServices(shell);
  m_Driver = nullptr;
  return exitCode;
}

// Returns true when it did something, which tells WaitForEvents not to wait. Only one action runs
// per call, so the program can handle its consequences before the next line.
bool ScriptRunner::RunAtWait() {
  // Comes before the test for an operation, because a running operation may be waiting for just
  // these replies.
  ApplyQueuedReplies();
  if (OperationRuns()) return false;
  if (m_Next < m_Lines.size()) {
    m_WaitingSince.reset();
    // The index moves on before the line runs. If the action leads to a nested wait, that wait
    // continues with the next line and does not repeat this one.
    Execute(m_Lines[m_Next++]);
    return true;
  }
  // Asked only once. Later waits return false, and WaitWithoutLine then limits how long the
  // program may take to end.
  if (!m_CloseRequested) {
    // The script is over: the program is closed as its close box would.
    m_WaitingSince.reset();
    m_CloseRequested = true;
    if (FrameWindowHandle) ZuInputCloseRequest(FrameWindowHandle);
    return true;
  }
  return false;
}

void ScriptRunner::WaitWithoutLine(uint64_t deadline) {
  const uint64_t now = Headless().NowMs();
  // Set at the first wait without a line and kept until a line runs, so the limit covers the whole
  // row of waits. It is measured on the session's clock, not in real time.
  if (!m_WaitingSince) m_WaitingSince = now;
  // Without a timer nothing ends the wait; with timers the clock moves on
  // to each of them at once, and a timer that comes back for ever would
  // keep the run going, and a processor busy, for ever. A timer due before
  // the waits began is in time.
  if (deadline != UINT64_MAX && deadline <= *m_WaitingSince + kWaitWithoutLineMs) return;
  Fail(0, OperationRuns() ? "an operation waits for input, which no line gives while it runs"
                          : "the program is still running after the script has ended");
}

void ScriptRunner::ApplyRepliesInOperation() {
  // An operation may pump events without ever waiting, and would then not reach RunAtWait. Outside
  // an operation the replies are left for the next wait.
  if (OperationRuns()) ApplyQueuedReplies();
}

// Stops at the first line that is an action, so replies below it are held back until it has run.
// With `send` followed by `answer yes`, the answer is queued at the wait after the send, or at a
// pump if an operation is running by then. A reply needed earlier must stand above the action.
void ScriptRunner::ApplyQueuedReplies() {
  while (m_Next < m_Lines.size() && m_Lines[m_Next].QueuesReply()) ApplyQueued(m_Lines[m_Next++]);
}

// Two signs are checked: an open progress report, or an operation that the encryption tool names
// as running. Either one holds back the next action.
bool ScriptRunner::OperationRuns() {
  ZcProgressMgr* manager = GetProgressMgr();
  if (manager != nullptr && manager->ReportCount() > 0) return true;
  const ZcPtr<ZcVaultrix>& tool = VaultrixSingleton();
  return tool && tool->RunningOperation() != kNilID;
}

void ScriptRunner::Click(const ScriptLine& line) {
  ZcApp* app = ZcApp::Installed();
  ZcWin* root = app ? dynamic_cast<ZcWin*>(app->mainWindow.Get()) : nullptr;
  ZcWin* target = root ? FindWindowByEvent(*root, line.code) : nullptr;
  // Fail does not return, so `target` can be used below without another test.
  if (target == nullptr) Fail(line.lineNumber, "no window raises " + CodeText(line.code));
  HWND native = target->NativeWindow();
  if (native == nullptr || !IsWindowVisible(native))
    Fail(line.lineNumber, "the window that raises " + CodeText(line.code) + " is not shown");
  const ZcPoint size = target->GetSize();
  // The middle of the window in its own coordinates: a size of 80 by 24 is clicked at 40, 12.
  m_Driver->Click(native, size.x / 2, size.y / 2);
}

// Compares only with the first step in the queue, so cancels take effect in script order. With 2
// and 5 queued, step 2 cancels and 5 is awaited next. The match is exact: a step that is jumped
// over leaves its entry waiting, for a later report if need be.
void ScriptRunner::ProgressStepped(int32_t step) {
  if (m_CancelAt.empty() || m_CancelAt.front() != step) return;
  // Removed before the event goes out, because handling it may announce the same step again and
  // would otherwise cancel twice.
  m_CancelAt.erase(m_CancelAt.begin());
  // As the progress panel's Cancel button does.
  ZcEventQue::Get()->Send(kCancelCode, m_Listener);
}

// Ends the process with code 2 and never returns; callers rely on this and go on without checks of
// their own. No destructors run, so PrintLine must have flushed the message already.
void ScriptRunner::Fail(int lineNumber, const std::string& error) {
  PrintLine(lineNumber > 0 ? "ERROR: line " + std::to_string(lineNumber) + ": " + error : "ERROR: " + error);
  // The program is in the middle of its run; nothing of it is worth ending
  // in order.
  std::_Exit(2);
}

// Hands a prepared reply to the headless backend, which gives it out when the matching dialog is
// shown. Cancel steps are the exception: they stay in the runner, where ProgressStepped uses them.
void ScriptRunner::ApplyQueued(const ScriptLine& line) {
  switch (line.verb) {
    case ScriptLine::Verb::DialogChoose: Headless().QueueChoice(line.text); break;
    case ScriptLine::Verb::DialogCancel: Headless().QueueChooserCancel(); break;
    case ScriptLine::Verb::Answer: Headless().QueueAnswer(line.number); break;
    case ScriptLine::Verb::CancelAt: m_CancelAt.push_back(line.number); break;
    case ScriptLine::Verb::PrintTo: {
      ZhPrintAnswer answer;
      answer.confirm = true;
      answer.output = line.text;
      Headless().QueuePrintAnswer(answer);
      break;
    }
    case ScriptLine::Verb::PrintCancel: Headless().QueuePrintAnswer(ZhPrintAnswer{}); break;
    case ScriptLine::Verb::PageSetup: {
      ZhPrintAnswer answer;
      answer.confirm = line.number == IDOK;
      Headless().QueuePageSetupAnswer(answer);
      break;
    }
    // The verbs for memory at exit and freed memory end up here through Execute and have no effect
    // at their place in the script.
    default: break;
  }
}

void ScriptRunner::Execute(const ScriptLine& line) {
  ZcEventQue* events = ZcEventQue::Get();
  switch (line.verb) {
    case ScriptLine::Verb::Send:
      // The payload is built only at this point, so the plain text of a secret does not exist
      // while the script is merely loaded.
      events->Send(line.code, m_Listener, MakePayload(line.value));
      break;
    case ScriptLine::Verb::Query:
      // The last argument makes this a query, whose reply is printed at once, or "none" if nobody
      // answers.
      PrintLine(CodeText(line.code) + ": " + DescribePayload(events->Send(line.code, m_Listener, nullptr, true)));
      break;
    case ScriptLine::Verb::Watch: m_Listener->Watch(line.code); break;
    case ScriptLine::Verb::Editor: m_Editor->KeyRelease(line.text); break;
    case ScriptLine::Verb::Clipboard: {
      std::string text;
      PrintLine("CLIPBOARD: " + (ZuClipboardText(text) ? QuoteText(text) : std::string("none")));
      break;
    }
    case ScriptLine::Verb::Type: m_Driver->Type(line.text); break;
    case ScriptLine::Verb::Click: Click(line); break;
    // Moves the session's clock forward without sleeping: at 500, `wait 250` sets it to 750.
    // ParseScriptLine has refused negative numbers, so the cast cannot wrap.
    case ScriptLine::Verb::Wait: Headless().SetNow(Headless().NowMs() + static_cast<uint64_t>(line.number)); break;
    case ScriptLine::Verb::Sweep: {
      // The start's sweep runs on a thread of its own, and its alerts come
      // from a timer as it ends: here they are awaited, in the time the
      // sweep gives its folders and a plain limit beyond.
      ZcVaultrix* tool = VaultrixSingleton().Get();
      if (tool == nullptr) Fail(line.lineNumber, "no encryption tool runs");
      if (!ZhWaitFor([tool] { return tool->StartSweepEnded(); }, std::chrono::milliseconds(1),
                     ZkFolderAnswerMs() + kZhGiveUpMs)) {
        Fail(line.lineNumber, "the start's sweep did not end");
      }
      break;
    }
    case ScriptLine::Verb::Memory: PrintMemoryCheck(line); break;
    case ScriptLine::Verb::Dumps: {
      const ZhDumpState state = ZhOwnDumpState();
      PrintLine("DUMPS: dumpable " + std::to_string(state.dumpable) + ", core limit " + state.coreLimit);
      break;
    }
    case ScriptLine::Verb::Quit: events->Send(kExitCode, m_Listener); break;
    case ScriptLine::Verb::Close:
      // Does nothing when the frame window is already gone. It leaves m_CloseRequested alone, so a
      // program that stays open is asked again at the end of the script.
      if (FrameWindowHandle) ZuInputCloseRequest(FrameWindowHandle);
      break;
    // Lines that queue replies are taken by ApplyQueuedReplies before RunAtWait gets here, so in
    // practice only verbs without an action arrive.
    default: ApplyQueued(line); break;
  }
}

// The program reads the same clock that the wait action moves, so its timers follow the script and
// not real time.
uint64_t ScriptBackend::NowMs() { return Headless().NowMs(); }
void ScriptBackend::PumpEvents() {
  Headless().PumpEvents();
  // Comes after the pump, because an event handled there may have just started the operation that
  // needs the replies.
  m_Runner.ApplyRepliesInOperation();
}
void ScriptBackend::WaitForEvents(uint64_t deadline) {
  // Once a line has run, the program goes round its loop without waiting. It handles what the line
  // caused and returns with a newly worked out deadline.
  if (m_Runner.RunAtWait()) return;
  // Comes before the real wait because it may end the process: without a timer, the wait below
  // would have nothing to end it.
  m_Runner.WaitWithoutLine(deadline);
  Headless().WaitForEvents(deadline);
}
SIZE ScriptBackend::ScreenSize() { return Headless().ScreenSize(); }
void ScriptBackend::SurfaceCreated(HWND window) { Headless().SurfaceCreated(window); }
void ScriptBackend::SurfaceDestroyed(HWND window) { Headless().SurfaceDestroyed(window); }
void ScriptBackend::SurfaceChanged(HWND window) { Headless().SurfaceChanged(window); }
void ScriptBackend::SurfacePresent(HWND window, const RECT& dirty) { Headless().SurfacePresent(window, dirty); }
void ScriptBackend::MenuChanged(HWND window) { Headless().MenuChanged(window); }
void ScriptBackend::CursorChanged(HCURSOR cursor) { Headless().CursorChanged(cursor); }

int ScriptBackend::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  const int answer = Headless().ShowMessageBox(owner, text, caption, style);
  // Printed after the backend has answered, since the answer belongs on the line. The text
  // "Delete?\nReally" answered with 6 gives: BOX: Delete? | Really -> yes. The caption is not
  // shown.
  PrintLine("BOX: " + BoxLines(text ? text : "") + " -> " + ButtonName(answer));
  return answer;
}

void ScriptBackend::ClipboardChanged(const std::string* text) { Headless().ClipboardChanged(text); }
void ScriptBackend::EndOnTerminationSignals() { Headless().EndOnTerminationSignals(); }

bool ScriptBackend::ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) {
  const bool picked = Headless().ChooseFile(owner, request, chosen);
  std::string start = request.folder;
  // Joins folder and name with a single slash: "/tmp" and "a.txt" give "/tmp/a.txt", "/" gives
  // "/a.txt", and an empty folder gives the bare name. Without a name the folder stands alone.
  if (!request.name.empty()) start += (start.empty() || start.back() == '/' ? "" : "/") + request.name;
  PrintLine("DIALOG: " + TwoParts(request.title, start) + " -> " + (picked ? ZkShownText(chosen) : "cancel"));
  return picked;
}

bool ScriptBackend::ChooseFolder(HWND owner, const std::string& title, const std::string& folder,
                                 std::string& chosen) {
  const bool picked = Headless().ChooseFolder(owner, title, folder, chosen);
  // `chosen` is printed only after a pick; after a cancel its content is not relied on.
  PrintLine("DIALOG: " + TwoParts(title, folder) + " -> " + (picked ? ZkShownText(chosen) : "cancel"));
  return picked;
}

bool ScriptBackend::OpenWithDefaultProgram(const std::string& path) { return Headless().OpenWithDefaultProgram(path); }

bool ScriptBackend::DefaultPrinter(ZbPrinter& printer) { return Headless().DefaultPrinter(printer); }
bool ScriptBackend::FindPrinter(const std::string& name, ZbPrinter& printer) {
  return Headless().FindPrinter(name, printer);
}

bool ScriptBackend::ShowPrintDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) {
  // Copied before the call, because `choice` also carries the result back and may be changed by
  // the dialog. The line thus names the printer the program proposed.
  const std::string printer = choice.printer;
  const bool confirmed = Headless().ShowPrintDialog(owner, flags, choice);
  PrintLine("PRINT: " + printer + " -> " + (confirmed ? ZkShownText(choice.output) : "cancel"));
  return confirmed;
}

bool ScriptBackend::ShowPageSetupDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) {
  const std::string printer = choice.printer;
  const bool confirmed = Headless().ShowPageSetupDialog(owner, flags, choice);
  // Only the outcome is printed; changes made to `choice` go back to the program without a trace
  // in the output.
  PrintLine("PAGE-SETUP: " + printer + " -> " + (confirmed ? "ok" : "cancel"));
  return confirmed;
}

DWORD ScriptBackend::PrintDocument(const ZgPrintDocument& document, const std::string& printer,
                                   const std::string& output) {
  return Headless().PrintDocument(document, printer, output);
}
