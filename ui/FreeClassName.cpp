/*
 * Tries one window class name after another until Windows accepts a registration, and turns the
 * last system error into text.
 */
#include "ui/FreeClassName.h"

#include "platform/win32/Kernel32.h"
#include "platform/win32/WinErrors.h"

void SetFreeClassNameEnding(char* name, int n) {
  name[kFreeClassNameKept] = static_cast<char>('A' + (n / 1000) % 26);
  name[kFreeClassNameKept + 1] = static_cast<char>('0' + (n / 100) % 10);
  name[kFreeClassNameKept + 2] = static_cast<char>('0' + (n / 10) % 10);
  name[kFreeClassNameKept + 3] = static_cast<char>('0' + n % 10);
  name[kFreeClassNameKept + 4] = '\0';
}

bool RegisterUnderFreeClassName(WNDCLASSEXA& record, char* name) {
  record.lpszClassName = name;
  for (int n = 0; n < kFreeClassNameTries; ++n) {
    if (RegisterClassExA(&record) != 0) return true;
    // The record points at this same buffer, so rewriting its ending changes what the next try
    // registers: n = 1234 gives B234.
    SetFreeClassNameEnding(name, n);
  }
  return false;
}

ZcString LastSystemErrorText() {
  char error[120] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, error, sizeof error, nullptr);
  return ZcString(error);
}
