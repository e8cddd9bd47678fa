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
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using DWORD_PTR = uintptr_t;
using ATOM = WORD;
using CHAR = char;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPINT = INT*;
using LPLONG = LONG*;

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
ZC_DECLARE_HANDLE(HICON);
ZC_DECLARE_HANDLE(HBRUSH);
ZC_DECLARE_HANDLE(HPEN);
ZC_DECLARE_HANDLE(HRGN);
ZC_DECLARE_HANDLE(HPALETTE);
ZC_DECLARE_HANDLE(HDROP);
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

using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPSIZE = SIZE*;

// Calling-convention markers of the Win32 declarations; empty on x86-64 Linux.
#define WINAPI
#define CALLBACK
#define APIENTRY

inline constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr BYTE LOBYTE(uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
inline constexpr DWORD MAKELONG(WORD low, WORD high) {
  return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
}
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
// The high and low halves of an LPARAM carry signed 16-bit values (points).
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
inline constexpr int32_t GET_X_LPARAM(LPARAM v) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(v))); }
inline constexpr int32_t GET_Y_LPARAM(LPARAM v) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(v))); }
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
