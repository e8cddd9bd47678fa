// The store as the model of the file-save options and settings panels: the
// snapshot taken on show, the close request, the restore on cancel with its
// float and colour comparisons, and ok keeping the edits.

#include <cmath>
#include <string>
#include <vector>

#include "app/ZcDefaultPrefs.h"
#include "app/ZcGeometryPrefs.h"
#include "app/ZcNumberPrefs.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

using Heard = std::vector<std::string>;

class PanelsTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    RegisterDefaultPrefs(true);  // subscribes the store to the panel codes
  }

  ZcFloatPref* JpegQual() { return Add<ZcFloatPref>("JpegQual", "ZcFloatPref", "FSqu"); }
  void AddSettings() {
    showColour = Add<ZcBoolPref>("ShowBackColor", "ZcBoolPref", "SEbc");
    colour = Add<ZcColorPref>("BackColor", "ZcColorPref", "SEco");
    showImage = Add<ZcBoolPref>("ShowBackImage", "ZcBoolPref", "SEbi");
    ASSERT_TRUE(showColour && colour && showImage);
    showColour->SetValue(true);
    colour->SetValue(ZcRgbaFloats(0.2f, 0.4f, 0.6f, 1.0f));
    showImage->SetValue(false);
  }
  void ClearFlags() { Store().ClearChanged(); }

  ZcBoolPref* showColour = nullptr;
  ZcColorPref* colour = nullptr;
  ZcBoolPref* showImage = nullptr;
};

TEST_F(PanelsTest, FileSaveCancelClosesThenRestoresAndBroadcasts) {
  ZcFloatPref* quality = JpegQual();
  ASSERT_NE(quality, nullptr);
  quality->SetValue(75.0f);
  PrefListener listener({"FSsh", "FSqu"});

  SendEvent("FSsh", ZcPtr<ZcEventData>());
  EXPECT_EQ(Store().PanelSnapshot().jpegQual, 75.0);
  SendEvent("FSqu", Payload<ZcFloatEventData>(80.0));
  ClearFlags();
  listener.heard.clear();
  listener.senders.clear();

  SendEvent("FSca", ZcPtr<ZcEventData>());
  EXPECT_EQ(listener.heard, (Heard{"FSsh=bool:N", "FSqu=float:75.000000"}));
  EXPECT_EQ(listener.senders[0], static_cast<ZcEventRecipient*>(&Store()));
  EXPECT_EQ(quality->Value(), 75.0f);
  EXPECT_TRUE(quality->IsChanged());
}

TEST_F(PanelsTest, FileSaveRestoreWithinTheToleranceTouchesNothingButStillSends) {
  ZcFloatPref* quality = JpegQual();
  ASSERT_NE(quality, nullptr);
  quality->SetValue(0.5f);
  SendEvent("FSsh", Payload<ZcBoolEventData>(true));
  quality->SetValue(0.500005f);
  ClearFlags();
  PrefListener listener({"FSqu"});

  SendEvent("FSca", ZcPtr<ZcEventData>());
  EXPECT_EQ(quality->Value(), 0.500005f);
  EXPECT_FALSE(quality->IsChanged());
  EXPECT_EQ(listener.heard, (Heard{"FSqu=float:" + std::to_string(static_cast<double>(0.500005f))}));
}

TEST_F(PanelsTest, FileSaveShowOkAndCancelWithoutShow) {
  ZcFloatPref* quality = JpegQual();
  ASSERT_NE(quality, nullptr);
  quality->SetValue(80.0f);

  // Cancel with no show since the store was built restores 100.
  SendEvent("FSca", ZcPtr<ZcEventData>());
  EXPECT_EQ(quality->Value(), 100.0f);

  // A show carrying false, and any query, take no snapshot.
  quality->SetValue(75.0f);
  SendEvent("FSsh", Payload<ZcBoolEventData>(false));
  EXPECT_EQ(Store().PanelSnapshot().jpegQual, 100.0);
  SendEvent("FSsh", ZcPtr<ZcEventData>(), true);
  EXPECT_EQ(Store().PanelSnapshot().jpegQual, 100.0);
  // A payload of another class counts as show.
  SendEvent("FSsh", Payload<ZcInt32EventData>(1));
  EXPECT_EQ(Store().PanelSnapshot().jpegQual, 75.0);

  // Ok only closes: the edit stays, and a later cancel restores the show's value.
  quality->SetValue(80.0f);
  PrefListener listener({"FSsh", "FSqu"});
  SendEvent("FSok", ZcPtr<ZcEventData>());
  EXPECT_EQ(listener.heard, (Heard{"FSsh=bool:N"}));
  EXPECT_EQ(quality->Value(), 80.0f);
  EXPECT_EQ(QueryEvent("FSok"), nullptr);  // the store answers nothing
  SendEvent("FSca", ZcPtr<ZcEventData>(), true);  // a query does nothing
  EXPECT_EQ(quality->Value(), 80.0f);
  SendEvent("FSca", ZcPtr<ZcEventData>());
  EXPECT_EQ(quality->Value(), 75.0f);
}

