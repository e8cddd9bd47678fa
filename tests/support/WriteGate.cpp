#include "tests/support/WriteGate.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/testing/Waits.h"

namespace {

// What the child sends: 0 with the filter's end, or why it has none.
struct Sent {
  int error;
};

// The type bits of what the descriptor `fd` of process `pid` names (its
// magic link in /proc followed); 0 where it names nothing now.
mode_t TypeOf(pid_t pid, uint64_t fd) {
  struct stat info {};
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  return stat(link.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

}  // namespace

ZcGated ZcGated::Writes() { return {{__NR_write, __NR_pwrite64}, -1, 0}; }

ZcGated ZcGated::Reads() { return {{__NR_read, __NR_pread64}, -1, 0}; }

ZcGated ZcGated::Calls(long number, long long afterWritten) { return {{-1, -1}, number, afterWritten}; }

ZcWriteGate::ZcWriteGate(long long before, ZcGated what, int folderFlushError)
    : m_Before(before), m_What(what), m_FolderFlushError(folderFlushError) {
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_Sockets) != 0 || pipe2(m_Wake, O_CLOEXEC) != 0) {
    m_Failure = std::string("no gate: ") + std::strerror(errno);
  }
}

ZcWriteGate::~ZcWriteGate() {
  {
    const std::lock_guard<std::mutex> lock(m_Lock);
    m_Open = true;
    m_Stopping = true;
  }
  if (m_Answering.joinable()) {
    [[maybe_unused]] const ssize_t woken = write(m_Wake[1], "", 1);
    m_Answering.join();
  }
  for (const int fd : {m_Sockets[0], m_Sockets[1], m_Wake[0], m_Wake[1], m_Listener}) {
    if (fd >= 0) close(fd);
  }
}

bool ZcWriteGate::Install() const {
  // The calls counted in bytes go to the gate where they are on a
  // descriptor past the standard streams (the writes too where a call
  // counted in calls waits for their bytes), the call counted in calls
  // whatever its arguments; every other call, and every call of another
  // architecture's numbering, goes on. (A descriptor is an int: its low
  // word is the whole of it.) -1 is no call's number. fsync goes to the
  // gate too where it refuses folders' flushes.
  const bool watchWrites = m_What.byCount >= 0 && m_What.afterWritten > 0;
  const auto number = [](long call) { return static_cast<uint32_t>(call); };
  const uint32_t inBytes[2] = {number(watchWrites ? __NR_write : m_What.inBytes[0]),
                               number(watchWrites ? __NR_pwrite64 : m_What.inBytes[1])};
  const sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number(m_FolderFlushError != 0 ? __NR_fsync : -1), 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number(m_What.byCount), 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, inBytes[0], 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, inBytes[1], 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  // Without new privileges, as a process that is not privileged must be
  // to set a filter; the programs the tests run gain none on exec anyway.
  Sent sent = {0};
  int listener = -1;
  sock_fprog program = {sizeof filter / sizeof filter[0], const_cast<sock_filter*>(filter)};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      (listener = static_cast<int>(
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program))) < 0) {
    sent.error = errno;
  }
  iovec part = {&sent, sizeof sent};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message = {};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  if (listener >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &listener, sizeof listener);
  }
  const bool delivered = sendmsg(m_Sockets[1], &message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sent);
  if (listener >= 0) close(listener);
  return delivered && listener >= 0;
}

