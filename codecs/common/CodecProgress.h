#pragma once
// CodecProgress: the progress report of one codec read or write, begun when
// the work starts and ended on every way out of it. Without a manager there
// is no report: steps then answer false and nothing is shown.

#include <cstdint>

class ZcProgress;
class ZcProgressMgr;

class CodecProgress {
 public:
  // Begins the report `title` of `steps` steps through `manager`, when given.
  CodecProgress(ZcProgressMgr* manager, const char* title, int32_t steps);
  ~CodecProgress();
  CodecProgress(const CodecProgress&) = delete;
  CodecProgress& operator=(const CodecProgress&) = delete;

  // Reports `step` (which pumps the waiting messages); true when the user
  // cancelled at this step. A cancel is also remembered for Cancelled.
  bool Step(int32_t step);
  bool Cancelled() const { return m_Cancelled; }
  // A new step count, for work that learns its size as it goes; shown at
  // the next step.
  void SetStepCount(int32_t steps);
  // Whether the user may pause the report (the manager's default: yes).
  void SetPausable(bool pausable);

 private:
  ZcProgress* m_Progress;
  bool m_Cancelled = false;
};
