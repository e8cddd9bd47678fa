#pragma once
// The entries of a record of write folders (WriteFolderRecord.h), as its
// bytes hold them: each a folder's path ended by a zero byte, after the
// lines that say what was recorded there ("~", PrivateNameLine), and, of an
// older program's entry, which files its deletions moved there ("=" and
// their inodes) and what it was recorded on and by which process ("@").

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/PrivateName.h"

namespace zk_write {

// One entry: the folder's path, the file system it was recorded on (empty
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
  // A start found its folder out of reach (a stick not plugged in, a share
  // away) and said so: the starts after it do not say it again until one
  // reaches the folder ("!u", before the entry's other lines, which an
  // older program passes over).
  bool unreachedSaid = false;

  // An older program's: one that names no private name, whose folder is
  // swept as that program swept it (SweepOlderProgramsFiles).
  bool Older() const { return names.empty(); }
  std::string Bytes() const;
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

// The entries `bytes` hold, in order. What follows the last zero byte (an
// entry cut short by a kill), or a piece of a path that a cut left, is
// none.
std::vector<WriteFolderEntry> EntriesIn(const std::string& bytes);
std::string BytesOf(const std::vector<WriteFolderEntry>& entries);

}  // namespace zk_write
