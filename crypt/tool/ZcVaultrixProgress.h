#pragma once
// The progress report of a file operation of ZcVaultrix: the main bar takes
// the operation's steps under the operation's title ("Encryption"), a nested
// report the bytes done during a pass over the file's bytes, at most once
// per whole percent, under a title of what it counts ("Bytes encrypted"). An
// operation that is one such pass and no steps (a file's digest) has its
// bytes on the main bar. Every chunk pumps the window messages, so a cancel
// is heard between chunks, and so does the point after the output's last
// flush, before its name. Once a step or a chunk has heard a cancel, every
// later call answers true.

#include <cstdint>
#include <memory>

#include "app/ZcProgress.h"
#include "crypt/ZcxFileEngine.h"
#include "foundation/ZcString.h"
#include "platform/kernel/LockWait.h"

// The steps the report takes at each point of the file engine's run: steps
// `first` to `last`, one after another; an empty range (last < first) takes
// none. The bytes' report begins after the steps of `created` and ends before
// those of `passed`.
struct ZcVaultrixStepRange {
  int32_t first = 1;
  int32_t last = 0;
};
struct ZcVaultrixStepPlan {
  ZcVaultrixStepRange opened;
  ZcVaultrixStepRange created;
  ZcVaultrixStepRange passed;
  ZcVaultrixStepRange trailer;
};

class ZcVaultrixProgress {
 public:
  // With `shown` false there is no report (a save while the program quits):
  // every call then does nothing and hears no cancel.
  ZcVaultrixProgress(const ZcString& title, const ZcString& bytesTitle, int32_t stepCount, int32_t startValue,
                     bool shown = true);
  // A report of the bytes alone: BeginBytes and Chunk step the main bar.
  static constexpr int32_t kBytesAlone = 0;
  ~ZcVaultrixProgress() { End(); }
  ZcVaultrixProgress(const ZcVaultrixProgress&) = delete;
  ZcVaultrixProgress& operator=(const ZcVaultrixProgress&) = delete;

  // True when the user cancelled (now or before).
  bool Step(int32_t step);
  // The nested report of the bytes, then one call per chunk written.
  void BeginBytes();
  bool Chunk(uint64_t done, uint64_t total);
  void EndBytes();
  // Pumps the window messages while the operation waits (for a lock, a
  // flush), so that the window answers and a cancel asked for meanwhile
  // (Cancel, a signal, the display lost) is heard: true when the user
  // cancelled (now or before).
  bool Answer();
  // Ends both reports (once; later calls do nothing).
  void End();
  bool Cancelled() const { return m_Cancelled; }

  // One point of the engine's run, taken by `plan`; true when the user
  // cancelled. Opened() and Created() say which points were heard, so that a
  // failure can name the file that could not be opened or created. A cancel
  // heard once the output was created is followed by the clearing of what
  // was written (overwritten and flushed: seconds for gigabytes), which
  // blocks: the report first says so, its title "Cancelling" and its
  // status "Clearing the new file", the bytes' bar gone.
  bool Heard(const ZcVaultrixStepPlan& plan, const ZcxProgressPoint& point);
  bool Opened() const { return m_Opened; }
  bool Created() const { return m_Created; }

 private:
  ZcString m_BytesTitle;
  int32_t m_StartValue;
  ZcPtr<ZcProgress> m_Main;
  ZcPtr<ZcProgress> m_Bytes;  // the main report itself for a report of the bytes alone
  bool m_BytesAlone = false;
  bool Steps(const ZcVaultrixStepRange& range);
  bool HeardPoint(const ZcVaultrixStepPlan& plan, const ZcxProgressPoint& point);
  void ShowClearing();

  int32_t m_Percent = 0;
  bool m_Cancelled = false;
  bool m_Opened = false;
  bool m_Created = false;
};

// While it lives, every wait of this thread for a lock answers
// (ZkAnsweringLockWaits) under a report of its own, titled `title`, put up
// only once a wait finds its lock held: for a step the user waits for that
// has no report (yet) when it needs the settings lock (the salt read again
// before a file is encrypted, Copy salt, a typed salt saved). The window
// draws and hears Cancel meanwhile, which ends the wait (kCancelled).
class ZcVaultrixWaitReport {
 public:
  explicit ZcVaultrixWaitReport(const ZcString& title);
  ~ZcVaultrixWaitReport();
  ZcVaultrixWaitReport(const ZcVaultrixWaitReport&) = delete;
  ZcVaultrixWaitReport& operator=(const ZcVaultrixWaitReport&) = delete;

 private:
  ZcString m_Title;
  std::unique_ptr<ZcVaultrixProgress> m_Progress;
  ZkAnsweringLockWaits m_Answering;
};
