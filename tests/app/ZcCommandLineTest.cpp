#include "app/ZcCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/AppTestSupport.h"

namespace {

class CommandLineTest : public ShellTest {};

// Records the names that arrive under 'VWar'.
class NameListener : public ZcEventRecipient {
 public:
  NameListener() { ZcEventQue::Get()->AddRecipient(ZcFourCC("VWar"), this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool query) override {
    ++sends;
    fromNobody = sender == nullptr && !query;
    if (auto* list = ZcEventCast<ZcStringListPointEventData>(payload)) {
      for (const ZcString& name : list->list) names.push_back(name.StdCopy());
      point = list->point;
    }
    return ZcPtr<ZcEventData>();
  }
  int sends = 0;
  bool fromNobody = false;
  std::vector<std::string> names;
  ZcPoint point{-1, -1};
};

TEST_F(CommandLineTest, TwoWordsOneQuotedAreSentOnceAsAList) {
  NameListener listener;
  EXPECT_EQ(SendCommandLineNames(ZcString("first.txt \"second file.zcx\"")), 2);
  EXPECT_EQ(listener.sends, 1);
  EXPECT_TRUE(listener.fromNobody);
  EXPECT_EQ(listener.names, (std::vector<std::string>{"first.txt", "second file.zcx"}));
  EXPECT_EQ(listener.point.x, 0);
  EXPECT_EQ(listener.point.y, 0);
}

TEST_F(CommandLineTest, AnEmptyOrBlankCommandLineSendsNothing) {
  NameListener listener;
  EXPECT_EQ(SendCommandLineNames(ZcString()), 0);
  EXPECT_EQ(SendCommandLineNames(ZcString("   ")), 0);
  EXPECT_EQ(listener.sends, 0);
}

}  // namespace
