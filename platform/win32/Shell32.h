#pragma once
// The SHELL32 calls: opening a document with the program the desktop
// associates with it (implemented in platform/backend/ShellExecute.cpp), and
// files dropped on a window (platform/user/DropFiles.cpp).

#include "platform/win32/WinErrors.h"
#include "platform/win32/WinTypes.h"

// The failures ShellExecuteA reports (its result is 32 or less then).
constexpr int SE_ERR_FNF = 2;            // the document does not exist
constexpr int SE_ERR_PNF = 3;            // a folder of its path does not exist
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;       // nothing that could open it

// Opens the document `file` with the verb "open" or "edit" (null means
// "open"): the backend hands it to the desktop's default program
// (ZbBackend::OpenWithDefaultProgram) and does not wait for it. Only an
// existing regular file is a document; a relative path is taken from the
// current folder and passed on absolute. Starting programs with parameters is
// not offered: other verbs, parameters or anything but a regular file give
// SE_ERR_NOASSOC. The owner window, folder and show command are accepted and
// not used. Returns a value greater than 32 on success.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);

// Lets a window take files dragged onto it from the desktop (or stops it):
// sets or clears its WS_EX_ACCEPTFILES. A drop over the window, or over a
// child of it that does not take files itself, is posted to it as
// WM_DROPFILES with an HDROP in wParam; the window releases the handle with
// DragFinish.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With `index` 0xFFFFFFFF: the number of dropped files. Otherwise, for the
// file at `index`: with a null `buffer`, the length of its path in bytes
// without the terminating zero; else copies as much of the path as fits in
// `size` bytes with a terminating zero and returns the bytes copied without
// it. 0 for an unknown handle, an index past the last file or a size of 0.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Where the files were dropped, in client coordinates of the window that got
// the drop; TRUE when that point lies in its client area. FALSE, with the
// point left alone, for an unknown handle.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Releases the drop handle; a finished handle is unknown from then on.
void DragFinish(HDROP drop);
