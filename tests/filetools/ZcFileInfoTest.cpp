// File records: what a record made from a path holds, the directory entry and
// its date texts, the stored form with its attribute list, copies, and the
// file module's start-up.

#include "filetools/ZcFileInfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "filetools/ZcFileInfoList.h"
#include "filetools/ZcFileModule.h"
#include "filetools/ZcFileSpider.h"
#include "foundation/ZcHookList.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/win32/FileApi.h"
#include "tests/support/allocation/AllocationSwitch.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// 2004-03-05 07:08:09 UTC.
constexpr int64_t kWritten = 1078470489;

// The temporary stream is closed at the end of the statement, so the bytes are on file before a
// following SetWriteTime. A write after that call would replace the time it set.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Sets the access time along with the write time, both on a whole second. A failed assertion
// leaves just this helper, and the calling test runs on with the wrong time.
void SetWriteTime(const std::string& path, int64_t seconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The record's body as the text form writes it.
std::string Body(ZcFileInfo& record) {
  // With object numbers switched off, an attribute is written without a number such as "(0)" after
  // its class name, so the expected texts hold the plain form.
  TestTextStream stream;
  stream.GetParser()->SetObjectIndexMode(false);
  record.Write(stream);
  return stream.Written();
}

void ReadBody(ZcFileInfo& record, const std::string& text) {
  TestTextStream stream(text);
  record.Read(stream);
}

// Counts the status questions and answers them with a set status, or not
// at all.
class EntryCallsDouble : public ZkEntryCalls {
 public:
  // The double answers for the whole process from here until its destructor puts the previous
  // calls back. Doubles that overlap must therefore end in the reverse order of their making, as
  // local variables do.
  EntryCallsDouble() { m_Previous = ZkInstallEntryCalls(this); }
  ~EntryCallsDouble() override { ZkInstallEntryCalls(m_Previous); }
  // The question is noted before it is answered, so refused ones count as well. On a refusal the
  // caller's status is left untouched.
  bool Status(const std::string& path, bool followLinks, ZkEntryStatus& status) override {
    ++calls;
    askedPath = path;
    askedToFollow = followLinks;
    if (!found) return false;
    status = answer;
    return true;
  }

  int calls = 0;
  std::string askedPath;
  bool askedToFollow = false;
  bool found = true;
  ZkEntryStatus answer;

 private:
  ZkEntryCalls* m_Previous = nullptr;
};

// Date texts are read in UTC.
class UtcRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    m_Zone.emplace("TZ", "UTC");
    // The C library keeps the zone it has read, so tzset has to follow the change of TZ.
    tzset();
  }
  void TearDown() override {
    m_Zone.reset();
    tzset();
  }
  std::string File(const std::string& name) const { return m_Folder.File(name); }

  ZcTempFolder m_Folder;

 private:
  std::optional<ZcEnvironmentSet> m_Zone;
};

void RegisterClassesOnce() {
  // SetUp calls this before each stream test, but the static's initializer runs just once in the
  // process, so the classes are not registered again.
  static const bool done = [] {
    ZcAttribute::RegisterClass(true);
    ZcAtRect::RegisterClass(true);
    RegisterFileInfoClass(true);
    return true;
  }();
  (void)done;
}

