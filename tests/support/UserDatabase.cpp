#include "tests/support/UserDatabase.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "platform/testing/Waits.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kNoChild[] = "no child over the database: ";

// In the child: writes `text` whole to `fd`.
void Tell(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

// In the child: its own mount namespace, with `passwd` and `group` bound
// over the database's files, and then the user. Empty, or why not.
std::string SeeDatabase(const std::string& passwd, const std::string& group, uid_t user, gid_t userGroup) {
  const auto failed = [](const char* step) { return kNoChild + std::string(step) + ": " + std::strerror(errno); };
  if (::unshare(CLONE_NEWNS) != 0) return failed("unshare");
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("private mounts");
  if (::mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) return failed("/etc/passwd");
  if (::mount(group.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) return failed("/etc/group");
  if (!ZcBecomeUser(user, userGroup, userGroup)) return failed("the user");
  return std::string();
}

}  // namespace

ZcUserDatabase zc_users::Desktop() {
  ZcUserDatabase database;
  database.passwd =
      "root:x:0:0:root:/root:/bin/sh\n"
      "me:x:4343:4343::/nonexistent:/bin/sh\n"
      "alice:x:4344:4344::/nonexistent:/bin/sh\n"
      "bob:x:4345:4346::/nonexistent:/bin/sh\n";
  database.group =
      "root:x:0:\n"
      "me:x:4343:\n"
      "alice:x:4344:\n"
      "team:x:4346:\n"
      "staff:x:4347:alice,me\n"
      "mine:x:4348:root,me\n"
      "setgid:x:4350:\n"
      "former:x:4351:ghost\n"
      "solo:x:4352:me\n"
      "me:x:4353:me\n";
  return database;
}

std::string ZcPlaceOtherUsersReach() {
  const std::string temporary = std::filesystem::temp_directory_path().string();
  for (size_t end = temporary.find('/', 1);; end = temporary.find('/', end + 1)) {
    struct stat folder {};
    const std::string way = temporary.substr(0, end);
    if (::stat(way.c_str(), &folder) != 0 || (folder.st_mode & S_IXOTH) == 0) return "/tmp";
    if (end == std::string::npos) return temporary;
  }
}

bool ZcCanStandInForUserDatabase() { return ::geteuid() == 0; }

std::string ZcRunOverUserDatabase(const ZcUserDatabase& database, uid_t user, gid_t group,
                                  const std::function<std::string()>& run) {
  if (!ZcCanStandInForUserDatabase()) return kNoChild + std::string("only root mounts");
  const ZcTempFolder files;
  const std::string passwd = files.File("passwd");
  const std::string groups = files.File("group");
  for (const auto& [file, lines, hangs] : {std::make_tuple(passwd, database.passwd, database.passwdHangs),
                                            std::make_tuple(groups, database.group, database.groupHangs)}) {
    if (!hangs) {
      ZcWriteTestFile(file, lines);
    } else if (::mkfifo(file.c_str(), 0644) != 0) {
      return kNoChild + std::string("mkfifo: ") + std::strerror(errno);
    }
  }
  if (::chmod(passwd.c_str(), 0644) != 0 || ::chmod(groups.c_str(), 0644) != 0) {
    return kNoChild + std::string("chmod: ") + std::strerror(errno);
  }
  // The database's modules are loaded here, before the fork: a process
  // with threads should load nothing between fork and its end.
  static_cast<void>(::getpwuid(0));
  static_cast<void>(::getgrgid(0));
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return kNoChild + std::string("pipe: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return kNoChild + std::string("fork: ") + std::strerror(errno);
  }
  if (child == 0) {
    ::close(ends[0]);
    const std::string refused = SeeDatabase(passwd, groups, user, group);
    Tell(ends[1], refused.empty() ? run() : refused);
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string told;
  const ZhDeadline limit;
  bool ended = false;
  while (!ended && !limit.Passed()) {
    pollfd look = {ends[0], POLLIN, 0};
    if (::poll(&look, 1, 100) <= 0) continue;
    char bytes[4096];
    const ssize_t got = ::read(ends[0], bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) ended = true;
    if (got > 0) told.append(bytes, static_cast<size_t>(got));
  }
  ::close(ends[0]);
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!ended) return kNoChild + std::string("it did not end: ") + told;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return kNoChild + std::string("it failed: ") + told;
  return told;
}
