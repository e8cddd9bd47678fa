#pragma once
// Shared test helpers.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/ZcDebug.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamable.h"
#include "platform/win32/User32.h"

// A fresh temporary folder, removed with its contents at the end of the test:
// in the system's temporary folder, or in `parent`. (A folder whose paths a
// test types or browses in GTK's chooser is made in ZcChooserFolder, beside
// the test program: GTK lists and watches every folder a typed path passes
// through, and a shared machine's temporary folder holds thousands of
// entries that other runs add and remove all the time, which a chooser on
// a busy machine may never catch up with.)
// Another user a test acts as (a child of its that becomes that user, in
// that group alone), whose fixtures must be where that user can reach them.
struct ZcReachableBy {
  uint32_t user;
  uint32_t group;
};
// The password database's "nobody", in its group "nogroup": the other user
// most such tests act as.
inline constexpr ZcReachableBy kZcNobody{65534, 65534};

class ZcTempFolder {
 public:
  ZcTempFolder();
  explicit ZcTempFolder(const std::string& parent);
  // A folder that `who` passes through (mode 0711) to what the test makes
  // in it for that user: in the temporary folder where that user may pass
  // through every folder on the way, else in the system's (/tmp), which
  // a checkout in a home of mode 0700 leaves it (the trees' own temporary
  // folder stands so); the test fails naming each folder that keeps the
  // user out where neither will do. The user's way is tried as the user.
  // (Not run as root, the test cannot act as another user: the folder is
  // made as any other.)
  explicit ZcTempFolder(const ZcReachableBy& who);
  ~ZcTempFolder();
  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

// Removes every temporary folder this process made (ZcTempFolder), those
// still in use and those that came back after their removal: as the
// tests' main ends, and as a watchdog ends the run.
void ZcRemoveTheTempFoldersMade();

// Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME (and clears UserProfile) at
// a temporary folder for the life of the object, so no test touches the
// user's own.
class ZcTestHome {
 public:
  ZcTestHome();
  // One where `who` passes through it (ZcTempFolder of a ZcReachableBy), for
  // a test whose runs as that user keep their settings in it.
  explicit ZcTestHome(const ZcReachableBy& who);
  ~ZcTestHome();
  const std::string& Path() const { return m_Folder.Path(); }

 private:
  void PointAtIt();
  ZcTempFolder m_Folder;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_Saved;
};

// Collects what reaches ZcDebugReport while it lives.
class ZcDebugReportCapture {
 public:
  ZcDebugReportCapture();
  ~ZcDebugReportCapture();
  const std::vector<std::pair<std::string, int32_t>>& Reports() const;
  bool Saw(const std::string& text) const;

 private:
  ZcDebugReportSink m_Previous;
};

// Gives a test the default shell services with nothing shown or logged yet,
// and messages kept off standard error.
class ZcShellCapture {
 public:
  ZcShellCapture();
  ~ZcShellCapture();
  const std::vector<ZcShownMessage>& Shown() const { return GetDefaultShellServices().ShownMessages(); }
  const ZcString& Log() const { return GetDefaultShellServices().LogText(); }

 private:
  ZcShellServices* m_Previous;
};

// Keeps the class registry as it was when made and puts it back when
// destroyed, so a test may register its own stand-in under a framework class
// name without the next test (in any order) finding it.
class ZcClassRegistrySnapshot {
 public:
  ZcClassRegistrySnapshot();
  ~ZcClassRegistrySnapshot();
  ZcClassRegistrySnapshot(const ZcClassRegistrySnapshot&) = delete;
  ZcClassRegistrySnapshot& operator=(const ZcClassRegistrySnapshot&) = delete;

 private:
  std::vector<ZcClassRegistry::Pair> m_Pairs;
};

// Registers T under `className` unless that name is registered already;
// safe to call from every test, whatever ran before.
template <typename T>
void ZcRegisterTestClass(const char* className) {
  if (!GetClassRegistry().Lookup(ZcString(className))) ZcRegisterClass<T>(className);
}

// The whole content of the file at `path`, byte for byte ("" when it cannot
// be read).
std::string ZcReadTestFile(const std::string& path);
// Writes `bytes` as the whole content of the file at `path`.
void ZcWriteTestFile(const std::string& path, const std::string& bytes);

// The names in `folder`, sorted.
std::vector<std::string> ZcFolderNames(const std::string& folder);

// The lines of a text box's text, which end in CR LF (the last one
// without), as the box shows them.
std::vector<std::string> ZcBoxTextLines(const std::string& text);

// Sets the inode flags `flags` (chattr: FS_APPEND_FL and the like) of the
// file or folder at `path`, or clears them with `on` false. False with
// errno set where they cannot be (only root may set them).
bool ZcSetInodeFlags(const std::string& path, int flags, bool on);

// Makes the calling process (a child of a test's run as root) the user
// `user`, in the group `group` and in `otherGroup` beside it. False where
// it cannot.
bool ZcBecomeUser(uint32_t user, uint32_t group, uint32_t otherGroup);

// Whether `window`'s outer rectangle is `expected` (right and bottom one past
// the last pixel, as GetWindowRect gives them); the message names every side.
testing::AssertionResult ZcWindowRectIs(HWND window, const RECT& expected);

// The folder of the running test program, in its build tree.
std::string ZcTestProgramFolder();
// The folder of the fixtures whose paths a test types or browses in a
// chooser (made as it is first asked for): in the test program's folder,
// named with a space and letters beyond ASCII, as a user's home may be, so
// that every run types and shows such a path wherever the checkout is.
std::string ZcChooserFolder();

// The folder of the test sources (for fixtures): ZC_TEST_SOURCE_DIR, else the
// source tree the tests were built from.
std::string ZcTestSourceDir();

// `name` in the folder for files that people look at after a run
// (ZC_TEST_OUTPUT_DIR, else the current folder).
std::string ZcTestOutputPath(const char* name);

// For the display tests' set-up: where `available` is false, the test fails
// with the reason (a display test never skips for want of its X server).
#define ZC_FAIL_WITHOUT_DISPLAY(available, what)               \
  do {                                                         \
    if (!(available)) FAIL() << "no X server could be used: " what; \
  } while (0)

// Sets the environment variable `name` to `value` (null: unsets it) for as
// long as it lives, and puts back what the environment held before.
class ZcEnvironmentSet {
 public:
  ZcEnvironmentSet(const char* name, const char* value);
  ~ZcEnvironmentSet();
  ZcEnvironmentSet(const ZcEnvironmentSet&) = delete;
  ZcEnvironmentSet& operator=(const ZcEnvironmentSet&) = delete;

 private:
  std::string m_Name;
  bool m_Had = false;
  std::string m_Kept;
};

// Ends the process with exit code 3 when the test hangs, so that it never
// waits for its entry's limit: once `seconds` of the machine's time have
// passed, as every limit of the tests' waits is counted (ZhDeadline), far
// more than the test takes on a busy machine.
class ZcTestWatchdog {
 public:
  ZcTestWatchdog(int seconds, std::string what);
  ~ZcTestWatchdog();
  ZcTestWatchdog(const ZcTestWatchdog&) = delete;
  ZcTestWatchdog& operator=(const ZcTestWatchdog&) = delete;

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  bool m_Stop = false;
  std::thread m_Thread;
};
