// The form of a record of write folders as its bytes stand on the disk: a
// record written today, and those the program read before (a copy's record
// of before its process line, an older program's record of every copy), are
// read into the same entries and written back byte for byte, so that a
// record one copy wrote reads the same in any other.

#include "platform/kernel/WriteFolderRecordForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace write_folder_record_form_test {

using zk_write::CopyProcess;
using zk_write::PrivateName;
using zk_write::RecordedFile;
using zk_write::RecordRead;

// `lines` each ended by a zero byte, as a record holds them.
std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + '\0';
  return bytes;
}

std::string Shown(const ZkFileIdentity& id) {
  std::string shown = "inode " + std::to_string(id.inode);
  if (id.bornKnown) shown += " made " + std::to_string(id.bornSeconds) + "s" + std::to_string(id.bornNanoseconds);
  return shown;
}

std::string Shown(const RecordedFile& file) {
  if (!file.identity.known) return "unknown";
  if (!file.unchanged) return Shown(file.identity);
  return Shown(file.identity) + " as read: " + std::to_string(file.identity.size) + " bytes modified " +
         std::to_string(file.identity.modifiedSeconds) + "s" + std::to_string(file.identity.modifiedNanoseconds);
}

// What a record's bytes were read into, in words of the test's own (not
// the record's form), one fact a line.
std::string Shown(const RecordRead& read) {
  std::string shown = "process line [" + read.processLine + "]\n";
  for (const zk_write::WriteFolderEntry& entry : read.entries) {
    shown += "folder " + entry.path + " on [" + entry.fileSystem + "]";
    if (!entry.process.empty()) shown += " by " + entry.process;
    if (entry.unreachedSaid) shown += ", said out of reach";
    shown += "\n";
    for (const PrivateName& name : entry.names) {
      shown += "  " + name.name + " for " + name.forName + "\n";
      for (const RecordedFile& file : name.files) shown += "    holds " + Shown(file) + "\n";
      if (name.placeholder) shown += "    placeholder: " + Shown(name.placeholderFile) + "\n";
    }
    for (const uint64_t inode : entry.moved) shown += "  moved " + std::to_string(inode) + "\n";
  }
  return shown;
}

