// The combo box window on the layer's real drop-down list: the items and the
// selection it shows, the texts and indexes other components send it, new
// item lists, what the user's choice sends, Tab, the answers at connection,
// the native class's name, failure, and the clone.

#include "ui/extra/controls/ZcComboBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ZcUserMessages.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/ui/UiDriver.h"
#include "tests/ui/WinHostTest.h"
#include "tests/ui/extra/ListControlTestSupport.h"
#include "ui/extra/view/ZcExtraWindowClasses.h"

namespace {

// The blanks at either end of each text are kept, so any trimming a test sees later was done by
// the box.
ZcStringList ComboStrings(const std::vector<const char*>& texts) {
  ZcStringList list;
  for (const char* text : texts) list.Append(ZcString(text));
  return list;
}

// Answers the questions on its codes with what it was given, after every
// other recipient (it sees a payload as the box left it); records the
// strings of every item list sent on them.
class ComboResponder : public ZcEventRecipient {
 public:
  // Registers for each code at 50, the place in the order that lets it look at a payload after the
  // box has had it. The codes are kept so that the destructor can take back the same
  // registrations. An empty `answer` is allowed.
  ComboResponder(const std::vector<ZcID>& codes, std::function<ZcPtr<ZcEventData>()> answer)
      : m_Codes(codes), m_Answer(std::move(answer)) {
    for (ZcID code : m_Codes) ZcEventQue::Get()->AddRecipient(code, this, 50);
  }
  // Takes back each registration the constructor made. The connection test builds a new pair of
  // responders on the same two codes for each of its cases, so one case's answers must not linger
  // into the next.
  ~ComboResponder() override {
    for (ZcID code : m_Codes) ZcEventQue::Get()->RemoveRecipient(code, this);
  }
  // A copy would carry the codes without being registered for them, and its destructor would then
  // try to remove registrations it had not made.
  ComboResponder(const ComboResponder&) = delete;
  ComboResponder& operator=(const ComboResponder&) = delete;

  ZcPtr<ZcEventData> HandleEvent(ZcID /*code*/, ZcEventRecipient* /*sender*/, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    // Calling an empty std::function throws, so a responder without an answer is tested for first
    // and returns a null pointer, the same as a recipient with nothing to say.
    if (query) return m_Answer ? m_Answer() : ZcPtr<ZcEventData>();
    // Queries have already returned, so just the lists of plain sends are recorded. Payloads of
    // other kinds add nothing.
    if (auto* items = ZcEventCast<ZcStringListEventData>(payload))
      for (const ZcString& item : items->list) seenItems.push_back(item.StdCopy());
    return ZcPtr<ZcEventData>();
  }

  // One flat run of strings: a second list would be appended to the first, since nothing here
  // clears it between sends.
  std::vector<std::string> seenItems;

 private:
  std::vector<ZcID> m_Codes;
  std::function<ZcPtr<ZcEventData>()> m_Answer;
};

class ZcComboBoxTest : public WinHostTest {
 protected:
  // The names are released before registering because a class left from an earlier test would
  // count as taken, and the box would then get a numbered name where the tests expect the plain
  // one.
  void SetUp() override {
    WinHostTest::SetUp();
    // Makes the class known by its name, which the text read in AddCombo uses to say what object
    // it holds.
    ZcComboBox::RegisterClass(true);
    UnregisterTakenNames();
    ASSERT_TRUE(RegisterComboBoxClass(nullptr));
  }
  void TearDown() override {
    UnregisterTakenNames();
    WinHostTest::TearDown();
  }

  // Covers the plain name and the first two numbered ones, in which "A000" or "A001" replaces the
  // final letter. Releasing a name that is not registered merely fails, so the results are
  // ignored.
  static void UnregisterTakenNames() {
    for (const char* name : {"comboClassOrvik", "comboClassOrviA000", "comboClassOrviA001"})
      UnregisterClassA(name, nullptr);
  }

