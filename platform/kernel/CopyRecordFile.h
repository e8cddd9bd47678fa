#pragma once
// The file of one copy's record of write folders (WriteFolderRecord.h):
// "<record>.<machine>.<copy>" in the settings folder, `record` the path the
// settings give the record ("PellorySafeWriteFolders"), `machine` the id of
// the machine the copy runs on and `copy` an id the copy drew at random
// for itself. Only that copy writes it. It holds an flock on it from the
// moment the file has its name to the moment the copy removes it: that
// lock is the copy's liveness, and nothing else is.
//
// A change writes the whole record anew: "<file>.new", locked before a
// byte is written, flushed, renamed over the file, the folder flushed, and
// only then is the old file's lock let go. A sweep that finds the lock free
// (and the name still naming the file it locked) has found a copy that
// ended, and holds that lock for as long as it acts on the record, so that
// no other sweep acts on it meanwhile; it replaces the record the same way,
// and removes it (its ".new" first) once nothing is left of it. (These
// steps are described here alone; WriteFolderRecord.h points here.)
//
// A record is judged by its lock alone only where the settings folder is
// on a disk of this machine's own (FileSystemKind.h). On a share another
// machine's lock may not be seen here, whatever machine id it gives: a
// record there is taken only where its lease (CopyLease.h) or, for an
// older program's, its process line (CopyProcessLine) proves its copy
// ended, and is otherwise left to its copy, and said.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/CopyLease.h"

namespace zk_write {

// This machine's id as a record's name holds it: an application-specific
// digest (HMAC-SHA256, keyed by the id, of this program's own constant;
// its first 16 bytes as 32 hexadecimal digits) of the system's machine id
// (/etc/machine-id, or D-Bus's), else of the kernel's boot id, or of what
// a test set (ZkSetThisMachine). The id itself is never shown, as
// machine-id(5) asks: it may identify the machine. An older program named
// its records by the id itself; such a record is this machine's too
// (IsThisMachine).
std::string ThisMachine();
bool IsThisMachine(const std::string& machine);

// The line a copy's record begins with (WriteFolderRecordForm.h): the
// process that keeps it, or kUnknownCopyLine where that cannot be told,
// and where the record is on a share (`leased`) the lease it renews there
// (CopyLease.h).
// Where the settings folder may be mounted by another machine (a share),
// a lock taken there proves no end: that machine, or one with the same
// machine id (a cloned image, containers of one image, none at all), may
// hold it unseen. The end of a copy is proven there by its lease run out,
// unless this machine runs its process (a copy stopped); or, where the
// line gives no lease (an older program's), by its process alone, where
// this machine ran it: the same boot and process namespace (as this
// process's /proc shows them), and no process of that id and start time.
// kEndedCopyLine begins a record made of copies that had ended already
// (an older program's taken over, or one a sweep wrote back).
std::string CopyProcessLine(bool leased);
// Whether the process line `line` (ProcessLineIn), whose record's lease is
// `lease` (LeaseOf), proves its copy ended.
bool EndProven(const std::string& line, LeaseSeen lease);
// A new copy id: 32 hexadecimal digits of the system's random bytes.
std::string NewCopyId();

// The record file of copy `copy` of `machine` beside `record`, and its new
// copy on its way.
std::string CopyRecordPath(const std::string& record, const std::string& machine, const std::string& copy);
std::string NewCopyOf(const std::string& path);

// A copy's record as the settings folder holds it: its machine, its copy
// id, and which of its files are there.
struct CopyRecordFiles {
  std::string machine;
  std::string copy;
  bool record = false;
  bool newCopy = false;
};
// The copies' records beside `record` (in its folder); none where the
// folder cannot be listed.
std::vector<CopyRecordFiles> ListCopyRecords(const std::string& record);

// Makes the record file `path` (which must not be there) holding `bytes`,
// flushed, its folder flushed: with `locked`, held under the caller's lock
// from before it has its name; the descriptor, or -1 with errno set (its
// file removed again). ENOLCK where the folder's file system keeps no
// locks.
int MakeRecord(const std::string& path, const std::string& bytes, bool locked);

// Replaces the record file `path`, open and locked at `fd`, by one holding
// `bytes` (NewCopyOf): the new file's descriptor, locked, `fd` closed; -1
// with errno set where it was not replaced (`fd` kept, the record as it
// was). Where only the folder's flush failed, the new file has the name
// (its descriptor returned, `fd` closed) but `flushed` is false: a power
// cut may bring back the old.
int ReplaceRecord(const std::string& path, int fd, const std::string& bytes, bool& flushed);

// Removes the record file `path` open and locked at `fd` (and its new copy,
// first), and closes `fd`: false where the removal did not reach the disk.
bool RemoveRecord(const std::string& path, int fd);

// What a sweep found of a copy's record.
enum class CopyJudged {
  kEnded,   // the copy has ended: its record is the sweep's, held
  kLiving,  // its lock is held (by the copy, or by another sweep now)
  kUnseen,  // on a share, where its lock may not be seen, and no end of it proven
  kGone,    // nothing there any more
};
// Judges the copy of `files` beside `record` (`shared`: the settings folder
// may be mounted elsewhere, and `clock` tells the share's time). kEnded
// gives its record file's path in `path` and its descriptor, locked, in
// `fd` (a new copy left alone, of a copy killed as it made its first
// record, where that is all there is). kUnseen of this machine's copy
// whose lease runs gives in `leaseLeftMs` how long until it would run out
// (0 otherwise).
CopyJudged JudgeCopy(const std::string& record, const CopyRecordFiles& files, bool shared, ShareClock& clock,
                     std::string& path, int& fd, uint64_t& leaseLeftMs);

// The bytes of the record open at `fd`, from its start, up to its bound;
// false with errno set where it could not be read.
bool ReadRecordBytes(int fd, std::string& bytes);
// The bytes of the record file at `path`, unfollowed, read without its
// lock; empty where there is none or it cannot be read.
std::string RecordBytesAt(const std::string& path);

}  // namespace zk_write
