#pragma once
// The headless display: top-level windows exist only as their backing stores
// in memory, time is a virtual clock, and system boxes are answered from a
// script and written to standard error, where a user running the program
// without a display sees them. Deterministic, so tests see the same pixels
// and the same message order on every run.
//
// The virtual clock stands still while there is work; a wait that would
// block moves it straight to the next timer, so timed waits take no real
// time. With no timer at all a wait blocks until another thread posts a task
// or a signal handler calls WakeFromSignal. The program itself, run without
// a display, keeps real time instead (KeepRealTime): its waits block until
// the next timer is due, so a repeating timer costs no more than its ticks.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

struct ZhMessageBoxRecord {
  HWND owner = nullptr;
  std::string caption;
  std::string text;
  UINT style = 0;
  int answer = 0;
};

// One file or folder chooser as the code under test opened it, and how the
// script answered it.
struct ZhChooserRecord {
  enum class Kind : uint8_t { File, Folder };
  Kind kind = Kind::File;
  HWND owner = nullptr;
  std::string title;
  std::string folder;
  // File choosers only: as asked for, and (name, filter) as they stood when
  // the chooser was answered.
  std::string name;
  std::vector<ZbFileFilter> filters;
  size_t selectedFilter = 0;
  ZbChooserMode mode = ZbChooserMode::OpenExisting;
  uint32_t flags = 0;
  std::string finalName;
  size_t finalFilter = 0;
  std::optional<std::string> answer;  // the path given, none for a cancel
};

// How the script answers one chooser: a cancel (no path), or a path, first
// selecting another filter when `filter` is set. An empty path with a filter
// chooses the name box as it then stands, in the chooser's folder.
struct ZhChooserAnswer {
  std::optional<size_t> filter;
  std::optional<std::string> path;
};

// How the script answers one print or page-setup dialog: a cancel, or a
// confirmation that names the output file (print dialogs) and may change the
// paper, the orientation and (page setup) the margins.
struct ZhPrintAnswer {
  bool confirm = false;
  std::string output;
  std::optional<SHORT> paper;
  std::optional<SHORT> orientation;
  std::optional<RECT> margins;  // thousandths of an inch
};

// One print or page-setup dialog as the code under test opened it, and what
// it handed back (none for a cancel).
struct ZhPrintDialogRecord {
  enum class Kind : uint8_t { Print, PageSetup };
  Kind kind = Kind::Print;
  HWND owner = nullptr;
  uint32_t flags = 0;
  ZbPrintChoice shown;
  std::optional<ZbPrintChoice> answer;
};

// A document the headless printer printed.
struct ZhPrintedDocument {
  std::string name;
  std::string printer;
  std::string output;
  size_t pages = 0;
  DWORD result = 0;  // what the printing answered
};

class ZhHeadlessBackend : public ZbBackend {
 public:
  static ZhHeadlessBackend& Instance();

