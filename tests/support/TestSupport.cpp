#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "tests/support/ChildProcess.h"
#include "platform/win32/Kernel32.h"

namespace {

std::vector<std::pair<std::string, int32_t>>& CapturedReports() {
  static std::vector<std::pair<std::string, int32_t>> reports;
  return reports;
}

void CaptureReport(const char* text, int32_t code) { CapturedReports().emplace_back(text ? text : "", code); }

// The temporary folders this test program made, each with the process
// that made it, kept after their removal: a watchdog that ends the run
// removes those of its own process, which no destructor will, and the run's
// end removes again those that came back, which GLib makes anew where it
// keeps the folders it found at its first look (the display tests' homes:
// GTK's chooser writes under the first test's home for the rest of the
// run). A child forked from the test's, which shares the list, takes none
// of its parent's.
struct MadeFolder {
  pid_t maker;
  std::string path;
};
std::mutex g_madeFoldersLock;
std::vector<MadeFolder>& MadeFolders() {
  static auto* folders = new std::vector<MadeFolder>;  // still there for a watchdog after main
  return *folders;
}

// A fresh folder in `parent`, kept in the list of those made; empty where
// it could not be made.
std::string MadeIn(const std::string& parent) {
  std::string pattern = (std::filesystem::path(parent) / "zctest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  const std::lock_guard<std::mutex> lock(g_madeFoldersLock);
  MadeFolders().push_back({::getpid(), pattern});
  return pattern;
}

// A fresh folder in `parent`; where none can be made, the test fails
// saying why (`why`: what was tried before, "; "-led) and the answer is a
// name that is no folder, so that nothing the test writes lands in the
// working folder or in parent itself.
std::string MadeOrFailed(const std::string& parent, const std::string& why) {
  const std::string made = MadeIn(parent);
  if (!made.empty()) return made;
  ADD_FAILURE() << "cannot create a temporary folder in " << parent << " (" << std::strerror(errno) << ")" << why;
  return (std::filesystem::path(parent) / "zctest-XXXXXX").string();
}

// Which folder on the way to `folder` (it included) the user `who` may not
// pass through, and its mode, as a child of this process become that user
// finds it (by the system calls alone: setgroups, setresgid and setresuid
// of the C library would ask every thread of a threaded process, and a
// child has only its own); empty where it passes through every one.
std::string FolderKeepingOut(const std::string& folder, const ZcReachableBy& who) {
  std::vector<std::string> way;
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    way.push_back(folder.substr(0, slash));
  }
  way.push_back(folder);
  std::vector<const char*> paths;
  for (const std::string& path : way) paths.push_back(path.c_str());
  constexpr int kThrough = 255, kNotTheUser = 254;
  const gid_t groups[] = {static_cast<gid_t>(who.group)};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::syscall(SYS_setgroups, 1, groups) != 0 || ::syscall(SYS_setresgid, who.group, who.group, who.group) != 0 ||
        ::syscall(SYS_setresuid, who.user, who.user, who.user) != 0) {
      ::_exit(kNotTheUser);
    }
    for (size_t at = 0; at < paths.size() && at < kNotTheUser; ++at) {
      if (::access(paths[at], X_OK) != 0) ::_exit(static_cast<int>(at));
    }
    ::_exit(kThrough);
  }
  const int answer = child > 0 ? ZcExitOf(child) : -1;
  if (answer == kThrough) return std::string();
  if (answer < 0 || answer == kNotTheUser) return "no child could become user " + std::to_string(who.user);
  struct stat info {};
  const std::string& out = way[static_cast<size_t>(answer)];
  char mode[8] = "?";
  if (::stat(out.c_str(), &info) == 0) std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
  return "user " + std::to_string(who.user) + " cannot pass through " + out + " (mode " + mode + ")";
}

}  // namespace

ZcTempFolder::ZcTempFolder() : ZcTempFolder(std::filesystem::temp_directory_path().string()) {}