  // "ZcComboBox { <keywords> }" read and connected as the layout reader does
  // it; then made as a child of the host unless `linked` is false.
  ZcComboBox* AddCombo(const std::string& keywords, bool linked = true) {
    // Wraps the keywords in a whole document, header and END included, so the box passes through
    // the real reader. Pos and Size come first and are the same for each box.
    std::string text =
        "ZSTT Contents(Test) Version(1.0)\r\nZcComboBox { Pos(10,10) Size(160,120) " + keywords + " }\r\nEND\r\n";
    ZcMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()), false);
    ZcCodecZst codec;
    ZcPtr<ZcStreamable> result;
    EXPECT_TRUE(codec.Read(stream, result, NoStreamingInfo, nullptr)) << keywords;
    // The cast gives null when the read failed or produced another type. Callers therefore check
    // the returned pointer with ASSERT_NE before they use it.
    ZcPtr<ZcComboBox> box(dynamic_cast<ZcComboBox*>(result.Get()));
    if (!box) return nullptr;
    box->Parent() = host.Get();
    // The host's child list keeps the box alive after the local pointers go. The raw pointer
    // returned below is good until that list is cleared or the box is popped from it.
    host->ChildWindows().List().push_back(ZcPtr<ZcWin>(box.Get()));
    // Without this step the box has been read and connected but has no native window, the state in
    // which the connection test looks at its stored values.
    if (linked) box->Create(true);
    return box.Get();
  }

  // Asks the control itself through messages, not the box, so comparing this with StoredItems
  // shows whether the two agree. CB_GETLBTEXT takes no buffer length: an item used in these tests
  // must fit in 64 bytes with its terminating zero.
  static std::vector<std::string> NativeItems(HWND combo) {
    std::vector<std::string> items;
    const auto count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = {};
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }

  // Reads the box's own list and so works before a native window exists.
  static std::vector<std::string> StoredItems(ZcComboBox& box) {
    std::vector<std::string> items;
    for (const ZcString& item : box.ItemList().Value()) items.push_back(item.StdCopy());
    return items;
  }

  // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected. That is the -1 the tests
  // expect for an index outside the items.
  static int NativeSelection(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

  // Sends without a sender and takes ownership of `payload`, so callers pass a fresh `new` or null
  // and must not use the object afterwards.
  static void Send(const char* code, ZcEventData* payload) {
    ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>::Adopt(payload));
  }
};

