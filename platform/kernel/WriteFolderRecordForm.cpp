/*
 * Turns the entries of a folder record into bytes and back. A record is a run of NUL-ended lines:
 * an optional process line, then for each folder its attribute lines and, last, its path.
 * RecordBytes writes them in that order, and ReadRecord gathers attributes into a pending entry
 * that the path line completes, so the order of the lines carries meaning. Each kind of line has a
 * writer and a reader here, which must change together. The readers pass over what they cannot
 * parse instead of failing the whole record.
 */
#include "platform/kernel/WriteFolderRecordForm.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/WritePlace.h"

namespace {

using zk_write::PrivateName;
using zk_write::RecordedFile;
using zk_write::WriteFolderEntry;

constexpr char kUnreachedSaid[] = "!u";

// The parts of `text` between `separator`s.
std::vector<std::string> Fields(const std::string& text, char separator) {
  // Gives at least one field: empty text yields one empty field, and "5," yields "5" and "".
  // Callers that count fields rely on the empty ones being kept.
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// The whole of `text` as a number; false where it is not one.
bool Unsigned(const std::string& text, uint64_t& value) {
  // strtoull itself takes leading blanks and a sign, and would wrap "-1" to the largest value, so
  // the first character has to be a digit. The errno test below refuses overflow.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* stop = nullptr;
  errno = 0;
  value = std::strtoull(text.c_str(), &stop, 10);
  return errno == 0 && *stop == '\0';
}
// Unlike Unsigned, lets a minus through, since seconds before 1970 are negative. A lone "-" is
// refused, as strtoll stops at its start.
bool Signed(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* stop = nullptr;
  errno = 0;
  value = std::strtoll(text.c_str(), &stop, 10);
  return errno == 0 && *stop == '\0';
}

// The fraction is padded to nine digits: 12 s and 5 ns give "12.000000005". It holds no comma or
// space, which separate fields elsewhere in a line.
std::string TimeText(int64_t seconds, int64_t nanoseconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%" PRId64 ".%09" PRId64, seconds, nanoseconds);
  return text;
}
// Reads the digits after the dot as a count of nanoseconds, not as a decimal fraction: "12.5"
// would be 12 s and 5 ns.
bool ReadTime(const std::string& text, int64_t& seconds, int64_t& nanoseconds) {
  const size_t dot = text.find('.');
  uint64_t fraction = 0;
  if (dot == std::string::npos || !Signed(text.substr(0, dot), seconds) || !Unsigned(text.substr(dot + 1), fraction) ||
      fraction >= 1000000000u) {
    return false;
  }
  nanoseconds = static_cast<int64_t>(fraction);
  return true;
}

// A <file>: "f<inode>,<made>" or "u<inode>,<made>,<size>,<modified>".
std::string FileText(const RecordedFile& file) {
  const ZkFileIdentity& id = file.identity;
  std::string text = (file.unchanged ? "u" : "f") + std::to_string(id.inode) + ",";
  // "-" stands for an unknown birth time, so that it is not read back as a known time of zero.
  text += id.bornKnown ? TimeText(id.bornSeconds, id.bornNanoseconds) : std::string("-");
  if (file.unchanged) {
    text += "," + std::to_string(id.size) + "," + TimeText(id.modifiedSeconds, id.modifiedNanoseconds);
  }
  return text;
}
bool ReadFile(const std::string& text, RecordedFile& file) {
  if (text.empty() || (text[0] != 'f' && text[0] != 'u')) return false;
  file = RecordedFile();
  file.unchanged = text[0] == 'u';
  ZkFileIdentity& id = file.identity;
  const std::vector<std::string> fields = Fields(text.substr(1), ',');
  // The count must match the letter exactly, two fields for "f" and four for "u", which makes the
  // indexing of fields[2] and fields[3] below valid. Inode 0 is refused as no file.
  if (fields.size() != (file.unchanged ? 4u : 2u) || !Unsigned(fields[0], id.inode) || id.inode == 0) return false;
  id.known = true;
  if (fields[1] != "-") {
    if (!ReadTime(fields[1], id.bornSeconds, id.bornNanoseconds)) return false;
    id.bornKnown = true;
  }
  return !file.unchanged ||
         (Unsigned(fields[2], id.size) && ReadTime(fields[3], id.modifiedSeconds, id.modifiedNanoseconds));
}

// A name a private name may be: the program's own form, no folder.
bool IsPrivateName(const std::string& name) {
  // A slash would let a record name something outside its folder, and a space would end the name
  // early in its line.
  return name.rfind(zk_write::kTemporaryPrefix, 0) == 0 && name.find('/') == std::string::npos &&
         name.find(' ') == std::string::npos;
}

// "~<name> <file>... ><for>"
std::string PrivateNameLine(const PrivateName& name) {
  std::string line = "~" + name.name;
  for (const RecordedFile& file : name.files) line += " " + FileText(file);
  // The name the file is for comes last because it may hold spaces: the reader takes all that
  // follows ">". A file's text starts with "f" or "u", so the ">" cannot be mistaken for one.
  return line + " >" + name.forName;
}
bool ReadPrivateNameLine(const std::string& line, PrivateName& name) {
  name = PrivateName();
  const size_t end = line.find(' ');
  if (end == std::string::npos) return false;
  name.name = line.substr(1, end - 1);
  if (!IsPrivateName(name.name)) return false;
  for (size_t start = end + 1; start < line.size();) {
    if (line[start] == '>') {
      name.forName = line.substr(start + 1);
      return name.forName.find('/') == std::string::npos;
    }
    const size_t space = line.find(' ', start);
    if (space == std::string::npos) return false;
    RecordedFile file;
    if (!ReadFile(line.substr(start, space - start), file)) return false;
    name.files.push_back(file);
    start = space + 1;
  }
  // Reached when the line ends without a ">" part: a line cut short is refused whole, even if its
  // files were read.
  return false;
}

// "~><name>[ <file>]", none where the name makes no placeholder.
std::string PlaceholderLine(const PrivateName& name) {
  if (!name.placeholder) return std::string();
  std::string line = "~>" + name.name;
  if (name.placeholderFile.identity.known) line += " " + FileText(name.placeholderFile);
  return line;
}

// Reads the '~' line `line` into `entry`: what cannot be read is passed
// over, and so is a placeholder's line before its name's.
void ReadNameLine(const std::string& line, WriteFolderEntry& entry) {
  if (line.size() > 1 && line[1] == '>') {
    const size_t space = line.find(' ');
    const std::string of = line.substr(2, space == std::string::npos ? std::string::npos : space - 2);
    RecordedFile made;
    // The file is optional, but one that is given must be in the "u" form; with an "f" file the
    // whole line is passed over.
    const bool read = space == std::string::npos || (ReadFile(line.substr(space + 1), made) && made.unchanged);
    if (!IsPrivateName(of) || !read) return;
    for (PrivateName& held : entry.names) {
      if (held.name != of) continue;
      held.placeholder = true;
      held.placeholderFile = made;
    }
    return;
  }
  PrivateName name;
  // A second line for the same name replaces the first, together with any placeholder already
  // attached to it.
  if (ReadPrivateNameLine(line, name)) entry.PutName(name);
}

// The inodes a "=" line lists; none of what is no number.
std::vector<uint64_t> MovedIn(const std::string& list) {
  std::vector<uint64_t> moved;
  for (const std::string& number : Fields(list, ',')) {
    uint64_t inode = 0;
    if (Unsigned(number, inode) && inode != 0) moved.push_back(inode);
  }
  return moved;
}

// The path goes last, since ReadRecord closes the entry at it; a line written after it would count
// towards the next folder. The path must start with "/" to be read back. Each '\0' is appended as
// a character of its own, because one inside a literal would end the string there.
std::string EntryBytes(const WriteFolderEntry& entry) {
  std::string bytes = entry.unreachedSaid ? std::string(kUnreachedSaid) + '\0' : std::string();
  for (const PrivateName& name : entry.names) {
    bytes += PrivateNameLine(name) + '\0';
    if (name.placeholder) bytes += PlaceholderLine(name) + '\0';
  }
  for (size_t at = 0; at < entry.moved.size(); ++at) {
    bytes += (at == 0 ? "=" : ",") + std::to_string(entry.moved[at]);
  }
  if (!entry.moved.empty()) bytes += '\0';
  if (!entry.process.empty()) {
    // The reader splits at the first space, so the process text may hold spaces and the file
    // system's may not.
    bytes += "@" + entry.fileSystem + " " + entry.process + '\0';
  } else if (!entry.fileSystem.empty()) {
    bytes += "@" + entry.fileSystem + '\0';
  }
  return bytes + entry.path + '\0';
}

}  // namespace

namespace zk_write {

bool PrivateName::operator==(const PrivateName& other) const {
  // Compares the written forms, so two names are equal when the record would hold the same bytes
  // for them. A field that is not written, such as the size of an "f" file, makes no difference.
  return PrivateNameLine(*this) == PrivateNameLine(other) && PlaceholderLine(*this) == PlaceholderLine(other);
}

void WriteFolderEntry::AddMoved(const std::vector<uint64_t>& files) {
  for (const uint64_t file : files) {
    if (std::find(moved.begin(), moved.end(), file) == moved.end()) moved.push_back(file);
  }
}

// Keeps one entry a name, and a replaced one keeps its place in the order.
void WriteFolderEntry::PutName(const PrivateName& name) {
  const auto at =
      std::find_if(names.begin(), names.end(), [&name](const PrivateName& held) { return held.name == name.name; });
  if (at == names.end()) {
    names.push_back(name);
  } else {
    *at = name;
  }
}

void WriteFolderEntry::AddNames(const std::vector<PrivateName>& more) {
  for (const PrivateName& name : more) PutName(name);
}

void WriteFolderEntry::TakeOutName(const std::string& name) {
  names.erase(std::remove_if(names.begin(), names.end(), [&name](const PrivateName& held) { return held.name == name; }),
              names.end());
}

RecordRead ReadRecord(const std::string& all) {
  RecordRead read;
  read.processLine = ProcessLineIn(all);
  WriteFolderEntry next;
  const size_t first = read.processLine.empty() ? 0 : read.processLine.size() + 1;
  // Only lines closed by a NUL are read, so a last line cut off by the read bound or a broken
  // write is dropped, and the attributes gathered for it too.
  for (size_t start = first, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    const std::string line = all.substr(start, end - start);
    switch (line.empty() ? '\0' : line[0]) {
      case '#':  // a process line past the first is passed over
        continue;
      case '!':
        // Here break leaves the switch for the reset below, while continue keeps the pending
        // entry. An unknown line thus drops what was gathered before it: name A, "!x", name B,
        // "/p" gives an entry for "/p" with only B.
        if (line != kUnreachedSaid) break;
        next.unreachedSaid = true;
        continue;
      case '~':
        ReadNameLine(line, next);
        continue;
      case '=':
        next.moved = MovedIn(line.substr(1));
        continue;
      case '@': {
        const size_t space = line.find(' ');
        next.fileSystem = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        next.process = space == std::string::npos ? std::string() : line.substr(space + 1);
        continue;
      }
      case '/':
        next.path = line;
        read.entries.push_back(next);
        break;
      default:
        break;
    }
    // Starts afresh after a completed path too, so that one folder's names never pass to the next.
    next = WriteFolderEntry();
  }
  return read;
}

std::string RecordBytes(const std::string& processLine, const std::vector<WriteFolderEntry>& entries) {
  std::string bytes = processLine.empty() ? std::string() : processLine + '\0';
  for (const WriteFolderEntry& entry : entries) bytes += EntryBytes(entry);
  return bytes;
}

// Gives the line without its NUL, which is why ReadRecord skips its size plus one. Empty where the
// bytes do not start with a "#" line that is closed.
std::string ProcessLineIn(const std::string& bytes) {
  const size_t end = bytes.find('\0');
  return bytes.empty() || bytes[0] != '#' || end == std::string::npos ? std::string() : bytes.substr(0, end);
}

namespace {

// No lease is written as no field at all, which LeaseIn reads back as 0.
std::string LeaseField(uint32_t leaseMs) { return leaseMs == 0 ? std::string() : " L" + std::to_string(leaseMs); }

}  // namespace

// The fields are split at spaces again, so none may hold one. With pid 7 and a lease of 30000 the
// line ends in " L30000".
std::string ProcessLine(const CopyProcess& process) {
  return "#" + process.boot + " " + process.space + " " + std::to_string(process.pid) + " " + process.started +
         LeaseField(process.leaseMs);
}

std::string UnknownProcessLine(uint32_t leaseMs) { return kUnknownCopyLine + LeaseField(leaseMs); }

uint32_t LeaseIn(const std::string& line) {
  if (line.empty() || line[0] != '#') return 0;
  // A field of its own after the process's, "L" and its milliseconds.
  const std::vector<std::string> fields = Fields(line.substr(1), ' ');
  for (size_t at = 1; at < fields.size(); ++at) {
    uint64_t ms = 0;
    // Zero and values past 32 bits count as no lease, rather than being cut down by the cast.
    if (fields[at].size() > 1 && fields[at][0] == 'L' && Unsigned(fields[at].substr(1), ms) && ms > 0 &&
        ms <= UINT32_MAX) {
      return static_cast<uint32_t>(ms);
    }
  }
  return 0;
}

bool ReadProcessLine(const std::string& line, CopyProcess& process) {
  process = CopyProcess();
  if (line.empty() || line[0] != '#') return false;
  const std::vector<std::string> fields = Fields(line.substr(1), ' ');
  uint64_t pid = 0;
  // Fields past the fourth are allowed, which leaves room for the lease. The pid's upper bound
  // keeps the cast to int exact, and on refusal the process stays as reset above.
  if (fields.size() < 4 || fields[0].empty() || fields[1].empty() || fields[3].empty() || !Unsigned(fields[2], pid) ||
      pid == 0 || pid > INT32_MAX) {
    return false;
  }
  process.boot = fields[0];
  process.space = fields[1];
  process.pid = static_cast<int>(pid);
  process.started = fields[3];
  process.leaseMs = LeaseIn(line);
  return true;
}

}  // namespace zk_write
