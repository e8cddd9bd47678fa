#pragma once
// The SHELL32 call that opens a document with the program the desktop
// associates with it. Implemented in platform/backend/ShellExecute.cpp.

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
