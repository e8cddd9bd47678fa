#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Files.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/Shell32.h"

namespace {

// What a successful start returns: any value above 32.
constexpr int kStarted = 42;

HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(code)); }

bool IsDocumentVerb(LPCSTR verb) {
  return verb == nullptr || strcasecmp(verb, "open") == 0 || strcasecmp(verb, "edit") == 0;
}

// `path` from the current folder; empty when the current folder is unknown.
// An absolute path also keeps a name that begins with '-' from being taken
// for an option by the program that opens it.
std::string Absolute(const std::string& path) {
  if (path.front() == '/') return path;
  std::vector<char> folder(4096);
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE || folder.size() > (1u << 20)) return {};
    folder.resize(folder.size() * 2);
  }
  std::string absolute(folder.data());
  if (absolute.back() != '/') absolute.push_back('/');
  return absolute + path;
}

int StatusFailure(DWORD error) {
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_NOT_A_FOLDER) return SE_ERR_PNF;
  if (error == ERROR_ACCESS_DENIED) return SE_ERR_ACCESSDENIED;
  return SE_ERR_FNF;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND /*owner*/, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR /*directory*/,
                        INT /*showCommand*/) {
  if (file == nullptr || *file == '\0') return Result(SE_ERR_FNF);
  if (!IsDocumentVerb(verb) || (parameters != nullptr && *parameters != '\0')) return Result(SE_ERR_NOASSOC);
  const std::string path = Absolute(ZkNativePath(file));
  if (path.empty()) return Result(SE_ERR_PNF);
  ZkEntryStatus status;
  if (!ZkGetEntryCalls().Status(path, true, status)) return Result(StatusFailure(GetLastError()));
  // Only documents: a folder, FIFO or device is never handed on.
  if (status.kind != ZkEntryKind::kFile) return Result(SE_ERR_NOASSOC);
  if (!ZbCurrent().OpenWithDefaultProgram(path)) return Result(SE_ERR_NOASSOC);
  return Result(kStarted);
}
