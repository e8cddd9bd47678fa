// What every control shares: the raise of its code and the inside test of
// a release.

#include "ui/controls/ControlRaise.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/ControlTestSupport.h"

namespace {

class ControlRaiseTest : public ControlTest {};

// A window that follows the code it raises, as the check box does.
class FollowingWin : public ZcWin {
 public:
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool) override {
    ++heard;
    return ZcPtr<ZcEventData>();
  }
  int heard = 0;
};

TEST_F(ControlRaiseTest, TheRaiseReachesOthersAsFromTheWindowAndNeverTheWindowItself) {
  const ZcPtr<FollowingWin> window = ZcMake<FollowingWin>();
  ZcEventQue::Get()->AddRecipient(Code("UTec"), window.Get(), 5);
  SendLog log({Code("UTec"), kNilID}, driver);
  RaiseControlEvent(*window, Code("UTec"), ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)));
  ASSERT_EQ(log.Values(), (std::vector<std::string>{"UTec=true"}));
  EXPECT_EQ(log.seen[0].sender, window.Get());
  EXPECT_EQ(window->heard, 0);

  // The no-event code raises nothing, even to one subscribed to it.
  log.seen.clear();
  ZcEventQue::Get()->AddRecipient(kNilID, window.Get(), 5);
  RaiseControlEvent(*window, kNilID, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(true)));
  EXPECT_TRUE(log.seen.empty());
  ZcEventQue::Get()->RemoveAll(window.Get());
}

TEST_F(ControlRaiseTest, BothFarEdgesAreInsideAndNothingBeforeTheFirst) {
  ZcWin window;
  window.Size().Value() = ZcPoint(40, 20);
  struct Case {
    int32_t x, y;
    bool inside;
  };
  const Case cases[] = {{0, 0, true},    {40, 20, true},   {39, 19, true},  {41, 5, false},
                        {5, 21, false},  {-1, 5, false},   {5, -1, false},  {65535, 5, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsInsideControl(window, c.x, c.y), c.inside) << c.x << "," << c.y;
  }
}

}  // namespace
