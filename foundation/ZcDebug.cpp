#include "foundation/ZcDebug.h"

#include "platform/win32/Kernel32.h"

namespace {
ZcDebugReportSink g_reportSink = nullptr;
}

void ZcDebugReport(const char* text, int32_t code) {
  if (g_reportSink) g_reportSink(text, code);
}

void ZcDebugAtExit() {}

ZcDebugReportSink ZcSetDebugReportSink(ZcDebugReportSink sink) {
  const ZcDebugReportSink previous = g_reportSink;
  g_reportSink = sink;
  return previous;
}

void ZcGetLocalTime(SYSTEMTIME* out) { GetLocalTime(out); }

double ZcSeconds() { return static_cast<double>(GetTickCount()) * 0.001; }
