#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/ZcApp.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "crypt/ZcxFormat.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/Files.h"
#include "platform/win32/User32.h"
#include "tests/crypt/tool/VaultrixTestSupport.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kStrongPassword = "Tr0ub4dor&3-Horse!";

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  return bytes;
}

// Every 'FilA' and 'FilB' notification, in order, as "FilA path".
class PathEvents : public ZcEventRecipient {
 public:
  PathEvents() {
    ZcEventQue::Get()->AddRecipient(Code("FilA"), this, 5);
    ZcEventQue::Get()->AddRecipient(Code("FilB"), this, 5);
  }
  ~PathEvents() override {
    ZcEventQue::Get()->RemoveRecipient(Code("FilA"), this);
    ZcEventQue::Get()->RemoveRecipient(Code("FilB"), this);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) return nullptr;
    auto* text = ZcEventCast<ZcStringEventData>(payload);
    seen.push_back((code == Code("FilA") ? "FilA " : "FilB ") + (text ? text->text.Std() : std::string("?")));
    return nullptr;
  }
  std::vector<std::string> seen;
};

// The main report's steps as they are shown; cancels at one of them.
class StepWatch : public ZcEventRecipient {
 public:
  explicit StepWatch(int cancelAt = -1) : m_CancelAt(cancelAt) { ZcEventQue::Get()->AddRecipient(Code("PRGr"), this, 5); }
  ~StepWatch() override { ZcEventQue::Get()->RemoveRecipient(Code("PRGr"), this); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    ZcProgressMgr* manager = ZcApp::Get()->progressMgr.Get();
    if (query || manager->ReportCount() == 0) return nullptr;
    if (manager->ReportCount() > 1) {
      nestedSteps.push_back(manager->ReportAt(1)->CurrentStep());
      return nullptr;
    }
    ZcProgress* main = manager->ReportAt(0);
    title = main->Text().Std();
    stepCount = main->StepCount();
    startValue = main->StartValue();
    if (steps.empty() || steps.back() != main->CurrentStep()) steps.push_back(main->CurrentStep());
    if (main->CurrentStep() == m_CancelAt) ZcEventQue::Get()->Send(Code("PGca"), nullptr, nullptr, false);
    return nullptr;
  }
  std::vector<int32_t> steps;
  std::vector<int32_t> nestedSteps;
  std::string title;
  int32_t stepCount = 0;
  int32_t startValue = 0;

 private:
  int m_CancelAt;
};

class FileNamesTest : public VaultrixTest {
 protected:
  void SetUp() override {
    VaultrixTest::SetUp();
    Backend().Reset();
    const std::pair<const char*, const char*> texts[] = {
        {"Ms01", "Encryption"},
        {"Ms02", "Could not open file"},
        {"Ms03", "File was empty"},
        {"Ms04", "Insufficient memory"},
        {"Ms05", "Cancelled"},
        {"Ms06", "Encryption complete - file saved"},
        {"Ms07", "Encrypted file already exists"},
        {"Ms09", "Password is too weak"},
        {"Ms11", "File open cancelled"},
        {"Ms17", "Target file name is blank"},
        {"Ms22", "Select encrypted file..."},
        {"Ms23", "Select original file..."},
        {"Ms24", "Error deleting file: "},
        {"Ms39", "Could not save file"},
        {"FIdo", "Are you sure you want to delete the original file?"},
        {"VxTL", "File is too large to encrypt"},
    };
    for (const auto& text : texts) services.table[Code(text.first)] = text.second;
    // The file-name boxes ask at start-up, which makes both preferences.
    Query("FilA");
    Query("FilB");
  }
  void TearDown() override {
    Backend().Reset();
    EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
    VaultrixTest::TearDown();
  }

  static ZhHeadlessBackend& Backend() { return ZhHeadlessBackend::Instance(); }
  static std::string Pref(const char* key) {
    ZcString value;
    GetStringPref(value, ZcString(key), ZcString(), Code(key[4] == 'A' ? "FilA" : "FilB"), false);
    return value.Std();
  }
  static void SetPath(const char* code, const std::string& path) {
    Send(code, ZcMake<ZcStringEventData>(ZcString(path.c_str())));
  }
  void TypePassword(const char* password) {
    Send("UTpw", ZcMake<ZcStringEventData>(ZcString(password)));
    services.Forget();
  }
  std::string File(const std::string& name) const { return m_Folder.File(name); }
  std::vector<std::string> Names() const { return ZcFolderNames(m_Folder.Path()); }

  ZcTempFolder m_Folder;
};

