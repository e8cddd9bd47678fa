#pragma once
// Stored paths that name the user's profile or the program's folder.
//
// A stored path may hold the placeholder "%UserProfile%" (any letter case),
// which stands for the user's profile folder: the home folder
// (ZkUserProfileFolder, platform/kernel/Environment.h). A path beginning
// with '.' is relative to the program folder.

#include "foundation/ZcString.h"

// Mode of the folders the program creates for its own files: the user's only.
inline constexpr uint32_t kPrivateFolderMode = 0700;

// Replaces every "%UserProfile%" (letter case ignored) by the profile
// folder, left to right, never searching an inserted folder again. True
// when the path held the placeholder. Where the user has no profile folder
// the path becomes empty: it names no file, where the placeholder dropped
// would name one at the root of the machine.
bool ExpandUserProfile(ZcString& path);

// Makes a stored path absolute: one beginning with '.' is joined to the
// program folder (and not searched for the placeholder), any other has the
// placeholder expanded. With createFolder the folder part of the path is
// created when missing, with every missing folder above it (mode 0700); a
// failure is left for the caller's own open or write to report.
void ResolvePath(ZcString& path, bool createFolder);
inline void MakeAbsolutePath(ZcString& path, bool createFolder) { ResolvePath(path, createFolder); }
