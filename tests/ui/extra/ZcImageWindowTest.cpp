// The image window as a class: its six keywords after the base window's,
// their text form and copies, the size query and the lock, and the native
// window taking dropped files.

#include "ui/extra/view/ZcImageWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/extra/ImageWindowTestSupport.h"

namespace {

constexpr char kAllSix[] =
    "{ LockEvent(IWlk) GetSize(IWsz) MouseMoveEvent(IWmm) ShowEdge(y) ShowVideoMarks(y) DropFiles(VWdp) }";
constexpr char kAllSixWritten[] =
    "{ DropFiles(VWdp) ShowVideoMarks(Y) ShowEdge(Y) MouseMoveEvent(IWmm) GetSize(IWsz) LockEvent(IWlk) }";

using ImageWindowClassTest = ImageWindowTest;

TEST_F(ImageWindowClassTest, TheSixKeywordsFollowTheWindowsAndAreWrittenOnlyOffTheirDefaults) {
  const ZcPtr<ZcImageWindow> window = ZcPtr<ZcImageWindow>::Adopt(new ZcImageWindow());
  std::vector<std::string> expected(ZcWin::KeywordNames().begin(), ZcWin::KeywordNames().end());
  ASSERT_EQ(expected.size(), 75u);
  for (const char* name : {"DropFiles", "ShowVideoMarks", "ShowEdge", "MouseMoveEvent", "GetSize", "LockEvent"})
    expected.emplace_back(name);
  EXPECT_EQ(FieldNames(*window), expected);
  EXPECT_EQ(Flat(BodyText(*window)), "{ }");
  EXPECT_EQ(window->ClassName().Std(), "ZcImageWindow");

  // Read in any order, written in the members' order.
  const ZcPtr<ZcImageWindow> read = ZcPtr<ZcImageWindow>::Adopt(new ZcImageWindow());
  ReadBody(*read, kAllSix);
  EXPECT_EQ(Flat(BodyText(*read)), kAllSixWritten);
}

TEST_F(ImageWindowClassTest, ACloneCarriesTheKeywordsTheLockAndTheBaseWindow) {
  const ZcPtr<ZcImageWindow> window = ZcPtr<ZcImageWindow>::Adopt(new ZcImageWindow());
  ReadBody(*window, "{ Size(40,30) HResize(r) ZoomEvent(IMzz) LockEvent(IWlk) ShowEdge(y) DropFiles(VWdp) }");
  Send("IWlk", new ZcBoolEventData(true));
  window->LastPoint() = ZcPoint(7, 8);
  window->ZoomBox() = ZcRect(1, 2, 3, 4);

  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(window->Clone());
  auto* clone = dynamic_cast<ZcImageWindow*>(copy.Get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Flat(BodyText(*clone)), Flat(BodyText(*window)));
  EXPECT_EQ(clone->Size().Value(), ZcPoint(40, 30));
  EXPECT_EQ(clone->LastPoint(), ZcPoint(7, 8));
  EXPECT_EQ(RectText(clone->ZoomBox()), "(1,2)-(3,4)");
  // The saved values travel too: the copy unlocks to what the original saved.
  EXPECT_EQ(clone->ZoomEvent().Value(), kNilID);
  ZcPtr<ZcEventData> unlock = ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false));
  clone->HandleEvent(Code("IWlk"), nullptr, unlock, false);
  EXPECT_EQ(clone->ZoomEvent().Value(), Code("IMzz"));
  EXPECT_EQ(clone->HResize().Value(), ZcViewSizing::kResize);
}

