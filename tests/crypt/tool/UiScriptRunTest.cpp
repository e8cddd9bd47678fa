// The tool's texts, questions and refusals as the user meets them, through
// the program run whole by the ui-script tool.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "crypt/ZcByteBuffer.h"
#include "crypt/ZcxFormat.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ui-script/ScriptLine.h"

namespace {

// The unsaved-text question about a text of no file of its own.
const std::string kNoFileQuestion =
    "BOX: The text has changed. | Would you like to save your changes? | This text is in no file yet. Yes asks for "
    "the name of a new file.";

struct ScriptRun {
  std::vector<std::string> lines;
  int status = -1;
};

ScriptRun RunScript(const std::string& script) {
  const ZcProgramRun tool = ZcRunProgram({UI_SCRIPT_PATH}, script);
  ScriptRun run;
  run.lines = ZcOutputLines(tool.output);
  run.status = tool.exitCode < 0 ? -1 : tool.exitCode;
  return run;
}

TEST(UiScriptRun, TheToolAnswersTheUserThroughTheRunningProgram) {
  ZcTestHome home;
  const ScriptRun run = RunScript(
      "# the allow-weak switch starts off on every run\n"
      "query UTaw\n"
      "send UTaw\n"
      "query UTaw\n"
      "editor \"draft\"\n"
      "answer cancel\n"
      "send UTh3\n"
      "send UTdc\n"
      "query UTsz\n"
      "answer yes\n"
      "answer no\n"
      "quit\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_FALSE(run.lines.empty());
  // The banner, wrapped for the editor's 45 columns, comes first.
  EXPECT_EQ(run.lines[0].rfind("EDITOR: \"Welcome to PellorySafe.\\r\\n\\r\\n", 0), 0u) << run.lines[0];
  const std::vector<std::string> rest(run.lines.begin() + 1, run.lines.end());
  const std::vector<std::string> expected = {
      // A first start: the salt made for this home.
      "info: Make sure to save Salt value | ",
      "UTaw: bool false",
      "alert: Warning: Weak passwords can compromise security! | ",
      "UTaw: bool true",
      // Cancel keeps the draft: no how-to text follows.
      kNoFileQuestion + " -> cancel",
      "alert: Password is blank | ",
      // The layout's editor pane, grown with the default frame's client.
      "UTsz: point 596 678",
      // The quit's Yes asks for a save, which the blank password refuses:
      // the quit is refused and the draft kept; at the end of the script the
      // close box asks again, and No lets the program end.
      kNoFileQuestion + " -> yes",
      "alert: Password is blank | ",
      kNoFileQuestion + " -> no",
      "exit 0",
  };
  EXPECT_EQ(rest, expected);
}

// The start's sweep says what it found once it has ended, from a timer after
// the start: a script waits for it ("sweep") and sees its alerts. Here the
// record of an earlier run names a folder on a stick that is not plugged in:
// the start says, once, which folder it could not reach, and a second start
// says nothing of it. (Were a script to end before the timer, no scenario
// could see the sweep's words.)
TEST(UiScriptRun, AScriptSeesWhatTheStartsSweepSays) {
  ZcTestHome home;
  const std::string settings = home.Path() + "/.config/Pellory";
  ASSERT_EQ(::mkdir((home.Path() + "/.config").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(settings.c_str(), 0700), 0);
  const std::string away = home.Path() + "/media/stick";
  ZcWriteTestFile(settings + "/PellorySafeWriteFolders", away + '\0');
  const std::string said = "alert: A folder could not be reached (a disk not plugged in, a share away), so what "
                           "an interrupted decryption left there, decrypted text too, was not removed. The program "
                           "removes it at a start that finds the folder back. | " + away;
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "the first start" : "the next start");
    const ScriptRun run = RunScript("sweep\nsend ClTx\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), said), first ? 1 : 0)
        << testing::PrintToString(run.lines);
  }
}

// "Clear text" leaves nothing to save: the quit that follows, answered by
// its defaults, ends the program without a question.
TEST(UiScriptRun, AQuitAfterClearTextEnds) {
  ZcTestHome home;
  const ScriptRun run = RunScript("send ClTx\n"
                                  "quit\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), "exit 0");
  for (const std::string& line : run.lines) EXPECT_EQ(line.rfind("BOX: ", 0), std::string::npos) << line;
}

// A script that ends with unsaved text whose save fails: the close box's
// question is answered Yes, the save refused, and the program runs on with
// only its timers to move the clock. The run stops, as its help says, with
// exit status 2 and the reason, rather than run on for ever.
TEST(UiScriptRun, AProgramThatDoesNotEndAfterTheScriptStopsTheRun) {
  ZcTestHome home;
  const ScriptRun run = RunScript("editor \"draft\"\n");
  EXPECT_EQ(run.status, 2);
  ASSERT_GE(run.lines.size(), 3u);
  const std::vector<std::string> last(run.lines.end() - 3, run.lines.end());
  const std::vector<std::string> expected = {
      kNoFileQuestion + " -> yes",
      "alert: Password is blank | ",
      "ERROR: the program is still running after the script has ended",
  };
  EXPECT_EQ(last, expected);
}

// The lines that start with one of `prefixes`.
std::vector<std::string> Only(const ScriptRun& run, std::initializer_list<const char*> prefixes) {
  std::vector<std::string> kept;
  for (const std::string& line : run.lines) {
    for (const char* prefix : prefixes) {
      if (line.rfind(prefix, 0) == 0) {
        kept.push_back(line);
        break;
      }
    }
  }
  return kept;
}

// The lines with each question ("BOX: ") cut after `path`: what the
// question says after the file's name is not compared.
std::vector<std::string> QuestionsUpTo(std::vector<std::string> lines, const std::string& path) {
  for (std::string& line : lines) {
    const size_t at = line.find(path);
    if (line.rfind("BOX: ", 0) == 0 && at != std::string::npos) line.resize(at + path.size());
  }
  return lines;
}

std::string PrefsFile(const ZcTestHome& home) {
  std::ifstream file(home.Path() + "/.config/Pellory/PellorySafePrefs.zst", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(UiScriptRun, TheSaltIsMadeOnTheFirstStartAndKeptAcrossRuns) {
  ZcTestHome home;
  // First start: a new salt, the reminder right after the banner.
  const ScriptRun first = RunScript("query UTso\n");
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(first.lines.size(), 4u);
  EXPECT_EQ(first.lines[0].rfind("EDITOR: ", 0), 0u);
  EXPECT_EQ(first.lines[1], "info: Make sure to save Salt value | ");
  const std::string saltLine = first.lines[2];
  ASSERT_EQ(saltLine.size(), std::string("UTso: string \"0x\"").size() + 64) << saltLine;
  const std::string salt = saltLine.substr(std::string("UTso: string \"").size(), 66);
  EXPECT_EQ(salt.find_first_not_of("0123456789abcdef", 2), std::string::npos) << salt;
  // The settings file keeps it only enciphered.
  const std::string prefs = PrefsFile(home);
  EXPECT_NE(prefs.find("Obj(Salt) Event(UTsa) Val(0x"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find(salt.substr(2)), std::string::npos);

  // Second start: the same salt, silently. A typed salt is kept as typed...
  const ScriptRun second = RunScript("query UTso\n"
                                     "send UTso string \"ABCDEF0123456789\"\n"
                                     "query UTso\n");
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(Only(second, {"UTso: ", "info: ", "alert: "}),
            (std::vector<std::string>{saltLine, "UTso: string \"ABCDEF0123456789\""}));

  // ... and comes back canonical. Copy salt copies it; a weak one is refused.
  const ScriptRun third = RunScript("query UTso\n"
                                    "send UTcs\n"
                                    "clipboard\n"
                                    "send UTso string \"no digit here\"\n"
                                    "send UTcs\n"
                                    "clipboard\n");
  ASSERT_EQ(third.status, 0);
  EXPECT_EQ(Only(third, {"UTso: ", "info: ", "alert: ", "CLIPBOARD: "}),
            (std::vector<std::string>{"UTso: string \"0xabcdef0123456789\"", "CLIPBOARD: \"0xabcdef0123456789\"",
                                      "alert: Salt is too weak | ", "CLIPBOARD: \"0xabcdef0123456789\""}));
}

TEST(UiScriptRun, TypingAPasswordShowsItsStrength) {
  ZcTestHome home;
  const ScriptRun run = RunScript("send UTpw string \"letmein\"\n"
                                  "send UTpw string \"\"\n"
                                  "send UTpw string \"Tr1cky#HorseBatt\"\n"
                                  "query UTst\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Only(run, {"stop: ", "alert: ", "plain: ", "ok: ", "UTst: "}),
            (std::vector<std::string>{"stop: Password strength: Commonly used | ", "alert: Password is blank | ",
                                      "ok: Password strength: Very Strong | ", "UTst: string \"Very Strong\""}));
}

TEST(UiScriptRun, ChooserRepliesAreTakenInScriptOrder) {
  ZcTestHome home;
  ZcTempFolder chosen;
  const ScriptRun run = RunScript("watch FolA\n"
                                  "dialog choose \"" + chosen.Path() + "\"\n"
                                  "send SFlA\n"
                                  "dialog cancel\n"
                                  "send SFlB\n"
                                  "send SFlC\n");
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> seen;
  for (const std::string& line : run.lines)
    if (line.rfind("DIALOG: ", 0) == 0 || line.rfind("FolA: ", 0) == 0) seen.push_back(line);
  // A chooser with no reply queued is cancelled.
  EXPECT_EQ(seen, (std::vector<std::string>{"DIALOG: Select Folder A... |  -> " + chosen.Path(),
                                            "FolA: string " + QuoteText(chosen.Path()),
                                            "DIALOG: Select Folder B... |  -> cancel",
                                            "DIALOG: Select Folder C... |  -> cancel"}));
  EXPECT_EQ(run.lines.back(), "exit 0");
}

TEST(UiScriptRun, PrintDialogRepliesAreTakenInScriptOrder) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string output = folder.File("out.pdf");
  // 'PTim' (Ctrl+M) opens the print dialog; a page setup that follows it.
  const ScriptRun run = RunScript("print-dialog \"" + output + "\"\n"
                                  "send PTim\n"
                                  "print-dialog cancel\n"
                                  "send PTim\n"
                                  "send PTim\n"
                                  "page-setup ok\n"
                                  "send PTse\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Only(run, {"PRINT: ", "PAGE-SETUP: "}),
            (std::vector<std::string>{"PRINT: PDF -> " + output, "PRINT: PDF -> cancel", "PRINT: PDF -> cancel",
                                      "PAGE-SETUP: PDF -> ok"}));
  EXPECT_EQ(run.lines.back(), "exit 0");
}

// Print text (Ctrl+P) through the running program on the headless printer.
TEST(UiScriptRun, PrintTextWritesTheEditorsTextOrSaysWhyNot) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string printed = folder.File("printed.pdf");
  const std::string nowhere = folder.File("missing/printed.pdf");
  const std::string aFolder = folder.File("a folder");
  ASSERT_EQ(::mkdir(aFolder.c_str(), 0700), 0);
  const ScriptRun run = RunScript("editor \"\"\n"
                                  "send PTtx\n"
                                  "editor \"First line\\nSecond line\"\n"
                                  "print-dialog \"" + printed + "\"\n"
                                  "send PTtx\n"
                                  "print-dialog cancel\n"
                                  "send PTtx\n"
                                  "print-dialog \"" + nowhere + "\"\n"
                                  "send PTtx\n"
                                  "print-dialog \"" + aFolder + "\"\n"
                                  "send PTtx\n"
                                  "answer no\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Only(run, {"PRINT: ", "alert: ", "ok: "}),
            (std::vector<std::string>{"alert: Text is blank | ", "PRINT: PDF -> " + printed,
                                      "ok: Text printed | " + printed,
                                      "PRINT: PDF -> cancel", "PRINT: PDF -> " + nowhere,
                                      "alert: Could not print because of an error. No such folder. | " + nowhere,
                                      "PRINT: PDF -> " + aFolder,
                                      "alert: Could not print because of an error. It is a folder. | " +
                                          aFolder}));
  const std::string text = ZcPdfText(printed, false);
  EXPECT_NE(text.find("First line\nSecond line"), std::string::npos) << text;
  EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"a folder", "printed.pdf"}));
  EXPECT_TRUE(ZcFolderNames(aFolder).empty());
}

TEST(UiScriptRun, ALineThatCannotBeReadStopsTheRun) {
  ZcTestHome home;
  struct Case {
    const char* script;
    const char* error;
  };
  for (const Case& entry : {Case{"query UTaw\nbogus\n", "ERROR: line 2: unknown action: bogus"},
                            Case{"send UTpw string \"open\n", "ERROR: line 1: a quoted text is not closed"},
                            Case{"send UTpw bool maybe\n", "ERROR: line 1: bool is true or false: maybe"},
                            Case{"query UT\n", "ERROR: line 1: an event code has four characters: UT"},
                            Case{"answer perhaps\n", "ERROR: line 1: answer is ok, yes, no or cancel: perhaps"},
                            Case{"page-setup maybe\n", "ERROR: line 1: page-setup is followed by ok or cancel: maybe"},
                            Case{"print-dialog\n", "ERROR: line 1: a word is missing"}}) {
    SCOPED_TRACE(entry.script);
    const ScriptRun run = RunScript(entry.script);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.lines, std::vector<std::string>{entry.error});
  }
}