TEST_F(FileNamesTest, DerivationRulesBothWays) {
  const std::pair<const char*, const char*> encrypted[] = {
      {"/data/report.txt", "/data/report.txt.zcx"},
      {"/data/a.zcx", "/data/a.zcx.zcx"},
      {"", ".zcx"},
  };
  for (const auto& c : encrypted) EXPECT_EQ(ZcVaultrix::EncryptedPathFor(ZcString(c.first)).Std(), c.second);
  struct Case {
    const char* encrypted;
    bool derived;
    const char* original;
  };
  const Case originals[] = {
      {"/data/report.txt.zcx", true, "/data/report.txt"}, {"/data/REPORT.ZCX", true, "/data/REPORT"},
      {"/data/x.Zcx", true, "/data/x"},                   {"/data/a.zcx.zcx", true, "/data/a.zcx"},
      {".zcx", true, ""},                                 {"/data/report.bin", false, "kept"},
      {"zcx", false, "kept"},                             {"/data/report.zcx ", false, "kept"},
  };
  for (const Case& c : originals) {
    SCOPED_TRACE(c.encrypted);
    ZcString original("kept");
    EXPECT_EQ(ZcVaultrix::OriginalPathFor(ZcString(c.encrypted), original), c.derived);
    EXPECT_EQ(original.Std(), c.original);
  }
}

TEST_F(FileNamesTest, ChoosingTheOriginalFileDerivesTheEncryptedFile) {
  SetPath("FilB", "/typed/before.zcx");
  PathEvents events;
  Backend().QueueChoice("/data/a.zcx");
  Send("SFiA");
  ASSERT_EQ(Backend().Choosers().size(), 1u);
  EXPECT_EQ(Backend().Choosers()[0].title, "Select original file...");
  EXPECT_EQ(events.seen, (std::vector<std::string>{"FilA /data/a.zcx", "FilB /data/a.zcx.zcx"}));
  EXPECT_EQ(Pref("FileA"), "/data/a.zcx");
  EXPECT_EQ(Pref("FileB"), "/data/a.zcx.zcx");
  EXPECT_EQ(Tool().FileB().Std(), "/data/a.zcx.zcx");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FileNamesTest, ChoosingTheEncryptedFileDerivesTheOriginalOnlyFromAZcxEnding) {
  struct Case {
    const char* chosen;
    std::vector<std::string> events;
    const char* fileA;
  };
  const Case cases[] = {
      {"/data/report.txt.zcx", {"FilB /data/report.txt.zcx", "FilA /data/report.txt"}, "/data/report.txt"},
      {"/data/REPORT.ZCX", {"FilB /data/REPORT.ZCX", "FilA /data/REPORT"}, "/data/REPORT"},
      {"/data/report.bin", {"FilB /data/report.bin"}, "/kept/original"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    SetPath("FilA", "/kept/original");
    PathEvents events;
    Backend().QueueChoice(c.chosen);
    Send("SFiB");
    EXPECT_EQ(Backend().Choosers().back().title, "Select encrypted file...");
    EXPECT_EQ(events.seen, c.events);
    EXPECT_EQ(Pref("FileB"), c.chosen);
    EXPECT_EQ(Pref("FileA"), c.fileA);
  }
}

TEST_F(FileNamesTest, ACancelledChoiceSaysSoAndChangesNothing) {
  SetPath("FilA", "/data/a.txt");
  SetPath("FilB", "/data/b.zcx");
  for (const char* command : {"SFiA", "SFiB"}) {
    SCOPED_TRACE(command);
    services.Forget();
    PathEvents events;
    Backend().QueueChooserCancel();
    Send(command);
    EXPECT_EQ(Messages(), std::vector<std::string>{"5: File cancelled | "});
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(Pref("FileA"), "/data/a.txt");
    EXPECT_EQ(Pref("FileB"), "/data/b.zcx");
  }
  EXPECT_FALSE(Query("SFiA"));
  EXPECT_EQ(Backend().Choosers().size(), 2u);  // a query opens none
}

using EncryptTest = FileNamesTest;

TEST_F(EncryptTest, EncryptsWithTheDefaultOptionsIntoTheFormat) {
  const Bytes plaintext = Pattern(3 * 1024 * 1024 + 7);  // several chunks
  WriteBytes(File("report.txt"), plaintext);
  SetPath("FilA", File("report.txt"));
  SetPath("FilB", File("report.txt.zcx"));
  TypePassword(kStrongPassword);
  StepWatch watch;
  Send("UTec");
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | "});
  const Bytes file = ReadBytes(File("report.txt.zcx"));
  ASSERT_EQ(file.size(), plaintext.size() + 40);
  ZcByteBuffer expected;
  ASSERT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), ZcString(kStrongPassword), ZcString(),
                             ZcxFlags::Defaults(), expected),
            ZcxStatus::kDone);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), expected.Data()));
  EXPECT_EQ(file[plaintext.size() + 35], 0x06);  // added salt and hashing on
  EXPECT_EQ(watch.title, "Encryption");
  EXPECT_EQ(watch.stepCount, 6);
  EXPECT_EQ(watch.startValue, 100);
  EXPECT_EQ(watch.steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(watch.nestedSteps.empty());
  EXPECT_TRUE(std::is_sorted(watch.nestedSteps.begin(), watch.nestedSteps.end()));
  EXPECT_LE(watch.nestedSteps.size(), 101u);
  EXPECT_EQ(ReadBytes(File("report.txt")), plaintext);
  EXPECT_EQ(Names(), (std::vector<std::string>{"report.txt", "report.txt.zcx"}));
}

