// The check box: the value a click commits to its preference and code, a
// click dragged away, the notifications it follows without echo, the order
// in which it takes its value when it connects, and its four skins.

#include "ui/controls/ZcCheckbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "app/ZcPrefsFile.h"
#include "tests/ui/ControlTestSupport.h"

namespace {

const ZcRgba32Pixel kUnchecked = Pixel(200, 30, 30, 255);
const ZcRgba32Pixel kUncheckedOver = Pixel(30, 200, 30, 255);
const ZcRgba32Pixel kChecked = Pixel(30, 30, 200, 255);
const ZcRgba32Pixel kCheckedOver = Pixel(200, 200, 30, 255);

// "Hash password" as the layout writes it, bound here to a preference too.
const char kHashBox[] =
    "{ UI(Chk1) OverUI(Chk2) DownUI(Chk3) OvdnUI(Chk4) Pos(10,136) Size(150,15) TextInset(18,-1) "
    "Text(\"Hash password\") Event(UThp) PrefID(\"HashPw\") }";

// Answers questions on its code when it has an answer; records nothing.
class Owner : public ZcEventRecipient {
 public:
  Owner(ZcID code, int answer) : m_Answer(answer) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (!query || m_Answer < 0) return ZcPtr<ZcEventData>();
    return ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(m_Answer == 1));
  }

 private:
  int m_Answer;
};

class CheckboxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    AddSolidSkins({{"Chk1", kUnchecked}, {"Chk2", kUncheckedOver}, {"Chk3", kChecked}, {"Chk4", kCheckedOver}});
  }
  ZcBoolPref* HashPref() { return dynamic_cast<ZcBoolPref*>(GetPrefList()->FindPref(ZcString("HashPw"))); }
};

TEST_F(CheckboxTest, AClickShowsTheCheckFromThePressAndCommitsItAtTheRelease) {
  auto* box = Place<ZcCheckbox>(kHashBox);
  SendLog log({Code("UThp")}, driver);
  const HWND window = box->NativeWindow();
  EXPECT_EQ(Shown(*box), Colour(kUnchecked));
  Move(window, 5, 5);
  EXPECT_EQ(Shown(*box), Colour(kUncheckedOver));
  Press(window, 5, 5);
  EXPECT_EQ(Shown(*box), Colour(kCheckedOver));
  EXPECT_TRUE(log.seen.empty());
  EXPECT_EQ(HashPref(), nullptr);
  Release(window, 5, 5);
  driver.RunUntilIdle();
  ASSERT_EQ(log.Values(), (std::vector<std::string>{"UThp=true"}));
  EXPECT_EQ(log.seen[0].sender, box);
  ASSERT_NE(HashPref(), nullptr);
  EXPECT_TRUE(HashPref()->Value());
  EXPECT_TRUE(HashPref()->IsChanged());
  EXPECT_EQ(Shown(*box), Colour(kCheckedOver));

  // Away from the pointer, the checked skin.
  host->SwitchHover();
  EXPECT_EQ(Shown(*box), Colour(kChecked));
}

TEST_F(CheckboxTest, AClickDraggedAwayCommitsNothingAndShowsTheOldStateAgain) {
  auto* box = Place<ZcCheckbox>(kHashBox);
  SendLog log({Code("UThp")}, driver);
  const HWND window = box->NativeWindow();
  Move(window, 5, 5);
  Press(window, 5, 5);
  Move(window, 400, 5);
  Release(window, 400, 5);
  driver.RunUntilIdle();
  EXPECT_TRUE(log.seen.empty());
  EXPECT_FALSE(box->Value().Value());
  EXPECT_EQ(Shown(*box), Colour(kUnchecked));
  EXPECT_EQ(HashPref(), nullptr);

  // A release over the box after a press elsewhere commits nothing either.
  Press(frame, 600, 500);
  Release(window, 5, 5);
  driver.RunUntilIdle();
  EXPECT_TRUE(log.seen.empty());
  EXPECT_FALSE(box->Value().Value());
}

TEST_F(CheckboxTest, ADoubleClickFlipsOnceAndCommitsTwice) {
  auto* box = Place<ZcCheckbox>(kHashBox);
  SendLog log({Code("UThp")}, driver);
  Settle([&] { driver.DoubleClick(box->NativeWindow(), 5, 5); });
  driver.RunUntilIdle();
  EXPECT_EQ(log.Values(), (std::vector<std::string>{"UThp=true", "UThp=true"}));
  EXPECT_TRUE(box->Value().Value());
}

