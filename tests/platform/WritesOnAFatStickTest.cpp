// What the program writes on a FAT stick mounted through FUSE (fusefat),
// judged as the stick itself holds it: fusefat gives a file moved to
// another name a new directory entry, and a write through a descriptor
// opened before the move goes to an entry of its own ("~1"), whose
// clusters the stick's table calls free. Every write that follows a move
// of its file (the deletion's zeros and their flush, a clearing) goes
// through a descriptor opened after it: the stick's file system stays
// whole (fsck.fat finds nothing), and no byte of the text stays on it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIdentity.h"
#include "platform/kernel/FileIo.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/WriteFaults.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace writes_on_a_fat_stick_test {

constexpr char kRecordName[] = "PellorySafeWriteFolders";

// What `fsck.fat -n` says of the image at `image`, and whether it found
// the file system whole (its exit status 0).
struct Fsck {
  bool whole = false;
  std::string said;
};
Fsck CheckedImage(const std::string& image) {
  Fsck fsck;
  for (const char* program : {"/usr/sbin/fsck.fat", "/sbin/fsck.fat"}) {
    if (::access(program, X_OK) != 0) continue;
    const ZcProgramRun run = ZcRunProgram({program, "-n", image});
    fsck.said = run.output + run.errors;
    fsck.whole = run.exitCode == 0;
    break;
  }
  return fsck;
}

// A text no other bytes on the stick hold by chance: a line numbered
// through `size` bytes.
std::string NumberedText(size_t size, const char* what) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) text += std::string(what) + " line " + std::to_string(line) + "\n";
  text.resize(size);
  return text;
}

// Whether the bytes of `image` hold the 64 bytes of `text` at `at`, as a
// cluster of the stick (2 KiB) would keep them.
bool ImageHolds(const std::string& image, const std::string& text, size_t at) {
  return ZcReadTestFile(image).find(text.substr(at, 64)) != std::string::npos;
}

bool HoldsText(const std::string& text, uint64_t offset, const uint8_t* bytes, size_t size) {
  return offset <= text.size() && text.compare(offset, size, reinterpret_cast<const char*>(bytes), size) == 0;
}

// "Delete original" of "letter.txt" holding `text` on the stick at `stick`,
// each piece judged by `holds`: its result, and what it did to the bytes
// in `overwrite`.
ZkFileResult DeletedOnTheStick(const std::string& stick, const std::string& text, const ZkCheckedText& holds,
                               ZkOverwrite& overwrite) {
  const std::string path = stick + "/letter.txt";
  ZcWriteTestFile(path, text);
  ZcAgeFile(path);
  ZkFileDeletion deletion;
  EXPECT_EQ(deletion.Open(path, ZkIdentityAt(path, false)), ZkFileResult::kOk);
  return deletion.Delete(holds, overwrite);
}

// "Delete original" on a FAT stick, the file whole or changed since it was
// read, and a decryption whose folder's flush fails once the file has its
// name (the file then loses it again, cleared): each leaves the stick's file
// system whole and none of the text in its bytes once it is unplugged. (Zeros
// written through a descriptor opened before the move to the private name
// would go, on fusefat, to a second entry "~1" of the file's size over
// clusters its table calls free, the file's own clusters keeping the text; a
// file copied on after would take those clusters.)
TEST(WritesOnAFatStick, EveryWriteAfterAMoveLeavesTheSticksFileSystemWholeAndNoText) {
  const std::string missing = ZhFuseMountsMissing("fusefat");
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* what;
    // Acts on the stick at `stick`, with `text`: false where the act did
    // not end as it should, said.
    bool (*act)(const std::string& stick, const std::string& text);
    bool tailStays;  // the act keeps the text past its first piece (the first is zeros), at a name of the stick
  };
  const Case cases[] = {
      {"a deletion made whole",
       [](const std::string& stick, const std::string& text) {
         const auto holds = [&](uint64_t offset, const uint8_t* bytes, size_t size) {
           return HoldsText(text, offset, bytes, size);
         };
         ZkOverwrite overwrite;
         EXPECT_EQ(DeletedOnTheStick(stick, text, holds, overwrite), ZkFileResult::kOk) << GetLastError();
         EXPECT_FALSE(ZkPathExists(stick + "/letter.txt"));
         return !testing::Test::HasFailure();
       },
       false},
      {"a deletion whose file changed as it was overwritten, given its name back",
       [](const std::string& stick, const std::string& text) {
         // Its second piece changed: the first is zeros by then.
         const auto holds = [&](uint64_t offset, const uint8_t* bytes, size_t size) {
           return offset == 0 && HoldsText(text, offset, bytes, size);
         };
         ZkOverwrite overwrite;
         EXPECT_NE(DeletedOnTheStick(stick, text, holds, overwrite), ZkFileResult::kOk);
         EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CHANGED));
         EXPECT_EQ(overwrite.passed, static_cast<uint64_t>(ZkFileDeletion::kPiece));
         EXPECT_EQ(ZcPrivateNames(stick), std::vector<std::string>());
         return !testing::Test::HasFailure();
       },
       true},
      {"a decryption whose folder's flush fails once its file has its name",
       [](const std::string& stick, const std::string& text) {
         const std::string path = stick + "/out.txt";
         const ZhFlushFaults faults(ZhFlushFaults::Refused::kFolders, EIO, stick);
         ZkNewFile file;
         EXPECT_EQ(file.Open(path), ZkFileResult::kOk);
         EXPECT_EQ(file.Write(text.data(), text.size()), ZkFileResult::kOk);
         EXPECT_NE(file.Commit(), ZkFileResult::kOk);
         EXPECT_FALSE(ZkPathExists(path));
         return !testing::Test::HasFailure();
       },
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ZcTempFolder settings, place;
    const std::string text = NumberedText(3 * ZkFileDeletion::kPiece / 2, "the letter");
    std::string image;
    const bool ran = ZhWithAFatStick(place.Path(), [&](ZhFatStick& stick) {
      const ZhRecordKept recorded(settings.File(kRecordName), false);
      image = stick.Image();
      const bool acted = test.act(stick.Path(), text);
      EXPECT_TRUE(ZcNextStartsSweep().empty());
      stick.Unplug();
      const Fsck fsck = CheckedImage(image);
      EXPECT_TRUE(fsck.whole) << fsck.said;
      EXPECT_FALSE(ImageHolds(image, text, ZkFileDeletion::kPiece / 2)) << "the text stayed on the stick";
      EXPECT_EQ(ImageHolds(image, text, text.size() - 100), test.tailStays);
      return acted && !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

}  // namespace writes_on_a_fat_stick_test
