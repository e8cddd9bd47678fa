/*
 * Filters the printer call log and makes chosen printer calls fail. Failures work through one
 * installed fault function, which counts each call it is asked about and then looks for a rule.
 */
#include "platform/testing/PrinterTesting.h"

std::vector<ZgPrinterLogEntry> ZhPrinterLog::Of(ZgPrinterCall call) const {
  std::vector<ZgPrinterLogEntry> found;
  for (const ZgPrinterLogEntry& entry : Entries())
    if (entry.call == call) found.push_back(entry);
  return found;
}

std::vector<std::string> ZhPrinterLog::Calls() const {
  std::vector<std::string> calls;
  for (const ZgPrinterLogEntry& entry : Entries()) calls.push_back(Name(entry.call));
  return calls;
}

const char* ZhPrinterLog::Name(ZgPrinterCall call) {
  switch (call) {
    case ZgPrinterCall::StartDoc: return "StartDoc";
    case ZgPrinterCall::StartPage: return "StartPage";
    case ZgPrinterCall::EndPage: return "EndPage";
    case ZgPrinterCall::EndDoc: return "EndDoc";
    case ZgPrinterCall::AbortDoc: return "AbortDoc";
    case ZgPrinterCall::TextOut: return "TextOut";
    case ZgPrinterCall::StretchBlt: return "StretchBlt";
  }
  return "?";
}

ZhPrinterFaults::ZhPrinterFaults() {
  m_Previous = ZgSetPrinterFault([this](ZgPrinterCall call, DWORD& error) {
    // Counted before the rule is looked up, so `nth` runs from this object's creation, not from
    // Fail: after two StartPage calls, a rule with nth 3 hits the next one.
    const int count = ++m_Counts[call];
    const auto rule = m_Rules.find(call);
    if (rule == m_Rules.end() || (rule->second.nth != 0 && rule->second.nth != count)) return false;
    error = rule->second.error;
    return true;
  });
}

// Nested objects must go in reverse order, since each puts back the function it found.
ZhPrinterFaults::~ZhPrinterFaults() { ZgSetPrinterFault(std::move(m_Previous)); }

// A second rule for the same kind replaces the first.
void ZhPrinterFaults::Fail(ZgPrinterCall call, DWORD error, int nth) { m_Rules[call] = Rule{error, nth}; }

int ZhPrinterFaults::Count(ZgPrinterCall call) const {
  const auto found = m_Counts.find(call);
  return found == m_Counts.end() ? 0 : found->second;
}
