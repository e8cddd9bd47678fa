#pragma once
// The KERNEL32 calls the framework uses, kept to the contracts it relies on:
// arguments, flags, results and last-error codes. Implemented in
// platform/kernel over Linux.

#include "platform/win32/WinErrors.h"
#include "platform/win32/WinTypes.h"

// Clock.
DWORD GetTickCount();                   // monotonic milliseconds, wraps at 2^32
void GetLocalTime(SYSTEMTIME* out);     // local date and time

// Errors. The last error is per thread, as on Windows.
DWORD GetLastError();
void SetLastError(DWORD code);
// Writes the system's text for `messageId` (FORMAT_MESSAGE_FROM_SYSTEM) into
// `buffer` with its NUL. Returns the number of characters written without the
// NUL, or 0 when the code has no text or the text does not fit.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                     LPSTR buffer, DWORD size, void* arguments);

// The program file. With a null module: the running executable's full path.
// Returns the length copied (truncated to size - 1 and NUL-terminated), 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// Environment values: the exact name first, then a case-insensitive match.
// Returns the length without NUL when it fits, the size needed with NUL when
// it does not, and 0 (ERROR_ENVVAR_NOT_FOUND) when there is no such value.
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

// Global memory. Blocks are always zero-filled, whatever the flags say, so
// nothing left in memory can reach a file or the screen. A fixed block's
// handle is its address; a movable block is reached through GlobalLock.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// Null (ERROR_NOT_ENOUGH_MEMORY) when the system refuses.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address; null (ERROR_INVALID_HANDLE) for an unknown handle.
LPVOID GlobalLock(HGLOBAL block);
// Nonzero while the block is still locked; 0 when unlocked (last error
// ERROR_SUCCESS) or for an unknown handle (ERROR_INVALID_HANDLE).
BOOL GlobalUnlock(HGLOBAL block);
// Null on success; the handle itself (ERROR_INVALID_HANDLE) for an unknown one.
HGLOBAL GlobalFree(HGLOBAL block);
// The size asked for at allocation; 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL block);

// Resources of the program file (see platform/kernel/Resources.h).
inline LPCSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }
#define MAKEINTRESOURCE MAKEINTRESOURCEA
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// The running program's module. This layer gives it a fixed, small value, so
// that code storing it in a 32-bit window long (GWL_HINSTANCE) keeps it whole.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// The running process's id.
DWORD GetCurrentProcessId();

// The system version: Windows NT family (the high bit is clear), version 6.2.
DWORD GetVersion();

// Byte-string helpers.
LPSTR lstrcpyA(LPSTR dest, LPCSTR source);
LPSTR lstrcpynA(LPSTR dest, LPCSTR source, int size);
int lstrcmpiA(LPCSTR a, LPCSTR b);
