#pragma once
// Shared fixture of the tests of the encrypted text's save: the texts of its
// alerts, the editor that stands in for the window's, the note under a
// strong password, and the notes encrypted as the format writes them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "app/ZcPrefsFile.h"
#include "crypt/ZcxFormat.h"
#include "foundation/ZcEventQue.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/FileToolTestSupport.h"
#include "tests/support/LockingChild.h"
#include "tests/support/Windows1252.h"


// The flags byte's place in the 40-byte trailer that follows n bytes.
constexpr size_t kFlagsAt = 35;

inline Bytes EncryptedText(const std::string& text, const char* password, ZcxFlags flags, const std::string& salt = "") {
  ZcByteBuffer file;
  EXPECT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ZcString(password),
                             ZcString(salt.c_str()), flags, file),
            ZcxStatus::kDone);
  return Bytes(file.Data(), file.Data() + file.Size());
}

// The salt of the notes under the salt, and their flags (07).
inline const std::string kNoteSalt = "0x00112233445566778899aabbccddeeff";
constexpr ZcxFlags kSalted{true, true, true};

class TextTest : public FileNamesTest {
 protected:
  void SetUp() override {
    FileNamesTest::SetUp();
    services.table[Code("Ms18")] = "You are trying to save the banner text";
    services.table[Code("VxNf")] = "This text is in no file yet. Yes asks for the name of a new file.";
    services.table[Code("Ms19")] = "Error: Could not get the edited text. Try pasting it to another program.";
    services.table[Code("VxBy")] = "This file holds bytes the editor cannot show";
    services.table[Code("VxW1")] =
        "The text holds characters that cannot be saved as Windows-1252, the form of its file";
    services.table[Code("VxKk")] =
        "Saved with the key the text was opened or last saved with; to save it under another key, save it to "
        "another file. Changed since:";
    services.table[Code("VxSe")] =
        "The salt changed meanwhile, and the one of the file just encrypted is no longer stored. Keep a copy of it";
    services.table[Code("VxLh")] = "Another program is saving this file.";
    services.table[Code("VxSu")] = "Another copy of the program is using the settings.";
    services.table[Code("VxNc")] = "Saved, but the disk did not confirm it.";
    editor = std::make_unique<EditorStandIn>(380);
    SetPath("FilB", File("notes.zcx"));
    TypePassword(kStrongPassword);
  }
  void TearDown() override {
    editor.reset();
    FileNamesTest::TearDown();
  }
  // Every command that asks the unsaved-text question: "Edit text file",
  // the help's "How to..." texts, the banner, and Exit (which the update's
  // question runs too); each lets what asked go on.
  struct Asker {
    const char* name;
    std::function<void()> ask;
  };
  static std::vector<Asker> Askers() {
    return {
        {"Edit text file", [] { Send("UTee"); }},
        {"How to", [] { Send("UTh2"); }},
        {"the banner", [] { Send("UTbt"); }},
        {"Exit", [] { EXPECT_FALSE(GetEncryptionToolLink().RefusesQuit()); }},
    };
  }
  // The note "notes.zcx" encrypted from `plaintext` (its bytes returned),
  // the editor holding unsaved changes and the messages forgotten: what a
  // user has before "Edit text file".
  Bytes PutNote(const std::string& plaintext) {
    const Bytes file = EncryptedText(plaintext, kStrongPassword, ZcxFlags::Defaults());
    WriteFileBytes(File("notes.zcx"), file);
    editor->KeyRelease("unsaved changes");
    services.Forget();
    return file;
  }
  // The user types `text` into the editor and saves it.
  bool TypeAndSave(const std::string& text) {
    editor->KeyRelease(text);
    services.Forget();
    return Tool().SaveEncryptedText();
  }
  // What the save of the editor's text shows ("saved" or "not saved", then
  // the messages), the new file made unnamed or through a named temporary
  // file; by `user` other than 0 (root only), in a child process of that
  // user's, in no group but the user's.
  std::vector<std::string> SavedBy(uid_t user, bool unnamed) {
    const auto save = [this, unnamed] {
      const bool previous = ZkSetAnonymousWrites(unnamed);
      std::vector<std::string> lines{Tool().SaveEncryptedText() ? "not saved" : "saved"};
      ZkSetAnonymousWrites(previous);
      for (const std::string& line : Messages()) lines.push_back(line);
      return lines;
    };
    if (user == 0) return save();
    return RunInChild([&] {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) {
        return std::vector<std::string>{"could not become the user"};
      }
      return save();
    });
  }

  std::unique_ptr<EditorStandIn> editor;
};
