// The note a user edits in the product's window, as the user meets it (the
// real start-up, ProductScenarioTestSupport.h): decrypted into the editor
// and printed; saved while another user locks its folder and a stopped
// copy keeps its lock; the password it was opened with, and a note deleted
// in the editor, held by its undo step; and a start while another copy
// keeps the settings.

#include "tests/program/ProductScenarioTestSupport.h"
#include "tests/support/Windows1252.h"

namespace {

using namespace product_scenario;

// The lines of a text, carriage returns and form feeds dropped, without
// the empty lines at its end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r' || c == '\f') continue;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back() += c;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// An encrypted text decrypted into the editor and printed from the menu:
// the printed page holds the editor's lines under its header.
TEST_F(ProductScenarioTest, TheDecryptedTextPrintsFromTheMenu) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(EncryptThePlainFile());
  ASSERT_EQ(AlertsTitle(), "Encryption complete - file saved");

  // "Edit encrypted text file" puts the text into the editor.
  ASSERT_TRUE(driver.MenuCommand(frame, 32118));
  driver.RunUntilIdle();
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Code("UTte"), nullptr, nullptr, true);
  auto* shown = ZcEventCast<ZcStringEventData>(reply);
  ASSERT_NE(shown, nullptr);
  const std::vector<std::string> editorLines = LinesOf(shown->text.StdCopy());
  ASSERT_EQ(editorLines.size(), 2u);

  // "Print text..." with the print dialog answered.
  const std::string printed = home.Path() + "/printed.pdf";
  driver.ConfirmNextPrintDialog(printed);
  ASSERT_TRUE(driver.MenuCommand(frame, 32126));
  driver.RunUntilIdle();
  ASSERT_EQ(driver.PrintDialogs().size(), 1u);
  // Printed to a file: the message names it.
  EXPECT_EQ(AlertsTitle(), "Text printed");
  EXPECT_EQ(LastDetail(), printed);
  std::vector<std::string> pageLines = LinesOf(ZcPdfText(printed, true));
  ASSERT_FALSE(pageLines.empty());
  const std::string header = pageLines.front();
  EXPECT_NE(header.find("plain.txt.zcx"), std::string::npos) << header;
  EXPECT_NE(header.find("Page 1"), std::string::npos) << header;
  pageLines.erase(pageLines.begin());
  EXPECT_EQ(pageLines, editorLines);
}

