// The status bar's progress as the display shows it while a long step of the
// encryption tool runs: at every look the display can take (each pump of the
// window messages, where the GTK display draws the frame's backing store),
// the main bar stands at the steps of the operation, and the bar of its
// bytes over it at the bytes done, from nothing to full, never back and
// never missing; a step of one pass and no steps (a file's digest) shows its
// bytes on the main bar. The real start-up and layout, headless.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/testing/HeadlessDriver.h"
#include "tests/program/EncryptedFixture.h"
#include "tests/program/ProductTestSupport.h"
#include "tests/ui/UiDriver.h"
#include "ui/controls/ZcProgressBar.h"

namespace {

constexpr char kProgressPassword[] = "Tr0ub4dor&3-Horse!";
// Several pieces of the engine (256 KiB) and of the memory passes (1 MiB).
constexpr size_t kFileSize = size_t{6} << 20;

// How far each bar of the progress outline reaches (one past its last
// column, 0 for none).
struct Reach {
  int main = 0;
  int bytes = 0;
  // Columns where both bars stand that do not show the main bar's own
  // picture in the bytes bar's clear edge row (its picture's margin above its
  // rounded box), through which the main bar shows.
  int gaps = 0;
};

// One look at the outline while a report ran: what it showed, and what the
// reports on the stack ask it to show.
struct Look {
  Reach seen;
  Reach wanted;
  bool bytesRun = false;  // a report of bytes was on the stack
};

// A bar's reach at a fraction: its width as the bar takes it from the
// fraction (no minimum added), past its place.
int ReachOf(ZcProgressBar& bar, double fraction) {
  const int32_t width =
      ProgressPixelWidth(static_cast<float>(bar.MaxProgressWidth().Value() - bar.MinProgressWidth().Value()) *
                         static_cast<float>(std::min(fraction, 1.0)));
  return width > 0 ? bar.Pos().Value().x + width : 0;
}

class ProgressDisplayTest : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Start());
    outline = FindWindowBySetTextID(*root, ZcFourCC("PGtm"));
    ASSERT_NE(outline, nullptr);
    for (const ZcPtr<ZcWin>& child : outline->ChildWindows().List()) {
      if (auto* bar = dynamic_cast<ZcProgressBar*>(child.Get())) (mainBar ? bytesBar : mainBar) = bar;
    }
    ASSERT_TRUE(mainBar && bytesBar);
    // A row of each bar the other leaves alone (the bytes bar stands inside
    // the main one), near its bottom: below the bars' highlight, above their
    // rounded edge.
    mainRow = mainBar->Pos().Value().y + mainBar->Size().Value().y - 3;
    bytesRow = bytesBar->Pos().Value().y + bytesBar->Size().Value().y - 3;
    edgeRow = bytesBar->Pos().Value().y;
    for (int x = 0; x < outline->Size().Value().x; ++x) emptyMainRow.push_back(Pixel(x, mainRow));
  }
  void TearDown() override {
    StopLooking();
    ProductTest::TearDown();
  }

  COLORREF Pixel(int x, int y) { return driver.PixelAt(outline->NativeWindow(), x, y); }

  // What the outline shows now: the main bar where its row differs from the
  // empty outline's, the bytes bar where its row is as dark as that bar
  // alone is (the main bar is lighter).
  Reach Seen() {
    Reach reach;
    for (int x = 0; x < static_cast<int>(emptyMainRow.size()); ++x) {
      if (Pixel(x, mainRow) != emptyMainRow[static_cast<size_t>(x)]) reach.main = x + 1;
      if (GetBValue(Pixel(x, bytesRow)) < 150) reach.bytes = x + 1;
    }
    // Inside both, past their rounded ends.
    ZcImage* mainPicture = mainBar->OpaqueCanvas().Get();
    const ZcPoint at = mainBar->Pos().Value();
    for (int x = bytesBar->Pos().Value().x + 3; mainPicture && x < std::min(reach.main, reach.bytes) - 3; ++x) {
      const ZcRgba32Pixel own = mainPicture->GetPixelRgba32(x - at.x, edgeRow - at.y);
      if (Pixel(x, edgeRow) != RGB(own.red, own.green, own.blue)) ++reach.gaps;
    }
    return reach;
  }

  // Looks at the outline at every pump until the step ends.
  void LookAtEveryPump() {
    looking = true;
    driver.Backend().Post([this] { LookAndLookAgain(); });
  }
  void StopLooking() {
    looking = false;
    driver.RunUntilIdle();  // the look posted last, which posts none
  }
  void LookAndLookAgain() {
    if (!looking) return;
    ZcProgressMgr* manager = GetProgressMgr();
    const uint32_t count = manager ? manager->ReportCount() : 0;
    if (count > 0) {
      Look look;
      look.seen = Seen();
      look.wanted.main = ReachOf(*mainBar, manager->ReportAt(0)->Position());
      if (count > 1) look.wanted.bytes = ReachOf(*bytesBar, manager->ReportAt(count - 1)->Position());
      look.bytesRun = count > 1;
      looks.push_back(look);
    }
    driver.Backend().Post([this] { LookAndLookAgain(); });
  }

  ZcWin* outline = nullptr;
  ZcProgressBar* mainBar = nullptr;
  ZcProgressBar* bytesBar = nullptr;
  int mainRow = 0;
  int bytesRow = 0;
  int edgeRow = 0;
  std::vector<COLORREF> emptyMainRow;
  bool looking = false;
  std::vector<Look> looks;
};

