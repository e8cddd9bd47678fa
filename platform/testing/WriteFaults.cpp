/*
 * Makes the file calls of code under test fail, hang, or die at a chosen moment, and prepares the
 * records that a killed copy leaves behind. The fault objects override single file calls, act just
 * before or after the real one, and otherwise pass the call on to their base. Kills run in a
 * forked child, so that the test survives and judges the child's end by its wait status. The
 * objects that install themselves here keep the calls they replaced and put those back when
 * destroyed, so nested ones must go in reverse order of their making. The remaining helpers find
 * record files, age them, or rewrite them in place, and set short lease times scaled to the
 * machine's speed.
 */
#include "platform/testing/WriteFaults.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "platform/kernel/CopyLease.h"
#include "platform/kernel/CopyRecordFile.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/PrivateName.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WriteFolderRecordForm.h"
#include "platform/kernel/WritePlace.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"

namespace {

// Whether the file open at `fd` was made in the folder (`device`, `inode`),
// named there yet or not: its /proc link names that folder (an unnamed
// file shows as "#inode (deleted)" there).
bool MadeIn(int fd, dev_t device, ino_t inode) {
  char link[PATH_MAX];
  const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
  // readlink writes no terminating zero, so the string is made from the returned length; a failure
  // gives an empty string, which has no slash and so answers false.
  const ssize_t length = ::readlink(fdPath.c_str(), link, sizeof link - 1);
  const std::string made = length > 0 ? std::string(link, static_cast<size_t>(length)) : std::string();
  const size_t slash = made.rfind('/');
  struct stat parent {};
  // The parent is compared by device and inode, so another spelling of the same folder still
  // matches. "/tmp/a/#12 (deleted)" is cut to "/tmp/a"; for "/x" the slash is at 0 and one
  // character is kept, so that the root is looked up and not an empty path.
  return slash != std::string::npos && ::stat(made.substr(0, slash == 0 ? 1 : slash).c_str(), &parent) == 0 &&
         parent.st_dev == device && parent.st_ino == inode;
}

}  // namespace

ZhFlushFaults::ZhFlushFaults(Refused refused, int error, std::string only)
    : m_Kind(refused), m_Error(error), m_Only(std::move(only)) {
  // Last: the calls are this object's once it is whole.
  m_Previous = ZkInstallFileCalls(this);
}

ZhFlushFaults::~ZhFlushFaults() { ZkInstallFileCalls(m_Previous); }

// Refuses the flush, with the chosen error and without doing it, when the descriptor is of the
// chosen kind and matches `m_Only`; an empty `m_Only` matches every file of that kind. If fstat
// fails, the call goes through to the real one.
int ZhFlushFaults::Sync(int fd) {
  struct stat info {};
  const bool kind = ::fstat(fd, &info) == 0 && (m_Kind == Refused::kFolders ? S_ISDIR(info.st_mode)
                                                                             : S_ISREG(info.st_mode));
  struct stat only {};
  // Looked up at each call, so the path may come into being after this object was made; while it
  // does not exist, nothing is refused.
  const bool known = !m_Only.empty() && ::stat(m_Only.c_str(), &only) == 0;
  bool there = m_Only.empty() || (known && only.st_dev == info.st_dev && only.st_ino == info.st_ino);
  // A file made in the folder `only` names.
  if (!there && known && S_ISDIR(only.st_mode) && m_Kind == Refused::kFiles) {
    there = MadeIn(fd, only.st_dev, only.st_ino);
  }
  if (kind && there) {
    ++m_Refused;
    errno = m_Error;
    return -1;
  }
  return ZkFileCalls::Sync(fd);
}

int ZhKilledAtTheRename::Rename(int folder, const std::string& from, const std::string& to) {
  // The kill comes before the real rename, so the target still has what it held. SIGKILL cannot be
  // caught, so no destructor or cleanup of the process runs.
  if (to == m_Onto) ::raise(SIGKILL);
  return ZkFileCalls::Rename(folder, from, to);
}

