// The text search's component and module: its settings at start-up, its
// window, run and open commands, its hooks and copies; the results payload;
// browse nodes and the browse-node module's words.

#include "filetools/ZcSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "app/ZcTextPrefs.h"
#include "filetools/ZcBrowseNode.h"
#include "filetools/ZcSearchText.h"
#include "filetools/ZcTableEventData.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

// The codes the component subscribes to: 'SRss' shows the window, 'SRok' hides it, 'SerD' runs the
// search and 'SerO' opens the file of a result.
const char* const kReceived[] = {"SRss", "SRok", "SerD", "SerO"};

// A counted object that tells when it goes.
class Watched : public ZcReferenceCounted {
 public:
  // The callback runs in the destructor, so it marks the moment the last reference is dropped.
  // Several callbacks below capture test variables by reference; these must still exist at that
  // moment.
  explicit Watched(std::function<void()> onDestroy) : m_OnDestroy(std::move(onDestroy)) {}
  ~Watched() override { m_OnDestroy(); }

 private:
  std::function<void()> m_OnDestroy;
};

// Records what arrives on 'SRsh': the payload's class and values, the sender.
class WindowListener : public ZcEventRecipient {
 public:
  WindowListener() { ZcEventQue::Get()->AddRecipient(CodeOf("SRsh"), this, 5); }
  // Writes each event down as its payload's class name and flags, e.g. "ZcBoolPairEventData YY"
  // for value and activate both true, or "-" without a payload. It returns an empty pointer and so
  // answers nothing.
  ZcPtr<ZcEventData> HandleEvent(ZcID /*code*/, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool /*query*/) override {
    std::string text = payload ? payload->GetClassName().StdCopy() : "-";
    if (auto* pair = ZcEventCast<ZcBoolPairEventData>(payload)) {
      text += std::string(pair->value ? " Y" : " N") + (pair->activate ? "Y" : "N");
    } else if (auto* flag = ZcEventCast<ZcBoolEventData>(payload)) {
      text += flag->value ? " Y" : " N";
    }
    heard.push_back(text);
    senders.push_back(sender);
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> heard;
  std::vector<ZcEventRecipient*> senders;
};

// The component and the headless backend outlive a single test, so both are cleared here. TearDown
// lets the component go before the base class tears down its own set-up.
class SearchTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    ZhHeadlessBackend::Instance().Reset();
  }
  void TearDown() override {
    ZcSearch::Instance().Reset();
    ZhHeadlessBackend::Instance().Reset();
    PrefsTest::TearDown();
  }

  // Parses the items as a preference file and makes the result the current store. The slot takes a
  // reference of its own, so the store stays alive when root is released on return.
  void LoadStore(const std::string& items) {
    ZcPtr<ZcStreamable> root = ReadObjectFileText(PrefsFileText(items));
    auto* store = dynamic_cast<ZcPrefs*>(root.Get());
    ASSERT_NE(store, nullptr);
    PrefStoreSlot() = ZcPtr<ZcPrefs>(store);
  }

  // Runs the start-up hook; false is its normal answer. The reference returned is valid only while
  // ZcSearch::Instance() or another pointer holds the component.
  ZcSearch& Installed() {
    EXPECT_FALSE(ZcSearch::Install(true));
    return *ZcSearch::Instance();
  }

  // Each of the eight settings: "key code value", in registration order.
  std::vector<std::string> Settings() {
    std::vector<std::string> lines;
    for (const char* key : {"Search", "DoSubfolders", "Case", "Spaces", "Punct", "Mults", "MultNum", "Contents"}) {
      ZcPreferenceObj* pref = Store().FindPref(ZcString(key));
      if (!pref) {
        lines.push_back(std::string(key) + " missing");
        continue;
      }
      // A code is four characters packed into one number, the first in the highest byte; shifting
      // by 24, 16, 8 and 0 unpacks them, which gives "SerT" for 'SerT'.
      const ZcID code = pref->GetEventCode();
      const char letters[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                               static_cast<char>(code >> 8), static_cast<char>(code), 0};
      std::string value = "?";
      if (auto* text = ZcPrefCast<ZcStringPref>(pref)) value = "'" + text->Value().Std() + "'";
      if (auto* flag = ZcPrefCast<ZcBoolPref>(pref)) value = flag->Value() ? "Y" : "N";
      if (auto* number = ZcPrefCast<ZcIntPref>(pref)) value = std::to_string(number->Value());
      lines.push_back(std::string(key) + " " + letters + " " + value);
    }
    return lines;
  }

  static std::vector<std::string> Members(const ZcSearch& search) {
    return {"'" + search.SearchText.StdCopy() + "'", search.DoSubfolders ? "Y" : "N", search.MatchCase ? "Y" : "N",
            search.IgnoreSpaces ? "Y" : "N",     search.IgnorePunct ? "Y" : "N",  search.MultiMatch ? "Y" : "N",
            std::to_string(search.MultNum),      search.SearchContents ? "Y" : "N"};
  }
};