// A note keeps its own form through the editor's own keys: decrypted into
// the editor, typed into (characters the input method commits, Enter),
// copied, printed and saved, it is read and written as its file has it.
// UTF-8 and ASCII stay UTF-8; a note that is not UTF-8 is Windows-1252,
// each of its bytes 0x80-0x9F shown as its character (the five unassigned
// ones as their control characters), copied for other programs and printed
// as that character, and a typed character goes in as its Windows-1252
// byte; Enter puts in the note's own line end. A character Windows-1252
// lacks is refused at the save, naming the form, and the file is kept.
TEST_F(ProductScenarioTest, ANoteKeepsItsFormThroughTheEditorsKeys) {
  const std::string high = Windows1252HighBytes();
  const std::string highShown = kWindows1252HighShown;
  struct Case {
    const char* name;
    std::string note;
    std::string shown;
    std::string typed;  // at the end, then Enter and "end"
    std::string saved;  // empty: the save is refused
    bool printed;
  };
  const Case cases[] = {
      {"ASCII", "plain\n", "plain\n", "caf\xC3\xA9", "plain\ncaf\xC3\xA9\nend", false},
      {"UTF-8", "caf\xC3\xA9\r\n", "caf\xC3\xA9\r\n", "\xE2\x82\xAC", "caf\xC3\xA9\r\n\xE2\x82\xAC\r\nend", false},
      {"Windows-1252, each of 0x80-0x9F", high + "\r\n", highShown + "\r\n", "\xE2\x82\xAC\xE2\x80\xA6\xE2\x80\x94",
       high + "\r\n\x80\x85\x97\r\nend", true},
      {"a character Windows-1252 lacks", "caf\xE9\n", "caf\xC3\xA9\n", "\xCE\xA9", "", false},
      // The refused text given up: No to the question of unsaved edits.
      {"Latin-1", "caf\xE9\n", "caf\xC3\xA9\n", "\xC3\xBC", "caf\xE9\n\xFC\nend", false},
  };
  const std::string note = home.Path() + "/forms.txt.zcx";
  const auto encrypted = [](const std::string& text) {
    ZcByteBuffer file;
    EXPECT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ZcString(kScenarioPassword),
                               ZcString(), ZcxFlags::Defaults(), file),
              ZcxStatus::kDone);
    return std::string(reinterpret_cast<const char*>(file.Data()), file.Size());
  };
  const auto decrypted = [](const std::string& file) {
    ZcByteBuffer text;
    EXPECT_EQ(ZcxDecryptBuffer(reinterpret_cast<const uint8_t*>(file.data()), file.size(), ZcString(kScenarioPassword),
                               ZcString(), text),
              ZcxStatus::kDone);
    return std::string(reinterpret_cast<const char*>(text.Data()), text.Size());
  };
  ASSERT_NO_FATAL_FAILURE(Start());
  ClickOn(Box("UTpw"));
  TypeCharacters(kScenarioPassword);
  RetypeBox(Box("FilB"), note);
  bool refused = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcWriteTestFile(note, encrypted(c.note));
    const std::string before = ZcReadTestFile(note);
    if (refused) driver.Backend().QueueAnswer(IDNO);
    ASSERT_TRUE(driver.MenuCommand(frame, 32118));  // Edit encrypted text file
    driver.RunUntilIdle();
    ASSERT_EQ(AlertsTitle(), "Decryption complete");
    const HWND editor = Box("UTte")->NativeWindow();
    EXPECT_EQ(ControlText(editor), c.shown);
    ClickOn(Box("UTte"));
    driver.Press(VK_END, {VK_CONTROL});
    TypeCharacters(c.typed);
    driver.Press(VK_RETURN);
    driver.Type("end");
    driver.RunUntilIdle();
    const std::string edited = ControlText(editor);
    // Copied for other programs: the characters shown, never the file's bytes.
    driver.Press('A', {VK_CONTROL});
    driver.Press('C', {VK_CONTROL});
    driver.RunUntilIdle();
    ASSERT_FALSE(driver.Backend().ClipboardChanges().empty());
    EXPECT_EQ(driver.Backend().ClipboardChanges().back(), edited);
    if (c.printed) {
      const std::string printed = home.Path() + "/forms.pdf";
      driver.ConfirmNextPrintDialog(printed);
      ASSERT_TRUE(driver.MenuCommand(frame, 32126));  // Print text...
      driver.RunUntilIdle();
      EXPECT_EQ(AlertsTitle(), "Text printed");
      const std::string page = ZcPdfText(printed, false);
      for (const char* printable : {"\xE2\x82\xAC", "\xE2\x80\x9E", "\xE2\x80\xA6", "\xE2\x80\x9C", "\xE2\x80\x94"})
        EXPECT_NE(page.find(printable), std::string::npos) << "not printed: " << printable;
    }
    ClickOn(ByEvent("UTes"));  // Save text file
    refused = c.saved.empty();
    if (refused) {
      ASSERT_FALSE(MessageHistory().empty());
      EXPECT_EQ(MessageHistory().back().title.StdCopy(),
                "The text holds characters that cannot be saved as Windows-1252, the form of its file");
      EXPECT_EQ(LastDetail(), note);
      EXPECT_EQ(ZcReadTestFile(note), before);
      EXPECT_EQ(ControlText(editor), edited);
      continue;
    }
    EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
    EXPECT_EQ(decrypted(ZcReadTestFile(note)), c.saved);
  }
}

