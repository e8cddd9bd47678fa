#pragma once
// What the tests of the sweeps of private names (WriteFolderRecord.h) look
// at: the private names a folder holds, and the next start's sweep.

#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/WriteFolderRecord.h"

// Whether `name` is one of the program's private names (".zk-write-" and
// more).
bool ZcIsPrivateName(const std::string& name);

// The private names in `folder`, sorted.
std::vector<std::string> ZcPrivateNames(const std::string& folder);

// The next start's sweep of the record kept now (ZkSweepRecordedWriteFolders,
// within the tests' scaled limit), which is expected to reach every folder;
// the files of other programs it found at private names, and where each
// went or why it was left.
std::vector<ZkSetAside> ZcNextStartsSweep();
// What the same sweep says of the folders whose names it keeps: those it
// could not reach (or found another volume at), and those there whose
// volume it could not tell for the recorded one.
struct ZcStartSays {
  std::vector<std::string> unreached;
  std::vector<std::string> untold;
};
ZcStartSays ZcWhatTheNextStartSays();
// Those folders all together.
std::vector<std::string> ZcUnreachedAtTheNextStart();
// That the next two starts leave the private name `name` recorded beside
// `record` (the record kept now), the first saying its folder `folder`,
// alone, out of reach (or, `untold`, there but on a volume it could not
// tell), and the second saying nothing.
void ZcExpectKeptAndSaidOnce(const std::string& folder, const std::string& record, const std::string& name,
                             bool untold = false);

// A folder another copy's names were left in, as a failed expectation
// shows it: "<folder> (leased)" or "<folder> (no lease)".
void PrintTo(const ZkOthersLeft& left, std::ostream* out);
