#pragma once
// The message log: one text for the whole run to which components append
// diagnostic lines (CR LF line ends). On request the whole log is shown in
// the editor pane (sent under 'UTte'); before the frame window exists the
// new entry goes to a warning box captioned "Error" instead. The log lives in
// memory only and is lost at exit.
//
// Its settings: "AutoBlank" (off by default) empties a log of more than 50
// line breaks before the next entry; "LogFolder" names the log folder that
// the program update component asks for and keeps (nothing writes the log
// there); "Verbose" (off by default) is for components that log more when
// asked.
//
// Components call LogMessage (foundation/ZcShellServices.h), which reaches
// ZcLogMessage once the shell's services are installed.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

const ZcString& AutoBlankPrefKey();  // "AutoBlank"
const ZcString& VerbosePrefKey();    // "Verbose"
const ZcString& LogFolderPrefKey();  // "LogFolder"
// The codes of the AutoBlank and LogFolder preferences, and of the editor pane.
inline constexpr ZcID kAutoBlankCode = ZcFourCC("SYar");
inline constexpr ZcID kLogFolderCode = ZcFourCC("LGfl");
inline constexpr ZcID kLogShowCode = ZcFourCC("UTte");
// A log with more line breaks than this is emptied when AutoBlank is on.
inline constexpr int32_t kAutoBlankLineBreaks = 50;
// How long the log waits after showing itself, so the editor can paint.
inline constexpr float kLogShowWait = 0.05f;

// Appends `text` (on a line of its own with `lineBreak`) and, with `show`,
// shows the log. Returns true only when a cancel arrived during the wait
// after showing.
bool ZcLogMessage(const ZcString& text, bool lineBreak, bool show);

// The log as it stands.
const ZcString& MessageLogText();
// Back to the start-up state: an empty log, AutoBlank off (for tests).
void ResetMessageLog();
// The "Verbose" setting.
bool IsLogVerbose();