// Encrypt file as the user meets it: the original chosen in the dialog and the
// target derived, a cancel at step 3 that leaves no target, then a second
// start that completes and deletes the original on Yes.
TEST(UiScriptRun, EncryptFileWithProgressCancelAndDeletion) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string original = folder.File("report.txt");
  std::ofstream(original) << "twelve bytes";
  const ScriptRun cancelled = RunScript(
      "send UTpw string \"Tr0ub4dor&3-Horse!\"\n"
      "dialog choose " + QuoteText(original) + "\n"
      "watch FilB\n"
      "cancel-at 3\n"
      "send UTec\n");
  ASSERT_EQ(cancelled.status, 0);
  const std::vector<std::string> expectedCancel = {
      "DIALOG: Select original file... |  -> " + original,
      "FilB: string " + QuoteText(original + ".zcx"),
      "PROGRESS: Encryption 1/6",
      "PROGRESS: Encryption 2/6",
      "PROGRESS: Encryption 3/6",
      // What was written is cleared before the run ends, and the bar says
      // so (its status sent before and after the step).
      "PROGRESS: Cancelling 0/6",
      "PROGRESS: Cancelling 0/6",
      "PROGRESS: end",
      "alert: Cancelled | ",
  };
  std::vector<std::string> seen;
  for (const std::string& line : cancelled.lines) {
    if (line.rfind("DIALOG", 0) == 0 || line.rfind("FilB", 0) == 0 || line.rfind("alert", 0) == 0 ||
        (line.rfind("PROGRESS", 0) == 0 && line != "PROGRESS: Encryption 0/6")) {
      seen.push_back(line);
    }
  }
  EXPECT_EQ(seen, expectedCancel);
  EXPECT_FALSE(std::ifstream(original + ".zcx").good());

  // The names were kept: no dialog this time.
  const ScriptRun completed = RunScript(
      "send UTpw string \"Tr0ub4dor&3-Horse!\"\n"
      "send UTdo bool true\n"
      "answer yes\n"
      "send UTec\n");
  ASSERT_EQ(completed.status, 0);
  // The question's first two lines (the third says what the overwrite
  // cannot reach), then both files read again before the original goes.
  EXPECT_EQ(QuestionsUpTo(Only(completed, {"PROGRESS: Encryption 5/6", "BOX: ", "PROGRESS: Encryption 6/6",
                                           "PROGRESS: end", "ok: Encryption", "exit "}),
                          original),
            (std::vector<std::string>{
                "PROGRESS: Encryption 5/6",
                "BOX: Are you sure you want to delete the original file? | " + original,
                "PROGRESS: Encryption 6/6",
                "PROGRESS: end",
                "ok: Encryption complete - file saved | The original file was deleted: " + original,
                "exit 0",
            }));
  std::ifstream target(original + ".zcx", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(target)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 12u + 40u);
  EXPECT_FALSE(std::ifstream(original).good());
}

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Seal(const std::string& text, const std::string& path) {
  ZcByteBuffer file;
  ASSERT_EQ(ZcxEncryptBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                             ZcString("Tr0ub4dor&3-Horse!"), ZcString(), ZcxFlags::Defaults(), file),
            ZcxStatus::kDone);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.Data()),
                                             static_cast<std::streamsize>(file.Size()));
}

