#include "app/ZcMessageLog.h"

#include "app/ZcMessagePump.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcSystemUi.h"
#include "app/ZcShellLinks.h"
#include "app/ZcUserMessages.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"

namespace {

ZcString& Log() {
  static ZcString log;
  return log;
}

// The mirror of the "AutoBlank" preference.
bool g_AutoBlank = false;

// Decrypted text in the editor pane must not be replaced by the log, so the
// entry goes to the alerts panel instead.
void ShowInsteadOfEditor(const ZcString& text) { ZcShowMessage(text, ZcString(), kMessageAlert, 0); }

bool ShowInEditor() {
  ZcEventQue::Get()->Send(kLogShowCode, nullptr, ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(Log())), false);
  const bool cancelled = ZcWaitTimed(kLogShowWait);
  ClearPause(false);
  return cancelled;
}

}  // namespace

const ZcString& AutoBlankPrefKey() {
  static const ZcString key("AutoBlank");
  return key;
}

const ZcString& VerbosePrefKey() {
  static const ZcString key("Verbose");
  return key;
}

const ZcString& LogFolderPrefKey() {
  static const ZcString key("LogFolder");
  return key;
}

bool ZcLogMessage(const ZcString& text, bool lineBreak, bool show) {
  // Every call: a value read from the preferences takes effect at once.
  SyncBoolPref(g_AutoBlank, AutoBlankPrefKey(), false, kAutoBlankCode);
  if (g_AutoBlank && Log().CountLineBreaks() > kAutoBlankLineBreaks) Log().Clear();
  AppendLogEntry(Log(), text, lineBreak);
  if (!show) return false;

  if (!FrameWindowLives()) {
    ShowWarningBox(ZcString("Error"), text, ZcString());
    return false;
  }
  if (GetEncryptionToolLink().EditorHoldsProtectedText()) {
    ShowInsteadOfEditor(text);
    return false;
  }
  return ShowInEditor();
}

const ZcString& MessageLogText() { return Log(); }

void ResetMessageLog() {
  Log().Clear();
  g_AutoBlank = false;
}

bool IsLogVerbose() {
  bool verbose = false;
  ReadBoolPref(verbose, VerbosePrefKey());
  return verbose;
}
