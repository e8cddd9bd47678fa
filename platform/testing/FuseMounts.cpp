/*
 * Mounts real file systems for tests (FUSE servers, a tmpfs, loop devices) and takes them down
 * again. A test first asks one of the "missing" checks, where an empty string means go ahead and
 * other text is the reason to skip. The mounting then belongs in a forked child with private
 * mounts, whose answer comes back through its exit code. A FUSE mount lives as long as its server
 * process, so the mount object keeps that process's id and signals, unmounts and reaps it; the FAT
 * stick adds an image to one such mount. A loop port instead holds its device through an open
 * descriptor and moves whole images in and out while nothing is mounted.
 */
#include "platform/testing/FuseMounts.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"

namespace {

// Where `program` is on the search path (a path of its own: there); empty
// where it is not.
std::string Found(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  // mkfs tools often live in the sbin folders, which a user's PATH may leave out.
  folders += ":/usr/sbin:/sbin";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    // An empty entry is skipped, not taken as the current folder: in "/usr/bin::/bin" the second
    // entry has start and end both 9.
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

// Runs `argv` to its end, its output to /dev/null: true where it ended with
// 0 within the waits' limit. Its words are made before the fork: in a
// process with threads only async-signal-safe calls are safe after it.
bool Ran(const std::vector<std::string>& argv) {
  // The words point into argv's strings, which outlive the fork; execv does not change them. It
  // does not search PATH either, so argv[0] must already be a path. A failed execv ends the child
  // with 127, which reads as false.
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
    }
    ::execv(words[0], words.data());
    ::_exit(127);
  }
  const std::optional<int> status = ZhWaitForChild(child, "the mount tool " + argv[0]);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// The device of what is at `at` (0 where nothing can be looked at): a
// mount there changes it.
dev_t DeviceAt(const std::string& at) {
  // Comparing st_dev before and after shows a mount without parsing the mount table.
  struct stat point {};
  return ::stat(at.c_str(), &point) == 0 ? point.st_dev : 0;
}

}  // namespace

std::string ZhFuseMountsMissing(const char* program) {
  if (::geteuid() != 0) return "only root mounts a FUSE file system here";
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return "there is no /dev/fuse";
  if (Found(program).empty()) return std::string(program) + " is not installed";
  if (std::strcmp(program, "fusefat") == 0 && Found("mkfs.fat").empty()) return "mkfs.fat is not installed";
  // A file system of the tests' own runs where it can say how it is used
  // (its interpreter and libraries there).
  if (std::strchr(program, '/') != nullptr && !Ran({program, "--help"})) return std::string(program) + " cannot run";
  return std::string();
}

const char* ZhNumberedByNodeProgram() { return ZC_FUSE_PASS_THROUGH; }

std::vector<std::string> ZhNumberedByPathOptions() { return {"-o", "inodecalc=path-hash,minfreespace=0"}; }