int ZhKilledAtTheRename::Exchange(int folder, const std::string& one, const std::string& other) {
  // An exchange puts a file at both names, so the target may be given as either one.
  if (one == m_Onto || other == m_Onto) ::raise(SIGKILL);
  return ZkFileCalls::Exchange(folder, one, other);
}

ZhTakenOverAtTheNaming::~ZhTakenOverAtTheNaming() {
  if (m_Unnamed >= 0) ::close(m_Unnamed);
}

// Called just before a naming call: swaps the private file about to get its final name for one
// holding `m_Bytes`, so that the real call then names the wrong file. It acts once, and only when
// `from` has the private prefix and `to` has not; a move between two private names is left alone.
void ZhTakenOverAtTheNaming::TakeOver(int folder, const std::string& from, const std::string& to) {
  const auto isPrivate = [](const std::string& name) { return name.rfind(zk_write::kTemporaryPrefix, 0) == 0; };
  const bool atTheNaming = m_How == How::kMovedAway || m_How == How::kRenamedOverAtTheNaming;
  if (m_Done || !atTheNaming || !isPrivate(from) || isPrivate(to)) return;
  if (m_How == How::kRenamedOverAtTheNaming) {
    // The descriptor is needed to keep hold of the written file once its name is replaced. If it
    // cannot be opened, `m_Done` stays false and a later naming call may still act.
    const int written = ::openat(folder, from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (written < 0) return;
    RenameOwnOver(written, folder, from, m_MovedTo);
    ::close(written);
    return;
  }
  m_Done = true;
  // With `m_MovedTo` "aside", the foreign bytes go to "aside.new", the private file moves to
  // "aside", and "aside.new" then takes the private name. Writing the foreign file first means
  // that a failed write leaves the private file where it was.
  const std::string own = m_MovedTo + ".new";
  const int fd = ::openat(folder, own.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool written = ::write(fd, m_Bytes.data(), m_Bytes.size()) == static_cast<ssize_t>(m_Bytes.size());
  ::close(fd);
  if (!written || ::renameat(folder, from.c_str(), folder, m_MovedTo.c_str()) != 0) return;
  static_cast<void>(::renameat(folder, own.c_str(), folder, from.c_str()));
}

// Does the swap at a flush, when only the descriptor is known; the file's path is read back from
// /proc.
void ZhTakenOverAtTheNaming::RenameOver(int fd) {
  if (m_Done || m_How != How::kRenamedOver) return;
  char link[PATH_MAX];
  const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(fdPath.c_str(), link, sizeof link - 1);
  if (length <= 0) return;
  const std::string path(link, static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  // A file still without a name shows no private prefix here, so nothing happens and `m_Done`
  // stays false; LinkUnnamed does the swap once the file has a name.
  if (slash == std::string::npos || path.compare(slash + 1, std::strlen(zk_write::kTemporaryPrefix),
                                                 zk_write::kTemporaryPrefix) != 0) {
    return;
  }
  // The link gives a full path, so the folder is AT_FDCWD, and the foreign file is staged in the
  // same folder: for "/d/name" it is "/d/" followed by `m_MovedTo`.
  RenameOwnOver(fd, AT_FDCWD, path, path.substr(0, slash + 1) + m_MovedTo);
}

void ZhTakenOverAtTheNaming::RenameOwnOver(int fd, int folder, const std::string& at, const std::string& own) {
  m_Done = true;
  // Opened anew and held until the destructor, so the replaced file lives on without that name
  // even after the caller closes its own descriptor, and its inode number cannot go to a new file
  // meanwhile. `m_Done` lets this run once per object, so no earlier descriptor is lost.
  m_Unnamed = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  const int made = ::openat(folder, own.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (made < 0) return;
  const bool written = ::write(made, m_Bytes.data(), m_Bytes.size()) == static_cast<ssize_t>(m_Bytes.size());
  ::close(made);
  // The rename replaces the private name in one step; the name is never absent in between.
  if (written) static_cast<void>(::renameat(folder, own.c_str(), folder, at.c_str()));
}

int ZhTakenOverAtTheNaming::FlushData(int fd) {
  RenameOver(fd);
  return ZhForwardingCalls::FlushData(fd);
}

int ZhTakenOverAtTheNaming::Sync(int fd) {
  RenameOver(fd);
  return ZhForwardingCalls::Sync(fd);
}

int ZhTakenOverAtTheNaming::LinkUnnamed(int fd, int folder, const std::string& to) {
  // The link comes first, since there is no name to replace before it; the caller gets the link's
  // own result, whatever becomes of the swap.
  const int linked = ZhForwardingCalls::LinkUnnamed(fd, folder, to);
  if (linked == 0 && !m_Done && m_How == How::kRenamedOver && to.rfind(zk_write::kTemporaryPrefix, 0) == 0) {
    RenameOwnOver(fd, folder, to, m_MovedTo);
  }
  return linked;
}

int ZhTakenOverAtTheNaming::RenameExclusive(int folder, const std::string& from, const std::string& to) {
  TakeOver(folder, from, to);
  return ZhForwardingCalls::RenameExclusive(folder, from, to);
}

int ZhTakenOverAtTheNaming::Link(int folder, const std::string& from, const std::string& to) {
  TakeOver(folder, from, to);
  return ZhForwardingCalls::Link(folder, from, to);
}

int ZhTakenOverAtTheNaming::Rename(int folder, const std::string& from, const std::string& to) {
  TakeOver(folder, from, to);
  return ZhForwardingCalls::Rename(folder, from, to);
}

int ZhTakenOverAtTheNaming::Exchange(int folder, const std::string& one, const std::string& other) {
  // Only `one` private and `other` not private counts as a naming; the reverse order passes
  // untouched.
  TakeOver(folder, one, other);
  return ZhForwardingCalls::Exchange(folder, one, other);
}

ZhKilledAtStep::ZhKilledAtStep(int step, std::string folder) : m_Step(step) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    m_Device = info.st_dev;
    m_Inode = info.st_ino;
  }
}

void ZhKilledAtStep::Step() {
  // Steps count from 0: with `m_Step` 2, the first two pass and the third kills. A number beyond
  // the last step never kills.
  if (m_Steps++ == m_Step) ::raise(SIGKILL);
}

bool ZhKilledAtStep::InTheFolder(int fd) const {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  // Counts the folder itself and files made directly in it, named or not; a file in a subfolder
  // has another parent and does not count.
  return (info.st_dev == m_Device && info.st_ino == m_Inode) || MadeIn(fd, m_Device, m_Inode);
}

int64_t ZhKilledAtStep::WriteSome(int fd, const void* buffer, size_t count) {
  return Stepped(InTheFolder(fd), [&](ZkFileCalls& calls) { return calls.WriteSome(fd, buffer, count); });
}

int64_t ZhKilledAtStep::WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) {
  return Stepped(InTheFolder(fd), [&](ZkFileCalls& calls) { return calls.WriteAt(fd, buffer, count, offset); });
}

int ZhKilledAtStep::FlushData(int fd) {
  return Stepped(InTheFolder(fd), [&](ZkFileCalls& calls) { return calls.FlushData(fd); });
}

int ZhKilledAtStep::Sync(int fd) {
  return Stepped(InTheFolder(fd), [&](ZkFileCalls& calls) { return calls.Sync(fd); });
}

int ZhKilledAtStep::RenameExclusive(int folder, const std::string& from, const std::string& to) {
  return Stepped(InTheFolder(folder), [&](ZkFileCalls& calls) { return calls.RenameExclusive(folder, from, to); });
}

int ZhKilledAtStep::Link(int folder, const std::string& from, const std::string& to) {
  return Stepped(InTheFolder(folder), [&](ZkFileCalls& calls) { return calls.Link(folder, from, to); });
}

int ZhKilledAtStep::LinkUnnamed(int fd, int folder, const std::string& to) {
  // Judged by the folder that receives the name, not by where the unnamed file was made.
  return Stepped(InTheFolder(folder), [&](ZkFileCalls& calls) { return calls.LinkUnnamed(fd, folder, to); });
}

int ZhKilledAtStep::Rename(int folder, const std::string& from, const std::string& to) {
  return Stepped(InTheFolder(folder), [&](ZkFileCalls& calls) { return calls.Rename(folder, from, to); });
}

int ZhKilledAtStep::CreatePlaceholder(int folder, const std::string& name, int64_t modified) {
  return Stepped(InTheFolder(folder),
                 [&](ZkFileCalls& calls) { return calls.CreatePlaceholder(folder, name, modified); });
}

int ZhKilledAtStep::Exchange(int folder, const std::string& one, const std::string& other) {
  return Stepped(InTheFolder(folder), [&](ZkFileCalls& calls) { return calls.Exchange(folder, one, other); });
}

int ZhKilledAtStep::Unlink(int folder, const std::string& name) {
  return Stepped(InTheFolder(folder), [&](ZkFileCalls& calls) { return calls.Unlink(folder, name); });
}

bool ZhKilledInAChild(const std::function<void()>& run) {
  std::string refused;
  const pid_t child = ZhForkAlone(
      [&] {
        run();
        return 1;
      },
      refused);
  if (child < 0) return false;
  const std::optional<int> status = ZhWaitForChild(child, "a copy to be killed at a step of what it does");
  // A run that finished, died of another signal or gave no status is not a kill at the wanted
  // place.
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
}

bool ZhKilledAtTheStep(int step, const std::string& folder, const std::function<void()>& run) {
  return ZhKilledInAChild([&] {
    // Made inside the child, so the count starts at 0 for each run and the parent's own file calls
    // are not counted. Once `step` exceeds the steps of `run`, the answer is false, which can end
    // a loop over the steps.
    const ZhKilledAtStep killed(step, folder);
    run();
  });
}

// Runs `run` in a child that sends one byte when it reaches `there` and then stands still; the
// parent kills it on that byte. True only if the child got there.
bool ZhKilledThere(const std::function<void(const std::function<void()>& there)>& run) {
  int told[2];
  if (::pipe2(told, O_CLOEXEC) != 0) return false;
  std::string refused;
  const pid_t child = ZhForkAlone(
      [&] {
        ::close(told[0]);
        run([&told] {
          static_cast<void>(::write(told[1], "t", 1));
          // pause returns after a handled signal, so it is repeated; `there` never returns to
          // `run`.
          for (;;) ::pause();
        });
        return 1;
      },
      refused);
  ::close(told[1]);
  if (child < 0) {
    ::close(told[0]);
    return false;
  }
  // Its word that it stands there, or its end, within the waits' limit.
  bool there = false, ended = false;
  // Polls in slices of 100 ms, so that the limit is looked at even when the child stays silent.
  for (const ZhDeadline limit; !there && !ended && !limit.Passed();) {
    pollfd word = {told[0], POLLIN, 0};
    if (::poll(&word, 1, 100) <= 0) continue;
    char came = 0;
    const ssize_t got = ::read(told[0], &came, 1);
    there = got == 1;
    // Reading 0 means the child ended without its word. This end is seen only because the parent
    // closed its own writing end after the fork; an interrupted read is tried again.
    ended = got == 0 || (got < 0 && errno != EINTR);
  }
  ::close(told[0]);
  if (!there && !ended) {
    ZhWaitForChild(child, "a copy to be killed where it stands, which never got there", 0);
    return false;
  }
  ::kill(child, SIGKILL);
  // A child that had already ended remains a zombie until this wait, so the signal before it could
  // not reach a stranger with the same process number.
  ZhWaitForChild(child, "a copy killed where it stands");
  return there;
}

bool ZhRecordedByAKilledCopy(const std::string& folder, const std::vector<std::string>& names,
                             const std::string& forName) {
  return ZhKilledThere([&](const std::function<void()>& recorded) {
    const int open = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& name : names) {
      // O_NONBLOCK keeps a FIFO of that name from blocking the open. A name that cannot be opened
      // hands -1 on and does not by itself stop the recording.
      const int file = ::openat(open, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      const bool put = zk_write::RecordWriteFolder(open, folder, zk_write::PrivateNameFor(name, forName, file));
      if (file >= 0) ::close(file);
      // Returning without `recorded` ends the child, and ZhKilledThere then answers false.
      if (!put) return;
    }
    recorded();
  });
}

std::vector<std::string> ZhRecordFiles(const std::string& record) {
  std::vector<std::string> files;
  struct stat info {};
  // lstat, so a symbolic link at the record's path is not taken for a record.
  if (::lstat(record.c_str(), &info) == 0 && S_ISREG(info.st_mode)) files.push_back(record);
  for (const zk_write::CopyRecordFiles& copy : zk_write::ListCopyRecords(record)) {
    const std::string path = zk_write::CopyRecordPath(record, copy.machine, copy.copy);
    if (copy.record) files.push_back(path);
    if (copy.newCopy) files.push_back(zk_write::NewCopyOf(path));
  }
  return files;
}

std::string ZhRecordedBytes(const std::string& record) {
  std::string bytes;
  for (const std::string& file : ZhRecordFiles(record)) bytes += zk_write::RecordBytesAt(file);
  return bytes;
}

std::string ZhRecordOfAnEndedCopy(const std::string& record, const std::string& bytes) {
  const std::string path = zk_write::CopyRecordPath(record, zk_write::ThisMachine(), zk_write::NewCopyId());
  // The descriptor is closed at once, and the path is returned whether or not the record could be
  // made.
  const int fd = zk_write::MakeRecord(path, bytes, false);
  if (fd >= 0) ::close(fd);
  return path;
}

bool ZhLeasesRunOut(const std::string& record) {
  bool all = true;
  for (const std::string& file : ZhRecordFiles(record)) {
    if (file == record) continue;  // an older program's keeps no lease
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
      all = false;
      continue;
    }
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    // The second entry is the modification time, set back 86400 seconds; the access time is
    // written back as it was.
    times[1].tv_sec -= 24 * 60 * 60;
    // The call stands before `all`, so an earlier failure does not keep the remaining files from
    // being aged.
    all = ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 && all;
  }
  return all;
}