TEST(FileInfoFromPath, TheTextOfThePathAloneGivesNameAndRelativePath) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* relativePath;
  };
  // The relative path loses a single leading separator of either kind: "//server" keeps its second
  // slash, and "./C:/" keeps everything because it starts with a dot. The file name is what
  // follows the last separator, hence empty for "dir/".
  const Case cases[] = {
      {"/Data/photo.jpg", "photo.jpg", "Data/photo.jpg"},
      {"report", "report", "report"},
      {"dir/", "", "dir/"},
      {"", "", ""},
      {"\\Docs\\a.txt", "a.txt", "Docs\\a.txt"},
      {"//server/share/x.txt", "x.txt", "/server/share/x.txt"},
      {"./C:/odd name.tar.gz", "odd name.tar.gz", "./C:/odd name.tar.gz"},
  };
  EntryCallsDouble calls;
  for (const Case& c : cases) {
    ZcFileInfo record{ZcString(c.path)};
    EXPECT_EQ(record.GetFullPath().Std(), c.path);
    EXPECT_EQ(record.GetFileName().Std(), c.fileName) << c.path;
    EXPECT_EQ(record.GetRelativePath().Std(), c.relativePath) << c.path;
    EXPECT_FALSE(record.HasFileStatus());
    EXPECT_EQ(record.IsAllDefault(), c.path[0] == '\0') << c.path;
  }
  EXPECT_EQ(calls.calls, 0) << "building a record asked the file system";
}

TEST_F(UtcRecordTest, ARecordForAMissingFileLeavesTheDiskAsItWas) {
  const std::string path = File("not-there.txt");
  {
    ZcFileInfo record{ZcString(path)};
    EXPECT_EQ(record.GetFileName().Std(), "not-there.txt");
  }
  // The record has gone out of scope by now, so the check covers its destructor as well as its
  // constructor and GetFileName.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(m_Folder.Path()));
}

TEST_F(UtcRecordTest, DateTextsOfTheLastWrite) {
  const std::string path = File("photo.jpg");
  WriteFile(path, "12345");
  SetWriteTime(path, kWritten);
  ZcFileInfo record{ZcString(path)};
  // Nothing has read the entry yet; asking for the date text does so, which is why the status is
  // present on the next line.
  EXPECT_EQ(record.GetDateText().Std(), "2004-03-05");
  ASSERT_TRUE(record.HasFileStatus());
  EXPECT_EQ(record.FindData().writeTime, kWritten);
  EXPECT_EQ(record.FindData().size, 5u);
  EXPECT_EQ(record.FindData().name.Std(), "photo.jpg");
  // The first flag picks '_' over a space between date and time, the second ':' over '-' within
  // the time. The three calls pin down each flag separately.
  EXPECT_EQ(record.GetDateTimeText(true, false).Std(), "2004-03-05_07-08-09");
  EXPECT_EQ(record.GetDateTimeText(false, true).Std(), "2004-03-05 07:08:09");
  EXPECT_EQ(record.GetDateTimeText(true, true).Std(), "2004-03-05_07:08:09");
  EXPECT_EQ(record.GetTimeStampText(false).Std(), "2004-03-05_07-08-09");

  // The entry is read once: a later change of the file does not show.
  SetWriteTime(path, kWritten + 86400);
  // The file is now a day newer, 86400 seconds, yet this record keeps its first reading. A new
  // record for the same path sees the 6th.
  EXPECT_EQ(record.GetDateText().Std(), "2004-03-05");
  ZcFileInfo fresh{ZcString(path)};
  EXPECT_EQ(fresh.GetDateText().Std(), "2004-03-06");
}

TEST_F(UtcRecordTest, EachTimeIsShownWithTheZoneRulesOfItsOwnMoment) {
  // Central European time: one hour ahead in winter, two in summer,
  // whatever the season of the reading.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  // The new rule must be read in before the first conversion, since localtime_r is not required to
  // look at TZ itself. TearDown calls tzset again once this test is over.
  tzset();
  struct Case {
    const char* name;
    int64_t written;
    const char* text;
  };
  // The UTC time 07:08:09 becomes 08:08:09 in March and, 122 days later on 5 July, 09:08:09. The
  // last case is 2004-12-31 23:59:59 in UTC, so the added hour has to carry into the day, month
  // and year.
  const Case cases[] = {
      {"winter.txt", kWritten, "2004-03-05_08-08-09"},
      {"summer.txt", kWritten + 122 * 86400, "2004-07-05_09-08-09"},
      {"new-year.txt", 1104537599, "2005-01-01_00-59-59"},
  };
  for (const Case& c : cases) {
    WriteFile(File(c.name), "x");
    SetWriteTime(File(c.name), c.written);
    ZcFileInfo record{ZcString(File(c.name))};
    EXPECT_EQ(record.GetDateTimeText(true, false).Std(), c.text) << c.name;
  }
}

