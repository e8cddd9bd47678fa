#include "platform/kernel/Errors.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/kernel/WriteFolderRecord.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

// Each Win32 code with the errno whose text describes it. The first row for
// an errno value is the code that errno maps to.
struct ErrorRow {
  DWORD code;
  int errnoValue;
};
constexpr ErrorRow kErrorRows[] = {
    {ERROR_SUCCESS, 0},
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_NOT_A_FOLDER, ENOTDIR},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_TOO_MANY_OPEN_FILES, ENFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_ACCESS_DENIED, EPERM},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_SHARING_VIOLATION, ETXTBSY},
    {ERROR_NOT_SUPPORTED, EOPNOTSUPP},
    {ERROR_NOT_SUPPORTED, ENOSYS},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_DISK_FULL, ENOSPC},
    // A quota and the file-size limit are named as such, not as a full disk:
    // the user's remedy differs.
    {ERROR_DISK_QUOTA_EXCEEDED, EDQUOT},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_INVALID_NAME, EILSEQ},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    // A loop of symbolic links, or a chain too long, in the path.
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_ENVVAR_NOT_FOUND, ENOENT},
    {ERROR_IO_DEVICE, EIO},
    {ERROR_READ_FAULT, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_GEN_FAILURE, EIO},
    // A folder where a file was to be written or named (a print to a
    // folder's name): said as such, not as a permission refused.
    {ERROR_DIRECTORY, EISDIR},
    {ERROR_CANCELLED, ECANCELED},
};

// The bits of ERROR_FROM_ERRNO that carry the errno value.
constexpr uint32_t kErrnoBits = 0xFFFF;