// With no stored settings the hook creates all eight, and the members agree with the store. A
// subscription priority of -1 means not subscribed.
TEST_F(SearchTest, AFirstStartRegistersTheEightSettingsWithTheirDefaults) {
  ZcSearch& search = Installed();
  EXPECT_EQ(Settings(), (std::vector<std::string>{"Search SerT ''", "DoSubfolders SFis N", "Case DoCa N",
                                                  "Spaces DoIs N", "Punct DoIp N", "Mults DoMu N",
                                                  "MultNum MuNu 5", "Contents DoCo Y"}));
  EXPECT_EQ(Members(search), (std::vector<std::string>{"''", "N", "N", "N", "N", "N", "5", "Y"}));
  for (const char* code : kReceived) EXPECT_EQ(SubscriptionPriority(code, &search), 5) << code;
  // The component itself listens to no preference code.
  EXPECT_EQ(SubscriptionPriority("SerT", &search), -1);
  EXPECT_EQ(SubscriptionPriority("SCbb", &search), -1);
}

// Case and Punct are missing from the stored text and get their default N. Contents is the telling
// one: its default is Y, so the N at the end shows that registering does not overwrite a stored
// value.
TEST_F(SearchTest, StoredSettingsReachTheMembersAtStartUp) {
  LoadStore(
      "\t\tZcStringPref { Obj(Search) Val(harbour) }\r\n"
      "\t\tZcBoolPref { Obj(DoSubfolders) Val(Y) }\r\n"
      "\t\tZcBoolPref { Obj(Spaces) Val(Y) }\r\n"
      "\t\tZcBoolPref { Obj(Mults) Val(Y) }\r\n"
      "\t\tZcIntPref { Obj(MultNum) Val(12) }\r\n"
      "\t\tZcBoolPref { Obj(Contents) Val(N) }\r\n");
  ZcSearch& search = Installed();
  EXPECT_EQ(Members(search), (std::vector<std::string>{"'harbour'", "Y", "N", "Y", "N", "Y", "12", "N"}));
  EXPECT_EQ(Settings()[7], "Contents DoCo N") << "a stored value is not reset to the default";
}

// 'SRss' leads to 'SRsh' with both flags true, and a second one does the same again rather than
// toggling. 'SRok' leads to a single false. The senders differ: showing names none, hiding names
// the component.
TEST_F(SearchTest, TheWindowCommandsShowAndHideTheSearchWindow) {
  ZcSearch& search = Installed();
  WindowListener window;
  EXPECT_EQ(Describe(SendEvent("SRss", ZcPtr<ZcEventData>())), "-");
  EXPECT_EQ(Describe(SendEvent("SRss", ZcPtr<ZcEventData>())), "-");
  EXPECT_EQ(Describe(SendEvent("SRok", Payload<ZcBoolEventData>(true))), "-");
  EXPECT_EQ(window.heard, (std::vector<std::string>{"ZcBoolPairEventData YY", "ZcBoolPairEventData YY",
                                                    "ZcBoolEventData N"}));
  EXPECT_EQ(window.senders, (std::vector<ZcEventRecipient*>{nullptr, nullptr, &search}));

  // As queries, the four codes do nothing and answer nothing.
  window.heard.clear();
  search.Running = true;
  for (const char* code : kReceived) EXPECT_EQ(Describe(QueryEvent(code)), "-") << code;
  EXPECT_TRUE(window.heard.empty());
  EXPECT_TRUE(search.Running);
}

TEST_F(SearchTest, TheRunCommandRunsOnlyWhenNoRunIsInProgress) {
  ZcSearch& search = Installed();
  EXPECT_EQ(Describe(SendEvent("SerD", ZcPtr<ZcEventData>())), "-");
  EXPECT_FALSE(search.Running) << "the flag is cleared after the run";
  // A 'SerD' pumped inside a run leaves the run's flag to the run.
  search.Running = true;
  SendEvent("SerD", ZcPtr<ZcEventData>());
  EXPECT_TRUE(search.Running);
}