// "Save text file" of a note in a folder other users may read (a home
// folder is 0755), through the window: another user's lock of the folder
// itself (flock needs no more than reading it) holds the save back no
// more; a copy of the program stopped just after its rename (Ctrl+Z),
// which keeps the note's lock, holds it back for a bounded wait, the
// window answering all along, and then the alerts say so and who, and the
// editor keeps the text, which saves once that copy is gone.
TEST_F(ProductScenarioTest, NoOtherUserHoldsASaveBackAndAStoppedCopyOnlyForABoundedWait) {
  const ZcTempFolder shared(kZcNobody);
  ASSERT_EQ(::chmod(shared.Path().c_str(), 0755), 0);
  const std::string note = shared.File("note.txt.zcx");
  ASSERT_TRUE(ZcxEncryptFile(ZcString(plainPath.c_str()), ZcString(note.c_str()), ZcString(kScenarioPassword),
                             ZcString(), ZcxFlags::Defaults()) == ZcxStatus::kDone);
  ASSERT_NO_FATAL_FAILURE(Start());
  ClickOn(Box("UTpw"));
  TypeCharacters(kScenarioPassword);
  RetypeBox(Box("FilB"), note);
  ASSERT_TRUE(driver.MenuCommand(frame, 32118));  // Edit encrypted text file
  driver.RunUntilIdle();
  ASSERT_EQ(AlertsTitle(), "Decryption complete");
  const HWND editor = Box("UTte")->NativeWindow();
  const auto edit = [&](const std::string& text) {
    ClickOn(Box("UTte"));
    driver.Press(VK_END, {VK_CONTROL});
    driver.Type(text);
    driver.RunUntilIdle();
  };

  edit("Saved while another user locks the folder.\n");
  ZcLockingChild otherUser([&](const ZcLockingChild::HeldUntilWaited& held) {
    const int fd = ::open(shared.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0 || ::flock(fd, LOCK_EX) != 0) {
      return false;
    }
    // True: the program waited for the folder's lock.
    return !held();
  });
  ClickOn(ByEvent("UTes"));
  EXPECT_TRUE(otherUser.Finish()) << "another user's lock of the note's folder held the save back";
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
  const std::string saved = ZcReadTestFile(note);

  edit("Saved while a stopped copy keeps the note's lock.\n");
  const std::string text = ControlText(editor);
  {
    const ZcStoppedLockHolder copy([&](const ZcStoppedLockHolder::Stop& stop) {
      const int folder = ::open(shared.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const ZkNameLock lock(folder, "note.txt.zcx");
      stop();
    });
    ASSERT_TRUE(copy.Stopped());
    const uint32_t waits = ZkSetLockWaitMs(500);
    // Looks at each pump of the window messages whether the program waits,
    // its save's report up.
    auto answered = std::make_shared<bool>(false);
    auto over = std::make_shared<bool>(false);
    std::function<void()> look = [&, answered, over] {
      if (*over) return;
      if (GetProgressMgr()->ReportCount() > 0 && ZcWaitsForALock(::getpid())) {
        *answered = true;
        return;
      }
      driver.Backend().Post(look);
    };
    driver.Backend().Post(look);
    ClickOn(ByEvent("UTes"));
    *over = true;
    ZkSetLockWaitMs(waits);
    EXPECT_TRUE(*answered) << "the window did not answer while the save waited";
    EXPECT_EQ(AlertsTitle(), "Another program is saving this file.");
    EXPECT_EQ(LastDetail(), "Held by process " + std::to_string(copy.Pid()) + " (" + copy.Name() +
                                "). Nothing was saved: the text stays in the editor, to be saved once that program "
                                "is done: " + note);
    EXPECT_EQ(ControlText(editor), text);
    EXPECT_EQ(ZcReadTestFile(note), saved);
  }
  ClickOn(ByEvent("UTes"));
  EXPECT_EQ(AlertsTitle(), "Encryption complete - file saved");
  EXPECT_NE(ZcReadTestFile(note), saved);
  EXPECT_EQ(ZcFolderNames(shared.Path()), std::vector<std::string>{"note.txt.zcx"});
}

// The password a note was opened with is gone from memory as soon as
// "Password:" is emptied (Ctrl+A, Delete), as the box's own deleted text is:
// the note keeps the key made of it, not the password. "Save text file" saves
// the edited note under that key, in the file's own options (the salt and the
// hash as the file has them, whatever the boxes hold), so that the password
// opens it as it did, and leaves no copy of the password either. Without
// "Hash password" the key is the password's own bytes, as the file format
// makes it: the note keeps those (the password's first 48 bytes at most).
// (Were the password kept beside its key, one copy of it would stay through
// the save, until the note is closed.)
TEST_F(ProductScenarioTest, ThePasswordANoteWasOpenedWithGoesWithItsBox) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Code("UTso"), nullptr, nullptr, true);
  const auto* saltReply = ZcEventCast<ZcStringEventData>(reply);
  ASSERT_NE(saltReply, nullptr);
  const ZcString salt = saltReply->text;
  ASSERT_FALSE(salt.IsEmpty());
  const struct {
    const char* what;
    ZcxFlags flags;
  } cases[] = {
      {"the options' defaults", ZcxFlags::Defaults()},
      {"with the salt", ZcxFlags{true, true, true}},
      {"without hashing", ZcxFlags{false, true, false}},
  };
  uint32_t seed = 0x7E571000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    const std::string note = home.Path() + "/note-" + std::to_string(seed) + ".txt.zcx";
    // The password: a marker the test keeps no copy of once typed, and
    // digits for its strength.
    {
      std::string password = ZhMarkerText(seed, 24) + "-58";
      ASSERT_EQ(ZcxEncryptFile(ZcString(plainPath.c_str()), ZcString(note.c_str()), ZcString(password.c_str()), salt,
                               c.flags),
                ZcxStatus::kDone);
      RetypeBox(Box("UTpw"), std::string());
      TypeCharacters(password);
      ZkSecureZero(&password[0], password.size());
    }
    RetypeBox(Box("FilB"), note);
    ASSERT_TRUE(driver.MenuCommand(frame, 32118));  // Edit encrypted text file
    driver.RunUntilIdle();
    ASSERT_EQ(AlertsTitle(), "Decryption complete");
    ClickOn(Box("UTpw"));
    driver.Press('A', {VK_CONTROL});
    driver.Press(VK_DELETE);
    driver.RunUntilIdle();
    ASSERT_EQ(ControlText(Box("UTpw")->NativeWindow()), "");
    const std::vector<uint8_t> looked = ZhMarkerComplements(seed, 0, 24);
    const bool keyIsDigest = c.flags.hashPw;
    if (keyIsDigest) {
      EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty()) << "the emptied password is in memory";
    }
    ClickOn(Box("UTte"));
    driver.Press(VK_END, {VK_CONTROL});
    driver.Type("edited");
    driver.RunUntilIdle();
    const size_t before = MessageHistory().size();
    ClickOn(ByEvent("UTes"));  // Save text file
    const std::vector<std::string> titles = Titles(before);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Encryption complete - file saved"), titles.end());
    if (keyIsDigest) {
      EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty()) << "the save brought the password back";
    }
    ZcByteBuffer text;
    ZcxDecryptInfo info;
    ASSERT_EQ(ZcxDecryptFileToMemory(ZcString(note.c_str()), ZcString((ZhMarkerText(seed, 24) + "-58").c_str()), salt,
                                      text, &info),
              ZcxStatus::kDone);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Data()), text.Size()),
              std::string(kScenarioPlainBytes) + "edited");
    EXPECT_EQ(info.flags, c.flags);
  }
}

