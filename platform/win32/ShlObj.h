#pragma once
// The shell's folder picker (SHELL32), over the display backend's folder
// chooser (ZbBackend::ChooseFolder). The picker offers folders only, whatever
// the flags say.
//
// The picker's callback hears BFFM_INITIALIZED once, before the chooser
// opens, and may then send BFFM_SETSELECTIONA to the window it is given to
// choose the folder the chooser opens in (BFFM_SETSTATUSTEXTA is accepted and
// shown nowhere). The chooser has no status line, so BFFM_SELCHANGED is never
// sent.

#include "platform/win32/User32.h"
#include "platform/win32/WinTypes.h"

// Bytes of the path buffer that SHGetPathFromIDListA fills, the terminator
// included.
constexpr DWORD MAX_PATH = 260;

// A chosen item: the folder's path. Opaque; freed with ILFree or the shell's
// allocator.
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_BROWSEINCLUDEFILES = 0x4000;

// Messages to the callback, and from it to the picker window.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;

using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOA {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // not used: the chooser shows the whole tree
  LPSTR pszDisplayName;        // out, when given: the chosen folder's name (MAX_PATH bytes)
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using LPBROWSEINFOA = BROWSEINFOA*;

// Shows the folder chooser, modal for the owner: the chosen folder, or null
// on a cancel.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info);
// Copies the item's path into `path` (MAX_PATH bytes). FALSE, with `path`
// an empty text, when there is no item or the path does not fit.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE item, LPSTR path);
// Frees an item that SHBrowseForFolderA returned; null is allowed.
void ILFree(PIDLIST_ABSOLUTE item);

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// The shell's allocator: Free releases an item the shell handed out (as
// ILFree does; null is allowed). One object for the whole program; Release
// keeps it.
class IMalloc {
 public:
  virtual void Free(void* block) = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IMalloc() = default;
};

// S_OK with the allocator; E_POINTER for a null out pointer.
HRESULT SHGetMalloc(IMalloc** allocator);
