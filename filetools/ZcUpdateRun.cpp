#include "filetools/ZcUpdateRun.h"

#include <string>

#include "app/ZcApp.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcQuitSequence.h"
#include "filetools/ZcFileInfo.h"
#include "filetools/ZcFileOperations.h"
#include "filetools/ZcProgramUpdate.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/win32/Kernel32.h"

const char* const kUpdateScriptLines[] = {
    "#!/bin/sh",
    "n=0",
    "while kill -0 \"$3\" 2>/dev/null; do",
    "  n=$((n+1)); [ \"$n\" -le 30 ] || exit 1; sleep 1",
    "done",
    "t=$(mktemp \"$2.XXXXXX\") || exit 1",
    "cp -- \"$1\" \"$t\" && chmod 755 \"$t\" && mv -f -- \"$t\" \"$2\" && exec \"$2\"",
    "rm -f -- \"$t\"; exit 1",
};
const int32_t kUpdateScriptLineCount = sizeof(kUpdateScriptLines) / sizeof(kUpdateScriptLines[0]);

namespace {

constexpr ZcID kHideAllCode = ZcFourCC("PEsh");
constexpr ZcID kProgramMessagesCode = ZcFourCC("MeTe");

const ZcString& UpdateFolderKey() {
  static const ZcString key("UpdateFolder");
  return key;
}

// folder + '/' + name, without doubling a separator the folder ends in.
ZcString FileInFolder(const ZcString& folder, const ZcString& name) {
  ZcString path(folder);
  if (!IsPathSeparator(path.LastChar())) path.AppendChar(kPathSeparator);
  path.Append(name);
  return path;
}

// The program's name as the update knows it: a debug build's "Dbg.exe"
// stands for the release build's ".exe".
ZcString UpdateFileName(const ZcString& programFileName) {
  ZcString name(programFileName);
  name.Replace(ZcString("Dbg.exe"), ZcString(".exe"), true, false);
  return name;
}

// An absolute folder, or one in the program folder. Anything else (a drive
// of another system) is no folder here, and the program's own folder stands
// in for it.
bool UpdateFolderIsSet(const ZcString& folder) {
  return !folder.IsEmpty() && (folder.Std()[0] == '/' || folder.Std()[0] == '.');
}

// The last-write text of the file; "" when it has none.
ZcString LastWriteText(const ZcString& path) {
  ZcFileInfo record(path);
  return record.GetDateTimeText(true, false);
}

}  // namespace

ZcUpdateCheck CheckForUpdate() {
  ZcString folder;
  GetStringPref(folder, UpdateFolderKey(), ZcString(), kUpdateFolderCode, false);
  ZcApp* app = ZcApp::Get();
  const ZcString name = UpdateFileName(app->programFileName);

  ZcUpdateCheck check;
  if (!UpdateFolderIsSet(folder)) folder = app->programFolder;
  if (PathIsRelative(folder)) PathJoin(folder, app->programFolder);
  check.updateFile = FileInFolder(folder, name);
  check.programFile = FileInFolder(app->programFolder, name);
  if (!IsRegularFile(check.updateFile)) return check;

  check.updateDate = LastWriteText(check.updateFile);
  const ZcString programDate = LastWriteText(check.programFile);
  // Without both times nothing can be judged.
  if (check.updateDate.IsEmpty() || programDate.IsEmpty()) return check;
  // Fixed-width, zero-padded texts order as the times do, to the second.
  if (check.updateDate < programDate) {
    check.state = ZcUpdateState::kOlder;
  } else if (check.updateDate == programDate) {
    check.state = ZcUpdateState::kSame;
  } else {
    check.state = ZcUpdateState::kNewer;
  }
  return check;
}

ZcString UpdateVersionText() {
  const ZcUpdateCheck check = CheckForUpdate();
  ZcString text;
  switch (check.state) {
    case ZcUpdateState::kNotFound:
      text.AppendText("Update file not found -  ");
      text.Append(check.updateFile);
      break;
    case ZcUpdateState::kOlder:
      text.AppendText("Update file is older -  ");
      text.Append(check.updateFile);
      break;
    case ZcUpdateState::kSame:
      text.AppendText("Update file is the same version as this one.");
      break;
    case ZcUpdateState::kNewer:
      text.AppendText("Newer update is available.");
      break;
  }
  return text;
}

void ZcProgramUpdate::RunUpdate() {
  const ZcUpdateCheck check = CheckForUpdate();
  switch (check.state) {
    case ZcUpdateState::kNotFound:
      ShowNotice(ZcString("Update file not found!"), check.updateFile);
      return;
    case ZcUpdateState::kOlder:
      ShowNotice(ZcString("Update file is older!"), check.updateFile);
      return;
    case ZcUpdateState::kSame:
      ShowNotice(ZcString("Update file is the same version as this one."), check.updateFile);
      return;
    case ZcUpdateState::kNewer:
      break;
  }

  // Replacing the program and quitting is the user's decision.
  ZcString detail(check.updateFile);
  detail.AppendText("  ");
  detail.Append(check.updateDate);
  if (AskYesNoCancel(ZcString("Install this update and restart the program?"), detail) != IDYES) return;

  const ZcString scriptPath = FileInFolder(ZcApp::Get()->programFolder, ZcString(kUpdateScriptName));
  ZcStringList lines;
  for (const char* line : kUpdateScriptLines) lines.push_back(ZcString(line));
  // The shell reads LF line ends only.
  if (WriteTextLines(scriptPath, lines, "\n")) {
    ShowNotice(ZcString("Could not create update script!"), scriptPath);
    return;
  }

  ZcString processId;
  processId.AppendInt(static_cast<int32_t>(GetCurrentProcessId()), 0, false, false);
  const ZcStringList arguments{ZcString(ZkNativePath(check.updateFile.Text())),
                               ZcString(ZkNativePath(check.programFile.Text())), processId};
  if (RunCommandScript(scriptPath, arguments)) {
    ShowNotice(ZcString("Could not launch update script!"), scriptPath);
    return;
  }

  // Every window that shows on 'PEsh' hides before the program quits.
  ZcEventQue::Get()->Send(kHideAllCode, nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolPairEventData(false, false)),
                          false);
  QuitApplication();
}

bool WriteTextLines(const ZcString& path, const ZcStringList& lines, const char* lineEnd) {
  std::string bytes;
  for (const ZcString& line : lines) {
    bytes += line.Std();
    bytes += lineEnd;
  }
  const bool written = !path.IsEmpty() && !PathHasNulByte(path) &&
                       ZkWriteFileReplacing(ZkNativePath(path.Text()), bytes.data(), bytes.size(), true,
                                            ZkLinkAtName::kReplace) == ZkFileResult::kOk;
  if (written) return false;
  ShowFileCreateAlert(path);
  ZcEventQue::Get()->Send(kProgramMessagesCode, nullptr,
                          ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(ZcString("Cannot create file"))), false);
  return true;
}

bool GetProgramDateText(ZcString& out) {
  ZcApp* app = ZcApp::Get();
  ZcFileInfo record(FileInFolder(app->programFolder, app->programFileName));
  out = record.GetTimeStampText(true);
  return false;
}
