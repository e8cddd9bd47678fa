#pragma once
// What can befall a write, for the tests of what it does then: each object
// is the installed file calls (Files.h) while it lives, and breaks one kind
// of call; every other call is the real one.

#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Files.h"
#include "platform/win32/FileApi.h"

// A disk whose flushes fail: every flush of a finished file or of a folder's
// names (ZkFileCalls::Sync) of the kind it refuses answers `error`, as a
// failing disk answers fsync.
class ZhFlushFaults : public ZkFileCalls {
 public:
  enum class Refused { kFolders, kFiles };
  // With `only` (a folder's path, or a file's) only the flushes of what is
  // at that path as it is flushed are refused; of files, with a folder's
  // path, the flushes of the files made in that folder, named there yet or
  // not (a file replaced whole, as the record of write folders is, is
  // flushed before it has its name).
  explicit ZhFlushFaults(Refused refused, int error = EIO, std::string only = std::string());
  ~ZhFlushFaults() override;
  ZhFlushFaults(const ZhFlushFaults&) = delete;
  ZhFlushFaults& operator=(const ZhFlushFaults&) = delete;

  int Sync(int fd) override;
  // The flushes refused so far.
  int RefusedCount() const { return m_Refused; }

 private:
  ZkFileCalls* m_Previous = nullptr;
  const Refused m_Kind;
  const int m_Error;
  const std::string m_Only;
  std::atomic<int> m_Refused{0};
};

// A run killed (SIGKILL) at the rename that gives a replacing write's file
// its name `onto` (a name in its folder) over the old file, or at the
// exchange of the two names that does it for the save over a file read:
// what a kill or a power cut leaves between a write's two naming steps.
// Renames onto other names (the record of write folders replaced,
// WriteFolderRecord.h) are made.
class ZhKilledAtTheRename : public ZkFileCalls {
 public:
  explicit ZhKilledAtTheRename(std::string onto) : m_Onto(std::move(onto)), m_Previous(ZkInstallFileCalls(this)) {}
  ~ZhKilledAtTheRename() override { ZkInstallFileCalls(m_Previous); }
  ZhKilledAtTheRename(const ZhKilledAtTheRename&) = delete;
  ZhKilledAtTheRename& operator=(const ZhKilledAtTheRename&) = delete;

  int Rename(int folder, const std::string& from, const std::string& to) override;
  int Exchange(int folder, const std::string& one, const std::string& other) override;

 private:
  const std::string m_Onto;
  ZkFileCalls* m_Previous;
};

// Runs `write` in a child process (a fork of this one) killed at its first
// rename onto the name of `target` (a path); true once the child was killed
// there, false where it ended otherwise (it never reached that rename).
bool ZhKilledAtTheRenameOf(const std::string& target, const std::function<void()>& write);

// The calls installed before it, for a double that changes some and
// stands on whatever doubles another part of a test installed beneath it:
// every call it does not override goes on to those (to the real calls
// where there were none), not to the real ones past them.
class ZhForwardingCalls : public ZkFileCalls {
 public:
  ZhForwardingCalls() : m_Previous(ZkInstallFileCalls(this)) {}
  ~ZhForwardingCalls() override { ZkInstallFileCalls(m_Previous); }
  ZhForwardingCalls(const ZhForwardingCalls&) = delete;
  ZhForwardingCalls& operator=(const ZhForwardingCalls&) = delete;

