// The default preferences registered in hook list 3: what a first start
// leaves in the store, what a stored file keeps, the event-code repairs and
// the store's panel subscriptions.

#include <string>
#include <vector>

#include "app/ZcDefaultPrefs.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcShellServices.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

std::string PrefCodeText(ZcID code) {
  if (code == kNilID) return "-";
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
          static_cast<char>(code)};
}

// A preference as "class key code value default changed".
std::string Summary(ZcPreferenceObj* pref) {
  if (!pref) return "(none)";
  std::string value;
  std::string fallback;
  if (auto* flag = ZcPrefCast<ZcBoolPref>(pref)) {
    value = flag->Value() ? "Y" : "N";
    fallback = flag->Default() ? "Y" : "N";
  } else if (auto* number = ZcPrefCast<ZcIntPref>(pref)) {
    value = std::to_string(number->Value());
    fallback = std::to_string(number->Default());
  } else if (auto* id = ZcPrefCast<ZcIDPref>(pref)) {
    value = PrefCodeText(id->Value());
    fallback = PrefCodeText(id->Default());
  } else if (auto* text = ZcPrefCast<ZcStringPref>(pref)) {
    value = "'" + text->Value().Std() + "'";
    fallback = "'" + text->Default().Std() + "'";
  }
  return pref->GetClassName().StdCopy() + " " + pref->GetKey().StdCopy() + " " +
         PrefCodeText(pref->GetEventCode()) + " " + value + " " + fallback + (pref->IsChanged() ? " changed" : "");
}

std::vector<std::string> StoreSummary(ZcPrefs& store) {
  std::vector<std::string> lines;
  for (const ZcPtr<ZcPreferenceObj>& pref : store.List()) lines.push_back(Summary(pref.Get()));
  return lines;
}

class DefaultPrefsTest : public PrefsTest {
 protected:
  // Makes the store the one a file with these items gives.
  void LoadStore(const std::string& items) {
    ZcPtr<ZcStreamable> root = ReadObjectFileText(PrefsFileText(items));
    auto* store = dynamic_cast<ZcPrefs*>(root.Get());
    ASSERT_NE(store, nullptr);
    PrefStoreSlot() = ZcPtr<ZcPrefs>(store);
  }
  ZcPreferenceObj* Pref(const char* key) { return Store().FindPref(ZcString(key)); }
};

TEST_F(DefaultPrefsTest, AFirstStartRegistersEveryDefault) {
  PrefListener listener({"IIsh", "COsh", "OPsh", "OPsy", "OPpr", "D3hi", "D3pr", "D3sy", "D3sa", "Tool", "OPss",
                         "VWsb", "VWtc", "PrPa", "SSff", "UNli", "SCuf", "BacG"});
  EXPECT_FALSE(RegisterDefaultPrefs(true));

  const std::vector<std::string> expected = {
      "ZcStringPref Win - '.\\UI\\PellorySafe.zst' '.\\UI\\PellorySafe.zst' changed",
      "ZcBoolPref ShowInfo IIsh N N",
      "ZcBoolPref ShowControls COsh N N",
      "ZcBoolPref ShowOps OPsh N N",
      "ZcBoolPref AsyncPreview OPsy Y Y",
      "ZcBoolPref OpsPreview OPpr Y Y",
      "ZcBoolPref LiPrev D3hi Y Y",
      "ZcBoolPref LiDir D3pr Y Y changed",
      "ZcBoolPref LiSky D3sy Y Y",
      "ZcBoolPref LiAmb D3sa Y Y changed",
      "ZcIDPref Tool Tool Pant Pant",
      "ZcBoolPref SideSide OPss Y Y",
      "ZcBoolPref ViewSub VWsb Y Y",
      "ZcBoolPref ViewTC VWtc Y Y",
      "ZcStringPref TipsFolder - '.\\Tips' '.\\Tips' changed",
      "ZcStringPref ProjFolder PrPa '.\\Projects' '.\\Projects' changed",
      "ZcStringPref SaveFolder SSff '' ''",
      "ZcStringPref LightsFolder - '.\\Lights' '.\\Lights' changed",
      "ZcStringPref MaterialsFolder - '.\\Materials' '.\\Materials' changed",
      "ZcIntPref NumUndo UNli 20 20",
      // The program's own folder, value and default alike.
      "ZcStringPref UpdateFolder SCuf '" + GetProgramFolder().StdCopy() + "' '" + GetProgramFolder().StdCopy() +
          "' changed",
      "ZcIntPref BackG BacG 0 0",
  };
  EXPECT_EQ(StoreSummary(Store()), expected);
  EXPECT_TRUE(Store().StoreMarkedChanged());
  for (const ZcPtr<ZcPreferenceObj>& pref : Store().List()) {
    if (pref->GetEventCode() == kNilID) continue;
    EXPECT_EQ(SubscriptionPriority(PrefCodeText(pref->GetEventCode()).c_str(), pref.Get()), 5) << Summary(pref.Get());
  }
  // Registration sends nothing (the listener heard no code of the table).
  EXPECT_TRUE(listener.heard.empty());

  // The store listens to the panel codes.
  for (const char* code : {"FSsh", "FSca", "FSok", "SEsh", "SEok", "SEca", "SEsp"}) {
    EXPECT_EQ(SubscriptionPriority(code, &Store()), 5) << code;
  }

  // A setting no component follows answers its own code and takes changes.
  EXPECT_EQ(Describe(QueryEvent("VWtc")), "bool:Y");
  SendEvent("VWtc", Payload<ZcBoolEventData>(false));
  EXPECT_EQ(Summary(Pref("ViewTC")), "ZcBoolPref ViewTC VWtc N Y changed");

  // Saved, only the preferences off their defaults remain: the update
  // folder is not stored, so it follows the program wherever it moves.
  Store().SetInstanceName(ZcString("Preferences"));
  EXPECT_EQ(ObjectFileText(&Store()), PrefsFileText("\t\tZcBoolPref { Obj(ViewTC) Event(VWtc) Val(N) }\r\n"));
}

