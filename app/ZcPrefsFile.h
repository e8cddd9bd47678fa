#pragma once
// The preferences file: "PellorySafePrefs.zst" in the settings folder
// ($XDG_CONFIG_HOME/Pellory, or <home>/.config/Pellory), an object file whose root
// is the ZcPrefs store. It is read once at start-up, between the class
// registrations (hook list 2) and the modules' start-up hooks (list 3), so
// every stored preference exists and listens to its code before anything
// registers it; it is written at exit, only when something changed, and
// when a salt is made or typed (ZcVaultrixKeys.cpp). Copies of the program
// that run at the same time share it: each writes only what it changed,
// over what the file holds then (ZcPrefs::SavePrefs).
//
// The file holds paths and key material: the folders made for it are the
// user's only (0700) and the file is written with mode 0600, through a
// temporary file that replaces the old one only when complete, so a failed
// save leaves the old file and tells the user.

#include <cstdint>
#include <optional>

#include "app/ZcPrefs.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcString.h"
#include "platform/kernel/FolderLock.h"

// "PellorySafePrefs.zst", and the name an older version used.
const ZcString& PrefsFileName();
const ZcString& LegacyPrefsFileName();
// "PellorySafePrefs.lock": the empty file beside it that ZcPrefsFileLock
// locks.
const ZcString& PrefsLockFileName();
// "PellorySafeWriteFolders": the record beside it of the folders that
// writes made named temporary files in (WriteFolderRecord.h), which the
// settings folder keeps from the moment it is found.
const ZcString& WriteFolderRecordName();

// The full path of the preferences file. The first call of the process
// creates the settings folder when it is missing and keeps the folder for
// later calls; when only the older file exists there, it is moved to the
// new name. Empty when the user has no settings folder (ZkSettingsFolder:
// no usable XDG_CONFIG_HOME, HOME or home in the password database), when
// it could not be made, and when another user could change it (it is not
// the user's alone, or something on the way to it is another's to rename:
// OwnFolder.h), so that nothing of the program's (settings, salt, locks,
// the record of write folders, the update's note) is kept there. The first
// call tells which as an alert, naming the folder: the run then starts
// with an empty store, makes no salt, and saves nothing (SavePrefs says so
// and fails).
void GetPrefsFilePath(ZcString& path);

// While a start has no window yet (between its beginning and its layout's
// load), what the looks at the settings folder say where only the user
// database's answers are missing (a slow network directory: "... did not
// say in time who is in it") is held rather than shown in a box of its own
// over nothing, for it may no longer hold when the window shows.
// SayHeldSettingsFolderNotice ends the hold: it looks at the folder again
// and says it where it still holds (a start that has no window).
void HoldSettingsFolderNotice();
void SayHeldSettingsFolderNotice();

// A start waits for the user database no longer than kStartDatabaseWaitMs
// (ZkDatabaseWaitCap, around its reading of the settings): a working
// directory answers in milliseconds, and a slow one must not hold the
// window back. Its questions go on beside the window, which looks again
// every kSettingsFolderLookMs (its timer kSettingsFolderTimerId) without
// waiting: WatchHeldSettingsFolderNotice, as the window shows, starts the
// watch where a notice is held (true; else it ends the hold at once, as
// SayHeldSettingsFolderNotice), and LookAgainAtHeldSettingsFolder, at each
// tick, judges the folder as the database has said by then: used, or its
// notice said in the window's alerts line, once the database has answered
// or its limit (ZkDatabaseLookupMs) has passed since the window showed
// (true: the watch is over).
inline constexpr uint32_t kStartDatabaseWaitMs = 250;
inline constexpr uint32_t kSettingsFolderLookMs = 100;
inline constexpr uintptr_t kSettingsFolderTimerId = 31413;
// The start's wait: kStartDatabaseWaitMs, unless a test sets another (a
// test on a busy machine waits for a working database as long as for the
// rest, as a start did before); SetStartDatabaseWaitMs returns the one it
// replaces.
uint32_t StartDatabaseWaitMs();
uint32_t SetStartDatabaseWaitMs(uint32_t waitMs);
bool WatchHeldSettingsFolderNotice();
bool LookAgainAtHeldSettingsFolder();
// Whether that watch is on.
bool SettingsFolderNoticeWatched();

// Reads the preferences file and makes what it read the store: the file's
// ZcPrefs, or an empty store when there is no file or it holds none. The
// store held before is released; the new one knows the file's path. A call
// made while the file is being read (the message log, reporting an unknown
// class) finds a temporary empty store, which the finished load replaces.
void LoadPrefs();

// The global store reference as it stands: never loads (tests set it).
ZcPtr<ZcPrefs>& PrefStoreSlot();

// Forgets the settings folder found by the first GetPrefsFilePath, and the
// record of write folders kept there (for tests that move HOME between
// runs).
void ForgetPrefsFolder();

// Holds the settings folder locked (ZkFolderLock, through the file
// PrefsLockFileName) against the other copies of the program while it
// lives, so that reading the file again and writing it is one step of one
// copy, and making or typing the salt is one step of the copy that does it.
// A copy waits a few seconds at most for a lock another holds, less once it
// is asked to stop (ZkFolderLock, LockWait.h), the window answering inside
// an answering wait (ZkAnsweringLockWaits); a lock not had then (another
// copy stopped by Ctrl+Z while it held it) is said by Outcome and Holder,
// and the step it guards is not made: it never goes on without. A copy that
// ends lets it go. Where the settings folder's file system has no locks, a
// copy goes on without (kNoLocks). A lock made while another of this
// process holds it goes through that one's (and has its outcome); one made
// while another of this process still waits (a message the wait's window
// dispatched) waits for the lock on its own.
//
// A copy never makes another wait on its user: the messages asked for while
// the lock is held (a failed save's alert above all) wait until it is let
// go (ZcHeldMessages).
class ZcPrefsFileLock {
 public:
  // With `wait` kNone it does not wait for another copy's lock (a step
  // made before the window shows): kBusy at once.
  explicit ZcPrefsFileLock(ZkLockWait wait = ZkLockWait::kBounded);
  ~ZcPrefsFileLock();
  ZcPrefsFileLock(const ZcPrefsFileLock&) = delete;
  ZcPrefsFileLock& operator=(const ZcPrefsFileLock&) = delete;

  // Whether another copy held the lock as this one asked for it (never for
  // a lock that goes through another of this process): what this copy
  // looked at before may have changed meanwhile.
  bool Waited() const { return m_Through == nullptr && m_Lock && m_Lock->Waited(); }
  // How the wait ended (kNoLocks without a settings folder), and who kept
  // the lock where it was not had.
  ZkLockOutcome Outcome() const;
  std::string Holder() const;
  // Why the step the lock guards must not be made (ZkLockRefusal of the
  // outcome): 0 where the lock is held or there is none to take.
  uint32_t Refusal() const { return ZkLockRefusal(Outcome()); }

 private:
  // The lock of this process that this one goes through, where it does.
  const ZcPrefsFileLock* m_Through = nullptr;
  // The one that was the innermost of its own before this one.
  ZcPrefsFileLock* m_Outer = nullptr;
  // Whether the wait for this one's own lock has ended.
  bool m_Decided = false;
  std::optional<ZcHeldMessages> m_Held;
  std::optional<ZkFolderLock> m_Lock;
};