std::string Opened(const std::string& path) {
  const std::string bytes = FileBytes(path);
  ZcByteBuffer plaintext;
  if (ZcxDecryptBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ZcString("Tr0ub4dor&3-Horse!"),
                       ZcString(), plaintext) != ZcxStatus::kDone) {
    return "(does not open)";
  }
  return std::string(reinterpret_cast<const char*>(plaintext.Data()), plaintext.Size());
}

// A note opened with "Edit text file" and typed into; then another file's
// name put in the box, and "Edit text file" again, or Exit: Yes to the
// question (and to any that follows) saves the note into its own file,
// which the question names, and the other file stays as it was.
TEST(UiScriptRun, YesToSaveYourChangesSavesTheNoteIntoItsOwnFile) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string notes = folder.File("notes.txt.zcx");
  const std::string letter = folder.File("letter.txt.zcx");
  for (const char* next : {"send UTee", "quit"}) {
    SCOPED_TRACE(next);
    ASSERT_NO_FATAL_FAILURE(Seal("my notes", notes));
    ASSERT_NO_FATAL_FAILURE(Seal("Dear Sir,", letter));
    const std::string theLetter = FileBytes(letter);
    const ScriptRun run = RunScript(
        "send UTpw string \"Tr0ub4dor&3-Horse!\"\n"
        "send FilB string \"" + notes + "\"\n"
        "send UTee\n"
        "editor \"my notes, edited\"\n"
        "send FilB string \"" + letter + "\"\n"
        "answer yes\n"
        "answer yes\n" +
        next + "\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Only(run, {"BOX: ", "ok: Encryption"}),
              (std::vector<std::string>{
                  "BOX: The text has changed. | Would you like to save your changes? | " + notes + " -> yes",
                  "ok: Encryption complete - file saved | " + notes}));
    EXPECT_EQ(Opened(notes), "my notes, edited");
    EXPECT_EQ(FileBytes(letter), theLetter);
  }
}

