#pragma once
// The lease a copy of the program keeps on its record of write folders
// (CopyRecordFile.h) where the settings folder is on a share: what proves,
// to a machine whose processes cannot show it, that the copy has ended.
//
// A lock taken on a share proves no end (another machine's lock may not be
// seen here), nor does a process id once the machine has restarted, or in
// a process namespace of its own, or on a cloned machine whose ids are
// this one's. So a copy whose record is on a share renews it: every
// kLeaseRenewMs it writes the record's first byte again, as it is, and the
// share gives the file the time of that write by its own clock. Its
// process line says for how long a renewal holds (" L<ms>": kLeaseMs). A
// sweep reads the share's time the same way, from a file it has just
// written beside the record, and takes the copy for ended once the share's
// time is more than that, and kShareClockSlackMs, past the record's last
// change. No time of this machine's clock is ever compared with the
// share's.
//
// The margin: a renewal may come up to 110 s late (kLeaseMs less
// kLeaseRenewMs) before a sweep may take the copy for ended: a share's
// request lost and sent again (NFS waits 60 s before it does), a busy
// machine, a copy stopped for a minute (Ctrl+Z and fg) all stay inside it;
// the slack covers a share that keeps its times to two seconds (FAT's).
// What it costs: a killed copy's leftovers wait up to two minutes after
// its end, for a start that finds its lease run out (the start that waits
// on them takes them then).
//
// A copy that was stopped or suspended for longer, or whose share did not
// take a renewal in time, finds so at its next renewal: the share's time
// of it is more than kLeaseMs past the one before (or this machine's clock
// saw no renewal done for as long). Another copy may have taken its record
// and its names meanwhile: it no longer relies on that record (its next
// change makes one of a new id, LeaseKept), and the program says so
// (ZkLeaseLapses).

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

inline constexpr uint32_t kLeaseRenewMs = 10000;
inline constexpr uint32_t kLeaseMs = 120000;
inline constexpr uint32_t kShareClockSlackMs = 2000;

// How many times this copy found that its lease lapsed (above): the
// program says so once the run it was in has ended.
uint64_t ZkLeaseLapses();

// The times this process keeps leases by: how often it renews its lease,
// for how long its process line says a renewal holds and the slack its
// sweeps give a lease, each kLeaseRenewMs, kLeaseMs and kShareClockSlackMs
// where 0. Each use reads them: the seam through which a test sees leases
// run out in a second (platform/testing, ZhShortLeases), set before the
// process follows a record (a renewal waits out the time it had).
struct ZkLeaseTimes {
  std::atomic<uint32_t> renewMs{0};
  std::atomic<uint32_t> leaseMs{0};
  std::atomic<uint32_t> slackMs{0};
};
ZkLeaseTimes& ZkLeaseTimesInForce();

namespace zk_write {

// The lease this copy's record's process line gives (" L<ms>",
// WriteFolderRecordForm.h: LeaseIn reads it).
uint32_t LeaseToKeep();

// The share's time, as its file system gives it to a file just written
// beside `record` ("<record>-clock.<machine>", removed again), asked once.
class ShareClock {
 public:
  explicit ShareClock(std::string record) : m_Record(std::move(record)) {}
  // Nanoseconds of the share's clock; false where it could not be had.
  bool Now(int64_t& ns);

 private:
  std::string m_Record;
  bool m_Asked = false;
  bool m_Had = false;
  int64_t m_Now = 0;
};

// What a record's lease says.
enum class LeaseSeen {
  kNone,     // its process line gives none (an older program's)
  kRunning,  // renewed within its lease as the share tells time, or no time to tell by
  kRunOut,   // not renewed for longer than its lease, and the slack
};
// The lease of the record open at `fd`, whose process line gives `leaseMs`
// (LeaseIn), by `clock`: where it runs, `leftMs` (where given) receives
// how long until it would run out without a renewal (0 where the share
// gave no time to tell by).
LeaseSeen LeaseOf(int fd, uint32_t leaseMs, ShareClock& clock, uint64_t* leftMs = nullptr);

// This copy's record, open at `fd` (-1: it has none any more), whose lease
// it renews from now on, on a thread of its own, until another is given.
// The record's time as the share gave it now is its lease's start.
void FollowRecord(int fd);

// Renews the lease of the record FollowRecord follows, now: false where
// its lease lapsed since it was made (above), so that another copy may
// hold it. True where it follows none.
bool LeaseKept();

}  // namespace zk_write
