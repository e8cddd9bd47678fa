// Another program that takes a write's place as the file is named: a
// member of a group that may write in the folder, or a watcher of the
// folder's changes, moves the file written away from its private name and
// renames one of its own over it just before the step that names it. The
// step checks, as it ends, that the name holds the file written; the
// command fails and says why, the name keeps what it held, the file
// written is cleared, and the other file stays at the private name, which
// the record keeps for the next start to set aside. Through the tool's
// own commands: "Decrypt file", "Encrypt file" and "Save text file"; and
// the moves "Delete original" makes from its private name (the original
// given back, another program's file set aside).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/FileIo.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/TextTestSupport.h"
#include "app/ZcPrefsFile.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "tests/support/PrivateNames.h"
#include "tests/crypt/tool/DeleteOriginalTestSupport.h"
#include "platform/kernel/WritePlace.h"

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

// What a child that took a write's place says of the file written, where
// the other program left it with no name.
const std::string kNotCleared = "the file written was not cleared";

// What a child that ran a write beside `other` says: the messages it
// showed (`lines`), and where the other program did not take the place, or left the file
// written with no name (kRenamedOver) but not cleared (of `size` bytes,
// where given), a line that says so. A file with no name left holds its
// bytes in the blocks it keeps until it is closed: they are zeros.
std::vector<std::string> SaidBeside(std::vector<std::string> lines, const ZhTakenOverAtTheNaming& other,
                                    size_t size = 0) {
  if (!other.TookOver()) lines.push_back("never taken over");
  struct stat unnamed {};
  if (other.Unnamed() >= 0 && ::fstat(other.Unnamed(), &unnamed) == 0) {
    Bytes left(static_cast<size_t>(unnamed.st_size));
    const bool read = ::pread(other.Unnamed(), left.data(), left.size(), 0) == unnamed.st_size;
    if (!read || left.empty() || (size != 0 && left.size() != size) || !AllZeros(left)) lines.push_back(kNotCleared);
  }
  return lines;
}

// Whether `lines`, as a child took them, say the place was taken and
// nothing of the file written left uncleared.
void ExpectTakenOverAndCleared(const std::vector<std::string>& lines) {
  EXPECT_TRUE(SaysTakenOver(lines)) << testing::PrintToString(lines);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kNotCleared), 0) << testing::PrintToString(lines);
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

// What each way another program takes a write's place is, for a trace.
const char* Told(ZhTakenOverAtTheNaming::How how) {
  using How = ZhTakenOverAtTheNaming::How;
  if (how == How::kMovedAway) return "moved away as it is named";
  return how == How::kRenamedOver ? "renamed over before it is named" : "renamed over as it is named";
}

// "Decrypt file" and "Encrypt file" to a new name, through a named
// temporary file (as on a file system without unnamed files), its place
// taken as it is named (the file written moved away first, or left with
// no name by another file renamed over it just after the look that finds
// it still named) or as it is flushed (another file renamed over it, the
// file written left with no name): the name stays free, the file written
// is zeros where the other program left it, and the alert says what
// happened. Without the checks the step would name the other program's
// file: "Decryption complete", the output holding its file, and the
// decrypted text whole at the name it chose, in no record, or (renamed
// over as it is named, taken for a file named and replaced since by a
// later save) nowhere; renamed over, the text would stay in the disk's
// free blocks, uncleared.
TEST_F(TakenOverTest, ADecryptionOrEncryptionWhosePlaceIsTakenFailsAndClearsItsFile) {
  using How = ZhTakenOverAtTheNaming::How;
  const Bytes text = Pattern(200000);
  for (const How how : {How::kMovedAway, How::kRenamedOver, How::kRenamedOverAtTheNaming}) {
    for (const bool decrypt : {true, false}) {
      SCOPED_TRACE(decrypt ? "Decrypt file" : "Encrypt file");
      SCOPED_TRACE(Told(how));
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
        const ZhTakenOverAtTheNaming other(fs::path(moved).filename().string(), kTheirs, how);
        static_cast<void>(decrypt ? Tool().DecryptFile() : Tool().EncryptFile());
        return SaidBeside(Messages(), other, decrypt ? text.size() : 0);
      });
      ExpectTakenOverAndCleared(shown);
      EXPECT_FALSE(fs::exists(target)) << "the name holds the other program's file";
      if (how == How::kMovedAway) {
        const Bytes left = ReadFileBytes(moved);
        EXPECT_EQ(left.size(), decrypt ? text.size() : fs::file_size(moved));
        EXPECT_TRUE(AllZeros(left)) << "the file written was not cleared";
      } else {
        EXPECT_FALSE(fs::exists(moved));
      }
      ExpectLeftRecorded(fs::path(target).parent_path().string());
    }
  }
}

