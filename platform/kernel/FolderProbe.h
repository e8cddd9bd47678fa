#pragma once
// What a folder's file system shows of a file the program makes there,
// learned by making one. Some folders give facts they do not keep: sshfs
// shows every file with one name (its protocol carries no link count), and,
// without its mapping of users, every file as another user's. Such a fact
// counts only where a file of the program's own is seen to show it as it
// is.

#include <string>
#include <vector>

namespace zk_write {

// An empty file (mode 0600) made in the folder open at `folder` for a look
// at what the folder shows of it, at a private name of this copy's own put
// in the record of write folders first (WriteFolderRecord.h), as a write's
// are, for the file `forName` there (empty: none): what a kill leaves of it
// is a recorded name's empty file, which a sweep removes. `folderPath` names
// the folder for the record where the kernel cannot (no /proc). It goes, with
// every name it was given, as this goes: closed first (a FUSE library keeps
// the name of a file removed while open), its names removed, the folder
// flushed and the names out of the record once seen gone.
class ProbeFile {
 public:
  ProbeFile(int folder, const std::string& folderPath, const std::string& forName);
  ~ProbeFile();
  ProbeFile(const ProbeFile&) = delete;
  ProbeFile& operator=(const ProbeFile&) = delete;

  // The file, open for writing; -1 where it could not be made, or its name
  // not recorded.
  int Fd() const { return m_Fd; }
  // Gives the file a second name, another private name recorded first,
  // through the installed file calls (Files.h, Link): false with errno set
  // (EPERM, EOPNOTSUPP: the file system makes no second names).
  bool Link();

 private:
  int m_Folder;
  std::string m_FolderPath;
  std::string m_ForName;
  int m_Fd = -1;
  std::vector<std::string> m_Recorded;  // the names put in the record, the file's first
  std::vector<std::string> m_Names;     // those the file was given
};

}  // namespace zk_write

// Whether the folder open at `folder` keeps a count of each file's names
// (hard links) that the file's status tells: a disk of this machine's own
// does (ZkLinksAndNumbersKept, FileSystemKind.h), and so does FAT, which
// gives no file a second name; any other (FUSE, a network's) only where it
// is seen to: a file of the program's own given a second name
// (zk_write::ProbeFile) must count two, asked afresh. sshfs counts one for
// every file, and a folder that makes no second names (the link refused)
// cannot show those made behind it (on its server): false. Learned once for
// each mount a process looks at, and asked again where the probe could not
// tell (a folder the user may not write to, a record that would not take
// its name, a count that could not be asked): false until then. errno and
// the last error stay as they were.
bool ZkLinkCountsKept(int folder);
// The same of the folder of the file at `path`; false where it cannot be
// opened.
bool ZkLinkCountsKeptFor(const std::string& path);
