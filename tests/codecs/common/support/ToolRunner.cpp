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
  EXPECT_TRUE(result.started) << path;
  return result;
}