bool ZcWriteGate::Take() {
  if (!m_Failure.empty()) return false;
  // Only the child holds its end now: once it ended without sending, the
  // read ends.
  close(m_Sockets[1]);
  m_Sockets[1] = -1;
  Sent sent = {0};
  iovec part = {&sent, sizeof sent};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message = {};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got = -1;
  while ((got = recvmsg(m_Sockets[0], &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  const cmsghdr* header = got == static_cast<ssize_t>(sizeof sent) ? CMSG_FIRSTHDR(&message) : nullptr;
  if (header != nullptr && header->cmsg_type == SCM_RIGHTS) std::memcpy(&m_Listener, CMSG_DATA(header), sizeof(int));
  if (m_Listener < 0) {
    m_Failure = got != static_cast<ssize_t>(sizeof sent)
                    ? "the child ended before it set the gate's filter"
                    : std::string("the child could not set the gate's filter: ") + std::strerror(sent.error);
    return false;
  }
  m_Answering = std::thread(&ZcWriteGate::Answer, this);
  pthread_setname_np(m_Answering.native_handle(), kZcWriteGateThreadName);
  return true;
}

bool ZcWriteGate::Holds() const {
  const std::lock_guard<std::mutex> lock(m_Lock);
  for (uint64_t id : m_Held) {
    if (ioctl(m_Listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) == 0) return true;
  }
  return false;
}

bool ZcWriteGate::AwaitHeld() const {
  return ZhWaitFor([this] { return Holds(); });
}

void ZcWriteGate::Open() {
  {
    const std::lock_guard<std::mutex> lock(m_Lock);
    m_Open = true;
  }
  [[maybe_unused]] const ssize_t woken = write(m_Wake[1], "", 1);
}

bool ZcWriteGate::LetThrough(uint64_t id) const {
  seccomp_notif_resp answer = {};
  answer.id = id;
  answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
  return ioctl(m_Listener, SECCOMP_IOCTL_NOTIF_SEND, &answer) == 0;
}

bool ZcWriteGate::RefuseFolderFlush(seccomp_notif& asked) {
  // Looked at while the caller still waits: the descriptor is the one it
  // flushes.
  const bool folder = TypeOf(static_cast<pid_t>(asked.pid), asked.data.args[0]) == S_IFDIR &&
                      ioctl(m_Listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &asked.id) == 0;
  if (!folder) return false;
  seccomp_notif_resp answer = {};
  answer.id = asked.id;
  answer.error = -m_FolderFlushError;
  if (ioctl(m_Listener, SECCOMP_IOCTL_NOTIF_SEND, &answer) == 0) ++m_FlushesRefused;
  return true;
}

bool ZcWriteGate::OfAFile(const seccomp_notif& asked) const {
  // Looked at while the caller still waits, as a folder's flush is.
  return TypeOf(static_cast<pid_t>(asked.pid), asked.data.args[0]) == S_IFREG &&
         ioctl(m_Listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &asked.id) == 0;
}

void ZcWriteGate::Answer() {
  pollfd watched[2] = {{m_Listener, POLLIN, 0}, {m_Wake[0], POLLIN, 0}};
  for (;;) {
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[1].revents & POLLIN) {
      char woken[64];
      [[maybe_unused]] const ssize_t read = ::read(m_Wake[0], woken, sizeof woken);
      const std::lock_guard<std::mutex> lock(m_Lock);
      if (m_Open) {
        // A write interrupted while held (a signal, a stop) is no longer
        // waiting: it asks again as the call restarts.
        for (const uint64_t id : m_Held) LetThrough(id);
        m_Held.clear();
      }
      if (m_Stopping) return;
    }
    if (watched[0].revents & POLLIN) {
      seccomp_notif asked = {};
      // Fails where the writer was interrupted since the poll.
      if (ioctl(m_Listener, SECCOMP_IOCTL_NOTIF_RECV, &asked) != 0) continue;
      if (m_FolderFlushError != 0 && asked.data.nr == __NR_fsync) {
        if (RefuseFolderFlush(asked)) continue;
        if (m_What.byCount != __NR_fsync) {
          LetThrough(asked.id);  // a file's flush, which the gate does not hold
          continue;
        }
      }
      if (asked.data.nr != m_What.byCount && !OfAFile(asked)) {
        LetThrough(asked.id);
        continue;
      }
      const std::lock_guard<std::mutex> lock(m_Lock);
      const long long bytes = static_cast<long long>(asked.data.args[2]);
      if (m_What.byCount >= 0 && asked.data.nr != m_What.byCount) {
        // A write the call waits for.
        if (LetThrough(asked.id)) m_Written += bytes;
      } else if (m_What.byCount >= 0 && m_Written < m_What.afterWritten) {
        LetThrough(asked.id);
      } else if (!m_Open && m_Passed >= m_Before) {
        m_Held.push_back(asked.id);
      } else if (LetThrough(asked.id)) {
        m_Passed += m_What.byCount >= 0 ? 1 : bytes;
      }
    } else if (watched[0].revents & (POLLHUP | POLLERR)) {
      return;  // the child and all it started have ended
    }
  }
}