  HANDLE Create(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override {
    return Next().Create(path, access, share, disposition, flags);
  }
  BOOL Read(HANDLE file, void* buffer, DWORD count, DWORD& read) override {
    return Next().Read(file, buffer, count, read);
  }
  BOOL Write(HANDLE file, const void* buffer, DWORD count, DWORD& written) override {
    return Next().Write(file, buffer, count, written);
  }
  BOOL Seek(HANDLE file, int64_t distance, DWORD moveMethod, uint64_t& position) override {
    return Next().Seek(file, distance, moveMethod, position);
  }
  BOOL Size(HANDLE file, uint64_t& size) override { return Next().Size(file, size); }
  BOOL Delete(const std::string& path) override { return Next().Delete(path); }
  DWORD Attributes(const std::string& path) override { return Next().Attributes(path); }
  BOOL SetAttributes(const std::string& path, DWORD attributes) override {
    return Next().SetAttributes(path, attributes);
  }
  int64_t ReadSome(int fd, void* buffer, size_t count) override { return Next().ReadSome(fd, buffer, count); }
  int64_t WriteSome(int fd, const void* buffer, size_t count) override { return Next().WriteSome(fd, buffer, count); }
  int64_t WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) override {
    return Next().WriteAt(fd, buffer, count, offset);
  }
  int FlushData(int fd) override { return Next().FlushData(fd); }
  int Sync(int fd) override { return Next().Sync(fd); }
  int SetNoDump(int fd) override { return Next().SetNoDump(fd); }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    return Next().RenameExclusive(folder, from, to);
  }
  int Link(int folder, const std::string& from, const std::string& to) override {
    return Next().Link(folder, from, to);
  }
  int LinkUnnamed(int fd, int folder, const std::string& to) override { return Next().LinkUnnamed(fd, folder, to); }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    return Next().Rename(folder, from, to);
  }
  int CreatePlaceholder(int folder, const std::string& name, int64_t modified) override {
    return Next().CreatePlaceholder(folder, name, modified);
  }
  int Exchange(int folder, const std::string& one, const std::string& other) override {
    return Next().Exchange(folder, one, other);
  }
  int Unlink(int folder, const std::string& name) override { return Next().Unlink(folder, name); }
  int OpenFolder(const std::string& path) override { return Next().OpenFolder(path); }
  int Lock(int fd, int operation) override { return Next().Lock(fd, operation); }
  int FreshLinks(int fd, uint64_t& links) override { return Next().FreshLinks(fd, links); }

 protected:
  ZkFileCalls& Next() { return m_Previous != nullptr ? *m_Previous : m_Real; }

 private:
  ZkFileCalls* m_Previous;
  ZkFileCalls m_Real;
};

// A run killed (SIGKILL) at a step of what it does to the disk in the
// folder `folder`: just before, or just after, each call of the installed
// file calls that changes a file or a name there (a write, a flush, a
// naming, an exchange of names, a removal; the flush of the folder),
// counted from 0 (before the first, after the first, before the second and
// on). What it does elsewhere (the record of write folders written in the
// settings folder, whose own cuts its tests make) falls between those
// steps. Each call goes to the calls installed before this object, so that
// what another double does at a call (another program acting at the
// exchange) comes with it.
class ZhKilledAtStep : public ZhForwardingCalls {
 public:
  ZhKilledAtStep(int step, std::string folder);

  int64_t WriteSome(int fd, const void* buffer, size_t count) override;
  int64_t WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) override;
  int FlushData(int fd) override;
  int Sync(int fd) override;
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override;
  int Link(int folder, const std::string& from, const std::string& to) override;
  int LinkUnnamed(int fd, int folder, const std::string& to) override;
  int Rename(int folder, const std::string& from, const std::string& to) override;
  int CreatePlaceholder(int folder, const std::string& name, int64_t modified) override;
  int Exchange(int folder, const std::string& one, const std::string& other) override;
  int Unlink(int folder, const std::string& name) override;

 private:
  // Counts a step, and is killed at the one asked for.
  void Step();
  // Whether the file open at `fd` is in the folder, or is the folder.
  bool InTheFolder(int fd) const;
  // The call `call`, a step before and after it where `counted`.
  template <typename Call>
  auto Stepped(bool counted, Call call) {
    if (counted) Step();
    const auto done = call(Next());
    if (counted) Step();
    return done;
  }

  const int m_Step;
  int m_Steps = 0;
  dev_t m_Device = 0;
  ino_t m_Inode = 0;
};