TEST_F(PanelsTest, FileSaveWithoutTheQualityOnlyCloses) {
  PrefListener listener({"FSsh"});
  SendEvent("FSsh", ZcPtr<ZcEventData>());
  SendEvent("FSca", ZcPtr<ZcEventData>());
  EXPECT_EQ(listener.heard, (Heard{"FSsh=-", "FSsh=bool:N"}));
  EXPECT_EQ(Store().FindPref(ZcString("JpegQual")), nullptr);
}

TEST_F(PanelsTest, SettingsCancelRestoresEveryValue) {
  AddSettings();
  SendEvent("SEsh", Payload<ZcInt32EventData>(1));  // as the key binding sends it
  SendEvent("SEbc", Payload<ZcBoolEventData>(false));
  SendEvent("SEco", Payload<ZcRgbaEventData>(ZcRgbaFloats(0.3f, 0.4f, 0.6f, 1.0f)));
  SendEvent("SEbi", Payload<ZcBoolEventData>(true));
  ClearFlags();
  PrefListener listener({"SEsh", "SEbc", "SEco", "SEbi"});

  SendEvent("SEca", ZcPtr<ZcEventData>());
  EXPECT_EQ(listener.heard, (Heard{"SEsh=bool:N", "SEbc=bool:Y", "SEco=rgba:0.200000,0.400000,0.600000,1.000000",
                                   "SEbi=bool:N"}));
  EXPECT_TRUE(showColour->Value());
  EXPECT_TRUE(showColour->IsChanged());
  EXPECT_EQ(colour->Value().red, 0.2f);
  EXPECT_TRUE(colour->IsChanged());
  EXPECT_FALSE(showImage->Value());
  EXPECT_TRUE(showImage->IsChanged());
}

TEST_F(PanelsTest, SettingsCancelComparesColoursWithinTheTolerance) {
  AddSettings();
  SendEvent("SEsh", ZcPtr<ZcEventData>());
  colour->SetValue(ZcRgbaFloats(0.2f, 0.4f, 0.600004f, 1.0f));
  ClearFlags();
  PrefListener listener({"SEco", "SEbi"});

  SendEvent("SEca", ZcPtr<ZcEventData>());
  EXPECT_EQ(colour->Value().blue, 0.600004f);
  EXPECT_FALSE(colour->IsChanged());
  // Unchanged values are sent all the same.
  EXPECT_EQ(listener.heard,
            (Heard{"SEco=rgba:0.200000,0.400000," + std::to_string(0.600004f) + ",1.000000", "SEbi=bool:N"}));
  EXPECT_FALSE(showImage->IsChanged());

  // A NaN in the edited colour counts as no change.
  colour->SetValue(ZcRgbaFloats(0.2f, 0.4f, 0.6f, std::nanf("")));
  SendEvent("SEca", ZcPtr<ZcEventData>());
  EXPECT_FALSE(colour->IsChanged());
}

TEST_F(PanelsTest, SettingsOkKeepsTheEditsUntilALaterCancel) {
  AddSettings();
  SendEvent("SEsh", Payload<ZcBoolEventData>(true));
  showColour->SetValue(false);
  colour->SetValue(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
  PrefListener listener({"SEsh", "SEbc", "SEco", "SEbi"});

  SendEvent("SEok", ZcPtr<ZcEventData>());
  EXPECT_EQ(listener.heard, (Heard{"SEsh=bool:N"}));
  EXPECT_FALSE(showColour->Value());
  EXPECT_EQ(colour->Value().red, 1.0f);

  // A close request (show with false) takes no snapshot.
  SendEvent("SEsh", Payload<ZcBoolEventData>(false));
  SendEvent("SEca", ZcPtr<ZcEventData>());
  EXPECT_TRUE(showColour->Value());
  EXPECT_EQ(colour->Value().red, 0.2f);

  // Nothing for a query, nothing for 'SEsp'.
  showColour->SetValue(false);
  SendEvent("SEca", ZcPtr<ZcEventData>(), true);
  SendEvent("SEsp", Payload<ZcBoolEventData>(true));
  EXPECT_FALSE(showColour->Value());
}

TEST_F(PanelsTest, SettingsSkipAKeyOfAnotherClassAndRestoreNothingBeforeAShow) {
  Add<ZcBoolPref>("BackColor", "ZcBoolPref", "SEco");
  showColour = Add<ZcBoolPref>("ShowBackColor", "ZcBoolPref", "SEbc");
  showImage = Add<ZcBoolPref>("ShowBackImage", "ZcBoolPref", "SEbi");
  ASSERT_TRUE(showColour && showImage);

  // Before any show the snapshot equals the current values: a cancel
  // restores nothing, and sends what there is.
  showColour->SetValue(true);
  ClearFlags();
  PrefListener listener({"SEbc", "SEco", "SEbi"});
  SendEvent("SEca", ZcPtr<ZcEventData>());
  EXPECT_TRUE(showColour->Value());
  EXPECT_FALSE(Store().IsChanged());
  EXPECT_EQ(listener.heard, (Heard{"SEbc=bool:Y", "SEbi=bool:N"}));

  SendEvent("SEsh", ZcPtr<ZcEventData>());
  showColour->SetValue(false);
  showImage->SetValue(true);
  SendEvent("SEca", ZcPtr<ZcEventData>());
  EXPECT_TRUE(showColour->Value());
  EXPECT_FALSE(showImage->Value());
}

}  // namespace