// A picture of 4 x 4 red pixels, as a PNG file.
const std::string kRedSquarePng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x04\0\0\0\x04\x08\x02\0\0\0\x26\x93\x09\x29\0\0\0\x10IDAT\x78\x9c\x63\xf8"
    "\xcf\xc0\0\x47\x0c\xc4\x71\0\xae\x93\x0f\xf1\xd0\x5f\x23\x9e\0\0\0\0IEND\xae\x42\x60\x82",
    73);

// A help text typed into, as a user comes to it: the password typed, Help's
// "How to: getting started", a key typed into the editor, a picture's name
// typed into "Encrypted file" and the picture viewed, then the window
// closed. The question says the text is in no file, and its Yes asks for a
// new file's name: the picture stays as it was. A cancel there keeps the
// program running with the text; at the next close a name given there
// gets it.
TEST(UiScriptRun, AHelpTextTypedIntoIsNeverSavedOverThePictureTheBoxNames) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string picture = folder.File("holiday.png.zcx");
  const std::string note = folder.File("note.txt.zcx");
  ASSERT_NO_FATAL_FAILURE(Seal(kRedSquarePng, picture));
  const std::string thePicture = FileBytes(picture);
  const ScriptRun run = RunScript(
      "click UTpw\n"
      "type \"Tr0ub4dor&3-Horse!\"\n"
      "send UTh1\n"
      "click UTte\n"
      "type \"x\"\n"
      "query UTte\n"
      "click FilB\n"
      "type \"" + picture + "\"\n"
      "send UTei\n"
      "answer yes\n"
      "dialog cancel\n"
      "close\n"
      "answer yes\n"
      "dialog choose \"" + note + "\"\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Only(run, {"BOX: ", "DIALOG: ", "ok: Decryption", "ok: Encryption", "info: Save", "exit "}),
            (std::vector<std::string>{
                "ok: Decryption complete | " + picture,
                kNoFileQuestion + " -> yes",
                "DIALOG: Save encrypted file as... | " + folder.Path() + " -> cancel",
                "info: Save cancelled | ",
                kNoFileQuestion + " -> yes",
                "DIALOG: Save encrypted file as... | " + folder.Path() + " -> " + note,
                "ok: Encryption complete - file saved | " + note,
                "exit 0",
            }));
  EXPECT_EQ(FileBytes(picture), thePicture);
  // The note holds the help text as the editor held it, the key typed into
  // it: one character more than the help text it showed.
  const std::vector<std::string> shown = Only(run, {"EDITOR: "});
  const std::vector<std::string> held = Only(run, {"UTte: "});
  ASSERT_EQ(shown.size(), 2u);  // the banner, the help text
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].size() - std::string("UTte: string ").size(), shown[1].size() - std::string("EDITOR: ").size() + 1);
  EXPECT_EQ(held[0], "UTte: string " + QuoteText(Opened(note)));
}