TEST_F(ImageWindowClassTest, LocksAreNotCountedAndClearSizingAndZoom) {
  struct Case {
    const char* name;
    std::vector<bool> sends;
    bool cleared;
  };
  const Case cases[] = {
      {"lock", {true}, true},
      {"lock, unlock", {true, false}, false},
      // The second lock saves the values the first one cleared.
      {"lock, lock, unlock", {true, true, false}, true},
      // The values saved at construction are 0.
      {"unlock alone", {false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = Place("Size(100,80) HResize(r) VResize(F) ZoomEvent(IMzz) LockEvent(IWlk)");
    for (bool lock : c.sends) Send("IWlk", new ZcBoolPairEventData(lock, true));
    EXPECT_EQ(window->HResize().Value(), c.cleared ? ZcViewSizing::kNone : ZcViewSizing::kResize);
    EXPECT_EQ(window->VResize().Value(), c.cleared ? ZcViewSizing::kNone : ZcViewSizing::kFarEdge);
    EXPECT_EQ(window->ZoomEvent().Value(), c.cleared ? kNilID : Code("IMzz"));
    host->ChildWindows().List().clear();
  }
}

TEST_F(ImageWindowClassTest, WhileLockedZoomRequestsGoUnheard) {
  auto* window = Place(kMainViewBlock + " LockEvent(IWlk)");
  ShowPicture("VWiM", Picture(200, 100));
  Send("IWlk", new ZcBoolEventData(true));
  SendZoom(25);
  Send("IMzz", new ZcBoolEventData(true));
  EXPECT_EQ(window->Zoom(), 1.0);
  // A query, an integer and no payload at all are no lock requests.
  Send("IWlk", nullptr, true);
  Send("IWlk", new ZcInt32EventData(0));
  Send("IWlk", nullptr);
  SendZoom(25);
  EXPECT_EQ(window->Zoom(), 1.0);
  Send("IWlk", new ZcBoolEventData(false));
  SendZoom(25);
  EXPECT_EQ(window->Zoom(), 2.0);
}

TEST_F(ImageWindowClassTest, TheSizeQueryIsAnsweredWithSizeUntilTheWindowEnds) {
  // Not yet anyone's child: no native window.
  ZcPtr<ZcImageWindow> unmade = ZcPtr<ZcImageWindow>::Adopt(new ZcImageWindow());
  ReadBody(*unmade, "{ Size(120,90) GetSize(IWsz) }");
  ASSERT_EQ(unmade->NativeWindow(), nullptr);
  EXPECT_EQ(PayloadText(Send("IWsz", nullptr, true)), "120,90");
  // Only queries are answered.
  EXPECT_EQ(PayloadText(Send("IWsz", new ZcPointEventData(ZcPoint(1, 1)))), "-");
  // The base's disconnection leaves the code; the end of the window does not.
  unmade->DisconnectEvents();
  EXPECT_EQ(PayloadText(Send("IWsz", nullptr, true)), "120,90");
  unmade.Reset();
  EXPECT_EQ(PayloadText(Send("IWsz", nullptr, true)), "-");
}

TEST_F(ImageWindowClassTest, OnOneCodeTheSizeQueryWinsAndBooleansAreIgnored) {
  auto* window = Place("Size(300,200) GetSize(IWsz) LockEvent(IWsz) HResize(r) ZoomEvent(IMzz)");
  ASSERT_NE(window->NativeWindow(), nullptr);
  EXPECT_EQ(PayloadText(Send("IWsz", nullptr, true)), "300,200");
  Send("IWsz", new ZcBoolEventData(true));
  EXPECT_EQ(window->HResize().Value(), ZcViewSizing::kResize);
  EXPECT_EQ(window->ZoomEvent().Value(), Code("IMzz"));
}

TEST_F(ImageWindowClassTest, TheNativeWindowTakesDroppedFilesOnlyWithACode) {
  for (const char* keyword : {"DropFiles(VWdp)", "DropFiles(0)"}) {
    SCOPED_TRACE(keyword);
    auto* window = Place(std::string("Size(100,80) ") + keyword);
    ASSERT_NE(window->NativeWindow(), nullptr);
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window->NativeWindow(), GWL_EXSTYLE));
    EXPECT_EQ((exStyle & WS_EX_ACCEPTFILES) != 0, window->DropFiles().Value() != kNilID);
    host->ChildWindows().List().clear();
  }
}

}  // namespace
