#pragma once
// The form of a record of write folders (WriteFolderRecord.h), read by one
// parser (ReadRecord) and written by one writer (RecordBytes): every line
// kind of the record is here, and only here.
//
// A record is lines, each ended by a zero byte (a folder's path may hold
// any other byte). A line's kind is its first byte, and a '~' line's its
// second too. First the process of the copy that keeps the record
// (CopyRecordFile.h), then its entries, each a folder's lines in this
// order, its path last:
//   #<boot> <namespace> <pid> <start>  the copy's process (boot id, pid
//                                      namespace, process id, start time;
//                                      later fields passed over)
//   #?                                 its process, where it was not told
//   #-                                 copies that had ended (taken over)
//   !u                                 a start said the folder out of reach
//   ~<name> <file>... ><for>           a private name (PrivateName.h), what
//                                      may be found at it, its file's name
//   ~><name>[ <file>]                  the placeholder the write of <name>
//                                      makes at <for>; what it made
//   =<inode>[,<inode>]...              an older program's moved files
//   @<volume>[ <process>]              what the folder was recorded on
//                                      (VolumeIdentity.h; an older
//                                      program's: by "<pid>:<start>", "-"
//                                      once it ended)
//   /<path>                            the folder, which ends the entry
// A <file> is "f<inode>,<made>" (the file itself) or
// "u<inode>,<made>,<size>,<modified>" (as it was read), <made> "-" where
// the file system gives none, a time "<seconds>.<9 digits of nanoseconds>".
//
// Older records read the same way: a copy's of before the process line,
// an older program's of every copy (entries of "=" and a process, or a
// path alone). An older reader passes over '#' lines and '~' lines it
// cannot read ("~>" among them), and "!u" comes before the lines it knows:
// a new kind of line takes one of those forms. A '~' line that cannot be
// read is passed over here too; a line of no kind ends the entry it is
// in, as a cut does (the bytes after the last zero byte): that entry is
// none.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/PrivateName.h"

namespace zk_write {

// One entry: the folder's path, the volume it was recorded on (empty
// for an older program's first entries) and, in an older program's record,
// the process that recorded it ("-" once it ended); the private names made
// there, with what each holds. An older program's entry lists no names,
// but the files its deletions moved to a private name there (their inodes
// on that file system), which its sweep takes whoever owns them.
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

// The process lines that say no process.
inline constexpr char kUnknownCopyLine[] = "#?";
inline constexpr char kEndedCopyLine[] = "#-";

// What a record's bytes hold: its process line (without its zero byte;
// empty where it begins with none, as an older copy's record and an older
// program's do), and its entries, in order.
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
};
std::string ProcessLine(const CopyProcess& process);
// False where `line` holds no process (kUnknownCopyLine, kEndedCopyLine, a
// field missing).
bool ReadProcessLine(const std::string& line, CopyProcess& process);

}  // namespace zk_write
