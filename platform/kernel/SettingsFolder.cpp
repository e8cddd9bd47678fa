/*
 * Settles where the record of write folders and the name locks are kept. ZkUseSettingsFolder
 * judges the folder and points both into it, or turns the record off with a reason. The flag
 * g_notSaid carries the last outcome to ZkUseSettingsFolderAgain, which repeats the whole judgment
 * while it is set.
 */
#include "platform/kernel/SettingsFolder.h"

#include <atomic>

#include "platform/kernel/Environment.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/win32/Kernel32.h"

namespace {

// Whether the last judgment did not say, for want of the database's answers.
std::atomic<bool> g_notSaid{false};

}  // namespace

ZkSettingsFolderUse ZkUseSettingsFolder() {
  ZkSettingsFolderUse use;
  g_notSaid = false;
  use.folder = ZkSettingsFolder();
  use.found = !use.folder.empty();
  if (!use.found) {
    // A home the password database did not say in time may be had later.
    g_notSaid = ZkHomeNotSaid();
    use.notSaid = g_notSaid;
    use.why = ZkNoSettingsFolderReason();
    ZkKeepNameLocks(std::string());
    ZkKeepNoWriteFolderRecord("there is no settings folder: " + use.why);
    return use;
  }
  use.made = ZkMakeOwnFolder(use.folder, 0700, use.why);
  g_notSaid = use.made == ZkOwnFolder::kNotSaid;
  use.notSaid = g_notSaid;
  if (use.made == ZkOwnFolder::kOwn) {
    ZkKeepWriteFolderRecord(use.folder + "/" + kZkWriteFolderRecordName);
    ZkKeepNameLocks(use.folder + "/" + kZkNameLocksFolderName);
    return use;
  }
  // Taken before the calls below, which may replace the last error.
  if (use.made == ZkOwnFolder::kNotMade) use.error = GetLastError();
  ZkKeepNameLocks(std::string());
  if (use.made == ZkOwnFolder::kNotMade) {
    ZkKeepNoWriteFolderRecord("the settings folder " + use.folder + " could not be made: " + ZkErrorText(use.error));
  } else {
    ZkKeepNoWriteFolderRecord("the settings folder " + use.folder + " is not used: " + use.why);
  }
  return use;
}

bool ZkUseSettingsFolderAgain(ZkSettingsFolderUse& use) {
  if (!g_notSaid) return false;
  // This sets g_notSaid anew, so true means only that the folder was judged again: `use` may still
  // hold a refusal.
  use = ZkUseSettingsFolder();
  return true;
}