namespace {

void SetLeaseTimes(uint32_t renewMs, uint32_t leaseMs, uint32_t slackMs) {
  ZkLeaseTimes& times = ZkLeaseTimesInForce();
  times.renewMs.store(renewMs);
  times.leaseMs.store(leaseMs);
  times.slackMs.store(slackMs);
}

}  // namespace

ZhShortLeases::ZhShortLeases() {
  // At a time scale of 2 this gives 100 ms to renew, 1200 ms of lease and 400 ms of slack; the
  // scale is never below 1, so a slow machine gets longer times, not shorter ones.
  SetLeaseTimes(static_cast<uint32_t>(ZhScaledMs(50)), LeaseMs(), static_cast<uint32_t>(ZhScaledMs(200)));
}

ZhShortLeases::~ZhShortLeases() { SetLeaseTimes(0, 0, 0); }

uint32_t ZhShortLeases::LeaseMs() { return static_cast<uint32_t>(ZhScaledMs(600)); }

bool ZhRewriteProcessLines(const std::string& record, const std::function<std::string(const std::string&)>& line) {
  bool all = true;
  for (const std::string& file : ZhRecordFiles(record)) {
    if (file == record) continue;  // an older program's has no process line
    const std::string bytes = zk_write::RecordBytesAt(file);
    const std::string process = zk_write::ProcessLineIn(bytes);
    if (process.empty()) {
      all = false;
      continue;
    }
    // The process line opens the record and ends at a zero byte. For a line of 5 characters, the
    // rest starts at 6, past the old zero byte, and a new one is written, so the new line may have
    // another length.
    const std::string made = line(process) + '\0' + bytes.substr(process.size() + 1);
    // Rewritten in place, so the file keeps its inode, and one that is gone is not made again.
    // Writing also renews the modification time, so ageing by ZhLeasesRunOut has to come after
    // this.
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    all = fd >= 0 && ::write(fd, made.data(), made.size()) == static_cast<ssize_t>(made.size()) && all;
    if (fd >= 0) ::close(fd);
  }
  return all;
}

