/*
 * Starts external programs for the tests and hands back their results. RunTool is the common path:
 * it settles the program's path, checks that it exists and runs it, and RunPilToPam goes through
 * it with a small Python script. Neither judges the exit code, which is left to the caller.
 */
#include "tests/codecs/common/support/ToolRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/kernel/Environment.h"
#include "tests/support/TestSupport.h"

std::string ImageToolPath() {
  const char* tool = std::getenv("IMAGE_TOOL");
  return tool != nullptr ? tool : ZkProgramFolder() + "/../../tools/image-tool";
}

ZkProcessResult RunTool(const std::string& program, const std::vector<std::string>& args) {
  // A bare name does not go through PATH: "python3" becomes "/usr/bin/python3".
  const std::string path = program.find('/') == std::string::npos ? "/usr/bin/" + program : program;
  ZkProcessResult result;
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << "the tool " << path << " is missing (tools/debian-packages.txt installs the tools tests run)";
    return result;
  }
  std::vector<std::string> argv = {path};
  argv.insert(argv.end(), args.begin(), args.end());
  ZcTempFolder capture;
  result = ZkRunProcess(argv, capture.Path());
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(result.started) << path;
  return result;
}

ZkProcessResult RunPilToPam(const std::string& file, const std::string& pamOut) {
  // Only PIL's mode RGBA keeps its alpha; every other mode, grey and palette included, is
  // converted to RGB. The mode's name has one letter per channel, so its length serves as DEPTH.
  static const char kScript[] =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]); im.load()\n"
      "mode = 'RGBA' if im.mode == 'RGBA' else 'RGB'\n"
      "im = im.convert(mode)\n"
      "tuple = 'RGB_ALPHA' if mode == 'RGBA' else 'RGB'\n"
      "head = 'P7\\nWIDTH %d\\nHEIGHT %d\\nDEPTH %d\\nMAXVAL 255\\nTUPLTYPE %s\\nENDHDR\\n' % "
      "(im.width, im.height, len(mode), tuple)\n"
      "open(sys.argv[2], 'wb').write(head.encode() + im.tobytes())\n";
  return RunTool("python3", {"-c", kScript, file, pamOut});
}