TEST_F(EncryptTest, EveryRefusalHasItsMessageAndWritesNothing) {
  WriteBytes(File("a.txt"), Pattern(100));
  WriteBytes(File("taken.zcx"), Pattern(3));
  WriteBytes(File("empty.txt"), {});
  struct Case {
    const char* name;
    const char* password;
    bool useSalt;
    const char* salt;
    std::string fileA;
    std::string fileB;
    bool cancelDialog;
    std::string message;
  };
  const Case cases[] = {
      {"blank password", "", false, "", File("a.txt"), File("a.zcx"), false, "1: Password is blank | "},
      {"weak password", "abc", false, "", File("a.txt"), File("a.zcx"), false, "1: Password is too weak | "},
      {"weak salt", kStrongPassword, true, "0xabcdef", File("a.txt"), File("a.zcx"), false, "1: Salt is too weak | "},
      {"blank target", kStrongPassword, false, "", File("a.txt"), "", false, "1: Target file name is blank | "},
      {"existing target", kStrongPassword, false, "", File("a.txt"), File("taken.zcx"), false,
       "1: Encrypted file already exists | "},
      {"same file", kStrongPassword, false, "", File("a.txt"), File("a.txt"), false,
       "1: Encrypted file already exists | "},
      {"dialog cancelled", kStrongPassword, false, "", File("missing.txt"), File("a.zcx"), true,
       "5: File open cancelled | "},
      {"empty original", kStrongPassword, false, "", File("empty.txt"), File("a.zcx"), false, "1: File was empty | "},
      {"folder as original", kStrongPassword, false, "", m_Folder.Path(), File("a.zcx"), false,
       "1: Could not open file | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool useSalt = c.useSalt;
    SyncBoolPref(useSalt, ZcString("UseSalt"), false, Code("UTus"));
    Send("UTus", ZcMake<ZcBoolEventData>(c.useSalt));
    Send("UTso", ZcMake<ZcStringEventData>(ZcString(c.salt)));
    TypePassword(c.password);
    SetPath("FilA", c.fileA);
    SetPath("FilB", c.fileB);
    if (c.cancelDialog) Backend().QueueChooserCancel();
    services.Forget();
    EXPECT_TRUE(Tool().EncryptFile());
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.message);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "empty.txt", "taken.zcx"}));
  }
  EXPECT_EQ(ReadBytes(File("taken.zcx")), Pattern(3));
}

TEST_F(EncryptTest, AMissingOriginalIsChosenAndTheTargetDerivedFromIt) {
  WriteBytes(File("chosen.txt"), Pattern(10));
  SetPath("FilA", File("gone.txt"));
  SetPath("FilB", File("typed.zcx"));
  TypePassword(kStrongPassword);
  Backend().QueueChoice(File("chosen.txt"));
  PathEvents events;
  EXPECT_FALSE(Tool().EncryptFile());
  EXPECT_EQ(Backend().Choosers().back().title, "Select original file...");
  EXPECT_EQ(events.seen, (std::vector<std::string>{"FilA " + File("chosen.txt"), "FilB " + File("chosen.txt.zcx")}));
  EXPECT_EQ(ReadBytes(File("chosen.txt.zcx")).size(), 50u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"chosen.txt", "chosen.txt.zcx"}));
}

