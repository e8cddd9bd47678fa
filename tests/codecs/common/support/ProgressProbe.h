#pragma once
// Records the progress reports a codec sends while it reads or writes: the
// titles and the main display's positions, in order; and asks for a cancel
// at a chosen step.

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/ZcEventQue.h"

class ProgressProbe : public ZcEventRecipient {
 public:
  ProgressProbe();
  ~ProgressProbe() override;
  ProgressProbe(const ProgressProbe&) = delete;
  ProgressProbe& operator=(const ProgressProbe&) = delete;

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

  std::vector<std::string> titles;
  std::vector<float> positions;
};

// Asks for a cancel at the step that shows the `step`-th position of the
// main display (counting from 1); a request not yet taken is withdrawn when
// it goes.
class CancelAtStep : public ZcEventRecipient {
 public:
  explicit CancelAtStep(size_t step);
  ~CancelAtStep() override;
  CancelAtStep(const CancelAtStep&) = delete;
  CancelAtStep& operator=(const CancelAtStep&) = delete;

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;

 private:
  size_t m_Step;
  size_t m_Seen = 0;
};
