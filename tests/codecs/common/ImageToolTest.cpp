// The image tool, run as a separate program: its arguments, exit codes and
// the files it leaves.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/codecs/common/PsdTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PamImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ImageToolTest, HelpListsTheExitCodes) {
  const ZkProcessResult result = RunTool(ImageToolPath(), {"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput.rfind("usage: image-tool identify IN", 0), 0u) << result.standardOutput;
  for (const char* line : {"  0   done", "  1   not recognised", "  2   damaged or refused", "  4   read or write error",
                           "  64  bad arguments"}) {
    EXPECT_NE(result.standardOutput.find(line), std::string::npos) << line;
  }
}

TEST(ImageToolTest, FailuresGiveTheirExitCodesAndLeaveNoOutput) {
  ZcTempFolder folder;
  ZcWriteTestFile(folder.File("notes.txt"), "plain text, no picture");
  ZcWriteTestFile(folder.File("cut.pam"), "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\nab");
  const std::string reference = CorpusFolder() + "/png-rgb8.pam";
  const struct {
    std::vector<std::string> args;
    int32_t exitCode;
  } cases[] = {
      {{}, 64},
      {{"identify"}, 64},
      {{"decode", folder.File("notes.txt")}, 64},
      {{"convert", "a", "b"}, 64},
      {{"identify", folder.File("missing.png")}, 4},
      {{"identify", folder.Path()}, 4},
      {{"identify", folder.File("notes.txt")}, 1},
      {{"decode", folder.File("notes.txt"), folder.File("out.pam")}, 1},
      {{"encode", reference, folder.File("out.xyz")}, 1},
      {{"encode", folder.File("cut.pam"), folder.File("out.png")}, 2},
      {{"encode", folder.File("missing.pam"), folder.File("out.png")}, 4},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    const ZkProcessResult result = RunTool(ImageToolPath(), c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << shown << "\n" << result.standardError;
    EXPECT_EQ(result.standardOutput, "") << shown;
    EXPECT_EQ(result.standardError.rfind("image-tool: ", 0), 0u) << shown << ": " << result.standardError;
  }
  EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"cut.pam", "notes.txt"}));
}

// An OUT that is no regular file is refused and stays what it was: a rename
// would have put a regular file in its place.
TEST(ImageToolTest, AnOutThatIsNoRegularFileIsRefusedAndStays) {
  ZcTempFolder folder;
  const std::string out = folder.File("out.pam");
  ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
  const ZkProcessResult result = RunTool(ImageToolPath(), {"decode", CorpusFolder() + "/png-rgb8.png", out});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(result.standardError, "image-tool: cannot write " + out + ": Not a regular file\n");
  EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(out)));
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"out.pam"});
}

// One put at OUT while the tool writes is refused as well: OUT is looked at
// again just before the rename. The tool's scratch name leads to a terminal
// that this test reads; the picture is more than a terminal holds, so the
// tool, which looked at OUT before it opened its scratch file, waits in its
// writes until the FIFO is there.
TEST(ImageToolTest, AnOutMadeNoRegularFileWhileTheToolWritesIsRefusedAndStays) {
  ZcTempFolder folder;
  const std::string out = folder.File("out.pam");
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string terminalName = ::ptsname(terminal);
  // Held here as well, so that the terminal never reads as hung up.
  const int held = ::open(terminalName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  std::filesystem::create_symlink(terminalName, out + ".image-tool-part");
  ZkProcessResult result;
  std::atomic<bool> ended{false};
  std::thread run([&] {
    result = RunTool(ImageToolPath(), {"decode", CorpusFolder() + "/jpeg-888x486.jpg", out});
    ended = true;
  });
  bool fifoMade = false;
  std::vector<char> bytes(64 * 1024);
  while (!ended) {
    pollfd readable{terminal, POLLIN, 0};
    if (::poll(&readable, 1, 10) <= 0 || ::read(terminal, bytes.data(), bytes.size()) <= 0) continue;
    if (!fifoMade) fifoMade = ::mkfifo(out.c_str(), 0600) == 0;
  }
  run.join();
  ::close(held);
  ::close(terminal);
  EXPECT_TRUE(fifoMade);
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(result.standardError, "image-tool: cannot write " + out + ": Not a regular file\n");
  EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(out)));
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"out.pam"});
}

}  // namespace