// Each unsuitable payload must be ignored, with no answer and no document opened: no payload,
// another class, an index below 0 or equal to the count of 4, no table, an item that is no browse
// node, an empty row and a path that is a folder. The one good row comes last, so the opened
// documents are just its file.
TEST_F(SearchTest, OpenEditsOnlyTheFileOfAResultRow) {
  Installed();
  ZcTempFolder folder;
  const std::string file = folder.File("notes.txt");
  std::ofstream(file) << "x";

  ZcPtr<ZcTableList> table = ZcPtr<ZcTableList>::Adopt(new ZcTableList);
  ZcPtr<ZcBrowseNode> node = ZcPtr<ZcBrowseNode>::Adopt(new ZcBrowseNode);
  node->FilePath = ZcString(file.c_str());
  ZcPtr<ZcBrowseNode> folderNode = ZcPtr<ZcBrowseNode>::Adopt(new ZcBrowseNode);
  folderNode->FilePath = ZcString(folder.Path().c_str());
  table->Add(ZcPtr<ZcReferenceCounted>(node));                                              // row 0
  table->Add(ZcPtr<ZcReferenceCounted>::Adopt(new Watched([] {})));                        // row 1: no node
  table->Add(ZcPtr<ZcReferenceCounted>());                                                  // row 2: empty
  table->Add(ZcPtr<ZcReferenceCounted>(folderNode));                                        // row 3: a folder

  struct Case {
    const char* what;
    ZcPtr<ZcEventData> payload;
  };
  const Case nothing[] = {
      {"no payload", ZcPtr<ZcEventData>()},
      {"index -1", Payload<ZcTableSelectData>(-1, table)},
      {"index = count", Payload<ZcTableSelectData>(table->Count(), table)},
      {"no table", Payload<ZcTableSelectData>(0, ZcPtr<ZcTableList>())},
      {"plain number", Payload<ZcInt32EventData>(0)},
      {"item that is no node", Payload<ZcTableSelectData>(1, table)},
      {"empty row", Payload<ZcTableSelectData>(2, table)},
      {"a folder's row", Payload<ZcTableSelectData>(3, table)},
  };
  for (const Case& entry : nothing) {
    EXPECT_EQ(Describe(SendEvent("SerO", entry.payload)), "-") << entry.what;
    EXPECT_TRUE(ZhHeadlessBackend::Instance().OpenedDocuments().empty()) << entry.what;
  }

  EXPECT_EQ(Describe(SendEvent("SerO", Payload<ZcTableSelectData>(0, table))), "-");
  EXPECT_EQ(ZhHeadlessBackend::Instance().OpenedDocuments(), std::vector<std::string>{file});
}

// Install(false) is the quit hook: it takes the four subscriptions away and returns false, so it
// does not hold up the quitting. The component and its settings stay in place. As 'SRss' is no
// longer received, no 'SRsh' follows, which the window listener shows.
TEST_F(SearchTest, AfterTheQuitHookTheComponentHearsNothingAndVetoesNothing) {
  ZcSearch& search = Installed();
  WindowListener window;
  EXPECT_FALSE(ZcSearch::Install(false));
  EXPECT_FALSE(ZcSearch::Install(false)) << "a second disconnection finds nothing to remove";
  EXPECT_FALSE(ZcSearch::Register(false));
  for (const char* code : kReceived) EXPECT_EQ(SubscriptionPriority(code, &search), -1) << code;
  SendEvent("SRss", ZcPtr<ZcEventData>());
  EXPECT_TRUE(window.heard.empty());
  EXPECT_EQ(ZcSearch::Instance().Get(), &search) << "the component stays until exit";
  EXPECT_EQ(Settings()[0], "Search SerT ''") << "the settings stay";
}

TEST_F(SearchTest, AQuitBeforeStartUpFindsNoComponent) {
  EXPECT_FALSE(ZcSearch::Install(false));
  EXPECT_FALSE(ZcSearch::Instance());
}