// "Save text file" over the note, by an exchange of the two names and,
// where the file system exchanges none, by a rename over it, its place
// taken as it is named (the file written moved away from its private name
// first, or left with no name by another file renamed over that name) or
// as it is linked to its private name (another file renamed over that
// name, the file written left with no name): the note keeps its old text
// (where the exchange is undone, or nothing was named), and the alert says
// what happened. Without the checks the save would say "Encryption
// complete - file saved", the note holding the other program's 22 bytes.
TEST_F(TextTest, ASaveWhosePlaceIsTakenFailsAndKeepsTheNote) {
  using How = ZhTakenOverAtTheNaming::How;
  for (const How how : {How::kMovedAway, How::kRenamedOver, How::kRenamedOverAtTheNaming}) {
    for (const bool exchanged : {true, false}) {
      SCOPED_TRACE(exchanged ? "exchanged" : "renamed over");
      SCOPED_TRACE(Told(how));
      fs::remove(File("notes.zcx"));
      ASSERT_FALSE(TypeAndSave("the note as it was"));
      const Bytes before = ReadFileBytes(File("notes.zcx"));
      // By a copy of the program that then ends, as the next start finds it.
      const std::vector<std::string> shown = RunInChild([&] {
        struct NoExchange : ZhForwardingCalls {
          int Exchange(int, const std::string&, const std::string&) override { return errno = EINVAL, -1; }
        };
        std::unique_ptr<NoExchange> none = exchanged ? nullptr : std::make_unique<NoExchange>();
        const ZhTakenOverAtTheNaming other("theirs.zcx", kTheirs, how);
        static_cast<void>(TypeAndSave("the note, edited"));
        return SaidBeside(Messages(), other);
      });
      ExpectTakenOverAndCleared(shown);
      if (exchanged || how == How::kRenamedOver) {
        EXPECT_EQ(ReadFileBytes(File("notes.zcx")), before);
      } else {
        EXPECT_FALSE(fs::exists(File("notes.zcx"))) << "the note's name holds the other program's file";
      }
      if (how == How::kMovedAway) {
        EXPECT_TRUE(AllZeros(ReadFileBytes(File("theirs.zcx")))) << "the file written was not cleared";
      } else {
        EXPECT_FALSE(fs::exists(File("theirs.zcx")));
      }
      ExpectLeftRecorded(fs::path(File("notes.zcx")).parent_path().string());
      fs::remove(File("theirs.zcx"));
    }
  }
}

}  // namespace