TEST_F(UtcRecordTest, ALaterBirthTimeWinsOnlyWhenAskedFor) {
  const std::string path = File("copied.txt");
  WriteFile(path, "x");
  SetWriteTime(path, kWritten);
  ZkEntryStatus status;
  // The birth time is read past the record, straight from the entry calls, to have an independent
  // value to compare with. File systems that keep none cannot show the difference, so the test is
  // skipped there.
  ASSERT_TRUE(ZkGetEntryCalls().Status(path, true, status));
  if (status.creationTime == kZkUnknownTime) GTEST_SKIP() << "this file system keeps no birth time";

  ZcFileInfo record{ZcString(path)};
  EXPECT_EQ(record.GetTimeStampText(false).Std(), "2004-03-05_07-08-09");
  const std::string later = record.GetTimeStampText(true).StdCopy();
  // The fields run from year to second with fixed widths, so comparing the texts as strings also
  // compares the moments. The file was created just now, long after the write time of 2004 it was
  // given.
  EXPECT_GT(later, "2004-03-05_07-08-09");
  // Ten characters of date, one separator and eight of time.
  EXPECT_EQ(later.size(), 19u);
  EXPECT_EQ(record.FindData().creationTime, status.creationTime);
  // The date texts keep to the last write.
  EXPECT_EQ(record.GetDateText().Std(), "2004-03-05");
}

TEST_F(UtcRecordTest, NoEntryOrNoTimeGivesTheEmptyText) {
  const std::string path = File("later.txt");
  ZcFileInfo record{ZcString(path)};
  EXPECT_EQ(record.GetDateText().Std(), "");
  EXPECT_EQ(record.GetDateTimeText(true, false).Std(), "");
  EXPECT_EQ(record.GetTimeStampText(true).Std(), "");
  EXPECT_FALSE(record.HasFileStatus());
  // An explicit read reports the missing entry through its result, while the text calls above turn
  // the same failure into an empty text.
  EXPECT_FALSE(record.ReadEntryData());

  // A failed read is tried again by the next text.
  WriteFile(path, "now");
  SetWriteTime(path, kWritten);
  EXPECT_EQ(record.GetDateText().Std(), "2004-03-05");

  EntryCallsDouble calls;
  // Here the status is found but carries no write time. The record then counts as read, unlike the
  // missing file above, and still gives an empty text.
  calls.answer.writeTime = kZkUnknownTime;
  ZcFileInfo unknown{ZcString("/anywhere/x")};
  EXPECT_EQ(unknown.GetDateTimeText(false, true).Std(), "");
  EXPECT_TRUE(unknown.HasFileStatus());
  EXPECT_EQ(unknown.GetTimeStampText(true).Std(), "");

  // The double is still installed and would answer yes, so the refusal for an empty path comes
  // from the record itself.
  ZcFileInfo empty;
  EXPECT_FALSE(empty.ReadEntryData());
  EXPECT_EQ(empty.GetDateText().Std(), "");
}

