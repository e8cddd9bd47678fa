// The headless printer: one printer that writes PDF files, and print and
// page-setup dialogs that show nothing: the test's queues answer them, and
// each is recorded as the code under test asked for it.

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/gdi/PrintDocument.h"

namespace {

// The printer's hard margins: a quarter inch at each edge.
constexpr LONG kHardMargin = 250;

ZhPrintAnswer NextAnswer(std::vector<ZhPrintAnswer>& queue) {
  if (queue.empty()) return ZhPrintAnswer{};
  ZhPrintAnswer answer = queue.front();
  queue.erase(queue.begin());
  return answer;
}

// A confirmation's changes to the choice. Another paper takes its own size.
void Apply(const ZhPrintAnswer& answer, ZbPrintChoice& choice) {
  if (answer.paper && *answer.paper != choice.paper) {
    choice.paper = *answer.paper;
    choice.paperWidth = 0;
    choice.paperLength = 0;
  }
  if (answer.orientation) choice.orientation = *answer.orientation;
  if (answer.margins) choice.margins = *answer.margins;
}

}  // namespace

bool ZhHeadlessBackend::DefaultPrinter(ZbPrinter& printer) {
  printer = ZbPrinter{};
  printer.name = kPrinterName;
  printer.hardMargins = RECT{kHardMargin, kHardMargin, kHardMargin, kHardMargin};
  return true;
}

bool ZhHeadlessBackend::FindPrinter(const std::string& name, ZbPrinter& printer) {
  return name == kPrinterName && DefaultPrinter(printer);
}

bool ZhHeadlessBackend::ShowPrintDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) {
  ZhPrintDialogRecord record{ZhPrintDialogRecord::Kind::Print, owner, flags, choice, std::nullopt};
  const ZhPrintAnswer answer = NextAnswer(m_PrintAnswers);
  if (answer.confirm) {
    Apply(answer, choice);
    choice.output = answer.output;
    record.answer = choice;
  }
  m_PrintDialogs.push_back(record);
  return answer.confirm;
}

bool ZhHeadlessBackend::ShowPageSetupDialog(HWND owner, uint32_t flags, ZbPrintChoice& choice) {
  ZhPrintDialogRecord record{ZhPrintDialogRecord::Kind::PageSetup, owner, flags, choice, std::nullopt};
  const ZhPrintAnswer answer = NextAnswer(m_PageSetupAnswers);
  if (answer.confirm) {
    Apply(answer, choice);
    record.answer = choice;
  }
  m_PrintDialogs.push_back(record);
  return answer.confirm;
}

DWORD ZhHeadlessBackend::PrintDocument(const ZgPrintDocument& document, const std::string& printer,
                                       const std::string& output) {
  ZhPrintedDocument printed{document.Name(), printer, output, document.PageCount(), ERROR_SUCCESS};
  if (m_WritePdf) printed.result = document.WritePdf(output);
  m_Printed.push_back(printed);
  return printed.result;
}