ZcTempFolder::ZcTempFolder(const std::string& parent) : m_Path(MadeOrFailed(parent, std::string())) {}

ZcTempFolder::ZcTempFolder(const ZcReachableBy& who) {
  std::error_code error;
  const std::string own = std::filesystem::temp_directory_path(error).string();
  std::string why = own.empty() ? "; no temporary folder of its own (" + error.message() + ")" : std::string();
  // Its own temporary folder, then the system's where that is another
  // (a program run by hand without TMPDIR has /tmp for its own).
  std::vector<std::string> parents;
  if (!own.empty()) parents.push_back(own);
  if (own.empty() || !std::filesystem::equivalent(own, "/tmp", error)) parents.push_back("/tmp");
  if (::geteuid() != 0) {
    // No child of this process can become another user: the folder is any.
    m_Path = MadeOrFailed(parents.front(), why);
    return;
  }
  for (const std::string& parent : parents) {
    const std::string made = MadeIn(parent);
    if (made.empty() || ::chmod(made.c_str(), 0711) != 0) {
      why += "; no folder made in " + parent + " (" + std::strerror(errno) + ")";
      continue;
    }
    const std::string out = FolderKeepingOut(made, who);
    if (out.empty()) {
      m_Path = made;
      return;
    }
    why += "; " + out;
    std::filesystem::remove_all(made, error);
  }
  ADD_FAILURE() << "no temporary folder that user " << who.user << " can reach" << why;
  m_Path = MadeOrFailed(parents.front(), std::string());
}

ZcTempFolder::~ZcTempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_Path, ignored);
}

void ZcRemoveTheTempFoldersMade() {
  const pid_t self = ::getpid();
  const std::lock_guard<std::mutex> lock(g_madeFoldersLock);
  for (const MadeFolder& folder : MadeFolders()) {
    std::error_code ignored;
    if (folder.maker == self) std::filesystem::remove_all(folder.path, ignored);
  }
}

ZcTestHome::ZcTestHome() { PointAtIt(); }

ZcTestHome::ZcTestHome(const ZcReachableBy& who) : m_Folder(who) { PointAtIt(); }

void ZcTestHome::PointAtIt() {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "UserProfile", "USERPROFILE"}) {
    const char* value = getenv(name);
    m_Saved.push_back({name, {value != nullptr, value ? value : ""}});
  }
  setenv("HOME", m_Folder.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (m_Folder.Path() + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (m_Folder.Path() + "/.local/share").c_str(), 1);
  unsetenv("UserProfile");
  unsetenv("USERPROFILE");
}

