/*
 * Runs a callback in a forked child that reads a substitute /etc/passwd and /etc/group. The
 * parent, which must be root, first writes both files and a private temporary folder; the child
 * then binds the files over the real ones in its own mount namespace, gives up root and calls the
 * callback. Results and set-up failures both come back as text, told apart only by the kNoChild
 * prefix.
 */
#include "tests/support/UserDatabase.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "platform/testing/Forks.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kNoChild[] = "no child over the database: ";

// In the child: its own mount namespace, with `passwd` and `group` bound
// over the database's files, and then the user. Empty, or why not.
std::string SeeDatabase(const std::string& passwd, const std::string& group, uid_t user, gid_t userGroup) {
  const auto failed = [](const char* step) { return kNoChild + std::string(step) + ": " + std::strerror(errno); };
  if (::unshare(CLONE_NEWNS) != 0) return failed("unshare");
  // A new namespace can inherit shared mounts, so without this step the binds below could spread
  // to the machine's own /etc.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("private mounts");
  if (::mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) return failed("/etc/passwd");
  if (::mount(group.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) return failed("/etc/group");
  // Comes last, because unsharing and mounting need the root rights given up here.
  if (!ZcBecomeUser(user, userGroup, userGroup)) return failed("the user");
  return std::string();
}

}  // namespace

ZcUserDatabase zc_users::Desktop() {
  ZcUserDatabase database;
  // The ids repeat the constants in zc_users as digits, so a change to one needs the same change
  // in the other.
  database.passwd =
      "root:x:0:0:root:/root:/bin/sh\n"
      "me:x:4343:4343::/nonexistent:/bin/sh\n"
      "alice:x:4344:4344::/nonexistent:/bin/sh\n"
      "bob:x:4345:4346::/nonexistent:/bin/sh\n";
  // Order matters for the two groups named "me": a lookup by name reads from the top and finds
  // 4343 before 4353.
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

bool ZcCanStandInForUserDatabase() { return ::geteuid() == 0; }

std::string ZcRunOverUserDatabase(const ZcUserDatabase& database, uid_t user, gid_t group,
                                  const std::function<std::string()>& run) {
  if (!ZcCanStandInForUserDatabase()) return kNoChild + std::string("only root mounts");
  // Where the user reaches them: the database's files, and a temporary
  // folder of the user's own for what the child makes.
  const ZcTempFolder files(ZcReachableBy{user, group});
  const std::string passwd = files.File("passwd");
  const std::string groups = files.File("group");
  const std::string temporary = files.File("tmp");
  for (const auto& [file, lines, hangs] : {std::make_tuple(passwd, database.passwd, database.passwdHangs),
                                            std::make_tuple(groups, database.group, database.groupHangs)}) {
    // With groupHangs set, for example, the group lines go unused and a reader's open blocks on
    // the pipe for want of a writer.
    if (!hangs) {
      ZcWriteTestFile(file, lines);
    } else if (::mkfifo(file.c_str(), 0644) != 0) {
      return kNoChild + std::string("mkfifo: ") + std::strerror(errno);
    }
  }
  // The umask can strip bits from the mode mkfifo was given, and the child reads these files after
  // it has stopped being root.
  if (::chmod(passwd.c_str(), 0644) != 0 || ::chmod(groups.c_str(), 0644) != 0) {
    return kNoChild + std::string("chmod: ") + std::strerror(errno);
  }
  // Root creates the folder, so with mode 0700 the user could not enter it without the chown.
  if (::mkdir(temporary.c_str(), 0700) != 0 || ::chown(temporary.c_str(), user, group) != 0) {
    return kNoChild + std::string("its temporary folder: ") + std::strerror(errno);
  }
  const std::optional<std::string> told = ZhTextOfChild(
      [&] {
        const std::string refused = SeeDatabase(passwd, groups, user, group);
        if (!refused.empty()) return refused;
        ::setenv("TMPDIR", temporary.c_str(), 1);
        return run();
      },
      "a run over a user database of the test's");
  return told ? *told : kNoChild + std::string("it failed or did not end");
}
