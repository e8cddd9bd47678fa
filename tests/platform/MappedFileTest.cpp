// A file mapped for a test tool: a regular file's bytes, and every other
// path refused at once (a FIFO is never waited on), as the tool's reading
// of its input had done, and so is a file the system cannot map.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/testing/MappedFile.h"
#include "tests/platform/FifoWatchdog.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(MappedFileTest, ARegularFileIsMappedAndEveryOtherPathRefused) {
  ZcTempFolder folder;
  ZcWriteTestFile(folder.File("picture"), "II* some bytes");
  ZcWriteTestFile(folder.File("empty"), "");
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
  ZhMappedFile file;
  ASSERT_TRUE(file.Map(folder.File("picture"), 100));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()), "II* some bytes");
  // What the tool's limit leaves out is refused, and nothing stays mapped.
  EXPECT_FALSE(file.Map(folder.File("picture"), 13));
  EXPECT_EQ(file.Size(), 0u);
  ASSERT_TRUE(file.Map(folder.File("empty"), 100));
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_NE(file.Data(), nullptr);
  FifoWatchdog watchdog(folder.File("fifo"));
  // A kernel's attribute file is a regular file of 4 KB that cannot be
  // mapped.
  for (const std::string& refused :
       {folder.File("missing"), folder.Path(), folder.File("fifo"), std::string("/sys/devices/system/cpu/online")}) {
    EXPECT_FALSE(file.Map(refused, 1 << 20)) << refused;
  }
  EXPECT_FALSE(watchdog.Finish()) << "the FIFO was waited on";
  file.Unmap();
  file.Unmap();
  EXPECT_EQ(file.Size(), 0u);
}

}  // namespace
