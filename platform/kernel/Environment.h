#pragma once
// The program's place in the file system and the user's folders.
//
// Paths here are native Linux paths with '/' and no trailing separator.

#include <string>

// The environment value of `name`: the exact name first, then the first name
// that matches ignoring ASCII case. False when there is none.
bool ZkGetEnvironmentValue(const std::string& name, std::string& value);

// The running executable's full path and its folder (from /proc/self/exe).
std::string ZkProgramFilePath();
std::string ZkProgramFolder();

// The user's profile (home) folder: $HOME, else the home the password
// database gives the user (getpwuid), each only when it is an absolute path
// of an existing folder that does not resolve to the root ("/.", "/var/..",
// a link to "/" do); empty when neither is, and when HOME names a folder
// that does not exist (or a file): such a home is never made (with the
// folders above it), nor does another stand in for it.
// No variable of another system's name counts: two starts in environments
// that differ only in such a variable find the same folders.
std::string ZkUserProfileFolder();
// Where the program keeps its settings: $XDG_CONFIG_HOME/Pellory, else
// <profile>/.config/Pellory. XDG_CONFIG_HOME is taken by the profile's rule,
// or where it is missing but its own folder exists (not the root): the
// caller makes it then, as the XDG rules ask. So the folders to make lie
// below a folder that exists: the config home or ".config", and the
// settings' own. Empty when there is no such folder, for the caller to say
// so instead of writing anywhere else.
std::string ZkSettingsFolder();
// Why ZkSettingsFolder is empty, a sentence for the user.
std::string ZkNoSettingsFolderReason();
// Whether the last look for a home in the password database found none
// because the database did not answer in time (DatabaseLooks.h): asked
// again, it may give one.
bool ZkHomeNotSaid();

// For tests: `lookup` stands in for the password database's home of the
// user (null puts the database back). Returns the previous one.
using ZkAccountHomeLookup = std::string (*)();
ZkAccountHomeLookup ZkSetAccountHomeLookup(ZkAccountHomeLookup lookup);
