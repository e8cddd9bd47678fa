#pragma once
// A folder the program keeps its own files in (the settings, their lock,
// the record of write folders, the locks of saves, the update's note):
// used only where it is the user's own and no other user can change it or
// what leads to it, as ssh refuses a ~/.ssh and gpg a home folder that
// another may write.
//
// Another user who owns that folder, or may write in it, can hold its
// locks (so that every save of the user's is refused), read or replace
// the salt the program makes there, or swap the folder for one of hers
// between two of the program's steps. So can one who may rename or
// replace any folder or link on the way to it: a symbolic link in a
// folder that others may write leads wherever she points it next.
//
// The rule, for each name on the path from the root, links followed as the
// system follows them: the folder that holds the name is the user's or
// root's, and no one else may write in it, or it is sticky (as /tmp is:
// only the owner of a name may rename or remove it there) and the name is
// the user's or root's. The folder at the end is the user's own, and no one
// else may write in it.
//
// Who may write is judged as Debian's ssh judges it: the others' write bit
// lets every user; the group's lets its group, which leaves the folder the
// user's where the group is her private group (GroupUsers.h: the one
// Debian and Ubuntu give each user, which a desktop's umask of 002 lets
// write in "~/.config"), judged from its entry, hers, and the users that
// have it as primary group. An access list lets each named
// user and group, and the owning group, whose entry lets write, as far as
// its mask lets them; the mask alone (the group's bits then) lets no one.

#include <cstdint>
#include <string>

enum class ZkOwnFolder : uint8_t {
  kOwn,       // the user's own, made where it was missing
  kNotOwn,    // another user could change it: not to be used (why says why)
  kNotMade,   // missing, and could not be made (the last error set)
  kNotSaid,   // not to be used for now: the user database did not say in
              // time who is in a group that may write on the way (why says
              // which), and once it has, it may be the user's own
};

// Makes the folder `path` (absolute, native) and the folders above it that
// are missing, each with `mode`, as ZkCreateFolders does, once the folders
// that exist on the way are judged by the rule above; then judges the
// folder itself. `why`, for kNotOwn and kNotSaid, is a sentence for the
// user that names what another could change and why, without the folder's
// own path where it is the folder itself: "it belongs to another user
// (nobody)", "other users may write in it", "the group staff, which
// another user (alice) is in, may write in it", "another user may replace
// /tmp/shared/cfg, which leads to it: other users may write in
// /tmp/shared"; a group by its name wherever the database gave it.
ZkOwnFolder ZkMakeOwnFolder(const std::string& path, uint32_t mode, std::string& why);
