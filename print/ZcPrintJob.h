#pragma once
// The frame every print job of the print module runs in: it begins a
// progress report, takes the printer device context, starts the document and
// its first page, and at the end closes the last page and the document (or
// aborts it after a failure), deletes the context and ends the report. In
// between the job draws, changes pages and reports its checked blits and
// progress steps through it. A failed start never ends the job early; each
// failed checked call shows at most one alert: "Could not print because the
// print cache disk is full" for error 112, "Could not print because of an
// error" for any other (for StartDoc, StartPage, the last EndPage and EndDoc
// error 0 shows nothing, for a blit it shows the general one). Its detail is
// the system's reason and then the file, for a printer that writes one (a
// FIFO at the PDF's name: "Not a regular file: /home/u/out.pdf"). Such a
// printer has no print cache: a full disk is the file's own ("Could not
// print because of an error. The disk is full.").
//
// The module's PrintBusy is set while the frame lives and cleared on every
// way out, so no other job or preview layout starts meanwhile (a job's
// progress steps pump messages).

#include <cstdint>

#include "foundation/ZcString.h"
#include "platform/win32/WinTypes.h"

class ZcPrint;
class ZcProgress;

class ZcPrintJob {
 public:
  // `documentName` is the name the printer lists the document under;
  // `stepCount` the progress report's length.
  ZcPrintJob(ZcPrint& module, const ZcString& documentName, int32_t stepCount);
  // Ends a job that did not finish: its document is aborted.
  ~ZcPrintJob();
  ZcPrintJob(const ZcPrintJob&) = delete;
  ZcPrintJob& operator=(const ZcPrintJob&) = delete;

  // The progress report, the device context, the document and its first
  // page. False when there is no device context: the job has then ended
  // (report ended, nothing shown, no printer call) and answers true.
  bool Start();
  HDC Dc() const { return m_Dc; }
  // Ends the page and starts the next one; neither result is looked at.
  void ChangePage();
  // A blit's result: a failure shows its alert and marks the job failed.
  void CheckBlit(BOOL result);
  // A block that could not be made for a blit (no memory, beyond the image
  // limit): reported as a blit that failed without a cause.
  void BlockFailed();
  // One progress step; a cancel marks the job failed (it goes on all the same).
  void Step();
  // The last page, the document, the context and the report. Returns true
  // when the job failed or was cancelled.
  bool Finish();
  bool Failed() const { return m_Failed; }

 private:
  // Shows the alert for `error` (none for 0 unless `zeroShows`); one of the
  // document's start or end (`aboutTheOutput`, where the output file is
  // made and written) is titled by its reason too.
  void Report(DWORD error, bool zeroShows, bool aboutTheOutput = false);
  HDC TakeDc();
  void EndProgress();

  ZcPrint& m_Module;
  ZcString m_DocumentName;
  int32_t m_StepCount;
  ZcString m_Output;  // the file the printer writes, empty for a real printer
  ZcProgress* m_Progress = nullptr;
  HDC m_Dc = nullptr;
  bool m_Failed = false;
  bool m_Finished = false;
  int32_t m_NextStep = 0;
};