TEST_F(UtcRecordTest, EntryAttributesOfEachKindOfEntry) {
  WriteFile(File("plain.txt"), "12345");
  WriteFile(File(".hidden"), "h");
  WriteFile(File("locked.txt"), "l");
  // Mode 0444 takes the write bit from the owner, group and others alike.
  chmod(File("locked.txt").c_str(), 0444);
  fs::create_directory(File("sub"));
  fs::create_symlink(File("sub"), File("to-sub"));
  fs::create_symlink(File("plain.txt"), File("to-plain"));
  // No writer ever opens this pipe, so a reader that opened it would wait for one. Reading the
  // entry has to get by with its status.
  ASSERT_EQ(mkfifo(File("pipe").c_str(), 0600), 0);
  struct Case {
    const char* name;
    uint32_t attributes;
  };
  const Case cases[] = {
      {"plain.txt", 0},
      {".hidden", kFileAttributeHidden},
      {"locked.txt", kFileAttributeReadOnly},
      {"sub", kFileAttributeFolder},
      // The status read follows links: the target's entry, no link bit.
      {"to-sub", kFileAttributeFolder},
      {"to-plain", 0},
      {"pipe", kFileAttributeDevice},
  };
  for (const Case& c : cases) {
    ZcFileInfo record{ZcString(File(c.name))};
    ASSERT_TRUE(record.ReadEntryData()) << c.name;
    // The whole mask is compared, so a stray extra bit fails too.
    EXPECT_EQ(record.FindData().attributes, c.attributes) << c.name;
    // The name is that of the record's own path: "to-sub" keeps its link name although the
    // attributes above are those of the folder it leads to.
    EXPECT_EQ(record.FindData().name.Std(), c.name);
  }
}

TEST(FileFindRecord, TheStatusOfAnEntryBecomesItsRecord) {
  struct Case {
    ZkEntryKind kind;
    DWORD statusBits;
    int64_t creation;
    uint32_t attributes;
    int64_t expectedCreation;
  };
  // The normal bit is dropped, so an ordinary file ends with 0, while links and devices get their
  // bit from the kind even when the status bits say normal. An unknown creation time is replaced
  // by the write time, here 500.
  const Case cases[] = {
      {ZkEntryKind::kFile, FILE_ATTRIBUTE_NORMAL, 100, 0, 100},
      {ZkEntryKind::kFile, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, kZkUnknownTime, 0x3, 500},
      {ZkEntryKind::kFolder, FILE_ATTRIBUTE_DIRECTORY, 7, 0x10, 7},
      {ZkEntryKind::kLink, FILE_ATTRIBUTE_NORMAL, 7, 0x400, 7},
      {ZkEntryKind::kDevice, FILE_ATTRIBUTE_DEVICE, 7, 0x40, 7},
      {ZkEntryKind::kOther, FILE_ATTRIBUTE_NORMAL, 7, 0x40, 7},
  };
  for (const Case& c : cases) {
    ZkEntryStatus status;
    status.kind = c.kind;
    status.attributes = c.statusBits;
    status.creationTime = c.creation;
    status.accessTime = 300;
    status.writeTime = 500;
    // The size is above 4294967296, the range of 32 bits; cut down to that width it would come out
    // as 705032704.
    status.size = 5000000000u;
    const FileFindRecord entry = FileFindRecordOf(status, ZcString("n"));
    EXPECT_EQ(entry.attributes, c.attributes) << static_cast<int>(c.kind);
    EXPECT_EQ(entry.creationTime, c.expectedCreation);
    EXPECT_EQ(entry.accessTime, 300);
    EXPECT_EQ(entry.writeTime, 500);
    EXPECT_EQ(entry.size, 5000000000u);
  }
}

TEST(FileInfoEntry, TheStatusIsAskedOfTheNativePathFollowingLinks) {
  EntryCallsDouble calls;
  calls.answer.kind = ZkEntryKind::kFile;
  calls.answer.writeTime = 0;
  ZcFileInfo record{ZcString("\\data\\x.txt")};
  ASSERT_TRUE(record.ReadEntryData());
  // The record was given backslashes. They are turned into slashes for the question alone;
  // GetFullPath returns a path as it was given.
  EXPECT_EQ(calls.askedPath, "/data/x.txt");
  EXPECT_TRUE(calls.askedToFollow);

  // A path the system would read as another one is never asked about.
  ZcFileInfo withNul{ZcString(std::string("/data/a\0b", 9))};
  EXPECT_FALSE(withNul.ReadEntryData());
  // The count still stands at the one question of the first record. A system call would have
  // stopped at the NUL and described "/data/a" instead.
  EXPECT_EQ(calls.calls, 1);
}

