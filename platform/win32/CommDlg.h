#pragma once
// The common dialogs (COMDLG32): the open-file and save-file calls over the
// display backend's file chooser (ZbBackend::ChooseFile), one file each, and
// the print and page-setup dialogs over its print service (at the end).
//
// Paths are native Linux paths; a '\' in the initial folder or the name is
// taken as '/'. The chosen path comes back absolute, with '/' separators.
//
// The filter list is pairs of NUL-terminated description and pattern texts
// ("Text\0*.txt\0"), ended by an empty text; a pattern text holds one or
// more patterns joined by ';', and "*.*" stands for every file, names
// without a dot included.
//
// The open dialog takes existing files only with OFN_FILEMUSTEXIST, and
// otherwise also a typed name that does not exist yet. The save dialog never
// asks whether to replace an existing file.
//
// With OFN_ENABLEHOOK, each time the user selects another filter the record's
// nFilterIndex is updated and the hook hears WM_NOTIFY with an OFNOTIFYA
// whose code is CDN_TYPECHANGE. Its hwndFrom (also the hook's first
// argument) stands for the dialog while the hook runs: it answers
// CDM_GETFILEPATH and CDM_SETCONTROLTEXT for the name box (edt1). The hook
// hears no other message.

#include "platform/win32/User32.h"
#include "platform/win32/WinTypes.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// The record's size field as the system's callers set it: the full form,
// with the reserved fields and FlagsEx (the size it has in 32-bit programs).
constexpr DWORD kOpenFileNameFullSize = 88;

using LPOFNHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  // The filter list described above. Null: no filter.
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  // From 1: the filter preselected; the one selected last comes back.
  DWORD nFilterIndex;
  // In: the name box's text. Out: the full path of the chosen file.
  LPSTR lpstrFile;
  DWORD nMaxFile;  // bytes at lpstrFile, the terminator included
  // Out, when given: the chosen file's name without its folder.
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;  // null: "Open" or "Save As"
  DWORD Flags;
  WORD nFileOffset;     // out: where the name starts in lpstrFile
  WORD nFileExtension;  // out: where the extension starts (after the dot), or 0
  // Added, after a '.', to a chosen name without an extension; null: none.
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;  // read with OFN_ENABLEHOOK
  LPCSTR lpTemplateName;   // not used
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;

// The notification a hook hears.
constexpr UINT CDN_FIRST = 0u - 601u;
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

struct OFNOTIFYA {
  NMHDR hdr;
  LPOPENFILENAMEA lpOFN;
  LPSTR pszFile;  // null
};

// Messages to the dialog window of a hook.
constexpr UINT CDM_FIRST = WM_USER + 100;
// wParam: bytes at lParam. Answers the bytes the current path needs, its
// terminator included, and copies it only when it fits; negative when the
// name box is empty.
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1;
// wParam: the control's id (edt1 only); lParam: the new text.
constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 4;
// The name box.
constexpr int edt1 = 0x480;

// Show the chooser, modal for the owner; non-zero when a file was chosen and
// its path fits lpstrFile; 0 on a cancel, on a path that does not fit, and
// without a name buffer.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);

// ---------------------------------------------------------------------------
// The print and page-setup dialogs, over the display backend's print service.
// The printer chosen travels in two movable global blocks: a DEVMODEA (the
// printer's settings) and a DEVNAMES (its driver, device and output names).
// A dialog given blocks starts from the printer and settings they name, else
// from the default printer; it leaves blocks for the printer it showed in the
// record, confirmed or not, and frees blocks it replaces.

struct DEVNAMES {
  // Offsets in characters from the start of the record to NUL-terminated texts.
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;  // where documents go (for a printer that writes files, the file)
  WORD wDefault;       // DN_DEFAULTPRN when the names are the default printer's
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // in and out: a DEVMODEA block
  HGLOBAL hDevNames;  // in and out: a DEVNAMES block
  HDC hDC;            // out with PD_RETURNDC: a device context for the printer chosen
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;  // not used
  LPPRINTHOOKPROC lpfnSetupHook;  // not used
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using LPPRINTDLGA = PRINTDLGA*;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

using LPPAGESETUPHOOK = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPPAGEPAINTHOOK = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PAGESETUPDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize;  // out: the sheet in the margins' unit
  RECT rtMinMargin;   // out: the printer's least margins
  RECT rtMargin;      // in and out: the margins chosen
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPAGESETUPHOOK lpfnPageSetupHook;  // not used
  LPPAGEPAINTHOOK lpfnPagePaintHook;  // not used
  LPCSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
using LPPAGESETUPDLGA = PAGESETUPDLGA*;

constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;

// Shows the print dialog, modal for the owner; non-zero when the user
// confirmed it. With PD_RETURNDEFAULT nothing is shown: the default printer's
// blocks are returned (the record must hold none). With PD_RETURNDC a
// confirmed dialog leaves a new printer device context in hDC, which the
// caller deletes.
BOOL PrintDlgA(LPPRINTDLGA pd);
// Shows the page-setup dialog, modal for the owner; non-zero when the user
// confirmed it. With PSD_RETURNDEFAULT nothing is shown: the default
// printer's blocks are returned. The margins come back in thousandths of an
// inch, with PSD_INTHOUSANDTHSOFINCHES set (margins given in hundredths of a
// millimetre are converted); no margin chosen is narrower than the printer's
// least margins, which rtMinMargin receives with PSD_MINMARGINS; ptPaperSize
// receives the sheet.
BOOL PageSetupDlgA(LPPAGESETUPDLGA psd);
