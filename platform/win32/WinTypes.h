#pragma once
// The Win32 scalar types, handles, structures and constants the framework is
// written against, with the widths the framework relies on. Linux x86-64 is
// LP64, so DWORD and LONG are fixed-width types here, never C `long`.

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using BOOL = int32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using ULONG = uint32_t;
using SIZE_T = size_t;  // pointer-sized, as on Windows
using COLORREF = uint32_t;  // 0x00BBGGRR

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque and pointer-sized. Each kind is a distinct pointer type
// so that handles of different kinds do not mix silently.
#define ZC_DECLARE_HANDLE(name) \
  struct name##__;              \
  using name = name##__*
using HANDLE = void*;
ZC_DECLARE_HANDLE(HINSTANCE);
ZC_DECLARE_HANDLE(HRSRC);
ZC_DECLARE_HANDLE(HWND);
ZC_DECLARE_HANDLE(HDC);
ZC_DECLARE_HANDLE(HMENU);
ZC_DECLARE_HANDLE(HFONT);
ZC_DECLARE_HANDLE(HBITMAP);
ZC_DECLARE_HANDLE(HCURSOR);
using HMODULE = HINSTANCE;
using HGLOBAL = HANDLE;
using HGDIOBJ = HANDLE;

// Local date and time, as GetLocalTime fills it.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1..12
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;        // 1..31
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

inline constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