class FileInfoStreamTest : public testing::Test {
 protected:
  // Reading creates attributes by their class names, so the classes must be registered before a
  // test reads any text.
  void SetUp() override { RegisterClassesOnce(); }
  ZcShellCapture m_Shell;
};

TEST_F(FileInfoStreamTest, FieldsAreWrittenOnlyOffTheirDefaultsInTheirOrder) {
  ZcFileInfo record;
  EXPECT_EQ(record.FieldCount(), 5u);
  const char* names[] = {"FullPath", "DTime", "NTime", "STime", "Att"};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(record.FieldAt(i)->GetName().Std(), names[i]);
  EXPECT_EQ(Body(record), "{ }");
  EXPECT_TRUE(record.IsAllDefault());

  record.SetFullPath(ZcString("/a/b.txt"));
  EXPECT_EQ(Body(record), "{ FullPath(\"/a/b.txt\") }");
  EXPECT_FALSE(record.IsAllDefault());

  // The fields are set in reverse on purpose: the text below follows the order of the field list,
  // not that of the assignments.
  record.STime() = true;
  record.NTime() = 0.5f;
  // DTime is true by default, so it is the false value that gets written, whereas STime is written
  // when true.
  record.DTime() = false;
  EXPECT_EQ(Body(record), "{ FullPath(\"/a/b.txt\") DTime(N) NTime(0.5) STime(Y) }");
  // NTime disappears from the text at 0.01, so that value counts as its default and the field need
  // not be stored.
  record.NTime() = 0.01f;
  EXPECT_EQ(Body(record), "{ FullPath(\"/a/b.txt\") DTime(N) STime(Y) }");

  // Only the path decides whether the record counts as default.
  ZcFileInfo settingsOnly;
  settingsOnly.DTime() = false;
  EXPECT_TRUE(settingsOnly.IsAllDefault());
}

TEST_F(FileInfoStreamTest, AttributesTakeLinesOfTheirOwnAndReadBackEqual) {
  ZcFileInfo record{ZcString("/pics/a.png")};
  record.STime() = true;
  ZcPtr<ZcAtRect> rect = ZcMake<ZcAtRect>();
  rect->SetAtID(ZcFourCC("Crop"));
  rect->SetRotation(90);
  record.Attributes().List().push_back(ZcPtr<ZcAttribute>(rect));
  // An attribute with nothing set is still written, as an empty block, so the number of attributes
  // survives the round trip.
  record.Attributes().List().push_back(ZcMake<ZcAttribute>());
  const std::string text = Body(record);
  // Once the list holds something, the body changes from one line to an indented block. The fields
  // before "Att" share a line, and each attribute gets its own.
  EXPECT_EQ(text,
            "\r\n{\r\n\tFullPath(\"/pics/a.png\") STime(Y)\r\n\tAtt\r\n\t{\r\n"
            "\t\tZcAtRect { AtID(Crop) Rot(90) }\r\n"
            "\t\tZcAttribute { }\r\n"
            "\t}\r\n}");

  ZcFileInfo read;
  ReadBody(read, text);
  EXPECT_EQ(read.GetFullPath().Std(), "/pics/a.png");
  EXPECT_TRUE(read.STime().Value());
  EXPECT_TRUE(read.DTime().Value());
  ASSERT_EQ(read.Attributes().List().size(), 2u);
  // The list holds base class pointers, so the cast proves that reading built the class named in
  // the text and not a plain ZcAttribute.
  auto* readRect = dynamic_cast<ZcAtRect*>(read.Attributes().List()[0].Get());
  ASSERT_NE(readRect, nullptr);
  EXPECT_EQ(readRect->AtID(), ZcFourCC("Crop"));
  EXPECT_EQ(readRect->Rotation(), 90.0);
  // Writing the record again must give the very same text, which also covers what the checks above
  // do not compare singly.
  EXPECT_EQ(Body(read), text);
  // What is not stored starts afresh: the name comes from the path on demand.
  EXPECT_FALSE(read.HasFileStatus());
  // The constructor that takes a path fills in the relative path; reading a body sets the stored
  // fields and leaves this one empty.
  EXPECT_TRUE(read.GetRelativePath().IsEmpty());
  EXPECT_EQ(read.GetFileName().Std(), "a.png");
}

