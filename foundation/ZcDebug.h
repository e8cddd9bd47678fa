#pragma once
// Debug hooks and clock helpers.
//
// Code all over the system states its assumptions through these hooks. In the
// product they have no effect: the code around each call carries on with a
// neutral result after a failed check. A test may install a report sink to
// see what reached ZcDebugReport; the product never does.

#include <cstdint>

#include "platform/win32/WinTypes.h"

// Defined by the image model above; named here only so that image code can
// state its checks through the one assertion header.
class ZcImage;

inline void ZcCheck(bool /*condition*/) {}
void ZcDebugReport(const char* text, int32_t code);
inline void ZcAssert(bool condition, const char* text) {
  if (!condition) ZcDebugReport(text, 0);
}
void ZcDebugAtExit();
inline void ZcNotImplemented() {}
inline void ZcAssertSameImageType(const ZcImage* /*a*/, const ZcImage* /*b*/) {}

// Where ZcDebugReport goes: nowhere in the product; a test installs a sink.
using ZcDebugReportSink = void (*)(const char* text, int32_t code);
ZcDebugReportSink ZcSetDebugReportSink(ZcDebugReportSink sink);

void ZcGetLocalTime(SYSTEMTIME* out);
// The tick count in seconds: 0 to 4,294,967.295, falling back to 0 when the
// tick count wraps. Use differences of two readings.
double ZcSeconds();
