#pragma once
// What tests see and break of printer device contexts: the log of their calls
// and failures injected into chosen calls. Each object puts things back as
// they were when it goes.

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/PrinterDc.h"

// The calls on printer contexts while it lives.
class ZhPrinterLog {
 public:
  ZhPrinterLog() { ZgSetPrinterLogging(true); }
  ~ZhPrinterLog() { ZgSetPrinterLogging(false); }
  ZhPrinterLog(const ZhPrinterLog&) = delete;
  ZhPrinterLog& operator=(const ZhPrinterLog&) = delete;

  const std::vector<ZgPrinterLogEntry>& Entries() const { return ZgPrinterLog(); }
  // The calls of one kind, in order.
  std::vector<ZgPrinterLogEntry> Of(ZgPrinterCall call) const;
  // The kinds of all calls, in order, as words ("StartDoc", "TextOut", ...).
  std::vector<std::string> Calls() const;
  static const char* Name(ZgPrinterCall call);
};

// Fails chosen printer calls while it lives: the `nth` call of a kind (from
// 1; 0: every one) with `error` as its last error.
class ZhPrinterFaults {
 public:
  ZhPrinterFaults();
  ~ZhPrinterFaults();
  ZhPrinterFaults(const ZhPrinterFaults&) = delete;
  ZhPrinterFaults& operator=(const ZhPrinterFaults&) = delete;

  void Fail(ZgPrinterCall call, DWORD error, int nth = 0);
  // How many calls of a kind that can fail (StartDoc, StartPage, EndPage,
  // EndDoc, StretchBlt) were made so far.
  int Count(ZgPrinterCall call) const;

 private:
  struct Rule {
    DWORD error = 0;
    int nth = 0;
  };
  std::map<ZgPrinterCall, Rule> m_Rules;
  std::map<ZgPrinterCall, int> m_Counts;
  ZgPrinterFault m_Previous;
};
