#pragma once
// The file and folder choosers: the user picks one existing file, a file to
// write, or one folder, in the system's dialogs. Each call starts where the last pick
// under the caller's key ended (the key's string preference, created when
// absent) and stores the new pick there. A start path beginning with '.' is
// taken relative to the program folder; only the copy given to the dialog is
// resolved, so the preference and `path` keep the stored text after a
// cancel. With an empty key no preference is read or written.
//
// Both return true when nothing was chosen (a cancel or a failed dialog) and
// show no message: the caller reports in its own words. After a choice
// `path` holds the absolute path as the system gives it.

#include "foundation/ZcString.h"

// `className` chooses the filter's file types ("ZcAnyFile": any file);
// includeAllFiles adds "All files (*.*)", first when allFilesFirst is set.
[[nodiscard]] bool SelectFile(const ZcString& key, ZcString& path, const ZcString& title, const ZcString& className,
                              bool includeAllFiles, bool allFilesFirst);
// The same for a file to read, which must exist: the system's open dialog
// takes no name of a file that is not there (a chooser without a name box).
[[nodiscard]] bool SelectExistingFile(const ZcString& key, ZcString& path, const ZcString& title,
                                      const ZcString& className, bool includeAllFiles, bool allFilesFirst);
// The same for a file to write, in the system's save dialog: the pick may
// name a file that does not exist yet.
[[nodiscard]] bool SelectFileToSave(const ZcString& key, ZcString& path, const ZcString& title,
                                    const ZcString& className, bool includeAllFiles, bool allFilesFirst);
// `title` stands above the folders.
[[nodiscard]] bool SelectFolder(const ZcString& key, ZcString& path, const ZcString& title);