// A stored update folder stays, unless it is empty or a folder of another
// system (the drive of the Windows builds): then the program's own folder
// takes its place.
TEST_F(DefaultPrefsTest, AnUpdateFolderOfAnotherSystemIsTheProgramsOwn) {
  const std::string own = GetProgramFolder().StdCopy();
  const struct {
    const char* stored;
    std::string kept;
  } cases[] = {
      {"S:\\\\Programs\\\\PellorySafe", own},
      {"c:/updates", own},
      {"\\\\\\\\server\\\\share", own},
      {"", own},
      {"/srv/updates", "/srv/updates"},
      {"./updates", "./updates"},
      {"   ", "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    LoadStore(std::string("\t\tZcStringPref { Obj(UpdateFolder) Val(\"") + c.stored + "\") }\r\n");
    RegisterDefaultPrefs(true);
    auto* folder = ZcPrefCast<ZcStringPref>(Pref("UpdateFolder"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Value().Std(), c.kept);
  }
}

TEST_F(DefaultPrefsTest, AtAQuitTheHookDoesNothing) {
  EXPECT_FALSE(RegisterDefaultPrefs(false));
  EXPECT_TRUE(Store().List().empty());
  EXPECT_EQ(SubscriptionPriority("FSsh", &Store()), -1);
}

TEST_F(DefaultPrefsTest, RegisteringTwiceKeepsOneSubscriptionAndChangesNothing) {
  RegisterDefaultPrefs(true);
  Store().ClearChanged();
  const std::vector<std::string> first = StoreSummary(Store());
  RegisterDefaultPrefs(true);
  EXPECT_EQ(StoreSummary(Store()), first);
  EXPECT_FALSE(Store().IsChanged());
  EXPECT_EQ(SubscriberCount("SEsp"), 1);
  EXPECT_EQ(SubscriberCount("UNli"), 1);
}

TEST_F(DefaultPrefsTest, StoredValuesStayAndMissingCodesAreRepaired) {
  LoadStore(
      "\t\tZcStringPref { Obj(Win) Val(\".\\\\ui\\\\pellorysafe.zst\") }\r\n"
      "\t\tZcBoolPref { Obj(ShowInfo) Val(Y) }\r\n"
      "\t\tZcBoolPref { Obj(showcontrols) Event(COsh) Val(Y) }\r\n"
      "\t\tZcBoolPref { Obj(AsyncPreview) Val(N) }\r\n"
      "\t\tZcBoolPref { Obj(LiPrev) Event(D3hi) }\r\n"
      "\t\tZcBoolPref { Obj(LiDir) Event(XXdr) Val(N) }\r\n"
      "\t\tZcBoolPref { Obj(LiSky) Event(XXsy) Val(N) }\r\n"
      "\t\tZcBoolPref { Obj(LiAmb) Val(N) }\r\n"
      "\t\tZcIDPref { Obj(Tool) Val(Magn) }\r\n"
      "\t\tZcIntPref { Obj(SideSide) Val(4) }\r\n"
      "\t\tZcBoolPref { Obj(ViewSub) Event(VWxx) Val(N) }\r\n"
      "\t\tZcBoolPref { Obj(ViewTC) Val(N) }\r\n"
      "\t\tZcStringPref { Obj(TipsFolder) Val(\"/my/tips\") }\r\n"
      "\t\tZcStringPref { Obj(ProjFolder) }\r\n"
      "\t\tZcStringPref { Obj(SaveFolder) Val(\"/s\") }\r\n"
      "\t\tZcIntPref { Obj(NumUndo) Val(5) }\r\n"
      "\t\tZcStringPref { Obj(UpdateFolder) Val(\"   \") }\r\n"
      "\t\tZcIntPref { Obj(BackG) Val(3) }\r\n");
  EXPECT_FALSE(Store().IsChanged());
  RegisterDefaultPrefs(true);

  const std::vector<std::string> expected = {
      // "Win" is reset whatever the file held, letter case counting.
      "ZcStringPref Win - '.\\UI\\PellorySafe.zst' '.\\UI\\PellorySafe.zst' changed",
      // Values stay; a default step keeps the stored code, none included.
      "ZcBoolPref ShowInfo - Y N",
      "ZcBoolPref showcontrols COsh Y N",
      "ZcBoolPref AsyncPreview - N Y",
      "ZcBoolPref LiPrev D3hi N Y",
      // A sync takes the row's code.
      "ZcBoolPref LiDir D3pr N Y",
      "ZcBoolPref LiSky XXsy N Y",
      "ZcBoolPref LiAmb D3sa N Y",
      "ZcIDPref Tool - Magn Pant",
      // Another class keeps its value and only takes the code.
      "ZcIntPref SideSide OPss 4 0",
      // The repair fills in a missing code only.
      "ZcBoolPref ViewSub VWxx N Y",
      "ZcBoolPref ViewTC VWtc N Y",
      "ZcStringPref TipsFolder - '/my/tips' '.\\Tips'",
      "ZcStringPref ProjFolder PrPa '.\\Projects' '.\\Projects' changed",
      "ZcStringPref SaveFolder SSff '/s' ''",
      "ZcIntPref NumUndo UNli 5 20",
      "ZcStringPref UpdateFolder SCuf '   ' ''",
      "ZcIntPref BackG - 3 0",
      // Keys differ by letter case: the registered one is created beside.
      "ZcBoolPref ShowControls COsh N N",
      "ZcBoolPref ShowOps OPsh N N",
      "ZcBoolPref OpsPreview OPpr Y Y",
      "ZcStringPref LightsFolder - '.\\Lights' '.\\Lights' changed",
      "ZcStringPref MaterialsFolder - '.\\Materials' '.\\Materials' changed",
  };
  EXPECT_EQ(StoreSummary(Store()), expected);

  EXPECT_EQ(SubscriptionPriority("D3pr", Pref("LiDir")), 5);
  EXPECT_EQ(SubscriptionPriority("XXdr", Pref("LiDir")), 5);  // the former code stays
  EXPECT_EQ(SubscriptionPriority("D3sy", Pref("LiSky")), -1);
  EXPECT_EQ(SubscriptionPriority("VWsb", Pref("ViewSub")), -1);
  EXPECT_EQ(SubscriptionPriority("VWtc", Pref("ViewTC")), 5);
  EXPECT_EQ(SubscriptionPriority("UNli", Pref("NumUndo")), 5);
  EXPECT_EQ(SubscriptionPriority("OPss", Pref("SideSide")), 5);
  EXPECT_EQ(SubscriberCount("IIsh"), 0);  // a stored ShowInfo without a code answers nothing
  EXPECT_EQ(Describe(QueryEvent("UNli")), "int:5");
}

}  // namespace