ZhRecordKept::ZhRecordKept(const std::string& record, std::optional<bool> anonymous) {
  // The answer is kept for the destructor to set back; without a value in `anonymous` the setting
  // is not touched at either end.
  if (anonymous) m_Anonymous = ZkSetAnonymousWrites(*anonymous);
  ZkKeepWriteFolderRecord(record);
}

ZhRecordKept::~ZhRecordKept() {
  ZkKeepWriteFolderRecord(std::string());
  if (m_Anonymous) ZkSetAnonymousWrites(*m_Anonymous);
}

int ZhHeldAtTheRename::Rename(int folder, const std::string& from, const std::string& to) {
  // `m_Held` stands first so that it runs at every rename, before the real one; once true,
  // `m_Waited` stays true.
  m_Waited = m_Held() || m_Waited;
  return ZkFileCalls::Rename(folder, from, to);
}

int ZhHeldAtTheRename::Exchange(int folder, const std::string& one, const std::string& other) {
  m_Waited = m_Held() || m_Waited;
  return ZkFileCalls::Exchange(folder, one, other);
}

bool ZhKilledAtTheRenameOf(const std::string& target, const std::function<void()>& write) {
  return ZhKilledInAChild([&] {
    const size_t slash = target.rfind('/');
    // The calls get names relative to a folder, so only the last part is compared: "/a/b" is
    // killed at "b".
    const ZhKilledAtTheRename killed(slash == std::string::npos ? target : target.substr(slash + 1));
    write();
  });
}