// Another program that takes a write's place as it is named (a member of
// a group that may write in the folder, a watcher of the folder's
// changes), once: it renames a file of its own holding `bytes` over one of
// the program's private names (".zk-write-"), the file there moved to
// `movedTo` first (a name in its folder, kMovedAway) or left with no name
// (kRenamedOver). Every call goes on to the calls installed before it.
class ZhTakenOverAtTheNaming : public ZhForwardingCalls {
 public:
  enum class How : uint8_t {
    // just before the first step that names a file from a private name
    // onto another name (a move, a link, an exchange)
    kMovedAway,
    // as the write's file at a private name is flushed before its naming,
    // or as an unnamed one is linked to a private name on its way to be
    // named (its own file made at `movedTo` on its way there)
    kRenamedOver,
    // just before the first step that names a file from a private name
    // onto another name, as kMovedAway, but renamed over the write's file
    // at the private name, which is left with no name (its own file made
    // at `movedTo` on its way there)
    kRenamedOverAtTheNaming,
  };
  ZhTakenOverAtTheNaming(std::string movedTo, std::string bytes, How how = How::kMovedAway)
      : m_MovedTo(std::move(movedTo)), m_Bytes(std::move(bytes)), m_How(how) {}
  ~ZhTakenOverAtTheNaming() override;

  int RenameExclusive(int folder, const std::string& from, const std::string& to) override;
  int Link(int folder, const std::string& from, const std::string& to) override;
  int LinkUnnamed(int fd, int folder, const std::string& to) override;
  int Rename(int folder, const std::string& from, const std::string& to) override;
  int Exchange(int folder, const std::string& one, const std::string& other) override;
  int FlushData(int fd) override;
  int Sync(int fd) override;
  // Whether it took the place (false: no such step came).
  bool TookOver() const { return m_Done; }
  // The file it left with no name (kRenamedOver, kRenamedOverAtTheNaming), open for reading: what
  // became of its bytes; -1 where none.
  int Unnamed() const { return m_Unnamed; }

 private:
  void TakeOver(int folder, const std::string& from, const std::string& to);
  void RenameOver(int fd);
  // Renames its own file, made at `own`, over `at` (both in the folder
  // open at `folder`, AT_FDCWD for paths), the write's file open at `fd`
  // kept open for Unnamed.
  void RenameOwnOver(int fd, int folder, const std::string& at, const std::string& own);

  const std::string m_MovedTo;
  const std::string m_Bytes;
  const How m_How;
  bool m_Done = false;
  int m_Unnamed = -1;
};

// Flushes that answer at once, done, for a test that does not look at what
// they make durable (the power-cut tests do) and flushes hundreds of times.
class ZhFlushesAnsweredAtOnce : public ZhForwardingCalls {
 public:
  int FlushData(int /*fd*/) override { return 0; }
  int Sync(int /*fd*/) override { return 0; }
};

// Runs `run` in a child process (a fork of this one): true once the child
// was killed (SIGKILL: by a double `run` installs, at the call it waits
// for), false where it ended otherwise or could not start.
bool ZhKilledInAChild(const std::function<void()>& run);

// Runs `run` in a child process (a fork of this one) killed at the step
// numbered `step` of what it does in `folder` (ZhKilledAtStep): true once
// the child was killed there, false where it ended before that step (the
// run has fewer).
bool ZhKilledAtTheStep(int step, const std::string& folder, const std::function<void()>& run);

// Runs `run` in a child process (a fork of this one) until it calls
// `there`, at the point where a test wants it killed: the child stands
// there, and is killed (SIGKILL) and reaped. True once it came there,
// false where it ended before (or could not be started).
bool ZhKilledThere(const std::function<void(const std::function<void()>& there)>& run);

// The record of write folders kept now (WriteFolderRecord.h) made to hold
// the private names `names` in the folder `folder` (".zk-write-" and more),
// each for the file `forName` there, as a copy of the program that was
// killed leaves them: each with the file at it now as the one the copy
// made there (none where nothing is there: a name recorded before its
// file was made). They are recorded as the program records its own, by a
// child process that is killed then. False where it could not record them.
bool ZhRecordedByAKilledCopy(const std::string& folder, const std::vector<std::string>& names,
                             const std::string& forName);

// The files of the records of write folders kept beside `record`
// (WriteFolderRecord.h: each copy's, and an older program's at `record`
// itself), and what they all hold, one after another: what a test reads of
// what the copies recorded.
std::vector<std::string> ZhRecordFiles(const std::string& record);
std::string ZhRecordedBytes(const std::string& record);

// Makes the record of a copy of this machine that has ended, beside
// `record`, hold `bytes` (as the program writes a record's entries): its
// path.
std::string ZhRecordOfAnEndedCopy(const std::string& record, const std::string& bytes);

