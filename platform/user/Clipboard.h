#pragma once
// The clipboard beyond the Win32 calls (platform/win32/WinClipboard.h): what
// tests read of it. The display in use is told of every change (ZbBackend's
// ClipboardChanged), so the desktop's clipboard follows; text another
// program copied there since is what GetClipboardData(CF_TEXT) then returns.

#include <string>

// The CF_TEXT text the clipboard holds, up to its NUL; false when it holds none.
bool ZuClipboardText(std::string& text);
// Closes the clipboard and frees what it holds (for tests).
void ZuResetClipboard();