// A file's name may hold a line end: every line of the run that names the
// file shows it escaped, as a box shows it ("\\n"), and keeps to one line:
// the chooser's, the question's, and the messages' (ok: and alert:).
TEST(UiScriptRun, ANamesLineEndKeepsToItsLine) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string original = folder.File("two\nlines.txt");
  const std::string shown = folder.File("two\\nlines.txt");
  std::ofstream(original) << "twelve bytes";
  const ScriptRun run = RunScript(
      "send UTpw string \"Tr0ub4dor&3-Horse!\"\n"
      "send UTdo bool true\n"
      "dialog choose \"" + shown + "\"\n"
      "answer yes\n"
      "send UTec\n"
      "send UTdc\n"
      "send UTdc\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Only(run, {"DIALOG: ", "BOX: ", "ok: Encryption", "ok: Decryption", "alert: "}),
            (std::vector<std::string>{
                "DIALOG: Select original file... |  -> " + shown,
                "BOX: Are you sure you want to delete the original file? | " + shown +
                    " | Its text is overwritten with zeros before the file goes. Copies kept elsewhere stay: "
                    "backups, snapshots, and old copies that some disks and flash drives keep. -> yes",
                "ok: Encryption complete - file saved | The original file was deleted: " + shown,
                "ok: Decryption complete | " + shown,
                "alert: Unencrypted file already exists | " + shown,
            }));
}

