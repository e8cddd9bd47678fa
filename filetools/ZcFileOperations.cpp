#include "filetools/ZcFileOperations.h"

#include <string>
#include <vector>

#include "app/ZcProcessHandles.h"
#include "foundation/ZcPaths.h"
#include "platform/kernel/DetachedProcess.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Folders.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/User32.h"

namespace {

// The system's texts are read into a buffer of this size, terminator included.
constexpr DWORD kSystemTextSize = 120;
// A new path longer than this gets the length hint.
constexpr int32_t kLongestNewPath = 150;
// Folders are created for everyone the process's umask allows.
constexpr uint32_t kFolderMode = 0777;
constexpr const char* kScriptShell = "/bin/sh";

// The code these operations report for the one the kernel set: the Win32
// folder and move calls name an existing target and an over-long name so.
DWORD OperationError(DWORD code) {
  if (code == ERROR_FILE_EXISTS) return ERROR_ALREADY_EXISTS;
  if (code == ERROR_FILENAME_EXCED_RANGE) return ERROR_INVALID_NAME;
  return code;
}

// The system's text for `code`; the system's texts carry no line break, so
// nothing is cut from them.
ZcString SystemText(DWORD code) {
  char text[kSystemTextSize];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, kSystemTextSize, nullptr);
  if (length > 0) return ZcString(text, length);
  ZcString unknown("System error ");
  unknown.AppendInt(static_cast<int32_t>(code), 0, false, true);
  return unknown;
}

void AppendRenameHint(ZcString& text, const ZcString& newPath, DWORD code) {
  if (newPath.Length() > kLongestNewPath) {
    text.AppendText(" New name is too long.");
  } else if (code == ERROR_INVALID_NAME) {
    text.AppendText(" New name has special characters.");
  } else if (code == ERROR_PATH_NOT_FOUND || code == ERROR_NOT_A_FOLDER) {
    text.AppendText(" New name has extra folder separators.");
  }
}

bool EntryExists(const std::string& nativePath) {
  ZkEntryStatus status;
  return ZkGetEntryCalls().Status(nativePath, false, status);
}

}  // namespace

bool IsFolder(const ZcString& path) {
  if (path.IsEmpty() || PathHasNulByte(path)) return false;
  return ZkIsFolder(ZkNativePath(path.Text()));
}

bool CreateFolder(const ZcString& path, ZcString* errorText) {
  DWORD code = ERROR_SUCCESS;
  if (path.IsEmpty()) {
    code = ERROR_PATH_NOT_FOUND;
  } else if (PathHasNulByte(path)) {
    code = ERROR_INVALID_NAME;
  } else {
    const std::string native = ZkNativePath(path.Text());
    if (EntryExists(native)) {
      code = ERROR_ALREADY_EXISTS;
    } else if (!ZkCreateFolders(native, kFolderMode)) {
      code = OperationError(GetLastError());
    }
  }
  if (code == ERROR_SUCCESS) return false;
  if (errorText) *errorText = SystemText(code);
  return true;
}

bool RenameFile(const ZcString& oldPath, const ZcString& newPath, ZcString& errorText) {
  if (oldPath.Std() == newPath.Std()) return false;
  DWORD code = ERROR_INVALID_NAME;
  if (!PathHasNulByte(oldPath) && !PathHasNulByte(newPath)) {
    const ZkFileResult moved = ZkMoveFileNoReplace(ZkNativePath(oldPath.Text()), ZkNativePath(newPath.Text()));
    if (moved == ZkFileResult::kOk) return false;
    code = OperationError(GetLastError());
  }
  errorText = SystemText(code);
  AppendRenameHint(errorText, newPath, code);
  return true;
}

bool DeleteFileWithError(const ZcString& path, const ZkFileIdentity& read, ZcString& errorText) {
  if (path.IsEmpty()) return false;
  DWORD code = ERROR_INVALID_NAME;
  if (!PathHasNulByte(path)) {
    if (ZkRemoveIfUnchanged(ZkNativePath(path.Text()), read)) return false;
    code = OperationError(GetLastError());
  }
  errorText = SystemText(code);
  SetLastError(code);
  return true;
}

void PathRelativeTo(ZcString& result, const ZcString& path, const ZcString& base, bool keepSeparator) {
  const ZcClearedText& text = path.Std();
  size_t start = base.Std().size();
  if (start < text.size() && !keepSeparator && IsPathSeparator(text[start])) ++start;
  // Built apart first: the caller may pass one string as result and path.
  ZcString relative(start < text.size() ? text.substr(start) : ZcClearedText());
  result = relative;
}

bool RunCommandScript(const ZcString& scriptPath, const ZcStringList& arguments) {
  if (PathHasNulByte(scriptPath)) return true;
  for (const ZcString& argument : arguments) {
    if (PathHasNulByte(argument)) return true;
  }
  ZcString folder;
  ZcString name;
  PathFolder(folder, scriptPath, false);
  PathFileName(name, scriptPath, false);
  if (name.IsEmpty()) return true;
  // The script runs in its folder, so it is named from there; "./" keeps a
  // name beginning with '-' from being read as an option of the shell.
  std::vector<std::string> argv{kScriptShell, "./" + name.StdCopy()};
  for (const ZcString& argument : arguments) argv.push_back(argument.StdCopy());
  return !ZkGetProcessCalls().StartDetached(argv, ZkNativePath(folder.Text()));
}

void EditFile(const ZcString& path) {
  if (path.IsEmpty() || PathHasNulByte(path)) return;
  ShellExecuteA(FrameWindowHandle, "edit", path.Text(), nullptr, nullptr, SW_SHOW);
}