TEST_F(CheckboxTest, NotificationsChangeTheBoxWithoutAnEchoAndQuestionsGetNoAnswer) {
  auto* box = Place<ZcCheckbox>(kHashBox);
  box->Value().SetValue(true);
  box->InvalidateAll(false);
  box->Paint(false);
  SendLog log({Code("UThp")}, driver);
  Owner other(Code("UThp"), -1);
  ZcEventQue::Get()->Send(Code("UThp"), &other, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false)), false);
  EXPECT_FALSE(box->Value().Value());
  EXPECT_EQ(Shown(*box), Colour(kUnchecked));
  // The one send seen is the other sender's: nothing came back.
  ASSERT_EQ(log.seen.size(), 1u);
  EXPECT_EQ(log.seen[0].sender, &other);
  // Nor is the preference written by a notification.
  EXPECT_EQ(HashPref(), nullptr);

  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(Code("UThp"), nullptr, ZcPtr<ZcEventData>(), true);
  EXPECT_FALSE(reply);
}

TEST_F(CheckboxTest, ConnectTakesTheLayoutThenThePreferenceThenTheAnswers) {
  struct Case {
    const char* name;
    const char* layoutValue;
    int pref;        // -1: none
    int onEvent;     // -1: no answer
    int onSetState;  // -1: no answer
    bool expected;
  };
  const std::vector<Case> cases = {
      {"the layout alone", "Value(Y)", -1, -1, -1, true},
      {"the preference over the layout", "Value(Y)", 0, -1, -1, false},
      {"the owner over the preference", "", 1, 0, -1, false},
      {"SetState last", "", 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetPrefList() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
    if (c.pref >= 0) {
      auto* pref = dynamic_cast<ZcBoolPref*>(
          GetPrefList()->AddPref(ZcString("Pick"), ZcBoolPref::StaticClassName(), kNilID));
      ASSERT_NE(pref, nullptr);
      pref->SetValue(c.pref == 1);
    }
    Owner owner(Code("UTxx"), c.onEvent);
    Owner setter(Code("UTss"), c.onSetState);
    auto* box = Place<ZcCheckbox>(std::string("{ Size(20,20) Event(UTxx) SetState(UTss) PrefID(\"Pick\") ") +
                                  c.layoutValue + " }");
    EXPECT_EQ(box->Value().Value(), c.expected);
    host->RemoveChild(box);
  }
}

TEST_F(CheckboxTest, ARestartFromTheSavedPreferencesStartsChecked) {
  auto* box = Place<ZcCheckbox>(kHashBox);
  Click(box->NativeWindow(), 5, 5);
  driver.RunUntilIdle();
  ASSERT_TRUE(GetPrefList()->SavePrefs());
  // The next run reads the file.
  GetPrefList().Reset();
  auto* next = Place<ZcCheckbox>(kHashBox);
  EXPECT_TRUE(next->Value().Value());
  ZcString path;
  GetPrefsFilePath(path);
  std::remove(path.Std().c_str());
}

TEST_F(CheckboxTest, WithoutAMatchingOverSkinAHoveredBoxShowsThePlainSkinOfItsState) {
  struct Case {
    const char* skins;
    bool checked;
    ZcRgba32Pixel shown;
  };
  const std::vector<Case> cases = {
      {"UI(Chk1) OverUI(Chk2) DownUI(Chk3)", true, kUncheckedOver},
      {"UI(Chk1) DownUI(Chk3)", true, kChecked},
      {"UI(Chk1) DownUI(Chk3)", false, kUnchecked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skins);
    auto* box = Place<ZcCheckbox>(std::string("{ Size(20,20) ") + c.skins + " }");
    box->Value().SetValue(c.checked);
    Move(box->NativeWindow(), 5, 5);
    box->InvalidateAll(false);
    box->Paint(false);
    EXPECT_EQ(Shown(*box), Colour(c.shown));
    host->RemoveChild(box);
  }
}

TEST_F(CheckboxTest, KeywordsFollowTheButtonsAndACopyKeepsValueAndCodes) {
  auto* box = Place<ZcCheckbox>(std::string(kHashBox).insert(1, " Value(Y) SetState(UTss)"));
  const std::vector<std::string> expected = {"OverUI", "DownUI", "Repeat", "OvdnUI", "Value", "PrefID", "SetState"};
  const uint32_t base = static_cast<uint32_t>(ZcWin::KeywordNames().size());
  ASSERT_EQ(box->FieldCount(), base + expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(box->FieldAt(base + static_cast<uint32_t>(i))->GetName().Std(), expected[i]);
  }
  const ZcPtr<ZcWin> copy = ZcPtr<ZcWin>::Adopt(box->Clone());
  auto* twin = dynamic_cast<ZcCheckbox*>(copy.Get());
  ASSERT_NE(twin, nullptr);
  EXPECT_TRUE(twin->Value().Value());
  EXPECT_EQ(twin->PrefID().Value().Std(), "HashPw");
  EXPECT_EQ(twin->SetState().Value(), Code("UTss"));
  EXPECT_EQ(twin->OvdnUI().Value(), SkinId("Chk4"));
  EXPECT_FALSE(twin->CheckedHoverTiles().empty());
}

}  // namespace