// Compares two ways of getting a second component: a duplicate, which takes over the members, and
// one made by class name, which starts with the defaults. Neither is subscribed until
// ConnectEvents is called.
TEST_F(SearchTest, CopiesAndObjectsMadeByNameHearNothingUntilConnected) {
  ZcSearch::Register(true);
  ZcSearch& search = Installed();
  search.SearchText = ZcString("term");
  search.MultNum = 9;
  search.ListFolderA = ZcString("/a");
  search.ListIncomplete = true;
  search.FileList.push_back(ZcPtr<ZcFileInfo>::Adopt(new ZcFileInfo));
  search.Results = ZcPtr<ZcTableList>::Adopt(new ZcTableList);
  search.ResultsEvent = ZcPtr<ZcTableEventData>::Adopt(new ZcTableEventData);

  ZcPtr<ZcSearch> copy = ZcPtr<ZcSearch>::Adopt(search.Duplicate());
  ZcPtr<ZcStreamable> byName = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcSearch")));
  auto* made = dynamic_cast<ZcSearch*>(byName.Get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Members(*made), (std::vector<std::string>{"''", "N", "N", "N", "N", "N", "5", "Y"}));

  // The reference count is not copied: the duplicate starts at 1, the reference that Adopt took
  // over.
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_EQ(copy->SearchText.Std(), "term");
  EXPECT_EQ(copy->MultNum, 9);
  EXPECT_EQ(copy->ListFolderA.Std(), "/a");
  EXPECT_TRUE(copy->ListIncomplete);
  ASSERT_EQ(copy->FileList.size(), 1u);
  // The copy has its own list but points at the same records, table and payload, so a change to
  // one of these objects is seen through both components.
  EXPECT_EQ(copy->FileList[0].Get(), search.FileList[0].Get()) << "the records are shared";
  EXPECT_EQ(copy->FileList.ListNumber(), search.FileList.ListNumber());
  EXPECT_EQ(copy->Results.Get(), search.Results.Get());
  EXPECT_EQ(copy->ResultsEvent.Get(), search.ResultsEvent.Get());

  for (ZcSearch* quiet : {copy.Get(), made}) {
    for (const char* code : kReceived) EXPECT_EQ(SubscriptionPriority(code, quiet), -1) << code;
  }
  made->ConnectEvents();
  made->ConnectEvents();
  for (const char* code : kReceived) EXPECT_EQ(SubscriptionPriority(code, made), 5) << code;
  // The two are the installed component and the one made by name; its second ConnectEvents changed
  // nothing, and the duplicate was not connected.
  EXPECT_EQ(SubscriberCount("SRss"), 2) << "subscribing again adds nothing";
  EXPECT_EQ(made->SearchText.Std(), "") << "the stored setting is synced in";
}

// The component's state is not kept in its stream form: a set SearchText is not written, and the
// fields in the text read back are passed over, leaving the defaults. An object made by reading is
// not subscribed either.
TEST_F(SearchTest, ItsStreamFormIsAnEmptyBlockAndReadingOneSetsNothing) {
  ZcSearch::Register(true);
  ZcPtr<ZcSearch> search = ZcPtr<ZcSearch>::Adopt(new ZcSearch);
  search->SearchText = ZcString("not written");
  EXPECT_EQ(ObjectFileText(search.Get()), "ZSTT Contents() Version(1.0)\r\nZcSearch { }\r\nEND");
  ZcPtr<ZcStreamable> read =
      ReadObjectFileText("ZSTT Contents() Version(1.0)\r\nZcSearch { Search(x) MultNum(7) }\r\nEND");
  auto* made = dynamic_cast<ZcSearch*>(read.Get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Members(*made), (std::vector<std::string>{"''", "N", "N", "N", "N", "N", "5", "Y"}));
  EXPECT_EQ(SubscriberCount("SRss"), 0);
}

// The row is reachable twice, through Results and through the payload's table, so it goes only
// when the component has dropped both. The local reference must not be used after the Reset, which
// destroys the component.
TEST_F(SearchTest, DestroyingTheComponentLeavesEveryCodeAndReleasesItsResults) {
  bool rowGone = false;
  {
    ZcSearch& search = Installed();
    search.Results = ZcPtr<ZcTableList>::Adopt(new ZcTableList);
    search.Results->Add(ZcPtr<ZcReferenceCounted>::Adopt(new Watched([&] { rowGone = true; })));
    search.ResultsEvent = ZcPtr<ZcTableEventData>::Adopt(new ZcTableEventData);
    search.ResultsEvent->table = search.Results;
    ZcSearch::Instance().Reset();
  }
  EXPECT_TRUE(rowGone);
  for (const char* code : kReceived) EXPECT_EQ(SubscriberCount(code), 0) << code;
}

