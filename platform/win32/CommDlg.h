#pragma once
// The common dialogs' open-file call (COMDLG32), over the display backend's
// file chooser (ZbBackend::ChooseFile). Open mode, one file.
//
// Paths are native Linux paths; a '\' in the initial folder or the name is
// taken as '/'. The chosen path comes back absolute, with '/' separators.

#include "platform/win32/WinTypes.h"

constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  // Pairs of NUL-terminated description and pattern texts ("Text\0*.txt\0"),
  // ended by an empty text; patterns are joined by ';'. Null: no filter.
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // from 1: the filter preselected
  // In: the name box's text. Out: the full path of the chosen file.
  LPSTR lpstrFile;
  DWORD nMaxFile;  // bytes at lpstrFile, the terminator included
  // Out, when given: the chosen file's name without its folder.
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;  // null: "Open"
  DWORD Flags;
  WORD nFileOffset;     // out: where the name starts in lpstrFile
  WORD nFileExtension;  // out: where the extension starts (after the dot), or 0
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;

// Shows the chooser, modal for the owner; non-zero when a file was chosen
// and its path fits lpstrFile; 0 on a cancel, on a path that does not fit,
// and without a name buffer.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