TEST(KernelWriteFolderRecordForm, RecordsOfTodayAndOfBeforeReadIntoTheirEntriesAndBackByteForByte) {
  const std::string process = "#0f1e2d3c4b5a69788796a5b4c3d2e1f0 pid:[4026531836] 4321 98765";
  const std::string name = "~.zk-write-4321-1-0badf00d f12,1700000000.000000005 >out.txt";
  const std::string placeholder = "~>.zk-write-4321-1-0badf00d u13,-,0,1700000002.000000000";
  struct Case {
    const char* what;
    std::string bytes;
    std::string read;
    // Written back by the one writer as they stand.
    bool asWritten;
  };
  const Case cases[] = {
      {"a copy's record of today: its process, a name with its placeholder, said out of reach",
       Lines({process, "!u", name, placeholder, "@ef53.1a2b.3c4d", "/home/ann/Documents"}),
       "process line [" + process + "]\n"
           "folder /home/ann/Documents on [ef53.1a2b.3c4d], said out of reach\n"
           "  .zk-write-4321-1-0badf00d for out.txt\n"
           "    holds inode 12 made 1700000000s5\n"
           "    placeholder: inode 13 as read: 0 bytes modified 1700000002s0\n",
       true},
      {"a save's name: its own file and the file read, a placeholder recorded before it is made",
       Lines({"#?", "~.zk-write-9-2-00000001 f7,- u8,1.000000002,5,9.000000010 >notes.zcx",
              "~>.zk-write-9-2-00000001", "@65735546:m00112233445566778899aabbccddeeff", "/media/stick"}),
       "process line [#?]\n"
       "folder /media/stick on [65735546:m00112233445566778899aabbccddeeff]\n"
       "  .zk-write-9-2-00000001 for notes.zcx\n"
       "    holds inode 7\n"
       "    holds inode 8 made 1s2 as read: 5 bytes modified 9s10\n"
       "    placeholder: unknown\n",
       true},
      {"a named temporary file recorded before it is made, two folders",
       Lines({"#-", "~.zk-write-1-1-a >a", "@ef53.1.2", "/a", "~.zk-write-1-2-b >b", "/b"}),
       "process line [#-]\n"
       "folder /a on [ef53.1.2]\n"
       "  .zk-write-1-1-a for a\n"
       "folder /b on []\n"
       "  .zk-write-1-2-b for b\n",
       true},
      {"a copy's record of before the process line",
       Lines({"~.zk-write-1-1-a f3,- >a", "@ef53.1.2", "/a"}),
       "process line []\n"
       "folder /a on [ef53.1.2]\n"
       "  .zk-write-1-1-a for a\n"
       "    holds inode 3\n",
       true},
      {"an older program's record of every copy: moved files, a process, a path alone",
       Lines({"=11,12", "@ef53.1.2 333:444", "/a", "@ef53.1.2 -", "/b", "/c"}),
       "process line []\n"
       "folder /a on [ef53.1.2] by 333:444\n"
       "  moved 11\n"
       "  moved 12\n"
       "folder /b on [ef53.1.2] by -\n"
       "folder /c on []\n",
       true},
      {"a process line of later fields, kept as it is", Lines({process + " lease:77", "/a"}),
       "process line [" + process + " lease:77]\n"
           "folder /a on []\n",
       true},
      // What cannot be read of a '~' line is no name: passed over, the
      // entry read on (a later program's kind of '~' line too). A name it
      // is for that holds a '/' is in another folder: a damaged record's,
      // whose placeholder there the sweep would remove.
      {"'~' lines that cannot be read",
       Lines({"~.zk-write-1-1-a >a", "~garbage", "~.zk-write-1-1-a/up >b", "~.zk-write-x f0,- >c", "~?new kind",
              "~>elsewhere", "~>.zk-write-1-1-a f4,-", "~.zk-write-1-1-d f5,- >../d", "~>.zk-write-1-1-d",
              "~.zk-write-1-1-e >sub/e", "/a"}),
       "process line []\n"
       "folder /a on []\n"
       "  .zk-write-1-1-a for a\n",
       false},
      // A placeholder's line before its name's is of no name yet.
      {"a placeholder before its name", Lines({"~>.zk-write-1-1-a", "~.zk-write-1-1-a >a", "/a"}),
       "process line []\n"
       "folder /a on []\n"
       "  .zk-write-1-1-a for a\n",
       false},
      {"a line of no kind ends the entry it is in", Lines({"~.zk-write-1-1-a >a", "?", "@ef53.1.2", "/a"}),
       "process line []\n"
       "folder /a on [ef53.1.2]\n",
       false},
      {"a record cut in its last entry", Lines({"#?", "/a", "~.zk-write-1-1-b >b"}) + "/b",
       "process line [#?]\n"
       "folder /a on []\n",
       false},
      {"a cut process line", "#0f1e2d", "process line []\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordRead read = zk_write::ReadRecord(c.bytes);
    EXPECT_EQ(Shown(read), c.read);
    EXPECT_EQ(zk_write::ProcessLineIn(c.bytes), read.processLine);
    if (c.asWritten) {
      EXPECT_EQ(zk_write::RecordBytes(read.processLine, read.entries), c.bytes);
    }
  }
}

// A process as its record's line holds it.
CopyProcess AProcess() {
  CopyProcess process;
  process.boot = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
  process.space = "pid:[4026531836]";
  process.pid = 4321;
  process.started = "98765";
  return process;
}

TEST(KernelWriteFolderRecordForm, AProcessLineHoldsItsFourFieldsAndPassesOverLaterOnes) {
  const CopyProcess process = AProcess();
  const std::string line = zk_write::ProcessLine(process);
  EXPECT_EQ(line, "#0f1e2d3c4b5a69788796a5b4c3d2e1f0 pid:[4026531836] 4321 98765");
  struct Case {
    std::string line;
    bool holds;
  };
  const Case cases[] = {
      {line, true},
      {line + " lease:77", true},
      {zk_write::kUnknownCopyLine, false},
      {zk_write::kEndedCopyLine, false},
      {"#0f1e2d3c4b5a69788796a5b4c3d2e1f0 pid:[4026531836] 4321", false},
      {"#0f1e2d3c4b5a69788796a5b4c3d2e1f0 pid:[4026531836] 0 98765", false},
      {"#0f1e2d3c4b5a69788796a5b4c3d2e1f0 pid:[4026531836] 12x 98765", false},
      {"#0f1e2d3c4b5a69788796a5b4c3d2e1f0  4321 98765", false},
      {"0f1e2d3c4b5a69788796a5b4c3d2e1f0 pid:[4026531836] 4321 98765", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CopyProcess read;
    EXPECT_EQ(zk_write::ReadProcessLine(c.line, read), c.holds);
    if (!c.holds) continue;
    EXPECT_EQ(read.boot, process.boot);
    EXPECT_EQ(read.space, process.space);
    EXPECT_EQ(read.pid, process.pid);
    EXPECT_EQ(read.started, process.started);
  }
}

// The lease a copy renews on a share (CopyLease.h) is a field of its own
// after the process's, which an older reader passes over as a later field,
// and which a line of a process not told holds too.
TEST(KernelWriteFolderRecordForm, AProcessLinesLeaseIsAFieldOfItsOwn) {
  CopyProcess process = AProcess();
  const std::string line = zk_write::ProcessLine(process);
  process.leaseMs = 120000;
  EXPECT_EQ(zk_write::ProcessLine(process), line + " L120000");
  EXPECT_EQ(zk_write::UnknownProcessLine(120000), "#? L120000");
  EXPECT_EQ(zk_write::UnknownProcessLine(0), zk_write::kUnknownCopyLine);
  struct Case {
    std::string line;
    uint32_t leaseMs;
  };
  const Case cases[] = {
      {line + " L120000", 120000},
      {line + " L120000 later:1", 120000},
      {"#? L5000", 5000},
      {line, 0},
      {line + " lease:77", 0},
      {line + " L", 0},
      {line + " L12x", 0},
      {line + " L0", 0},
      {line + " L4294967296", 0},
      {zk_write::kEndedCopyLine, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(zk_write::LeaseIn(c.line), c.leaseMs);
    CopyProcess read;
    if (zk_write::ReadProcessLine(c.line, read)) {
      EXPECT_EQ(read.leaseMs, c.leaseMs);
      EXPECT_EQ(read.pid, 4321);
    }
  }
}

}  // namespace write_folder_record_form_test
