#pragma once
// Who is in a group, as the user and group database says: whether a group
// that may write in a folder leaves that folder the user's alone
// (OwnFolder.h), as Debian's ssh takes a folder that its user's private
// group may write in for hers.
//
// A group is the user's private group, as Debian and Ubuntu give each user
// one (and a desktop's umask of 002 lets it write in the folders she
// makes), where its own entry and hers say so: it bears her name, its only
// member is she or it has none, and it is her primary group; and no other
// user has it as primary group. That last is seen only by a walk through
// every user the database gives (an account made into her group, `useradd
// -g <her> -N <another>`, is named by no list of members), made only for a
// group that is otherwise hers: a network directory (LDAP, sssd, a domain)
// may answer it slowly, and one that gives no list of its users (sssd
// unless told to enumerate) names only the users it gives. A group she is
// in that is not her private one may be another user's too (a primary
// group shared, `users`, though no other user is seen in it); a group no
// one is in is not hers (setgid programs run in such groups).
//
// The database is read through the system's own calls (getgrgid_r,
// getpwuid_r, getpwent_r), so the users of a network directory count too.
// So each look is a question to the database (DatabaseLooks.h): the
// group's entry, the user's and the walk, each asked on a thread of its
// own and waited for at most ZkDatabaseLookupMs; one that has not ended by
// then says so (kNotSaid), and its answer, when it comes, serves the later
// looks at the group. An answer serves for the life of the process (only
// root, or a directory's administrator, changes who is in a group); a look
// that failed is asked again at the next.

#include <cstdint>
#include <string>

enum class ZkGroupUsers : uint8_t {
  kTheUsersOwn,   // her private group
  kAnotherUser,   // another user is one of its members, or has it as primary (ZkGroupLook::another)
  kNotPrivate,    // she is in it, but it is not her private group
  kNotTheUsers,   // she is not in it, nor is any other user a member
  kNoName,        // the database has no such group
  kNotSaid,       // the database did not answer in time (or failed)
};

struct ZkGroupLook {
  ZkGroupUsers users = ZkGroupUsers::kNotSaid;
  std::string name;     // the group's name, where the database gave its entry
  std::string another;  // kAnotherUser: that member's name
};

// Who is in the group `group`, for the user this process runs as (its
// effective user), waiting for the database at most ZkDatabaseLookupMs a
// question.
ZkGroupLook ZkLookAtGroup(uint32_t group);