  const char* Name() const override { return "headless"; }
  uint64_t NowMs() override;
  void PumpEvents() override;
  void WaitForEvents(uint64_t deadline) override;
  SIZE ScreenSize() override { return m_Screen; }
  // The part set for the window (SetClientPartShown), else as large as any.
  RECT ClientPartShown(HWND topLevel) override;
  // The width of the part set for the window, as a screen that wide would
  // show it, else as wide as any.
  LONG ClientWidthShownWhole(HWND topLevel) override;
  // Moves a part set for the window, its size kept.
  void BringIntoSight(HWND topLevel, const ZbSight& sight) override;
  // The frame set (SetFrameAround), else the layer's own.
  bool FrameAround(HWND topLevel, SIZE& room) override;
  // A window is shown at its window rectangle's top-left, in the frame
  // set (SetFrameAround) and no larger than it is held (HoldShownSize,
  // until Reset); one with neither as the layer has it (false: the layer
  // says so).
  bool FrameShown(HWND topLevel, RECT& frame) override;
  void HoldShownSize(HWND topLevel, SIZE most) override;
  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) override;
  // Records the text (empty when the clipboard holds none).
  void ClipboardChanged(const std::string* text) override;
  // The primary selection set for the test (SetPrimarySelection), as another
  // program's; none until one is set.
  bool DesktopPrimaryText(std::string& text) override;
  void HoldPointer(HWND popup) override { m_PointerHolder = popup; }
  void EndOnTerminationSignals() override;
  // Choosers are answered from their own queue: the next queued path, else
  // a cancel. Each call is recorded.
  bool ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) override;
  bool ChooseFolder(HWND owner, const std::string& title, const std::string& folder, std::string& chosen) override;

  // Records the path and succeeds; nothing is started.
  bool OpenWithDefaultProgram(const std::string& path) override;

  // One printer, kPrinterName: Letter, portrait, hard margins of 0.25 inch.
  // It writes each document as a PDF file at the output its print dialog
  // named (see ZgPrintDocument::WritePdf), or, while writing is off, only
  // records it. Its dialogs are answered from their own queues (none queued:
  // a cancel) and recorded.
  static constexpr const char* kPrinterName = "PDF";
  bool DefaultPrinter(ZbPrinter& printer) override;
  bool FindPrinter(const std::string& name, ZbPrinter& printer) override;
  bool ShowPrintDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) override;
  bool ShowPageSetupDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) override;
  DWORD PrintDocument(const ZgPrintDocument& document, const std::string& printer, const std::string& output) override;

  // Back to the starting state: clock at 0, default screen, no answers
  // queued, no boxes, choosers, opened documents, clipboard changes, print
  // dialogs or printed documents recorded, no primary selection, PDF writing
  // on; the virtual clock
  // becomes GetTickCount's source.
  void Reset();

  void SetNow(uint64_t now) { m_Now = now; }
  // The system's monotonic clock from now on, instead of the virtual one
  // (until Reset): for a user's run without a display, where time must pass
  // as it does for the user.
  void KeepRealTime() { m_RealTime = true; }
  void SetScreenSize(SIZE size) { m_Screen = size; }
  // The display shows only that part of a top-level window's client area,
  // as one too small for it would (until Reset).
  void SetClientPartShown(HWND topLevel, const RECT& part) { m_PartsShown[topLevel] = part; }
  // The display frames every top-level window its own way, its frame
  // taking that room around the client area, across and down, as a window
  // manager's decorations do (until Reset); none: the layer's own frame.
  void SetFrameAround(std::optional<SIZE> room) { m_FrameAround = room; }

  // Answers for the next boxes, in order; a box without a queued answer gets
  // its default button (as if Enter were pressed).
  void QueueAnswer(int answer) { m_Answers.push_back(answer); }
  const std::vector<ZhMessageBoxRecord>& Boxes() const { return m_Boxes; }
  void ClearBoxes() { m_Boxes.clear(); }
  const std::vector<std::string>& ClipboardChanges() const { return m_ClipboardChanges; }
  // What another program has selected, as the primary selection holds it.
  void SetPrimarySelection(const std::string& text) { m_Primary = text; }
  // The pop-up that holds the pointer now (HoldPointer), or null.
  HWND PointerHolder() const { return m_PointerHolder; }
  // Answers for the next choosers, in order: a path, a cancel, or another
  // filter selected (file choosers) and then a path.
  void QueueChoice(const std::string& path) { m_Choices.push_back(ZhChooserAnswer{std::nullopt, path}); }
  void QueueChooserCancel() { m_Choices.push_back(ZhChooserAnswer{}); }
  void QueueFilterThenChoice(size_t filter, const std::string& path) {
    m_Choices.push_back(ZhChooserAnswer{filter, path});
  }
  const std::vector<ZhChooserRecord>& Choosers() const { return m_Choosers; }
  // The documents handed to OpenWithDefaultProgram, in order.
  const std::vector<std::string>& OpenedDocuments() const { return m_Opened; }
  // Answers for the next print dialogs and page-setup dialogs, in order.
  void QueuePrintAnswer(const ZhPrintAnswer& answer) { m_PrintAnswers.push_back(answer); }
  void QueuePageSetupAnswer(const ZhPrintAnswer& answer) { m_PageSetupAnswers.push_back(answer); }
  const std::vector<ZhPrintDialogRecord>& PrintDialogs() const { return m_PrintDialogs; }
  // Whether printed documents are written as PDF files (on after Reset), and
  // the documents printed so far.
  void SetWritePdf(bool on) { m_WritePdf = on; }
  const std::vector<ZhPrintedDocument>& Printed() const { return m_Printed; }
  // The button a box of this style answers with when nothing is queued.
  static int DefaultAnswer(UINT style);

  // Thread-safe: runs `task` on the UI thread at the next PumpEvents and wakes
  // a blocked wait.
  void Post(std::function<void()> task);
  // Async-signal-safe: asks for the session to end (ZuInputEndSession, at
  // the next pump) and wakes a blocked wait.
  static void WakeFromSignal();

 private:
  ZhHeadlessBackend();
  void Wake();

  uint64_t m_Now = 0;
  bool m_RealTime = false;
  SIZE m_Screen{1920, 1080};
  std::map<HWND, RECT> m_PartsShown;
  std::optional<SIZE> m_FrameAround;
  std::map<HWND, SIZE> m_HeldSizes;
  std::map<HWND, ZbSightMoves> m_SightMoves;
  HWND m_PointerHolder = nullptr;
  std::vector<int> m_Answers;
  std::vector<ZhMessageBoxRecord> m_Boxes;
  std::vector<std::string> m_ClipboardChanges;
  std::optional<std::string> m_Primary;
  std::vector<ZhChooserAnswer> m_Choices;
  std::vector<ZhChooserRecord> m_Choosers;
  std::vector<std::string> m_Opened;
  std::vector<ZhPrintAnswer> m_PrintAnswers;
  std::vector<ZhPrintAnswer> m_PageSetupAnswers;
  std::vector<ZhPrintDialogRecord> m_PrintDialogs;
  bool m_WritePdf = true;
  std::vector<ZhPrintedDocument> m_Printed;
  std::mutex m_Mutex;
  std::vector<std::function<void()>> m_Tasks;
  int m_WakeFd = -1;
};
