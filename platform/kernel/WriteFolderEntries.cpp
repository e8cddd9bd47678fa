/*
 * Turns the entries of a record into zero-ended pieces and back, and edits the names and inodes an
 * entry lists. Bytes puts a folder's describing lines first and its path last, and EntriesIn
 * relies on that order: it gathers pieces into one pending entry, which a piece beginning with "/"
 * completes. A placeholder line must likewise follow its name's line, since it is matched against
 * the names gathered so far.
 */
#include "platform/kernel/WriteFolderEntries.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kUnreachedSaid[] = "!u";

// The inodes a "=" line lists, comma-separated; none of what is no number.
std::vector<uint64_t> MovedIn(const std::string& list) {
  std::vector<uint64_t> moved;
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    char* stop = nullptr;
    const std::string number = list.substr(start, end - start);
    const unsigned long long inode = std::strtoull(number.c_str(), &stop, 10);
    // An empty number also leaves `stop` at the closing zero, so it needs its own test:
    // "12,,x7,30" gives 12 and 30.
    if (!number.empty() && *stop == '\0' && inode != 0) moved.push_back(inode);
    start = end + 1;
  }
  return moved;
}

}  // namespace

namespace zk_write {

std::string WriteFolderEntry::Bytes() const {
  // First: an older program, which knows no such line, reads the rest of
  // the entry as ever.
  std::string bytes = unreachedSaid ? std::string(kUnreachedSaid) + '\0' : std::string();
  for (const PrivateName& name : names) {
    // The zero is added as a char; as a string literal "\0" it would add nothing.
    bytes += PrivateNameLine(name) + '\0';
    if (name.placeholder) bytes += PlaceholderLine(name) + '\0';
  }
  // Inodes 12 and 30 become "=12,30".
  for (size_t at = 0; at < moved.size(); ++at) bytes += (at == 0 ? "=" : ",") + std::to_string(moved[at]);
  if (!moved.empty()) bytes += '\0';
  if (!process.empty()) {
    bytes += "@" + fileSystem + " " + process + '\0';
  } else if (!fileSystem.empty()) {
    bytes += "@" + fileSystem + '\0';
  }
  return bytes + path + '\0';
}

void WriteFolderEntry::AddMoved(const std::vector<uint64_t>& files) {
  for (const uint64_t file : files) {
    if (std::find(moved.begin(), moved.end(), file) == moved.end()) moved.push_back(file);
  }
}

// A replaced name keeps its position, which matters as operator== compares the names in order.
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

// Taking out the last name makes Older() true, so callers drop such an entry instead of writing
// it.
void WriteFolderEntry::TakeOutName(const std::string& name) {
  names.erase(std::remove_if(names.begin(), names.end(), [&name](const PrivateName& held) { return held.name == name; }),
              names.end());
}

std::vector<WriteFolderEntry> EntriesIn(const std::string& all) {
  std::vector<WriteFolderEntry> entries;
  WriteFolderEntry next;
  for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    const std::string piece = all.substr(start, end - start);
    PrivateName name;
    // A record's own line (CopyRecordFile.h: its process), before its
    // entries.
    if (!piece.empty() && piece[0] == '#') continue;
    if (piece == kUnreachedSaid) {
      next.unreachedSaid = true;
      continue;
    }
    std::string of;
    RecordedFile placeholder;
    if (ReadPlaceholderLine(piece, of, placeholder)) {
      for (PrivateName& held : next.names) {
        if (held.name != of) continue;
        held.placeholder = true;
        held.placeholderFile = placeholder;
      }
      continue;
    }
    if (!piece.empty() && piece[0] == '~') {
      // One that cannot be read is no name the sweep could take.
      if (ReadPrivateNameLine(piece, name)) next.PutName(name);
      continue;
    }
    if (!piece.empty() && piece[0] == '=') {
      // A second "=" line before the same path replaces the first list.
      next.moved = MovedIn(piece.substr(1));
      continue;
    }
    if (!piece.empty() && piece[0] == '@') {
      const size_t space = piece.find(' ');
      // "@ef53.1.2 77" has its space at 9, so 8 characters, "ef53.1.2", are the file system and
      // "77" the process.
      next.fileSystem = piece.substr(1, space == std::string::npos ? std::string::npos : space - 1);
      next.process = space == std::string::npos ? std::string() : piece.substr(space + 1);
      continue;
    }
    if (!piece.empty() && piece[0] == '/') {
      next.path = piece;
      entries.push_back(next);
    }
    // Reached after a path, but also after an unknown or empty piece: the lines gathered before a
    // damaged path are dropped, or they would pass to the next folder.
    next = WriteFolderEntry();
  }
  return entries;
}

std::string BytesOf(const std::vector<WriteFolderEntry>& entries) {
  std::string bytes;
  for (const WriteFolderEntry& entry : entries) bytes += entry.Bytes();
  return bytes;
}

}  // namespace zk_write
