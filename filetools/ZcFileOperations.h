#pragma once
// The file and folder operations through which the rest of the system
// touches the file system and the desktop: the folder test, folder creation,
// renaming and deleting a file with the system's reason on failure, a path
// relative to a base folder, starting a command script, and opening a file
// in the user's editor. Each is one synchronous call with no state.
//
// Operations that change something answer true on failure and then replace
// the caller's error text with the system's text for the cause (at most 119
// characters, without a line break); on success, and where they do nothing,
// the text keeps its value. The causes are Win32 codes: an existing folder or
// target is ERROR_ALREADY_EXISTS (183), a missing folder on the path
// ERROR_PATH_NOT_FOUND (3), a name the system refuses or one too long
// ERROR_INVALID_NAME (123). A path holding a NUL byte never reaches the
// system: it fails with ERROR_INVALID_NAME.
//
// '*' and '?' are ordinary name characters here, never wildcards.

#include "foundation/ZcString.h"
#include "platform/kernel/FileIdentity.h"

// True when the path, as it stands, names an existing folder (a link to one
// counts). A trailing separator is allowed after a folder, never after a file.
bool IsFolder(const ZcString& path);

// Creates the folder with every missing folder above it. An entry that
// already exists at the path fails with ERROR_ALREADY_EXISTS. Without an
// error text only the result tells of a failure.
[[nodiscard]] bool CreateFolder(const ZcString& path, ZcString* errorText);

// Gives the file (or folder) the whole new path, moving it to another folder
// or file system when the path says so. An existing item at the new path is
// never replaced. Does nothing when the two paths are equal byte for byte (a
// change of letter case is carried out). On failure the system's text is
// followed by at most one hint: " New name is too long." for a new path of
// more than 150 characters, else " New name has special characters." for
// ERROR_INVALID_NAME, else " New name has extra folder separators." for
// ERROR_PATH_NOT_FOUND.
[[nodiscard]] bool RenameFile(const ZcString& oldPath, const ZcString& newPath, ZcString& errorText);

// Deletes the file for good (a folder is refused), only while the path still
// names the file the caller read, unchanged (`read`, FileIdentity.h): a file
// saved or renamed over it since, or a link at the name, stays, and the text
// says why ("The file changed after it was read", "Not a regular file"), and
// the last error keeps the cause. Does nothing for an empty path.
[[nodiscard]] bool DeleteFileWithError(const ZcString& path, const ZkFileIdentity& read, ZcString& errorText);

// result = the path less as many leading characters as the base has, and less
// the one separator ('/' or '\') right after them unless keepSeparator is
// set. The characters are not compared: the caller passes a path under the
// base. A base as long as the path or longer gives an empty result.
void PathRelativeTo(ZcString& result, const ZcString& path, const ZcString& base, bool keepSeparator);

// Starts the shell script with "/bin/sh", the script and the arguments as an
// argument vector (no command line: each argument arrives byte for byte), in
// the script's folder, detached. Does not wait for it. True when it could not
// be started.
[[nodiscard]] bool RunCommandScript(const ZcString& scriptPath, const ZcStringList& arguments);

// Opens an existing regular file in the program the desktop associates with
// it (ShellExecuteA "edit", owned by the frame window). Anything else (a
// folder, FIFO, device or missing path) starts nothing. Reports nothing.
void EditFile(const ZcString& path);
