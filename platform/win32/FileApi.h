#pragma once
// The KERNEL32 file calls and the shell path library's existence test, kept
// to the contracts the framework relies on: access rights, share modes,
// creation dispositions, attributes, 32-bit results with their high parts,
// and the last-error codes. Implemented in platform/kernel/Files.cpp.
//
// Paths are native Linux paths; a '\' in a path is taken as '/'. Only
// regular files and character devices open; a folder gives
// ERROR_ACCESS_DENIED, as on Windows. Share modes are kept among the handles
// of this process. FILE_ATTRIBUTE_READONLY stands for a file without write
// permission bits and FILE_ATTRIBUTE_HIDDEN for a name that begins with '.'.

#include "platform/win32/WinErrors.h"
#include "platform/win32/WinTypes.h"

using LPDWORD = DWORD*;
using PLONG = LONG*;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  int64_t QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

// Not used by the framework: always passed as null.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// "No handle": the value every file call refuses (never 0, which is not
// special to the file calls).
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// Opens or creates a file. CREATE_ALWAYS and OPEN_ALWAYS on an existing file
// succeed with ERROR_ALREADY_EXISTS as the last error (0 otherwise). Fails
// with INVALID_HANDLE_VALUE: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND (a
// folder of the path is missing, or the path is empty), ERROR_ACCESS_DENIED
// (no permission, a folder, write access to a read-only file),
// ERROR_SHARING_VIOLATION, ERROR_FILE_EXISTS (CREATE_NEW), ERROR_INVALID_PARAMETER.
HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to `count` bytes at the file pointer. At the end of the file it
// succeeds with fewer bytes (0 past the end). On failure `*read` holds the
// bytes that did arrive and the result is FALSE.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
// Writes all `count` bytes or fails (ERROR_DISK_FULL, ...); `*written` holds
// the bytes that reached the file either way.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);

// Moves the file pointer. Without a high part the distance is the signed
// 32-bit `distance` (a negative result position fails with
// ERROR_NEGATIVE_SEEK); with one, the distance is the 64-bit value of both
// and the high part of the new position is written back. Returns the low
// part of the new position, or INVALID_SET_FILE_POINTER on failure. The last
// error is 0 after a success, so a position whose low part is 0xFFFFFFFF
// can be told from a failure.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod);

// The file's size. Without a high part only the low 32 bits are returned;
// INVALID_FILE_SIZE with a last error on failure.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);

BOOL CloseHandle(HANDLE object);

// Deletes a file (never a folder: ERROR_ACCESS_DENIED). A read-only file is
// refused with ERROR_ACCESS_DENIED and a file open here without
// FILE_SHARE_DELETE with ERROR_SHARING_VIOLATION, as on Windows.
BOOL DeleteFileA(LPCSTR path);

// FILE_ATTRIBUTE_* of a file or folder, or INVALID_FILE_ATTRIBUTES with
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND.
DWORD GetFileAttributesA(LPCSTR path);
// Only FILE_ATTRIBUTE_READONLY changes anything: set, it removes every write
// permission bit; clear, it gives the owner write permission back. Hidden
// follows the name and cannot be set.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

// True when a file or folder of that path exists (the shell path library).
BOOL PathFileExistsA(LPCSTR path);
