// Another program that takes a write's place as the file is named: a
// member of a group that may write in the folder, or a watcher of the
// folder's changes, moves the file written away from its private name and
// renames one of its own over it just before the step that names it. The
// step checks, as it ends, that the name holds the file written; the
// command fails and says why, the name keeps what it held, the file
// written is cleared, and the other file stays at the private name, which
// the record keeps for the next start to set aside. Through the tool's own commands: "Decrypt file",
// "Encrypt file" and "Save text file".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/FileIo.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/TextTestSupport.h"
#include "app/ZcPrefsFile.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "tests/support/PrivateNames.h"

namespace fs = std::filesystem;

namespace {

const std::string kTheirs = "another program's file";
const std::string kTakenOver = "Another program took its place.";

// Whether the file at `path` holds nothing but zeros.
bool AllZeros(const Bytes& bytes) {
  for (const uint8_t byte : bytes) {
    if (byte != 0) return false;
  }
  return true;
}

// Whether one of `lines` says the place was taken.
bool SaysTakenOver(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.find(kTakenOver) != std::string::npos) return true;
  }
  return false;
}

// The other program's file at the private name the write left in
// `folder`, which the record of write folders keeps for the next start to
// set aside (it is not the file the write recorded there).
void ExpectLeftRecorded(const std::string& folder) {
  const std::vector<std::string> left = ZcPrivateNames(folder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(ZcReadTestFile(folder + "/" + left[0]), kTheirs);
  ZcString settings;
  GetPrefsFilePath(settings);
  const fs::path record = fs::path(settings.StdCopy()).parent_path() / WriteFolderRecordName().StdCopy();
  EXPECT_NE(ZhRecordedBytes(record.string()).find(left[0]), std::string::npos) << "the name left the record";
  fs::remove(folder + "/" + left[0]);
}

class TakenOverTest : public FileNamesTest {
 protected:
  void SetUp() override {
    FileNamesTest::SetUp();
    TypePassword(kStrongPassword);
  }
};

// "Decrypt file" and "Encrypt file" to a new name, through a named
// temporary file (as on a file system without unnamed files): the name
// stays free, the file written is zeros where the other program moved it,
// and the alert says what happened. (The step named the other program's
// file: "Decryption complete", the output held its file, and the
// decrypted text stayed whole at the name it chose, in no record.)
TEST_F(TakenOverTest, ADecryptionOrEncryptionWhosePlaceIsTakenFailsAndClearsItsFile) {
  const Bytes text = Pattern(200000);
  for (const bool decrypt : {true, false}) {
    SCOPED_TRACE(decrypt ? "Decrypt file" : "Encrypt file");
    const std::string plain = File("out.txt"), encrypted = File("in.zcx"), moved = File("theirs.txt");
    fs::remove(plain);
    fs::remove(moved);
    if (decrypt) {
      WriteFileBytes(plain, text);
      SetPath("FilA", plain);
      SetPath("FilB", encrypted);
      static_cast<void>(Tool().EncryptFile());
      fs::remove(plain);
    } else {
      fs::remove(encrypted);
      WriteFileBytes(plain, text);
    }
    SetPath("FilA", plain);
    SetPath("FilB", encrypted);
    services.Forget();
    const std::string target = decrypt ? plain : encrypted;
    // By a copy of the program that then ends, as the next start finds it.
    const std::vector<std::string> shown = RunInChild([&] {
      ZkSetAnonymousWrites(false);
      const ZhTakenOverAtTheNaming other(fs::path(moved).filename().string(), kTheirs);
      static_cast<void>(decrypt ? Tool().DecryptFile() : Tool().EncryptFile());
      std::vector<std::string> lines = Messages();
      if (!other.TookOver()) lines.push_back("never taken over");
      return lines;
    });
    EXPECT_TRUE(SaysTakenOver(shown)) << testing::PrintToString(shown);
    EXPECT_FALSE(fs::exists(target)) << "the name holds the other program's file";
    const Bytes left = ReadFileBytes(moved);
    EXPECT_EQ(left.size(), decrypt ? text.size() : fs::file_size(moved));
    EXPECT_TRUE(AllZeros(left)) << "the file written was not cleared";
    ExpectLeftRecorded(fs::path(target).parent_path().string());
  }
}

// "Save text file" over the note, by an exchange of the two names and,
// where the file system exchanges none, by a rename over it: the note
// keeps its old text where the exchange is undone, and the alert says
// what happened. (The save said "Encryption complete - file saved", the
// note holding the other program's 22 bytes.)
TEST_F(TextTest, ASaveWhosePlaceIsTakenFailsAndKeepsTheNote) {
  for (const bool exchanged : {true, false}) {
    SCOPED_TRACE(exchanged ? "exchanged" : "renamed over");
    fs::remove(File("notes.zcx"));
    ASSERT_FALSE(TypeAndSave("the note as it was"));
    const Bytes before = ReadFileBytes(File("notes.zcx"));
    // By a copy of the program that then ends, as the next start finds it.
    const std::vector<std::string> shown = RunInChild([&] {
      struct NoExchange : ZhForwardingCalls {
        int Exchange(int, const std::string&, const std::string&) override { return errno = EINVAL, -1; }
      };
      std::unique_ptr<NoExchange> none = exchanged ? nullptr : std::make_unique<NoExchange>();
      const ZhTakenOverAtTheNaming other("theirs.zcx", kTheirs);
      static_cast<void>(TypeAndSave("the note, edited"));
      std::vector<std::string> lines = Messages();
      if (!other.TookOver()) lines.push_back("never taken over");
      return lines;
    });
    EXPECT_TRUE(SaysTakenOver(shown)) << testing::PrintToString(shown);
    if (exchanged) {
      EXPECT_EQ(ReadFileBytes(File("notes.zcx")), before);
    } else {
      EXPECT_FALSE(fs::exists(File("notes.zcx"))) << "the note's name holds the other program's file";
    }
    EXPECT_TRUE(AllZeros(ReadFileBytes(File("theirs.zcx")))) << "the file written was not cleared";
    ExpectLeftRecorded(fs::path(File("notes.zcx")).parent_path().string());
    fs::remove(File("theirs.zcx"));
  }
}

}  // namespace