namespace {

// The private name's random part left out of `text`.
std::string Masked(std::string text) {
  const size_t at = text.find(zk_write::kTemporaryPrefix);
  return at == std::string::npos ? text : text.substr(0, at + std::strlen(zk_write::kTemporaryPrefix));
}

// What the folder of `encrypted` holds beside it: each name (a private
// name's random part left out), with its bytes.
std::map<std::string, Bytes> Beside(const std::string& encrypted) {
  std::map<std::string, Bytes> held;
  const fs::path folder = fs::path(encrypted).parent_path();
  for (const std::string& name : ZcFolderNames(folder.string())) {
    if (name != fs::path(encrypted).filename()) held[Masked(name)] = ReadFileBytes((folder / name).string());
  }
  return held;
}

// "Delete original" beside another program that takes the place of a
// file the deletion moves from its private name, as the move is made:
// it moves that file away from there and renames a file of its own over
// the private name just before. Each move checks, as it ends, that it
// moved its own file:
// - the original given back to its name, or beside it, once the deletion
//   keeps it (the encrypted file changed as the original was moved), and
//   the file its move took from its name in the original's place, given
//   back there: the other program's file does not get that name, but goes
//   beside the original's name as "a.txt.found", said; the original's text
//   is written back at its name (or beside it), and stays whole where the
//   other program moved it ("moved.txt");
// - another program's file found at the private name, set aside as
//   "a.txt.found": the original, which the other program had moved away
//   ("away.txt") and now puts back over the private name, is not set aside
//   and said as another's, but deleted; yet another file put there stays,
//   and is said.
// Without the checks the other program's file would have the original's
// name, or its name beside, and the original's text would be nowhere but
// where that program moved it; the original put back would be kept as
// "a.txt.found", whole, said as another program's file.
TEST_F(DeleteOriginalTest, AFileTakingThePlaceOfAFileTheDeletionMovesGetsNoNameForIt) {
  services.table[Code("VxFo")] = "Another program moved a file of its own to the hidden name the original was being "
                                 "deleted under. That file was not deleted: it has a new name.";
  services.table[Code("VxFs")] = "Another program's file is left at the hidden name the original was being deleted "
                                 "under: it could not be moved from there.";
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const Bytes text = Pattern(3 << 20);
  const Bytes theirs = TextBytes(kTheirs);
  const Bytes other = TextBytes("a file put at its name");
  const Bytes third = TextBytes("yet another file");
  const std::string saved = "4: Encryption complete - file saved | " + encrypted;
  const std::string changed = "1: The original file was kept, because the encrypted file changed after it was "
                              "written. Encrypt the original again. | " + encrypted;
  const std::string found = "1: " + services.table[Code("VxFo")] + " | " + original + ".found";
  std::string hidden;  // the private name, as the other program renamed its file over it
  // Another program's file renamed over the private name once the
  // original has left its name for it, the original moved away first.
  const auto renamedOver = [&](RefusingDisk& watch) {
    watch.atSync = [&] {
      hidden = watch.Where();
      fs::rename(hidden, File("away.txt"));
      WriteFileBytes(File("theirs.txt"), theirs);
      fs::rename(File("theirs.txt"), hidden);
      watch.armed = true;
    };
  };
  struct Case {
    const char* name;
    bool takesTheNaming;  // the other program takes the first move from the private name
    std::function<void(RefusingDisk&)> arrange;
    std::vector<std::string> said;
    std::map<std::string, Bytes> held;  // what the folder holds beside the encrypted file
  };
  const Case cases[] = {
      {"the original given back to its name", true,
       [&](RefusingDisk& w) { w.atSync = [&] { ZcWriteInPlace(encrypted, "changed"); }; },
       {saved, changed, found},
       {{"a.txt", text}, {"a.txt.found", theirs}, {"moved.txt", text}}},
      {"the original given back beside its name, taken meanwhile", true,
       [&](RefusingDisk& w) {
         w.atSync = [&] {
           ZcWriteInPlace(encrypted, "changed");
           WriteFileBytes(original, other);
         };
       },
       {saved, changed, "1: " + services.table[Code("VxKn")] + " | " + original + ".kept", found},
       {{"a.txt", other}, {"a.txt.kept", text}, {"a.txt.found", theirs}, {"moved.txt", text}}},
      {"the file the move took from its name given back there", true,
       [&](RefusingDisk& w) {
         w.atMove = [&] {
           fs::rename(original, File("away.txt"));
           WriteFileBytes(original, other);
         };
       },
       {saved, "1: Error deleting file. It changed since read. | " + original, found},
       {{"away.txt", text}, {"a.txt.found", theirs}, {"moved.txt", other}}},
      {"the original put back over the private name as another's file there is set aside", false,
       [&](RefusingDisk& w) {
         renamedOver(w);
         w.atFound = [&] { fs::rename(File("away.txt"), hidden); };
       },
       {"4: Encryption complete - file saved | The original file was deleted: " + original},
       {}},
      {"yet another file put over the private name as another's file there is set aside", false,
       [&](RefusingDisk& w) {
         renamedOver(w);
         w.atFound = [&] {
           WriteFileBytes(File("third.txt"), third);
           fs::rename(File("third.txt"), hidden);
         };
       },
       {"4: Encryption complete - file saved | Only this name of the original file was deleted; its other names "
        "(hard links) still hold its text: " + original,
        "1: " + services.table[Code("VxFs")] + " | The file changed after it was read: " + Folder() + "/" +
            zk_write::kTemporaryPrefix},
       {{"away.txt", text}, {zk_write::kTemporaryPrefix, third}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : ZcFolderNames(Folder())) fs::remove(File(name));
    Prepare(original, text, encrypted);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      RefusingDisk watch(original);
      std::optional<ZhTakenOverAtTheNaming> taking;
      if (c.takesTheNaming) taking.emplace("moved.txt", kTheirs);
      c.arrange(watch);
      EXPECT_FALSE(Tool().EncryptFile());
      if (taking) {
        EXPECT_TRUE(taking->TookOver()) << "nothing was moved from the private name";
      }
    }
    std::vector<std::string> said = Messages();
    std::transform(said.begin(), said.end(), said.begin(), Masked);
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(Beside(encrypted), c.held);
  }
}

}  // namespace