TEST_F(FileInfoStreamTest, AnUnknownClassAmongTheAttributesIsSkippedAndLogged) {
  ZcFileInfo record;
  // The unknown block has a nested block inside it, so skipping must match the braces. Stopping at
  // the first closing one would leave "B(2) }" to be read as part of the list and lose the
  // ZcAtRect that follows.
  ReadBody(record,
           "{ FullPath(x) Unknown(1) Att { ZcAttribute { AtID(Tag1) } NoSuchClass { Inner { A(1) } B(2) } "
           "ZcAtRect { Rot(45) } } }");
  EXPECT_EQ(record.GetFullPath().Std(), "x");
  ASSERT_EQ(record.Attributes().List().size(), 2u);
  EXPECT_EQ(record.Attributes().List()[0]->AtID(), ZcFourCC("Tag1"));
  auto* rect = dynamic_cast<ZcAtRect*>(record.Attributes().List()[1].Get());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->Rotation(), 45.0);
  EXPECT_NE(m_Shell.Log().Std().find("NoSuchClass"), std::string::npos);

  // An empty "Att" block empties the list.
  ReadBody(record, "{ Att { } }");
  EXPECT_TRUE(record.Attributes().List().empty());
}

TEST_F(FileInfoStreamTest, AnAttributeHeldByTwoRecordsIsWrittenOnceAndReadBackShared) {
  ZcPtr<ZcAttribute> shared = ZcMake<ZcAttribute>();
  shared->SetAtID(ZcFourCC("Both"));
  ZcFileInfo first{ZcString("/a")};
  ZcFileInfo second{ZcString("/b")};
  first.Attributes().List().push_back(shared);
  second.Attributes().List().push_back(shared);
  TestTextStream out;
  // In this mode an object already written to the stream is referred to by number, so both records
  // have to go through the same stream.
  out.GetParser()->SetObjectIndexMode(true);
  first.Write(out);
  second.Write(out);
  const std::string text = out.Written();
  // The second time only the class name and the object's number.
  EXPECT_EQ(text.find("Both"), text.rfind("Both")) << text;
  EXPECT_NE(text.find("\t\tZcAttribute(0)\r\n\t}"), std::string::npos) << text;

  // Both records are read from one stream as well, in the order they were written: the number 0 in
  // the second body refers to the object that the first has created.
  TestTextStream in(text);
  ZcFileInfo firstRead;
  ZcFileInfo secondRead;
  firstRead.Read(in);
  secondRead.Read(in);
  ASSERT_EQ(firstRead.Attributes().List().size(), 1u);
  ASSERT_EQ(secondRead.Attributes().List().size(), 1u);
  // The pointers are compared, because two equal attributes made separately would pass a
  // comparison of their contents.
  EXPECT_EQ(firstRead.Attributes().List()[0].Get(), secondRead.Attributes().List()[0].Get());
  EXPECT_EQ(secondRead.Attributes().List()[0]->AtID(), ZcFourCC("Both"));
  EXPECT_EQ(secondRead.GetFullPath().Std(), "/b");
}

