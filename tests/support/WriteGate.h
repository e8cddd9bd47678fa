#pragma once
// Holds a child's writes past a point until the test lets them go on: a run
// that must still be in its middle when the test signals it stays there,
// however the machine shares its processors between the test and the run.
// The child and what it starts have a filter (seccomp's, set just before the
// child runs its program) that hands each of their writes to a descriptor
// past the standard streams to the gate's thread, which lets it go on or
// holds it where it writes a file (a write into a pipe or a socket goes on
// uncounted). A gate may hold other calls instead:
// the reads, or a call that has no bytes (a flush, the naming of a file),
// so that a run stands at a step where it writes nothing. Where asked, the
// gate also answers the child's flushes of folders (fsync) with an error, as
// a failing disk does.

#include <linux/seccomp.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The name of the gate's thread, which answers the child's writes: it ends
// once the child and all it started have ended.
constexpr const char* kZcWriteGateThreadName = "write gate";

// The calls a gate holds, and what it counts of those it lets through.
struct ZcGated {
  // write and pwrite64 to a file (a descriptor past the standard streams
  // that names a regular file), in bytes.
  static ZcGated Writes();
  // read and pread64 from a file, in bytes.
  static ZcGated Reads();
  // Every call of the system call `number` (__NR_fsync, __NR_linkat),
  // whatever its arguments, in calls; with `afterWritten`, only those made
  // once that many bytes were written (the writes that Writes names, all
  // let through): a step that follows a run's bytes, however many calls of
  // it came before them.
  static ZcGated Calls(long number, long long afterWritten = 0);

  long inBytes[2];  // calls counted in bytes, past the standard streams (-1: none)
  long byCount;     // a call counted in calls (-1: none)
  long long afterWritten;
};

class ZcWriteGate {
 public:
  // Lets through the calls `what` names until `before` bytes (or calls)
  // have been asked for, then holds each later one until Open. With
  // `folderFlushError` (an errno) each fsync of a folder fails with it; the
  // other flushes go on.
  explicit ZcWriteGate(long long before, ZcGated what = ZcGated::Writes(), int folderFlushError = 0);
  // Lets everything held go on. Outlive the child: what it writes once the
  // gate is gone fails (ENOSYS).
  ~ZcWriteGate();
  ZcWriteGate(const ZcWriteGate&) = delete;
  ZcWriteGate& operator=(const ZcWriteGate&) = delete;

  // In the child, between fork and exec (async-signal-safe only): sets the
  // filter and sends the gate its end of it. False where it could not.
  bool Install() const;
  // In the parent, once the child was started: takes the filter's end the
  // child sent and starts answering its writes. False, with the reason in
  // Failure, where the child sent none.
  bool Take();
  const std::string& Failure() const { return m_Failure; }

  // Whether a write waits in the gate now.
  bool Holds() const;
  // Waits until a write waits in the gate (ZhWaitFor): false where none
  // came by the waits' limit (the child ended first, say).
  bool AwaitHeld() const;
  // Lets the writes held go on, and every later one.
  void Open();
  // The flushes of folders refused so far.
  int FlushesRefused() const { return m_FlushesRefused; }

 private:
  void Answer();
  // Refuses the flush `asked` where it flushes a folder; false where it
  // flushes something else (and is left to the rest of the gate).
  bool RefuseFolderFlush(seccomp_notif& asked);
  // Whether the call counted in bytes that `asked` is reads or writes a
  // file: a pipe's or a socket's bytes are none of the run's (the
  // sanitizers' runtime writes into a pipe of its own to learn whether
  // memory can be read, at times of its own, from any thread), and go on
  // uncounted.
  bool OfAFile(const seccomp_notif& asked) const;
  // Lets the write `id` go on; false where it is no longer waiting (the
  // writer was interrupted by a signal and will ask again, or ended).
  bool LetThrough(uint64_t id) const;

  const long long m_Before;
  const ZcGated m_What;
  const int m_FolderFlushError;
  std::atomic<int> m_FlushesRefused{0};
  int m_Sockets[2] = {-1, -1};  // [0] the test's end, [1] the child's
  int m_Wake[2] = {-1, -1};     // tells the answering thread to look again
  int m_Listener = -1;          // the filter's end: the child's writes
  std::thread m_Answering;
  mutable std::mutex m_Lock;
  long long m_Passed = 0;        // bytes (or calls) asked for by the calls let through
  long long m_Written = 0;       // bytes of the writes let through before a call counted by calls
  std::vector<uint64_t> m_Held;  // the writes waiting
  bool m_Open = false;
  bool m_Stopping = false;
  std::string m_Failure;
};
