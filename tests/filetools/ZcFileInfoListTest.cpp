// File lists: list numbers, copies, and the natural-order sort with its
// progress report and cancel.

#include "filetools/ZcFileInfoList.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcMessagePump.h"
#include "app/ZcProgressMgr.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcTextEventData.h"
#include "tests/support/TestSupport.h"

namespace {

using Paths = std::vector<std::string>;

ZcPtr<ZcFileInfoList> ListOf(const Paths& paths) {
  ZcPtr<ZcFileInfoList> list = ZcMake<ZcFileInfoList>();
  for (const std::string& path : paths) list->push_back(ZcMake<ZcFileInfo>(ZcString(path)));
  return list;
}

Paths PathsOf(ZcFileInfoList& list) {
  Paths paths;
  for (const ZcPtr<ZcFileInfo>& record : list) paths.push_back(record->GetFullPath().StdCopy());
  return paths;
}

// The sort as a stable insertion sort by CompareForSort, the reference the
// list's sort must agree with.
void InsertionSort(std::vector<ZcPtr<ZcFileInfo>>& records, int32_t width) {
  for (size_t i = 1; i < records.size(); ++i) {
    // The strict "less than" stops a record at an equal neighbour, which keeps equal names in
    // their first order and makes this reference stable.
    for (size_t j = i; j > 0 && records[j]->CompareForSort(*records[j - 1], false, width) < 0; --j) {
      std::swap(records[j], records[j - 1]);
    }
  }
}

// What the progress displays receive while a sort runs: the main title,
// and every position after the first.
class ProgressProbe : public ZcEventRecipient {
 public:
  ProgressProbe() {
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PGti"), this, 5);
    ZcEventQue::Get()->AddRecipient(ZcFourCC("PRmn"), this, 5);
  }
  // Anything that is not 'PGti' must be 'PRmn', the other code registered above. The first
  // position counts but does not call onStep, so the callback runs once for each step that Steps()
  // reports.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) return ZcPtr<ZcEventData>();
    if (code == ZcFourCC("PGti")) {
      if (auto* text = ZcEventCast<ZcStringEventData>(payload)) titles.push_back(text->text.StdCopy());
    } else if (++positions > 1 && onStep) {
      onStep();
    }
    return ZcPtr<ZcEventData>();
  }
  int Steps() const { return positions > 0 ? positions - 1 : 0; }

  std::vector<std::string> titles;
  int positions = 0;
  std::function<void()> onStep;
};

class FileListSortTest : public testing::Test {
 protected:
  // The cancel flag is global: left set by the cancel test, it would reach whichever test runs
  // next.
  void TearDown() override {
    EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
    gCancelRequested = false;
  }
  ZcShellCapture m_Shell;
};

TEST(FileList, ListsAreNumberedInTheOrderTheyAreMadeAndCopiesKeepTheirNumber) {
  ZcPtr<ZcFileInfoList> first = ZcMake<ZcFileInfoList>();
  ZcPtr<ZcFileInfoList> second = ZcMake<ZcFileInfoList>();
  EXPECT_EQ(second->ListNumber(), first->ListNumber() + 1);

  first->push_back(ZcMake<ZcFileInfo>(ZcString("/a")));
  ZcPtr<ZcFileInfoList> copy = ZcMake<ZcFileInfoList>(*first);
  EXPECT_EQ(copy->ListNumber(), first->ListNumber());
  EXPECT_EQ(copy->RefCount(), 1u);
  ASSERT_EQ(copy->size(), 1u);
  EXPECT_EQ((*copy)[0].Get(), (*first)[0].Get());
  // The copy holds the same records as the original, not new ones, so the single record now has
  // one reference from each list.
  EXPECT_EQ((*first)[0]->RefCount(), 2u);
  // Making the copy used up no number: if first is n and second n + 1, this new list is n + 2.
  EXPECT_EQ(ZcMake<ZcFileInfoList>()->ListNumber(), second->ListNumber() + 1);
}

TEST_F(FileListSortTest, NamesSortInNaturalOrderWithCaseIgnored) {
  struct Case {
    Paths paths;
    int32_t width;
    Paths sorted;
  };
  // Digit runs compare as if padded with zeros to the width: at width 4, img9 counts as img0009
  // and so precedes img10 as img0010. At width 0 nothing is padded, and a10 stays before a9
  // because '1' is less than '9'.
  const Case cases[] = {
      {{"img10.jpg", "img9.jpg", "Img_2.jpg", "img2.jpg"}, 4, {"Img_2.jpg", "img2.jpg", "img9.jpg", "img10.jpg"}},
      {{"B.txt", "a.txt"}, 4, {"a.txt", "B.txt"}},
      // Equal names keep their order, whatever their folders and case.
      {{"/z/x.txt", "/a/X.txt", "/m/x.txt", "/b/w.txt"}, 4, {"/b/w.txt", "/z/x.txt", "/a/X.txt", "/m/x.txt"}},
      // A run longer than the width is compared as written: photo0002,
      // photo123456, photo99999.
      {{"photo123456.jpg", "photo99999.jpg", "photo2.jpg"}, 4, {"photo2.jpg", "photo123456.jpg", "photo99999.jpg"}},
      {{"a10", "a9"}, 0, {"a10", "a9"}},
      {{}, 4, {}},
  };
  for (const Case& c : cases) {
    ZcPtr<ZcFileInfoList> list = ListOf(c.paths);
    EXPECT_FALSE(list->Sort(false, c.width));
    EXPECT_EQ(PathsOf(*list), c.sorted);
  }
}

