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

// The user profile: the value "UserProfile" when set, else $HOME.
std::string ZkUserProfileFolder();
// Where the program keeps its settings: $XDG_CONFIG_HOME/Pellory, or
// <profile>/.config/Pellory when XDG_CONFIG_HOME is unset or not absolute.
std::string ZkSettingsFolder();
// The user's resources folder: <profile>/Documents/PelloryResources.
std::string ZkResourcesFolder();