ZhHangingFolder::ZhHangingFolder(std::string path) : m_Path(std::move(path)) {
  m_Previous = ZkInstallFileCalls(this);
}

ZhHangingFolder::~ZhHangingFolder() {
  Answer();
  // Its threads may still be in the call: they return, and leave it.
  std::unique_lock<std::mutex> hold(m_Mutex);
  // Waits until the last held thread has left, since each still uses this object's mutex and
  // condition.
  m_Answered.wait(hold, [this] { return m_Inside == 0; });
  ZkInstallFileCalls(m_Previous);
}

int ZhHangingFolder::OpenFolder(const std::string& path) {
  if (path != m_Path) return ZkFileCalls::OpenFolder(path);
  std::unique_lock<std::mutex> hold(m_Mutex);
  ++m_Inside;
  // `m_Answer` is never reset, so a call that comes after the answer fails at once instead of
  // hanging.
  m_Answered.wait(hold, [this] { return m_Answer; });
  --m_Inside;
  // Wakes the destructor, which waits for `m_Inside` to reach 0.
  m_Answered.notify_all();
  // Set last, so that the locking and waking before it cannot change the errno the caller reads.
  errno = EIO;
  return -1;
}

void ZhHangingFolder::Answer() {
  {
    const std::lock_guard<std::mutex> hold(m_Mutex);
    m_Answer = true;
  }
  m_Answered.notify_all();
}

int ZhHangingFolder::Held() const {
  const std::lock_guard<std::mutex> hold(m_Mutex);
  // The number of threads hanging in the call right now, so a test can wait for one to arrive
  // before it goes on.
  return m_Inside;
}
