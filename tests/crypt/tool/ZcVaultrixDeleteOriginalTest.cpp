// "Delete original after encryption" at its end: what goes with the name
// (the text, overwritten on the disk first, where the name is its only
// one), and what is looked at just before (the content of both files, not
// only their times). The tool's commands as the window sends them; the
// question answered by the system box double. Its refusals, the races
// with other programs and the disk under it have files of their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/crypt/tool/DeleteOriginalTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Deleting the original is the point of the option: its text goes from the
// disk, not only its name. The file leaves its name for a private one
// first, on the disk (the folder flushed), so that a power cut while it is
// overwritten never leaves it partly zeros at its name; its bytes are then
// overwritten with zeros and flushed, and its private name goes, on the
// disk too, before the deletion is said done. A file with other names keeps
// its text under them, and nothing is overwritten.
TEST_F(DeleteOriginalTest, TheOriginalsTextIsOverwrittenOnTheDiskBeforeItsNameGoes) {
  const std::string original = File("a.txt");
  // More than one piece of the zeros written, and not a whole number of them.
  const Bytes text = Pattern(300001);
  struct Case {
    const char* name;
    int32_t answer;
    bool otherName;
    std::vector<std::string> flushes;
    bool cleared;
    std::vector<std::string> onTheDisk;  // the file's names a power cut would leave, once it was said done
  };
  const Case cases[] = {
      {"its only name, Yes", IDYES, false, {"zeros without a name"}, true, {}},
      {"its only name, No", IDNO, false, {}, false, {"a.txt"}},
      {"one of two names, Yes", IDYES, true, {}, false, {"backup.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("backup.txt"));
    Prepare(original, text, File("a.zcx"));
    if (c.otherName) fs::create_hard_link(original, File("backup.txt"));
    GetSystemUiDouble().ScriptAnswer(c.answer);
    {
      OriginalWatch watch(original);
      EXPECT_FALSE(Tool().EncryptFile());
      ASSERT_EQ(Boxes().size(), 1u);
      // The question says what goes with the name, and what the overwrite
      // cannot reach.
      EXPECT_EQ(Boxes()[0].substr(Boxes()[0].rfind('\n') + 1),
                c.otherName ? "It has other names (hard links), which keep its text. Only this name is deleted."
                            : kOverwritten);
      EXPECT_EQ(watch.flushes, c.flushes);
      EXPECT_FALSE(watch.zerosUnderItsName);
      EXPECT_EQ(watch.Cleared(), c.cleared);
      EXPECT_EQ(watch.NamesOnTheDisk(), c.onTheDisk);
    }
    EXPECT_EQ(fs::exists(original), c.answer != IDYES);
    if (c.otherName) {
      EXPECT_EQ(ReadFileBytes(File("backup.txt")), text);
    }
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

// Where the file system keeps no times that a write in place changes (FAT
// through FUSE), an in-place change at the same size looks like no change
// to the file's identity. The deletion therefore reads both files again,
// as step 6 of the report: the encrypted file must decrypt under its key
// with its digest whole, and that digest must be the digest of the
// original's bytes as they are then. Otherwise the original stays, as it
// is, and the alert says why.
TEST_F(DeleteOriginalTest, TheContentOfBothFilesIsCheckedNotTheirTimes) {
  const ZcNoStatusChangeTime timesNotKept;
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  // Three of the engine's chunks: a change after the first is read is not
  // in the encrypted file.
  const Bytes text = Pattern(600 * 1024);
  Bytes saved = text;
  std::copy_n("SAVED", 5, saved.begin());
  const std::string originalChanged =
      "1: Error deleting file. It changed since read. | " + original;
  const std::string encryptedChanged =
      "1: The original file was kept, because the encrypted file changed after it was written. Encrypt the original "
      "again. | " + encrypted;
  struct Case {
    const char* name;
    std::function<void()> whileRead;   // at the encryption's second read
    std::function<void()> whileAsked;  // while the question is shown
    std::string kept;                  // the alert; "" when deleted
    Bytes originalAfter;
  };
  const Case cases[] = {
      {"nothing changed", nullptr, nullptr, "", {}},
      {"the encrypted file written in place at its size", nullptr,
       [&] { ZcWriteInPlaceUnseen(encrypted, "not what was written"); }, encryptedChanged, text},
      {"the original written in place at its size", nullptr, [&] { ZcWriteInPlaceUnseen(original, "SAVED"); },
       originalChanged, saved},
      {"the original written in place while it was encrypted", [&] { ZcWriteInPlaceUnseen(original, "SAVED"); },
       nullptr, originalChanged, saved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, encrypted);
    ChangingWhileAsked ui(c.whileAsked);
    ui.ScriptAnswer(IDYES);
    StepWatch watch;
    {
      std::unique_ptr<ZcChangeAtFileCall> reading;
      if (c.whileRead) reading = std::make_unique<ZcChangeAtFileCall>(ZcChangeAtFileCall::At::kRead, 2, c.whileRead);
      EXPECT_FALSE(Tool().EncryptFile());
    }
    EXPECT_EQ(ui.Boxes().size(), 1u);
    ASSERT_FALSE(watch.steps.empty());
    EXPECT_EQ(watch.steps.back(), 6);
    if (c.kept.empty()) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                     "deleted: " + original});
      EXPECT_FALSE(fs::exists(original));
      EXPECT_EQ(Decrypted(encrypted), text);
    } else {
      EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + encrypted, c.kept}));
      EXPECT_EQ(ReadFileBytes(original), c.originalAfter);
    }
  }
}

// A cancel while both files are read again keeps the original: the
// encryption is complete, the deletion is not made.
TEST_F(DeleteOriginalTest, ACancelWhileTheFilesAreReadAgainKeepsTheOriginal) {
  const Bytes text = Pattern(600 * 1024);
  Prepare(File("a.txt"), text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  StepWatch cancel(6);
  EXPECT_FALSE(Tool().EncryptFile());
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("a.zcx")});
  EXPECT_EQ(ReadFileBytes(File("a.txt")), text);
  EXPECT_EQ(Decrypted(File("a.zcx")), text);
}

}  // namespace