// The class is not in the registry, so it cannot be looked up by name. After the inner block the
// payload holds the only reference to the table, so releasing it takes the table, the node and the
// held object with it.
TEST(ZcTableEventData, IsAPayloadOnlyThatOwnsItsTable) {
  ZcPtr<ZcTableEventData> payload = ZcPtr<ZcTableEventData>::Adopt(new ZcTableEventData);
  EXPECT_EQ(payload->GetClassName().Std(), "ZcTableEventData");
  EXPECT_TRUE(payload->isFinal);
  EXPECT_FALSE(payload->table);
  EXPECT_EQ(GetClassRegistry().Lookup(ZcString("ZcTableEventData")), nullptr);

  std::vector<std::string> gone;
  {
    ZcPtr<ZcTableList> table = ZcPtr<ZcTableList>::Adopt(new ZcTableList);
    ZcPtr<ZcBrowseNode> node = ZcPtr<ZcBrowseNode>::Adopt(new ZcBrowseNode);
    node->HeldObject = ZcPtr<ZcReferenceCounted>::Adopt(new Watched([&] { gone.push_back("hit"); }));
    table->Add(ZcPtr<ZcReferenceCounted>(node));
    payload->table = table;
  }
  EXPECT_EQ(payload->table->Count(), 1);
  EXPECT_TRUE(gone.empty());
  // Released by hand because the vector is declared after the payload and would be destroyed
  // before it at the end of the test, while the callback still writes to the vector.
  payload.Reset();
  EXPECT_EQ(gone, std::vector<std::string>{"hit"}) << "the table and its nodes go with the payload";
}