TEST_F(FileListSortTest, AgreesWithAnInsertionSortOnManyRandomNames) {
  // The fixed seed gives the same names on each run, so a mismatch can be repeated.
  std::mt19937 random(20041);
  // The last three letters are bytes above 127. They are drawn singly, so names can also hold
  // broken UTF-8 sequences.
  const std::string letters = "aAbBzZ_09187.-~ \x80\xC3\xA9";
  std::vector<ZcPtr<ZcFileInfo>> reference;
  ZcPtr<ZcFileInfoList> list = ZcMake<ZcFileInfoList>();
  for (int i = 0; i < 5000; ++i) {
    std::string name;
    const int length = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < length; ++k) name += letters[random() % letters.size()];
    // The running number in the folder makes each path unique. Names of at most eight letters can
    // coincide, and the path comparison at the end then shows whether equal names kept their
    // order.
    ZcPtr<ZcFileInfo> record = ZcMake<ZcFileInfo>(ZcString("/f" + std::to_string(i) + "/" + name));
    // The reference gets records of its own, so neither sort meets a sort key that the other has
    // left in a record.
    reference.push_back(ZcMake<ZcFileInfo>(record->GetFullPath()));
    list->push_back(record);
  }
  InsertionSort(reference, 3);
  EXPECT_FALSE(list->Sort(false, 3));
  ASSERT_EQ(list->size(), reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    ASSERT_EQ((*list)[i]->GetFullPath().Std(), reference[i]->GetFullPath().Std()) << i;
  }
}

TEST_F(FileListSortTest, ProgressStepsAtMostOncePerWholePercent) {
  struct Case {
    int count;
    int steps;
  };
  // The small lists step once for each record after the first, so 50 records give 49 steps. With
  // 1000 records, several share one percent and the count stays at 99.
  const Case cases[] = {{1, 0}, {2, 1}, {50, 49}, {1000, 99}};
  for (const Case& c : cases) {
    Paths paths;
    // The names go in backwards, from the highest number down to f1, so the sort has to move
    // records to bring f1 to the front.
    for (int i = c.count; i > 0; --i) paths.push_back("f" + std::to_string(i));
    ZcPtr<ZcFileInfoList> list = ListOf(paths);
    ProgressProbe probe;
    EXPECT_FALSE(list->Sort(true, 4));
    // The empty second title arrives when the report is closed, so exactly one report was opened
    // and ended.
    EXPECT_EQ(probe.titles, (std::vector<std::string>{"Sorting", ""})) << c.count;
    EXPECT_EQ(probe.Steps(), c.steps) << c.count;
    EXPECT_EQ((*list)[0]->GetFullPath().Std(), "f1");
  }

  ProgressProbe quiet;
  ZcPtr<ZcFileInfoList> list = ListOf({"b", "a"});
  EXPECT_FALSE(list->Sort(false, 4));
  EXPECT_TRUE(quiet.titles.empty());
}

TEST_F(FileListSortTest, ACancelIsReturnedButTheSortRunsToItsEnd) {
  Paths paths;
  for (int i = 300; i > 0; --i) paths.push_back("n" + std::to_string(i));
  ZcPtr<ZcFileInfoList> list = ListOf(paths);
  ProgressProbe probe;
  // The user cancels once, at the first step.
  bool cancelled = false;
  // The callback runs at each later step too, because the sort goes on; the flag keeps it from
  // sending 'PGca' again.
  probe.onStep = [&cancelled] {
    if (cancelled) return;
    cancelled = true;
    ZcEventQue::Get()->Send(ZcFourCC("PGca"), nullptr, ZcPtr<ZcEventData>(), false);
  };
  EXPECT_TRUE(list->Sort(true, 4));
  // 300 records reach the same 99 steps as an undisturbed sort of a long list, so the cancel did
  // not cut the progress short either.
  EXPECT_EQ(probe.Steps(), 99);
  for (size_t i = 0; i < list->size(); ++i) EXPECT_EQ((*list)[i]->GetFullPath().Std(), "n" + std::to_string(i + 1));
}

}  // namespace
