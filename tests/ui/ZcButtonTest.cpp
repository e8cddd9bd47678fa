// The push button: what a click, a drag and a held button raise, the skin it
// shows in each state, its keywords and copies, and the keyboard focus a
// click leaves alone.

#include "ui/controls/ZcButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/ControlTestSupport.h"

namespace {

const ZcRgba32Pixel kNormal = Pixel(200, 30, 30, 255);
const ZcRgba32Pixel kOver = Pixel(30, 200, 30, 255);
const ZcRgba32Pixel kDown = Pixel(30, 30, 200, 255);

// "Encrypt file" as the layout writes it, 120 x 24 at (40, 50).
const char kEncryptButton[] =
    "{ Pos(40,50) Size(120,24) Event(UTec) UI(ButN) OverUI(ButO) DownUI(ButD) Text(\"Encrypt file\") }";

class ButtonTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    AddSolidSkins({{"ButN", kNormal}, {"ButO", kOver}, {"ButD", kDown}});
  }
  ZcButton* PlaceButton(const std::string& extra = "") {
    std::string layout = kEncryptButton;
    layout.insert(layout.size() - 1, extra + " ");
    return Place<ZcButton>(layout);
  }
};

TEST_F(ButtonTest, OnlyAPressAndReleaseOnTheButtonRaiseItsCode) {
  struct Case {
    const char* name;
    std::function<void(HWND button, HWND frame)> gesture;
    size_t raised;
  };
  const std::vector<Case> cases = {
      {"click inside", [this](HWND b, HWND) { Click(b, 10, 10); }, 1},
      {"release on the far column and row",
       [this](HWND b, HWND) {
         Press(b, 10, 10);
         Release(b, 120, 24);
       },
       1},
      {"drag out, release outside",
       [this](HWND b, HWND) {
         Press(b, 10, 10);
         Move(b, 200, 10);
         Release(b, 200, 10);
       },
       0},
      {"release left of and above it",
       [this](HWND b, HWND) {
         Press(b, 10, 10);
         Release(b, -3, -3);
       },
       0},
      {"press elsewhere, release over it",
       [this](HWND b, HWND f) {
         Press(f, 500, 400);
         Release(b, 10, 10);
       },
       0},
      {"double click", [this](HWND b, HWND) { Settle([&] { driver.DoubleClick(b, 10, 10); }); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcButton* button = PlaceButton();
    SendLog log({Code("UTec")}, driver);
    c.gesture(button->NativeWindow(), frame);
    ASSERT_EQ(log.seen.size(), c.raised);
    for (const SendSeen& send : log.seen) {
      EXPECT_EQ(send.code + "=" + send.value, "UTec=true");
      EXPECT_EQ(send.sender, button);
    }
    EXPECT_FALSE(button->Pressed());
    EXPECT_EQ(GetCapture(), nullptr);
    host->RemoveChild(button);
  }
}

TEST_F(ButtonTest, TheSkinFollowsHoverPressAndTheHeldPointer) {
  ZcButton* button = PlaceButton();
  const HWND window = button->NativeWindow();
  EXPECT_EQ(Shown(*button), Colour(kNormal));
  Move(window, 10, 10);
  driver.RunUntilIdle();
  EXPECT_EQ(Shown(*button), Colour(kOver));
  Press(window, 10, 10);
  EXPECT_EQ(Shown(*button), Colour(kDown));
  // Held with the pointer outside: the normal skin; back inside: pressed.
  Move(window, 130, 10);
  EXPECT_EQ(Shown(*button), Colour(kNormal));
  Move(window, 119, 23);
  EXPECT_EQ(Shown(*button), Colour(kDown));
  Release(window, 119, 23);
  driver.RunUntilIdle();
  EXPECT_EQ(Shown(*button), Colour(kOver));
}

// The pointer gone from every window of the program (to the desktop,
// another program's window): the button no longer shows itself under the
// pointer, and shows it again once the pointer comes back over it.
TEST_F(ButtonTest, TheHoverSkinGoesWithThePointerAndComesBackWithIt) {
  ZcButton* button = PlaceButton();
  const HWND window = button->NativeWindow();
  Move(window, 10, 10);
  ASSERT_EQ(Shown(*button), Colour(kOver));
  Settle([this] { driver.MouseLeave(); });
  EXPECT_EQ(Shown(*button), Colour(kNormal));
  EXPECT_FALSE(button->Hovered());
  Move(window, 12, 10);
  EXPECT_EQ(Shown(*button), Colour(kOver));
}

TEST_F(ButtonTest, WithoutAPressedSkinAHeldButtonShowsItsHoverSkin) {
  ZcButton* button = Place<ZcButton>("{ Pos(40,50) Size(120,24) Event(UTec) UI(ButN) OverUI(ButO) }");
  Move(button->NativeWindow(), 10, 10);
  Press(button->NativeWindow(), 10, 10);
  EXPECT_EQ(Shown(*button), Colour(kOver));
  Release(button->NativeWindow(), 10, 10);
}

TEST_F(ButtonTest, AHeldButtonRepeatsOnTheVirtualClock) {
  struct Case {
    const char* repeat;
    uint64_t hold;
    std::vector<uint64_t> ticks;  // ms after the press
    size_t onRelease;
  };
  const std::vector<Case> cases = {
      {"0.5", 1200, {500, 1000}, 0},
      // The single-precision 0.9 times 1000, truncated.
      {"0.9", 1000, {899}, 0},
      {"0.5", 300, {}, 1},
      {"0.00001", 1200, {}, 1},
      {"-1", 1200, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeat);
    ZcButton* button = PlaceButton(std::string("Repeat(") + c.repeat + ")");
    SendLog log({Code("UTec")}, driver);
    const uint64_t pressed = driver.Now();
    Press(button->NativeWindow(), 10, 10);
    driver.Advance(c.hold);
    std::vector<uint64_t> ticks;
    for (const SendSeen& send : log.seen) ticks.push_back(send.at - pressed);
    EXPECT_EQ(ticks, c.ticks);
    log.seen.clear();
    Release(button->NativeWindow(), 10, 10);
    // The timer ends with the release.
    driver.Advance(2000);
    EXPECT_EQ(log.seen.size(), c.onRelease);
    host->RemoveChild(button);
  }
}

TEST_F(ButtonTest, TicksGoOnWhileTheHeldPointerIsOutside) {
  ZcButton* button = PlaceButton("Repeat(0.5)");
  SendLog log({Code("UTec")}, driver);
  Press(button->NativeWindow(), 10, 10);
  Move(button->NativeWindow(), 300, 10);
  driver.Advance(1100);
  Release(button->NativeWindow(), 300, 10);
  driver.Advance(1000);
  EXPECT_EQ(log.Values(), (std::vector<std::string>{"UTec=true", "UTec=true"}));
}

TEST_F(ButtonTest, AClickLeavesTheKeyboardFocusWhereItWas) {
  ZcButton* button = PlaceButton();
  const HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 300, 300, 100, 20, frame, nullptr,
                                    nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  Click(button->NativeWindow(), 10, 10);
  driver.RunUntilIdle();
  EXPECT_EQ(GetFocus(), edit);
  DestroyWindow(edit);
}

TEST_F(ButtonTest, KeywordsFollowTheWindowsAndACopyKeepsSkinsRepeatAndState) {
  ZcButton* button = PlaceButton("Repeat(0.25)");
  const std::vector<std::string> base = {ZcWin::KeywordNames().begin(), ZcWin::KeywordNames().end()};
  ASSERT_EQ(button->FieldCount(), base.size() + 3);
  EXPECT_EQ(button->FieldAt(static_cast<uint32_t>(base.size()))->GetName().Std(), "OverUI");
  EXPECT_EQ(button->FieldAt(static_cast<uint32_t>(base.size() + 1))->GetName().Std(), "DownUI");
  EXPECT_EQ(button->FieldAt(static_cast<uint32_t>(base.size() + 2))->GetName().Std(), "Repeat");

  Move(button->NativeWindow(), 10, 10);
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(button->Clone());
  auto* twin = dynamic_cast<ZcButton*>(copy.Get());
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->OverUI().Value(), SkinId("ButO"));
  EXPECT_EQ(twin->DownUI().Value(), SkinId("ButD"));
  EXPECT_FLOAT_EQ(twin->Repeat().Value(), 0.25F);
  EXPECT_EQ(twin->DownTiles().size(), button->DownTiles().size());
  EXPECT_FALSE(twin->DownTiles().empty());
  EXPECT_TRUE(twin->Hovered());
}

}  // namespace
