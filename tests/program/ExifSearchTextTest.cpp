// The started program reads the Exif text of JPEG files for the search.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "filetools/ZcExifTextReader.h"
#include "tests/program/ProgramTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ExifSearchTextTest, TheProgramInstallsTheJpegExifReader) {
  ZcShellCapture shell;
  StartModulesOnce();
  // SOI; APP1 "Exif" with a little-endian block whose one directory holds
  // ImageDescription "Hi"; the start of scan.
  const std::vector<uint8_t> file = {
      0xFF, 0xD8,                                      // SOI
      0xFF, 0xE1, 0x00, 0x1E,                          // APP1, length 30
      'E',  'x',  'i',  'f',  0,    0,                 // identifier
      'I',  'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,  // TIFF header, first directory at 8
      0x01, 0x00,                                      // one entry
      0x0E, 0x01, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00,  // ImageDescription, String, 3 bytes
      'H',  'i',  0,    0,                             // the value, in the entry
      0xFF, 0xDA, 0x00, 0x02,                          // SOS
  };
  ZcTempFolder folder;
  const std::string path = folder.File("photo.jpg");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
  std::fclose(out);

  ZcString text("before");
  ReadExifSearchText(ZcString(path.c_str()), text);
  EXPECT_EQ(text.Std(), "Hi");
  ReadExifSearchText(ZcString(folder.File("missing.jpg").c_str()), text);
  EXPECT_EQ(text.Std(), "");
  EXPECT_TRUE(shell.Shown().empty());
}

}  // namespace
