#include "print/ZcPrintJob.h"

#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "foundation/ZcShellServices.h"
#include "platform/gdi/PrinterDc.h"
#include "platform/mfc/PrintDialogs.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/Kernel32.h"
#include "print/ZcPrint.h"

namespace {

constexpr int32_t kProgressStart = 100;

}  // namespace

ZcPrintJob::ZcPrintJob(ZcPrint& module, const ZcString& documentName, int32_t stepCount)
    : m_Module(module), m_DocumentName(documentName), m_StepCount(stepCount) {
  m_Module.PrintBusy = true;
}

ZcPrintJob::~ZcPrintJob() {
  if (!m_Finished && m_Dc != nullptr) {
    AbortDoc(m_Dc);
    DeleteDC(m_Dc);
  }
  if (!m_Finished) EndProgress();
  m_Module.PrinterDC = nullptr;
  m_Module.PrintBusy = false;
}

void ZcPrintJob::EndProgress() {
  if (m_Progress != nullptr) m_Progress->End(false);
  m_Progress = nullptr;
}

HDC ZcPrintJob::TakeDc() {
  HDC dc = m_Module.PrintDialog ? m_Module.PrintDialog->GetPrinterDC() : nullptr;
  // The dialog's context serves one job; a job run without a new
  // confirmation gets a context of its own for the kept choice.
  return dc != nullptr ? dc : m_Module.KeptChoiceDc();
}

bool ZcPrintJob::Start() {
  ZcProgressMgr* progress = GetProgressMgr();
  m_Progress = progress ? progress->BeginProgress(ZcString("Printing"), m_StepCount, kProgressStart) : nullptr;
  m_Dc = TakeDc();
  m_Module.PrinterDC = m_Dc;
  if (m_Dc == nullptr) {
    EndProgress();
    m_Finished = true;
    return false;
  }
  m_Output = ZcString(ZgPrinterOutput(m_Dc));
  DOCINFOA info{};
  info.cbSize = kDocInfoFullSize;
  info.lpszDocName = m_DocumentName.Std().c_str();
  info.fwType = DI_APPBANDING;
  DWORD error = ERROR_SUCCESS;
  const bool refused = StartDocA(m_Dc, &info) <= 0;
  if (refused) {
    error = GetLastError();
    m_Failed = true;
  }
  // A document refused without a cause still gets its first page.
  if (error == ERROR_SUCCESS && StartPage(m_Dc) <= 0) {
    error = GetLastError();
    m_Failed = true;
  }
  Report(error, false, refused);
  return true;
}

void ZcPrintJob::ChangePage() {
  EndPage(m_Dc);
  StartPage(m_Dc);
}

void ZcPrintJob::CheckBlit(BOOL result) {
  if (result) return;
  Report(GetLastError(), true);
  m_Failed = true;
}

void ZcPrintJob::BlockFailed() {
  Report(ERROR_SUCCESS, true);
  m_Failed = true;
}

void ZcPrintJob::Step() {
  if (m_Progress != nullptr && m_Progress->Step(m_NextStep++)) m_Failed = true;
}

bool ZcPrintJob::Finish() {
  if (EndPage(m_Dc) <= 0) {
    m_Failed = true;
    Report(GetLastError(), false);
  }
  const bool ending = !m_Failed;
  const int ended = ending ? EndDoc(m_Dc) : AbortDoc(m_Dc);
  DeleteDC(m_Dc);
  m_Dc = nullptr;
  m_Module.PrinterDC = nullptr;
  // The context is gone when the failure of the document's end is told.
  if (ending && ended <= 0) {
    m_Failed = true;
    Report(GetLastError(), false, true);
  }
  EndProgress();
  m_Finished = true;
  m_Module.PrintBusy = false;
  return m_Failed;
}

void ZcPrintJob::Report(DWORD error, bool zeroShows, bool aboutTheOutput) {
  // A printer's cache fills its disk; a printer that writes a file (Print
  // to File) fills the file's own, which is told as every other reason
  // about that file is.
  if (error == ERROR_DISK_FULL && m_Output.IsEmpty()) {
    ShowMessage(ZcString("Could not print because the print cache disk is full"), m_Output, kMessageAlert, 0);
    return;
  }
  if (error == ERROR_SUCCESS && !zeroShows) return;
  // A document its output file refused is titled by the reason in the
  // program's words, as every alert about a file is ("It is a folder.").
  const ZcString failure("Could not print because of an error");
  if ((aboutTheOutput || error == ERROR_DISK_FULL) && error != ERROR_SUCCESS && error != ERROR_GEN_FAILURE) {
    ShowFileFailure(failure, error, ZcFileAction::kMaking, m_Output);
    return;
  }
  ShowMessage(failure, FileFailureDetail(error, m_Output), kMessageAlert, 0);
}
