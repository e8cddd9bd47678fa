#pragma once
// A user and group database of a test's own, for a run in a child process
// of the test's: the system's own calls (getpwuid, getgrgid, getpwent,
// through NSS's "files") read /etc/passwd and /etc/group, which the child
// sees, in a mount namespace of its own, as the test wrote them. So a test
// gives a user another member of her group, another user whose primary
// group it is, or a group of no name, and the machine's database stays as
// it is. Only root mounts: a test run by another user skips what needs it.

#include <sys/types.h>

#include <functional>
#include <string>

struct ZcUserDatabase {
  std::string passwd;  // the lines of /etc/passwd
  std::string group;   // the lines of /etc/group
  // /etc/group, or /etc/passwd, is a pipe that no one writes: a look at a
  // group, or at a user, waits for good, as one of a network directory
  // that does not answer does.
  bool groupHangs = false;
  bool passwdHangs = false;
};

// A desktop's users and groups, as the tests that need a database give
// them (Desktop): the user "me", in her private group "me" (as Debian and
// Ubuntu give each user one); "alice", in hers; "bob", whose primary
// group is "team", which lists no members; "staff", whose members are
// alice and me; "mine", whose members are root and me; "setgid", which no
// one is in (the group of a setgid program's files); "former", whose
// member "ghost" the database has no user for (a user removed); "solo",
// whose one member is me; a second group named "me", whose one member is
// me; root; and no group of the id kNameless.
namespace zc_users {
constexpr uid_t kMe = 4343;
constexpr gid_t kMyGroup = 4343;
constexpr uid_t kAlice = 4344;
constexpr uid_t kBob = 4345;
constexpr gid_t kTeam = 4346, kStaff = 4347, kMine = 4348, kNameless = 4349, kSetgid = 4350, kFormer = 4351,
                kSolo = 4352, kNamesake = 4353;
ZcUserDatabase Desktop();
}  // namespace zc_users

// Whether this process can run a child over a database of its own (root).
bool ZcCanStandInForUserDatabase();

// Runs `run` in a child process that sees `database`, as the user `user`
// in the group `group` alone, its temporary folder (TMPDIR) one of that
// user's own where it reaches it: what `run` returns, or where the child
// could not be had, a text that begins "no child over the database: ". The
// child is forked and awaited as platform/testing/Forks.h does (ZhTextOfChild:
// alone in the process, within the waits' limit).
std::string ZcRunOverUserDatabase(const ZcUserDatabase& database, uid_t user, gid_t group,
                                  const std::function<std::string()>& run);
