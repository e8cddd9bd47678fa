#pragma once
// The clipboard beyond the Win32 calls (platform/win32/WinClipboard.h): the
// hook through which a display backend learns the clipboard's text, and the
// calls tests use to read it.

#include <string>

class ZkClipboardBackend {
 public:
  virtual ~ZkClipboardBackend() = default;
  // Called when the clipboard closes after a change: the CF_TEXT text up to
  // its NUL, or null when the clipboard holds no text.
  virtual void ClipboardChanged(const std::string* text) = 0;
};

// Installs the backend told of changes (null: none); returns the previous one.
ZkClipboardBackend* ZkInstallClipboardBackend(ZkClipboardBackend* backend);

// The CF_TEXT text the clipboard holds, up to its NUL; false when it holds none.
bool ZkClipboardText(std::string& text);
// Closes the clipboard and frees what it holds (for tests).
void ZkResetClipboard();