bool ZhSmallFileSystemAt(const std::string& folder) {
  return ::mount("zc-small", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,mode=0755") == 0;
}

bool ZhInAMountNamespaceOfItsOwn(const std::function<bool()>& run) {
  std::string refused;
  const pid_t child = ZhForkAlone(
      [&] {
        // A new namespace copies the old one's propagation. Without making every mount private,
        // what `run` mounts could spread back to the system's own namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 2;
        return run() ? 0 : 1;
      },
      refused);
  // Its whole run, which mounts and unmounts, within twice the waits' limit.
  const std::optional<int> status = ZhWaitForChild(child, "a run in a mount namespace of its own", 2 * kZhGiveUpMs);
  // Exit code 2 (no namespace), 1 (`run` said false) and 125 (`run` threw) all give false. Changes
  // `run` makes to variables stay in the child's copy of memory.
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// This moves the caller itself, not a child, into a new mount namespace, and nothing here moves it
// back.
bool ZhSeeAnotherBoot(const std::string& boot) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // The kernel's form: 8-4-4-4-12 digits.
  std::string text = boot;
  // Inserted from the back, so an earlier insert does not shift a later position: 32 digits become
  // 36 characters with dashes at 8, 13, 18 and 23. Fewer than 20 digits make insert throw.
  for (const size_t dash : {20, 16, 12, 8}) text.insert(dash, "-");
  text += "\n";
  char path[] = "/tmp/zc-boot-id-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  // The bind mount keeps the file itself alive, so its name in /tmp can be removed at once.
  const bool bound = written && ::mount(path, "/proc/sys/kernel/random/boot_id", nullptr, MS_BIND, nullptr) == 0;
  ::unlink(path);
  return bound;
}

ZhFuseMount::ZhFuseMount(std::vector<std::string> argv, std::string at)
    : m_Argv(std::move(argv)), m_At(std::move(at)) {}

ZhFuseMount::~ZhFuseMount() { Unmount(); }

bool ZhFuseMount::Mount() {
  Unmount();
  const std::string program = Found(m_Argv.empty() ? std::string() : m_Argv[0]);
  if (program.empty()) return false;
  // Read after the old mount is gone and before the server starts, so that it is the bare folder's
  // device.
  const dev_t before = DeviceAt(m_At);
  // Made before the fork, as Ran's.
  std::vector<char*> words{const_cast<char*>(program.c_str())};
  for (size_t at = 1; at < m_Argv.size(); ++at) words.push_back(const_cast<char*>(m_Argv[at].c_str()));
  words.push_back(nullptr);
  // It ends with the process that mounted it, whatever ends that one.
  const pid_t server = ZhForkTied();
  if (server < 0) return false;
  if (server == 0) {
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
    }
    ::execv(words[0], words.data());
    ::_exit(127);
  }
  // This is the server's id only while the server stays in the foreground, as the stick's "-f"
  // asks.
  m_Server = server;
  const auto mountedAt = [&] { return DeviceAt(m_At) != before && DeviceAt(m_At) != 0; };
  // The wait also ends when the server exits early, so a bad option fails at once instead of at
  // the limit; hence the second look at the mount below.
  const bool ended = ZhWaitFor([&] {
    int status = 0;
    return mountedAt() || ::waitpid(server, &status, WNOHANG) == server;
  });
  if (ended && mountedAt()) return true;
  Unmount();
  return false;
}

// The mount stays behind without a server, and calls on it fail with ENOTCONN until Unmount
// detaches it.
void ZhFuseMount::Lose() {
  if (m_Server < 0) return;
  ::kill(m_Server, SIGKILL);
  int status = 0;
  ::waitpid(m_Server, &status, 0);
  m_Server = -1;
  m_Lost = true;
}

// Calls that need the server's answer block until Resume, the test's own included.
void ZhFuseMount::Pause() {
  if (m_Server >= 0) ::kill(m_Server, SIGSTOP);
}

void ZhFuseMount::Resume() {
  if (m_Server >= 0) ::kill(m_Server, SIGCONT);
}

void ZhFuseMount::Unmount() {
  // A detach succeeds even while files on the dead mount are still open.
  if (m_Lost) ::umount2(m_At.c_str(), MNT_DETACH);
  m_Lost = false;
  if (m_Server < 0) return;
  // A stopped server could not notice the unmount and end by itself; the wait below would run out
  // and kill it.
  Resume();
  ::umount2(m_At.c_str(), 0);
  const pid_t server = m_Server;
  m_Server = -1;
  int status = 0;
  // WNOHANG gives 0 while the server still runs. A -1, for one that Mount's wait has already
  // reaped, ends the wait too.
  if (!ZhWaitFor([&] { return ::waitpid(server, &status, WNOHANG) != 0; })) {
    ::kill(server, SIGKILL);
    ::waitpid(server, &status, 0);
  }
}

