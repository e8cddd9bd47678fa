#include "foundation/ZcShellServices.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcPaths.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/StandardError.h"
#include "platform/win32/WinErrors.h"

namespace {

ZcShellServices* g_installedShellServices = nullptr;
uint64_t g_ShownMessageCount = 0;

// The innermost ZcCaughtMessages that lives; null when none does.
ZcCaughtMessages* g_Catcher = nullptr;

// The ZcHeldMessages that live, and the calls they hold back, oldest first.
int32_t g_HoldDepth = 0;
std::vector<std::function<void()>>& HeldCalls() {
  static std::vector<std::function<void()>> calls;
  return calls;
}

}  // namespace

bool ZcDefaultShellServices::ShowMessage(const ZcString& title, const ZcString& text, int32_t kind,
                                         int32_t historyNumber) {
  m_Shown.push_back({title, text, kind, historyNumber});
  if (m_Echo) {
    const std::string line = "[" + std::to_string(kind) + "] " + ZkShownText(MessageSentence(title, text).Std());
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  return false;
}

ZcString ZcDefaultShellServices::LookupMessageText(uint32_t /*id*/, const ZcString& fallback) {
  return fallback;
}

bool ZcDefaultShellServices::LogMessage(const ZcString& text, bool lineBreak, bool show) {
  AppendLogEntry(m_Log, text, lineBreak);
  // Without a main window a shown entry goes to a warning box captioned "Error".
  if (show) ShowMessage(ZcString("Error"), text, kMessageAlert, 0);
  return false;
}

bool ZcDefaultShellServices::WaitTimed(float /*seconds*/) { return false; }

ZcString ZcDefaultShellServices::ProgramFolder() { return ZcString(ZkProgramFolder()); }

ZcProgressMgr* ZcDefaultShellServices::GetProgressMgr() { return nullptr; }

void ZcDefaultShellServices::Forget() {
  m_Shown.clear();
  m_Log.Clear();
}

ZcDefaultShellServices& GetDefaultShellServices() {
  static ZcDefaultShellServices defaults;
  return defaults;
}

ZcShellServices& GetShellServices() {
  return g_installedShellServices ? *g_installedShellServices : static_cast<ZcShellServices&>(GetDefaultShellServices());
}

ZcShellServices* InstallShellServices(ZcShellServices* services) {
  ZcShellServices* previous = g_installedShellServices;
  g_installedShellServices = services;
  return previous;
}

ZcString MessageSentence(const ZcString& title, const ZcString& text) {
  if (text.IsEmpty()) return title;
  if (title.IsEmpty()) return text;
  ZcString sentence(title);
  const char last = title.LastChar();
  // A bare path names what the title is about; anything else is a sentence
  // of its own.
  if (last != '.' && last != '!' && last != '?' && last != ':') sentence.AppendChar(text[0] == '/' ? ':' : '.');
  sentence.AppendChar(' ');
  sentence.Append(text);
  return sentence;
}

void AppendLogEntry(ZcString& log, const ZcString& text, bool lineBreak) {
  if (lineBreak && !log.IsEmpty()) {
    const char last = log[log.Length() - 1];
    if (last != '\r' && last != '\n') log.Append(ZcString::LineEnd());
  }
  log.Append(text, lineBreak);
}

ZcCaughtMessages::ZcCaughtMessages() : m_Outer(g_Catcher) { g_Catcher = this; }

ZcCaughtMessages::~ZcCaughtMessages() { g_Catcher = m_Outer; }

ZcHeldMessages::ZcHeldMessages() { ++g_HoldDepth; }

ZcHeldMessages::~ZcHeldMessages() {
  if (--g_HoldDepth > 0) return;
  std::vector<std::function<void()>> calls;
  calls.swap(HeldCalls());
  for (const std::function<void()>& call : calls) call();
}

namespace {

// What a reason means for the user, in a few words, for the title of an
// alert: the title gives the reason once, and its detail the path. A file
// not found is the file used, or where a file is made something the system
// would not make there: the system's text says which. A reason not in the
// table is told by the system's own text. Where the system's text says more
// than the sentence (what a power cut may do, who holds the record, which
// folders keep it full), the detail gives it whole before the path
// (`tellsMore`).
struct ReasonSentence {
  uint32_t error;
  const char* sentence;
  bool tellsMore = false;
};
constexpr ReasonSentence kReasonSentences[] = {
    {ERROR_PATH_NOT_FOUND, "No such folder."},
    {ERROR_NOT_A_FOLDER, "Not a folder."},
    {ERROR_ACCESS_DENIED, "Permission denied."},
    {ERROR_WRITE_PROTECT, "The disk is read-only."},
    {ERROR_DISK_FULL, "The disk is full."},
    {ERROR_DISK_QUOTA_EXCEEDED, "Disk quota reached."},
    {ERROR_FILE_TOO_LARGE, "File too large."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files open."},
    {ERROR_SHARING_VIOLATION, "It is in use."},
    {ERROR_FILE_INVALID, "It changed while read."},
    {ERROR_FILE_CHANGED, "It changed since read."},
    {ERROR_LOCK_VIOLATION, "Another program is saving this file."},
    {ERROR_NAMED_NOT_FLUSHED, "The disk did not confirm it.", true},
    {ERROR_NAME_TAKEN_OVER, "Another program took its place.", true},
    {ERROR_NAME_NOT_READ_BACK, "Its folder could not be read back.", true},
    {ERROR_NAMED_NOT_READ_BACK, "Its folder could not be read back.", true},
    {ERROR_ORIGINAL_NOT_READ_BACK, "Its folder could not be read back.", true},
    {ERROR_CANCELLED, "Cancelled."},
    {ERROR_BAD_FILE_TYPE, "Not a regular file."},
    {ERROR_DIRECTORY, "It is a folder."},
    {ERROR_ALREADY_EXISTS, "The name is taken."},
    {ERROR_FILE_EXISTS, "The name is taken."},
    {ERROR_INVALID_NAME, "The name is not valid."},
    {ERROR_FILENAME_EXCED_RANGE, "The name is too long."},
    {ERROR_CANT_RESOLVE_FILENAME, "Too many symbolic links."},
    {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    {ERROR_NOT_SUPPORTED, "The file system does not support it."},
    {ERROR_NOT_ENOUGH_MEMORY, "Out of memory."},
    {ERROR_IO_DEVICE, "Disk error."},
    {ERROR_READ_FAULT, "Disk error."},
    {ERROR_WRITE_FAULT, "Disk error."},
    {ERROR_FOLDER_NOT_RECORDED, "Its folder could not be recorded.", true},
    {ERROR_WRITE_FOLDER_RECORD_FULL, "The list of folders to clear at the start is full.", true},
};

// What the errors of a folder that stopped answering mean for the user,
// whichever the system gave (ZkFolderStoppedAnswering): the words of the
// deletion's alert about an original its folder kept from its name. The
// detail gives the system's text, which says which.
constexpr char kStoppedAnswering[] = "Its folder stopped answering (a disk pulled, a connection lost).";

// The table's row of `error`; null for a reason not in it.
const ReasonSentence* ReasonRowOf(uint32_t error) {
  for (const ReasonSentence& row : kReasonSentences) {
    if (row.error == error) return &row;
  }
  return nullptr;
}

// The sentence of `error` for a title: the table's, the guess of the action
// where no reason is known, else the system's text as a sentence; empty for
// a code that has no text.
std::string ReasonSentenceOf(uint32_t error, ZcFileAction action) {
  const bool used = action == ZcFileAction::kUsing;
  if (error == ERROR_SUCCESS || error == ERROR_GEN_FAILURE || (used && error == ERROR_FILE_NOT_FOUND)) {
    return used ? "It may have been moved." : "It may be locked.";
  }
  if (const ReasonSentence* row = ReasonRowOf(error)) return row->sentence;
  if (ZkFolderStoppedAnswering(error)) return kStoppedAnswering;
  std::string text = ZkErrorText(error);
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

}  // namespace

ZcString FileFailureOutcome(const ZcString& failure, uint32_t error) {
  return error == ERROR_NAMED_NOT_READ_BACK ? ZcString("Saved, but not confirmed") : failure;
}

ZcString FileFailureTitle(const ZcString& failure, uint32_t error, ZcFileAction action) {
  const std::string sentence = ReasonSentenceOf(error, action);
  ZcString title(FileFailureOutcome(failure, error));
  if (!title.IsEmpty() && title.LastChar() != '.') title.AppendChar('.');
  if (sentence.empty()) return title;
  if (!title.IsEmpty()) title.AppendChar(' ');
  title.AppendText(sentence.c_str());
  return title;
}

ZcString FileFailureDetail(uint32_t error, const ZcString& path) {
  const std::string reason = error == ERROR_SUCCESS || error == ERROR_GEN_FAILURE ? std::string() : ZkErrorText(error);
  if (reason.empty()) return path;
  ZcString detail(reason);
  if (path.IsEmpty()) return detail;
  detail.AppendText(": ");
  detail.Append(path);
  return detail;
}

ZcString FileFailureTitledDetail(uint32_t error, const ZcString& path) {
  const ReasonSentence* row = ReasonRowOf(error);
  if (error == ERROR_NAMED_NOT_READ_BACK) {
    ZcString folder;
    PathFolder(folder, path, false);
    return FileFailureDetail(error, folder);
  }
  const bool tellsMore = row != nullptr ? row->tellsMore : ZkFolderStoppedAnswering(error);
  return tellsMore ? FileFailureDetail(error, path) : path;
}

void ShowFileFailure(const ZcString& failure, uint32_t error, ZcFileAction action, const ZcString& path) {
  ShowMessage(FileFailureTitle(failure, error, action), FileFailureTitledDetail(error, path), kMessageAlert, 0);
}

ZcString LockHolderSentence(const std::string& holder) {
  ZcString sentence;
  if (holder.empty()) return sentence;
  sentence.AppendText("Held by ");
  sentence.AppendText(holder.c_str());
  sentence.AppendText(". ");
  return sentence;
}

namespace {

// A message to show: counted when it is new and says something, then shown
// now, or once the last ZcHeldMessages ends.
bool ForwardMessage(bool isNew, const ZcString& title, const ZcString& text, const std::function<bool()>& show) {
  if (isNew && (!title.IsEmpty() || !text.IsEmpty())) ++g_ShownMessageCount;
  if (g_HoldDepth > 0) {
    HeldCalls().push_back(show);
    return false;
  }
  return show();
}

}  // namespace

bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t historyNumber) {
  if (historyNumber == 0 && g_Catcher != nullptr) {
    g_Catcher->Catch({title, text, kind, historyNumber});
    return false;
  }
  return ForwardMessage(historyNumber == 0, title, text,
                        [=] { return GetShellServices().ShowMessage(title, text, kind, historyNumber); });
}
bool ShowRating(const ZcString& title, const ZcString& text, int32_t kind) {
  if (g_Catcher != nullptr) {
    g_Catcher->Catch({title, text, kind, 0});
    return false;
  }
  return ForwardMessage(true, title, text, [=] { return GetShellServices().ShowRating(title, text, kind); });
}
uint64_t ShownMessageCount() { return g_ShownMessageCount; }
ZcString LookupMessageText(uint32_t id, const ZcString& fallback) {
  return GetShellServices().LookupMessageText(id, fallback);
}
bool LogMessage(const ZcString& text, bool lineBreak, bool show) {
  if (g_HoldDepth > 0) {
    HeldCalls().push_back([=] { GetShellServices().LogMessage(text, lineBreak, show); });
    return false;
  }
  return GetShellServices().LogMessage(text, lineBreak, show);
}
bool WaitTimed(float seconds) { return GetShellServices().WaitTimed(seconds); }
ZcString GetProgramFolder() { return GetShellServices().ProgramFolder(); }
ZcProgressMgr* GetProgressMgr() { return GetShellServices().GetProgressMgr(); }
