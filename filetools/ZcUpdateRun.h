#pragma once
// The update run and what it is built from: the paths of the update file
// and of the program file, the judgement of the update file against the
// program, the update script and the writer that puts it on disk, and the
// date text of the installed program.
//
// The program file is the program folder and file name the application
// object holds, a name ending "Dbg.exe" taken with ".exe" instead (a debug
// build updates and restarts its release twin). The update file is the same
// name in the update folder. An update folder that is empty, or neither
// absolute nor beginning with '.' (the stored default
// "S:\Programs\PellorySafe"), is not set: the update file is then not found,
// its path shown as built. A folder beginning with '.' lies in the program
// folder. Only a regular file counts as found.
//
// The run judges the update folder once: the judgement goes to the version
// label, and it is the one the notices, the question and the script act
// on. It asks over the window it was asked from whether to install, writes
// the script "Update.sh" into the program folder, and asks every question
// the quit would ask (unsaved editor text): a Cancel at either question
// leaves the program running, starts nothing and leaves no script. Then it
// starts the script with the shell: it holds no path; the update file, the
// program file, this process's id and start time, the path of the note and
// the identities of the two files as judged (FileIdentity.h, in the form
// stat(1) prints) reach it as arguments. The script removes itself at once,
// waits as long as this process runs (its id with that start time, so an id
// the system gives again to another process does not keep it waiting),
// copies the update file beside the program, under the program's name and
// ".new" (made anew, what an earlier update cut short left there removed
// first, so that no copy stays for good), renames the complete copy over it
// and starts it, but only while the update file, before and after
// the copy, and the program file, just before the rename, are the files
// judged, unchanged: a newer file that arrived meanwhile, or one still
// being written, is not installed unasked. When the program is not replaced
// it stays as it was: the script leaves which step failed and why (its own
// words, and what the failing command said) in the note "UpdateNote.txt" in
// the settings folder (none where the run had no settings folder), written
// as the program writes every file (a new file flushed, renamed over the
// note, its folder flushed: a note that cannot be written so leaves no half
// note at its name), and starts the program that is there, as it would have
// started the new one, so the user is not left without it; that start
// shows the note as an alert and removes it (ShowUpdateNote). The folders
// it flushes follow the program's rule: a file system that flushes no
// folders fails no step. A signal that ends the script (HUP, INT, QUIT,
// TERM) before the rename removes the copy first; a kill leaves it for the
// next update to remove.

#include <cstdint>

#include "foundation/ZcString.h"
#include "platform/kernel/FileIdentity.h"

inline constexpr const char* kUpdateScriptName = "Update.sh";
inline constexpr const char* kUpdateNoteName = "UpdateNote.txt";
// The longest note whose text is shown: the script writes one line.
inline constexpr uint64_t kUpdateNoteLimit = 4096;
// The script's lines, ended by LF.
extern const char* const kUpdateScriptLines[];
extern const int32_t kUpdateScriptLineCount;

enum class ZcUpdateState : int32_t {
  kNotFound,  // no update folder, no regular file there, or no time
  kOlder,
  kSame,      // last writes in the same second
  kNewer,
};

struct ZcUpdateCheck {
  ZcString updateFile;   // as built, also when the folder is not set
  ZcString programFile;
  ZcString updateDate;   // "2024-03-05_09-07-02" of the last write
  ZcUpdateState state = ZcUpdateState::kNotFound;
  // The two files as judged (unknown for a file not found).
  ZkFileIdentity updateIdentity;
  ZkFileIdentity programIdentity;
};

// Reads "UpdateFolder" and the application object and judges the update
// file by its last write against the program file's.
ZcUpdateCheck CheckForUpdate();
// The same for the update folder `folder` (as the preference would hold it).
ZcUpdateCheck CheckForUpdate(ZcString folder);

// Writes the lines, each followed by `lineEnd`, as the whole new file at
// `path`: through a temporary file in the folder that replaces the name only
// when complete (a link at the name is replaced, never followed), mode 0600.
// On failure shows the create alert with the path, sends 'MeTe' "Cannot
// create file" and answers true; the file at the path is then unchanged.
[[nodiscard]] bool WriteTextLines(const ZcString& path, const ZcStringList& lines,
                                  const char* lineEnd = "\r\n");

// The note a failed update left in the settings folder, if any: shown as
// the alert "Could not install update!" with its first line as the detail
// (none for a note longer than kUpdateNoteLimit), and removed. Anything but
// a regular file at its name is left alone.
void ShowUpdateNote();

// out = "2024-03-05_09-07-02": the local time of the program file's last
// write, or of its creation when that is later; "" when it cannot be read.
// The name is taken as it stands ("Dbg.exe" included). Answers false.
bool GetProgramDateText(ZcString& out);