// Each bar stands where its report is, within the rounded end the skin gives
// a bar; a bar that should show is there.
testing::AssertionResult ShowsWhatIsWanted(int seen, int wanted, const char* bar) {
  if (seen <= wanted && seen >= wanted - 3) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the " << bar << " reaches " << seen << ", its report " << wanted;
}

TEST_F(ProgressDisplayTest, EveryLongStepShowsItsBytesAtEveryLook) {
  const std::string folder = home.Path() + "/";
  std::string plain(kFileSize, '\0');
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 2654435761u >> 13);
  std::string text;
  while (text.size() < kFileSize) text += "A line of the note, as a note holds many of them.\n";
  ZcWriteTestFile(folder + "plain.bin", plain);
  ZcWriteTestFile(folder + "note.txt", text);
  ASSERT_TRUE(MakeEncryptedFile(folder + "sample.bin", kFileSize, kProgressPassword));
  ASSERT_TRUE(ZcxEncryptFile(ZcString((folder + "note.txt").c_str()), ZcString((folder + "note.txt.zcx").c_str()),
                             ZcString(kProgressPassword), ZcString(), ZcxFlags::Defaults()) == ZcxStatus::kDone);
  {
    const std::shared_ptr<ZgPixelBuffer> pixels = ZgPixelBuffer::Create(1448, 1448, 32, true);
    for (int32_t y = 0; y < pixels->height; ++y) {
      for (int32_t x = 0; x < pixels->width * 4; ++x) pixels->Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 13);
    }
    ASSERT_TRUE(ZhWritePng(folder + "picture.png", *pixels));
    ASSERT_TRUE(ZcxEncryptFile(ZcString((folder + "picture.png").c_str()),
                               ZcString((folder + "picture.png.zcx").c_str()), ZcString(kProgressPassword), ZcString(),
                               ZcxFlags::Defaults()) == ZcxStatus::kDone);
  }
  SendText("UTpw", kProgressPassword);

  struct Step {
    const char* what;
    std::function<void()> prepare;
    ZcID command;
    bool bytesAlone;  // its bytes on the main bar
    int passes;       // runs of its bytes report
  };
  const Step steps[] = {
      {"Encrypt file",
       [&] {
         SendText("FilA", folder + "plain.bin");
         SendText("FilB", folder + "plain.bin.zcx");
       },
       ZcFourCC("UTec"), false, 1},
      {"Decrypt file",
       [&] {
         SendText("FilB", folder + "sample.bin.zcx");
         SendText("FilA", folder + "sample.bin");
       },
       ZcFourCC("UTdc"), false, 1},
      {"Encrypt file, the original deleted on Yes: both files read again",
       [&] {
         SendText("FilA", folder + "sample.bin");
         SendText("FilB", folder + "again.zcx");
         ZcEventQue::Get()->Send(ZcFourCC("UTdo"), nullptr, ZcMake<ZcBoolEventData>(true), false);
         driver.AnswerNextBox(IDYES);
       },
       ZcFourCC("UTec"), false, 2},
      {"Edit text file", [&] { SendText("FilB", folder + "note.txt.zcx"); }, ZcFourCC("UTee"), false, 1},
      {"Save text file", [&] { SendText("FilB", folder + "saved.txt.zcx"); }, ZcFourCC("UTes"), false, 1},
      {"View image file", [&] { SendText("FilB", folder + "picture.png.zcx"); }, ZcFourCC("UTei"), false, 1},
      {"Sha256 hash of file", [&] { driver.AnswerNextChooser(folder + "plain.bin"); }, ZcFourCC("UThf"), true, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.prepare();
    looks.clear();
    LookAtEveryPump();
    ZcEventQue::Get()->Send(step.command, nullptr, ZcPtr<ZcEventData>(), false);
    driver.RunUntilIdle();
    StopLooking();
    ASSERT_EQ(GetProgressMgr()->ReportCount(), 0u) << "the step's report did not end";

    int passes = 0;
    int bytesLooks = 0;
    int lastBytes = -1;
    bool full = false;
    for (const Look& look : looks) {
      EXPECT_TRUE(ShowsWhatIsWanted(look.seen.main, look.wanted.main, "main bar"));
      EXPECT_TRUE(ShowsWhatIsWanted(look.seen.bytes, look.wanted.bytes, "bytes bar"));
      EXPECT_EQ(look.seen.gaps, 0) << "the bytes bar wiped the main bar under its edge";
      // The bytes, on their own bar or on the main one, only ever grow
      // while their report runs.
      const bool bytesShown = step.bytesAlone || look.bytesRun;
      const int bytes = step.bytesAlone ? look.seen.main : look.seen.bytes;
      if (!bytesShown) {
        lastBytes = -1;
        continue;
      }
      if (lastBytes < 0) ++passes;
      ++bytesLooks;
      EXPECT_GE(bytes, lastBytes) << "the bytes went back";
      lastBytes = bytes;
      full = full || bytes >= (step.bytesAlone ? mainBar : bytesBar)->MaxProgressWidth().Value() - 3;
    }
    EXPECT_EQ(passes, step.passes);
    EXPECT_GE(bytesLooks, 4) << "the bytes were seen too seldom to be seen moving";
    EXPECT_TRUE(full) << "the bytes never reached the end of their bar";
  }
}

