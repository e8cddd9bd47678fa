#pragma once
// Records the progress reports a codec sends while it reads or writes: the
// titles and the main display's positions, in order.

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
