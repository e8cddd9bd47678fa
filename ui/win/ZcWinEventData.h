#pragma once
// ZcWinEventData: the payload that carries a window (the answer to a
// window's ReportID query, the window a SetChild or Replace code hands
// over). It holds a counted reference, so the window lives at least as long
// as the payload.

#include "foundation/ZcEventData.h"
#include <utility>

#include "ui/win/ZcWin.h"

class ZcWinEventData : public ZcEventData {
 public:
  explicit ZcWinEventData(ZcPtr<ZcWin> windowValue = {}, bool finalValue = true)
      : ZcEventData(finalValue), window(std::move(windowValue)) {}
  ZcString GetClassName() const override { return ZcString("ZcWinEventData"); }

  ZcPtr<ZcWin> window;
};
