#pragma once
// The clipboard beyond the Win32 calls (platform/win32/WinClipboard.h): what
// tests read of it. The display in use is told of every change (ZbBackend's
// ClipboardChanged), so the desktop's clipboard follows, offered there in the
// desktop's form (ZkDesktopText: UTF-8 with LF line ends); text another
// program copied there since is what GetClipboardData(CF_TEXT) then returns,
// and the program's own copy, as the desktop gives it back, is the copy as
// the program made it.

#include <string>

// The CF_TEXT text the clipboard holds, up to its NUL; false when it holds none.
bool ZuClipboardText(std::string& text);
// The desktop's primary selection (the text another program has selected,
// which a middle click pastes); false when the display has none, or it
// holds no text.
bool ZuPrimarySelectionText(std::string& text);
// Closes the clipboard and frees what it holds (for tests).
void ZuResetClipboard();