// A note deleted in the editor (Ctrl+A, Delete) is held by its one undo
// step, which Ctrl+Z brings back, as a text editor does, in memory that
// clears itself; once the note is closed it is gone, undo step and all,
// and Ctrl+Z brings nothing back: "Clear text", a help text, the banner
// or another note put in its place, the program's end.
TEST_F(ProductScenarioTest, ANoteDeletedInTheEditorIsHeldByItsUndoStepUntilItIsClosed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string note = home.Path() + "/undone.txt.zcx";
  const uint32_t seed = 0x7E572000;
  {
    // The note: a marker the test keeps no copy of.
    std::string text = ZhMarkerText(seed, 64);
    ZcByteBuffer file;
    ASSERT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ZcString(kScenarioPassword),
                               ZcString(), ZcxFlags::Defaults(), file),
              ZcxStatus::kDone);
    ZkSecureZero(&text[0], text.size());
    std::ofstream(note, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.Data()), static_cast<std::streamsize>(file.Size()));
  }
  const std::string other = home.Path() + "/other.txt.zcx";
  ASSERT_EQ(ZcxEncryptFile(ZcString(plainPath.c_str()), ZcString(other.c_str()), ZcString(kScenarioPassword),
                           ZcString(), ZcxFlags::Defaults()),
            ZcxStatus::kDone);
  ClickOn(Box("UTpw"));
  TypeCharacters(kScenarioPassword);
  RetypeBox(Box("FilB"), note);
  const std::vector<uint8_t> looked = ZhMarkerComplements(seed, 8, 40);
  const auto send = [](const char* code) {
    ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>(), false);
  };
  const struct {
    const char* what;
    std::function<void()> close;
  } cases[] = {
      {"Clear text", [&] { send("ClTx"); }},
      {"a help text", [&] { send("UTh1"); }},
      {"the banner", [&] { send("UTbt"); }},
      {"another note opened",
       [&] {
         RetypeBox(Box("FilB"), other);
         ASSERT_TRUE(driver.MenuCommand(frame, 32118));
         driver.RunUntilIdle();
         RetypeBox(Box("FilB"), note);
       }},
      {"the program's end", [&] { Quit(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver.MenuCommand(frame, 32118));  // Edit encrypted text file
    driver.RunUntilIdle();
    ASSERT_EQ(AlertsTitle(), "Decryption complete");
    const HWND editor = Box("UTte")->NativeWindow();
    const size_t length = ControlText(editor).size();
    ASSERT_EQ(length, 64u);
    ClickOn(Box("UTte"));
    driver.Press('A', {VK_CONTROL});
    driver.Press(VK_DELETE);
    driver.RunUntilIdle();
    ASSERT_EQ(ControlText(editor), "");
    EXPECT_FALSE(ZhFindInOwnMemory(looked).found.empty()) << "the undo step holds the deleted note";
    driver.Press('Z', {VK_CONTROL});
    driver.RunUntilIdle();
    EXPECT_EQ(ControlText(editor).size(), length) << "Ctrl+Z brings the deleted note back";
    driver.Press('A', {VK_CONTROL});
    driver.Press(VK_DELETE);
    driver.RunUntilIdle();
    c.close();
    driver.RunUntilIdle();
    EXPECT_TRUE(ZhFindInOwnMemory(looked).found.empty()) << "the closed note is still in memory";
    if (frame == nullptr) break;
    ClickOn(Box("UTte"));
    driver.Press('Z', {VK_CONTROL});
    driver.RunUntilIdle();
    EXPECT_NE(ControlText(Box("UTte")->NativeWindow()).size(), length) << "Ctrl+Z brought the closed note back";
  }
}

// A first start (no salt yet) while another copy of the program keeps the
// settings lock: the window is laid out and shown before anything waits
// for that lock (the salt box asks for the salt twice as the layout loads);
// the salt's wait comes once the window shows, in it, under its report
// "Waiting for the settings", the window answering. Where that copy lets
// go, the salt is made then and shows in its box, and the user is reminded
// to keep it; where it keeps the lock (stopped by Ctrl+Z) for as long as a
// wait lasts, or Cancel ends the wait, none is made, said once, the box
// empty. A salt stored by an earlier run shows at once, and nothing waits.
TEST_F(ProductScenarioTest, AStartWhileAnotherCopyKeepsTheSettingsShowsTheWindowFirst) {
  struct Case {
    const char* name;
    bool keeps;   // the other copy keeps the lock
    bool cancel;  // Cancel is pressed as the wait answers
    std::vector<std::string> said;
    std::string detail;
    bool stored = false;  // an earlier run stored a salt
  };
  const Case cases[] = {
      {"the other copy lets go", false, false, {"Make sure to save Salt value"}, ""},
      {"the other copy keeps the lock", true, false, {"Another copy of the program is using the settings."},
       "No salt was made: type one, or start the program again once that copy is done."},
      {"Cancel", true, true, {"Cancelled"}, "No salt was made: type one, or start the program again."},
      {"a salt stored, the other copy keeps the lock", true, false, {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(PrefsFilePath().c_str());
    std::string stored;
    if (c.stored) {
      ASSERT_NO_FATAL_FAILURE(Start());
      stored = VaultrixSingleton()->SaltText().StdCopy();
      Quit();
    }
    ZcVaultrix::SaltGeneratedThisRun() = false;  // a run of its own
    std::optional<ZcLockingChild> letsGo;
    std::optional<ZcStoppedLockHolder> keeps;
    if (c.keeps) {
      keeps.emplace([](const ZcStoppedLockHolder::Stop& stop) {
        const ZcPrefsFileLock lock;
        stop();
      });
      ASSERT_TRUE(keeps->Stopped());
    } else {
      letsGo.emplace([](const ZcLockingChild::HeldUntilWaited& held) {
        const ZcPrefsFileLock lock;
        return held();
      });
    }
    const size_t from = MessageHistory().size();
    // A wait as the layout loads would end in this limit, said, with the
    // window not shown yet.
    {
      const ZcLockWaitLimit waits(300);
      ASSERT_NO_FATAL_FAILURE(Initialise());
    }
    EXPECT_TRUE(Titles(from).empty());
    EXPECT_EQ(ControlText(Box("UTso")->NativeWindow()), stored);
    // Looks at each pump of the window messages whether the program waits,
    // with the window shown and laid out and the report up.
    auto state = std::make_shared<std::pair<bool, std::string>>(false, std::string());
    std::function<void()> look = [&, state] {
      ZcProgressMgr* reports = GetProgressMgr();
      if (reports->ReportCount() == 0 || !ZcWaitsForALock(::getpid())) {
        driver.Backend().Post(look);
        return;
      }
      state->first = IsWindowVisible(frame) && Box("UTso")->NativeWindow() != nullptr;
      state->second = reports->ReportAt(0)->Text().StdCopy();
      if (c.cancel) ZcEventQue::Get()->Send(ZcFourCC("PGca"), nullptr, nullptr, false);
    };
    if (!c.stored) {
      driver.Backend().Post(look);
    }
    {
      const ZcLockWaitLimit waits(c.keeps && !c.cancel ? 300 : kZhGiveUpMs);
      driver.Advance(USER_TIMER_MINIMUM);
      driver.RunUntilIdle();
    }
    EXPECT_EQ(state->first, !c.stored) << "the salt's wait came before the window was shown, or came at all";
    EXPECT_EQ(state->second, c.stored ? "" : "Waiting for the settings");
    if (letsGo) {
      EXPECT_TRUE(letsGo->Finish()) << "the other copy never saw this one wait";
    }
    EXPECT_EQ(Titles(from), c.said);
    const std::string salt = ControlText(Box("UTso")->NativeWindow());
    EXPECT_EQ(salt.size(), c.keeps && !c.stored ? 0u : 66u) << salt;
    EXPECT_EQ(salt, VaultrixSingleton()->SaltText().StdCopy());
    if (c.keeps && !c.stored) {
      const std::string held =
          c.cancel ? std::string() : "Held by process " + std::to_string(keeps->Pid()) + " (" + keeps->Name() + "). ";
      EXPECT_EQ(LastDetail(), held + c.detail);
    }
    keeps.reset();
    Quit();
  }
}

}  // namespace