// The steps bar told its place (its progress code, which any component may
// send) while the bytes bar shows over it, and told it again (as a report
// whose text alone changed tells it): the steps bar's own paint paints the
// bar over it again, so that what the display may show at once, before the
// window's other paints, is the outline as it stands once they are done,
// every pixel of the bytes bar's row and the steps bar's (its paint alone
// took the bytes bar's last pixels).
TEST_F(ProgressDisplayTest, TheStepsBarsPaintLeavesTheBytesBarOverIt) {
  ZcProgressMgr* manager = GetProgressMgr();
  ZcProgress* steps = manager->BeginProgress(ZcString("Encryption"), 4, 0);
  ZcProgress* bytes = manager->BeginProgress(ZcString("Encryption"), 100, 0);
  ASSERT_FALSE(bytes->Step(60));
  driver.RunUntilIdle();
  const int width = outline->Size().Value().x;
  const auto rows = [&] {
    std::vector<COLORREF> pixels;
    for (const int y : {mainRow, bytesRow})
      for (int x = 0; x < width; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  for (const double fraction : {0.25, 0.25, 0.5, 0.5}) {
    SCOPED_TRACE(fraction);
    ZcEventQue::Get()->Send(ZcFourCC("PRmn"), nullptr, ZcMake<ZcFloatEventData>(fraction), false);
    const std::vector<COLORREF> atOnce = rows();
    driver.RunUntilIdle();
    EXPECT_EQ(atOnce, rows()) << "the outline showed otherwise before its paints were done";
    const Reach seen = Seen();
    EXPECT_TRUE(ShowsWhatIsWanted(seen.main, ReachOf(*mainBar, fraction), "main bar"));
    EXPECT_TRUE(ShowsWhatIsWanted(seen.bytes, ReachOf(*bytesBar, bytes->Position()), "bytes bar"));
  }
  bytes->End(false);
  steps->End(true);
  driver.RunUntilIdle();
}

}  // namespace
