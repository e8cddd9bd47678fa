#include "platform/kernel/Environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/DatabaseLooks.h"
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

// What `path` resolves to, every link and "." and ".." followed; empty
// where it names nothing (or a name on the way is missing).
std::string Resolved(const std::string& path) {
  const std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

// Whether `path` names a folder (through links) other than the root.
bool FolderOtherThanRoot(const std::string& path) {
  struct stat info {};
  const std::string resolved = Resolved(path);
  return !resolved.empty() && resolved != "/" && stat(resolved.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder the user's own files may go under: an absolute path of a folder
// that exists and is not the root, judged by what it resolves to ("/.",
// "/var/.." and a link to "/" are the root). A relative one would depend on
// the folder the program was started in; the root is no user's (a run with
// HOME unset would make its folders at the top of the machine); and a
// missing one is no home: made, it would be made with every missing folder
// above it, a mistyped HOME's new tree. Empty when `path` is no such
// folder; else `path` as it was given, less its trailing slashes.
std::string UsableFolder(const char* path) {
  if (path == nullptr || path[0] != '/') return {};
  std::string folder = StripTrailingSlashes(path);
  return FolderOtherThanRoot(folder) ? folder : std::string();
}

// Whether `path` is an absolute path that names no folder (nothing, or a
// file) and is not the root: a home that is missing, where no other home
// stands in (the settings would go where the user did not say).
bool NamesNoFolder(const char* path) {
  return path != nullptr && path[0] == '/' && Resolved(path) != "/" && UsableFolder(path).empty();
}

// XDG_CONFIG_HOME, where it is usable: a usable folder, or a missing one
// whose folder exists (other than the root: not one at the top of the
// machine), which is made then, as the XDG rules ask; never the folders
// above it. Empty otherwise.
std::string ConfigHome() {
  const char* path = getenv("XDG_CONFIG_HOME");
  std::string folder = UsableFolder(path);
  if (!folder.empty() || path == nullptr || path[0] != '/') return folder;
  folder = StripTrailingSlashes(path);
  struct stat info {};
  if (lstat(folder.c_str(), &info) == 0 || errno != ENOENT) return {};
  const std::string above = folder.substr(0, folder.rfind('/'));
  return FolderOtherThanRoot(above) ? folder : std::string();
}

// Whether the last look at the password database's home had no answer in
// time (DatabaseLooks.h).
std::atomic<bool> g_homeNotSaid{false};

// The home the password database gives the user who runs the program,
// where it gives one in time; empty otherwise, as where it gives none.
std::string DatabaseHome() {
  const std::optional<std::string> home = ZkAskUserField(getuid(), ZkUserField::kHome);
  g_homeNotSaid = !home.has_value();
  return home.value_or(std::string());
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
  const char* home = getenv("HOME");
  const std::string folder = UsableFolder(home);
  if (!folder.empty() || NamesNoFolder(home)) return folder;
  return UsableFolder(g_accountHome().c_str());
}

std::string ZkSettingsFolder() {
  const std::string config = ConfigHome();
  if (!config.empty()) return config + "/Pellory";
  const std::string home = ZkUserProfileFolder();
  return home.empty() ? std::string() : home + "/.config/Pellory";
}

std::string ZkNoSettingsFolderReason() {
  const char* home = getenv("HOME");
  if (NamesNoFolder(home)) {
    // What is there: a file is no home; nothing, a home not made.
    struct stat info {};
    const std::string start("XDG_CONFIG_HOME names no usable folder, and HOME names ");
    if (stat(home, &info) == 0) return start + "a file, not a folder: " + home;
    return start + "no folder: " + home + " (a missing home is not made)";
  }
  if (ZkHomeNotSaid()) {
    return "XDG_CONFIG_HOME and HOME name no existing folder other than /, and the password database did not say "
           "in time which is this user's home";
  }
  return "XDG_CONFIG_HOME and HOME name no existing folder other than /, and the password database gives this "
         "user no such home";
}

bool ZkHomeNotSaid() { return g_homeNotSaid; }

ZkAccountHomeLookup ZkSetAccountHomeLookup(ZkAccountHomeLookup lookup) {
  const ZkAccountHomeLookup previous = g_accountHome;
  g_accountHome = lookup != nullptr ? lookup : &DatabaseHome;
  return previous;
}