namespace {

// A damaged picture is said once, in the tool's own words over the file's
// name: the PNG and JPEG libraries print nothing of their own beside it
// ("libpng error: Read Error" had stood on a line of its own, naming
// neither program nor file), and a library's warning about a chunk the
// reader does not use prints nothing either.
TEST(ImageToolTest, ADamagedPictureIsSaidOnceInTheToolsOwnWords) {
  ZcTempFolder folder;
  const std::string png = ZcReadTestFile(CorpusFolder() + "/png-rgba8-17x13.png");
  const std::string jpeg = ZcReadTestFile(CorpusFolder() + "/jpeg-rgb-17x13.jpg");
  // A tEXt chunk after IHDR whose CRC fails.
  const std::string text("\0\0\0\x09tEXtKey\0value\0\0\0\0", 21);
  std::string headerCut = png;
  headerCut[29] = static_cast<char>(headerCut[29] ^ 0xFF);  // IHDR's CRC
  const struct {
    const char* name;
    std::string bytes;
    int32_t exitCode;
    const char* said;  // the tool's line before the file's name; none for a whole picture
  } cases[] = {
      {"cut.png", png.substr(0, 300), 2, "Only part of the picture could be read"},
      {"header.png", headerCut, 2, "No picture could be read from it"},
      {"text.png", png.substr(0, 33) + text + png.substr(33), 0, ""},
      {"cut.jpg", jpeg.substr(0, jpeg.size() - 40), 2, "Only part of the picture could be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.File(c.name);
    ZcWriteTestFile(file, c.bytes);
    const ZkProcessResult result = RunTool(ImageToolPath(), {"decode", file, folder.File("out.pam")});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.standardError, *c.said == '\0' ? "" : "image-tool: " + std::string(c.said) + ": " + file + "\n");
  }
}

// A 2 x 1 CMYK document built by hand whose fifth channel holds 0 and 255
// gives a PAM of inks and that alpha, at 8 bits and at 16, where the reader
// once left the alpha full: the tool writes what the reader gives.
TEST(ImageToolTest, ACmykDocumentsFifthChannelIsThePamsAlpha) {
  ZcTempFolder folder;
  for (const uint16_t depth : {8, 16}) {
    SCOPED_TRACE(depth);
    PsdTestDocument doc;
    doc.mode = 4;
    doc.depth = depth;
    doc.channels = 5;
    doc.columns = 2;
    PsdBytes composite;
    composite.U16(0);
    // Each channel's two samples: no ink in the first pixel, a little of
    // each in the second; then the alpha.
    for (const uint8_t ink : {0xFF, 0xF0, 0xFF, 0xF0, 0xFF, 0xF0, 0xFF, 0xF0, 0x00, 0xFF}) {
      depth == 16 ? composite.U8(ink).U8(ink) : composite.U8(ink);
    }
    doc.composite = composite.bytes;
    const std::string file = folder.File("cmyka.psd");
    ZcWriteTestFile(file, PsdLayOut(doc));
    const ZkProcessResult result = RunTool(ImageToolPath(), {"decode", file, folder.File("out.pam")});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    PamImage picture;
    std::string error;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(folder.File("out.pam")), picture, error)) << error;
    EXPECT_EQ(picture.tupleType, "CMYK_ALPHA");
    EXPECT_EQ(picture.samples, (std::vector<uint16_t>{0, 0, 0, 0, 0, 15, 15, 15, 15, 255}));
  }
}

TEST(ImageToolTest, TiledDecodesAndEncodesAlike) {
  ZcTempFolder folder;
  const std::string input = CorpusFolder() + "/png-rgb8.png";
  const std::string reference = CorpusFolder() + "/png-rgb8.pam";
  const struct {
    std::vector<std::string> plain;
    std::vector<std::string> tiled;
    std::string first, second;
  } cases[] = {
      {{"decode", input, folder.File("a.pam")}, {"--tiled", "decode", input, folder.File("b.pam")}, "a.pam", "b.pam"},
      {{"encode", reference, folder.File("a.bmp")},
       {"--tiled", "encode", reference, folder.File("b.bmp")},
       "a.bmp",
       "b.bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunTool(ImageToolPath(), c.plain).exitCode, 0) << c.first;
    EXPECT_EQ(RunTool(ImageToolPath(), c.tiled).exitCode, 0) << c.second;
    const std::string first = ZcReadTestFile(folder.File(c.first));
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == ZcReadTestFile(folder.File(c.second))) << c.second;
  }
  // The flag goes before decode or encode only.
  EXPECT_EQ(RunTool(ImageToolPath(), {"--tiled", "identify", input}).exitCode, 64);
}

}  // namespace
