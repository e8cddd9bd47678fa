#pragma once
// The settings folder as every copy of the program and zcx-tool share it:
// beside the settings, the record of write folders (WriteFolderRecord.h),
// which the sweeps of what a killed run left at a private name read, and
// the folder of the locks of names (NameLock.h). Both are kept there only
// where it is the user's own (OwnFolder.h). Where it is not, or there is
// none, no record is kept: a write of plaintext makes no private name, nor
// does a deletion move a file to one, for no sweep would ever take what a
// killed run left there.

#include <cstdint>
#include <string>

#include "platform/kernel/OwnFolder.h"

// The names of those files in the settings folder.
inline constexpr char kZkWriteFolderRecordName[] = "PellorySafeWriteFolders";
inline constexpr char kZkNameLocksFolderName[] = "PellorySafeLocks";

// What ZkUseSettingsFolder found.
struct ZkSettingsFolderUse {
  // The user has a settings folder (ZkSettingsFolder): `folder`, which is
  // `made` (kOwn: used). Without one, `why` is ZkNoSettingsFolderReason.
  bool found = false;
  ZkOwnFolder made = ZkOwnFolder::kNotMade;
  std::string folder;
  // kNotOwn, kNotSaid: why another user could change it (OwnFolder.h's
  // sentence).
  std::string why;
  // kNotMade: why it could not be made (a Win32 code).
  uint32_t error = 0;
  // Not used, or not found, only for want of the user database's answers
  // (ZkUseSettingsFolderAgain looks again): what is said of it may not
  // hold once they come.
  bool notSaid = false;
};

// Finds the settings folder (ZkSettingsFolder), makes it (0700, with the
// folders above it that are missing) and judges it (ZkMakeOwnFolder).
// Where it is the user's own, the record and the locks of names are kept
// there from now on (ZkKeepWriteFolderRecord, ZkKeepNameLocks); otherwise
// neither is, and the record's refusals say why
// (ZkKeepNoWriteFolderRecord).
ZkSettingsFolderUse ZkUseSettingsFolder();

// Where the last ZkUseSettingsFolder did not use the folder only because
// the user database did not say in time who is in a group that may write
// on the way (kNotSaid: a slow network directory, or one that failed), or
// found none because it did not say in time which is the user's home, the
// folder is found and judged again as it does, into `use`: true. So each
// use of the settings folder while that lasts hears what the database has
// said since (a late answer, or an answer to a question asked again where
// it had failed), rather than keep the refusal until the program starts
// again; a question still on its way holds no use back again. False, the
// folder left as it was judged, otherwise.
bool ZkUseSettingsFolderAgain(ZkSettingsFolderUse& use);
