#pragma once
// Running a program to its end, with an argument vector (never through a
// shell), its standard output and standard error caught in files.

#include <cstdint>
#include <string>
#include <vector>

struct ZkProcessResult {
  bool started = false;  // false when the program could not be started
  int32_t exitCode = -1; // the exit status; -1 when it ended by a signal
  std::string standardOutput;
  std::string standardError;
};

// Runs argv[0] (a path) with the arguments argv[1...] and waits for it.
// Standard input is empty. `captureFolder` is a folder the call may write two
// scratch files into.
ZkProcessResult ZkRunProcess(const std::vector<std::string>& argv, const std::string& captureFolder);
