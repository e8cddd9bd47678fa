#include "filetools/ZcUpdateRun.h"

#include <string>

#include "app/ZcApp.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcPrefsFile.h"
#include "app/ZcQuitSequence.h"
#include "filetools/ZcFileInfo.h"
#include "filetools/ZcFileOperations.h"
#include "filetools/ZcProgramUpdate.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileHelpers.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcPaths.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/ProcessIdentity.h"
#include "platform/win32/Kernel32.h"

// A folder is flushed by the program's one rule (WritePlace.h,
// FlushFolderAt): a file system that flushes no folders answers EINVAL or
// EBADF, and nothing failed there ("folder", which sync(1) says in the C
// locale's words). The note is written as the program writes every file:
// a new file beside it, flushed, renamed over the note, its folder flushed;
// one that cannot be written so leaves no half note ("note").
const char* const kUpdateScriptLines[] = {
    "#!/bin/sh",
    "rm -f -- \"$0\"",
    "runs() {",
    "  read -r s 2>/dev/null < \"/proc/$1/stat\" || return 1",
    "  set -- \"$2\" ${s##*) }",
    "  [ \"$2\" != Z ] && [ \"$2\" != X ] && [ \"${21}\" = \"$1\" ]",
    "}",
    "same() { [ \"$(stat -L -c '%d %i %s %.9Y %.9Z' -- \"$1\" 2>/dev/null)\" = \"$2\" ]; }",
    "folder() {",
    "  e=$(LC_ALL=C sync -- \"$1\" 2>&1) && return",
    "  case $e in *': Invalid argument'|*': Bad file descriptor') e=;; *) return 1;; esac",
    "}",
    "note() {",
    "  rm -f -- \"$n.new\" && (set -C && printf '%s%s\\n' \"$1\" \"${2:+: $2}\" > \"$n.new\") 2>/dev/null &&",
    "    sync -- \"$n.new\" 2>/dev/null && mv -f -- \"$n.new\" \"$n\" 2>/dev/null && folder \"$(dirname -- \"$n\")\" ||",
    "    rm -f -- \"$n.new\"",
    "}",
    "fail() {",
    "  [ -z \"$t\" ] || rm -f -- \"$t\"",
    "  [ -z \"$n\" ] || note \"$1\" \"$2\"",
    "  exec \"$p\"",
    "}",
    "p=$2 n=$5 t=",
    "trap '[ -z \"$t\" ] || rm -f -- \"$t\"; exit 1' HUP INT QUIT TERM",
    "while runs \"$3\" \"$4\"; do sleep 1; done",
    "same \"$1\" \"$6\" || fail \"The update file changed since it was chosen\" \"$1\"",
    "e=$(rm -f -- \"$2.new\" 2>&1 && set -C && : 2>&1 > \"$2.new\") ||",
    "  fail \"Could not make a file beside the program\" \"$e\"",
    "t=$2.new",
    "e=$(cp -- \"$1\" \"$t\" 2>&1) || fail \"Could not copy the update file\" \"$e\"",
    "same \"$1\" \"$6\" || fail \"The update file changed while it was copied\" \"$1\"",
    "e=$(chmod 755 \"$t\" 2>&1) || fail \"Could not make the copy executable\" \"$e\"",
    "e=$(sync -- \"$t\" 2>&1) || fail \"Could not write the copy to the disk\" \"$e\"",
    "same \"$2\" \"$7\" || fail \"The program file changed since the update was chosen\" \"$2\"",
    "e=$(mv -f -- \"$t\" \"$2\" 2>&1) || fail \"Could not put the copy in place of the program\" \"$e\"",
    "t=",
    "folder \"$(dirname -- \"$2\")\" ||",
    "  fail \"The new program is in place, but its folder could not be written to the disk\" \"$e\"",
    "exec \"$2\"",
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

// The version label's text for a judgement.
ZcString VersionTextOf(const ZcUpdateCheck& check) {
  ZcString text;
  switch (check.state) {
    case ZcUpdateState::kNotFound:
      text.AppendText("Update file not found - ");
      text.Append(check.updateFile);
      break;
    case ZcUpdateState::kOlder:
      text.AppendText("Update file is older - ");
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

// "UpdateNote.txt" in the settings folder; empty when that has no path.
ZcString UpdateNotePath() {
  ZcString prefsFile;
  GetPrefsFilePath(prefsFile);
  ZcString folder;
  PathFolder(folder, prefsFile, false);
  if (folder.IsEmpty()) return ZcString();
  return FileInFolder(folder, ZcString(kUpdateNoteName));
}

}  // namespace

ZcUpdateCheck CheckForUpdate() {
  ZcString folder;
  GetStringPref(folder, UpdateFolderKey(), ZcString(), kUpdateFolderCode, false);
  return CheckForUpdate(folder);
}

ZcUpdateCheck CheckForUpdate(ZcString folder) {
  ZcApp* app = ZcApp::Get();
  const ZcString name = UpdateFileName(app->programFileName);

  ZcUpdateCheck check;
  if (!UpdateFolderIsSet(folder)) folder = app->programFolder;
  if (PathIsRelative(folder)) PathJoin(folder, app->programFolder);
  check.updateFile = FileInFolder(folder, name);
  check.programFile = FileInFolder(app->programFolder, name);
  if (!IsRegularFile(check.updateFile)) return check;
  // Taken before the times: a file that changes between the two is judged
  // newer than the identity the script compares, and is refused.
  check.updateIdentity = ZkIdentityAt(ZkNativePath(check.updateFile.Text()), true);
  check.programIdentity = ZkIdentityAt(ZkNativePath(check.programFile.Text()), true);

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

ZcString UpdateVersionText() { return VersionTextOf(CheckForUpdate()); }

ZcString UpdateVersionText(const ZcString& folder) { return VersionTextOf(CheckForUpdate(folder)); }

void ZcProgramUpdate::RunUpdate() {
  // The run's boxes stand over the window it was asked from (Program
  // Update), all of them: after the first box that window has the keyboard
  // back only a while later.
  const ZcBoxOwnerScope owner(CurrentBoxOwner());
  // One judgement: the label shows what the notices and the question say.
  const ZcUpdateCheck check = CheckForUpdate();
  ShowVersionText(VersionTextOf(check));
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
  const std::string script = ZkNativePath(scriptPath.Text());
  ZcStringList lines;
  for (const char* line : kUpdateScriptLines) lines.push_back(ZcString(line));
  // The shell reads LF line ends only.
  if (WriteTextLines(scriptPath, lines, "\n")) {
    ShowNotice(ZcString("Could not create update script!"), scriptPath);
    return;
  }
  // A script that never starts goes again: the one this run wrote, as it
  // wrote it.
  const ZkFileIdentity written = ZkIdentityAt(script, false);
  const auto dropScript = [&script, &written] { static_cast<void>(ZkRemoveIfUnchanged(script, written)); };

  // Every question the quit would ask (unsaved editor text) comes now,
  // before the script starts: once it runs, a Cancel could no longer take
  // the update back. A Cancel here cancels the update; the quit below then
  // finds nothing left to ask.
  if (!ZcApp::Get()->ConfirmQuit()) {
    dropScript();
    return;
  }

  // The script tells this process from a later one of the same id by its
  // start time: without it nothing could say when this one has ended.
  const std::string startTime = ZkOwnStartTime();
  ZcString processId;
  processId.AppendInt(static_cast<int32_t>(GetCurrentProcessId()), 0, false, false);
  const ZcStringList arguments{ZcString(ZkNativePath(check.updateFile.Text())),
                               ZcString(ZkNativePath(check.programFile.Text())),
                               processId,
                               ZcString(startTime),
                               ZcString(ZkNativePath(UpdateNotePath().Text())),
                               ZcString(ZkIdentityText(check.updateIdentity)),
                               ZcString(ZkIdentityText(check.programIdentity))};
  if (startTime.empty() || RunCommandScript(scriptPath, arguments)) {
    dropScript();
    ShowNotice(ZcString("Could not launch update script!"), scriptPath);
    return;
  }

  // Every window that shows on 'PEsh' hides before the program quits.
  ZcEventQue::Get()->Send(kHideAllCode, nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolPairEventData(false, false)),
                          false);
  QuitApplication();
}

void ShowUpdateNote() {
  const ZcString notePath = UpdateNotePath();
  if (notePath.IsEmpty()) return;
  const std::string path = ZkNativePath(notePath.Text());
  // Taken before the read: a note written again meanwhile (another failed
  // update) differs from it and stays, to be shown at the next start.
  const ZkFileIdentity before = ZkIdentityAt(path, false);
  std::string note;
  uint64_t size = 0;
  const ZkFileResult read = ZkReadWholeFile(
      path,
      [&note](uint64_t wanted) -> uint8_t* {
        if (wanted > kUpdateNoteLimit) return nullptr;
        note.resize(static_cast<size_t>(wanted));
        return reinterpret_cast<uint8_t*>(&note[0]);
      },
      size);
  // Only a regular file is a note; one too long to be the script's is
  // shown without its text.
  if (read != ZkFileResult::kOk && read != ZkFileResult::kRefused) return;
  if (read == ZkFileResult::kRefused) note.clear();
  // Once shown, it is said.
  static_cast<void>(ZkRemoveIfUnchanged(path, before));
  ShowMessage(ZcString("Could not install update!"), ZcString(note.substr(0, note.find('\n'))), kMessageAlert);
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
  ShowFileCreateAlert(path, GetLastError());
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
