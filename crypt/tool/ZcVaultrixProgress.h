#pragma once
// The progress report of a file operation of ZcVaultrix: the main bar takes
// the operation's steps, a nested report of the same title the bytes done
// during the file engine's pass, at most once per whole percent. Every chunk
// pumps the window messages, so a cancel is heard between chunks. Once a step
// or a chunk has heard a cancel, every later call answers true.

#include <cstdint>

#include "app/ZcProgress.h"
#include "foundation/ZcString.h"

class ZcVaultrixProgress {
 public:
  // With `shown` false there is no report (a save while the program quits):
  // every call then does nothing and hears no cancel.
  ZcVaultrixProgress(const ZcString& title, int32_t stepCount, int32_t startValue, bool shown = true);
  ~ZcVaultrixProgress() { End(); }
  ZcVaultrixProgress(const ZcVaultrixProgress&) = delete;
  ZcVaultrixProgress& operator=(const ZcVaultrixProgress&) = delete;

  // True when the user cancelled (now or before).
  bool Step(int32_t step);
  // The nested report of the bytes, then one call per chunk written.
  void BeginBytes();
  bool Chunk(uint64_t done, uint64_t total);
  void EndBytes();
  // Ends both reports (once; later calls do nothing).
  void End();
  bool Cancelled() const { return m_Cancelled; }

 private:
  ZcString m_Title;
  int32_t m_StartValue;
  ZcPtr<ZcProgress> m_Main;
  ZcPtr<ZcProgress> m_Bytes;
  int32_t m_Percent = 0;
  bool m_Cancelled = false;
};