// The records of the copies beside `record` made to look last renewed a
// day before their file system's time of them (CopyLease.h): each file's
// modification time set back a day, as the share's clock tells it once a
// killed copy's lease has long run out. False where one could not be.
bool ZhLeasesRunOut(const std::string& record);

// Leases (CopyLease.h) a test sees run out in a second or so, for as long
// as the object lives: renewed every 50 ms, held 600 ms, with 200 ms of
// slack (scaled), in this process and the children it forks meanwhile
// (ZkLeaseTimesInForce): made before the process follows a record on a
// share, whose renewal would wait out the time it had.
class ZhShortLeases {
 public:
  ZhShortLeases();
  ~ZhShortLeases();
  ZhShortLeases(const ZhShortLeases&) = delete;
  ZhShortLeases& operator=(const ZhShortLeases&) = delete;
  static uint32_t LeaseMs();
};

// The process lines (CopyRecordFile.h) of the records of the copies beside
// `record` made what `line` makes of each, their entries kept: a record
// as a copy of another process, or an older program, writes it. False
// where one could not be rewritten.
bool ZhRewriteProcessLines(const std::string& record, const std::function<std::string(const std::string&)>& line);

// The record of write folders (WriteFolderRecord.h) kept at `record` for
// as long as this object lives, as the program keeps its own; with
// `anonymous` given, writes take unnamed files or not (ZkSetAnonymousWrites:
// false, named temporary files, as on a file system without unnamed files)
// for as long too.
class ZhRecordKept {
 public:
  explicit ZhRecordKept(const std::string& record, std::optional<bool> anonymous = std::nullopt);
  ~ZhRecordKept();
  ZhRecordKept(const ZhRecordKept&) = delete;
  ZhRecordKept& operator=(const ZhRecordKept&) = delete;

 private:
  std::optional<bool> m_Anonymous;  // the setting it replaced, where it set one
};

// Another copy of the program stopped at the rename of a replacing write,
// between its look at what is at the name and the rename that replaces it:
// each rename (and each exchange of two names, which the save over a file
// read renames with) first waits until `held` returns (true: the other
// side waited meanwhile, as the tests of a lock want to see).
class ZhHeldAtTheRename : public ZkFileCalls {
 public:
  explicit ZhHeldAtTheRename(std::function<bool()> held)
      : m_Held(std::move(held)), m_Previous(ZkInstallFileCalls(this)) {}
  ~ZhHeldAtTheRename() override { ZkInstallFileCalls(m_Previous); }
  ZhHeldAtTheRename(const ZhHeldAtTheRename&) = delete;
  ZhHeldAtTheRename& operator=(const ZhHeldAtTheRename&) = delete;

  int Rename(int folder, const std::string& from, const std::string& to) override;
  int Exchange(int folder, const std::string& one, const std::string& other) override;
  // Whether `held` returned true at a rename.
  bool Waited() const { return m_Waited; }

 private:
  std::function<bool()> m_Held;
  ZkFileCalls* m_Previous;
  bool m_Waited = false;
};

// A folder on a share whose server stopped, for the start's sweep: its open
// (ZkFileCalls::OpenFolder of `path`) never returns until Answer, or while
// this object lives, and then fails (EIO). The object waits, as it goes,
// for the calls still in it to return. A sweep that goes on once its open
// has returned makes its other file calls through this object too, from
// its own threads: a test lets the share answer and lets the object go
// only once the sweep has ended (it was freed under the sweep's next read).
class ZhHangingFolder : public ZkFileCalls {
 public:
  explicit ZhHangingFolder(std::string path);
  ~ZhHangingFolder() override;
  ZhHangingFolder(const ZhHangingFolder&) = delete;
  ZhHangingFolder& operator=(const ZhHangingFolder&) = delete;

  int OpenFolder(const std::string& path) override;
  // How many calls wait in it now (0: none). A sweep whose time to answer
  // is out has returned before its look has come this far: its test waits
  // for the call to be here before it lets the object go, for a look that
  // comes later calls into a freed object.
  int Held() const;
  // The share answers: the opens held return, and every later one fails
  // at once.
  void Answer();

 private:
  const std::string m_Path;
  ZkFileCalls* m_Previous = nullptr;
  mutable std::mutex m_Mutex;
  std::condition_variable m_Answered;
  bool m_Answer = false;
  int m_Inside = 0;
};
