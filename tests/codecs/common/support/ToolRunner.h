#pragma once
// Running other programs from the codec tests with an argument vector:
// the image tool built with the tests, and the Debian tools that writer
// cross-checks compare with (installed by tools/debian-packages.txt). A tool
// that is missing fails the test; it is never skipped.

#include <string>
#include <vector>

#include "platform/kernel/ProcessRun.h"

// The image tool: $IMAGE_TOOL (as ctest sets it), else beside the test
// program's build folder.
std::string ImageToolPath();

// Runs `program` (a path, or a bare name taken from /usr/bin) with `args`
// and waits for it. Adds a test failure when the program is missing or does
// not start.
ZkProcessResult RunTool(const std::string& program, const std::vector<std::string>& args);

// PIL's reading of an image file, written to `pamOut` as a PAM picture (RGB,
// or RGB_ALPHA when PIL gives the file an alpha channel).
ZkProcessResult RunPilToPam(const std::string& file, const std::string& pamOut);