// Before step 5 a cancel leaves no target and no temporary file; at step 5
// the target is complete and the run completes, without the deletion.
TEST_F(EncryptTest, ACancelAtEachStep) {
  WriteBytes(File("a.txt"), Pattern(5000));
  bool deleteOriginal = true;
  SyncBoolPref(deleteOriginal, ZcString("DelOrig"), false, Code("UTdo"));
  Send("UTdo", ZcMake<ZcBoolEventData>(true));
  TypePassword(kStrongPassword);
  SetPath("FilA", File("a.txt"));
  SetPath("FilB", File("a.zcx"));
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    fs::remove(File("a.zcx"));
    services.Forget();
    GetSystemUiDouble().Forget();
    StepWatch watch(step);
    const bool stopped = Tool().EncryptFile();
    if (step < 5) {
      EXPECT_TRUE(stopped);
      EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});
      EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
    } else {
      EXPECT_FALSE(stopped);
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | "});
      EXPECT_EQ(ReadBytes(File("a.zcx")).size(), 5040u);
    }
    EXPECT_TRUE(Boxes().empty());  // the deletion is never asked about
    EXPECT_EQ(ReadBytes(File("a.txt")), Pattern(5000));
  }
}

TEST_F(EncryptTest, TheOriginalIsDeletedOnlyWhenConfirmed) {
  bool deleteOriginal = true;
  SyncBoolPref(deleteOriginal, ZcString("DelOrig"), false, Code("UTdo"));
  Send("UTdo", ZcMake<ZcBoolEventData>(true));
  TypePassword(kStrongPassword);
  for (const int32_t answer : {IDNO, IDCANCEL, IDYES}) {
    SCOPED_TRACE(answer);
    fs::remove(File("a.zcx"));
    WriteBytes(File("a.txt"), Pattern(77));
    SetPath("FilA", File("a.txt"));
    SetPath("FilB", File("a.zcx"));
    services.Forget();
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(answer);
    EXPECT_FALSE(Tool().EncryptFile());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Are you sure you want to delete the original file?"), std::string::npos);
    EXPECT_NE(Boxes()[0].find(File("a.txt")), std::string::npos);
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | "});
    EXPECT_EQ(fs::exists(File("a.txt")), answer != IDYES);
    EXPECT_EQ(ReadBytes(File("a.zcx")).size(), 117u);
  }
}

// Breaks the n-th raw read or write of the engine.
class BrokenTransfers : public ZkFileCalls {
 public:
  BrokenTransfers(int failingRead, int failingWrite) : m_FailingRead(failingRead), m_FailingWrite(failingWrite) {
    m_Previous = ZkInstallFileCalls(this);
  }
  ~BrokenTransfers() override { ZkInstallFileCalls(m_Previous); }
  int64_t ReadSome(int fd, void* buffer, size_t count) override {
    if (++m_Reads == m_FailingRead) return errno = EIO, -1;
    return ZkFileCalls::ReadSome(fd, buffer, count);
  }
  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    if (++m_Writes == m_FailingWrite) return errno = ENOSPC, -1;
    return ZkFileCalls::WriteSome(fd, buffer, count);
  }

 private:
  ZkFileCalls* m_Previous;
  int m_FailingRead;
  int m_FailingWrite;
  int m_Reads = 0;
  int m_Writes = 0;
};

TEST_F(EncryptTest, ReadAndWriteErrorsLeaveTheOriginalAndNoFileBehind) {
  const Bytes plaintext = Pattern(2 * 1024 * 1024 + 3);
  WriteBytes(File("a.txt"), plaintext);
  bool deleteOriginal = true;
  SyncBoolPref(deleteOriginal, ZcString("DelOrig"), false, Code("UTdo"));
  Send("UTdo", ZcMake<ZcBoolEventData>(true));
  TypePassword(kStrongPassword);
  SetPath("FilA", File("a.txt"));
  struct Case {
    int failingRead;
    int failingWrite;
    std::string target;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {2, 0, File("a.zcx"), {"1: Could not open file | "}},
      {0, 2, File("a.zcx"), {"1: Could not save file | "}},
      {0, 0, File("no-folder/a.zcx"),
       {"1: Could not create file. It may be locked. | " + File("no-folder/a.zcx"), "1: Could not save file | "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    SetPath("FilB", c.target);
    services.Forget();
    GetSystemUiDouble().Forget();
    BrokenTransfers broken(c.failingRead, c.failingWrite);
    EXPECT_TRUE(Tool().EncryptFile());
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
  }
  EXPECT_EQ(ReadBytes(File("a.txt")), plaintext);
}

TEST_F(EncryptTest, AnOriginalTooLargeForTheFormatIsRefused) {
  // Sparse: no disk space is taken.
  WriteBytes(File("huge"), {});
  ASSERT_EQ(::truncate(File("huge").c_str(), static_cast<off_t>((uint64_t{1} << 32) - 104)), 0);
  TypePassword(kStrongPassword);
  SetPath("FilA", File("huge"));
  SetPath("FilB", File("huge.zcx"));
  EXPECT_TRUE(Tool().EncryptFile());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: File is too large to encrypt | "});
  EXPECT_EQ(Names(), std::vector<std::string>{"huge"});
}

}  // namespace
