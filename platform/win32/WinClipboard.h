#pragma once
// The USER32 clipboard calls the framework uses. Implemented in
// platform/user/Clipboard.cpp: the layer keeps the data itself, and the
// display in use is told what the clipboard holds.

#include "platform/win32/WinTypes.h"

constexpr UINT CF_TEXT = 1;  // 8-bit text ending in NUL

// Fails (FALSE) while the clipboard is already open.
BOOL OpenClipboard(HWND owner);
// Tells the display of any change made while the clipboard was open.
BOOL CloseClipboard();
// Frees every block the clipboard holds; FALSE unless the clipboard is open.
BOOL EmptyClipboard();
// Hands a global memory block to the clipboard, which frees it when it is
// replaced or emptied. Returns the block, or null (the caller keeps the
// block) when the clipboard is not open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block held for a format (still owned by the clipboard), or null.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
