// A save's check once its rename has replaced the old file, in a folder
// whose read of the new name fails once (a FAT stick whose read fails
// just after the save put its file there): the old file is gone whatever
// is done, so the new one stays at its name, and the save says that it
// could not be confirmed, naming the folder. Root only (FuseMounts.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/FuseMounts.h"
#include "tests/crypt/tool/FileToolTestSupport.h"
#include "tests/crypt/tool/TextTestSupport.h"
#include "tests/support/PrivateNames.h"

namespace fs = std::filesystem;

namespace {

// The alert of a save whose check could not read its new name back, in the
// folder `folder`.
std::string NotConfirmed(const std::string& folder) {
  return "1: Saved, but not confirmed. Its folder could not be read back. | The new file has its name and the old "
         "one is gone, but the folder did not let the program read the name back, so it cannot confirm that the "
         "name holds the file written: " + folder;
}

// "Save text file" over the note "notes.zcx" in a FUSE folder that answers
// one read of the note with an error, the `failing`th after the save's
// rename put its new file there: each read of the save's check (the new
// name's pieces, read against what the save wrote: one for a note of one
// piece, two for one of two) and the first read past it. Where the
// check's read fails, the new note stays at its name, whole, and the save
// says it could not be confirmed, naming the folder; the text stays
// unsaved in the editor, for the next save asks whether to replace what
// it cannot tell is its own. A read past the check fails nothing. (The
// new note went back to its private name and was zeroed and removed, the
// old one gone with the rename: neither was left, and the save said
// "Could not save file. Its folder could not be read back.")
TEST_F(TextTest, ASaveWhoseCheckCannotReadItsNewNameKeepsTheNewFileThere) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    size_t size;  // the new note's text
    int failing;  // the read after the rename that fails
    bool confirmed;
  };
  const size_t kTwoPieces = 100000;
  const Case cases[] = {
      {20, 1, false}, {20, 2, true}, {kTwoPieces, 1, false}, {kTwoPieces, 2, false}, {kTwoPieces, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, read " << c.failing);
    const std::string source = File("source"), mount = File("fuse");
    fs::create_directory(source);
    fs::create_directory(mount);
    const std::string failing = "--read-fails-after-rename=notes.zcx:" + std::to_string(c.failing);
    const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
      ZhFuseMount mounted({ZhNumberedByNodeProgram(), "-f", "-o", "direct_io", failing, source, mount}, mount);
      if (!mounted.Mount()) {
        ADD_FAILURE() << "the folder could not be mounted";
        return false;
      }
      const std::string note = mount + "/notes.zcx";
      SetPath("FilB", note);
      EXPECT_FALSE(TypeAndSave("the old note"));
      const std::string text(c.size, 'n');
      editor->text.clear();
      const bool refused = TypeAndSave(text);
      const std::vector<std::string> said = Messages();
      if (c.confirmed) {
        EXPECT_FALSE(refused);
        EXPECT_EQ(said, std::vector<std::string>{"4: Encryption complete - file saved | " + note});
      } else {
        EXPECT_TRUE(refused);
        EXPECT_EQ(said, std::vector<std::string>{NotConfirmed(mount)});
      }
      EXPECT_EQ(Tool().TextChanged(), !c.confirmed);
      EXPECT_EQ(ReadFileBytes(source + "/notes.zcx"), EncryptedText(text, kStrongPassword, ZcxFlags::Defaults()));
      EXPECT_TRUE(ZcPrivateNames(source).empty()) << testing::PrintToString(ZcPrivateNames(source));
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
    fs::remove_all(source);
    fs::remove_all(mount);
  }
}

}  // namespace