// The folder part of a native path ("." when it has none).
std::string ParentFolder(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

uint32_t ZkWinErrorFromErrno(int errnoValue) {
  for (const ErrorRow& row : kErrorRows) {
    if (row.errnoValue == errnoValue) return row.code;
  }
  return ERROR_FROM_ERRNO | (static_cast<uint32_t>(errnoValue) & kErrnoBits);
}

uint32_t ZkSetLastErrorFromErrno(int errnoValue) {
  const uint32_t code = ZkWinErrorFromErrno(errnoValue);
  SetLastError(code);
  return code;
}

uint32_t ZkPathError(int errnoValue, const std::string& path) {
  if (errnoValue != ENOENT) return ZkWinErrorFromErrno(errnoValue);
  struct stat folder {};
  const bool folderExists = stat(ParentFolder(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
  return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

std::string ZkErrorText(uint32_t code) {
  if ((code & ~kErrnoBits) == ERROR_FROM_ERRNO) return std::strerror(static_cast<int>(code & kErrnoBits));
  if (code == ERROR_INVALID_FUNCTION) return "Incorrect function";
  if (code == ERROR_PATH_NOT_FOUND) return "A folder of the path does not exist";
  if (code == ERROR_NOT_A_FOLDER) return "A name of the path is not a folder";
  if (code == ERROR_INVALID_NAME) return "The name is not valid";
  if (code == ERROR_ENVVAR_NOT_FOUND) return "The environment variable was not found";
  if (code == ERROR_ALREADY_EXISTS) return "The file or folder already exists";
  if (code == ERROR_NEGATIVE_SEEK) return "The position would lie before the start of the file";
  // A reader of whole files refuses these (FileIo.h).
  if (code == ERROR_BAD_FILE_TYPE) return "Not a regular file";
  if (code == ERROR_FILE_INVALID) return "The file changed while it was read";
  // An action on a file the program read (FileIdentity.h).
  if (code == ERROR_FILE_CHANGED) return "The file changed after it was read";
  // A file system that can give a name only by replacing what has it
  // (FileIo.h, ZkRenameNoReplace).
  if (code == ERROR_CANNOT_MAKE) return "The file system cannot give the file its name without replacing";
  // A write whose folder the program could not record (WriteFolderRecord.h).
  if (code == ERROR_FOLDER_NOT_RECORDED) return ZkWriteFolderNotRecordedReason();
  if (code == ERROR_WRITE_FOLDER_RECORD_FULL) return ZkWriteFolderRecordFullReason();
  // A step that was made, but that the disk did not confirm (Folders.h,
  // FileIdentity.h): what the user has now, and what a power cut may do.
  if (code == ERROR_MOVED_NOT_FLUSHED) {
    return "The file was moved, but the disk did not confirm the move: after a power cut it may be back at its "
           "old name";
  }
  if (code == ERROR_REMOVED_NOT_FLUSHED) {
    return "The file was deleted, but the disk did not confirm the deletion: after a power cut it may be back";
  }
  if (code == ERROR_NAMED_NOT_FLUSHED) {
    return "The new file has its name and the old one is gone, but the disk did not confirm it: after a power cut "
           "the old file may be back";
  }
  // A write whose name, as its naming ended, held another's file
  // (WritePlace.h).
  if (code == ERROR_NAME_TAKEN_OVER) {
    return "Another program put a file of its own in the place of the file being written, just as it was given its "
           "name: the file was not saved, and the other file does not have the name";
  }
  // A write whose name, as its naming ended, could not be read back
  // (WritePlace.h).
  if (code == ERROR_NAME_NOT_READ_BACK) {
    return "The folder did not let the program read back what the file's new name holds, just as the file was given "
           "it: the program cannot tell that it holds the file written, so the file was not saved";
  }
  // A replacing write whose name, as its naming ended, could not be read
  // back, the file it replaced gone (WritePlace.h).
  if (code == ERROR_NAMED_NOT_READ_BACK) {
    return "The new file has its name and the old one is gone, but the folder did not let the program read the name "
           "back, so it cannot confirm that the name holds the file written";
  }
  // A deletion that could not read back the file it deletes, or one it
  // found at its private name (FileDeletion.h).
  if (code == ERROR_ORIGINAL_NOT_READ_BACK) {
    return "The folder did not let the program read the file back, so the program cannot tell what it holds: it was "
           "not deleted";
  }
  // A lock another process kept, or a wait for one that was cancelled
  // (LockWait.h).
  if (code == ERROR_LOCK_VIOLATION) return "Another program is saving the file, and holds its lock";
  if (code == ERROR_CANCELLED) return "Cancelled";
  // The window layer's errors: its window-class registry.
  if (code == ERROR_CANNOT_FIND_WND_CLASS) return "Cannot find the window class";
  if (code == ERROR_CLASS_ALREADY_EXISTS) return "The window class already exists";
  if (code == ERROR_CLASS_DOES_NOT_EXIST) return "The window class does not exist";
  if (code == ERROR_CLASS_HAS_WINDOWS) return "The window class still has open windows";
  for (const ErrorRow& row : kErrorRows) {
    if (row.code == code) return code == ERROR_SUCCESS ? "Success" : std::strerror(row.errnoValue);
  }
  return {};
}

bool ZkFolderStoppedAnswering(uint32_t code) {
  constexpr int kGone[] = {ENOTCONN,  ENODEV,   ENXIO,       ENOMEDIUM, ESTALE,     ESHUTDOWN,   EHOSTDOWN,
                           EHOSTUNREACH, ENETDOWN, ENETUNREACH, ETIMEDOUT, ECONNRESET, ECONNABORTED};
  return std::any_of(std::begin(kGone), std::end(kGone),
                     [code](int gone) { return ZkWinErrorFromErrno(gone) == code; });
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/,
                     LPSTR buffer, DWORD size, void* /*arguments*/) {
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr) return 0;
  const std::string text = ZkErrorText(messageId);
  if (text.empty() || size == 0) return 0;
  // A text longer than the buffer is cut to it, still ended by a NUL.
  const size_t count = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.c_str(), count);
  buffer[count] = '\0';
  return static_cast<DWORD>(count);
}
