#pragma once
// A user and group database of a test's own, in the test's own process,
// through the calls every question of the program's makes (DatabaseLooks.h:
// ZkStandInForDatabaseCalls): the user this process runs as is "me", of
// the home it is given, in her private group "me" (the process's own
// group, no members); every other user and group is the system's, but for
// a walk through every user, which gives her alone. The looks of one kind
// (a walk is one of the users') can be held, as a slow network directory
// holds them, until it is let answer, or fail once (an error of the
// directory's), then answer; so can a walk's look past her, the walk then
// failing half-way.

#include <cstddef>
#include <string>

class ZcSlowUserDatabase {
 public:
  // kPastHer: a walk's look at the user after her, which ends the walk.
  enum class Looks { kUsers, kGroups, kPastHer };

  // Stands in for the system's calls, every answer heard before forgotten.
  explicit ZcSlowUserDatabase(const std::string& home = "/nonexistent");
  // Lets every held look answer and gives the system's calls back.
  ~ZcSlowUserDatabase();
  ZcSlowUserDatabase(const ZcSlowUserDatabase&) = delete;
  ZcSlowUserDatabase& operator=(const ZcSlowUserDatabase&) = delete;

  // From now on looks of that kind wait until Answer.
  void Hold(Looks looks);
  // The next look of that kind fails (EIO).
  void FailOnce(Looks looks);
  // The looks of that kind held now fail (EIO), and later ones stay held.
  void FailHeld(Looks looks);
  // How many looks of that kind wait in the hold.
  size_t Waiting(Looks looks) const;
  // The held looks answer, and every later one at once.
  void Answer();
};
