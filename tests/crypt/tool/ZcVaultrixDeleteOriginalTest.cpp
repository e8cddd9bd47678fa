// "Delete original after encryption" at its end: what goes with the name
// (the text, overwritten on the disk first), what is looked at just before
// (the content of both files, not only their times) and a deletion that
// cannot happen (not asked about). The tool's commands as the window sends
// them; the question answered by the system box double.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crypt/ZcxFiles.h"
#include "platform/kernel/Files.h"
#include "tests/crypt/tool/FileToolTestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kOverwritten =
    "Its text is overwritten on the disk before its name goes; copies kept by a copy-on-write file system, a "
    "snapshot, the remapping of a flash drive or a backup are not reached";

class DeleteOriginalTest : public FileNamesTest {
 protected:
  void SetUp() override {
    FileNamesTest::SetUp();
    services.table[Code("VxOw")] = kOverwritten;
    SetOption("DelOrig", "UTdo", true);
    TypePassword(kStrongPassword);
  }
  // The original at `original` holding `text`, to be encrypted into
  // `encrypted`, which does not exist yet.
  void Prepare(const std::string& original, const Bytes& text, const std::string& encrypted) {
    fs::remove(encrypted);
    WriteFileBytes(original, text);
    ZcAgeFile(original);
    SetPath("FilA", original);
    SetPath("FilB", encrypted);
    services.Forget();
    GetSystemUiDouble().Forget();
  }
  // The text the encrypted file at `path` decrypts to under the test's key.
  static Bytes Decrypted(const std::string& path) {
    ZcByteBuffer plaintext;
    EXPECT_EQ(ZcxDecryptFileToMemory(ZcString(path), ZcString(kStrongPassword), ZcString(), plaintext),
              ZcxStatus::kDone);
    return Bytes(plaintext.Data(), plaintext.Data() + plaintext.Size());
  }
};

// Watches the original file through a witness opened on it before the run,
// which still reads its blocks once its name has gone. Each flush of its
// data notes whether every byte read as zero then, and whether its name
// was still there.
class OriginalWatch : public ZkFileCalls {
 public:
  explicit OriginalWatch(std::string path)
      : m_Path(std::move(path)), m_Witness(::open(m_Path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(m_Witness, 0) << m_Path;
    EXPECT_EQ(::fstat(m_Witness, &m_File), 0);
    m_Previous = ZkInstallFileCalls(this);
  }
  ~OriginalWatch() override {
    ZkInstallFileCalls(m_Previous);
    ::close(m_Witness);
  }
  OriginalWatch(const OriginalWatch&) = delete;
  OriginalWatch& operator=(const OriginalWatch&) = delete;

  int FlushData(int fd) override {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_dev == m_File.st_dev && info.st_ino == m_File.st_ino) {
      flushes.push_back(std::string(Cleared() ? "zeros" : "text") +
                        (fs::exists(m_Path) ? " under its name" : " without a name"));
    }
    return ZkFileCalls::FlushData(fd);
  }
  // Whether every byte the original held reads as zero through the witness.
  bool Cleared() const {
    std::string bytes(static_cast<size_t>(m_File.st_size), 'u');
    return ::pread(m_Witness, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           std::count(bytes.begin(), bytes.end(), '\0') == static_cast<long>(bytes.size());
  }

  std::vector<std::string> flushes;

 private:
  std::string m_Path;
  int m_Witness;
  struct stat m_File {};
  ZkFileCalls* m_Previous = nullptr;
};

// Deleting the original is the point of the option: its text goes from the
// disk, not only its name. The bytes are overwritten with zeros and flushed
// while the name still names the file, then the name goes. A file with
// other names keeps its text under them, and nothing is overwritten.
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
  };
  const Case cases[] = {
      {"its only name, Yes", IDYES, false, {"zeros under its name"}, true},
      {"its only name, No", IDNO, false, {}, false},
      {"one of two names, Yes", IDYES, true, {}, false},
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
                c.otherName ? "It has other names (hard links) that keep its text: only this name is deleted"
                            : kOverwritten);
      EXPECT_EQ(watch.flushes, c.flushes);
      EXPECT_EQ(watch.Cleared(), c.cleared);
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
      "1: Error deleting file. It changed since read. | The file changed after it was read: " + original;
  const std::string encryptedChanged =
      "1: The original file was kept: its encrypted file is not the one just written | The file changed after it "
      "was read: " + encrypted;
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

// Where no name can be removed from the original's folder, the process
// itself, in a child of its own: for root, whom folder permissions do not
// bind, the folder is a read-only mount in a mount namespace of the child's
// own; for another user, a folder without write permission. The child
// reports its boxes and messages as lines, "-" between them (RunInChild).
class UnremovableFolder {
 public:
  explicit UnremovableFolder(std::string folder) : m_Folder(std::move(folder)) {}
  // In the child, before anything: false when no way is open here.
  bool Ready() const {
    if (::geteuid() != 0) return true;
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  bool Make() const {
    if (::geteuid() != 0) return ::chmod(m_Folder.c_str(), 0555) == 0;
    return ::mount(m_Folder.c_str(), m_Folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, m_Folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  // In the parent, after the child.
  void Undo() const {
    if (::geteuid() != 0) static_cast<void>(::chmod(m_Folder.c_str(), 0755));
  }
  // The alert's reason and the start of its detail.
  static std::string Reason() {
    return ::geteuid() == 0 ? "The disk is read-only. | Read-only file system: "
                            : "Permission denied. | Permission denied: ";
  }

 private:
  std::string m_Folder;
};

// A deletion that cannot happen (the original in a folder without write
// permission, or on a read-only file system) is not asked about: the alert
// says why at once. The same found once the user has said Yes (the folder
// made so while the question waits) keeps the original whole: nothing is
// overwritten before the name can go.
TEST_F(DeleteOriginalTest, ADeletionThatCannotHappenIsNotAskedAboutAndOverwritesNothing) {
  fs::create_directory(File("sub"));
  const std::string original = File("sub/a.txt");
  const Bytes text = Pattern(5000);
  const UnremovableFolder folder(File("sub"));
  for (const bool whileAsked : {false, true}) {
    SCOPED_TRACE(whileAsked ? "made so while the question waits" : "so before the run");
    Prepare(original, text, File("a.zcx"));
    const std::vector<std::string> shown = RunInChild([&] {
      if (!folder.Ready()) return std::vector<std::string>{"no way to make such a folder here"};
      ChangingWhileAsked ui(whileAsked ? std::function<void()>([&] { static_cast<void>(folder.Make()); }) : nullptr);
      ui.ScriptAnswer(IDYES);
      if (!whileAsked && !folder.Make()) return std::vector<std::string>{"no way to make such a folder here"};
      static_cast<void>(Tool().EncryptFile());
      std::vector<std::string> lines;
      for (const ZcShownBox& box : ui.Boxes()) lines.push_back(box.text.StdCopy());
      lines.push_back("-");
      for (const std::string& line : Messages()) lines.push_back(line);
      return lines;
    });
    folder.Undo();
    std::vector<std::string> expected;
    if (whileAsked) {
      expected.push_back("Are you sure you want to delete the original file?\\n" + original + "\\n" + kOverwritten);
    }
    expected.push_back("-");
    expected.push_back("4: Encryption complete - file saved | " + File("a.zcx"));
    expected.push_back("1: Error deleting file. " + UnremovableFolder::Reason() + original);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ReadFileBytes(original), text);
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

}  // namespace