TEST_F(FileInfoStreamTest, ADuplicateSharesTheAttributeListAndCopiesEveryMember) {
  EntryCallsDouble calls;
  calls.answer.writeTime = kWritten;
  ZcPtr<ZcFileInfo> record = ZcMake<ZcFileInfo>(ZcString("/photos/img7.jpg"));
  record->NTime() = 0.5f;
  record->Attributes().List().push_back(ZcMake<ZcAttribute>());
  // Has the sort key built at width 3 before the copy is made, so that the copy can be asked for
  // it below.
  record->GetSortKey(3);
  ASSERT_TRUE(record->ReadEntryData());
  record->SetMarked(true);
  record->SearchText() = ZcString("text");
  record->SetSearchTextLoaded(true);
  record->ImageInfo().Model = ZcString("camera");
  record->ImageInfo().LeadText[0] = 7;

  // Duplicate hands over a raw pointer that already carries one reference. Adopt takes that
  // reference on without adding another, hence the count of 1 below.
  ZcPtr<ZcFileInfo> copy = ZcPtr<ZcFileInfo>::Adopt(record->Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_EQ(copy->GetFullPath().Std(), "/photos/img7.jpg");
  EXPECT_EQ(copy->NTime().Value(), 0.5f);
  EXPECT_EQ(copy->GetRelativePath().Std(), "photos/img7.jpg");
  // The width of 5 has no effect, because the key came along ready-made. A key built afresh would
  // be "img00007.jpg".
  EXPECT_EQ(copy->GetSortKey(5).Std(), "img007.jpg");
  EXPECT_TRUE(copy->Marked());
  EXPECT_EQ(copy->SearchText().Std(), "text");
  EXPECT_TRUE(copy->SearchTextLoaded());
  EXPECT_EQ(copy->ImageInfo().Model.Std(), "camera");
  EXPECT_EQ(copy->ImageInfo().LeadText[0], 7);
  EXPECT_EQ(copy->FieldCount(), 5u);
  // The entry came along: the copy's date text asks nothing.
  ASSERT_TRUE(copy->HasFileStatus());
  EXPECT_EQ(copy->FindData().writeTime, kWritten);
  EXPECT_FALSE(copy->GetDateText().IsEmpty());
  // The one question is that of ReadEntryData on the original, before the copy was made.
  EXPECT_EQ(calls.calls, 1);

  // One list for both: what either adds the other sees, and it outlives
  // the record it came from.
  ZcAttributeList* list = record->Attributes().Get();
  EXPECT_EQ(copy->Attributes().Get(), list);
  EXPECT_EQ(list->RefCount(), 2u);
  copy->Attributes().List().push_back(ZcMake<ZcAtRect>());
  EXPECT_EQ(record->Attributes().List().size(), 2u);
  // Reading refills the list object in place and does not give the record a new one, so the copy
  // loses its two attributes and sees the new one.
  ReadBody(*record, "{ Att { ZcAttribute { AtID(New1) } } }");
  ASSERT_EQ(copy->Attributes().List().size(), 1u);
  EXPECT_EQ(copy->Attributes().List()[0]->AtID(), ZcFourCC("New1"));
  // The original lets go of its reference here. The raw pointer stays valid because the copy still
  // holds the list.
  record.Reset();
  EXPECT_EQ(list->RefCount(), 1u);
  EXPECT_EQ(copy->Attributes().List().size(), 1u);

  // A copy's own fields stay apart.
  ZcPtr<ZcFileInfo> second = ZcPtr<ZcFileInfo>::Adopt(copy->Duplicate());
  second->SetFullPath(ZcString("/other"));
  EXPECT_EQ(copy->GetFullPath().Std(), "/photos/img7.jpg");
}

TEST_F(FileInfoStreamTest, CreateAndDuplicateGiveNullWhenMemoryRunsOut) {
  // The texts are long so that copying them must allocate. Short ones would fit into the string's
  // own buffer, and those steps could never fail.
  ZcPtr<ZcFileInfo> source = ZcMake<ZcFileInfo>(ZcString("/a folder name longer than a short string/b.txt"));
  source->Attributes().List().push_back(ZcMake<ZcAttribute>());
  source->SearchText() = ZcString("a searchable text longer than any short-string buffer");
  source->ImageInfo().UserComment = ZcString("an image text longer than any short-string buffer");
  struct Creation {
    const char* name;
    std::function<ZcFileInfo*()> run;
  };
  const Creation creations[] = {
      {"Create", [] { return ZcFileInfo::Create(); }},
      {"Duplicate", [&] { return source->Duplicate(); }},
  };
  for (const Creation& creation : creations) {
    SCOPED_TRACE(creation.name);
    int failures = 0;
    // Each round lets one more allocation through: the first fails at once, the next at the second
    // request, until a creation gets all it needs and the loop ends. The limit of 10000 merely
    // stops a creation that never succeeds.
    for (int allowed = 0; allowed < 10000; ++allowed) {
      FailAllocationAfter(allowed);
      ZcFileInfo* made = creation.run();
      // Disarmed before anything else runs, since the checks below may allocate too and must
      // neither fail nor use up the count.
      StopFailingAllocations();
      // A copy given up half-way has let go of the shared list again.
      EXPECT_EQ(source->Attributes().Get()->RefCount(), made && creation.name[0] == 'D' ? 2u : 1u);
      if (!made) {
        ++failures;
        continue;
      }
      ZcPtr<ZcFileInfo> held = ZcPtr<ZcFileInfo>::Adopt(made);
      // Reaching the end is not enough: the object made must also be complete, equal to the source
      // for a duplicate and empty for a new record.
      EXPECT_EQ(Body(*made), creation.name[0] == 'D' ? Body(*source) : "{ }");
      break;
    }
    // A single failure could be the allocation of the object itself. More than one shows that
    // creation was also broken off at a later step.
    EXPECT_GT(failures, 1);
  }
}

TEST_F(FileInfoStreamTest, ACloneIsANewDefaultRecordWithAListOfItsOwn) {
  ZcFileInfo record{ZcString("/a/b.txt")};
  record.Attributes().List().push_back(ZcMake<ZcAttribute>());
  // Unlike Duplicate, Clone takes over neither the path nor the attributes, just the class.
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(record.Clone());
  auto* cloned = dynamic_cast<ZcFileInfo*>(clone.Get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_TRUE(cloned->GetFullPath().IsEmpty());
  EXPECT_TRUE(cloned->Attributes().List().empty());

  // Two records from one path hold two lists.
  ZcFileInfo again{ZcString("/a/b.txt")};
  EXPECT_NE(again.Attributes().Get(), record.Attributes().Get());
}

TEST_F(FileInfoStreamTest, RegistrationAndTheModuleStartup) {
  EXPECT_FALSE(RegisterFileInfoClass(false));
  // Works because SetUp has registered the class; the object arrives with one reference, which
  // Adopt takes over.
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcFileInfo")));
  auto* record = dynamic_cast<ZcFileInfo*>(made.Get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetClassName().Std(), "ZcFileInfo");
  EXPECT_EQ(record->RefCount(), 1u);

  ZcHookList& list = ZcHookLists::Global().classRegistration;
  // The hook list is global and may already hold entries, so the checks count from its present
  // length. The two hooks added below are not taken out again by this test.
  const uint32_t hooks = list.Count();
  ZcFileModuleUnitStartup();
  ASSERT_EQ(list.Count(), hooks + 2);
  EXPECT_EQ(list.At(hooks), &RegisterFileInfoClass);
  EXPECT_EQ(list.At(hooks + 1), &RegisterFileSpiderClass);
  EXPECT_EQ(AnyFileClassName().Std(), "ZcAnyFile");

  // Every application object built from now on holds an empty list.
  ZcPtr<ZcApp> app = ZcMake<ZcApp>();
  auto* files = dynamic_cast<ZcFileInfoList*>(app->fileList.Get());
  ASSERT_NE(files, nullptr);
  EXPECT_TRUE(files->empty());
  EXPECT_EQ(files->RefCount(), 1u);
}

}  // namespace
