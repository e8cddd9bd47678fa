#pragma once
// Who is in a group, as the user and group database says: whether a group
// that may write in a folder leaves that folder the user's alone
// (OwnFolder.h), as Debian's ssh takes a folder that its user's private
// group may write in for hers.
//
// A group is the user's own where the user is in it (it is her primary
// group, or she is one of its members) and no other user is: each of its
// members, and each user whose primary group it is, is the user or root.
// Debian and Ubuntu give each user such a group, and a desktop's umask of
// 002 lets it write in the folders she makes. A group no one is in is not
// hers: setgid programs run in such groups.
//
// The database is read through the system's own calls (getgrgid_r,
// getpwnam_r, getpwent_r), so the users of a network directory (NSS: LDAP,
// a domain) count too; such a directory may be slow, or not answer at all.
// So a look is a question to the database (DatabaseLooks.h): asked on a
// thread of its own and waited for at most ZkDatabaseLookupMs; one that
// has not ended by then says so (kNotSaid), and its answer, when it comes,
// serves the later looks at the group. An answer serves for the life of
// the process: only root, or a directory's administrator, changes who is
// in a group.

#include <cstdint>
#include <string>

enum class ZkGroupUsers : uint8_t {
  kTheUsersOwn,   // the user is in it, and no other user is
  kAnotherUser,   // another user is in it (ZkGroupLook::another)
  kNotTheUsers,   // no other user is in it, nor is the user
  kNoName,        // the database has no such group
  kNotSaid,       // the database did not answer in time
};

struct ZkGroupLook {
  ZkGroupUsers users = ZkGroupUsers::kNotSaid;
  std::string name;     // the group's name, where the database gave it
  std::string another;  // kAnotherUser: that user's name
};

// Who is in the group `group`, for the user this process runs as (its
// effective user), waiting for the database at most ZkDatabaseLookupMs.
ZkGroupLook ZkLookAtGroup(uint32_t group);