TEST(ComboBoxTextMatch, TheFirstItemEqualButForTheCaseOfAToZElseTheFirst) {
  // No native window is made here: matching works on the stored items alone.
  ZcComboBox box;
  // "TwoFish" at 1 and "twofish" at 3 differ in case alone. The search must stop at the first,
  // even for the text "twofish", which equals the later item exactly.
  for (const char* item : {"Blowfish", "TwoFish", "Serpent", "twofish", "\xC9t\xE9"})
    box.ItemList().Value().push_back(ZcString(item));
  struct Case {
    const char* text;
    int32_t index;
  };
  // Blanks count and a prefix is no match, so " Twofish" and "Serpen" fall back to 0. The last two
  // rows show the limits of case folding: \xC9 and \xE9 stay different, giving 0, while the plain
  // t matches T, giving 4.
  const Case cases[] = {
      {"TWOFISH", 1},  {"twofish", 1}, {"serpent", 2}, {"Idea", 0},         {" Twofish", 0},
      {"Twofish ", 0}, {"", 0},        {"Serpen", 0},  {"\xE9t\xE9", 0},    {"\xC9T\xE9", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(box.MatchItem(ZcString(c.text)), c.index) << c.text;
  box.ItemList().Value().clear();
  // With no items the answer is still 0, so a result of 0 proves neither a match nor that an item
  // 0 exists.
  EXPECT_EQ(box.MatchItem(ZcString("Blowfish")), 0);
}

TEST_F(ZcComboBoxTest, TheItemsAndTheSelectionReachTheNativeDropDownList) {
  // The stored and the native selection are separate because the box keeps an index as given,
  // while the control can show just what it holds. Selection(7) with three items is stored as 7
  // and shows as -1.
  struct Case {
    const char* keywords;
    std::vector<std::string> items;
    int32_t stored;
    int native;
  };
  const Case cases[] = {
      {"", {}, 0, -1},
      {"ItemList(Blowfish,Twofish,Serpent) Selection(1)", {"Blowfish", "Twofish", "Serpent"}, 1, 1},
      {"ItemList(a,b,c) Selection(7)", {"a", "b", "c"}, 7, -1},
      {"ItemList(a,b,c) Selection(-1)", {"a", "b", "c"}, -1, -1},
      // Not sorted; leading spaces go, trailing ones stay.
      {"ItemList(\"  zeta\",\"alpha  \", beta) Selection(2)", {"zeta", "alpha  ", "beta"}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keywords);
    ZcComboBox* box = AddCombo(c.keywords);
    ASSERT_NE(box, nullptr);
    const HWND combo = box->NativeWindow();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(NativeItems(combo), c.items);
    EXPECT_EQ(box->Selection().Value(), c.stored);
    EXPECT_EQ(NativeSelection(combo), c.native);
    EXPECT_EQ(StoredItems(*box), c.items);
    char name[32] = {};
    GetClassNameA(combo, name, sizeof name);
    EXPECT_STREQ(name, "comboClassOrvik");
    // The comparison is exact, so one added or lost style bit fails it. WS_VISIBLE is masked out
    // here and checked by IsWindowVisible below.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(combo, GWL_STYLE)) & ~WS_VISIBLE, 0x40210043u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(combo, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    EXPECT_TRUE(IsWindowVisible(combo));
    // WM_GETFONT returns 0 while a control uses the system font, so a nonzero result means the box
    // has set a font of its own.
    EXPECT_NE(SendMessageA(combo, WM_GETFONT, 0, 0), 0);
    // Made once only.
    box->Create(false);
    box->Draw(0);
    EXPECT_EQ(box->NativeWindow(), combo);
    // A repeated call that filled the control again would keep the same window but double the
    // count, for instance from 3 to 6.
    EXPECT_EQ(NativeItems(combo).size(), c.items.size());
  }
}

TEST_F(ZcComboBoxTest, IndexesAndTextsFromOtherComponentsSelectButAreNeverSentBack) {
  ZcComboBox* box = AddCombo("ItemList(Blowfish,Twofish,Serpent) Selection(2) Event(CBev)");
  ASSERT_NE(box, nullptr);
  const HWND combo = box->NativeWindow();
  UiEventTap tap({Code("CBev")});
  struct Case {
    const char* name;
    std::function<ZcEventData*()> payload;
    int32_t stored;
  };
  // The rows run in order on one box, and each starts from the selection the last one left. The 9
  // stored by the fifth row is what the two ignored payloads must leave in place.
  const Case cases[] = {
      {"an index", [] { return new ZcInt32EventData(1); }, 1},
      {"a text in other case", [] { return new ZcStringEventData(ZcString("SERPENT")); }, 2},
      {"a text matching nothing", [] { return new ZcStringEventData(ZcString("Idea")); }, 0},
      {"a text with a leading space", [] { return new ZcStringEventData(ZcString(" Serpent")); }, 0},
      {"an index past the items", [] { return new ZcInt32EventData(9); }, 9},
      {"a float, ignored", [] { return new ZcFloatEventData(1.0f); }, 9},
      {"no payload, ignored", [] { return nullptr; }, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap.Clear();
    ZcEventData* payload = c.payload();
    Send("CBev", payload);
    EXPECT_EQ(box->Selection().Value(), c.stored);
    // Three items make 0 to 2 the indexes the control can show; the stored 9 leaves it with no
    // selection.
    EXPECT_EQ(NativeSelection(combo), c.stored < 3 ? c.stored : -1);
    // Only the sender's own send, never the box's.
    EXPECT_EQ(tap.Sends().size(), 1u);
  }
  // A question gets nothing and changes nothing.
  EXPECT_EQ(ZcEventQue::Get()->Send(Code("CBev"), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr);
  EXPECT_EQ(box->Selection().Value(), 9);
}

TEST_F(ZcComboBoxTest, ANewItemListReplacesTheItemsTrimmedAndKeepsTheSelectionUnsent) {
  ZcComboBox* box = AddCombo("ItemList(a,b,c,d) Selection(1) Event(CBsl) SetList(CBls)");
  ASSERT_NE(box, nullptr);
  const HWND combo = box->NativeWindow();
  // The null becomes an empty answer, so this responder does nothing but record the list after the
  // box has handled it.
  ComboResponder later({Code("CBls")}, nullptr);
  UiEventTap tap({Code("CBsl")});
  Send("CBls", new ZcStringListEventData(ComboStrings({"  DES", "AES  ", " RC4"})));
  EXPECT_EQ(NativeItems(combo), (std::vector<std::string>{"DES", "AES  ", "RC4"}));
  // Receivers after the box see the strings as it left them.
  EXPECT_EQ(later.seenItems, (std::vector<std::string>{"DES", "AES  ", "RC4"}));
  // The index is kept, not the item: 1 stood for "b" and now stands for "AES  ".
  EXPECT_EQ(box->Selection().Value(), 1);
  EXPECT_EQ(NativeSelection(combo), 1);
  EXPECT_TRUE(tap.Sends().empty());
  // Other payloads and questions change nothing and get nothing.
  Send("CBls", new ZcStringEventData(ZcString("x")));
  Send("CBls", new ZcInt32EventData(0));
  EXPECT_EQ(ZcEventQue::Get()->Send(Code("CBls"), nullptr, ZcPtr<ZcEventData>(), true).Get(), nullptr);
  EXPECT_EQ(NativeItems(combo).size(), 3u);
  // An empty list empties the control.
  Send("CBls", new ZcStringListEventData(ZcStringList()));
  EXPECT_TRUE(NativeItems(combo).empty());
  EXPECT_TRUE(box->ItemList().Value().empty());
}

TEST_F(ZcComboBoxTest, ACodeThatIsBothSetListAndEventIsTheItemList) {
  ZcComboBox* box = AddCombo("ItemList(a,b,c) Selection(1) Event(CBsm) SetList(CBsm)");
  ASSERT_NE(box, nullptr);
  Send("CBsm", new ZcStringListEventData(ComboStrings({"q"})));
  EXPECT_EQ(NativeItems(box->NativeWindow()), std::vector<std::string>{"q"});
  // Not the selection: a text or an index on it is not a list.
  Send("CBsm", new ZcStringEventData(ZcString("q")));
  Send("CBsm", new ZcInt32EventData(0));
  // The text "q" would have matched item 0 and the index was 0 too, so a selection still at 1
  // shows that neither was taken as one. It stays 1 although the new list has a single item.
  EXPECT_EQ(box->Selection().Value(), 1);
}

TEST_F(ZcComboBoxTest, AnswersAtConnectionAndValuesBeforeCreationAreShownAtCreation) {
  using Maker = std::function<ZcPtr<ZcEventData>()>;
  const Maker none;
  // The texts are captured by value, so the maker stays usable after this call returns. Each query
  // gets a newly made payload.
  const auto list = [](std::vector<const char*> texts) -> Maker {
    return [texts] { return ZcPtr<ZcEventData>::Adopt(new ZcStringListEventData(ComboStrings(texts))); };
  };
  const auto text = [](const char* value) -> Maker {
    return [value] { return ZcPtr<ZcEventData>::Adopt(new ZcStringEventData(ZcString(value))); };
  };
  const auto index = [](int32_t value) -> Maker {
    return [value] { return ZcPtr<ZcEventData>::Adopt(new ZcInt32EventData(value)); };
  };
  struct Case {
    const char* name;
    Maker itemsAnswer;
    Maker selectionAnswer;
    std::vector<std::string> items;
    int32_t selection;
  };
  // In the second row "yES" gives 1 because it is matched against the answered "x", "Yes"; against
  // the box's own "a", "b" it would give 0. In the last row each answer is of a kind the other
  // question wants, and both are ignored.
  const Case cases[] = {
      {"a list and an index", list({" x", "y "}), index(1), {"x", "y "}, 1},
      // The text is matched against the items just answered.
      {"a list and a text", list({"x", "Yes"}), text("yES"), {"x", "Yes"}, 1},
      {"nothing", none, none, {"a", "b"}, 2},
      {"answers of other kinds", text("x"), list({"b"}), {"a", "b"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both responders must be registered before AddCombo, since the box asks its questions while
    // it is being read and connected.
    ComboResponder items({Code("CBcl")}, c.itemsAnswer);
    ComboResponder selection({Code("CBce")}, c.selectionAnswer);
    ZcComboBox* box = AddCombo("ItemList(a,b) Selection(2) Event(CBce) SetList(CBcl)", false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->NativeWindow(), nullptr);
    EXPECT_EQ(StoredItems(*box), c.items);
    EXPECT_EQ(box->Selection().Value(), c.selection);
    box->Create(false);
    ASSERT_NE(box->NativeWindow(), nullptr);
    EXPECT_EQ(NativeItems(box->NativeWindow()), c.items);
    // Each row ends with two items, so a selection of 2 is kept by the box but shown as none.
    EXPECT_EQ(NativeSelection(box->NativeWindow()), c.selection < 2 ? c.selection : -1);
    // Ends this case's box, so that the next case has a single box on these codes.
    host->ChildWindows().List().clear();
  }

  // An index sent before the control exists is shown when it is made.
  ZcComboBox* box = AddCombo("ItemList(a,b,c) Event(CBcb)", false);
  ASSERT_NE(box, nullptr);
  Send("CBcb", new ZcInt32EventData(2));
  box->Create(false);
  ASSERT_NE(box->NativeWindow(), nullptr);
  // Without the sent index the control would show 0, the selection a box has when its text gives
  // none.
  EXPECT_EQ(NativeSelection(box->NativeWindow()), 2);
}

TEST_F(ZcComboBoxTest, TheUsersChoiceSendsOnlyANewSelection) {
  ZcComboBox* box = AddCombo("ItemList(Blowfish,Twofish,Serpent) Selection(1) Event(CBpk) EnterEvent(CBen)");
  ASSERT_NE(box, nullptr);
  const HWND combo = box->NativeWindow();
  UiEventTap tap({Code("CBpk"), Code("CBen")});
  // Item 1 is already selected, so choosing it again must send nothing; item 2 is a change and
  // sends its index.
  PickComboItem(driver, combo, 1);
  EXPECT_TRUE(tap.Sends().empty());
  PickComboItem(driver, combo, 2);
  EXPECT_EQ(tap.Sends(), std::vector<std::string>{"CBpk=2"});
  EXPECT_EQ(box->Selection().Value(), 2);
  // The keys on the face choose too; Enter sends no Enter event.
  tap.Clear();
  // The keys go to the window with the focus. Up moves from 2 to 1, which is sent like a choice
  // from the list, and Enter adds nothing to that one send.
  SetFocus(combo);
  driver.Press(VK_UP);
  driver.Press(VK_RETURN);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), std::vector<std::string>{"CBpk=1"});
  // A direct call does send CBen, so its absence above is not for want of a code.
  box->SendEnterEvent();
  EXPECT_EQ(tap.Sends().back(), "CBen=-");
}

TEST_F(ZcComboBoxTest, TabAndShiftTabMoveTheFocusForward) {
  ZcComboBox* first = AddCombo("ItemList(a)");
  ZcComboBox* second = AddCombo("ItemList(b)");
  ZcComboBox* third = AddCombo("ItemList(c)");
  ASSERT_TRUE(first && second && third);
  // Starting in the middle tells the directions apart: forward from the second box is the third,
  // back would be the first.
  SetFocus(second->NativeWindow());
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  EXPECT_EQ(GetFocus(), third->NativeWindow());
  // From the third box forward wraps round to the first. A step back would have reached the
  // second, so this shows that Shift does not reverse the direction.
  driver.Press(VK_TAB, {VK_SHIFT});
  driver.RunUntilIdle();
  EXPECT_EQ(GetFocus(), first->NativeWindow());
  // A native window no box owns still keeps Tab from the system control.
  host->ChildWindows().List().pop_back();
  HWND orphan = CreateWindowExA(0, ComboBoxClassName(), nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 50, 80, frame, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(orphan, nullptr);
  // The messages are sent straight to the window, which needs no focus for them. The focus must
  // stay where it was.
  EXPECT_EQ(SendMessageA(orphan, WM_KEYDOWN, VK_TAB, 0), 0);
  EXPECT_EQ(SendMessageA(orphan, WM_KEYUP, VK_TAB, 0), 0);
  EXPECT_EQ(GetFocus(), first->NativeWindow());
  DestroyWindow(orphan);
}

TEST_F(ZcComboBoxTest, ATakenClassNameGivesTheFirstNumberedOneForEveryBox) {
  // SetUp registered this name for the box, so it has to be freed before another class can take
  // it.
  UnregisterClassA("comboClassOrvik", nullptr);
  WNDCLASSEXA other{};
  other.cbSize = sizeof other;
  other.lpfnWndProc = &DefWindowProcA;
  other.lpszClassName = "comboClassOrvik";
  ASSERT_NE(RegisterClassExA(&other), 0);
  // As the shell's window layer registers it.
  ZcExtraWindowClasses classes;
  ASSERT_TRUE(classes.RegisterComboBoxClass(nullptr));
  EXPECT_STREQ(ComboBoxClassName(), "comboClassOrviA000");
  ZcComboBox* box = AddCombo("ItemList(a,b) Selection(1)");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->NativeWindow(), nullptr);
  char name[32] = {};
  // Asks the window for its class as well, since the reported name alone would not show that the
  // box was created with it.
  GetClassNameA(box->NativeWindow(), name, sizeof name);
  EXPECT_STREQ(name, "comboClassOrviA000");
  EXPECT_EQ(NativeItems(box->NativeWindow()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ZcComboBoxTest, ARefusedCreationAlertsAndTheNextCreateTriesAgain) {
  // With its class gone, the creation inside AddCombo has to fail.
  UnregisterClassA(ComboBoxClassName(), nullptr);
  const size_t before = MessageHistory().size();
  ZcComboBox* box = AddCombo("ItemList(a) Event(CBfl)");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->NativeWindow(), nullptr);
  EXPECT_FALSE(box->Created());
  // Stops the test if no message was added, because back() on an empty history would be undefined.
  ASSERT_GT(MessageHistory().size(), before);
  EXPECT_EQ(MessageHistory().back().title.Std(), "Could not open window:");
  EXPECT_EQ(MessageHistory().back().text.Std(), "Cannot find the window class");
  EXPECT_EQ(MessageHistory().back().kind, kMessageAlert);
  ASSERT_TRUE(RegisterComboBoxClass(nullptr));
  // The failed attempt must not leave the box marked as created, or this Draw would not try again.
  // The item read earlier has to reach the late control too.
  box->Draw(0);
  ASSERT_NE(box->NativeWindow(), nullptr);
  EXPECT_EQ(NativeItems(box->NativeWindow()), std::vector<std::string>{"a"});
}

TEST_F(ZcComboBoxTest, ACloneCopiesTheFieldsAndAnEndedBoxHearsNothing) {
  ZcComboBox* box = AddCombo("ItemList(a,b) Selection(1) Event(CBcx) EnterEvent(CBce) SetList(CBcs)");
  ASSERT_NE(box, nullptr);
  ZcPtr<ZcComboBox> copy = ZcPtr<ZcComboBox>::Adopt(box->Clone());
  EXPECT_EQ(copy->ItemList().Value(), box->ItemList().Value());
  EXPECT_EQ(copy->Selection().Value(), 1);
  EXPECT_EQ(copy->EnterEventCode().Value(), Code("CBce"));
  EXPECT_EQ(copy->SetList().Value(), Code("CBcs"));
  EXPECT_EQ(copy->Event().Value(), Code("CBcx"));
  // A clone takes the settings but not the window, so two boxes do not share one native control.
  EXPECT_EQ(copy->NativeWindow(), nullptr);
  copy.Reset();

  // The handle is saved first because clearing the list ends the box, after which `box` must not
  // be used.
  const HWND combo = box->NativeWindow();
  host->ChildWindows().List().clear();
  EXPECT_FALSE(IsWindow(combo));
  // Nothing reaches the ended box (the sanitizers watch).
  Send("CBcx", new ZcInt32EventData(0));
  Send("CBcs", new ZcStringListEventData(ComboStrings({"z"})));
}

}  // namespace
