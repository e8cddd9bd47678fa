/*
 * Gives the tick count and the local calendar time, each from an installed source if there is one
 * and otherwise from the system's clocks. The sources are looked at on each call, so a newly
 * installed one counts from the next call on.
 */
#include "platform/kernel/Clock.h"

#include <ctime>

#include "platform/win32/Kernel32.h"

namespace {
ZkTickSource g_tickSource = nullptr;
ZkWallClockSource g_wallClock = nullptr;
}  // namespace

void ZkSetTickSource(ZkTickSource source) { g_tickSource = source; }
void ZkSetWallClockSource(ZkWallClockSource source) { g_wallClock = source; }

uint64_t ZkMonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint32_t ZkSystemTickCount() {
  // 4294967301 ms becomes 5.
  return static_cast<uint32_t>(ZkMonotonicMilliseconds());  // wraps like the Windows tick count
}

DWORD GetTickCount() { return g_tickSource ? g_tickSource() : ZkSystemTickCount(); }

namespace {

void FillFields(const tm& local, SYSTEMTIME& out) {
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  out.wYear = static_cast<WORD>(local.tm_year + 1900);
  out.wMonth = static_cast<WORD>(local.tm_mon + 1);
  out.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out.wDay = static_cast<WORD>(local.tm_mday);
  out.wHour = static_cast<WORD>(local.tm_hour);
  out.wMinute = static_cast<WORD>(local.tm_min);
  out.wSecond = static_cast<WORD>(local.tm_sec);
  out.wMilliseconds = 0;
}

}  // namespace

bool ZkLocalTimeFields(int64_t seconds, SYSTEMTIME& out) {
  const time_t moment = static_cast<time_t>(seconds);
  tm local{};
  if (localtime_r(&moment, &local) == nullptr) return false;
  // Widened before the addition, which could overflow an int; checked before FillFields narrows
  // the year to a WORD.
  const int64_t year = static_cast<int64_t>(local.tm_year) + 1900;
  if (year < 1601 || year > 30827) return false;
  FillFields(local, out);
  return true;
}

void GetLocalTime(SYSTEMTIME* out) {
  // A source's moment without usable fields falls through to the system's clock.
  if (g_wallClock != nullptr && ZkLocalTimeFields(g_wallClock(), *out)) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  FillFields(local, *out);
  // Must follow FillFields, which sets the milliseconds to 0.
  out->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}
