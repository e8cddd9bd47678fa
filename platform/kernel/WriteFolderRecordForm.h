#pragma once
// The form of a record of write folders (WriteFolderRecord.h), read by one
// parser (ReadRecord) and written by one writer (RecordBytes): every line
// kind of the record is here, and only here.
//
// A record is lines, each ended by a zero byte (a path may hold any other
// byte), told apart by their first byte ('~' lines by their second too):
// the process of the copy that keeps it (CopyRecordFile.h), then each
// folder's lines in this order, its path last.
//   #<boot> <namespace> <pid> <start>[ L<ms>]
//                                      the copy's process, and the lease it
//                                      renews on a share (CopyLease.h);
//                                      later fields passed over (an older
//                                      reader's, the lease)
//   #?[ L<ms>]  #-                     its process not told; copies ended (taken over)
//   !u                                 the folder was said out of reach
//   ~<name> <file>... ><for>           a private name (PrivateName.h), its files
//   ~><name>[ <file>]                  the placeholder its write makes at <for>
//   =<inode>[,<inode>]...              an older program's moved files
//   @<volume>[ <process>]              what it was recorded on (VolumeIdentity.h;
//                                      an older program's by "<pid>:<start>" or "-")
//   /<path>                            the folder, which ends the entry
// A <file> is "f<inode>,<made>" (the file itself) or
// "u<inode>,<made>,<size>,<modified>" (as it was read); <made> "-" where
// unknown; a time "<seconds>.<9 digits of nanoseconds>".
//
// Older records read the same way: a copy's of before the process line,
// an older program's of every copy ("=" and a process, or a path alone).
// An older reader passes over '#' lines and '~' lines it cannot read
// ("~>" among them), and "!u" comes first: a new kind of line takes one of
// those forms. A '~' line that cannot be read is passed over here too; a
// line of no kind ends its entry, as a cut does (after the last zero
// byte): that entry is none.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/PrivateName.h"

namespace zk_write {

// One entry: the folder's path, the volume it was recorded on (empty for
// an older program's first entries), an older program's process ("-" once
// it ended), the private names made there; an older program's lists no
// names, but the files its deletions moved there, which its sweep takes
// whoever owns them.
struct WriteFolderEntry {
  std::string path;
  std::string fileSystem;
  std::string process;
  std::vector<PrivateName> names;
  std::vector<uint64_t> moved;
  // Said out of reach (a stick not plugged in, a share away): not again
  // until a start reaches the folder.
  bool unreachedSaid = false;

  // An older program's: one that names no private name, whose folder is
  // swept as that program swept it (SweepOlderProgramsFiles).
  bool Older() const { return names.empty(); }
  bool operator==(const WriteFolderEntry& other) const {
    return Names(other) && names == other.names && moved == other.moved && unreachedSaid == other.unreachedSaid;
  }
  // Whether it stands for the same folder, file system and process as
  // `other`, whatever the names and files it lists.
  bool Names(const WriteFolderEntry& other) const {
    return path == other.path && fileSystem == other.fileSystem && process == other.process;
  }
  void AddMoved(const std::vector<uint64_t>& files);
  // Puts `name` in, in place of the name of its own where it lists one.
  void PutName(const PrivateName& name);
  void AddNames(const std::vector<PrivateName>& more);
  void TakeOutName(const std::string& name);
};

inline constexpr char kUnknownCopyLine[] = "#?";
inline constexpr char kEndedCopyLine[] = "#-";

// What a record's bytes hold: its process line (without its zero byte;
// empty where there is none) and its entries, in order.
struct RecordRead {
  std::string processLine;
  std::vector<WriteFolderEntry> entries;
};
RecordRead ReadRecord(const std::string& bytes);
// The bytes of a record of `entries` after the process line `processLine`
// (none where empty).
std::string RecordBytes(const std::string& processLine, const std::vector<WriteFolderEntry>& entries);
// The process line `bytes` (a record's) begin with, as ReadRecord reads it,
// without reading the rest.
std::string ProcessLineIn(const std::string& bytes);

// A copy's process as its record's first line holds it.
struct CopyProcess {
  std::string boot;     // the kernel's boot id, its dashes left out
  std::string space;    // its pid namespace, as /proc/self/ns/pid names it
  int pid = 0;
  std::string started;  // its start time (ProcessIdentity.h)
  uint32_t leaseMs = 0;  // the lease it renews (CopyLease.h), 0 none
};
std::string ProcessLine(const CopyProcess& process);
// False where `line` holds no process (kUnknownCopyLine, kEndedCopyLine, a
// field missing).
bool ReadProcessLine(const std::string& line, CopyProcess& process);
// The process line of a copy whose process was not told, renewing a lease
// of `leaseMs` (0: none).
std::string UnknownProcessLine(uint32_t leaseMs);
// The lease the process line `line` gives, its process told or not (0
// for none: an older program's).
uint32_t LeaseIn(const std::string& line);

}  // namespace zk_write
