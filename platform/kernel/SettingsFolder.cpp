#include "platform/kernel/SettingsFolder.h"

#include "platform/kernel/Environment.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/win32/Kernel32.h"

ZkSettingsFolderUse ZkUseSettingsFolder() {
  ZkSettingsFolderUse use;
  use.folder = ZkSettingsFolder();
  use.found = !use.folder.empty();
  if (!use.found) {
    use.why = ZkNoSettingsFolderReason();
    ZkKeepNameLocks(std::string());
    ZkKeepNoWriteFolderRecord("there is no settings folder: " + use.why);
    return use;
  }
  use.made = ZkMakeOwnFolder(use.folder, 0700, use.why);
  if (use.made == ZkOwnFolder::kOwn) {
    ZkKeepWriteFolderRecord(use.folder + "/" + kZkWriteFolderRecordName);
    ZkKeepNameLocks(use.folder + "/" + kZkNameLocksFolderName);
    return use;
  }
  if (use.made == ZkOwnFolder::kNotMade) use.error = GetLastError();
  ZkKeepNameLocks(std::string());
  if (use.made == ZkOwnFolder::kNotMade) {
    ZkKeepNoWriteFolderRecord("the settings folder " + use.folder + " could not be made: " + ZkErrorText(use.error));
  } else {
    ZkKeepNoWriteFolderRecord("the settings folder " + use.folder + " is not used: " + use.why);
  }
  return use;
}