ZcTestHome::~ZcTestHome() {
  for (const auto& [name, saved] : m_Saved) {
    if (saved.first) {
      setenv(name.c_str(), saved.second.c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

ZcDebugReportCapture::ZcDebugReportCapture() : m_Previous(ZcSetDebugReportSink(&CaptureReport)) {
  CapturedReports().clear();
}

ZcDebugReportCapture::~ZcDebugReportCapture() { ZcSetDebugReportSink(m_Previous); }

const std::vector<std::pair<std::string, int32_t>>& ZcDebugReportCapture::Reports() const {
  return CapturedReports();
}

bool ZcDebugReportCapture::Saw(const std::string& text) const {
  for (const auto& report : CapturedReports()) {
    if (report.first == text) return true;
  }
  return false;
}

ZcShellCapture::ZcShellCapture() : m_Previous(InstallShellServices(nullptr)) {
  GetDefaultShellServices().Forget();
  GetDefaultShellServices().SetEcho(false);
}

ZcShellCapture::~ZcShellCapture() {
  GetDefaultShellServices().Forget();
  GetDefaultShellServices().SetEcho(true);
  InstallShellServices(m_Previous);
}

ZcClassRegistrySnapshot::ZcClassRegistrySnapshot() {
  const ZcClassRegistry& registry = GetClassRegistry();
  for (int32_t i = 0; i < registry.Size(); ++i) m_Pairs.push_back(registry.At(i));
}

ZcClassRegistrySnapshot::~ZcClassRegistrySnapshot() {
  ZcClassRegistry& registry = GetClassRegistry();
  registry.Clear();
  for (const ZcClassRegistry::Pair& pair : m_Pairs) registry.Add(pair);
}

std::string ZcReadTestFile(const std::string& path) {
  // Read whole by the stream's buffer: an iterator a character at a time
  // costs a second a few megabytes in the sanitizer build.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void ZcWriteTestFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ZcBoxTextLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

std::vector<std::string> ZcFolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool ZcSetInodeFlags(const std::string& path, int flags, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int now = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &now) == 0;
  now = on ? now | flags : now & ~flags;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &now) == 0;
  const int cause = errno;
  ::close(fd);
  errno = cause;
  return done;
}

bool ZcBecomeUser(uint32_t user, uint32_t group, uint32_t otherGroup) {
  const gid_t groups[] = {static_cast<gid_t>(otherGroup)};
  return ::setgroups(1, groups) == 0 && ::setresgid(group, group, group) == 0 && ::setresuid(user, user, user) == 0;
}

testing::AssertionResult ZcWindowRectIs(HWND window, const RECT& expected) {
  RECT outer = {};
  GetWindowRect(window, &outer);
  if (outer.left == expected.left && outer.top == expected.top && outer.right == expected.right &&
      outer.bottom == expected.bottom) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the window stands at (" << outer.left << "," << outer.top << ","
                                     << outer.right << "," << outer.bottom << "), not (" << expected.left << ","
                                     << expected.top << "," << expected.right << "," << expected.bottom << ")";
}

std::string ZcTestProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

std::string ZcChooserFolder() {
  const std::string folder = ZcTestProgramFolder() + "/ça et là";
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  return folder;
}

std::string ZcTestSourceDir() {
  const char* dir = getenv("ZC_TEST_SOURCE_DIR");
  return dir ? dir : ZC_TESTS_FOLDER;
}

std::string ZcTestOutputPath(const char* name) {
  const char* folder = getenv("ZC_TEST_OUTPUT_DIR");
  return std::string(folder ? folder : ".") + "/" + name;
}

namespace {

void SetOrUnset(const std::string& name, const char* value) {
  if (value != nullptr)
    setenv(name.c_str(), value, 1);
  else
    unsetenv(name.c_str());
}

}  // namespace

ZcEnvironmentSet::ZcEnvironmentSet(const char* name, const char* value) : m_Name(name) {
  const char* before = getenv(name);
  m_Had = before != nullptr;
  if (m_Had) m_Kept = before;
  SetOrUnset(m_Name, value);
}

ZcEnvironmentSet::~ZcEnvironmentSet() { SetOrUnset(m_Name, m_Had ? m_Kept.c_str() : nullptr); }

ZcTestWatchdog::ZcTestWatchdog(int seconds, std::string what)
    : m_Thread([this, seconds, what = std::move(what)] {
        // It holds nothing a child of the test's would take (its own lock
        // alone, between its looks), and lets the test fork beside it.
        const ZhIdleBesideForks idle;
        const ZhDeadline limit(static_cast<uint64_t>(seconds) * 1000u);
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
          if (m_Done.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_Stop; })) return;
          if (!limit.Passed()) continue;
          std::fprintf(stderr, "%s hung for %d s of the machine's time (its scale now %g); giving up\n", what.c_str(),
                       seconds, ZhTimeScale());
          // A hang seen once may not come again: what it hung in, kept.
          ZhWriteEveryStack();
          std::fflush(stderr);  // a test may have made it buffered; _Exit writes nothing out
          // No destructor runs past _Exit: the test's temporary folders
          // (the run's home among them) would stay behind for good.
          ZcRemoveTheTempFoldersMade();
          std::_Exit(3);
        }
      }) {}

ZcTestWatchdog::~ZcTestWatchdog() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stop = true;
  }
  m_Done.notify_all();
  m_Thread.join();
}