// Clear works from the back: with items 0 to 3 the callbacks report 3, 2, 1. Item 0 is also held
// by the test, so its count falls from 2 to 1. It goes at the end of the test, when the vector
// still exists, being declared first.
TEST(ZcTableList, ReleasesItsItemsLastFirst) {
  std::vector<int> gone;
  ZcPtr<ZcTableList> table = ZcPtr<ZcTableList>::Adopt(new ZcTableList);
  ZcPtr<ZcReferenceCounted> kept = ZcPtr<ZcReferenceCounted>::Adopt(new Watched([&] { gone.push_back(0); }));
  table->Add(kept);
  for (int i = 1; i <= 3; ++i) {
    table->Add(ZcPtr<ZcReferenceCounted>::Adopt(new Watched([&gone, i] { gone.push_back(i); })));
  }
  EXPECT_EQ(table->Count(), 4);
  EXPECT_EQ(kept->RefCount(), 2u);
  table->Clear();
  EXPECT_EQ(table->Count(), 0);
  EXPECT_EQ(gone, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(kept->RefCount(), 1u) << "an item held elsewhere survives";
}

// Releasing the node lets go of its list from the back and then of HeldObject, hence last, first,
// held. The shared entry drops from 2 references to 1 and reports nothing, as the test still holds
// it.
TEST(ZcBrowseNode, ANewNodeIsEmptyAndReleasesWhatItHoldsOnce) {
  ZcPtr<ZcBrowseNode> node = ZcPtr<ZcBrowseNode>::Adopt(new ZcBrowseNode);
  EXPECT_EQ(node->RefCount(), 1u);
  EXPECT_TRUE(node->FilePath.IsEmpty() && node->FileName.IsEmpty() && node->ExtraText.IsEmpty());
  for (const ZcString& text : node->Texts) EXPECT_TRUE(text.IsEmpty());
  for (bool flag : node->StateFlags) EXPECT_FALSE(flag);
  EXPECT_FALSE(node->FirstFlag);
  EXPECT_FALSE(node->LastFlag);
  EXPECT_TRUE(node->Columns.IsEmpty());
  EXPECT_FALSE(node->HeldObject);
  EXPECT_TRUE(node->HeldObjects.empty());
  EXPECT_EQ(node->FirstNumber, 0);
  EXPECT_EQ(node->LastNumber, -1);

  std::vector<std::string> gone;
  ZcPtr<ZcReferenceCounted> shared = ZcPtr<ZcReferenceCounted>::Adopt(new Watched([&] { gone.push_back("s"); }));
  node->HeldObject = ZcPtr<ZcReferenceCounted>::Adopt(new Watched([&] { gone.push_back("held"); }));
  node->HeldObjects.push_back(ZcPtr<ZcReferenceCounted>::Adopt(new Watched([&] { gone.push_back("first"); })));
  node->HeldObjects.push_back(shared);
  node->HeldObjects.push_back(ZcPtr<ZcReferenceCounted>::Adopt(new Watched([&] { gone.push_back("last"); })));
  node.Reset();
  EXPECT_EQ(gone, (std::vector<std::string>{"last", "first", "held"}));
  EXPECT_EQ(shared->RefCount(), 1u);
}

// The module's start-up and exit, in a child process: the hooks go to lists
// 3 and 2; at exit the component is destroyed, releasing its results and
// leaving every code.
bool g_RowGone = false;

// Runs as an exit handler. It is registered after the event queue is first used and before the
// module starts; exit work runs in reverse order, so the module is already gone here while the
// queue still exists. _Exit ends the process at once, with 0 only if the row was destroyed and no
// code has a subscriber left.
void CheckAfterModuleExit() {
  bool subscribed = false;
  for (const char* code : kReceived) subscribed = subscribed || SubscriberCount(code) != 0;
  std::_Exit(g_RowGone && !subscribed ? 0 : 1);
}

TEST(SearchModuleDeathTest, StartsThroughItsHooksAndGoesAtExit) {
  // A fresh process: the module's statics must not exist yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Starting the module only puts its hooks on their lists; the component does not exist until the
  // hooks are run, class registration before start-up. After the quit hooks it is connected again
  // by hand, so that it still has subscriptions to give up when the process ends.
  EXPECT_EXIT(
      {
        ZcEventQue::Get();  // outlives the module
        std::atexit(&CheckAfterModuleExit);
        ZcSearchUnitStartup();
        const ZcHookLists& lists = ZcHookLists::Global();
        bool ok = !ZcSearch::Instance() && lists.startup.Count() == 1 &&
                  lists.startup.At(0) == &ZcSearch::Install && lists.classRegistration.Count() == 1 &&
                  lists.classRegistration.At(0) == &ZcSearch::Register && TextFileExtensions().empty();
        RunClassRegistrationHooks();
        RunStartupHooks();
        ok = ok && ZcSearch::Instance() && SubscriberCount("SerO") == 1;
        ZcSearch::Instance()->Results = ZcPtr<ZcTableList>::Adopt(new ZcTableList);
        ZcSearch::Instance()->Results->Add(
            ZcPtr<ZcReferenceCounted>::Adopt(new Watched([] { g_RowGone = true; })));
        ok = ok && !QuitStartupHooks() && SubscriberCount("SerO") == 0;
        ZcSearch::Instance()->ConnectEvents();  // still subscribed when the process ends
        std::exit(ok ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

std::vector<std::string> Words() {
  std::vector<std::string> words;
  for (const ZcString& word : BrowseNodeWords()) words.push_back(word.StdCopy());
  return words;
}

const std::vector<std::string> kSixWords = {"Right", "Bridge", "Index", "Plat", "Map", "Pet"};

// The module's start-up touches the process's own hook lists, so each case
// runs in a fresh child process.
TEST(BrowseNodeModuleDeathTest, ListTwoFillsTheWordsOnceAndASecondCallAddsThemAgain) {
  // The threadsafe style starts the test program anew for the child, so the hook lists and the
  // words are untouched by other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Starting the module only enters the hook; the words come when the list is run. The quit call
  // neither removes nor repeats them. A direct second call appends the six again, so there are 12
  // and index 6 is "Right" once more.
  EXPECT_EXIT(
      {
        InitBrowseNodeModule();
        bool ok = Words().empty() && BrowseCollectionTitle().Std() == "Collection - Book" &&
                  BrowseImageExtension().Std() == ".jpg" && BrowseSubWord().Std() == "Sub";
        RunClassRegistrationHooks();
        ok = ok && Words() == kSixWords;
        ok = ok && !QuitClassRegistrationHooks() && Words() == kSixWords;
        AddBrowseNodeWords(true);
        ok = ok && Words().size() == 12 && Words()[6] == "Right";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// When the registration hooks have already run, a module that starts later still enters its hook
// at the end of the list, and the words are filled without another run of the list. Finding six
// words, not twelve, shows that they were added a single time.
TEST(BrowseNodeModuleDeathTest, AModuleStartedAfterListTwoFillsTheWordsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RunClassRegistrationHooks();
        InitBrowseNodeModule();
        const ZcHookList& list = ZcHookLists::Global().classRegistration;
        const bool inList = list.Count() > 0 && list.At(list.Count() - 1) == &AddBrowseNodeWords;
        std::exit(inList && Words() == kSixWords ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