// The server's words copy the image and mount paths, so those two members must be declared before
// it.
ZhFatStick::ZhFatStick(const std::string& folder, const std::string& name)
    : m_Image(folder + "/" + name + ".img"),
      m_Mount(folder + "/stick"),
      m_Server({"fusefat", "-f", "-o", "rw+,allow_other", m_Image, m_Mount}, m_Mount) {
  const int image = ::open(m_Image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // 16 << 20 is 16,777,216 bytes (16 MiB), a sparse file that reads as zeros.
  m_Made = image >= 0 && ::ftruncate(image, 16 << 20) == 0;
  if (image >= 0) ::close(image);
  m_Made = m_Made && (::mkdir(m_Mount.c_str(), 0755) == 0 || errno == EEXIST) &&
           Ran({Found("mkfs.fat"), "-F", "16", m_Image});
}

bool ZhFatStick::Plug() { return m_Made && m_Server.Mount(); }

// The image stays, so the next Plug shows what was written before.
void ZhFatStick::Unplug() { m_Server.Unmount(); }

bool ZhWithAFatStick(const std::string& folder, const std::function<bool(ZhFatStick& stick)>& run) {
  return ZhInAMountNamespaceOfItsOwn([&] {
    // Made inside the child, so its destructor unmounts before the child ends.
    ZhFatStick stick(folder);
    if (!stick.Made() || !stick.Plug()) {
      std::fprintf(stderr, "the stick could not be made or mounted\n");
      return false;
    }
    return run(stick);
  });
}

std::string ZhLoopMountsMissing(const char* type, const char* mkfs) {
  if (::geteuid() != 0) return "only root mounts a loop device here";
  if (::access("/dev/loop-control", R_OK | W_OK) != 0) return "there is no /dev/loop-control";
  std::ifstream kinds("/proc/filesystems");
  bool known = false;
  for (std::string line; !known && std::getline(kinds, line);) {
    const size_t size = std::strlen(type);
    // Compares the line's end, since a name follows a tab and perhaps "nodev": for "\tvfat" and
    // "vfat" it compares from 5 - 4 = 1. A type whose module is not loaded is not listed and
    // counts as missing.
    known = line.size() >= size && line.compare(line.size() - size, std::string::npos, type) == 0;
  }
  if (!known) return std::string("the kernel here has no ") + type;
  if (Found(mkfs).empty()) return std::string(mkfs) + " is not installed";
  return std::string();
}

bool ZhRan(const std::vector<std::string>& argv) {
  std::vector<std::string> found = argv;
  if (!found.empty()) found[0] = Found(found[0]);
  return !found.empty() && !found[0].empty() && Ran(found);
}

ZhLoopPort::ZhLoopPort(const std::string& folder, size_t bytes) : m_Bytes(bytes) {
  const std::string image = folder + "/port.img";
  const int backing = ::open(image.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  const bool sized = backing >= 0 && ::ftruncate(backing, static_cast<off_t>(bytes)) == 0;
  // A free device another process takes meanwhile refuses its set-up: the
  // next free one then.
  for (int attempt = 0; sized && control >= 0 && m_Fd < 0 && attempt < 50; ++attempt) {
    const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) break;
    const std::string device = "/dev/loop" + std::to_string(number);
    const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    struct loop_config config {};
    config.fd = static_cast<uint32_t>(backing);
    // The kernel frees the device at its last close, so m_Fd is what keeps it, and a killed test
    // leaves none behind.
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
      m_Fd = fd;
      m_Device = device;
    } else {
      ::close(fd);
    }
  }
  if (control >= 0) ::close(control);
  // The loop device holds its own reference to the image file.
  if (backing >= 0) ::close(backing);
}

ZhLoopPort::~ZhLoopPort() {
  Unmount();
  if (m_Fd >= 0) ::close(m_Fd);
}

bool ZhLoopPort::Put(const std::string& image) {
  std::ifstream in(image, std::ios::binary);
  std::string bytes(m_Bytes, '\0');
  // Refused while mounted, since the file system would not expect its blocks to change beneath it.
  // An image shorter than the port fails the read; of a longer one the first m_Bytes are used.
  if (m_Fd < 0 || !m_At.empty() || !in.read(bytes.data(), static_cast<std::streamsize>(m_Bytes))) return false;
  return ::pwrite(m_Fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) && ::fsync(m_Fd) == 0;
}

bool ZhLoopPort::Take(const std::string& image) {
  std::string bytes(m_Bytes, '\0');
  if (m_Fd < 0 || !m_At.empty() || ::pread(m_Fd, bytes.data(), m_Bytes, 0) != static_cast<ssize_t>(m_Bytes)) {
    return false;
  }
  std::ofstream out(image, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushed here because the destructor would swallow a late write error.
  return static_cast<bool>(out.flush());
}

bool ZhLoopPort::Mount(const std::string& type, const std::string& at) {
  if (m_Fd < 0 || !m_At.empty() || ::mount(m_Device.c_str(), at.c_str(), type.c_str(), 0, nullptr) != 0) return false;
  // A non-empty m_At marks the port as mounted, which bars Put, Take and a second Mount.
  m_At = at;
  return true;
}

// Comes before Take: unmounting writes the file system's cached changes to the device.
void ZhLoopPort::Unmount() {
  if (!m_At.empty()) ::umount2(m_At.c_str(), 0);
  m_At.clear();
}
