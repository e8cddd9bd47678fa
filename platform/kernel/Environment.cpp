#include "platform/kernel/Environment.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/win32/Kernel32.h"

extern char** environ;

namespace {

bool EqualsIgnoringCase(const char* a, size_t aLength, const std::string& b) {
  if (aLength != b.size()) return false;
  for (size_t i = 0; i < aLength; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A folder the user's own files may go under: an absolute path that is not
// the root. A relative one would depend on the folder the program was
// started in, and the root is no user's (a run with HOME unset would make
// its folders at the top of the machine). Empty when `path` is no such
// folder.
std::string UsableFolder(const char* path) {
  if (path == nullptr || path[0] != '/') return {};
  std::string folder = StripTrailingSlashes(path);
  return folder == "/" ? std::string() : folder;
}

// The home the password database gives the user who runs the program.
std::string DatabaseHome() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int failure = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (failure == ERANGE && buffer.size() < (size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return failure == 0 && found != nullptr && found->pw_dir != nullptr ? std::string(found->pw_dir) : std::string();
  }
}

ZkAccountHomeLookup g_accountHome = &DatabaseHome;

}  // namespace

bool ZkGetEnvironmentValue(const std::string& name, std::string& value) {
  if (name.empty()) return false;
  if (const char* exact = getenv(name.c_str())) {
    value = exact;
    return true;
  }
  for (char** entry = environ; entry && *entry; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals && EqualsIgnoringCase(*entry, static_cast<size_t>(equals - *entry), name)) {
      value = equals + 1;
      return true;
    }
  }
  return false;
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  std::string value;
  if (name == nullptr || !ZkGetEnvironmentValue(name, value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  if (buffer == nullptr || value.size() + 1 > size) return static_cast<DWORD>(value.size() + 1);
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return static_cast<DWORD>(value.size());
}

std::string ZkProgramFilePath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<size_t>(length));
}

std::string ZkProgramFolder() {
  const std::string file = ZkProgramFilePath();
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR buffer, DWORD size) {
  const std::string file = ZkProgramFilePath();
  if (file.empty() || buffer == nullptr || size == 0) return 0;
  const size_t copied = file.size() < size ? file.size() : size - 1;
  std::memcpy(buffer, file.data(), copied);
  buffer[copied] = '\0';
  return static_cast<DWORD>(copied);
}

std::string ZkUserProfileFolder() {
  std::string home = UsableFolder(getenv("HOME"));
  if (home.empty()) home = UsableFolder(g_accountHome().c_str());
  return home;
}

std::string ZkSettingsFolder() {
  const std::string config = UsableFolder(getenv("XDG_CONFIG_HOME"));
  if (!config.empty()) return config + "/Pellory";
  const std::string home = ZkUserProfileFolder();
  return home.empty() ? std::string() : home + "/.config/Pellory";
}

ZkAccountHomeLookup ZkSetAccountHomeLookup(ZkAccountHomeLookup lookup) {
  const ZkAccountHomeLookup previous = g_accountHome;
  g_accountHome = lookup != nullptr ? lookup : &DatabaseHome;
  return previous;
}