// A script reads as a person acts: each line starts when the operation of
// the line before has ended, so neither a command nor the Exit that follows
// an encryption stops it. Only replies act inside it: the Yes for the
// deletion's question comes after the command that asks it.
TEST(UiScriptRun, EachLineStartsWhenTheOperationBeforeItHasEnded) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string original = folder.File("notes.txt");
  std::ofstream(original) << "twelve bytes";
  const ScriptRun run = RunScript(
      "send UTpw string \"Tr0ub4dor&3-Horse!\"\n"
      "send UTdo bool true\n"
      "dialog choose " + QuoteText(original) + "\n"
      "send UTec\n"
      "answer yes\n"
      "send UTh1\n"
      "quit\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(QuestionsUpTo(Only(run, {"BOX: ", "ok: Encryption", "alert: ", "PROGRESS: end", "exit "}), original),
            (std::vector<std::string>{
                "BOX: Are you sure you want to delete the original file? | " + original,
                "PROGRESS: end",
                "ok: Encryption complete - file saved | The original file was deleted: " + original,
                "exit 0",
            }));
  // The banner at the start, then the help text of the line after the encryption.
  EXPECT_EQ(Only(run, {"EDITOR: "}).size(), 2u);
  std::ifstream target(original + ".zcx", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(target)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 12u + 40u);
  EXPECT_FALSE(std::ifstream(original).good());
}

// The keyboard and the mouse on the layout's own windows: a click gives the
// password box the focus and the typing goes there, key by key; the "Show"
// and "Hash password" boxes and the buttons answer clicks as they would the
// user's. A code that no window raises stops the run.
TEST(UiScriptRun, TypeAndClickActOnTheLayoutsWindows) {
  ZcTestHome home;
  ZcTempFolder folder;
  const std::string original = folder.File("plain.txt");
  std::ofstream(original, std::ios::binary) << "twelve bytes";
  const ScriptRun run = RunScript(
      "click UTpw\n"
      "type \"Tr0ub4dor&3-x\"\n"
      "click UTep\n"
      "query UTep\n"
      "click UTep\n"
      "query UTpw\n"
      "click UThp\n"
      "query UThp\n"
      "dialog choose \"" + original + "\"\n"
      "click SFiA\n"
      "query FilB\n"
      "click UTec\n");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> seen = Only(run, {"ok: ", "UT", "FilB: ", "DIALOG: "});
  const std::vector<std::string> expected = {
      // One strength report per key release; the last two keys make it.
      "ok: Password strength: Stronger | ",
      "ok: Password strength: Stronger | ",
      "UTep: bool true",
      "UTpw: string \"Tr0ub4dor&3-x\"",
      "UThp: bool false",
      "DIALOG: Select original file... |  -> " + original,
      "FilB: string " + QuoteText(original + ".zcx"),
      "ok: Encryption complete - file saved | " + original + ".zcx",
  };
  EXPECT_EQ(seen, expected);
  std::ifstream target(original + ".zcx", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(target)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 12u + 40u);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "ZCXQ");

  const ScriptRun missing = RunScript("click ABCD\n");
  EXPECT_EQ(missing.status, 2);
  ASSERT_FALSE(missing.lines.empty());
  EXPECT_EQ(missing.lines.back(), "ERROR: line 1: no window raises ABCD");
}

}  // namespace
